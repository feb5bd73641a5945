// The host tools called as a person would: every tool's help, unknown options
// refused without writing anything, and the picture converter's alpha warning
// and its PNG read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ddb_codec.h"
#include "hmi_process.h"

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// An empty folder, removed with what is in it.
class ToolsTest : public ::testing::Test {
 protected:
  // The folder comes from mkdtemp, which replaces the X's in place, so the template has to be a
  // writable array and not a string literal. A failed assertion here keeps the test body from
  // running, so no tool is started without a folder of its own.
  void SetUp() override {
    char tmpl[] = "/tmp/hmi_tools_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Runs the command in the folder: its standard output and standard error.
  std::string Run(const std::string& command, int* status) {
    // The && keeps the tool from running when the cd fails, as it would otherwise write into the
    // caller's working directory. The 2>&1 comes last so that it applies to the tool, which lets
    // the tests find usage text, errors and warnings in one string.
    return hmi_e2e::Shell("cd '" + dir_ + "' && " + command + " 2>&1", status);
  }
  // Directory order is unspecified, so the callers compare only with an empty list or a single
  // name. A test that expects several files would have to sort the names first.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    return names;
  }
  std::string dir_;
};

const std::vector<std::string> kTools = {HMI_VEHICLE_CTL, HMI_FLASH_IMAGE, HMI_DDB_CONVERT, HMI_SCENE_PROBE,
                                         HMI_SCENE_PROBE_MICRO};

TEST_F(ToolsTest, EveryToolExplainsItselfAndWritesNothing) {
  for (const std::string& tool : kTools) {
    for (const char* option : {"-h", "--help"}) {
      // Starting at -1 makes the check below fail if Shell leaves the status unset; the refusal
      // test starts at 0 for the same reason, since it expects a non-zero status.
      int status = -1;
      const std::string out = Run(tool + " " + option, &status);
      EXPECT_EQ(status, 0) << tool << " " << option;
      EXPECT_THAT(out, HasSubstr("usage: ")) << tool;
      EXPECT_THAT(Files(), ::testing::IsEmpty()) << tool << " " << option;
    }
  }
}

TEST_F(ToolsTest, UnknownOptionsAreRefusedAndNothingIsWritten) {
  // The bad option stands alone, before and after the other arguments, so refusal can't depend on
  // its place. No in.png exists here: ddb_convert has to reject the option while parsing, before
  // it tries to open its input.
  const std::vector<std::string> calls = {
      std::string(HMI_FLASH_IMAGE) + " --bogus",
      std::string(HMI_FLASH_IMAGE) + " fs0 --bogus",
      std::string(HMI_FLASH_IMAGE) + " --bogus good",
      std::string(HMI_VEHICLE_CTL) + " --bogus sock print x",
      std::string(HMI_DDB_CONVERT) + " --bogus in.png out.ddb",
  };
  for (const std::string& call : calls) {
    int status = 0;
    const std::string out = Run(call, &status);
    EXPECT_NE(status, 0) << call;
    EXPECT_THAT(out, HasSubstr("unknown option --bogus")) << call;
    EXPECT_THAT(Files(), ::testing::IsEmpty()) << call;
  }
  // The same tool without the bad option does write its file, which shows that the empty folder
  // above comes from the refusal.
  int status = 0;
  EXPECT_THAT(Run(std::string(HMI_FLASH_IMAGE) + " fs0", &status), HasSubstr("wrote fs0 (good, "));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Files(), std::vector<std::string>{"fs0"});
}

// The probe works in the target root: the design's telltale picture
// ("images/telltales/abs.png", relative) loads and has a size, while the
// snapshot named relatively lands where the probe was started.
TEST_F(ToolsTest, TheProbeLoadsRelativePicturesFromTheTargetRoot) {
  int status = -1;
  // The escaped semicolons pass through the shell as arguments of the probe; bare ones would end
  // the command and start another.
  const std::string out = Run(std::string(HMI_SCENE_PROBE) +
                                  " open \\; redraw \\; snapshot seen.png \\; send sceneGetObjWH 41 \\; value sceneObjW",
                              &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_THAT(out, HasSubstr("value sceneObjW 36")) << out;
  EXPECT_EQ(Files(), std::vector<std::string>{"seen.png"});
}

TEST_F(ToolsTest, ConverterWarnsWhenItDropsAlphaAndReadsItsOutputBack) {
  ddb::Rgba picture;
  picture.width = 5;
  picture.height = 3;
  // The first row is opaque and the other two run from alpha 60 (i = 5) to 168 (i = 14). They
  // cross the one-bit threshold between i = 10 (120) and i = 11 (132), so both outcomes of
  // --alpha-bit occur.
  for (uint32_t i = 0; i < 15; ++i) {
    const uint8_t px[] = {static_cast<uint8_t>(i * 17), static_cast<uint8_t>(255 - i * 9), 0x80,
                          static_cast<uint8_t>(i < 5 ? 255 : i * 12)};
    picture.px.insert(picture.px.end(), px, px + 4);
  }
  std::string error;
  ASSERT_TRUE(ddb::write_png(dir_ + "/in.png", picture, error)) << error;
  const std::string tool = HMI_DDB_CONVERT;
  struct Case {
    std::string options;
    bool warns;
    bool keeps_alpha;
  };
  // Here keeps_alpha means all eight bits survive. It is false for --alpha-bit, which still gives
  // no warning because it keeps one bit; its expected alpha is worked out separately below.
  for (const Case& c : {Case{"", true, false}, Case{"--auto --rle", false, true}, Case{"--alpha-map --pow2", false, true},
                        Case{"--alpha-bit", false, false}}) {
    int status = -1;
    const std::string out = Run(tool + " " + c.options + " --check-png back.png in.png out.ddb", &status);
    ASSERT_EQ(status, 0) << c.options << "\n" << out;
    EXPECT_EQ(out.find("warning: in.png has alpha below 255") != std::string::npos, c.warns) << c.options << out;
    EXPECT_THAT(out, HasSubstr("wrote out.ddb (colour, 5 x 3")) << c.options;
    EXPECT_THAT(out, HasSubstr("wrote back.png")) << c.options;
    ddb::Rgba back;
    ASSERT_TRUE(ddb::read_png(dir_ + "/back.png", back, error)) << error;
    ASSERT_EQ(back.width, 5u);
    ASSERT_EQ(back.height, 3u);
    for (uint32_t y = 0; y < 3; ++y) {
      for (uint32_t x = 0; x < 5; ++x) {
        const uint8_t* in = picture.at(x, y);
        const uint8_t* got = back.at(x, y);
        // Colours keep only their top five bits in the file, so just those are compared. Red 238
        // is stored as 29 and comes back as 239, and both give 29 when shifted.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(got[k] >> 3, in[k] >> 3) << c.options << " at " << x << "," << y;
        // Three outcomes: the exact alpha with a map, 0 or 255 with the one-bit form (120 gives 0,
        // 132 gives 255), and opaque when alpha was dropped.
        const int alpha = c.keeps_alpha ? in[3] : c.options == "--alpha-bit" ? (in[3] >= 128 ? 255 : 0) : 255;
        EXPECT_EQ(got[3], alpha) << c.options << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
