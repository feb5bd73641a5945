// The wide formatter and texts of the table used as formats.
#include <gmock/gmock.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "hmi_text.h"
#include "hmi_text_format.h"

namespace {

struct TextFormat : ::testing::Test {
  void SetUp() override { HmiTextSetLanguage(0); }
  void TearDown() override { HmiTextSetLanguage(0); }
};

TEST(FormatWide, NumberConversions) {
  struct Row {
    const wchar_t* format;
    std::vector<std::int64_t> args;
    const wchar_t* want;
  };
  const Row rows[] = {
      {L"%5lu.%1lu", {1234, 5}, L" 1234.5"},
      {L"%6lu", {123456}, L"123456"},
      {L"-%3lu", {5}, L"-  5"},
      {L"%u%%", {42}, L"42%"},
      {L"%d %i", {-5, -7}, L"-5 -7"},
      {L"%+d % d %+d", {5, 5, -5}, L"+5  5 -5"},
      {L"%05u|%-5u|%5d", {42, 42, -42}, L"00042|42   |  -42"},
      {L"%05d", {-42}, L"-0042"},
      {L"%x %X %#x %#X %o %#o %#x", {255, 255, 255, 171, 8, 8, 0}, L"ff FF 0xff 0XAB 10 010 0"},
      {L"%.3u|%.0u|%5.2u|%05.3u", {7, 0, 3, 4}, L"007||   03|  004"},
      {L"%hhu %hu %hhd %hd", {300, 70000, 255, 65535}, L"44 4464 -1 -1"},
      {L"%u %d", {-1, 4294967295LL}, L"4294967295 -1"},
      {L"%lu %llu %ld", {1LL << 40, -1, -(1LL << 40)}, L"1099511627776 18446744073709551615 -1099511627776"},
      {L"%c%3c%-2c|", {0x410, 'x', 'y'}, L"\x0410  xy |"},
      {L"plain %% text", {}, L"plain % text"},
      {L"", {}, L""},
  };
  for (const Row& r : rows) {
    wchar_t out[64];
    std::vector<HmiFormatArg> args(r.args.begin(), r.args.end());
    int n = -2;
    switch (args.size()) {
      case 0: n = HmiFormatWide(out, 64, r.format, {}); break;
      case 1: n = HmiFormatWide(out, 64, r.format, {args[0]}); break;
      case 2: n = HmiFormatWide(out, 64, r.format, {args[0], args[1]}); break;
      case 3: n = HmiFormatWide(out, 64, r.format, {args[0], args[1], args[2]}); break;
      case 4: n = HmiFormatWide(out, 64, r.format, {args[0], args[1], args[2], args[3]}); break;
      case 7:
        n = HmiFormatWide(out, 64, r.format, {args[0], args[1], args[2], args[3], args[4], args[5], args[6]});
        break;
      default: FAIL() << "no case for " << args.size() << " arguments";
    }
    EXPECT_EQ(std::wstring(out), std::wstring(r.want)) << "format " << std::wstring(r.format).size();
    EXPECT_EQ(n, static_cast<int>(std::wcslen(r.want)));
  }
}

TEST(FormatWide, OutputIsCutAtItsLimit) {
  wchar_t out[8];
  std::wmemset(out, L'#', 8);
  EXPECT_EQ(HmiFormatWide(out, 4, L"%u", {123456}), 3);
  EXPECT_EQ(std::wstring(out), L"123");
  EXPECT_EQ(out[4], L'#') << "nothing written behind the limit";
  EXPECT_EQ(HmiFormatWide(out, 1, L"%u", {1}), 0);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(HmiFormatWide(out, 3, L"%250u", {1}), 2) << "a wide field is cut as well";
  EXPECT_EQ(std::wstring(out), L"  ");
}

TEST(FormatWide, RefusesWhatIsNoNumberConversionOrDoesNotMatchTheArguments) {
  struct Row {
    const wchar_t* format;
    int arg_count;
  };
  const Row rows[] = {
      {L"%s", 1},   {L"%ls", 1},  {L"%n", 1},   {L"%p", 1},    {L"%f", 1},    {L"%lf", 1},
      {L"%*u", 2},  {L"%.*u", 2}, {L"%256u", 1}, {L"%1000u", 1}, {L"%.300u", 1}, {L"%", 0},
      {L"100%", 0}, {L"%u", 0},   {L"%u", 2},   {L"%u %u", 1}, {L"%Lu", 1},   {L"%q", 0},
  };
  for (const Row& r : rows) {
    wchar_t out[16];
    std::wmemset(out, L'#', 16);
    const int n = r.arg_count == 0   ? HmiFormatWide(out, 16, r.format, {})
                  : r.arg_count == 1 ? HmiFormatWide(out, 16, r.format, {1})
                                     : HmiFormatWide(out, 16, r.format, {1, 2});
    EXPECT_EQ(n, -1) << "format of " << std::wstring(r.format).size() << " characters, " << r.arg_count << " args";
    EXPECT_EQ(out[0], 0) << "a refused format leaves the empty text";
  }
  EXPECT_EQ(HmiFormatWide(nullptr, 16, L"%u", {1}), -1);
  wchar_t untouched = L'#';
  EXPECT_EQ(HmiFormatWide(&untouched, 0, L"%u", {1}), -1);
  EXPECT_EQ(untouched, L'#');
}

TEST_F(TextFormat, FillsATextThatCarriesTheCallersConversions) {
  wchar_t out[30];
  const std::uint32_t mileage = 12345;
  EXPECT_TRUE(HmiTextFormat(6187, out, 30, "%lu %lu",
                            {static_cast<unsigned long>(mileage / 10), static_cast<unsigned long>(mileage % 10)}));
  EXPECT_EQ(std::wstring(out), L"Pelion km: 1234.5");
  EXPECT_TRUE(HmiTextFormat(42364, out, 30, "%u", {87u}));
  EXPECT_EQ(std::wstring(out), L"87%") << "the text's %% is a percent sign, no conversion";
  EXPECT_TRUE(HmiTextFormat(6187, out, 8, "%lu %lu", {1234ul, 5ul}));
  EXPECT_EQ(std::wstring(out), L"Pelion ") << "cut at the field's limit";
}

TEST_F(TextFormat, ShowsATextWithoutConversionsAsItStands) {
  wchar_t out[30];
  EXPECT_TRUE(HmiTextFormat(138848, out, 30, "%u", {120u}));
  EXPECT_EQ(std::wstring(out), L" ");
  ASSERT_TRUE(HmiTextSetLanguage(1));  // German fills this line
  EXPECT_TRUE(HmiTextFormat(138848, out, 30, "%u", {120u}));
  EXPECT_EQ(std::wstring(out), L"120 km/h");
  ASSERT_TRUE(HmiTextSetLanguage(3));  // French shows the memory line without the number
  EXPECT_TRUE(HmiTextFormat(194712, out, 30, "%u", {2u}));
  EXPECT_EQ(std::wstring(out), L"Position du si\u00E8ge");
}

TEST_F(TextFormat, RefusesConversionsThatDoNotMatchTheText) {
  struct Row {
    std::uint32_t id;
    const char* conversions;
    int arg_count;
  };
  const Row rows[] = {
      {7886, "%lu", 1},      // another length modifier
      {7886, "%x", 1},       // another type
      {7886, "%u %u", 2},    // more than the text carries
      {6187, "%lu", 1},      // fewer
      {7886, "%u", 0},       // conversions without their arguments
      {7886, "%u", 2},
      {7886, "%s", 1},       // no number conversion
      {7886, "%u,", 1},      // anything but conversions and blanks
      {7886, "u", 1},
      {7886, "%%", 0},
  };
  for (const Row& r : rows) {
    wchar_t out[30];
    std::wmemset(out, L'#', 30);
    const bool filled = r.arg_count == 0   ? HmiTextFormat(r.id, out, 30, r.conversions, {})
                        : r.arg_count == 1 ? HmiTextFormat(r.id, out, 30, r.conversions, {5u})
                                           : HmiTextFormat(r.id, out, 30, r.conversions, {5u, 6u});
    EXPECT_FALSE(filled) << r.id << " with \"" << r.conversions << "\"";
    EXPECT_EQ(out[0], 0) << r.id << " with \"" << r.conversions << "\"";
  }
  EXPECT_FALSE(HmiTextFormat(7886, nullptr, 30, "%u", {5u}));
  EXPECT_FALSE(HmiTextFormat(7886, nullptr, 0, "%u", {5u}));
  wchar_t out[4];
  EXPECT_FALSE(HmiTextFormat(7886, out, 4, nullptr, {5u}));
  EXPECT_EQ(out[0], 0);
}

}  // namespace
