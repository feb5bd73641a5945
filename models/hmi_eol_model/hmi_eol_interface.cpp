// The end-of-line model's interface code: the picture table, the test layer of
// display 0 and its frame buffer, the mode switch, the PNG loader, the colour
// fill, the layer shift and the status reply.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "drv_display.h"
#include "egl_video.h"
#include "hmi_apps_calls.h"
#include "hmi_eol_model/hmi_eol_model.h"
#include "nw_sil.h"
#include "files/target_path.h"

namespace {

// The path is stored inside the row, so a new path must fit in 51 bytes with its terminator.
struct EolScreen {
  std::uint32_t id;
  std::uint8_t available;
  char path[51];
};

// The ids jump from 11 to 128, so rows are found by id and not by index. Row 7 is marked
// unavailable, which makes the chart answer not available without trying to load it.
constexpr EolScreen stHmiEolScreenTbl[15] = {
    {0, 1, "/eol_graphics/red.png"},
    {1, 1, "/eol_graphics/green.png"},
    {2, 1, "/eol_graphics/blue.png"},
    {3, 1, "/eol_graphics/black.png"},
    {4, 1, "/eol_graphics/white.png"},
    {5, 1, "/eol_graphics/color_bands.png"},
    {6, 1, "/eol_graphics/grey_bands.png"},
    {7, 0, "/eol_graphics/grey_shades.png"},
    {8, 1, "/eol_graphics/color_shades.png"},
    {9, 1, "/eol_graphics/aspect_ratio.png"},
    {10, 1, "/eol_graphics/video_test.png"},
    {11, 1, "/eol_graphics/white_outline.png"},
    {128, 1, "/eol_graphics/ring_align.png"},
    {129, 1, "/eol_graphics/cal_tacho.png"},
    {130, 1, "/eol_graphics/cal_speedo.png"},
};

constexpr std::uint32_t kDisplay = 0;
constexpr std::uint32_t kWidth = 1280;
constexpr std::uint32_t kHeight = 422;
// Bytes per row: 1280 pixels of 4 bytes. Decoding, copying and filling all rely on rows without
// padding.
constexpr std::uint32_t kStride = 5120;
constexpr std::uint32_t kFormat32 = 2;

DrvLayerDesc stHmiEolLayer;
// A nonzero size marks the layer as made. The buffer is then kept for the rest of the process.
DrvVideoBuffer stHmiEolFrameBuffer;

const EolScreen* Row(std::uint8_t id) {
  for (const EolScreen& row : stHmiEolScreenTbl)
    if (row.id == id) return &row;
  return nullptr;
}

// Changes to the layer descriptor reach the display only through this write, so the load, fill and
// shift functions end with it.
void Program() { drv_layer_write_regs(kDisplay, &stHmiEolLayer, 0, 0); }

// A libpng error ends the load through this jump.
void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Warnings are dropped and decoding goes on; only errors end a load.
void OnPngWarning(png_structp, png_const_charp) {}

// Frees the libpng structures on every return from Decode, also when the info structure was never
// made.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReader() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Decodes the whole picture into words (0x00RRGGBB, kWidth a row); false for a
// file that is not a 1280 x 422 PNG of 8 bits per channel or cannot be decoded.
bool Decode(std::FILE* file, std::vector<std::uint32_t>* words) {
  // The signature is read before any libpng structure exists, so a short or foreign file is
  // refused early.
  png_byte signature[8];
  if (std::fread(signature, 1, 8, file) != 8 || png_sig_cmp(signature, 0, 8) != 0) return false;
  PngReader r;
  // The version of the library linked, so that the reader matches it.
  r.png = png_create_read_struct(png_get_libpng_ver(nullptr), nullptr, OnPngError, OnPngWarning);
  if (r.png == nullptr) return false;
  r.info = png_create_info_struct(r.png);
  if (r.info == nullptr) return false;
  // Must get its full size before the row pointers are taken, since a later resize could move the
  // words and leave the pointers dangling.
  words->assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
  std::vector<png_bytep> rows(kHeight);
  for (std::uint32_t y = 0; y < kHeight; ++y)
    rows[y] = reinterpret_cast<png_bytep>(words->data() + static_cast<std::size_t>(y) * kWidth);
  // A libpng error jumps back here: nothing with a destructor is made after it.
  if (setjmp(png_jmpbuf(r.png)) != 0) return false;
  png_init_io(r.png, file);
  // Tells libpng that the 8 signature bytes are already consumed; without it the header would be
  // read from the wrong place.
  png_set_sig_bytes(r.png, 8);
  png_read_info(r.png, r.info);
  if (png_get_image_width(r.png, r.info) != kWidth || png_get_image_height(r.png, r.info) != kHeight ||
      png_get_bit_depth(r.png, r.info) != 8)
    return false;
  // Every kind of picture becomes blue, green, red, 0: a little-endian 0x00RRGGBB word.
  const png_byte colour = png_get_color_type(r.png, r.info);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r.png);
  // Transparency from a tRNS chunk becomes an alpha channel first, so that the next call removes
  // it together with any real alpha.
  if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(r.png);
  png_set_strip_alpha(r.png);
  png_set_bgr(r.png);
  // The fourth byte completes the word: a pure red pixel is stored as 00 00 FF 00 and reads as
  // 0x00FF0000.
  png_set_filler(r.png, 0, PNG_FILLER_AFTER);
  png_set_interlace_handling(r.png);
  // Has to follow all the conversions above, because the row size asked for next must include
  // them.
  png_read_update_info(r.png, r.info);
  // 1280 pixels of 4 bytes must give exactly 5120; a longer row would be written past the end of
  // its place in words.
  if (png_get_rowbytes(r.png, r.info) != kStride) return false;
  png_read_image(r.png, rows.data());
  png_read_end(r.png, nullptr);
  return true;
}

}  // namespace

// 1 while the normal screens show, 0 while the test layer does. Load, fill and shift act only at
// 0.
std::uint32_t stHmiEolActiveMode = 1;

// Makes the layer on the first successful call and returns at once afterwards. A failed call
// leaves the size at 0, so the next one tries again.
std::uint32_t HmiEolLayerReady(void) {
  if (stHmiEolFrameBuffer.size != 0) return 1;
  stHmiEolLayer = DrvLayerDesc{};
  stHmiEolLayer.width = kWidth;
  stHmiEolLayer.height = kHeight;
  stHmiEolLayer.stride = kStride;
  stHmiEolLayer.format = kFormat32;
  stHmiEolLayer.key = 0;
  stHmiEolLayer.alpha = 255;
  DrvVideoBuffer buffer{};
  buffer.size = kStride * kHeight;
  if (drv_video_alloc(&buffer) == 0 || buffer.virt == 0) {
    std::printf("EOL Layer Failed\n");
    std::fflush(stdout);
    return 0;
  }
  stHmiEolFrameBuffer = buffer;
  stHmiEolLayer.buffer = buffer;
  // Configured but not yet enabled; HmiEolSetMode adds the enable flag when the test mode starts.
  stHmiEolLayer.flags = DRV_LAYER_CONFIGURED;
  return 1;
}

void HmiEolCreateLayer(void) { HmiEolLayerReady(); }

// Returns 0 only when the test layer cannot be made. Asking for the mode already active changes
// nothing and returns 1.
std::uint32_t HmiEolSetMode(std::uint32_t mode) {
  if (mode == 0 && stHmiEolActiveMode != 0) {
    // The layer first: when it cannot be made the normal screens stay as they are.
    if (HmiEolLayerReady() == 0) return 0;
    // Updates stay off for the whole test mode and are allowed again as the last step of the way
    // back.
    drv_enable_layer_updates(kDisplay, 0);
    for (std::uint32_t n = 0; n < DRV_LAYERS; ++n) {
      DrvLayerDesc copy;
      if (drv_layer_get(kDisplay, n, &copy) == 0) continue;
      copy.flags &= ~DRV_LAYER_ENABLED;
      drv_layer_write_regs(kDisplay, &copy, n, 0);
    }
    drv_layer_write_mode(kDisplay, &stHmiEolLayer, 0);
    // Set after the mode is written, so the enable flag reaches the registers with the next
    // Program call, from a load, fill or shift.
    stHmiEolLayer.flags |= DRV_LAYER_ENABLED;
    stHmiEolActiveMode = 0;
    return 1;
  }
  if (mode == 1 && stHmiEolActiveMode != 1) {
    stHmiEolActiveMode = 1;
    // The test layer is switched off first, then the mode is written from the normal layer 0 and
    // every normal layer is updated.
    stHmiEolLayer.flags &= ~DRV_LAYER_ENABLED;
    Program();
    DrvLayerDesc own;
    if (drv_layer_get(kDisplay, 0, &own) != 0) drv_layer_write_mode(kDisplay, &own, 0);
    for (std::uint32_t n = 0; n < DRV_LAYERS; ++n) drv_layer_update(kDisplay, n, 1);
    drv_enable_layer_updates(kDisplay, 1);
  }
  return 1;
}

std::uint32_t HmiEolIsScreenAvailable(std::uint8_t id) {
  const EolScreen* row = Row(id);
  return row != nullptr && row->available == 1 ? 1 : 0;
}

// Does not look at the available flag; a caller that cares asks HmiEolIsScreenAvailable first, as
// the chart does for ordinary screens but not for calibration.
std::uint32_t HmiEolShowScreen(std::uint8_t id) {
  const EolScreen* row = Row(id);
  return row != nullptr ? HmiEolLoadPng(row->path) : 0;
}

std::uint32_t HmiEolLoadPng(const char* path) {
  if (stHmiEolActiveMode != 0 || path == nullptr || stHmiEolFrameBuffer.virt == 0) return 0;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(hmi_target_path(path).c_str(), "rb"));
  if (!file) return 0;
  // Decoded aside first: a picture that fails half-way leaves the layer as it was.
  std::vector<std::uint32_t> words;
  if (!Decode(file.get(), &words)) return 0;
  auto* frame = reinterpret_cast<std::uint8_t*>(stHmiEolFrameBuffer.virt);
  for (std::uint32_t y = 0; y < kHeight; ++y)
    std::memcpy(frame + static_cast<std::size_t>(y) * kStride, words.data() + static_cast<std::size_t>(y) * kWidth,
                kStride);
  // Programmed after the copy, so the layer is enabled with the new picture already in its buffer.
  Program();
  return 1;
}

std::uint32_t HmiEolFillColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  if (stHmiEolActiveMode != 0) return 0;
  if (stHmiEolLayer.height != 0 && stHmiEolFrameBuffer.virt != 0) {
    // Same word layout as the decoded pictures: red 255, green 128, blue 0 gives 0x00FF8000.
    const std::uint32_t word = blue | static_cast<std::uint32_t>(green) << 8 | static_cast<std::uint32_t>(red) << 16;
    auto* frame = reinterpret_cast<std::uint8_t*>(stHmiEolFrameBuffer.virt);
    for (std::uint32_t y = 0; y < stHmiEolLayer.height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(frame + static_cast<std::size_t>(y) * kStride);
      for (std::uint32_t x = 0; x < stHmiEolLayer.width; ++x) row[x] = word;
    }
  }
  Program();
  return 1;
}

// Outside the test mode the call is ignored and the stored position stays, so the layer must be
// moved back to (0, 0) before the mode is left.
void HmiEolShiftLayer(std::int8_t x, std::int8_t y) {
  if (stHmiEolActiveMode != 0) return;
  // The driver's own programming cuts the layer at every display edge.
  stHmiEolLayer.posX = x;
  stHmiEolLayer.posY = y;
  stHmiEolLayer.screenX = x;
  stHmiEolLayer.screenY = y;
  Program();
}

// Kind 0 is sent as 1 and kind 2 as 3; any other kind sends nothing.
void HmiEolSendStatus(std::uint8_t kind) {
  std::uint8_t status = 0;
  if (kind == 0) status = 1;
  if (kind == 2) status = 3;
  if (status == 0) return;
  static std::uint8_t frame[8];
  nw_sil_write_signal(frame, SIG_EOL_DISPLAY_TEST_AND_CAL_RESP_value, status);
  sbus_apps_QueueMsg(SBUS_EOL_DISPLAY_TEST_AND_CAL_RESP_ID, frame);
}

// Null until the layer has been made.
const std::uint32_t* HmiEolPixels(void) {
  return stHmiEolFrameBuffer.virt != 0 ? reinterpret_cast<const std::uint32_t*>(stHmiEolFrameBuffer.virt) : nullptr;
}

void HmiEolPosition(std::int32_t* x, std::int32_t* y) {
  *x = stHmiEolLayer.screenX;
  *y = stHmiEolLayer.screenY;
}
