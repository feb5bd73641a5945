// The cluster unit on the recording back end: gauges, telltales, the gear
// indicator, the welcome sequence and the cluster modes, frame by frame.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "hmi_view_cluster.h"
#include "view_test_port.h"

namespace {

// Every name the unit binds, numbered from 1; the port answers each lookup.
const wchar_t* const kNames[] = {
    L"abnormal_voltage_deck", L"no_config_deck", L"tachometer_deck", L"speedometer_deck", L"temp_deck",
    L"fuel_deck", L"fuel_gauge_pointer_opacity", L"temp_gauge_pointer_opacity", L"auto_start_stop_deck",
    L"odometer_text", L"odometer_prefix_text", L"odometer_units_text", L"compass_text", L"oat_text",
    L"oat_units_deck", L"speedometer_gauge", L"tachometer_gauge", L"startup_sequence_deck",
    L"temp_gauge_full_scale", L"eng_temp_bottom_scale_text", L"eng_temp_top_scale_text", L"eng_temp_icon_deck",
    L"fuel_gauge_full_scale", L"fuel_gauge_clip_width", L"fuel_bottom_scale_text", L"fuel_top_scale_text",
    L"fuel_color_characteristics", L"redline_deck", L"redline_offset_y", L"redline_offset_x", L"variant",
    L"infotainment_config", L"ui_justify_mode", L"PRNDS_P", L"PRNDS_R", L"PRNDS_N", L"PRNDS_D", L"PRNDS_S",
    L"PRNDS_1", L"PRNDS_2", L"PRNDS_3", L"PRNDS_4", L"PRNDS_5", L"PRNDS_6", L"PRNDS_DASH", L"PRNDS_opacity",
    L"info_telltale_opacity", L"fuel_level_telltale_opacity", L"coolant_temp_telltale_opacity",
    L"brake_hazard_telltale_opacity", L"battery_telltale_opacity", L"abs_telltale_opacity",
    L"left_turn_telltale_opacity", L"parking_brake_telltale_opacity", L"glowplug_telltale_opacity",
    L"tachometer_gauge_opacity", L"speedometer_gauge_opacity", L"background_animation_opacity",
    L"lhs_menus_deck", L"lhs_content_deck", L"lhs_content_slide_horizontal", L"lhs_hdl_opacity"};

class ClusterUnit : public ::testing::Test, public PlayerFixtureBase {
 protected:
  ClusterUnit() {
    int32_t index = 1;
    for (const wchar_t* n : kNames) {
      port.names[n] = index;
      byIndex[index++] = std::string(n, n + std::wcslen(n));
    }
    player->connect();
    HmiViewVariantSelect();
    HmiViewClusterInit();  // binds and registers the tree with this test's player
    frameAt(now);
    port.take();
  }
  ~ClusterUnit() override { cHM_ViewPlayer::getInstance()->setRootView(nullptr); }

  // Frames every 8 ms over ms; the values sent to the name, with their time.
  std::vector<std::pair<uint64_t, int32_t>> run(uint64_t ms, const std::string& name) {
    std::vector<std::pair<uint64_t, int32_t>> out;
    const uint64_t start = now;
    for (now = start + 1; now <= start + ms; now += 8) {
      frameAt(now);
      for (const std::string& line : port.take()) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || line.find(' ') != std::string::npos) continue;
        if (byIndex[std::stoi(line.substr(0, eq))] != name) continue;
        out.emplace_back(now - start, std::stoi(line.substr(eq + 1)));
      }
    }
    return out;
  }
  // The last value sent to the name within ms, or -999 when none.
  int32_t last(uint64_t ms, const std::string& name) {
    const auto sends = run(ms, name);
    return sends.empty() ? -999 : sends.back().second;
  }

  std::map<int32_t, std::string> byIndex;
  uint64_t now = 1000;
};

TEST_F(ClusterUnit, FuelBarFollowsTheClipTable) {
  const struct {
    uint32_t level;
    int32_t clip;
  } cases[] = {{659, 174}, {660, 192}, {670, 192}, {39, 0}, {40, 0}, {45, 2}, {250, 61}};
  for (const auto& c : cases) {
    const tGfxGauge g{c.level, 0, 1};
    HmiViewFuelGaugeUpdate(&g);
    EXPECT_EQ(last(20, "fuel_gauge_clip_width"), c.clip) << c.level;
  }
}

TEST_F(ClusterUnit, WithoutTheVariantMarkerColoursAreOffsetByTen) {
  // The tests run where there is no ./skins/quessa.txt.
  ASSERT_FALSE(HmiViewVariantMarkerExists());
  HmiViewVariantSelect();
  EXPECT_EQ(last(20, "variant"), 1);
  const tGfxGauge g{300, 0, 1};
  HmiViewFuelGaugeUpdate(&g);
  EXPECT_EQ(last(20, "fuel_color_characteristics"), 10);
}

TEST_F(ClusterUnit, TextLayoutSetsTheJustificationAndTheTextDirection) {
  for (const auto& [layout, direction] : {std::pair{4, "direction 0"}, std::pair{7, "direction 2"}}) {
    HmiViewTextLayoutSet(layout);
    EXPECT_EQ(port.take(), std::vector<std::string>{direction}) << layout;
    EXPECT_EQ(last(20, "ui_justify_mode"), layout);
  }
}

TEST_F(ClusterUnit, TemperatureAboveItsScaleChangesNothing) {
  const tGfxGauge first{300, 1, 1};
  HmiViewTempGaugeUpdate(&first);
  EXPECT_EQ(last(20, "temp_gauge_full_scale"), 300);
  const tGfxGauge over{686, 0, 0};
  HmiViewTempGaugeUpdate(&over);
  frameAt(now += 8);
  EXPECT_TRUE(port.take().empty());
}

TEST_F(ClusterUnit, TelltalesWithoutAShowMemberNeverShow) {
  const tGfxTelltalesFlashing flashing{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
  const tGfxTelltalesNonFreq nonFreq{1, 1, 1, 1, 1, 1, 1};
  HmiViewTelltalesFlashingUpdate(&flashing);
  HmiViewTelltalesNonFreqUpdate(&nonFreq);
  EXPECT_EQ(last(20, "abs_telltale_opacity"), 100);
  HmiViewTelltalesFlashingUpdate(&flashing);
  for (const char* never : {"info_telltale_opacity", "fuel_level_telltale_opacity", "coolant_temp_telltale_opacity",
                            "brake_hazard_telltale_opacity", "battery_telltale_opacity"})
    EXPECT_EQ(last(20, never), -999) << never;
  const tGfxTelltalesFlashing off{};
  HmiViewTelltalesFlashingUpdate(&off);
  EXPECT_EQ(last(20, "abs_telltale_opacity"), 0);
  EXPECT_EQ(last(20, "left_turn_telltale_opacity"), -999) << "already off in this frame";
}

TEST_F(ClusterUnit, GearLettersPassTheirMiddleFormInSteps) {
  tGfxPrnds gear{2, 0, 0, 0, 0, 0, 1};
  HmiViewPrndsUpdate(&gear);
  run(400, "PRNDS_P");
  gear.pState = 0;
  HmiViewPrndsUpdate(&gear);
  const auto p = run(400, "PRNDS_P");
  ASSERT_FALSE(p.empty());
  // 200 -> 100 over the first 167 ms, 100 -> 0 over the next.
  EXPECT_LE(p.front().first, 8u);
  for (const auto& [t, v] : p) {
    if (t <= 160) EXPECT_GE(v, 100) << t;
    if (t >= 175) EXPECT_LE(v, 100) << t;
  }
  EXPECT_EQ(p.back().second, 0);
  EXPECT_LE(p.back().first, 345u);

  // A state above 2 keeps the letter as it is.
  gear.pState = 3;
  HmiViewPrndsUpdate(&gear);
  EXPECT_EQ(last(400, "PRNDS_P"), -999);

  gear.manualGear = 2;
  HmiViewPrndsUpdate(&gear);
  EXPECT_EQ(last(400, "PRNDS_2"), 200);
  gear.manualGear = 3;
  HmiViewPrndsUpdate(&gear);
  // The old gear goes out at once, the new one comes in after it, from 167 ms.
  const auto three = run(400, "PRNDS_3");
  ASSERT_FALSE(three.empty());
  EXPECT_GE(three.front().first, 160u);
  EXPECT_EQ(three.back().second, 200);
  gear.manualGear = 2;
  HmiViewPrndsUpdate(&gear);
  const auto three_out = run(400, "PRNDS_3");
  ASSERT_FALSE(three_out.empty());
  EXPECT_LE(three_out.front().first, 8u);
  EXPECT_EQ(three_out.back().second, 0);
}

TEST_F(ClusterUnit, NormalModeWithTheWelcomePlaysTheSequenceOverTwoSeconds) {
  const tGfxClusterMode startup{0, 0};
  HmiViewClusterModeSet(&startup);
  EXPECT_EQ(last(100, "startup_sequence_deck"), 0);
  const tGfxClusterMode normal{2, 1};
  HmiViewClusterModeSet(&normal);
  const auto frames = run(2300, "startup_sequence_deck");
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back().second, 60);
  // 61 frames of 33 ms: 60 is reached at 2013 ms.
  EXPECT_GE(frames.back().first, 2005u);
  EXPECT_LE(frames.back().first, 2021u);
  EXPECT_EQ(last(1100, "tachometer_gauge_opacity"), -999) << "shown at the end of the sequence";
}

TEST_F(ClusterUnit, TheNoConfigurationScreenHoldsTheModeUntilItGoesOff) {
  const tGfxClusterMode startup{0, 0};
  HmiViewClusterModeSet(&startup);
  run(100, "startup_sequence_deck");
  EXPECT_EQ(HmiViewNoConfigScreenSet(2), -1);
  EXPECT_EQ(HmiViewNoConfigScreenSet(1), 0);
  EXPECT_EQ(last(20, "no_config_deck"), 1);
  const tGfxClusterMode normal{2, 0};
  HmiViewClusterModeSet(&normal);
  EXPECT_EQ(last(100, "startup_sequence_deck"), -999) << "remembered, not applied";
  EXPECT_EQ(HmiViewNoConfigScreenSet(0), 0);
  EXPECT_EQ(last(100, "startup_sequence_deck"), 60);
}

TEST_F(ClusterUnit, AMessageCentrePageReducesTheTachometerAndBringsTheBackground) {
  const tGfxClusterMode normal{2, 0};
  HmiViewClusterModeSet(&normal);
  run(100, "tachometer_deck");
  const tGfxLhsFrame page{1, 3, 2, 0, 0, 1, L"Trip", nullptr, 1};
  HmiViewLhsFrameUpdate(&page);
  EXPECT_EQ(last(20, "tachometer_deck"), 2);
  EXPECT_EQ(last(300, "background_animation_opacity"), 100) << "faded in over 200 ms";
  EXPECT_EQ(HmiViewLhsIsShown(), 1);
  EXPECT_EQ(HmiViewLhsContentGet(), 3);
  HmiViewLhsHide();
  const auto background = run(300, "background_animation_opacity");
  ASSERT_FALSE(background.empty());
  EXPECT_EQ(background.back().second, 0);
  EXPECT_GE(background.back().first, 190u) << "faded out over 200 ms";
  EXPECT_EQ(HmiViewLhsIsShown(), 0);
}

}  // namespace
