// The release of pictures on the gallery design, whose 88 image objects are
// more than the pictures that stay resident: hidden pictures go first, in
// circular order from the object after the one released last; shown ones go
// only when no hidden picture is left; a forced release empties the cache.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ddb_codec.h"
#include "design_gallery_ids.h"
#include "display_test_support.h"
#include "drv_display.h"
#include "egl_render.h"
#include "egl_video.h"
#include "kernel/physmem/physmem.h"
#include "scene_image.h"
#include "scene_tables.h"
#include "scene_target.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"
#include "soc/display/display.h"

namespace {

namespace display = soc::display;
namespace dg = design_gallery;
namespace fs = std::filesystem;

class Gallery : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HMI_ROOT", HMI_TEST_ROOT, 1);
    home_ = fs::current_path();
    char dir[] = "/tmp/hmi_gallery_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
    fs::current_path(root_);
    fs::create_directories("images/gallery");
    for (int32_t i = 0; i < hmi_imageobjs_count; ++i) {
      ddb::Rgba p;
      p.width = 24;
      p.height = 16;
      for (uint32_t k = 0; k < p.width * p.height; ++k) {
        p.px.insert(p.px.end(), {uint8_t(40 + i * 2), uint8_t(200 - i), uint8_t(i * 3), 255});
      }
      std::string why;
      std::string path;
      for (const wchar_t* c = hmi_imageobjs[i].path; *c != 0; ++c) path.push_back(static_cast<char>(*c));
      ASSERT_TRUE(ddb::write_png(path, p, why)) << why;
    }
    display_test::reset_display();
    drv_enable_layer_updates(0, 1);
    ASSERT_EQ(sceneTargetOpen(), 1);
    drv_display_enable(0, 1);
    display_test::run_lists();
    display::step_retrace(1);
  }

  void TearDown() override {
    sceneTargetClose();
    display::reset_for_test();
    soc::reset_for_test();
    fs::current_path(home_);
    fs::remove_all(root_);
  }

  static int16_t io_of(int16_t object) { return hmi_dobjs[object].typeIndex; }
  static bool resident(int16_t object) {
    const SceneRaster& r = hmi_rasters[hmi_imageobjs[io_of(object)].raster];
    return r.bitmap != nullptr && r.w != 0 && r.h != 0;
  }

  fs::path home_;
  fs::path root_;
};

TEST_F(Gallery, HiddenPicturesGoFirstInCircularOrderThenShownOnes) {
  // The open drew (and so loaded) the 48 shown pictures only.
  ASSERT_EQ(sceneImageLoadedCount, 48);
  for (int16_t k = 0; k < 48; ++k) EXPECT_TRUE(resident(dg::obj_s00 + k)) << k;
  EXPECT_FALSE(resident(dg::obj_h00));
  // Hidden pictures up to the limit stay.
  for (int16_t k = 0; k < 32; ++k) ASSERT_EQ(sceneLoadImageObject(io_of(dg::obj_h00 + k)), 1);
  EXPECT_EQ(sceneImageLoadedCount, kSceneImagesResident);
  for (int16_t k = 0; k < 32; ++k) EXPECT_TRUE(resident(dg::obj_h00 + k)) << k;
  // Each further picture releases one hidden picture, the next one after the
  // picture released before it.
  for (int16_t k = 32; k < 40; ++k) {
    ASSERT_EQ(sceneLoadImageObject(io_of(dg::obj_h00 + k)), 1);
    EXPECT_EQ(sceneImageLoadedCount, kSceneImagesResident);
    EXPECT_FALSE(resident(dg::obj_h00 + (k - 32))) << k;
    EXPECT_TRUE(resident(dg::obj_h00 + (k - 31))) << k;
    EXPECT_EQ(sceneImageReleaseCursor, dg::obj_h00 + (k - 31));
  }
  for (int16_t k = 0; k < 48; ++k) EXPECT_TRUE(resident(dg::obj_s00 + k)) << k;
  // Every object shown: the search wraps around and takes shown pictures too.
  hmi_dobjs[dg::obj_hidden].shown = 1;
  for (int16_t k = 0; k < 8; ++k) ASSERT_EQ(sceneLoadImageObject(io_of(dg::obj_h00 + k)), 1);
  EXPECT_EQ(sceneImageLoadedCount, kSceneImagesResident);
  int released = 0;
  for (int16_t k = 8; k < 40; ++k) released += resident(dg::obj_h00 + k) ? 0 : 1;
  EXPECT_EQ(released, 8);
  hmi_dobjs[dg::obj_hidden].shown = 0;
  // A forced release returns every picture and its video memory.
  const size_t blocks = physmem::blocks_in_use();
  sceneReleaseImages(0, 1);
  egl_FlushDeletedImages();
  EXPECT_EQ(sceneImageLoadedCount, 0);
  EXPECT_LT(physmem::blocks_in_use(), blocks);
  for (int16_t k = 0; k < 48; ++k) EXPECT_FALSE(resident(dg::obj_s00 + k)) << k;
}

}  // namespace
