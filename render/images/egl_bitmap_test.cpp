// Texture records: every conversion of egl_FillBitmap with its row layouts,
// device data used in place, the image bank, and release at once or deferred.
#include <cstdlib>
#include <cstring>

#include "image_test_support.h"
#include "kernel/physmem/physmem.h"

namespace image_test {
namespace {

class BitmapTest : public ImageTest {};

// One source format: type and palette bits go into the image description, pow2 selects the row
// layout.
struct Conversion {
  const char* name;
  uint32_t type;
  uint8_t paletteBits;
  bool pow2;
};

// Source pixel (x, y) as 8-bit RGBA.
uint32_t source(uint32_t x, uint32_t y) {
  // Packed with red in the top byte and alpha in the lowest. Over the 7 x 3 source pixels every
  // channel fits its byte: the largest red is 6 x 40 + 7 = 247, the largest alpha 8 x 30 + 5 =
  // 245. Pixel (4, 2) is red 167, green 143, blue 73, alpha 185.
  return (x * 40 + 7) << 24 | (y * 70 + 3) << 16 | (x * y * 9 + 1) << 8 | ((x + y) * 30 + 5);
}

TEST_F(BitmapTest, ConversionsFillEveryRowLayout) {
  // Width 5 is not a multiple of 8 and height 3 is not a power of two, so both padding columns and
  // a padding row occur.
  const uint32_t w = 5, h = 3;
  const Conversion cases[] = {
      {"indexed", 3, 8, false}, {"indexed pow2", 3, 8, true}, {"32-bit", 3, 0, false},
      {"32-bit pow2", 3, 0, true}, {"24-bit", 5, 0, false},   {"24-bit pow2", 5, 0, true},
      {"alpha", 7, 0, false},    {"alpha pow2", 7, 0, true},
  };
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.name);
    // Source rows are wider than the picture: they advance by the row length.
    const uint32_t rowLength = 7;
    std::vector<uint8_t> px;
    std::vector<uint32_t> table(256, 0);
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < rowLength; ++x) {
        const uint32_t v = source(x, y);
        const uint8_t r = v >> 24, g = v >> 16 & 0xFF, b = v >> 8 & 0xFF, a = v & 0xFF;
        if (c.type == 3 && c.paletteBits == 8) {
          // Each source pixel gets its own index, 0 to 20, so its table entry holds that pixel's
          // colour alone. The table wants alpha in the top byte, unlike source().
          const uint8_t i = static_cast<uint8_t>(y * rowLength + x);
          table[i] = uint32_t{a} << 24 | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
          px.push_back(i);
        } else if (c.type == 3) {
          // Blue comes first here, while the 24-bit case below starts with red; a mix-up in either
          // conversion changes the expected colours.
          px.insert(px.end(), {b, g, r, a});
        } else if (c.type == 5) {
          px.insert(px.end(), {r, g, b});
        } else {
          px.push_back(a);
        }
      }
    }
    // The table is passed in every case but is read only for indexed pixels.
    EglImageDesc d = {w, h, rowLength, c.paletteBits, c.type, 256, table.data(), px.data()};
    EglBitmap* t = egl_NewBitmap();
    ASSERT_EQ(egl_FillBitmap(0, t, &d, 0, 0, c.pow2), 0);
    textures_.push_back(t);
    // 1 is the valid flag and 4 the power-of-two flag. A converted alpha map does not set the
    // one-bit alpha flag.
    EXPECT_EQ(t->flags, c.pow2 ? 5u : 1u);
    const bool colour = c.type != 7, alpha = c.type != 5;
    ASSERT_EQ(t->colour.virt != 0, colour);
    ASSERT_EQ(t->alpha.virt != 0, alpha);
    // Rows: colour 2 x w (2 x P(w) with the power-of-two layout) rounded up to
    // 8 bytes, alpha w rounded up to 8 (max(P(w), 8)), and the padding row.
    const uint32_t pc = 16, pa = 8, rows = c.pow2 ? 4 : 3;
    // Both layouts give the same pitches at this width: colour 10 bytes rounds up to 16, as does 2
    // x 8, and alpha 5 rounds up to 8. Only the padding row tells them apart.
    EXPECT_EQ(egl_ColourPitch(t->flags, w), pc);
    EXPECT_EQ(egl_AlphaPitch(t->flags, w), pa);
    if (colour) {
      EXPECT_GE(t->colour.size, rows * pc);
    }
    if (alpha) {
      EXPECT_GE(t->alpha.size, rows * pa);
    }
    // Runs over the padding as well. Expected padding is 0, which differs from a converted black
    // pixel, 0x8000, so stray writes of black would be noticed.
    for (uint32_t y = 0; y < rows; ++y) {
      for (uint32_t x = 0; x < pa; ++x) {
        const uint32_t v = source(x, y);
        const bool inside = x < w && y < h;
        if (colour) {
          const uint16_t want = inside ? rgb555(v >> 24, v >> 16 & 0xFF, v >> 8 & 0xFF) : 0;
          EXPECT_EQ(colour_at(t, x, y), want) << x << "," << y;
        }
        if (alpha) {
          EXPECT_EQ(alpha_at(t, x, y), inside ? (v & 0xFF) : 0u) << x << "," << y;
        }
      }
    }
  }
}

TEST_F(BitmapTest, PowerOfTwoLayoutOfWiderPictures) {
  // 100 wide: colour rows 256 bytes, alpha rows 128; 60 lines and a padding row.
  std::vector<uint8_t> px(100 * 60 * 4, 0xFF);
  // Without palette bits type 3 is 32-bit, so the missing table is accepted.
  EglImageDesc d = {100, 60, 100, 0, 3, 0, nullptr, px.data()};
  EglBitmap* t = egl_NewBitmap();
  ASSERT_EQ(egl_FillBitmap(0, t, &d, 0, 0, 1), 0);
  textures_.push_back(t);
  EXPECT_EQ(egl_ColourPitch(t->flags, 100), 256u);
  EXPECT_EQ(egl_AlphaPitch(t->flags, 100), 128u);
  // 60 is not a power of two, hence 61 rows: 15616 bytes of colour and 7808 of alpha.
  EXPECT_EQ(t->colour.size, 61u * 256);
  EXPECT_EQ(t->alpha.size, 61u * 128);
  // The last pixel of the picture, white with bit 15 set. Column 100 next to it is the first one
  // past the width.
  EXPECT_EQ(colour_at(t, 99, 59), 0xFFFF);
  EXPECT_EQ(colour_at(t, 100, 59), 0);  // padding column
  EXPECT_EQ(alpha_at(t, 0, 60), 0);     // padding row
}

// Each description is refused at some check, and the block count shows that no video memory stays
// allocated afterwards.
TEST_F(BitmapTest, RefusedDescriptionsLeaveNothing) {
  std::vector<uint8_t> px(64 * 4, 0x80);
  std::vector<uint32_t> table(256, 0xFF112233);
  struct Case {
    const char* name;
    EglImageDesc d;
    int kind;
  };
  // Palette bits other than 0 and 8 are refused for type 3, and any at all for type 5. Kind 1
  // matches no branch of egl_FillBitmap. The 0x8002 case fails because a vector's memory has no
  // physical address, the 0x8004 case because kind 4 has no format record.
  const Case cases[] = {
      {"unknown type", {4, 4, 4, 0, 4, 0, nullptr, px.data()}, 0},
      {"one palette bit", {4, 4, 4, 1, 3, 2, table.data(), px.data()}, 0},
      {"indexed without table", {4, 4, 4, 8, 3, 0, nullptr, px.data()}, 0},
      {"24-bit with palette", {4, 4, 4, 8, 5, 256, table.data(), px.data()}, 0},
      {"kind 1", {4, 4, 4, 0, 3, 0, nullptr, px.data()}, 1},
      {"width 0", {0, 4, 4, 0, 3, 0, nullptr, px.data()}, 0},
      {"height 0", {4, 0, 4, 0, 5, 0, nullptr, px.data()}, 0},
      {"too wide", {2049, 1, 2049, 0, 7, 0, nullptr, px.data()}, 0},
      {"no pixels", {4, 4, 4, 0, 5, 0, nullptr, nullptr}, 0},
      {"device data outside video memory", {4, 4, 8, 0, 0x8002, 0, nullptr, px.data()}, 0},
      {"unknown device format", {4, 4, 8, 0, 0x8004, 0, nullptr, px.data()}, 0},
  };
  const size_t before = physmem::blocks_in_use();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(egl_CreateBitmap(0, &c.d, c.kind, 0, nullptr), nullptr);
    EXPECT_EQ(physmem::blocks_in_use(), before);
  }
  // Without a current layer nothing is made either.
  egl_SelectLayer(1);
  // The next refusal must come from the missing layer, so this is checked first. The same
  // description succeeds once layer 0 is selected again.
  ASSERT_EQ(gc_->layer, nullptr);
  const EglImageDesc ok = {4, 4, 4, 0, 5, 0, nullptr, px.data()};
  EXPECT_EQ(egl_CreateBitmap(0, &ok, 0, 0, nullptr), nullptr);
  egl_SelectLayer(0);
  EglBitmap* t = egl_CreateBitmap(0, &ok, 0, 0, nullptr);
  ASSERT_NE(t, nullptr);
  textures_.push_back(t);
}

// The table has two entries, so indices 2 and 255 lie past its end and must not be looked up.
TEST_F(BitmapTest, IndexedPixelsPastTheTableAreTransparentBlack) {
  std::vector<uint32_t> table = {0xFFFF0000u, 0x8000FF00u};
  std::vector<uint8_t> px = {0, 1, 2, 255};
  EglImageDesc d = {4, 1, 4, 8, 3, 2, table.data(), px.data()};
  EglBitmap* t = egl_CreateBitmap(0, &d, 0, 0, nullptr);
  ASSERT_NE(t, nullptr);
  textures_.push_back(t);
  // Full red: 0x8000 | 31 << 10. The second entry is green at alpha 0x80, giving 0x8000 | 31 << 5
  // = 0x83E0.
  EXPECT_EQ(colour_at(t, 0, 0), 0xFC00);
  EXPECT_EQ(alpha_at(t, 0, 0), 0xFF);
  EXPECT_EQ(colour_at(t, 1, 0), 0x83E0);
  EXPECT_EQ(alpha_at(t, 1, 0), 0x80);
  // Black keeps bit 15 set; the pixel is transparent through its alpha plane alone.
  EXPECT_EQ(colour_at(t, 2, 0), 0x8000);
  EXPECT_EQ(alpha_at(t, 3, 0), 0);
}

TEST_F(BitmapTest, DrawableTextureHasPaddedColourRows) {
  // Type 0 and null pixels would be refused for kind 0, but a drawable texture reads neither.
  const EglImageDesc d = {20, 5, 20, 0, 0, 0, nullptr, nullptr};
  EglBitmap* t = egl_CreateBitmap(0, &d, 2, 0, nullptr);
  ASSERT_NE(t, nullptr);
  textures_.push_back(t);
  // Valid, one-bit alpha and power-of-two (1 + 2 + 4). Kind 2 sets the layout flag itself,
  // although no raster asks for it here.
  EXPECT_EQ(t->flags, 0x07u);
  EXPECT_EQ(t->alpha.virt, 0u);
  EXPECT_EQ(t->colour.size, 6u * 64);  // 5 lines and the padding row of max(2 x 32, 64) bytes
}

TEST_F(BitmapTest, DeviceDataIsUsedInPlace) {
  // Four rows of 8 bytes suit each plane: 4 colour pixels take 8 bytes, and 4 alpha bytes round up
  // to 8.
  DrvVideoBuffer colour = {0, 0, 4 * 8}, alpha = {0, 0, 4 * 8}, mask = {0, 0, 4 * 8};
  ASSERT_EQ(drv_video_alloc(&colour), 1);
  ASSERT_EQ(drv_video_alloc(&alpha), 1);
  ASSERT_EQ(drv_video_alloc(&mask), 1);
  const void* c = reinterpret_cast<const void*>(colour.virt);
  const void* a = reinterpret_cast<const void*>(alpha.virt);
  const void* m = reinterpret_cast<const void*>(mask.virt);

  const EglImageDesc withMap = {4, 4, 8, 0, 0x8002, 0, a, c};
  EglBitmap* t = egl_CreateBitmap(0, &withMap, 0, 0, nullptr);
  ASSERT_NE(t, nullptr);
  // Foreign (0x20) and valid (0x01). The alpha map does not add the one-bit alpha flag; the 0x8082
  // case below does, giving 0x23.
  EXPECT_EQ(t->flags, 0x21u);
  EXPECT_EQ(t->colour.virt, colour.virt);
  EXPECT_EQ(t->colour.physical, colour.physical);
  EXPECT_EQ(t->colour.size, 4u * 8);
  EXPECT_EQ(t->alpha.physical, alpha.physical);
  EXPECT_EQ(t->alpha.size, 4u * 8);
  // Made over foreign memory: freed at once, the memory stays.
  EXPECT_EQ(egl_DestroyBitmap(0, t), 0);
  // Nothing pending shows that the record did not go through deferred deletion.
  EXPECT_EQ(egl_DeletedImagesPending(), 0);

  const EglImageDesc oneBit = {4, 4, 8, 0, 0x8082, 0, nullptr, c};
  t = egl_CreateBitmap(0, &oneBit, 0, 0, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->flags, 0x23u);
  EXPECT_EQ(t->alpha.virt, 0u);
  egl_DestroyBitmap(0, t);

  // 8-bit device data is an alpha plane.
  const EglImageDesc maskDesc = {4, 4, 8, 0, 0x8001, 0, nullptr, m};
  t = egl_CreateBitmap(0, &maskDesc, 0, 0, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->colour.virt, 0u);
  EXPECT_EQ(t->alpha.physical, mask.physical);
  EXPECT_EQ(t->alpha.size, 4u * 8);
  egl_DestroyBitmap(0, t);
  const EglImageDesc maskWithMap = {4, 4, 8, 0, 0x8001, 0, a, m};
  // 8-bit data already fills the alpha plane, so a second map is refused.
  EXPECT_EQ(egl_CreateBitmap(0, &maskWithMap, 0, 0, nullptr), nullptr);

  // Destroying the textures left these buffers allocated, so the test releases them itself.
  drv_video_free(&colour);
  drv_video_free(&alpha);
  drv_video_free(&mask);
}

TEST_F(BitmapTest, BankBitmapsLieInTheVideoMemoryCopyOfTheBank) {
  std::vector<uint8_t> bank(1000);
  for (size_t i = 0; i < bank.size(); ++i) bank[i] = static_cast<uint8_t>(i * 7);
  ASSERT_EQ(egl_InstallImageBank(0, bank.data(), static_cast<uint32_t>(bank.size())), 1);
  ASSERT_NE(pSceneImageBanks[0], 0u);
  EXPECT_NE(physmem::phys(reinterpret_cast<const void*>(pSceneImageBanks[0])), 0u);

  const auto* p = static_cast<const uint8_t*>(egl_ImageAddress(0x00000100u));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, bank[0x100]);
  // The bank holds 1000 bytes, so 999 is the last valid offset.
  EXPECT_EQ(egl_ImageAddress(1000), nullptr);        // past the bank
  EXPECT_EQ(egl_ImageAddress(1u << 23), nullptr);    // bank 1 does not exist
  EXPECT_EQ(egl_ImageAddress(0x7F800000u), nullptr);  // bank 255

  // An 8 x 8 pattern with 8-byte rows at offset 0x200 of the bank.
  const EglImageDesc d = {8, 8, 8, 0, 0, 0, nullptr, egl_ImageAddress(0x200)};
  EglBitmap* t = egl_CreateBankBitmap(0, &d);
  ASSERT_NE(t, nullptr);
  // Foreign and valid but not marked as loaded, which is why destroying it below leaves nothing
  // pending.
  EXPECT_EQ(t->flags, 0x21u);
  EXPECT_EQ(t->alpha.size, 64u);
  // p is at offset 0x100 and the pattern at 0x200, so their physical addresses differ by 0x100.
  EXPECT_EQ(t->alpha.physical, physmem::phys(p) + 0x100);
  EXPECT_EQ(egl_DestroyBitmap(0, t), 0);
  EXPECT_EQ(egl_DeletedImagesPending(), 0);

  // The same pixels where the program holds them have no physical address.
  const EglImageDesc host = {8, 8, 8, 0, 0, 0, nullptr, bank.data()};
  EXPECT_EQ(egl_CreateBankBitmap(0, &host), nullptr);
  // The bank bitmap was destroyed before this, since its pixels lie in the bank's buffer.
  egl_ReleaseImageBanks();
  EXPECT_EQ(egl_ImageAddress(0x100), nullptr);
}

TEST_F(BitmapTest, OwnedTexturesAreReleasedAfterTheEngineIsIdle) {
  std::vector<uint8_t> px(16 * 3, 0x40);
  const EglImageDesc d = {4, 4, 4, 0, 5, 0, nullptr, px.data()};
  const size_t before = physmem::blocks_in_use();
  EglBitmap* t = egl_CreateBitmap(0, &d, 0, 0, nullptr);
  ASSERT_NE(t, nullptr);
  SceneRaster r = {};
  r.bitmap = t;
  // The raster gives up its texture immediately, but the video memory remains in use until the
  // flush below. The second call finds no texture and returns 0.
  EXPECT_EQ(egl_FreeRasterTexture(&r), 1);
  EXPECT_EQ(r.bitmap, nullptr);
  EXPECT_EQ(egl_FreeRasterTexture(&r), 0);
  EXPECT_EQ(egl_DeletedImagesPending(), 1);
  EXPECT_GT(physmem::blocks_in_use(), before);
  egl_FlushDeletedImages();
  EXPECT_EQ(physmem::blocks_in_use(), before);
}

TEST_F(BitmapTest, FormatRecords) {
  EXPECT_EQ(egl_ImageFormat(0x8001), &sceneImageFormatMDDB);
  EXPECT_EQ(egl_ImageFormat(0x8002), &sceneImageFormatDDB);
  // Only the low four bits matter: 0x0083 is a texture although the device bit is clear and the
  // alpha bit set. Kinds 0 and 4 have no record.
  EXPECT_EQ(egl_ImageFormat(0x0083), &sceneImageFormatTDDB);
  EXPECT_EQ(egl_ImageFormat(0x8000), nullptr);
  EXPECT_EQ(egl_ImageFormat(0x8004), nullptr);
  EXPECT_EQ(sceneImageFormatDDB.bitsPerPixel, 16);
  EXPECT_EQ(sceneImageFormatDDB.redShift, 10);
  EXPECT_EQ(sceneImageFormatMDDB.alphaBits, 8);
  EXPECT_EQ(sceneImageFormatTDDB.padBits, 512);
}

}  // namespace
}  // namespace image_test
