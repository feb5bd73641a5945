// The end-of-line test layer on the simulated display controller: the picture
// the controller composes, and a shifted layer that never fetches outside its
// buffer. One test in its own program: the layer is made once per process.
#include <gmock/gmock.h>
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display_test_support.h"
#include "drv_display.h"
#include "egl_video.h"
#include "hmi_eol_model/hmi_eol_model.h"
#include "logic_test_support.h"
#include "soc/display/display.h"
#include "soc/display/fault.h"

namespace {

namespace display = soc::display;

std::uint32_t Rgb(const display::Picture& p, int x, int y) {
  const std::uint8_t* px = p.at(x, y);
  return static_cast<std::uint32_t>(px[0]) << 16 | px[1] << 8 | px[2];
}

// Runs before any test that makes the test layer (which is made once per process).
TEST(EolDisplay, WithoutVideoMemoryForTheTestLayerTheNormalScreensStayOn) {
  ::setenv("HMI_ROOT", HMI_TARGET_ROOT, 1);
  EglGC* gc = nullptr;
  ASSERT_NO_FATAL_FAILURE(display_test::open_display(&gc));
  DrvLayerDesc before[DRV_LAYERS];
  for (std::uint32_t n = 0; n < DRV_LAYERS; ++n) before[n] = DrvLayerDesc{}, drv_layer_get(0, n, &before[n]);
  // Take the video memory until a block of the test layer's size no longer fits.
  std::vector<DrvVideoBuffer> taken;
  for (;;) {
    DrvVideoBuffer b{};
    b.size = 5120 * 422;
    if (drv_video_alloc(&b) == 0 || b.virt == 0) break;
    taken.push_back(b);
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(HmiEolSetMode(0), 0u);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("EOL Layer Failed"));
  EXPECT_EQ(drv_layer_update_enabled[0], 1u) << "layer updates stay allowed";
  for (std::uint32_t n = 0; n < DRV_LAYERS; ++n) {
    DrvLayerDesc now{};
    drv_layer_get(0, n, &now);
    EXPECT_EQ(now.flags & DRV_LAYER_ENABLED, before[n].flags & DRV_LAYER_ENABLED) << "layer " << n;
  }
  for (DrvVideoBuffer& b : taken) drv_video_free(&b);
  EXPECT_EQ(HmiEolLayerReady(), 1u) << "made once the memory is back";
  EXPECT_EQ(HmiEolSetMode(1), 1u);
  ::unsetenv("HMI_ROOT");
  display_test::close_display();
}

TEST(EolDisplay, TheTestLayerShowsItsPictureAndAShiftIsCutAtTheDisplayEdges) {
  ::setenv("HMI_ROOT", HMI_TARGET_ROOT, 1);
  EglGC* gc = nullptr;
  ASSERT_NO_FATAL_FAILURE(display_test::open_display(&gc));
  LogicTestReset();
  hmi_eol_model_resetEvent();
  hmi_eol_model_initialize();
  hmi_eol_model_chart();
  hmi_eol_model_evStart();

  hmi_eol_model_evScreen(0);
  display::step_retrace(1);
  display::Picture p = display::latest_picture();
  bool red = true;
  for (int y = 0; y < p.height && red; ++y)
    for (int x = 0; x < p.width && red; ++x) red = Rgb(p, x, y) == 0xFF0000;
  EXPECT_TRUE(red) << "the whole display shows red.png";

  // White outline, then moved by (-10, +5): its left column is cut off, its top
  // row now lies on row 5, and its right column on column 1269.
  hmi_eol_model_evScreen(11);
  hmi_eol_model_evScreen(129);
  hmi_eol_model_evColor(0, 0, 0);
  hmi_eol_model_evScreen(130);
  hmi_eol_model_evShift(0, -10, 5);
  display::step_retrace(1);
  p = display::latest_picture();
  EXPECT_EQ(Rgb(p, 960 - 10, 211 + 5), 0x00FF00u) << "the speedometer's centre mark moved by (-10, +5)";
  EXPECT_EQ(Rgb(p, 1279 - 10, 100), 0xFFFFFFu) << "the picture's right outline";
  EXPECT_EQ(Rgb(p, 600, 5), 0xFFFFFFu) << "the picture's top outline";
  EXPECT_NE(Rgb(p, 600, 0), 0xFFFFFFu);
  hmi_eol_model_evShift(0, 127, 127);
  display::step_retrace(1);
  hmi_eol_model_evShift(0, -128, -128);
  display::step_retrace(1);
  EXPECT_TRUE(display::faults().empty()) << "no fetch outside the layer's buffer";

  hmi_eol_model_evExit();
  std::int32_t x = 1, y = 1;
  HmiEolPosition(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  ::unsetenv("HMI_ROOT");
  display_test::close_display();
}

}  // namespace
