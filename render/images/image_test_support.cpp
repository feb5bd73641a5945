/*
 * Gives image tests a render back end on the simulated display, plus helpers that build test
 * pictures and read results back. SetUp makes a private working folder, opens the back end and
 * notes how much video memory is in use; a test then draws between begin() and end() and checks
 * pixels with px(). The texture builders record what they create in textures_ and glyphs_, which
 * TearDown destroys before it compares the video memory count with the one from SetUp. Anything a
 * test allocates outside these builders has to be released by the test itself.
 */
#include "image_test_support.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "display_test_support.h"
#include "drv_display.h"
#include "kernel/physmem/physmem.h"
#include "scene_error_view.h"
#include "scene_target.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"
#include "soc/display/display.h"

namespace image_test {

using namespace std::chrono_literals;
namespace display = soc::display;

// With a of 255 or more, or 0, one input comes back untouched, bit 15 included; in between bit 15
// is set. Adding 127 before the division rounds to nearest: a channel of 31 over 0 at a = 128
// gives (3968 + 127) / 255 = 16.
uint16_t blend16(uint16_t s, uint16_t d, unsigned a) {
  if (a >= 255) return s;
  if (a == 0) return d;
  auto ch = [&](int shift) {
    const unsigned cs = (s >> shift) & 31, cd = (d >> shift) & 31;
    return ((cs * a + cd * (255 - a) + 127) / 255) << shift;
  };
  return static_cast<uint16_t>(0x8000u | ch(10) | ch(5) | ch(0));
}

// The count includes the "." and ".." entries and the descriptor opendir holds, so compare two
// calls rather than read one as an exact number. -1 means the folder could not be opened.
int open_files() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  if (d == nullptr) return -1;
  while (readdir(d) != nullptr) ++n;
  closedir(d);
  return n;
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  if (!bytes.empty()) {
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  }
  std::fclose(f);
}

// Converts char by char without decoding, so only ASCII text comes through intact.
std::wstring widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

ddb::Rgba picture(uint32_t w, uint32_t h, const std::function<uint32_t(uint32_t, uint32_t)>& rgba) {
  ddb::Rgba p;
  p.width = w;
  p.height = h;
  p.px.resize(size_t{w} * h * 4);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      // Red is in the top byte: 0x11223344 is stored as the bytes 11 22 33 44.
      const uint32_t v = rgba(x, y);
      uint8_t* o = &p.px[(size_t{y} * w + x) * 4];
      o[0] = static_cast<uint8_t>(v >> 24);
      o[1] = static_cast<uint8_t>(v >> 16);
      o[2] = static_cast<uint8_t>(v >> 8);
      o[3] = static_cast<uint8_t>(v);
    }
  }
  return p;
}

std::wstring project_picture(const std::string& name) { return widen("/images/common/test/" + name + ".png"); }
std::string project_png(const std::string& name) { return std::string(HMI_PICTURE_DIR) + "/common/test/" + name + ".png"; }

void ImageTest::SetUp() {
  // The last argument 0 keeps a value of HMI_ROOT that is already set in the environment.
  setenv("HMI_ROOT", HMI_TEST_ROOT, 0);  // the font engine and the project pictures are there
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Names of parameterised tests contain slashes, which would turn into nested folders.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  // One folder per test and process, so builds testing side by side never share one.
  name += "." + std::to_string(getpid());
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "hmi_images" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  dir_ = dir.string();
  cwd_ = std::filesystem::current_path().string();
  std::filesystem::current_path(dir);
  display_test::reset_display();
  // Counted after the display reset and before egl_Open, so that what the back end itself
  // allocates must also be returned by TearDown.
  blocks_ = physmem::blocks_in_use();
  ASSERT_EQ(egl_Open(), 1);
  gc_ = egl_CreateGC(0, 0);
  egl_SetRasterMode(gc_, kDrawMode);
  egl_SelectLayer(0);
}

void ImageTest::TearDown() {
  // Lists still pending may refer to the textures, so they run before anything is destroyed.
  run_lists();
  egl_SelectLayer(0);
  for (EglBitmap* t : textures_) egl_DestroyBitmap(0, t);
  // The glyph records went with textures_ above; their cells are freed here, by the test that
  // allocated them.
  for (DrvVideoBuffer& b : glyphs_) drv_video_free(&b);
  egl_FlushDeletedImages();
  egl_ReleaseImageBanks();
  egl_Close();
  EXPECT_EQ(physmem::blocks_in_use(), blocks_) << "video memory left behind";
  const std::vector<std::string> faults = soc::faults();
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(faults.empty()) << faults.front();
  display::reset_for_test();
  soc::reset_for_test();
  // Leaves the test's folder before it is deleted. The error code overload keeps a failed removal
  // from throwing.
  std::filesystem::current_path(cwd_);
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void ImageTest::begin() {
  hmi_extents_count = 0;
  egl_BeginUpdate();
  egl_SelectLayer(0);
  ASSERT_EQ(egl_BeginFrame(gc_), 0);
  egl_SetClipRect(gc_, 0, 0, kW - 1, kH - 1);
  egl_SetAlpha(gc_, 255);
  egl_ResetTransform(gc_);
  const EglLayer& L = *gc_->layer;
  egl_SetTarget(L.buffers[L.draw].physical, 1, L.stride);
  egl_ClipOff();
  egl_SetForegroundReg(kBackground);
  uint32_t* p = egl_ListAlloc(gc_->list, 3);
  ASSERT_NE(p, nullptr);
  p[0] = 0x09410000u;
  p[1] = 0;
  // Width in the low half, height in the high half: 1280 x 422 gives 0x01A60500.
  p[2] = static_cast<uint32_t>(kW) | static_cast<uint32_t>(kH) << 16;
}

void ImageTest::end() {
  hmi_extents_count = 0;
  egl_EndFrame(gc_);
  egl_EndUpdate();
  run_lists();
  // The retrace after the flip shows the frame, so that the next frame may draw
  // into the other buffer.
  display::step_retrace(1);
}

void ImageTest::run_lists() { display_test::run_lists(); }

void ImageTest::show_layer0() {
  drv_enable_layer_updates(0, 1);
  drv_display_enable(0, 1);
  drv_layer_show(0, 0, 1);
  drv_layer_update(0, 0, 2);
}

uint16_t ImageTest::px(int x, int y) const {
  const EglLayer& L = eglLayer[0];
  // The stride is in bytes, so the row address is computed on the integer address before the cast
  // to 16-bit pixels.
  const auto* row = reinterpret_cast<const uint16_t*>(L.buffers[L.draw].virt + static_cast<size_t>(y) * L.stride);
  return row[x];
}

void ImageTest::mark() { mark_ = gc_->list->writePtr; }

// Copies the range from mark_ to the write pointer, so both must lie in the same list memory: call
// mark() and this within one frame.
std::vector<uint32_t> ImageTest::words_since_mark() const { return {mark_, gc_->list->writePtr}; }

int ImageTest::count(const std::vector<uint32_t>& words, uint32_t w) {
  int n = 0;
  for (uint32_t v : words) n += v == w;
  return n;
}

EglBitmap* ImageTest::load(const ddb::Rgba& p, const ddb::Options& o) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(ddb::encode(p, o, bytes, error)) << error;
  // The counter gives each load in a test its own file: pic0, pic1 and so on.
  const std::string base = "pic" + std::to_string(file_no_++);
  write_file(base + ".ddb", bytes);
  SceneRaster r = {};
  // Only the ".ddb" file was written, yet the loader is asked for the ".png" name.
  EXPECT_EQ(egl_LoadDDB(widen(base + ".png").c_str(), &r), 1);
  if (r.bitmap != nullptr) textures_.push_back(r.bitmap);
  return r.bitmap;
}

EglBitmap* ImageTest::texture32(const ddb::Rgba& p, bool pow2) {
  std::vector<uint8_t> px(p.px.size());
  for (size_t i = 0; i < p.px.size(); i += 4) {
    px[i] = p.px[i + 2];  // the engine's 32-bit words 0xAARRGGBB, little-endian
    px[i + 1] = p.px[i + 1];
    px[i + 2] = p.px[i];
    px[i + 3] = p.px[i + 3];
  }
  EglImageDesc d = {p.width, p.height, p.width, 0, 3, 0, nullptr, px.data()};
  SceneRaster r = {};
  r.pow2 = pow2 ? 0xFF : 0;
  EglBitmap* t = egl_CreateBitmap(0, &d, 0, 0, &r);
  if (t != nullptr) textures_.push_back(t);
  return t;
}

EglBitmap* ImageTest::texture24(const ddb::Rgba& p, bool pow2) {
  std::vector<uint8_t> px;
  // Keeps the order red, green, blue and drops alpha.
  for (size_t i = 0; i < p.px.size(); i += 4) px.insert(px.end(), {p.px[i], p.px[i + 1], p.px[i + 2]});
  EglImageDesc d = {p.width, p.height, p.width, 0, 5, 0, nullptr, px.data()};
  SceneRaster r = {};
  r.pow2 = pow2 ? 0xFF : 0;
  EglBitmap* t = egl_CreateBitmap(0, &d, 0, 0, &r);
  if (t != nullptr) textures_.push_back(t);
  return t;
}

EglBitmap* ImageTest::glyph(uint32_t w, uint32_t h, const std::function<uint8_t(uint32_t, uint32_t)>& f) {
  // Rows are 2048 bytes apart whatever the width, so w must not exceed 2048.
  DrvVideoBuffer b = {0, 0, 2048 * h};
  EXPECT_EQ(drv_video_alloc(&b), 1);
  glyphs_.push_back(b);
  auto* p = reinterpret_cast<uint8_t*>(b.virt);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) p[y * 2048 + x] = f(x, y);
  }
  EglBitmap* t = egl_NewBitmap();
  t->width = w;
  t->height = h;
  t->alpha = {b.physical, b.virt, 0};
  t->flags = EGL_BMP_ROWS_2048;
  // The record only: the cell belongs to the test.
  t->flags |= EGL_BMP_FOREIGN;
  textures_.push_back(t);
  return t;
}

// Needs a texture with a colour map; one from glyph() has alpha only. The pitch is in bytes and
// depends on the flags as well as the width.
uint16_t ImageTest::colour_at(const EglBitmap* t, uint32_t x, uint32_t y) {
  const uint32_t pc = egl_ColourPitch(t->flags, t->width);
  return reinterpret_cast<const uint16_t*>(t->colour.virt + size_t{y} * pc)[x];
}

uint8_t ImageTest::alpha_at(const EglBitmap* t, uint32_t x, uint32_t y) {
  const uint32_t pa = egl_AlphaPitch(t->flags, t->width);
  return reinterpret_cast<const uint8_t*>(t->alpha.virt)[size_t{y} * pa + x];
}

std::vector<std::string> ImageTest::errors() const { return scene_error_view::errors(); }

}  // namespace image_test
