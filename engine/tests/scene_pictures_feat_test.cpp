// Image objects, the built-in functions and skins on the feature design: PNG
// and ".ddb" loading into raster rows, shared rows and picture switches, bad
// picture files, every built-in action, popping to the top and back, and the
// skin file in each of its encodings.
//
// Each test runs in a fresh folder of its own (the target root of relative
// picture and skin paths) and writes the pictures it needs there.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ddb_codec.h"
#include "design_feat_ids.h"
#include "display_test_support.h"
#include "drv_display.h"
#include "egl_render.h"
#include "egl_video.h"
#include "kernel/physmem/physmem.h"
#include "scene_api.h"
#include "scene_builtins.h"
#include "scene_dispatch.h"
#include "scene_error_view.h"
#include "scene_image.h"
#include "scene_object.h"
#include "scene_skin.h"
#include "scene_tables.h"
#include "scene_target.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"
#include "soc/display/display.h"

namespace {

namespace display = soc::display;
namespace df = design_feat;
namespace fs = std::filesystem;

// A picture to write: 8-bit (or 16-bit) channels of the colour type.
struct Png {
  // The defaults describe a 4 x 3 opaque RGB picture, so a test that sets nothing else owes 36
  // bytes of rows; a palette or 8-bit grey picture of this size owes 12, one byte per pixel.
  uint32_t w = 4, h = 3;
  int colour = PNG_COLOR_TYPE_RGB;
  int depth = 8;
  std::vector<uint8_t> rows;  // packed rows as libpng takes them
  std::vector<png_color> palette;
  std::vector<uint8_t> trns;
  bool interlaced = false;
};

// Returns false when the file cannot be opened or libpng fails. libpng reports an error by jumping
// back to the setjmp below, so that branch serves each later libpng call; it frees both structures
// and closes the file before leaving.
bool write_png(const std::string& path, const Png& p) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, p.w, p.h, p.depth, p.colour, p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette and its transparency have to be set after the header and before png_write_info,
  // which writes the chunks that come ahead of the pixel data. An empty vector leaves its chunk
  // out.
  if (!p.palette.empty()) png_set_PLTE(png, info, p.palette.data(), static_cast<int>(p.palette.size()));
  if (!p.trns.empty()) png_set_tRNS(png, info, p.trns.data(), static_cast<int>(p.trns.size()), nullptr);
  png_write_info(png, info);
  // The row length comes from the data, not from colour type and depth: 72 bytes of 16-bit RGB
  // over 3 rows give 24, and 3 bytes of 1-bit grey give 1. So h must not be 0, and rows must hold
  // h rows of equal length.
  const size_t rowBytes = p.rows.size() / p.h;
  std::vector<png_bytep> rows(p.h);
  for (uint32_t y = 0; y < p.h; ++y) rows[y] = const_cast<png_bytep>(p.rows.data() + y * rowBytes);
  // png_write_image runs the passes of an interlaced picture itself, so the caller hands over
  // whole rows in both cases.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

// A w x h picture of one RGBA colour per pixel from f(x, y).
template <typename F>
Png rgba(uint32_t w, uint32_t h, F f) {
  Png p;
  p.w = w;
  p.h = h;
  p.colour = PNG_COLOR_TYPE_RGBA;
  // The outer loop runs over y because libpng takes the pixels row by row from the top; with the
  // loops swapped the picture would come out scrambled.
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t c = f(x, y);  // 0xRRGGBBAA
      // The highest byte goes first: 0xFFB020FF is stored as FF, B0, 20, FF, which is the R, G, B,
      // A order of the colour type set above.
      p.rows.insert(p.rows.end(), {uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
  return p;
}

// The telltale of the tests: an amber ring on transparency, 32 x 24.
Png telltale(uint32_t amber = 0xFFB020FFu) {
  return rgba(32, 24, [amber](uint32_t x, uint32_t y) {
    const int dx = int(x) - 16, dy = int(y) - 12, d = dx * dx + dy * dy;
    // d is the squared distance from (16, 12), so the ring runs from radius 7 to just under 10.5.
    // Pixel (16, 2) has d = 100 and is amber; the centre with d = 0 and the corners stay 0, which
    // is fully transparent. Rows 2 to 22 hold the ring, so it touches no edge.
    return d >= 49 && d <= 110 ? amber : 0u;
  });
}

// An existing file is replaced, and an empty vector leaves a file of zero bytes, which the tests
// of bad pictures use.
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Keeps only the low byte of each character, so the result is faithful for plain ASCII paths only.
// A null pointer gives an empty string.
std::string narrow(const wchar_t* w) {
  std::string s;
  for (; w != nullptr && *w != 0; ++w) s.push_back(static_cast<char>(*w));
  return s;
}

// Gives each test its own folder and puts the design's tables back afterwards. The tables are
// globals that the engine and the tests write to, so a change left behind would reach the next
// test. SetUp doesn't open the target; a test calls open() itself, after writing any picture that
// must exist by then.
class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HMI_ROOT", HMI_TEST_ROOT, 1);
    home_ = fs::current_path();
    // mkdtemp replaces the X characters in place, so the name has to be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/hmi_pictures_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
    fs::current_path(root_);
    fs::create_directories("images/telltales");
    fs::create_directories("skins");
    // Written before any open: the telltale is shown in the design, so the first drawing already
    // loads this file.
    ASSERT_TRUE(write_png("images/telltales/abs.png", telltale()));
    // The rows are copied as they are, with their pointers and not what these point to. TearDown
    // uses that: it compares text pointers with the saved ones to tell a replaced buffer from the
    // design's.
    saved_dobjs_.assign(hmi_dobjs, hmi_dobjs + hmi_dobjs_count);
    saved_sobjs_.assign(hmi_sobjs, hmi_sobjs + hmi_sobjs_count);
    saved_images_.assign(hmi_imageobjs, hmi_imageobjs + hmi_imageobjs_count);
    saved_rasters_.assign(hmi_rasters, hmi_rasters + hmi_rasters_count);
    saved_labels_.assign(hmi_labels, hmi_labels + hmi_labels_count);
    saved_strings_.assign(hmi_custS, hmi_custS + hmi_custS_count);
    saved_skins_.assign(hmi_skins, hmi_skins + hmi_skin_count);
  }

  void TearDown() override {
    // Pops have to be undone by the engine, because the drawing order and the list of popped
    // objects are not among the saved tables. It comes first, while the object rows still hold
    // what the pops changed.
    sceneCallBuiltinByName(L"sceneUnpop", 0);
    sceneTargetClose();
    display::reset_for_test();
    soc::reset_for_test();
    // The design as it was for the next test; buffers the engine made go.
    for (int32_t i = 0; i < hmi_imageobjs_count; ++i) free_owned_path(i);
    // A row whose text pointer still equals the saved one keeps its buffer, even with a capacity
    // above 0; only a buffer that took its place is freed. This has to happen before the rows are
    // copied back, since the copy overwrites the pointers to these buffers.
    for (int32_t i = 0; i < hmi_custS_count; ++i) {
      if (hmi_custS[i].capacity > 0 && hmi_custS[i].text != saved_strings_[i].text) std::free(hmi_custS[i].text);
    }
    // Path and prefix are checked one by one, as a test may have set only one of them; a size
    // above 0 marks a buffer to free.
    for (int32_t i = 0; i < hmi_skin_count; ++i) {
      if (hmi_skins[i].pathSize > 0) std::free(hmi_skins[i].path);
      if (hmi_skins[i].prefixSize > 0) std::free(hmi_skins[i].prefix);
    }
    std::copy(saved_dobjs_.begin(), saved_dobjs_.end(), hmi_dobjs);
    std::copy(saved_sobjs_.begin(), saved_sobjs_.end(), hmi_sobjs);
    std::copy(saved_images_.begin(), saved_images_.end(), hmi_imageobjs);
    std::copy(saved_rasters_.begin(), saved_rasters_.end(), hmi_rasters);
    std::copy(saved_labels_.begin(), saved_labels_.end(), hmi_labels);
    std::copy(saved_strings_.begin(), saved_strings_.end(), hmi_custS);
    std::copy(saved_skins_.begin(), saved_skins_.end(), hmi_skins);
    // Cleared by hand, since a test that stops between holding and releasing the redraw would
    // leave it at 1 for the tests after it.
    _sceneOverrideUpdate = 0;
    // The process leaves the folder before it is removed, so that the next test doesn't start in a
    // directory that is gone.
    fs::current_path(home_);
    fs::remove_all(root_);
  }

  // A failed ASSERT here only returns from open() and not from the test, which is why the callers
  // wrap it in ASSERT_NO_FATAL_FAILURE.
  static void open() {
    display_test::reset_display();
    drv_enable_layer_updates(0, 1);
    ASSERT_EQ(sceneTargetOpen(), 1);
    drv_display_enable(0, 1);
    for (uint32_t l = 0; l < EGL_LAYERS; ++l) {
      // Only layer 0 is shown, so the pictures compared by the tests hold that layer alone.
      drv_layer_show(0, l, l == 0 ? 1 : 0);
      drv_layer_update(0, l, 2);
    }
    settle();
  }

  // The lists run before the retrace step. Tests read latest_picture() only after this pair, so a
  // redraw that skips it would be compared with an older picture.
  static void settle() {
    display_test::run_lists();
    display::step_retrace(1);
  }

  // Draws only what has been damaged; with no damage recorded the picture should stay as it was.
  static void redraw() {
    sceneTargetRedrawDamage();
    settle();
  }

  // Everything drawn anew (after the pending damage, whose rectangles of
  // another layer would blend translucent objects twice where they overlap).
  static void redraw_all() {
    // Uses up the damage a test has left, so that the full rectangle below is the only one in the
    // second redraw.
    redraw();
    sceneExtentLayer = -1;
    const SceneRect all = {0, 0, 1279, 421};
    sceneAddDamageRect(&all);
    redraw();
  }

  // Puts every object back as the design had it and redraws everything.
  void restore_objects() {
    // Only the two object tables go back. Image paths, raster rows, labels and skins keep their
    // changes, so a caller that touched those must restore them itself, as the test of the skin
    // encodings does for the telltale.
    std::copy(saved_dobjs_.begin(), saved_dobjs_.end(), hmi_dobjs);
    std::copy(saved_sobjs_.begin(), saved_sobjs_.end(), hmi_sobjs);
    redraw_all();
  }

  // A capacity above 0 marks a path buffer to free, and setting it to 0 makes a second call
  // harmless to the heap. The path still points to the freed buffer afterwards, so the caller must
  // store another one before the row is used, as TearDown and the skin test do.
  static void free_owned_path(int32_t io) {
    if (hmi_imageobjs[io].capacity > 0) std::free(const_cast<wchar_t*>(hmi_imageobjs[io].path));
    hmi_imageobjs[io].capacity = 0;
  }

  // Looks the row up through the tables on each call: the object's typeIndex names its image
  // object, whose raster is an index into hmi_rasters. A picture switch changes the path and the
  // contents of the row; the index stays the same.
  static int16_t abs_row() { return hmi_imageobjs[hmi_dobjs[df::obj_tt_abs].typeIndex].raster; }
  static int16_t abs_io() { return hmi_dobjs[df::obj_tt_abs].typeIndex; }
  static int16_t dim_io() { return hmi_dobjs[df::obj_tt_abs_dim].typeIndex; }

  // Sends the text one character per call and then a 0 that ends it. The results are ORed, so 1
  // means that some call reported a change and 0 that none did, the closing 0 included.
  static uint8_t send_text(const wchar_t* builtin, const wchar_t* text) {
    uint8_t changed = 0;
    for (const wchar_t* p = text; *p != 0; ++p) changed |= static_cast<uint8_t>(sceneCallBuiltinByName(builtin, *p));
    return static_cast<uint8_t>(changed | sceneCallBuiltinByName(builtin, 0));
  }

  static std::vector<std::string> errors() { return scene_error_view::errors(); }

  fs::path home_;
  fs::path root_;
  std::vector<SceneDynObj> saved_dobjs_;
  std::vector<SceneStatObj> saved_sobjs_;
  std::vector<SceneImageObj> saved_images_;
  std::vector<SceneRaster> saved_rasters_;
  std::vector<SceneLabel> saved_labels_;
  std::vector<SceneCustomString> saved_strings_;
  std::vector<SceneSkin> saved_skins_;
};

// ---------------------------------------------------------------------------
// Picture loading

TEST_F(Pictures, PngOfEveryColourTypeLoadsAs24Or32BitWithItsAlpha) {
  ASSERT_NO_FATAL_FAILURE(open());
  Png palette;
  palette.colour = PNG_COLOR_TYPE_PALETTE;
  palette.palette = {{255, 0, 0}, {0, 255, 0}};
  // Twelve index bytes, one per pixel: all point to entry 1 except the first, which points to
  // entry 0. With the transparency {0, 255} of the copy below, that single pixel is transparent
  // and is enough to expect kind 3.
  palette.rows.assign(12, 1);
  palette.rows[0] = 0;
  Png paletteTrns = palette;
  paletteTrns.trns = {0, 255};
  Png grey;
  grey.colour = PNG_COLOR_TYPE_GRAY;
  grey.rows.assign(12, 128);
  Png grey1;  // 1-bit grey: 4 pixels in the high nibble of one byte per row
  grey1.colour = PNG_COLOR_TYPE_GRAY;
  grey1.depth = 1;
  // The leftmost pixel is the highest bit. 0xA0 is 1010 in its upper half, so white, black, white,
  // black; 0x50 is the reverse, and 0xF0 is four white pixels. The lower half is padding.
  grey1.rows = {0xA0, 0x50, 0xF0};
  Png greyAlpha;
  greyAlpha.colour = PNG_COLOR_TYPE_GRAY_ALPHA;
  // The alpha runs from 0 to 11 * 20 = 220, so no pixel is fully opaque.
  for (int i = 0; i < 12; ++i) greyAlpha.rows.insert(greyAlpha.rows.end(), {200, uint8_t(i * 20)});
  Png rgb16;
  rgb16.depth = 16;
  // 12 pixels of three 16-bit channels take 6 bytes each, 72 in all.
  rgb16.rows.assign(4 * 3 * 6, 0x80);
  Png interlaced;
  interlaced.rows.assign(36, 0x40);
  interlaced.interlaced = true;
  // The shift adds x to the red byte, 0x10 to 0x13, and leaves alpha at 0xFF. The file has an
  // alpha channel but no transparent pixel, so the loader has to look at the values and not only
  // at the colour type.
  const Png opaque = rgba(4, 3, [](uint32_t x, uint32_t) { return 0x102030FFu + (x << 24); });
  // Alpha goes 255, 254, 253, 252 from left to right: a slight transparency in some columns must
  // already keep the alpha channel.
  const Png translucent = rgba(4, 3, [](uint32_t x, uint32_t) { return 0x102030FFu - x; });
  struct Case {
    const char* name;
    Png png;
    int16_t kind;
  } cases[] = {
      {"all-opaque RGBA packs as 24-bit", opaque, 2},
      {"translucent RGBA", translucent, 3},
      {"palette", palette, 2},
      {"palette with transparency", paletteTrns, 3},
      {"grey", grey, 2},
      {"1-bit grey", grey1, 2},
      {"grey with alpha", greyAlpha, 3},
      {"16-bit RGB reduced to 8 bits", rgb16, 2},
      {"interlaced RGB", interlaced, 2},
  };
  const int16_t row = abs_row();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same file and loads into the same row. Kinds 2 and 3 alternate in
    // the list, so a mask flag or alpha value left over from the previous picture would fail the
    // checks below.
    ASSERT_TRUE(write_png("images/telltales/case.png", c.png));
    ASSERT_EQ(sceneLoadRaster(L"images/telltales/case.png", row), 1);
    const SceneRaster& r = hmi_rasters[row];
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.w, 4);
    EXPECT_EQ(r.h, 3);
    EXPECT_NE(r.bitmap, nullptr);
    EXPECT_EQ(r.maskFlag, c.kind == 3 ? 1u : 0u);
    EXPECT_EQ(r.alphaImage, c.kind == 3 ? 0u : 0xFFFFFFFFu);
    // The OR of the three words is 0 only when each of them is 0.
    EXPECT_EQ(r.desc[0] | r.desc[1] | r.desc[2], 0u);
  }
  EXPECT_TRUE(errors().empty());
}

TEST_F(Pictures, TheDdbFormIsLoadedWithoutOpeningThePng) {
  ASSERT_NO_FATAL_FAILURE(open());
  ddb::Rgba pic;
  pic.width = 8;
  pic.height = 6;
  pic.px.assign(8 * 6 * 4, 0xFF);
  std::vector<uint8_t> file;
  std::string why;
  ASSERT_TRUE(ddb::encode(pic, ddb::Options{}, file, why)) << why;
  write_bytes("images/telltales/pre.ddb", file);
  // The file under the requested name is no PNG at all, while the \".ddb\" next to it holds a
  // valid 8 x 6 picture. A width of 8 therefore shows which of the two was read.
  write_bytes("images/telltales/pre.png", {'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G'});
  ASSERT_EQ(sceneLoadRaster(L"images/telltales/pre.png", abs_row()), 1);
  EXPECT_LT(hmi_rasters[abs_row()].kind, 0);  // the device format of the ".ddb"
  EXPECT_EQ(hmi_rasters[abs_row()].w, 8);
  EXPECT_TRUE(errors().empty()) << errors().front();  // a PNG read would have been reported
}

TEST_F(Pictures, TheDesignsOwnPicturesLoadFromTheTargetRoot) {
  // The build draws the telltale pictures into the target root with their
  // ".ddb" forms; run there, the shown telltale loads the pre-converted one.
  fs::current_path(HMI_TEST_ROOT);
  // The folder is changed before the open because the open draws the telltale and so resolves its
  // relative path. TearDown goes back to home_ and still removes the temporary folder.
  ASSERT_NO_FATAL_FAILURE(open());
  const SceneRaster& r = hmi_rasters[abs_row()];
  EXPECT_LT(r.kind, 0);
  EXPECT_EQ(r.w, 32);
  EXPECT_EQ(r.h, 24);
  // The text after << is evaluated only when the check fails, and then the list does have a first
  // entry.
  EXPECT_TRUE(errors().empty()) << errors().front();
  // The picture shows the amber lamp's ring left of the frame's centre.
  const display::Picture p = display::latest_picture();
  display::save_png(p, HMI_ROOT_ACTUAL);
  // 560 + 16 and 360 + 12 add half of the 32 x 24 picture. Scene y grows upwards and picture rows
  // downwards, so height 372 becomes row 421 - 372 = 49, and 10 rows less is row 39, on the ring
  // above the lamp's middle. The bounds below accept a range of ambers, not one exact colour.
  const uint8_t* ring = p.at(560 + 16, 421 - (360 + 12) - 10);
  EXPECT_GT(ring[0], 200);
  EXPECT_GT(ring[1], 120);
  EXPECT_LT(ring[2], 100);
}

TEST_F(Pictures, BadFilesLoadNothingReportOnceAndReturnTheirMemory) {
  ASSERT_NO_FATAL_FAILURE(open());
  const std::vector<uint8_t> good = [] {
    write_png("images/telltales/good.png", telltale());
    return read_bytes("images/telltales/good.png");
  }();
  // The first half of a valid file: signature and header are right, and the data ends too early.
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<uint8_t> badCrc = good;
  // The signature takes bytes 0 to 32 together with the IHDR chunk, and the next chunk has its
  // length in 33 to 36 and its type in 37 to 40. Byte 40 is thus the T of IDAT, which becomes
  // 0x01, so the chunk is no longer what its checksum covers.
  badCrc[40] ^= 0x55;
  Png wide;  // wider than any texture
  wide.w = 4096;
  wide.h = 1;
  // One row of 4096 RGB pixels. The file itself is valid, so only the size of the picture can make
  // its load fail.
  wide.rows.assign(4096 * 3, 7);
  ASSERT_TRUE(write_png("images/telltales/wide.png", wide));
  write_bytes("images/telltales/text.png", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
  write_bytes("images/telltales/cut.png", truncated);
  write_bytes("images/telltales/crc.png", badCrc);
  write_bytes("images/telltales/empty.png", {});
  // A path without a file and an empty path fail silently; a file that exists but can't be used,
  // and a path that climbs out of the root, are reported.
  struct Case {
    const wchar_t* path;
    bool reported;
  } cases[] = {
      {L"images/telltales/missing.png", false}, {L"", false},
      {L"images/telltales/text.png", true},     {L"images/telltales/cut.png", true},
      {L"images/telltales/crc.png", true},      {L"images/telltales/wide.png", true},
      {L"images/telltales/empty.png", true},    {L"../telltales/abs.png", true},
  };
  const int16_t row = abs_row();
  // The row has to be empty first, as the checks below expect no bitmap and a width of 0 after
  // each failed load. The flush completes the release, so that the block counts taken in the loop
  // start from a settled value.
  sceneReleaseRasterPicture(row);  // the telltale loaded at the open
  egl_FlushDeletedImages();
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.path));
    scene_error_view::clear_errors();
    const size_t blocks = physmem::blocks_in_use();
    EXPECT_EQ(sceneLoadRaster(c.path, row), 0);
    // The second attempt has to fail the same way without adding an error: the list was cleared
    // for this path, and it is checked for exactly one entry after both loads.
    EXPECT_EQ(sceneLoadRaster(c.path, row), 0);
    // Deleted images give their memory back at the flush, so the count is compared only after it.
    egl_FlushDeletedImages();
    EXPECT_EQ(physmem::blocks_in_use(), blocks);
    EXPECT_EQ(hmi_rasters[row].bitmap, nullptr);
    EXPECT_EQ(hmi_rasters[row].w, 0);
    ASSERT_EQ(errors().size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_NE(errors()[0].find("Cannot load picture"), std::string::npos) << errors()[0];
    }
  }
}

TEST_F(Pictures, AFileThatNeverLoadsDoesNotEmptyThePictureCache) {
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_NE(hmi_rasters[abs_row()].bitmap, nullptr);  // the shown telltale loaded at the open
  EXPECT_EQ(sceneImageLoadedCount, 1);
  // The hidden object on the same row, moved to a row of its own that names a
  // broken file: its loads fail without releasing the telltale.
  write_bytes("images/telltales/abs_dim.png", {'x'});
  SceneImageObj& dim = hmi_imageobjs[dim_io()];
  const int16_t sharedRow = dim.raster;
  // Picks a row other than the telltale's: 0, or 1 when the telltale itself uses 0. On the shared
  // row the load would find the resident picture and never reach the broken file.
  dim.raster = hmi_imageobjs[hmi_dobjs[df::obj_tt_abs].typeIndex].raster == 0 ? 1 : 0;
  // Three tries, yet one error and an unchanged count are expected below: a failure is reported
  // once and must not push out a picture that is resident.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sceneLoadImageObject(dim_io()), 0);
  EXPECT_NE(hmi_rasters[abs_row()].bitmap, nullptr);
  EXPECT_EQ(sceneImageLoadedCount, 1);
  EXPECT_EQ(errors().size(), 1u);
  // TearDown closes the target before it copies the tables back, so the sharing is restored here
  // for the close to find.
  dim.raster = sharedRow;
}

// A picture that loads when it is first drawn gives its object a rectangle:
// a later redraw of a band across it draws it again as it was.
TEST_F(Pictures, APictureLoadedWhileDrawnIsRedrawnInPart) {
  ASSERT_NO_FATAL_FAILURE(open());
  const display::Picture initial = display::latest_picture();
  const SceneRect b = hmi_dobjs[df::obj_tt_abs].bounds;
  EXPECT_GT(b.x1 - b.x0, 0);
  EXPECT_GT(b.y1 - b.y0, 0);
  // Wider than the telltale but only a few of its 24 rows high, so the ring is cut at both edges
  // of the band. The new slice must join the old pixels without a seam for the comparison below to
  // hold.
  const SceneRect band = {500, static_cast<int16_t>(b.y0 + 6), 700, static_cast<int16_t>(b.y0 + 9)};
  sceneAddDamageRect(&band);
  redraw();
  EXPECT_EQ(display::latest_picture().rgb, initial.rgb);
}

TEST_F(Pictures, ASharedResidentRowLoadsNothingForTheSecondObject) {
  ASSERT_NO_FATAL_FAILURE(open());
  const display::Picture picture = display::latest_picture();
  // The telltale is drawn: amber on the ring, the frame's disc elsewhere.
  EXPECT_EQ(sceneImageNotOwner(abs_io()), 0);
  EXPECT_EQ(sceneImageLoadedBit(abs_io()), 1);
  // abs_dim.png does not exist: a load of it would fail.
  EXPECT_EQ(sceneLoadImageObject(dim_io()), 1);
  // Residency belongs to the image object that did the load. The second one is marked as not the
  // owner and has no loaded bit, and the count stays 1 because it counts pictures, not the objects
  // that use them.
  EXPECT_EQ(sceneImageNotOwner(dim_io()), 1);
  EXPECT_EQ(sceneImageLoadedBit(dim_io()), 0);
  EXPECT_EQ(sceneImageLoadedCount, 1);
  EXPECT_TRUE(errors().empty());
  (void)picture;
}

TEST_F(Pictures, SwitchingThePicture) {
  ASSERT_NO_FATAL_FAILURE(open());
  const int16_t row = abs_row();
  EXPECT_EQ(hmi_rasters[row].w, 32);
  sceneSendNamedValue(L"tt_abs_image", 0);  // the next character starts a new text
  EXPECT_EQ(sceneImageLoadedCount, 1);
  // Its own path: nothing is opened (the file is gone) and nothing changes.
  fs::remove("images/telltales/abs.png");
  // Comparing the pointer shows that the picture was not loaded again; equal sizes alone would not
  // prove it.
  EglBitmap* const before = hmi_rasters[row].bitmap;
  EXPECT_EQ(sceneSendNamedText(L"tt_abs_image", L"images/telltales/abs.png"), 0);
  EXPECT_EQ(hmi_rasters[row].bitmap, before);
  // Another picture loads at once for a shown object, which is damaged.
  ASSERT_TRUE(write_png("images/telltales/brake.png", rgba(20, 10, [](uint32_t, uint32_t) { return 0xE03020FFu; })));
  // Cleared so that the damage counted below can only come from this switch.
  hmi_extents_count = 0;
  EXPECT_EQ(sceneSendNamedText(L"tt_abs_image", L"images/telltales/brake.png"), 1);
  EXPECT_EQ(hmi_rasters[row].w, 20);
  EXPECT_EQ(hmi_rasters[row].kind, 2);
  EXPECT_GT(hmi_extents_count, 0);
  EXPECT_EQ(narrow(hmi_imageobjs[abs_io()].path), "images/telltales/brake.png");
  // The owned path buffer is reused while it is long enough, and grows with a
  // longer path.
  const wchar_t* buffer = hmi_imageobjs[abs_io()].path;
  ASSERT_TRUE(write_png("images/telltales/b.png", telltale()));
  EXPECT_EQ(sceneSendNamedText(L"tt_abs_image", L"images/telltales/b.png"), 1);
  // The new path has 22 characters and the buffer was made for one of 26, so it fits and the
  // address stays. The capacity above 22 leaves room for the closing 0.
  EXPECT_EQ(hmi_imageobjs[abs_io()].path, buffer);
  EXPECT_GT(hmi_imageobjs[abs_io()].capacity, 22);
  // Hidden: the old picture goes at once and the new one waits for a draw.
  hmi_dobjs[df::obj_telltales].shown = 0;
  // The group around the telltale is hidden, so there is nothing to redraw and the call returns 0,
  // although the path does change. Row, loaded bit and count show that the old picture was
  // released without a load in its place.
  EXPECT_EQ(sceneSendNamedText(L"tt_abs_image", L"images/telltales/brake.png"), 0);
  EXPECT_EQ(hmi_rasters[row].w, 0);
  EXPECT_EQ(hmi_rasters[row].bitmap, nullptr);
  EXPECT_EQ(sceneImageLoadedBit(abs_io()), 0);
  EXPECT_EQ(sceneImageLoadedCount, 0);
  // A path that is not plain ASCII, or climbs out of the root, is refused.
  hmi_dobjs[df::obj_telltales].shown = 1;
  // Both refused texts return 0, and the path checked after them is still the last accepted one,
  // so a refusal must not leave a part of the new path behind.
  EXPECT_EQ(sceneSendNamedText(L"tt_abs_image", L"images/../../etc/passwd"), 0);
  EXPECT_EQ(sceneSendNamedText(L"tt_abs_image", L"images/\u00e9.png"), 0);
  EXPECT_EQ(narrow(hmi_imageobjs[abs_io()].path), "images/telltales/brake.png");
}

TEST_F(Pictures, TheCloseResetsResidencyAndAReopenLoadsAgain) {
  ASSERT_NO_FATAL_FAILURE(open());
  EXPECT_EQ(sceneImageLoadedCount, 1);
  const display::Picture first = display::latest_picture();
  sceneTargetClose();
  EXPECT_EQ(sceneImageLoadedCount, 0);
  EXPECT_EQ(sceneImageStateReady, 0);
  EXPECT_EQ(hmi_rasters[abs_row()].w, 0);
  // Display and registers are reset as in TearDown, so the second open starts from the same state
  // as the first. Equal pixels then show that the reload depends on nothing left from before the
  // close.
  display::reset_for_test();
  soc::reset_for_test();
  ASSERT_NO_FATAL_FAILURE(open());
  EXPECT_EQ(sceneImageLoadedCount, 1);
  EXPECT_EQ(display::latest_picture().rgb, first.rgb);
}

// ---------------------------------------------------------------------------
// Built-in functions

TEST_F(Pictures, BuiltinsByNameAndIndex) {
  ASSERT_NO_FATAL_FAILURE(open());
  for (int32_t i = 0; i < kSceneBuiltinCount; ++i) {
    EXPECT_EQ(sceneFindBuiltin(Scene_builtins[i].name), i);
    if (i > 0) {
      // Strictly ascending names, so there are no duplicates either. A new built-in has to go to
      // its sorted place, which shifts the index of those after it, including the 23 expected for
      // sceneSetObj below.
      EXPECT_LT(std::wcscmp(Scene_builtins[i - 1].name, Scene_builtins[i].name), 0);
    }
  }
  // The prefix of a real name must not match, and neither must names that sort before the first or
  // after the last row.
  EXPECT_EQ(sceneFindBuiltin(L"sceneSetOb"), -1);
  EXPECT_EQ(sceneFindBuiltin(L"aaa"), -1);
  EXPECT_EQ(sceneFindBuiltin(L"zzz"), -1);
  EXPECT_EQ(sceneCallBuiltinByIndex(37, 1), 0);
  EXPECT_EQ(sceneCallBuiltinByIndex(0xFFFFFFFFu, 1), 0);
  EXPECT_EQ(sceneCallBuiltinByName(L"nope", 1), 0);
  // Rows without an action change nothing.
  hmi_extents_count = 0;
  for (const wchar_t* n : {L"sceneCloneObj", L"sceneOpenView", L"sceneSetViewY", L"sceneGetViewSize"}) {
    EXPECT_EQ(sceneCallBuiltinByName(n, 5), 0);
  }
  EXPECT_EQ(hmi_extents_count, 0);
  // Built-ins are numbered after the design's own names: the index is hmi_funcIndex_count plus the
  // row in the table. The API finds the same number by name, but sending a value to it gives -1.
  EXPECT_EQ(sceneLookupName(L"sceneSetObj"), hmi_funcIndex_count + 23);
  ASSERT_EQ(sceneApiConnect(0, 0, 0, nullptr), 0);
  EXPECT_EQ(sceneApiLookupIndex(0, L"sceneSetObj"), hmi_funcIndex_count + 23);
  EXPECT_EQ(sceneApiSendValue(0, hmi_funcIndex_count + 23, df::id_dial_face), -1);
  sceneApiDisconnect(0);
}

TEST_F(Pictures, OpacityBrushAndColours) {
  ASSERT_NO_FATAL_FAILURE(open());
  sceneCallBuiltinByName(L"sceneSetObj", df::id_dial_face);
  SceneDynObj& face = hmi_dobjs[df::obj_dial_face];
  // Percent become a 0 to 255 scale, rounded down: 99 * 255 / 100 = 252.45 gives 252, and 1 gives
  // 2. Values of 100 and more give -1, and negative ones are held at 0.
  for (auto [value, opacity] : {std::pair{100, -1}, {250, -1}, {99, 252}, {1, 2}, {0, 0}, {-7, 0}}) {
    EXPECT_EQ(sceneCallBuiltinByName(L"sceneSetOpacity", value), 1);
    EXPECT_EQ(face.opacity, opacity) << value;
  }
  EXPECT_EQ(sceneCallBuiltinByName(L"sceneSetBrush", 3), 1);
  EXPECT_EQ(face.brush, df::brush_ring);
  EXPECT_EQ(sceneCallBuiltinByName(L"sceneSetBrush", 1), 1);
  EXPECT_EQ(face.brush, df::brush_hairline);
  // Set to the ring again so that the 0 below has something to change; the 1 before it has already
  // chosen the hairline.
  face.brush = df::brush_ring;
  EXPECT_EQ(sceneCallBuiltinByName(L"sceneSetBrush", 0), 1);
  EXPECT_EQ(face.brush, df::brush_hairline);
  EXPECT_EQ(sceneCallBuiltinByName(L"sceneSetBrush", 9), 0);
  EXPECT_EQ(face.brush, df::brush_hairline);

  EXPECT_EQ(send_text(L"sceneColorFgObj", L"#ff8000"), 1);
  // The text has red first, the stored value has it in the lowest byte: #ff8000 becomes
  // 0x000080FF. Decimal text follows the same order, so 10 20 30 gives 0x0A, 0x14, 0x1E from the
  // lowest byte up.
  EXPECT_EQ(face.fg, 0x000080FFu);
  EXPECT_EQ(send_text(L"sceneColorBgObj", L"10 20 30"), 1);
  EXPECT_EQ(face.bg, 0x001E140Au);
  EXPECT_EQ(send_text(L"sceneColorFgObj", L"red"), 0);
  EXPECT_EQ(send_text(L"sceneColorFgObj", L"1 2"), 0);
  EXPECT_EQ(face.fg, 0x000080FFu);
  EXPECT_EQ(send_text(L"sceneColorFgObj", L"#000001"), 1);  // nothing of the failed texts stays
  EXPECT_EQ(face.fg, 0x00010000u);
  // A static object's row, and no object at all.
  sceneCallBuiltinByName(L"sceneSetObj", df::id_dial_unit);
  EXPECT_EQ(send_text(L"sceneColorFgObj", L"#123456"), 1);
  EXPECT_EQ(hmi_sobjs[df::sobj_dial_unit].fg, 0x00563412u);
  // An id without an object replaces the earlier selection, so later calls change nothing and
  // return 0; they must not fall back to the object selected before.
  sceneCallBuiltinByName(L"sceneSetObj", 999);
  EXPECT_EQ(send_text(L"sceneColorFgObj", L"#123456"), 0);
  EXPECT_EQ(sceneCallBuiltinByName(L"sceneSetOpacity", 50), 0);
}

TEST_F(Pictures, ReportsMovesAndRedrawHolding) {
  ASSERT_NO_FATAL_FAILURE(open());
  // Static because the hook is a plain function pointer and its lambda can capture nothing. It
  // outlives the test, so it is emptied before use.
  static std::vector<std::pair<std::wstring, int32_t>> sent;
  sent.clear();
  SceneReportFuncPtr = [](const wchar_t* name, int32_t value) { sent.emplace_back(name, value); };
  // The reported size is the plain difference of the corners: 59 - 10 = 49 and 39 - 20 = 19.
  hmi_dobjs[df::obj_tacho_face].bounds = {10, 20, 59, 39};
  sceneCallBuiltinByName(L"sceneGetObjWH", df::id_tacho_face);
  sceneCallBuiltinByName(L"sceneGetObjXY", df::id_tacho_face);
  EXPECT_EQ(sceneCallBuiltinByName(L"sceneGetObjWH", 0), 0);
  SceneReportFuncPtr = nullptr;
  const std::vector<std::pair<std::wstring, int32_t>> want = {
      {L"sceneObjW", 49}, {L"sceneObjH", 19}, {L"sceneObjX", 10}, {L"sceneObjY", 20}};
  EXPECT_EQ(sent, want);

  sceneCallBuiltinByName(L"sceneSetObj", df::id_tacho_face);
  // Computes the real bounds again, as the ones above were made up for the report.
  sceneObjectExtent(kSceneDynamic, df::obj_tacho_face, nullptr);
  const SceneRect b0 = hmi_dobjs[df::obj_tacho_face].bounds;
  // A move needs both parts. X alone is kept and returns 0; the Y that follows carries out both,
  // which gives x0 + 5 and y0 + 7.
  EXPECT_EQ(sceneCallBuiltinByName(L"sceneMoveObjX", 5), 0);
  EXPECT_EQ(hmi_dobjs[df::obj_tacho_face].bounds.x0, b0.x0);
  EXPECT_EQ(sceneCallBuiltinByName(L"sceneMoveObjY", 7), 1);
  SceneRect b = hmi_dobjs[df::obj_tacho_face].bounds;
  EXPECT_EQ(b.x0, b0.x0 + 5);
  EXPECT_EQ(b.y0, b0.y0 + 7);
  EXPECT_EQ(sceneCallBuiltinByName(L"sceneMoveObjX", -5), 0);  // alone again: nothing
  // This 0 replaces the waiting -5, and the Y of 0 completes a pair that moves nothing. The pair
  // stays complete, so the 3 further down acts at once together with Y 0: x0 becomes 5 + 3 = 8
  // past the start, and y0 stays at 7.
  EXPECT_EQ(sceneCallBuiltinByName(L"sceneMoveObjX", 0), 0);
  EXPECT_EQ(sceneCallBuiltinByName(L"sceneMoveObjY", 0), 0);
  EXPECT_EQ(hmi_dobjs[df::obj_tacho_face].bounds.x0, b0.x0 + 5);
  EXPECT_EQ(sceneCallBuiltinByName(L"sceneMoveObjX", 3), 1);  // both still arrived: moves at once
  EXPECT_EQ(hmi_dobjs[df::obj_tacho_face].bounds.x0, b0.x0 + 8);
  EXPECT_EQ(hmi_dobjs[df::obj_tacho_face].bounds.y0, b0.y0 + 7);
  // A static object keeps its move in its own placement.
  sceneCallBuiltinByName(L"sceneSetObj", df::id_dial_unit);
  const SceneRect s0 = hmi_sobjs[df::sobj_dial_unit].bounds;
  sceneCallBuiltinByName(L"sceneMoveObjX", -4);
  sceneCallBuiltinByName(L"sceneMoveObjY", 6);
  EXPECT_EQ(hmi_sobjs[df::sobj_dial_unit].bounds.x0, s0.x0 - 4);
  EXPECT_EQ(hmi_sobjs[df::sobj_dial_unit].bounds.y1, s0.y1 + 6);
  // Computing the transform and the bounds anew must give the moved place again. A move written
  // only to the bounds would be lost here.
  sceneRefreshTransform(kSceneStatic, df::sobj_dial_unit);
  sceneObjectExtent(kSceneStatic, df::sobj_dial_unit, nullptr);
  EXPECT_EQ(hmi_sobjs[df::sobj_dial_unit].bounds.x0, s0.x0 - 4);

  EXPECT_EQ(sceneCallBuiltinByName(L"sceneCacheOutput", 1), 0);
  EXPECT_EQ(_sceneOverrideUpdate, 1);
  // Releasing the hold returns 1, since what was held back now needs a redraw; setting it returns
  // 0.
  EXPECT_EQ(sceneCallBuiltinByName(L"sceneCacheOutput", 0), 1);
  EXPECT_EQ(_sceneOverrideUpdate, 0);

  scene_error_view::clear_errors();
  EXPECT_EQ(send_text(L"sceneErrorOutput", L"a message longer than the first thirty-two characters"), 0);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0], "a message longer than the first thirty-two characters");

  EXPECT_EQ(sceneCallBuiltinByName(L"sceneQuit", 1), 0);
  EXPECT_EQ(sceneTargetState(), kSceneTargetClosed);
}

// The design's own animations reach every built-in through their
// when-functions, and each use does what its animation says.
TEST_F(Pictures, TheDesignsAnimationsUseEveryBuiltin) {
  ASSERT_NO_FATAL_FAILURE(open());
  const display::Picture initial = display::latest_picture();
  static std::set<std::wstring> reached;
  reached.clear();
  SceneReportFuncPtr = [](const wchar_t* name, int32_t) { reached.insert(name); };
  scene_error_view::clear_errors();

  // A copy of the row, not a reference, so it keeps the design's look for the comparisons after
  // the restyle is taken back.
  const SceneDynObj face = hmi_dobjs[df::obj_dial_face];
  sceneSendNamedValue(L"dial_restyle", 1);
  EXPECT_EQ(hmi_dobjs[df::obj_dial_face].fg, 0x00583820u);
  EXPECT_EQ(hmi_dobjs[df::obj_dial_face].bg, 0x00100808u);
  EXPECT_EQ(hmi_dobjs[df::obj_dial_face].brush, df::brush_hairline);
  EXPECT_EQ(hmi_dobjs[df::obj_dial_face].opacity, 153);
  sceneSendNamedValue(L"dial_restyle", 0);
  EXPECT_EQ(hmi_dobjs[df::obj_dial_face].fg, face.fg);
  EXPECT_EQ(hmi_dobjs[df::obj_dial_face].bg, face.bg);
  EXPECT_EQ(hmi_dobjs[df::obj_dial_face].brush, face.brush);
  EXPECT_EQ(hmi_dobjs[df::obj_dial_face].opacity, face.opacity);

  const int16_t unit = hmi_sobjsc[df::sobj_dial_unit].typeIndex;
  sceneSendNamedValue(L"unit_font", 1);
  EXPECT_EQ(hmi_labels[unit].font, df::font_gauge);
  sceneSendNamedValue(L"unit_font", 0);
  EXPECT_EQ(hmi_labels[unit].font, df::font_small);

  sceneSendNamedValue(L"telltale_dim", 1);
  EXPECT_STREQ(hmi_imageobjs[abs_io()].path, L"images/telltales/abs_dim.png");
  sceneSendNamedValue(L"telltale_dim", 0);
  EXPECT_STREQ(hmi_imageobjs[abs_io()].path, L"images/telltales/abs.png");

  // Even a shift by 0 sends the four reports, which gives the starting values. The +6 and -6 below
  // cancel out, as the picture comparison further down needs.
  sceneSendNamedValue(L"strip_shift", 0);  // moves nothing, reports the place
  const int32_t x = sceneGetValue(L"sceneObjX"), y = sceneGetValue(L"sceneObjY");
  const int32_t w = sceneGetValue(L"sceneObjW"), h = sceneGetValue(L"sceneObjH");
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  sceneSendNamedValue(L"strip_shift", 6);
  EXPECT_EQ(sceneGetValue(L"sceneObjX"), x + 6);
  EXPECT_EQ(sceneGetValue(L"sceneObjY"), y);
  EXPECT_EQ(sceneGetValue(L"sceneObjW"), w);
  EXPECT_EQ(sceneGetValue(L"sceneObjH"), h);
  sceneSendNamedValue(L"strip_shift", -6);
  EXPECT_EQ(sceneGetValue(L"sceneObjX"), x);

  sceneSendNamedValue(L"gear_on_top", 1);
  EXPECT_EQ(scenePopCount, 1);
  EXPECT_EQ(hmi_preSeq_count, 1);
  sceneSendNamedValue(L"gear_on_top", 0);
  EXPECT_EQ(scenePopCount, 0);
  EXPECT_EQ(hmi_preSeq_count, 0);

  sceneSendNamedValue(L"redraw_hold", 1);
  EXPECT_EQ(_sceneOverrideUpdate, 1);
  sceneSendNamedValue(L"redraw_hold", 0);
  EXPECT_EQ(_sceneOverrideUpdate, 0);

  sceneSendNamedValue(L"design_note", 7);
  // Compares the whole list, which was emptied at the start, so it also shows that none of the
  // animations before this one reported an error.
  EXPECT_EQ(errors(), std::vector<std::string>{"feat note 7"});

  sceneSendNamedValue(L"views_and_clones", 1);
  // Every look put back: the picture is the design's first one.
  redraw_all();
  EXPECT_EQ(display::latest_picture().rgb, initial.rgb);

  sceneSendNamedValue(L"design_quit", 0);
  EXPECT_EQ(sceneTargetState(), kSceneTargetOpen);
  sceneSendNamedValue(L"design_quit", 1);
  EXPECT_EQ(sceneTargetState(), kSceneTargetClosed);
  SceneReportFuncPtr = nullptr;

  // A set holds each name at most once, so the count is 1 when a built-in was reached and 0 when
  // not. A built-in added to the table fails here until an animation of the design uses it.
  for (const SceneBuiltin& b : Scene_builtins) EXPECT_EQ(reached.count(b.name), 1u) << "not used: " << b.name;
}

TEST_F(Pictures, FontsThroughLabelsDecksAndGroups) {
  ASSERT_NO_FATAL_FAILURE(open());
  const std::wstring small = hmi_fonts[df::font_small].name;
  // A deck group: the labels of every card take the font.
  sceneCallBuiltinByName(L"sceneSetObj", df::id_gear);
  EXPECT_EQ(send_text(L"sceneSetFont", small.c_str()), 1);
  // All four cards are checked, although a deck doesn't show them all at once: the font goes to
  // hidden labels too.
  for (int16_t o : {df::obj_gear_p, df::obj_gear_r, df::obj_gear_d, df::obj_gear_s}) {
    EXPECT_EQ(hmi_labels[hmi_dobjs[o].typeIndex].font, df::font_small) << o;
  }
  // A text field's label, a static label; an unknown font and a rectangle
  // change nothing.
  sceneCallBuiltinByName(L"sceneSetObj", df::id_trip_text);
  // A text field doesn't hold the font itself: its typeIndex leads to a row of hmi_textios, and
  // that row names the label that is changed.
  EXPECT_EQ(send_text(L"sceneSetFont", hmi_fonts[df::font_gauge].name), 1);
  EXPECT_EQ(hmi_labels[hmi_textios[hmi_dobjs[df::obj_trip_text].typeIndex].label].font, df::font_gauge);
  sceneCallBuiltinByName(L"sceneSetObj", df::id_dial_unit);
  EXPECT_EQ(send_text(L"sceneSetFont", hmi_fonts[df::font_gauge].name), 1);
  EXPECT_EQ(hmi_labels[hmi_sobjsc[df::sobj_dial_unit].typeIndex].font, df::font_gauge);
  EXPECT_EQ(send_text(L"sceneSetFont", L"no such font"), 0);
  EXPECT_EQ(hmi_labels[hmi_sobjsc[df::sobj_dial_unit].typeIndex].font, df::font_gauge);
  sceneCallBuiltinByName(L"sceneSetObj", df::id_tacho_face);
  EXPECT_EQ(send_text(L"sceneSetFont", small.c_str()), 0);
  // A name longer than 127 characters is cut and then matches no font.
  sceneCallBuiltinByName(L"sceneSetObj", df::id_dial_unit);
  // The text starts with a valid font name, so a comparison of only the beginning would wrongly
  // accept it.
  EXPECT_EQ(send_text(L"sceneSetFont", (small + std::wstring(200, L'x')).c_str()), 0);
}

TEST_F(Pictures, SetImageFeedsTheImageObjectAndSwallowsOtherwise) {
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_TRUE(write_png("images/telltales/brake.png", telltale(0x20E040FFu)));
  sceneSendNamedValue(L"tt_abs_image", 0);  // the next character starts a new text
  sceneCallBuiltinByName(L"sceneSetObj", df::id_dial_face);
  // The selected object is a rectangle. The characters are consumed without effect and must not
  // reach the telltale, whose path is checked next.
  EXPECT_EQ(send_text(L"sceneSetImage", L"images/telltales/brake.png"), 0);
  EXPECT_EQ(narrow(hmi_imageobjs[abs_io()].path), "images/telltales/abs.png");
  sceneCallBuiltinByName(L"sceneSetObj", df::id_tt_abs);
  EXPECT_EQ(send_text(L"sceneSetImage", L"images/telltales/brake.png"), 1);
  EXPECT_EQ(narrow(hmi_imageobjs[abs_io()].path), "images/telltales/brake.png");
  EXPECT_NE(hmi_rasters[abs_row()].bitmap, nullptr);
}

TEST_F(Pictures, PopToTopAndUnpopRestoreThePictureExactly) {
  ASSERT_NO_FATAL_FAILURE(open());
  const display::Picture initial = display::latest_picture();
  // 0 stands for all popped objects and returns 1 even when there are none, whereas the id of an
  // object that isn't popped returns 0.
  EXPECT_EQ(sceneCallBuiltinByName(L"sceneUnpop", 0), 1);  // nothing popped
  EXPECT_EQ(hmi_preSeq_count, 0);
  EXPECT_EQ(sceneCallBuiltinByName(L"sceneUnpop", df::id_dial), 0);
  // Sixteen objects fill the list of popped ones. Parents and their children are both in it, as
  // are dynamic and static objects, so the way back has to cope with a child taken from a parent
  // that was popped before it.
  const uint32_t ids[] = {df::id_dial,      df::id_dial_face,  df::id_needle,     df::id_needle_bar,
                          df::id_dial_unit, df::id_dial_tick,  df::id_gear_p,     df::id_trip_text,
                          df::id_tt_abs,    df::id_tt_abs_dim, df::id_tt_frame,   df::id_tacho_face,
                          df::id_tacho_needle, df::id_tacho_hub, df::id_strip_bar, df::id_strip_fuel};
  for (uint32_t id : ids) EXPECT_EQ(sceneCallBuiltinByName(L"scenePopToTop", id), 1) << id;
  EXPECT_EQ(scenePopCount, 16);
  EXPECT_EQ(hmi_preSeq_count, 16);
  // The seventeenth pop finds the list full. It is refused and the object keeps its parent, as a
  // half-done pop would leave it in no drawing order.
  EXPECT_EQ(sceneCallBuiltinByName(L"scenePopToTop", df::id_strip_hatch), 0);
  EXPECT_EQ(hmi_dobjs[df::obj_strip_hatch].parent, df::obj_strip);
  redraw();
  // A popped static object keeps its place through the saved parent transform.
  ASSERT_NE(sceneFindPopTransform(kSceneStatic, df::sobj_dial_unit), nullptr);
  EXPECT_EQ(hmi_sobjs[df::sobj_dial_unit].parent, -1);
  // Taken out of the middle of the list; the other fifteen entries stay popped and are put back by
  // the 0 further down.
  EXPECT_EQ(sceneCallBuiltinByName(L"sceneUnpop", df::id_needle), 1);
  EXPECT_EQ(scenePopCount, 15);
  EXPECT_EQ(hmi_preSeq_count, 15);
  EXPECT_EQ(sceneCallBuiltinByName(L"sceneUnpop", df::id_needle), 0);
  EXPECT_EQ(sceneCallBuiltinByName(L"sceneUnpop", 0), 1);
  EXPECT_EQ(scenePopCount, 0);
  EXPECT_EQ(hmi_preSeq_count, 0);
  redraw_all();
  EXPECT_EQ(display::latest_picture().rgb, initial.rgb);
}

TEST_F(Pictures, APoppedObjectsStateAnimationKeepsItsPlace) {
  ASSERT_NO_FATAL_FAILURE(open());
  const SceneRect before = hmi_dobjs[df::obj_needle].bounds;
  ASSERT_EQ(sceneCallBuiltinByName(L"scenePopToTop", df::id_needle), 1);
  // The needle is turned away and back while popped, so its transform is computed anew without its
  // parent in the chain. Equal bounds show that the place it had under the parent is still
  // applied.
  sceneSendNamedValue(L"needle_angle", 120);
  sceneSendNamedValue(L"needle_angle", 0);
  const SceneRect after = hmi_dobjs[df::obj_needle].bounds;
  EXPECT_EQ(after.x0, before.x0);
  EXPECT_EQ(after.y0, before.y0);
  EXPECT_EQ(after.x1, before.x1);
  EXPECT_EQ(after.y1, before.y1);
}

TEST_F(Pictures, ARefusedPopLeavesTheObjectWithItsParent) {
  ASSERT_NO_FATAL_FAILURE(open());
  // An object on a card that is not shown is in no slot of its parent's run.
  EXPECT_EQ(sceneCallBuiltinByName(L"scenePopToTop", df::id_gear_r), 0);
  EXPECT_EQ(hmi_dobjs[df::obj_gear_r].parent, df::obj_gear);
  EXPECT_EQ(scenePopCount, 0);
  EXPECT_EQ(hmi_preSeq_count, 0);
  EXPECT_EQ(sceneCallBuiltinByName(L"scenePopToTop", df::id_needle), 1);
  // A second pop of the same object returns 0 and must not add a second entry.
  EXPECT_EQ(sceneCallBuiltinByName(L"scenePopToTop", df::id_needle), 0);
  EXPECT_EQ(scenePopCount, 1);
  // A root that the drawing order does not hold is refused, not recorded.
  int32_t row = -1;
  for (int32_t s = 0; s < hmi_sequence_count; ++s) {
    // The kind is compared too, because dynamic and static objects are numbered separately and the
    // same index can occur for both.
    if (hmi_sequence[s].object == df::obj_tacho && hmi_sequence[s].kind == kSceneDynamic) row = s;
  }
  ASSERT_GE(row, 0);
  // -1 marks an empty slot, the same value that a successful pop of this root leaves there further
  // down, until the unpop fills the slot again.
  hmi_sequence[row].object = -1;
  EXPECT_EQ(sceneCallBuiltinByName(L"scenePopToTop", df::id_tacho), 0);
  EXPECT_EQ(scenePopCount, 1);
  EXPECT_EQ(hmi_preSeq_count, 1);
  hmi_sequence[row].object = df::obj_tacho;
  EXPECT_EQ(sceneCallBuiltinByName(L"scenePopToTop", df::id_tacho), 1);
  EXPECT_EQ(hmi_sequence[row].object, -1);
  EXPECT_EQ(sceneCallBuiltinByName(L"sceneUnpop", df::id_tacho), 1);
  EXPECT_EQ(hmi_sequence[row].object, df::obj_tacho);
}

// ---------------------------------------------------------------------------
// Skins

// The skin of these tests, line by line (each line ends with CR LF).
const wchar_t* const kSkinLines[] = {
    L"# restyles the left dial",
    L"",
    L"    ",
    L"   # an indented comment _OBJ=\"61\" _FG=\"#ffffff\"",
    L"_OBJ=\"11\" _FG=\"#406080\" _BG=  \"1 2 3\"",
    L"\t#_OBJ=\"62\" _FG=\"#00ff00\"",
    L"_NAME=\"Left Dial\" _OBJ=\"61\" _BRUSH=\"0\"",
    L"_OBJ=\"60\" _POSX=\"900\" _POSY=\"40\"",
    L"_OBJ=\"68\" _POSX=\"5\"",
    L"_OBJ=\"66\" _POSX=\"30\" _POSY=\"300\" _ANCHOR=\"topLeft\"",
    L"_OBJ=\"41\" _IMAGE=\"brake.png\"",
};

std::vector<uint8_t> encode_skin(const std::string& encoding) {
  std::u32string text;
  for (const wchar_t* line : kSkinLines) {
    for (const wchar_t* p = line; *p != 0; ++p) text.push_back(static_cast<char32_t>(*p));
    text += U"\r\n";
  }
  std::vector<uint8_t> out;
  // Writes one 16-bit unit, high byte first for big endian: '_' is 00 5F there and 5F 00
  // otherwise.
  auto put16 = [&](uint32_t u, bool be) {
    out.push_back(static_cast<uint8_t>(be ? u >> 8 : u));
    out.push_back(static_cast<uint8_t>(be ? u : u >> 8));
  };
  if (encoding == "utf8") out = {0xEF, 0xBB, 0xBF};
  if (encoding == "utf16le") out = {0xFF, 0xFE};
  if (encoding == "utf16be") out = {0xFE, 0xFF};
  // Starts with the same two bytes as the mark of little-endian UTF-16, so the reader has to look
  // at all four bytes before it decides.
  if (encoding == "utf32le") out = {0xFF, 0xFE, 0, 0};
  if (encoding == "utf32be") out = {0, 0, 0xFE, 0xFF};
  for (char32_t c : text) {
    if (encoding == "ascii" || encoding == "utf8") {
      // One byte per character is right for UTF-8 only while the skin lines stay within ASCII; a
      // character above 0x7F there would need real encoding here.
      out.push_back(static_cast<uint8_t>(c));
    } else if (encoding == "utf16le" || encoding == "utf16be") {
      put16(c, encoding == "utf16be");
    } else {
      const bool be = encoding == "utf32be";
      // Big endian begins with a shift of 24 and ends with 0, little endian runs the other way.
      for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(c >> (8 * (be ? 3 - k : k))));
    }
  }
  return out;
}

TEST_F(Pictures, OneSkinInEveryEncodingGivesTheSamePicture) {
  ASSERT_TRUE(write_png("images/telltales/brake.png", telltale(0x20E040FFu)));
  ASSERT_NO_FATAL_FAILURE(open());
  const display::Picture initial = display::latest_picture();
  const wchar_t* const initialPath = hmi_imageobjs[abs_io()].path;
  sceneSendNamedValue(L"tt_abs_image", 0);  // the next character starts a new text
  // The prefix is joined with the bare name in the _IMAGE line, so brake.png is looked for as
  // images/telltales/brake.png.
  EXPECT_EQ(sceneSendNamedText(L"skin_image_path", L"images/telltales"), 0);
  std::vector<uint8_t> reference;
  for (const char* encoding : {"ascii", "utf8", "utf16le", "utf16be", "utf32le", "utf32be"}) {
    SCOPED_TRACE(encoding);
    // Each round starts from the design's look, or the second encoding would pass on what the
    // first one left behind. The object tables go back here; path and picture of the telltale are
    // put back by the lines that follow.
    restore_objects();
    free_owned_path(abs_io());
    hmi_imageobjs[abs_io()].path = initialPath;
    sceneReleaseRasterPicture(abs_row());
    sceneLoadImageObject(abs_io());
    redraw_all();
    ASSERT_EQ(display::latest_picture().rgb, initial.rgb);
    write_bytes("skins/variant.txt", encode_skin(encoding));
    EXPECT_EQ(sceneSendNamedValue(L"skin_file_load", 1), 1);
    redraw_all();
    const display::Picture skinned = display::latest_picture();
    EXPECT_NE(skinned.rgb, initial.rgb);
    // The first encoding, plain ASCII, sets the reference; the others must match it byte for byte.
    if (reference.empty()) {
      reference = skinned.rgb;
      display::save_png(skinned, HMI_SKIN_ACTUAL);
    }
    EXPECT_EQ(skinned.rgb, reference) << "see " << HMI_SKIN_ACTUAL;

    // The hex text #406080 is stored with red lowest, as 0x00806040.
    EXPECT_EQ(hmi_dobjs[df::obj_dial_face].fg, 0x00806040u);
    EXPECT_EQ(hmi_dobjs[df::obj_dial_face].bg, 0x00030201u);  // spaces before the quote
    EXPECT_EQ(hmi_dobjs[df::obj_tacho_needle].fg, 0x0000FF00u) << "a tab before # is no comment";
    EXPECT_EQ(hmi_dobjs[df::obj_tacho_face].fg, saved_dobjs_[df::obj_tacho_face].fg);
    // _NAME= wins over _OBJ=: the dial's children take the brush, the tacho's face not.
    EXPECT_EQ(hmi_dobjs[df::obj_dial_face].brush, df::brush_hairline);
    EXPECT_EQ(hmi_dobjs[df::obj_tacho_face].brush, saved_dobjs_[df::obj_tacho_face].brush);
    // Bottom-left by default; the top-left corner with the anchor; x alone moves nothing.
    EXPECT_EQ(hmi_dobjs[df::obj_tacho].bounds.x0, 900);
    EXPECT_EQ(hmi_dobjs[df::obj_tacho].bounds.y0, 40);
    EXPECT_EQ(hmi_dobjs[df::obj_strip_bar].bounds.x0, 30);
    // y grows upwards, so the top edge is y1: the topLeft anchor puts 300 there, while the default
    // anchor above put 40 into y0.
    EXPECT_EQ(hmi_dobjs[df::obj_strip_bar].bounds.y1, 300);
    EXPECT_EQ(hmi_dobjs[df::obj_strip_hatch].bounds.x0, saved_dobjs_[df::obj_strip_hatch].bounds.x0);
    EXPECT_EQ(narrow(hmi_imageobjs[abs_io()].path), "images/telltales/brake.png");
  }
}

TEST_F(Pictures, SkinFileNamesLoadsAndMissingFiles) {
  ASSERT_NO_FATAL_FAILURE(open());
  SceneSkin& skin = hmi_skins[hmi_dobjs[df::obj_variant_skin].typeIndex];
  EXPECT_EQ(std::string(skin.path), "./skins/variant.txt");
  EXPECT_EQ(sceneSendNamedValue(L"skin_file_load", 1), 0);  // no file yet
  sceneSendNamedValue(L"skin_file_name", 0);  // the next character starts a new text
  // The stream is a temporary and is closed at the end of the statement, so the text is in the
  // file before the load reads it.
  std::ofstream("skins/other.txt") << "_OBJ=\"11\" _FG=\"#010203\"\n";
  EXPECT_EQ(sceneSendNamedText(L"skin_file_name", L"skins/other.txt"), 0);
  const char* const path = skin.path;
  EXPECT_EQ(std::string(path), "skins/other.txt");
  EXPECT_EQ(sceneSendNamedText(L"skin_file_name", L"skins/other.txt"), 0);
  EXPECT_EQ(skin.path, path);  // the same name changes nothing
  EXPECT_EQ(sceneSendNamedValue(L"skin_file_load", 1), 1);
  EXPECT_EQ(hmi_dobjs[df::obj_dial_face].fg, 0x00030201u);
  // Overwritten so that the next load has to prove it applies the skin again, though neither the
  // name nor the file has changed.
  hmi_dobjs[df::obj_dial_face].fg = 0;
  EXPECT_EQ(sceneSendNamedValue(L"skin_file_load", 1), 1);  // applied again
  EXPECT_EQ(hmi_dobjs[df::obj_dial_face].fg, 0x00030201u);
  hmi_dobjs[df::obj_dial_face].fg = 0;
  EXPECT_EQ(sceneSendNamedValue(L"skin_file_load", 0), 0);
  EXPECT_EQ(hmi_dobjs[df::obj_dial_face].fg, 0u);
  // Paths that are not plain ASCII or climb out are refused.
  EXPECT_EQ(sceneSendNamedText(L"skin_file_name", L"../etc/passwd"), 0);
  EXPECT_EQ(std::string(skin.path), "skins/other.txt");
  // A prefix and picture that do not fit the joined path whole change nothing.
  sceneSendNamedValue(L"tt_abs_image", 0);
  sceneSendNamedValue(L"skin_image_path", 0);
  EXPECT_EQ(sceneSendNamedText(L"skin_image_path", std::wstring(1000, L'p').c_str()), 0);
  EXPECT_EQ(std::strlen(skin.prefix), 1000u);
  // With the prefix of 1000 characters and the slash, the first name makes a path of 1000 + 1 + 14
  // = 1015, which fits; the second makes 1035, which doesn't. The second line must then leave the
  // path of the first in place. Neither picture exists, and the path is stored all the same.
  std::ofstream("skins/other.txt") << "_OBJ=\"41\" _IMAGE=\"" << std::string(10, 'q') << ".png\"\n"
                                   << "_OBJ=\"41\" _IMAGE=\"" << std::string(30, 'q') << ".png\"\n";
  EXPECT_EQ(sceneSendNamedValue(L"skin_file_load", 1), 1);
  const std::string picture = narrow(hmi_imageobjs[abs_io()].path);
  EXPECT_EQ(picture, std::string(1000, 'p') + "/" + std::string(10, 'q') + ".png");
}

TEST_F(Pictures, SkinReaderLinesAndFields) {
  // UTF-16 surrogates, a 0 read as a space, a long line cut after 1023
  // characters, quotes escaped with a backslash, unterminated values.
  std::vector<uint8_t> f = {0xFF, 0xFE};
  auto put = [&](uint32_t u) {
    f.push_back(static_cast<uint8_t>(u));
    f.push_back(static_cast<uint8_t>(u >> 8));
  };
  for (wchar_t c : std::wstring(L"_FG=\"a\\\"b\" _BG=\"x")) put(c);
  put(0xD83D);
  put(0xDE00);  // a pair: above 0xFFFF, kept as 0xFFFF
  put(0xD83D);
  put(L'y');  // a lone high surrogate and the unit after it: one space
  put(0);
  put(L'"');
  put(L'\n');
  for (int i = 0; i < 1030; ++i) put(L'z');
  write_bytes("skins/reader.txt", f);
  ASSERT_NE(sceneSkinOpen("skins/reader.txt"), nullptr);
  ASSERT_EQ(sceneSkinReadLine(), 0);
  wchar_t value[kSceneSkinValueMax];
  // The field numbers follow the keys used here: 0 is _OBJ, 1 _NAME, 2 _FG, 3 _BG and 4 _POSX. A
  // value pointer takes the text, a number pointer the parsed integer, and -1 means that the line
  // has no complete field of that kind.
  ASSERT_EQ(sceneSkinGetField(2, value, nullptr), 0);
  // The escaped quote doesn't end the value, and the backslash stays in it.
  EXPECT_EQ(std::wstring(value), L"a\\\"b");
  ASSERT_EQ(sceneSkinGetField(3, value, nullptr), 0);
  EXPECT_EQ(std::wstring(value), std::wstring(L"x") + wchar_t(0xFFFF) + L"  ");
  EXPECT_EQ(sceneSkinGetField(1, value, nullptr), -1);
  ASSERT_EQ(sceneSkinReadLine(), 0);
  // The 1030 characters are cut at 1023, and the remaining 7 come back as a line of their own
  // instead of being dropped.
  EXPECT_EQ(std::wcslen(sceneSkinLine), 1023u);
  ASSERT_EQ(sceneSkinReadLine(), 0);
  EXPECT_EQ(std::wcslen(sceneSkinLine), 7u);
  EXPECT_EQ(sceneSkinReadLine(), -1);
  sceneSkinClose();
  EXPECT_EQ(sceneSkinReadLine(), -1);

  // UTF-8 of two and three bytes; numbers in every base; keys without values.
  write_bytes("skins/utf8.txt", {0xEF, 0xBB, 0xBF, '_', 'N', 'A', 'M', 'E', '=', '"', 0xC3, 0xA9, 0xE2, 0x82, 0xAC,
                                 '"', ' ', '_', 'O', 'B', 'J', '=', '"', '0', 'x', '1', 'f', '"', ' ', '_', 'P', 'O',
                                 'S', 'X', '=', '"', '0', '1', '7', '"', ' ', '_', 'B', 'G', '=', '"', 'o', 'p', 'e',
                                 'n', ' ', '_', 'F', 'G', '='});
  ASSERT_NE(sceneSkinOpen("skins/utf8.txt"), nullptr);
  ASSERT_EQ(sceneSkinReadLine(), 0);
  ASSERT_EQ(sceneSkinGetField(1, value, nullptr), 0);
  // C3 A9 decodes to U+00E9 and E2 82 AC to U+20AC, so five bytes give two characters.
  EXPECT_EQ(std::wstring(value), L"\u00e9\u20ac");
  int32_t n = 0;
  ASSERT_EQ(sceneSkinGetField(0, nullptr, &n), 0);
  // 0x1f is read as hexadecimal, 31; the leading 0 of 017 below makes it octal, 1 * 8 + 7 = 15.
  EXPECT_EQ(n, 31);
  ASSERT_EQ(sceneSkinGetField(4, nullptr, &n), 0);
  EXPECT_EQ(n, 15);
  // _BG has an opening quote but no closing one, and _FG has no quote at all; both count as
  // missing.
  EXPECT_EQ(sceneSkinGetField(3, value, nullptr), -1);
  EXPECT_EQ(sceneSkinGetField(2, value, nullptr), -1);
  EXPECT_EQ(sceneSkinReadLine(), -1);
  sceneSkinClose();
  EXPECT_EQ(sceneSkinOpen("skins/none.txt"), nullptr);
  // A file shorter than five bytes has no mark: FF FE are two characters.
  write_bytes("skins/short.txt", {0xFF, 0xFE, '#', 'x'});
  ASSERT_NE(sceneSkinOpen("skins/short.txt"), nullptr);
  ASSERT_EQ(sceneSkinReadLine(), 0);
  EXPECT_EQ(std::wstring(sceneSkinLine), L"\u00ff\u00fe#x");
  sceneSkinClose();
}

TEST_F(Pictures, AnchorPoints) {
  ASSERT_NO_FATAL_FAILURE(open());
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  SceneRect r{};
  sceneObjectFloatExtent(kSceneDynamic, df::obj_tacho_face, &r, &x0, &y0, &x1, &y1);
  // The middle is taken up to x1 + 0x4000, not x1: from x0 = 0 and x1 = 0xC000 it is 0x8000. The
  // skin code has to use the same widening, or its middle anchors would miss these values.
  const int32_t mx = x0 + (x1 + 0x4000 - x0) / 2, my = y0 + (y1 + 0x4000 - y0) / 2;
  // Three rows of three, top edge first and left to right in each: anchor 0 is the top left, 4 the
  // middle and 6 the bottom left.
  const int32_t want[9][2] = {{x0, y1}, {mx, y1}, {x1, y1}, {x0, my}, {mx, my},
                              {x1, my}, {x0, y0}, {mx, y0}, {x1, y0}};
  for (int8_t a = 0; a < 9; ++a) {
    int32_t ax = 0, ay = 0;
    ASSERT_EQ(sceneSkinAnchorPoint(df::id_tacho_face, a, &ax, &ay), 1);
    EXPECT_EQ(ax, want[a][0]) << int(a);
    EXPECT_EQ(ay, want[a][1]) << int(a);
  }
  int32_t ax = 0, ay = 0;
  // An anchor number outside the nine is no error: it falls back to the bottom left, like anchor
  // 6. Only an id without an object returns 0.
  EXPECT_EQ(sceneSkinAnchorPoint(df::id_tacho_face, 42, &ax, &ay), 1);
  EXPECT_EQ(ax, x0);
  EXPECT_EQ(ay, y0);
  EXPECT_EQ(sceneSkinAnchorPoint(999, 0, &ax, &ay), 0);
  EXPECT_EQ(sceneSkinMove(999, 1, 1), 0);
}

}  // namespace
