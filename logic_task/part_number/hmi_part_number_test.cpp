/*
 * Runs the part-number reader on real files in a temporary target root. The fixture builds the
 * root and points HMI_ROOT at it before each test, then removes both afterwards. Most tests write
 * the file of image 1 and check the return code and the two pointers; others check the printed
 * lines, or the logic side's arrays through the getters. Strings the reader returns directly are
 * heap copies, so the tests free them.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "hmi_part_number.h"

namespace {

// A target root under /tmp with a part_number folder; HMI_ROOT points at it.
class PartNumberFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/hmi_pn_XXXXXX";
    // mkdtemp replaces the X characters in place, so the template must be a writable array and
    // root_ is taken only afterwards.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    ASSERT_EQ(mkdir((root_ + "/part_number").c_str(), 0700), 0);
    setenv("HMI_ROOT", root_.c_str(), 1);
  }
  void TearDown() override {
    // rmdir removes only empty folders, so the files go first, then part_number, then the root. An
    // unlink of an image the test never wrote just fails without harm.
    for (int k = 1; k <= 3; ++k) unlink(Host(k).c_str());
    rmdir((root_ + "/part_number").c_str());
    rmdir(root_.c_str());
    unsetenv("HMI_ROOT");
  }
  std::string Host(int image) const {
    return root_ + "/part_number/ifs" + std::to_string(image) + "_part_number.txt";
  }
  // The path as the reader takes it, without the temporary root; this is also the form its failure
  // line prints.
  static std::string Target(int image) { return "/part_number/ifs" + std::to_string(image) + "_part_number.txt"; }
  void Write(int image, const std::string& content) {
    // The temporary stream is closed at the end of the statement, so the content is on disk before
    // a read follows. Opening it replaces the previous content, and binary mode keeps line ends as
    // given.
    std::ofstream(Host(image), std::ios::binary) << content;
  }
  // Reads image 1 into fresh pointers.
  int Read(char** sw, char** rom) { return get_part_numbers_from_file(Target(1).c_str(), sw, rom); }

  std::string root_;
};

struct Case {
  const char* content;
  const char* software;  // expected, null = pointer untouched
  const char* rom;
};

TEST_F(PartNumberFiles, ParsesSuboptions) {
  const std::string long_value(200, 'x');
  const Case cases[] = {
      {"sw_part_number=AB12,rom_part_number=CD34", "AB12", "CD34"},
      {"rom_part_number=CD34", nullptr, "CD34"},
      {"sw_part_number=,rom_part_number=R", nullptr, "R"},
      {"sw_part_number,rom_part_number", nullptr, nullptr},
      {"", nullptr, nullptr},
      {"colour=blue,sw_part_number=S1", "S1", nullptr},
      {"sw_part_number=FIRST,sw_part_number=LAST", "LAST", nullptr},
      {"sw_part_number=AB12\n", "AB12\n", nullptr},  // everything up to the comma, line end included
  };
  // Both pointers start at null in each round, so a result cannot carry over from the case before.
  for (const Case& c : cases) {
    Write(1, c.content);
    char* sw = nullptr;
    char* rom = nullptr;
    EXPECT_EQ(Read(&sw, &rom), 0) << c.content;
    if (c.software == nullptr)
      EXPECT_EQ(sw, nullptr) << c.content;
    else
      EXPECT_STREQ(sw, c.software) << c.content;
    if (c.rom == nullptr)
      EXPECT_EQ(rom, nullptr) << c.content;
    else
      EXPECT_STREQ(rom, c.rom) << c.content;
    // free accepts null, so cases without a value need no test here.
    free(sw);
    free(rom);
  }
}

TEST_F(PartNumberFiles, KeepsTheFirst126CharactersOfALongValue) {
  const std::string value(200, 'x');
  Write(1, "sw_part_number=" + value);
  char* sw = nullptr;
  char* rom = nullptr;
  ASSERT_EQ(Read(&sw, &rom), 0);
  EXPECT_EQ(std::string(sw), value.substr(0, 126));
  free(sw);
}

TEST_F(PartNumberFiles, MissingKeyLeavesThePointerAsItWas) {
  Write(1, "rom_part_number=R9");
  char before[] = "old";
  // Points at an array on the stack, so the test also relies on the reader not freeing what the
  // caller's pointer held.
  char* sw = before;
  char* rom = nullptr;
  ASSERT_EQ(Read(&sw, &rom), 0);
  EXPECT_EQ(sw, before);
  EXPECT_STREQ(rom, "R9");
  free(rom);
}

TEST_F(PartNumberFiles, FailuresReturnTheirCodesAndLines) {
  char* sw = nullptr;
  char* rom = nullptr;
  // A null path returns before any output, so this call needs no capture.
  EXPECT_EQ(get_part_numbers_from_file(nullptr, &sw, &rom), -1);

  testing::internal::CaptureStdout();
  EXPECT_EQ(get_part_numbers_from_file("/part_number/none.txt", &sw, &rom), -2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "get_part_numbers_from_file: Can't open file /part_number/none.txt\n");

  // A folder opens but cannot be read whole.
  ASSERT_EQ(mkdir(Host(2).c_str(), 0700), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(get_part_numbers_from_file(Target(2).c_str(), &sw, &rom), -3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "get_part_numbers_from_file: read error\n");
  // TearDown only unlinks files; a folder left here would keep part_number and the root from being
  // removed.
  rmdir(Host(2).c_str());
  EXPECT_EQ(sw, nullptr);
  EXPECT_EQ(rom, nullptr);
}

TEST_F(PartNumberFiles, TheLogicSideKeepsAllThreeImages) {
  Write(1, "sw_part_number=ABCDEFGHIJKLMNOPQRST,rom_part_number=R1");  // 20 characters are kept whole
  Write(3, "sw_part_number=S3");
  testing::internal::CaptureStdout();
  HmiReadPartNumberFiles();
  const std::string out = testing::internal::GetCapturedStdout();
  // Image 2 was never written, so exactly one line is expected. The S3 check below shows that the
  // failure does not stop the read of image 3.
  EXPECT_EQ(out, "get_part_numbers_from_file: Can't open file /part_number/ifs2_part_number.txt\n");
  EXPECT_STREQ(HmiGetSwPartNumber(0), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_STREQ(HmiGetRomPartNumber(0), "R1");
  EXPECT_EQ(HmiGetSwPartNumber(1), nullptr);
  EXPECT_STREQ(HmiGetSwPartNumber(2), "S3");
  EXPECT_EQ(HmiGetRomPartNumber(2), nullptr);
  EXPECT_EQ(HmiGetSwPartNumber(3), nullptr);
  // The largest 32-bit value must fail the range check and not wrap to a negative index.
  EXPECT_EQ(HmiGetRomPartNumber(0xFFFFFFFFu), nullptr);
}

// The value holds conversion specifiers and must come back unchanged, which shows it is copied and
// not formatted.
TEST_F(PartNumberFiles, FileTextIsNeverAFormat) {
  Write(1, "sw_part_number=%s%n%x");
  char* sw = nullptr;
  char* rom = nullptr;
  ASSERT_EQ(Read(&sw, &rom), 0);
  EXPECT_STREQ(sw, "%s%n%x");
  free(sw);
}

}  // namespace
