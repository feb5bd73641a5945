// The cluster design on the simulated display controller for the screens' design
// tests: every layer shown, named values and texts sent as the units send them,
// and the picture compared with its golden one (HMI_UPDATE_GOLDEN=1 writes the
// golden pictures anew; look at each before keeping it).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "display_test_support.h"
#include "drv_display.h"
#include "egl_render.h"
#include "scene_dispatch.h"
#include "scene_error_view.h"
#include "scene_target.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"
#include "soc/display/display.h"

namespace cluster_design_test {

struct Send {
  const wchar_t* name;
  int32_t value;
  const wchar_t* text = nullptr;  // a text send when set
};
using Sends = std::vector<Send>;

class DesignOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HMI_ROOT", HMI_TEST_ROOT, 1);
    display_test::reset_display();
    drv_enable_layer_updates(0, 1);
    ASSERT_EQ(sceneTargetOpen(), 1);
    drv_display_enable(0, 1);
    for (uint32_t l = 0; l < EGL_LAYERS; ++l) {
      drv_layer_show(0, l, 1);
      drv_layer_update(0, l, 2);
    }
    settle();
  }

  void TearDown() override {
    sceneTargetClose();
    soc::display::reset_for_test();
    soc::reset_for_test();
  }

  static void settle() {
    display_test::run_lists();
    soc::display::step_retrace(1);
  }

  static void send(const Sends& sends) {
    for (const Send& s : sends) {
      if (s.text != nullptr) {
        sceneSendNamedText(s.name, s.text);
      } else {
        sceneSendNamedValue(s.name, s.value);
      }
    }
    sceneTargetRedrawDamage();
    settle();
  }

  static void expect_golden(const std::string& name) {
    EXPECT_TRUE(scene_error_view::errors().empty()) << scene_error_view::errors().front();
    const soc::display::Picture picture = soc::display::latest_picture();
    const std::string actual = std::string(HMI_CLUSTER_ACTUAL_DIR) + "/" + name + ".png";
    const std::string golden = std::string(HMI_CLUSTER_GOLDEN_DIR) + "/" + name + ".png";
    ASSERT_TRUE(soc::display::save_png(picture, actual));
    if (std::getenv("HMI_UPDATE_GOLDEN") != nullptr) {
      ASSERT_TRUE(soc::display::save_png(picture, golden));
      return;
    }
    int w = 0, h = 0;
    const std::vector<uint8_t> want = display_test::read_png(golden, &w, &h);
    ASSERT_EQ(w, soc::display::kWidth);
    ASSERT_EQ(h, soc::display::kHeight);
    int differing = 0;
    for (size_t i = 0; i < want.size(); ++i) differing += want[i] != picture.rgb[i] ? 1 : 0;
    EXPECT_LE(differing, 1500) << "see " << actual;
  }
};

}  // namespace cluster_design_test
