// The ".ddb" loader: size rule, raw and run-length packed planes, alpha maps, the
// raster fields it writes, the file name it opens, and every refusal leaving no
// open file and no video memory behind.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "image_test_support.h"
#include "kernel/physmem/physmem.h"

namespace image_test {
namespace {

// Fixture for loading files written by the test itself. Bitmaps returned through load_file are
// gathered in keep_ and destroyed after the test body, so a test that destroys or reloads a bitmap
// itself must call egl_LoadDDB directly and keep the pointer out of keep_.
class DdbTest : public ImageTest {
 protected:
  // Writes bytes as <dir>/name.ddb and loads it through the PNG name.
  int load_file(const std::string& name, const std::vector<uint8_t>& bytes, SceneRaster& r) {
    const std::string base = name;
    write_file(base + ".ddb", bytes);
    const int ok = egl_LoadDDB(widen(base + ".png").c_str(), &r);
    // Kept whatever the return value, so a bitmap left behind by an unexpected result is still
    // destroyed at the end.
    if (r.bitmap != nullptr) keep_.push_back(r.bitmap);
    return ok;
  }
  // The bitmaps go before the base fixture is torn down, while what it set up still exists.
  void TearDown() override {
    for (EglBitmap* t : keep_) egl_DestroyBitmap(0, t);
    ImageTest::TearDown();
  }
  std::vector<EglBitmap*> keep_;
};

// Builds the 8-byte file header: four 16-bit fields, low byte first, so format 0x8002 is stored as
// 02 80. In flags, bit 0 marks packed data and bit 1 an alpha map after the colour. Nothing is
// checked here, because the refusal tests need impossible headers.
std::vector<uint8_t> header(uint16_t w, uint16_t h, uint16_t format, uint16_t flags) {
  return {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(h),
          static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(format), static_cast<uint8_t>(format >> 8),
          static_cast<uint8_t>(flags), static_cast<uint8_t>(flags >> 8)};
}

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The pixels follow from x and y alone, so a test can work out any of them again. Pixel (8, 2) has
// red 1 * 37 = 37, green 22, blue 16 and alpha 42.
ddb::Rgba sample(uint32_t w, uint32_t h) {
  return picture(w, h, [](uint32_t x, uint32_t y) {
    // Runs and single pixels, so that packing has both to do.
    const uint32_t r = (x / 7) * 37 & 0xFF, g = (y * 11) & 0xFF, b = (x % 3 == 0) ? 200 : (x * y) & 0xFF;
    // Four opaque columns give each row a run of equal alpha; after them alpha grows by 5 per
    // pixel, so neighbours differ and have to be stored as literals.
    const uint32_t a = x < 4 ? 255 : (x * 5 + y) & 0xFF;
    return r << 24 | g << 16 | b << 8 | a;
  });
}

// Copies the whole allocation, row padding and rounding included. A plane that was not allocated
// has address and size 0 and gives an empty vector.
std::vector<uint8_t> plane(const DrvVideoBuffer& b) {
  const auto* p = reinterpret_cast<const uint8_t*>(b.virt);
  return {p, p + b.size};
}

TEST_F(DdbTest, SizeRuleAndRasterFields) {
  struct Case {
    const char* name;
    uint32_t w, h;
    ddb::Options o;
    uint32_t colour, alpha;  // allocated bytes of the planes (0: none)
    // Bits expected besides EGL_BMP_LOADED, which the comparison adds. In the table the base is
    // 0x61; the power-of-two layout adds 4 and one-bit alpha adds 2.
    uint32_t flags;
    // Signed 16-bit, so the formats with the top bit set are negative: 0x8002 reads as -32766.
    int16_t kind;
    // The two change together: 0 and 1 for pictures with an alpha map and for the 8-bit texture,
    // 0xFFFFFFFF and 0 for the rest.
    uint32_t alphaImage, maskFlag;
    uint8_t pow2;
  };
  // The options are, in order: kind, alpha map, packed, power-of-two layout, one-bit alpha. Sizes
  // are row bytes times rows, rounded up to 64. For 60 x 30 with an alpha map, colour is 120 x 30
  // = 3600, rounded to 3648, and alpha has rows of 64, so 64 x 30 = 1920. Packing must not change
  // the allocated size.
  const Case cases[] = {
      // 50 rows of 600 bytes = 30000, rounded up to 30016.
      {"16-bit", 300, 50, {2, false, false, false, false}, 30016, 0, 0x61, int16_t(0x8002), 0xFFFFFFFF, 0, 0},
      // Rows of 128 bytes and one padding row: 101 x 128 = 12928.
      {"8-bit power of two", 100, 100, {1, false, false, true, false}, 0, 12928, 0x65, int16_t(0x8001), 0xFFFFFFFF,
       0, 0xFF},
      {"8-bit power of two packed", 100, 100, {1, false, true, true, false}, 0, 12928, 0x65, int16_t(0x8001),
       0xFFFFFFFF, 0, 0xFF},
      {"16-bit with alpha map", 60, 30, {2, true, false, false, false}, 3648, 1920, 0x61, int16_t(0x8002), 0, 1, 0},
      {"16-bit with alpha map packed", 60, 30, {2, true, true, false, false}, 3648, 1920, 0x61, int16_t(0x8002), 0, 1,
       0},
      // A texture with an alpha map is 16-bit colour and alpha map.
      {"texture with alpha map", 60, 30, {3, true, false, false, false}, 3648, 1920, 0x61, int16_t(0x8002), 0, 1, 0},
      {"8-bit texture", 60, 30, {3, false, false, false, false}, 0, 1920, 0x61, int16_t(0x8003), 0, 1, 0},
      {"one-bit alpha", 60, 30, {2, false, false, false, true}, 3648, 0, 0x63, int16_t(0x8082), 0xFFFFFFFF, 0, 0},
      {"power of two with alpha map", 100, 60, {2, true, true, true, false}, 61 * 256, 61 * 128, 0x65,
       int16_t(0x8002), 0, 1, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ddb::encode(sample(c.w, c.h), c.o, bytes, error)) << error;
    SceneRaster r = {};
    r.pow2 = 9;  // as the design ships it
    // Like the 9 above, 5 matches no expected value, so the checks below pass only if the loader
    // wrote these fields.
    r.w = r.h = 5;
    ASSERT_EQ(load_file("pic", bytes, r), 1);
    ASSERT_NE(r.bitmap, nullptr);
    const EglBitmap* t = r.bitmap;
    EXPECT_EQ(t->colour.size, c.colour);
    EXPECT_EQ(t->alpha.size, c.alpha);
    EXPECT_EQ(t->colour.virt != 0, c.colour != 0);
    EXPECT_EQ(t->alpha.virt != 0, c.alpha != 0);
    EXPECT_EQ(t->flags, c.flags | EGL_BMP_LOADED);
    EXPECT_EQ(t->width, c.w);
    EXPECT_EQ(t->height, c.h);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.w, static_cast<int16_t>(c.w));
    EXPECT_EQ(r.h, static_cast<int16_t>(c.h));
    EXPECT_EQ(r.alphaImage, c.alphaImage);
    EXPECT_EQ(r.maskFlag, c.maskFlag);
    EXPECT_EQ(r.pow2, c.pow2);
  }
}

TEST_F(DdbTest, PackedAndRawFilesLoadTheSamePlanes) {
  // 37 is odd and no power of two, so the rows carry padding in both layouts and the comparison
  // covers that too.
  const ddb::Rgba p = sample(37, 23);
  // Kind 3 is left out because the loader refuses packed textures.
  for (uint16_t kind : {1, 2}) {
    for (bool map : {false, true}) {
      for (bool pow2 : {false, true}) {
        // A mask is itself the alpha plane, and the loader refuses one that also claims an alpha
        // map.
        if (kind == 1 && map) continue;
        SCOPED_TRACE(testing::Message() << "kind " << kind << " map " << map << " pow2 " << pow2);
        std::vector<uint8_t> raw, packed;
        std::string error;
        ASSERT_TRUE(ddb::encode(p, {kind, map, false, pow2, false}, raw, error));
        ASSERT_TRUE(ddb::encode(p, {kind, map, true, pow2, false}, packed, error));
        // Shows that the second file really is packed; otherwise both loads could take the raw
        // path and agree trivially.
        EXPECT_LT(packed.size(), raw.size());
        SceneRaster a = {}, b = {};
        ASSERT_EQ(load_file("raw", raw, a), 1);
        ASSERT_EQ(load_file("packed", packed, b), 1);
        // For kind 1 there is no colour plane, so this compares two empty vectors and the alpha
        // line does the work.
        EXPECT_EQ(plane(a.bitmap->colour), plane(b.bitmap->colour));
        EXPECT_EQ(plane(a.bitmap->alpha), plane(b.bitmap->alpha));
        // The planes hold the picture in the texture's rows.
        const EglBitmap* t = a.bitmap;
        // Equal planes could still be equally wrong, so a grid of pixels is read back by position
        // and compared with the source picture.
        for (uint32_t y = 0; y < p.height; y += 5) {
          for (uint32_t x = 0; x < p.width; x += 3) {
            const uint8_t* s = p.at(x, y);
            if (kind == 2) {
              EXPECT_EQ(colour_at(t, x, y), rgb555(s[0], s[1], s[2]));
            }
            if (kind == 2 && map) {
              EXPECT_EQ(alpha_at(t, x, y), s[3]);
            }
            if (kind == 1) {
              EXPECT_EQ(alpha_at(t, x, y), s[3]);
            }
          }
        }
      }
    }
  }
}

TEST_F(DdbTest, RunCountZeroConsumesOneByte) {
  // 8-bit: a 4 x 2 mask has rows of 8 bytes, 16 packed bytes.
  const std::vector<uint8_t> runs8 = {0x00, 0x05, 0xAA, 0x00, 0xFD, 1, 2, 3, 0x00, 0x00, 0x08, 0x55};
  SceneRaster r = {};
  // A positive count repeats the next byte, a negative one copies that many literals, and 0 is
  // skipped alone. So 05 AA gives five AA, FD is -3 and copies 1 2 3, and 08 55 fills the second
  // row. If a zero also took a value byte, the 05 would be lost and AA read as a count.
  ASSERT_EQ(load_file("mask", header(4, 2, 0x8001, 1) + runs8, r), 1);
  std::vector<uint8_t> want = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 1, 2, 3};
  want.insert(want.end(), 8, 0x55);
  // The 16 bytes of picture sit in a 64-byte allocation, and the loader must leave the remainder
  // zero.
  want.resize(64, 0);
  EXPECT_EQ(plane(r.bitmap->alpha), want);

  // 16-bit: a 4 x 2 colour picture has rows of 4 pixels, 8 packed pixels.
  const std::vector<uint8_t> runs16 = {0x00, 0x00, 0x03, 0x00, 0x1F, 0x80, 0x00, 0x00, 0xFB, 0xFF,
                                       0x01, 0x80, 0x02, 0x80, 0x03, 0x80, 0x04, 0x80, 0x05, 0x80};
  SceneRaster c = {};
  // Counts are 16-bit here, low byte first, so a zero count takes two bytes. 0003 repeats 801F
  // three times and FFFB is -5, copying five literals: 3 + 5 = 8 pixels.
  ASSERT_EQ(load_file("colour", header(4, 2, 0x8002, 1) + runs16, c), 1);
  const auto* px = reinterpret_cast<const uint16_t*>(c.bitmap->colour.virt);
  const uint16_t want16[8] = {0x801F, 0x801F, 0x801F, 0x8001, 0x8002, 0x8003, 0x8004, 0x8005};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(px[i], want16[i]) << i;
}

TEST_F(DdbTest, PackedTextureIsRefusedWithNothingLeft) {
  const int files = open_files();
  // Baselines instead of zero, since blocks may already be in use before the load.
  const size_t blocks = physmem::blocks_in_use(), bytes = physmem::bytes_in_use();
  SceneRaster r = {};
  // Ten times the 64 bytes that an unpacked 8 x 8 plane of 8-bit pixels takes.
  std::vector<uint8_t> body(64 * 10, 0);
  EXPECT_EQ(load_file("texture", header(8, 8, 0x8003, 1) + body, r), 0);
  EXPECT_EQ(r.bitmap, nullptr);
  EXPECT_EQ(open_files(), files);
  EXPECT_EQ(physmem::blocks_in_use(), blocks);
  EXPECT_EQ(physmem::bytes_in_use(), bytes);
}

TEST_F(DdbTest, BadFilesAreRefusedCleanly) {
  const std::vector<uint8_t> zeros(70000, 0);
  // n must not exceed the 70000 bytes of zeros.
  auto body = [&](size_t n) { return std::vector<uint8_t>(zeros.begin(), zeros.begin() + n); };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const uint32_t s16 = egl_DdbDataBytes(16, 4, 16, false);  // 128
  const uint32_t s8 = egl_DdbDataBytes(16, 4, 8, false);    // 64
  // Each entry aims at one refusal. Bodies for bad sizes are generous: 4160 bytes hold a 2049-byte
  // row, so the width is what fails. Overruns exceed the plane: 7F is a run of 127 into 64 bytes,
  // F7 is nine literals into a row of 8, and 0005 is five pixels into four. In the last entry the
  // colour plane is complete and the alpha map ends after its count, so the failure comes when
  // colour memory may already be held.
  const Case cases[] = {
      {"empty", {}},
      {"short header", {0x10, 0x00, 0x04, 0x00, 0x02}},
      {"width 0", header(0, 4, 0x8002, 0) + body(4096)},
      {"height 0", header(16, 0, 0x8002, 0) + body(4096)},
      {"width 2049", header(2049, 1, 0x8001, 0) + body(4160)},
      {"height 65535", header(1, 65535, 0x8001, 0) + body(4096)},
      {"both 65535", header(65535, 65535, 0x8002, 0) + body(4096)},
      {"unknown kind", header(16, 4, 0x8004, 0) + body(s16)},
      {"kind 0", header(16, 4, 0x8000, 0) + body(s16)},
      {"not a device format", header(16, 4, 0x0002, 0) + body(s16)},
      {"mask with alpha map", header(16, 4, 0x8001, 2) + body(2 * s8)},
      {"short pixel data", header(16, 4, 0x8002, 0) + body(s16 - 1)},
      {"short alpha map", header(16, 4, 0x8002, 2) + body(s16 + s8 - 1)},
      {"run past the end", header(16, 4, 0x8001, 1) + std::vector<uint8_t>{0x7F, 0x11}},
      {"literals past the end", header(4, 1, 0x8001, 1) + std::vector<uint8_t>{0xF7, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"16-bit run past the end", header(4, 1, 0x8002, 1) + std::vector<uint8_t>{0x05, 0x00, 0x00, 0x80}},
      {"packing cut short", header(16, 4, 0x8001, 1) + std::vector<uint8_t>{0x10, 0x11, 0x10}},
      {"literals cut short", header(16, 4, 0x8001, 1) + std::vector<uint8_t>{0xF0, 1, 2, 3}},
      {"packed alpha map cut short", header(4, 1, 0x8002, 3) + std::vector<uint8_t>{0x04, 0x00, 0x00, 0x80, 0x02}},
  };
  // Taken once before the loop, so anything a case leaves behind shows in that case.
  const int files = open_files();
  const size_t blocks = physmem::blocks_in_use();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneRaster r = {};
    // Nonzero at the start, because a failed load must clear the size and not leave the old one.
    r.w = r.h = 3;
    EXPECT_EQ(load_file("bad", c.bytes, r), 0);
    EXPECT_EQ(r.bitmap, nullptr);
    EXPECT_EQ(r.w, 0);
    EXPECT_EQ(r.h, 0);
    EXPECT_EQ(open_files(), files);
    EXPECT_EQ(physmem::blocks_in_use(), blocks);
  }
  SceneRaster r = {};
  EXPECT_EQ(egl_LoadDDB(nullptr, &r), 0);
  EXPECT_EQ(egl_LoadDDB(L"x.png", nullptr), 0);
}

TEST_F(DdbTest, FileNameOfThePicturePath) {
  const std::string dir = ".";
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(ddb::encode(sample(8, 8), {2, false, false, false, false}, bytes, error));
  write_file(dir + "/images/common/x.ddb", bytes);
  write_file(dir + "/images/noext.ddb", bytes);
  // The single byte E9 is what U+00E9 becomes when cut to its low byte. With this file present,
  // that case can fail only because the name is refused, not because the file is absent.
  write_file(dir + "/images/\xE9.ddb", bytes);
  write_file(dir + "/images/x.ddb", bytes);

  // Relative paths are taken from the working directory.
  struct Case {
    const wchar_t* path;
    int loaded;
  };
  const Case cases[] = {
      {L"images\\common\\x.png", 1},  // backslashes are separators, the extension becomes .ddb
      {L"./images/common/x.png", 1},
      {L"images/common/x.PNG", 1},
      {L"images/noext", 1},             // no '.' at all: the name ".ddb" alone (written for this case)
      {L"./images/common/x", 0},        // cut at the '.' of "./": ".ddb" again, absent now
      {L"images/\u00E9.png", 0},        // not plain ASCII
      {L"images/\u0178.png", 0},        // its low byte would read as "images/x.png"
      {L"images/common/../common/x.png", 0},
      {L"images/common/..\\common/x.png", 0},
      {L"", 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << "case " << i);
    SceneRaster r = {};
    const std::wstring p = c.path;
    // The bare ".ddb" exists just for this case; the next path resolves to the same name and
    // expects to find nothing.
    if (p == L"images/noext") write_file(dir + "/.ddb", bytes);
    const int ok = egl_LoadDDB(c.path, &r);
    // Removed before the result is checked, so a failed expectation cannot leave it for the later
    // cases.
    if (p == L"images/noext") std::filesystem::remove(dir + "/.ddb");
    EXPECT_EQ(ok, c.loaded);
    if (r.bitmap != nullptr) keep_.push_back(r.bitmap);
  }
}

TEST_F(DdbTest, ReloadingReleasesTheOldTextureDeferred) {
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(ddb::encode(sample(40, 20), {2, true, true, false, false}, bytes, error));
  const std::string base = "pic";
  write_file(base + ".ddb", bytes);
  const size_t blocks = physmem::blocks_in_use();
  SceneRaster r = {};
  // Loaded directly, not through load_file: the reload below releases this bitmap, and keep_ would
  // destroy it a second time.
  ASSERT_EQ(egl_LoadDDB(widen(base + ".png").c_str(), &r), 1);
  EglBitmap* first = r.bitmap;
  // One block for the colour plane and one for the alpha map.
  EXPECT_EQ(physmem::blocks_in_use(), blocks + 2);
  ASSERT_EQ(egl_LoadDDB(widen(base + ".png").c_str(), &r), 1);
  // The old bitmap is still waiting for deletion, so the new one cannot have its address.
  EXPECT_NE(r.bitmap, first);
  // A bitmap counts as one pending deletion although it holds two blocks.
  EXPECT_EQ(egl_DeletedImagesPending(), 1);
  egl_FlushDeletedImages();
  // After the flush the old pair is gone and the new pair remains, so the count is the same as
  // after the first load.
  EXPECT_EQ(physmem::blocks_in_use(), blocks + 2);
  // A failed load releases the texture too.
  std::filesystem::remove(base + ".ddb");
  EXPECT_EQ(egl_LoadDDB(widen(base + ".png").c_str(), &r), 0);
  EXPECT_EQ(r.bitmap, nullptr);
  egl_FlushDeletedImages();
  EXPECT_EQ(physmem::blocks_in_use(), blocks);
  // A loaded texture destroyed like an engine bitmap gives its memory back too.
  write_file(base + ".ddb", bytes);
  ASSERT_EQ(egl_LoadDDB(widen(base + ".png").c_str(), &r), 1);
  egl_DestroyBitmap(0, r.bitmap);
  egl_FlushDeletedImages();
  EXPECT_EQ(physmem::blocks_in_use(), blocks);
}

TEST_F(DdbTest, ConverterToolWritesWhatTheLoaderReads) {
  const std::string dir = ".";
  const ddb::Rgba p = sample(33, 17);
  std::string error;
  ASSERT_TRUE(ddb::write_png(dir + "/in.png", p, error)) << error;
  const std::string tool = HMI_DDB_CONVERT;
  // The exit status must be 0. The sample has varying alpha, so --auto is expected to choose
  // colour with an alpha map, which the flags and alphaImage below confirm.
  ASSERT_EQ(std::system((tool + " --auto --rle --pow2 " + dir + "/in.png " + dir + "/in.ddb").c_str()), 0);
  SceneRaster r = {};
  ASSERT_EQ(egl_LoadDDB(widen(dir + "/in.png").c_str(), &r), 1);
  keep_.push_back(r.bitmap);
  EXPECT_EQ(r.bitmap->flags, 0x65u | EGL_BMP_LOADED);
  EXPECT_EQ(r.alphaImage, 0u);
  EXPECT_EQ(colour_at(r.bitmap, 5, 7), rgb555(p.at(5, 7)[0], p.at(5, 7)[1], p.at(5, 7)[2]));
  // A pixel in the last row: alpha is 30 * 5 + 16 = 166, which is right only if the tool and the
  // loader agree on the row length.
  EXPECT_EQ(alpha_at(r.bitmap, 30, 16), p.at(30, 16)[3]);
  // What the loader refuses the tool does not write.
  EXPECT_NE(std::system((tool + " --kind texture --rle " + dir + "/in.png " + dir + "/t.ddb 2>/dev/null").c_str()),
            0);
  // A refused conversion must not leave an output file either.
  EXPECT_FALSE(std::filesystem::exists(dir + "/t.ddb"));
  EXPECT_NE(std::system((tool + " " + dir + "/missing.png " + dir + "/m.ddb 2>/dev/null").c_str()), 0);
}

}  // namespace
}  // namespace image_test
