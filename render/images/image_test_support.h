// Test fixture of the image module: the render back end open on the simulated
// display controller (retraces stepped by the test, interrupts on the stepping
// thread), one frame at a time drawn into layer 0 and read back from its buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ddb_codec.h"
#include "egl_gc.h"
#include "egl_image.h"
#include "egl_render.h"
#include "egl_video.h"

namespace image_test {

constexpr int kW = 1280;
constexpr int kH = 422;
constexpr uint16_t kBackground = 0x8C63;  // a mid grey
constexpr uint32_t kDrawMode = 0x2020101u;

// The drawing engine's blend of 16-bit colours (per 5-bit channel, rounded).
uint16_t blend16(uint16_t s, uint16_t d, unsigned a);
// 0x8000 | RGB555 of 8-bit channels.
inline uint16_t rgb555(uint8_t r, uint8_t g, uint8_t b) { return ddb::rgb555(r, g, b); }

// Open file descriptors of the process.
int open_files();
// Writes a file (folders created as needed); relative paths are taken from the
// running test's own folder, which is the working directory during the test.
void write_file(const std::string& path, const std::vector<uint8_t>& bytes);
std::wstring widen(const std::string& s);

// A picture of w x h pixels from a function of (x, y) giving RGBA.
ddb::Rgba picture(uint32_t w, uint32_t h, const std::function<uint32_t(uint32_t, uint32_t)>& rgba);

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens a frame of layer 0 and clears it to the background.
  void begin();
  // Closes the frame, runs its list on the drawing engine and steps the retrace
  // that shows it.
  void end();
  // Runs the drawing engine and its interrupts until the ring is idle.
  void run_lists();
  // Shows layer 0 on the display (for composed pictures).
  void show_layer0();

  // Pixel of layer 0's last drawn buffer.
  uint16_t px(int x, int y) const;
  // Words appended to the current list since mark().
  void mark();
  std::vector<uint32_t> words_since_mark() const;
  static int count(const std::vector<uint32_t>& words, uint32_t w);

  // A texture converted from a picture through the ".ddb" loader (written into
  // the test's folder with the codec). Released in TearDown.
  EglBitmap* load(const ddb::Rgba& p, const ddb::Options& o);
  // A texture of the engine's 32-bit format (colour and alpha map).
  EglBitmap* texture32(const ddb::Rgba& p, bool pow2 = false);
  // A texture of the engine's 24-bit format (colour only).
  EglBitmap* texture24(const ddb::Rgba& p, bool pow2 = false);
  // A glyph cell: alpha only, rows 2048 bytes apart, coverage from f.
  EglBitmap* glyph(uint32_t w, uint32_t h, const std::function<uint8_t(uint32_t, uint32_t)>& f);
  // The texture's colour at (x, y) / alpha.
  static uint16_t colour_at(const EglBitmap* t, uint32_t x, uint32_t y);
  static uint8_t alpha_at(const EglBitmap* t, uint32_t x, uint32_t y);

  std::vector<std::string> errors() const;

  EglGC* gc_ = nullptr;
  size_t blocks_ = 0;
  uint32_t* mark_ = nullptr;
  std::vector<EglBitmap*> textures_;
  std::vector<SceneRaster> rasters_;
  std::vector<DrvVideoBuffer> glyphs_;
  int file_no_ = 0;
  std::string dir_;  // the test's folder (the working directory while it runs)
  std::string cwd_;
};

// A project picture by its target path ("/images/..."), found under the build's
// target root, and the same picture's PNG file on the host.
std::wstring project_picture(const std::string& name);
std::string project_png(const std::string& name);

}  // namespace image_test
