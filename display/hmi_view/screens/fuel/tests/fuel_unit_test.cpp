// The fuel-economy pages and the distance to empty on the recording back end:
// the bar scaling, the consumption and scale texts, the bar moving from where it
// stands, the frame each page asks for, and the texts kept within their fields.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hmi_view_cluster.h"
#include "hmi_view_lhs_pages.h"
#include "standin_record.h"
#include "bound_names.h"
#include "view_test_port.h"

namespace {

using ::testing::ElementsAre;

const wchar_t* const kFuelNames[] = {
    L"fuel_layout", L"eco_cons_avg_val_text", L"eco_cons_avg_unt_text", L"eco_cons_inst_val_text",
    L"eco_cons_inst_unt_text", L"eco_scale_top_text", L"eco_scale_middle_text", L"eco_scale_bottom_text",
    L"eco_ife", L"eco_afe", L"hist_avg_val_text", L"hist_avg_unt_text", L"hist_duration_text",
    L"hist_scale_top_text", L"hist_scale_middle_text", L"hist_scale_bottom_text", L"hist_afe",
    L"hist_afe1_clip", L"hist_afe2_clip", L"hist_afe3_clip", L"hist_afe4_clip", L"hist_afe1_deck",
    L"hist_afe2_deck", L"hist_afe3_deck", L"hist_afe4_deck", L"avg_spd_val_text", L"avg_spd_unit_text",
    L"dte_value_text", L"dte_deck"};
const wchar_t* const kFrameNames[] = {L"lhs_menus_deck", L"lhs_content_deck", L"lhs_hdl_text",
                                      L"lhs_bottom_text", L"lhs_up_arrow_deck", L"lhs_progress_width"};

// One send: the player time after the call, and the value or the text.
struct Send {
  uint64_t t;
  std::string value;
};

class FuelUnit : public ::testing::Test, public PlayerFixtureBase {
 protected:
  FuelUnit() {
    int32_t index = 1;
    for (const wchar_t* n : kFuelNames) Bind(n, index++);
    for (const wchar_t* n : kFrameNames) Bind(n, index++);
    player->connect();
    frameAt(now);
    port.take();
    hmi_standin::Clear();
  }

  void Bind(const wchar_t* n, int32_t index) {
    port.names[n] = index;
    byIndex[index] = std::string(n, n + std::wcslen(n));
  }

  // Frames every 8 ms over ms: every send, by name, with its time from the
  // first of these frames (the call itself fell in the frame before it, up to
  // 8 ms earlier).
  std::map<std::string, std::vector<Send>> run(uint64_t ms) {
    std::map<std::string, std::vector<Send>> out;
    const uint64_t start = now;
    for (now = start + 1; now <= start + ms; now += 8) {
      frameAt(now);
      for (const std::string& line : port.take()) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || line.find(' ') < eq) continue;
        std::string value = line.substr(eq + 1);
        if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
        out[byIndex[std::stoi(line.substr(0, eq))]].push_back({now - start, value});
      }
    }
    return out;
  }
  // The last send to each name within ms ("" for none).
  std::map<std::string, std::string> settle(uint64_t ms = 250) {
    std::map<std::string, std::string> last;
    for (const auto& [name, sends] : run(ms)) last[name] = sends.back().value;
    return last;
  }

  static tGfxFuelEconomyPage Economy(uint32_t instant, uint32_t scale) {
    tGfxFuelEconomyPage p{};
    std::wcscpy(p.header, L"Fuel economy");
    std::wcscpy(p.bottom, L"Hold OK to reset");
    p.average = 65;
    std::wcscpy(p.averageUnit, L"l/100km");
    p.instant = instant;
    std::wcscpy(p.instantUnit, L"l/100km");
    p.scale = scale;
    p.upArrow = p.downArrow = 1;
    p.layout = 1;
    return p;
  }

  std::map<int32_t, std::string> byIndex;
  uint64_t now = 1000;
};

// The unit's list of bound names (fuel.names, which the design inventory checks
// against the design) is exactly what the unit looks up. The first use of the
// unit in a process binds its names (CTest runs every case in a process of its
// own; a whole-program run skips what was bound by an earlier case).
TEST(FuelNames, TheUnitBindsExactlyItsListedNames) {
  const std::set<std::string> listed = ListedNames("fuel");
  ASSERT_FALSE(listed.empty());
  NamePort port;
  cHM_ViewPort::set(&port);
  cHM_ViewPlayer::getInstance()->connect();
  HmiViewFuelInit();
  const tGfxDte dte{1, 0, 10};
  HmiViewDteSet(&dte);
  cHM_ViewPlayer::destroyInstance();
  cHM_ViewPort::set(nullptr);
  if (port.looked.empty()) GTEST_SKIP() << "bound by an earlier case in this process";
  ExpectBoundExactly(port.looked, listed, "fuel");
}

// The distance to empty works before any page and binds only its two objects,
// without touching the frame.
TEST_F(FuelUnit, TheDistanceToEmptyBeforeAnyPageBindsOnlyItsOwnObjects) {
  ASSERT_EQ(HmiViewLhsContentGet(), -1) << "a page was shown before in this process";
  const int before = port.lookups;
  const tGfxDte dte{350, 0, 11};
  HmiViewDteSet(&dte);
  if (port.lookups == before) GTEST_SKIP() << "bound by an earlier case in this process";
  EXPECT_EQ(port.lookups - before, 2);
  const auto sends = run(20);
  EXPECT_EQ(sends.size(), 2u);
  ASSERT_TRUE(sends.count("dte_value_text"));
  EXPECT_EQ(sends.at("dte_value_text").back().value, "350");
  EXPECT_EQ(sends.at("dte_deck").back().value, "11");
  EXPECT_EQ(HmiViewLhsContentGet(), -1);
}

TEST_F(FuelUnit, ConsumptionBarsScaleAgainstTheFullScale) {
  const struct {
    uint32_t value, scale;
    int32_t bar;
  } cases[] = {{200, 20, 79}, {100, 20, 39}, {0, 20, 0}, {250, 20, 79}, {5, 0, 79}, {0, 0, 79},
               {100000000, 20000000, 39}};
  for (const auto& c : cases) {
    tGfxFuelEconomyPage p = Economy(c.value, c.scale);
    p.average = c.value;
    HmiViewFuelEconomyShow(&p, 0);
    const auto last = settle();
    EXPECT_EQ(last.at("eco_ife"), std::to_string(c.bar)) << c.value << " of " << c.scale;
    EXPECT_EQ(last.at("eco_afe"), std::to_string(c.bar)) << c.value << " of " << c.scale;
  }
}

TEST_F(FuelUnit, ConsumptionTextsFollowTheirState) {
  const struct {
    uint32_t value, state;
    const char* text;
  } cases[] = {{5, 0, "0.5"}, {123, 0, "12.3"}, {65535, 0, "6553.5"}, {5, 1, "--.-"}, {5, 2, " "}, {5, 9, " "}};
  for (const auto& c : cases) {
    tGfxFuelEconomyPage p = Economy(c.value, 20);
    p.average = c.value;
    p.instantState = p.averageState = c.state;
    HmiViewFuelEconomyShow(&p, 0);
    const auto last = settle();
    EXPECT_EQ(last.at("eco_cons_inst_val_text"), c.text) << c.value << "/" << c.state;
    EXPECT_EQ(last.at("eco_cons_avg_val_text"), c.text) << c.value << "/" << c.state;
    EXPECT_EQ(last.at("eco_cons_inst_unt_text"), "l/100km");
  }
}

TEST_F(FuelUnit, ScaleLabelsShowFullHalfAndZeroUpTo999) {
  const struct {
    uint32_t scale;
    const char *top, *middle;
  } cases[] = {{15, "15", "7"}, {40, "40", "20"}, {100, "100", "50"}, {999, "999", "499"}, {1500, "999", "499"},
               {4000000000u, "999", "499"}};
  for (const auto& c : cases) {
    const tGfxFuelEconomyPage p = Economy(10, c.scale);
    HmiViewFuelEconomyShow(&p, 0);
    const auto last = settle();
    EXPECT_EQ(last.at("eco_scale_top_text"), c.top) << c.scale;
    EXPECT_EQ(last.at("eco_scale_middle_text"), c.middle) << c.scale;
    EXPECT_EQ(last.at("eco_scale_bottom_text"), "0") << c.scale;
  }
}

TEST_F(FuelUnit, TheInstantBarMovesFromWhereItStandsOver100Ms) {
  tGfxFuelEconomyPage p = Economy(200, 20);
  HmiViewFuelEconomyShow(&p, 0);
  const auto rise = run(250)["eco_ife"];
  ASSERT_FALSE(rise.empty());
  EXPECT_LE(rise.front().t, 8u);
  EXPECT_LT(std::stoi(rise.front().value), 20) << "from the empty bar";
  EXPECT_EQ(rise.back().value, "79");
  EXPECT_LE(rise.back().t, 120u);

  // Halfway down, then a new value: the bar turns from where it stands.
  p.instant = 0;
  HmiViewFuelEconomyShow(&p, 0);
  const auto fall = run(50)["eco_ife"];
  ASSERT_FALSE(fall.empty());
  const int halfway = std::stoi(fall.back().value);
  EXPECT_GT(halfway, 20);
  EXPECT_LT(halfway, 70);
  p.instant = 100;
  HmiViewFuelEconomyShow(&p, 0);
  const auto turn = run(250)["eco_ife"];
  ASSERT_FALSE(turn.empty());
  EXPECT_NEAR(std::stoi(turn.front().value), halfway, 4);
  EXPECT_EQ(turn.back().value, "39");

  // The same record again: every object plays again, the bar does not move.
  HmiViewFuelEconomyShow(&p, 0);
  const auto again = run(250);
  ASSERT_TRUE(again.count("eco_ife"));
  for (const Send& s : again.at("eco_ife")) EXPECT_EQ(s.value, "39") << s.t;
  EXPECT_TRUE(again.count("eco_cons_avg_val_text"));
}

TEST_F(FuelUnit, HistoryBarsScaleFromPerCentAndShowTheirDecks) {
  tGfxFuelHistoryPage p{};
  std::wcscpy(p.header, L"Fuel history");
  std::wcscpy(p.duration, L"Last 60 min");
  std::wcscpy(p.averageValue, L"6.5");
  std::wcscpy(p.averageUnit, L"l/100km");
  std::wcscpy(p.scaleTop, L"20");
  std::wcscpy(p.scaleMiddle, L"10");
  std::wcscpy(p.scaleBottom, L"0");
  const uint32_t values[5] = {50, 100, 250, 50, 0};
  for (int i = 0; i < 5; ++i) {
    p.bar[i].value = values[i];
    p.bar[i].status = i == 4 ? 0 : 1;
  }
  HmiViewFuelHistoryShow(&p, 0);
  const auto last = settle();
  EXPECT_EQ(last.at("hist_afe"), "39");
  EXPECT_EQ(last.at("hist_afe1_clip"), "79");
  EXPECT_EQ(last.at("hist_afe2_clip"), "79");
  EXPECT_EQ(last.at("hist_afe3_clip"), "39");
  EXPECT_EQ(last.at("hist_afe4_clip"), "0");
  EXPECT_EQ(last.at("hist_afe1_deck"), "1");
  EXPECT_EQ(last.at("hist_afe4_deck"), "0");
  EXPECT_EQ(last.at("hist_duration_text"), "Last 60 min");
  EXPECT_EQ(last.at("hist_scale_middle_text"), "10");
  EXPECT_EQ(last.at("lhs_content_deck"), "5");
  EXPECT_EQ(last.at("lhs_hdl_text"), "Fuel history");
}

TEST_F(FuelUnit, RecordTextsStayWithinTheirFields) {
  // Every field filled to its last character, without a terminator: what is
  // shown ends within the field (the values at nine characters).
  tGfxFuelHistoryPage h;
  std::wmemset(reinterpret_cast<wchar_t*>(&h), L'8', sizeof h / sizeof(wchar_t));
  HmiViewFuelHistoryShow(&h, 0);
  tGfxFuelAvgSpeedPage s;
  std::wmemset(reinterpret_cast<wchar_t*>(&s), L'7', sizeof s / sizeof(wchar_t));
  s.upArrow = s.downArrow = 0;
  HmiViewFuelAvgSpeedShow(&s, 0);
  const auto last = settle();
  EXPECT_EQ(last.at("hist_avg_val_text"), std::string(9, '8'));
  EXPECT_EQ(last.at("hist_avg_unt_text"), std::string(12, '8'));
  EXPECT_EQ(last.at("hist_duration_text"), std::string(29, '8'));
  EXPECT_EQ(last.at("hist_scale_top_text"), "888");
  EXPECT_EQ(last.at("avg_spd_val_text"), std::string(9, '7'));
  EXPECT_EQ(last.at("avg_spd_unit_text"), std::string(12, '7'));
  EXPECT_EQ(last.at("lhs_content_deck"), "6");
  EXPECT_EQ(last.at("lhs_hdl_text"), std::string(29, '7'));
}

TEST_F(FuelUnit, APageAfterAnotherShowsItsValuesWhileTheFrameSlides) {
  const tGfxFuelEconomyPage economy = Economy(100, 20);
  HmiViewFuelEconomyShow(&economy, 0);
  EXPECT_EQ(settle().at("lhs_content_deck"), "4");
  tGfxFuelAvgSpeedPage speed{};
  std::wcscpy(speed.value, L"48.2");
  std::wcscpy(speed.unit, L"km/h");
  HmiViewFuelAvgSpeedShow(&speed, 1);
  auto sends = run(400);
  ASSERT_TRUE(sends.count("avg_spd_val_text"));
  EXPECT_GE(sends.at("avg_spd_val_text").front().t, 192u);
  EXPECT_EQ(sends.at("avg_spd_val_text").back().value, "48.2");
  EXPECT_GE(sends.at("lhs_content_deck").front().t, 192u);
  EXPECT_EQ(sends.at("lhs_content_deck").back().value, "6");
  // Transition 6: in the next frame.
  HmiViewFuelEconomyShow(&economy, 6);
  sends = run(100);
  ASSERT_TRUE(sends.count("eco_cons_inst_val_text"));
  EXPECT_LE(sends.at("eco_cons_inst_val_text").front().t, 8u);
}

TEST_F(FuelUnit, TheProgressBarRunsForTheFuelModelAndReturnsToEmpty) {
  const tGfxFuelEconomyPage economy = Economy(100, 20);
  HmiViewFuelEconomyShow(&economy, 0);
  settle();
  HmiViewFuelProgressStart(2000);
  const auto width = run(2100)["lhs_progress_width"];
  ASSERT_FALSE(width.empty());
  EXPECT_EQ(width.back().value, "200");
  EXPECT_GE(width.back().t, 1990u);
  HmiViewFuelProgressReset();
  EXPECT_EQ(settle().at("lhs_progress_width"), "0");
  EXPECT_THAT(hmi_standin::CallsStartingWith("HmiViewFuelProgress"),
              ElementsAre("HmiViewFuelProgressStart(2000)", "HmiViewFuelProgressReset()"));
}

TEST_F(FuelUnit, TheDistanceToEmptyShowsEveryDigitOfItsValue) {
  const struct {
    tGfxDte dte;
    const char* text;
  } cases[] = {{{350, 0, 11}, "350"},
               {{12345, 0, 10}, "12345"},
               {{65535, 0, 8}, "65535"},
               {{0, 0, 1}, "0"},
               {{4294967295u, 0, 2}, "4294967295"},
               {{350, 1, 7}, "---"},
               {{350, 2, 5}, " "}};
  for (const auto& c : cases) {
    HmiViewDteSet(&c.dte);
    const auto last = settle(20);
    EXPECT_EQ(last.at("dte_value_text"), c.text) << c.dte.value << "/" << c.dte.state;
    EXPECT_EQ(last.at("dte_deck"), std::to_string(c.dte.layout));
  }
  // The real unit keeps the call log the logic side's tests read.
  EXPECT_THAT(hmi_standin::CallsStartingWith("HmiViewDteSet"),
              testing::Contains("HmiViewDteSet({value=12345 state=0 layout=10})"));
}

}  // namespace
