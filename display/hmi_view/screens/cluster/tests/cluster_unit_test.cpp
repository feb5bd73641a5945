// The cluster unit on the recording back end: gauges, telltales, the gear
// indicator, the welcome sequence and the cluster modes, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hm_cluster_view.h"
#include "hmi_view_cluster.h"
#include "osal/osal.h"
#include "bound_names.h"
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
    L"lhs_menus_deck", L"lhs_content_deck", L"lhs_content_slide_horizontal", L"lhs_hdl_opacity",
    L"lhs_hdl_deck", L"lhs_hdl_text", L"lhs_bottom_deck", L"lhs_bottom_text", L"lhs_bottom_opacity",
    L"lhs_progress_width", L"lhs_content_slide_vertical", L"lhs_btn_deck"};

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

  // Every send of the next ms, frames every 8 ms: time, name and value (a
  // text in double quotes).
  struct Send {
    uint64_t t;
    std::string name;
    std::string value;
  };
  std::vector<Send> sends(uint64_t ms) {
    std::vector<Send> out;
    // From the last frame's time, where whatever was just started began.
    const uint64_t start = (port.nowNs() - ViewTestPort::kBaseNs) / 1'000'000;
    for (now = start + 8; now <= start + ms; now += 8) {
      frameAt(now);
      for (const std::string& line : port.take()) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0 ||
            line.find_first_not_of("0123456789") != eq)
          continue;
        out.push_back({now - start, byIndex[std::stoi(line.substr(0, eq))], line.substr(eq + 1)});
      }
    }
    now -= 8;
    return out;
  }
  static std::vector<std::pair<uint64_t, std::string>> of(const std::vector<Send>& all, const std::string& name) {
    std::vector<std::pair<uint64_t, std::string>> out;
    for (const Send& s : all)
      if (s.name == name) out.emplace_back(s.t, s.value);
    return out;
  }

  // The message centre as after start: no page, no header (earlier tests of
  // this process may have left one).
  void noPage() {
    HmiViewLhsHide();
    sends(600);
  }

  std::map<int32_t, std::string> byIndex;
  uint64_t now = 1000;
};

// The unit's list of bound names (cluster.names, which the design inventory
// checks against the design) is exactly what the unit looks up. First in this
// file: the message-centre frame binds once per process.
TEST(ClusterNames, TheUnitBindsExactlyItsListedNames) {
  const std::set<std::string> listed = ListedNames("cluster");
  ASSERT_FALSE(listed.empty());
  NamePort port;
  // Numbered as the unit tests below number them: the frame keeps what it binds here.
  int32_t index = 1;
  for (const wchar_t* n : kNames) port.names[n] = index++;
  cHM_ViewPort::set(&port);
  cHM_ViewPlayer* player = cHM_ViewPlayer::getInstance();
  player->connect();
  HmiViewVariantSelect();
  HmiViewClusterInit();
  HmiViewLhsInit();
  player->setRootView(nullptr);
  cHM_ViewPlayer::destroyInstance();
  cHM_ViewPort::set(nullptr);
  ExpectBoundExactly(port.looked, listed, "cluster");
}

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
    if (t <= 160) {
      EXPECT_GE(v, 100) << t;
    }
    if (t >= 175) {
      EXPECT_LE(v, 100) << t;
    }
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

// The welcome sequence on a logic queue of its own: what it posts, and how
// long each run takes from the frame it stands at (33 ms a frame).
class ClusterWelcome : public ClusterUnit {
 protected:
  ClusterWelcome() {
    os_host_reset();
    const uint32_t config[3] = {32, 1, 2};
    os_init("hmi", nullptr, 12, config, 0, 0);
    const uint32_t task = os_task_create(0x7FFF, 12, [] {}, 0);
    queue = os_message_queue_create("HMI Logic Task Q", task, 768, 4);
    HmiViewLogicQueueLink();
  }
  ~ClusterWelcome() override {
    HmiLogicQID = INVALID_DYNAMIC_ID;
    os_host_reset();
  }
  // The types of the messages posted since the last call.
  std::vector<uint32_t> posted() {
    std::vector<uint32_t> types;
    uint32_t message[OS_QUEUE_MESSAGE_MAX / 4];
    while (os_message_queue_get(queue, message) == 1) {
      EXPECT_EQ(message[1], 0u);
      types.push_back(message[0]);
    }
    return types;
  }
  // Frames until the sequence sends the value; false when it never does.
  bool runTo(int32_t value) {
    for (int i = 0; i < 400; ++i) {
      for (const auto& [t, v] : run(8, "startup_sequence_deck"))
        if (v == value) return true;
    }
    return false;
  }
  uint32_t queue = INVALID_DYNAMIC_ID;
};

TEST_F(ClusterWelcome, RunsFromTheFrameItStandsAtAndPostsAtItsEnds) {
  const tGfxClusterMode startup{0, 0};
  const tGfxClusterMode startupAnimated{0, 1};
  const tGfxClusterMode intro{2, 1};
  HmiViewClusterModeSet(&startup);
  run(100, "startup_sequence_deck");
  // The display is up: {0, ...} once, the first time the sequence rests at 0
  // (in this process an earlier test may have been first).
  for (uint32_t type : posted()) EXPECT_EQ(type, 0u);

  HmiViewClusterModeSet(&intro);
  ASSERT_TRUE(runTo(30));
  EXPECT_TRUE(posted().empty()) << "nothing before the end";
  // Back from 30: 31 frames of 33 ms.
  HmiViewClusterModeSet(&startupAnimated);
  const auto back = run(1300, "startup_sequence_deck");
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(back.front().second, 30);
  EXPECT_EQ(back.back().second, 0);
  EXPECT_GE(back.back().first, 1010u);
  EXPECT_LE(back.back().first, 1030u);
  EXPECT_TRUE(posted().empty()) << "a later return to 0 posts nothing";

  // Back from 0: one frame, 33 ms, and again nothing.
  HmiViewClusterModeSet(&startupAnimated);
  const auto still = run(200, "startup_sequence_deck");
  ASSERT_FALSE(still.empty());
  for (const auto& [t, v] : still) EXPECT_EQ(v, 0) << t;
  EXPECT_GE(still.back().first, 20u);
  EXPECT_LE(still.back().first, 41u);
  EXPECT_TRUE(posted().empty());

  // A whole play: 2013 ms and one {2, ...} at 60; a second play right after
  // starts at 60 and lasts one frame, posting {2, ...} again at its end.
  HmiViewClusterModeSet(&intro);
  const auto forth = run(2100, "startup_sequence_deck");
  ASSERT_FALSE(forth.empty());
  EXPECT_EQ(forth.back().second, 60);
  EXPECT_GE(forth.back().first, 2000u);
  EXPECT_LE(forth.back().first, 2021u);
  EXPECT_EQ(posted(), std::vector<uint32_t>{2});
  HmiViewClusterModeSet(&intro);
  const auto again = run(200, "startup_sequence_deck");
  ASSERT_FALSE(again.empty());
  EXPECT_LE(again.back().first, 41u);
  EXPECT_EQ(posted(), std::vector<uint32_t>{2});
}

// A port whose layers read as the driver's do: a hidden layer's alpha is 0.
class LayerPort : public ViewTestPort {
 public:
  int layerShow(uint32_t l, int on) override {
    shown[l] = on != 0;
    return ViewTestPort::layerShow(l, on);
  }
  int layerGetAlpha(uint32_t l) override { return shown[l] ? ViewTestPort::layerGetAlpha(l) : 0; }
  std::map<uint32_t, bool> shown;
};

// The view tree on its own player: the fades of the start-up screen.
class ClusterTree : public ::testing::Test {
 protected:
  ClusterTree() {
    cHM_ViewPort::set(&port);
    player = cHM_ViewPlayer::getInstance();
    port.names[L"tachometer_gauge_opacity"] = 1;
    port.names[L"speedometer_gauge_opacity"] = 2;
    player->connect();
    player->setRootView(&tree);
    tree.bindSceneNames();
    frame();
    firstFrame = port.take();
  }
  ~ClusterTree() override {
    player->setRootView(nullptr);
    cHM_ViewPlayer::destroyInstance();
    cHM_ViewPort::set(nullptr);
  }
  void frame() {
    port.setMs(now);
    player->runCycle();
  }

  // The layer as each frame leaves it, every 8 ms over ms: time, shown, alpha.
  struct LayerState {
    uint64_t t;
    bool shown;
    int alpha;
  };
  std::map<int, std::vector<LayerState>> layers(uint64_t ms, std::vector<std::pair<uint64_t, std::string>>& sends) {
    std::map<int, std::vector<LayerState>> out;
    const uint64_t start = now;
    for (now = start + 8; now <= start + ms; now += 8) {
      frame();
      for (const std::string& line : port.take()) sends.emplace_back(now - start, line);
      for (int l = 2; l <= 4; ++l) out[l].push_back({now - start, port.shown[l], port.layerGetAlpha(l)});
    }
    now -= 8;
    return out;
  }

  LayerPort port;
  cHM_ViewPlayer* player = nullptr;
  cHm_ClusterView tree{1, true};
  uint64_t now = 1000;
  std::vector<std::string> firstFrame;
};

std::vector<std::string> Layer5(const std::vector<std::string>& calls) {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.rfind("layer 5 ", 0) == 0) out.push_back(c);
  return out;
}

// Layer 5 lies over layer 3's infotainment frame: the display blends it by
// per-pixel alpha from the tree's first frame, whichever screen shows, and
// takes it as opaque again only when the whole tree goes.
TEST_F(ClusterTree, Layer5IsBlendedByPerPixelAlphaWhileTheTreeShows) {
  EXPECT_EQ(Layer5(firstFrame), (std::vector<std::string>{"layer 5 alpha layer 1", "layer 5 update 2", "layer 5 show 1",
                                                           "layer 5 alpha 255", "layer 5 update 2"}));
  std::vector<std::pair<uint64_t, std::string>> sends;
  // The fault screens hide layer 5 itself; the blending stays.
  tree.hideLayer5(0);
  layers(40, sends);
  tree.showLayer5(0);
  tree.showStartup(0, false);
  tree.showNormal(0, false);
  layers(40, sends);
  std::vector<std::string> lines;
  for (const auto& [t, line] : sends) lines.push_back(line);
  EXPECT_EQ(Layer5(lines), (std::vector<std::string>{"layer 5 show 0", "layer 5 update 2", "layer 5 show 1",
                                                      "layer 5 alpha 255", "layer 5 update 2"}));
  tree.hide(0);
  sends.clear();
  layers(40, sends);
  lines.clear();
  for (const auto& [t, line] : sends) lines.push_back(line);
  const std::vector<std::string> gone = Layer5(lines);
  EXPECT_NE(std::find(gone.begin(), gone.end(), "layer 5 alpha layer 0"), gone.end());
}

TEST_F(ClusterTree, AnimatedStartupHidesTheGaugesThenFadesTheGaugeLayersOutAndIn) {
  // With the welcome 2013 ms away: the gauges go 1000 ms before it, the gauge
  // layers fade out over the last second and come back in 50 ms after.
  EXPECT_EQ(tree.showStartup(2013, true), 3013u);
  std::vector<std::pair<uint64_t, std::string>> sends;
  const auto all = layers(3400, sends);
  for (const char* gauge : {"1=0", "2=0"}) {
    uint64_t at = 0;
    for (const auto& [t, line] : sends)
      if (line == gauge && at == 0) at = t;
    EXPECT_GE(at, 1013u) << gauge;
    EXPECT_LE(at, 1030u) << gauge;
  }
  for (const auto& [layer, states] : all) {
    SCOPED_TRACE("layer " + std::to_string(layer));
    uint64_t firstFade = 0, hidden = 0, backIn = 0, full = 0;
    for (const LayerState& s : states) {
      if (firstFade == 0) {
        EXPECT_TRUE(s.shown) << s.t;
        if (s.alpha < 255) firstFade = s.t;
      } else if (hidden == 0) {
        if (!s.shown) hidden = s.t;
      } else if (backIn == 0) {
        if (s.shown) backIn = s.t;
      } else if (full == 0 && s.alpha == 255) {
        full = s.t;
      }
    }
    EXPECT_GE(firstFade, 2013u);
    EXPECT_LE(firstFade, 2030u);
    EXPECT_GE(hidden, 3005u);
    EXPECT_LE(hidden, 3030u);
    EXPECT_GE(backIn, 3063u);
    EXPECT_LE(backIn, 3080u);
    EXPECT_GE(full, 3155u);
    EXPECT_LE(full, 3180u);
  }
}

TEST_F(ClusterTree, AnimatedNormalBringsTheGaugeLayersInOverASecondAndTheGaugesAfterTheDelay) {
  EXPECT_EQ(tree.showStartup(0, false), 0u);
  std::vector<std::pair<uint64_t, std::string>> sends;
  layers(100, sends);
  sends.clear();
  EXPECT_EQ(tree.showNormal(500, true), 500u);
  const auto all = layers(1200, sends);
  for (const char* gauge : {"1=100", "2=100"}) {
    uint64_t at = 0;
    for (const auto& [t, line] : sends)
      if (line == gauge && at == 0) at = t;
    EXPECT_GE(at, 500u) << gauge;
    EXPECT_LE(at, 520u) << gauge;
  }
  for (const auto& [layer, states] : all) {
    SCOPED_TRACE("layer " + std::to_string(layer));
    uint64_t full = 0;
    int previous = -1;
    for (const LayerState& s : states) {
      EXPECT_TRUE(s.shown) << s.t;
      EXPECT_GE(s.alpha, previous) << s.t;
      previous = s.alpha;
      if (s.alpha == 255 && full == 0) full = s.t;
    }
    EXPECT_LT(states.front().alpha, 10) << "handed to the fading view at once";
    EXPECT_GE(full, 995u);
    EXPECT_LE(full, 1015u);
  }
}

TEST_F(ClusterUnit, FirstPageSwitchesAtOnceAndASecondOneAfterItsSlideOut) {
  noPage();
  const tGfxLhsFrame first{1, 3, 2, 0, 0, 1, L"Trip", nullptr, 1};
  HmiViewLhsFrameUpdate(&first);
  auto all = sends(600);
  auto deck = of(all, "lhs_content_deck");
  ASSERT_FALSE(deck.empty());
  EXPECT_EQ(deck.front(), (std::pair<uint64_t, std::string>{8, "3"}));
  auto slide = of(all, "lhs_content_slide_horizontal");
  ASSERT_FALSE(slide.empty());
  EXPECT_LE(std::stoi(slide.front().second), -95);
  EXPECT_EQ(slide.back().second, "100");
  EXPECT_GE(slide.back().first, 395u);
  EXPECT_LE(slide.back().first, 410u);

  const tGfxLhsFrame second{1, 4, 2, 0, 0, 1, L"Fuel", nullptr, 1};
  HmiViewLhsFrameUpdate(&second);
  all = sends(600);
  // (a delayed value may be sent in two frames)
  deck = of(all, "lhs_content_deck");
  ASSERT_FALSE(deck.empty());
  for (const auto& [t, v] : deck) EXPECT_EQ(v, "4") << t;
  EXPECT_GE(deck.front().first, 200u);
  EXPECT_LE(deck.front().first, 209u);
  slide = of(all, "lhs_content_slide_horizontal");
  ASSERT_FALSE(slide.empty());
  EXPECT_LE(std::stoi(slide.front().second), -95) << "from -100 again, as it stood at 100";
  EXPECT_EQ(slide.back().second, "100");
}

TEST_F(ClusterUnit, AReplacedHeaderCrossFadesAndSwitchesHalfWay) {
  noPage();
  const tGfxLhsFrame first{1, 3, 2, 0, 0, 1, L"Trip", nullptr, 1};
  HmiViewLhsFrameUpdate(&first);
  auto all = sends(600);
  // No header before: the text at once, the deck and a 200 ms fade-in after
  // 200 ms.
  EXPECT_EQ(of(all, "lhs_hdl_text").front(), (std::pair<uint64_t, std::string>{8, "\"Trip\""}));
  auto deck = of(all, "lhs_hdl_deck");
  ASSERT_FALSE(deck.empty());
  EXPECT_EQ(deck.back().second, "1");
  EXPECT_GE(deck.front().first, 200u);
  auto fade = of(all, "lhs_hdl_opacity");
  ASSERT_FALSE(fade.empty());
  EXPECT_GE(fade.front().first, 200u);
  EXPECT_EQ(fade.back().second, "100");

  const tGfxLhsFrame second{2, 4, 2, 0, 0, 1, L"Fuel", nullptr, 1};
  HmiViewLhsFrameUpdate(&second);
  all = sends(600);
  fade = of(all, "lhs_hdl_opacity");
  ASSERT_FALSE(fade.empty());
  // -100 -> 100 over 400 ms: clear half way, where text and deck switch.
  EXPECT_EQ(fade.front().first, 8u);
  EXPECT_LE(std::stoi(fade.front().second), -95);
  int previous = -101;
  for (const auto& [t, v] : fade) {
    EXPECT_GE(std::stoi(v), previous) << t;
    previous = std::stoi(v);
    if (t < 190) {
      EXPECT_LT(previous, 0) << t;
    }
    if (t > 210) {
      EXPECT_GT(previous, 0) << t;
    }
  }
  EXPECT_EQ(fade.back().second, "100");
  EXPECT_GE(fade.back().first, 395u);
  EXPECT_LE(fade.back().first, 410u);
  for (const char* name : {"lhs_hdl_text", "lhs_hdl_deck"}) {
    const auto at = of(all, name);
    ASSERT_FALSE(at.empty()) << name;
    EXPECT_GE(at.front().first, 200u) << name;
    EXPECT_LE(at.front().first, 209u) << name;
  }
  EXPECT_EQ(of(all, "lhs_hdl_text").back().second, "\"Fuel\"");
  EXPECT_EQ(of(all, "lhs_hdl_deck").back().second, "2");
}

TEST_F(ClusterUnit, HeaderDeckZeroBlanksItsText) {
  noPage();
  for (uint32_t transition : {0u, 1u, 5u}) {
    const tGfxLhsFrame shown{1, 3, 2, 0, 0, 1, L"Trip", nullptr, 1};
    HmiViewLhsFrameUpdate(&shown);
    sends(600);
    const tGfxLhsFrame none{0, 3, 2, 0, 0, 1, L"Hidden", nullptr, transition};
    HmiViewLhsFrameUpdate(&none);
    const auto text = of(sends(600), "lhs_hdl_text");
    ASSERT_FALSE(text.empty()) << transition;
    for (const auto& [t, v] : text) EXPECT_EQ(v, "\" \"") << transition << " at " << t;
  }
}

TEST_F(ClusterUnit, ProgressBarRunsResetsHidesAndHalts) {
  noPage();
  const tGfxLhsFrame page{1, 3, 2, 0, 0, 1, L"Trip", L"Reset", 0};
  HmiViewLhsFrameUpdate(&page);
  sends(100);

  // Run: the progress form at once, the width 0 -> 200 over the given time.
  HmiViewLhsProgress(1, 2000);
  auto all = sends(1000);
  EXPECT_EQ(of(all, "lhs_bottom_deck").front(), (std::pair<uint64_t, std::string>{8, "2"}));
  EXPECT_EQ(of(all, "lhs_bottom_opacity").back().second, "100");
  auto width = of(all, "lhs_progress_width");
  ASSERT_FALSE(width.empty());
  EXPECT_LE(std::stoi(width.front().second), 2);
  EXPECT_NEAR(std::stoi(width.back().second), 100, 3) << "half way after half the time";

  // Halt: the width stays where it is.
  HmiViewLhsProgress(3, 0);
  all = sends(1500);
  EXPECT_TRUE(of(all, "lhs_progress_width").empty());
  EXPECT_EQ(of(all, "lhs_bottom_deck").size(), 1u) << "the deck is started in every mode";

  // Run to its end, then reset: the text form at once, the width back to 0 and
  // the line opaque after 50 ms.
  HmiViewLhsProgress(1, 300);
  width = of(sends(400), "lhs_progress_width");
  ASSERT_FALSE(width.empty());
  EXPECT_EQ(width.back().second, "200");
  HmiViewLhsProgress(0, 0);
  all = sends(200);
  EXPECT_EQ(of(all, "lhs_bottom_deck").front(), (std::pair<uint64_t, std::string>{8, "1"}));
  width = of(all, "lhs_progress_width");
  ASSERT_FALSE(width.empty());
  EXPECT_GE(width.front().first, 50u);
  EXPECT_EQ(width.back().second, "0");
  const auto fade = of(all, "lhs_bottom_opacity");
  ASSERT_FALSE(fade.empty());
  EXPECT_GE(fade.front().first, 50u);
  EXPECT_EQ(fade.back().second, "100");

  // Hide: no bottom line, the line clear after 50 ms.
  HmiViewLhsProgress(2, 0);
  all = sends(200);
  EXPECT_EQ(of(all, "lhs_bottom_deck").front(), (std::pair<uint64_t, std::string>{8, "0"}));
  EXPECT_EQ(of(all, "lhs_bottom_opacity").back().second, "0");
  EXPECT_EQ(of(all, "lhs_progress_width").back().second, "0");
}

}  // namespace
