// Font names parsed into font-listing queries: each form by its dash count, the
// field rules and the query's attribute order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_font_name.h"

namespace {

using R = SceneFontNameResult;

std::vector<int32_t> attrs(const SceneFontQuery& q) { return std::vector<int32_t>(q.attrs, q.attrs + 7); }

TEST(FontName, TheFullFormFillsTheQueryInItsOrder) {
  SceneFontQuery q;
  ASSERT_EQ(sceneParseFontName(L"-hmi-HMI Linked Sans-bold-i-condensed--27-200-72-72-p-0-iso10646-1", &q), R::ok);
  EXPECT_EQ(attrs(q), (std::vector<int32_t>{6, 4, 3, 5, 1, 7, 2}));
  EXPECT_EQ(q.pixelSize, 27);
  EXPECT_EQ(q.weight, 50);
  EXPECT_EQ(q.slant, 2);
  EXPECT_EQ(q.spacing, 4);
  EXPECT_EQ(q.charset, 5);
  EXPECT_STREQ(q.foundry, L"hmi");
  EXPECT_STREQ(q.family, L"HMI Linked Sans");

  // "*" leaves a field out; weight and slant are always there.
  ASSERT_EQ(sceneParseFontName(L"-*-Sans-demibold-r-*-*-*-*-*-*-c-*-UNICODE-*", &q), R::ok);
  EXPECT_EQ(attrs(q), (std::vector<int32_t>{0, 4, 3, 5, 1, 0, 2}));
  EXPECT_EQ(q.weight, 25);
  EXPECT_EQ(q.slant, 1);
  EXPECT_EQ(q.spacing, 3);
  EXPECT_EQ(q.charset, 6);

  // A pixel size of 0, a spacing other than m, c, p and a missing encoding.
  ASSERT_EQ(sceneParseFontName(L"x-f-Sans-medium-o-normal--0-0-0-0-x-0-*-1", &q), R::ok);
  EXPECT_EQ(attrs(q), (std::vector<int32_t>{0, 4, 3, 0, 0, 7, 2}));
  EXPECT_EQ(q.slant, 2);
}

TEST(FontName, ShortFormsStartAtTheFirstCharacter) {
  SceneFontQuery q;
  struct Case {
    const wchar_t* name;
    int32_t pixel;
    const wchar_t* foundry;
  } cases[] = {
      {L"f-Fam-bold-r-normal-120-", 0, L"f"},                      // 6: no pixel size
      {L"f-Fam-bold-r-normal-18-120-", 18, L"f"},                   // 7
      {L"f-Fam-bold-r-normal-sans-19-120-", 19, L"f"},              // 8
      {L"f-Fam-bold-r-normal-sans-20-120-72-72-", 20, L"f"},        // 10
      {L"f-Fam-bold-r-normal-sans-21-120-72-72-m-0-", 21, L"f"},    // 12
      {L"-Fam-bold-r-normal-sans-22-120-72-72-m-0-iso8859-", 22, L""},  // 13, empty foundry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.name).size());
    ASSERT_EQ(sceneParseFontName(c.name, &q), R::ok);
    EXPECT_EQ(q.pixelSize, c.pixel);
    EXPECT_STREQ(q.family, L"Fam");
    EXPECT_STREQ(q.foundry, c.foundry);
    EXPECT_EQ(q.attrs[5], 7);  // the empty foundry is specified too
  }
}

TEST(FontName, BadFieldsAndAMissingFamily) {
  SceneFontQuery q;
  const std::vector<std::pair<const wchar_t*, R>> cases = {
      {L"-hmi-Sans-medium-ita-condensed--27-200-72-72-p-0-iso10646-1", R::unparsable},   // slant of 3
      {L"-hmi-Sans-medium-r-condensed--2x-200-72-72-p-0-iso10646-1", R::unparsable},     // letter after digit
      {L"-hmi-Sans-medium-r-condensed--27-200-72-72-pp-0-iso10646-1", R::unparsable},    // spacing of 2
      {L"-hmi-Sans-medium-r", R::unparsable},                                             // ends early
      {L"-*-*-medium-r-condensed--27-200-72-72-p-0-iso10646-1", R::noFamily},
      {L"-*--medium-r-condensed--27-200-72-72-p-0-iso10646-1", R::ok},                   // empty family is one
  };
  for (const auto& [name, result] : cases) EXPECT_EQ(sceneParseFontName(name, &q), result) << std::wstring(name).size();
  // A numeric character is tested by its low 8 bits.
  std::wstring wide = L"-hmi-Sans-medium-r-condensed--2?-200-72-72-p-0-iso10646-1";
  wide[wide.find(L'?')] = static_cast<wchar_t>(0x100 + '7');
  ASSERT_EQ(sceneParseFontName(wide.c_str(), &q), R::ok);
  EXPECT_EQ(q.pixelSize, 27);
  // Family and foundry values are cut to their rooms.
  const std::wstring longName = L"-" + std::wstring(100, L'a') + L"-" + std::wstring(60, L'b') + L"-m-r-n--1-2-3-4-p-0-r-e";
  ASSERT_EQ(sceneParseFontName(longName.c_str(), &q), R::ok);
  EXPECT_EQ(std::wstring(q.foundry), std::wstring(79, L'a'));
  EXPECT_EQ(std::wstring(q.family), std::wstring(39, L'b'));
  const std::wstring tooLong = L"-" + std::wstring(256, L'a') + L"-Sans-m-r-n--1-2-3-4-p-0-r-e";
  EXPECT_EQ(sceneParseFontName(tooLong.c_str(), &q), R::unparsable);
}

}  // namespace
