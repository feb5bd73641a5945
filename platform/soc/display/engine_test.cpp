// Drawing engine: every command-word family on small buffers with exact pixels,
// and the faults that end a list.
#include "soc/display/engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kernel/physmem/physmem.h"
#include "soc/core/regbus.h"
#include "soc/display/test_support.h"

namespace soc::display {
namespace {

using test::List;
using test::VideoBlock;
using test::xy;

constexpr uint32_t k16 = 0x8000;
constexpr uint32_t k8 = 0;
constexpr uint32_t k32 = 0x10000;
// One top bit and three 5-bit channels: 0xFC00 is bit 15 plus 31 in bits 10 to 14. Black is 0x8000
// and not 0, since a pixel with bit 15 clear counts as transparent in some tests.
constexpr uint16_t kRed = 0xFC00, kGreen = 0x83E0, kBlue = 0x801F, kWhite = 0xFFFF, kBlack = 0x8000;

// Faults collect in a list outside the engine, so the fixture empties it around each test and
// fails a test that leaves one behind, unless the test has set expect_fault_.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { soc::clear_faults(); }
  void TearDown() override {
    // front() is evaluated only when the check fails, because gtest skips the streamed message on
    // success; an empty list is therefore not asked for its first entry.
    if (!expect_fault_) {
      EXPECT_TRUE(soc::faults().empty()) << soc::faults().front();
    }
    soc::clear_faults();
  }

  // Runs l (with the end words appended unless told otherwise).
  bool run(List l, bool append_end = true) {
    // l is a copy, so the end words do not reach the caller's list.
    if (append_end) l.end();
    l.write_to(list_);
    return engine_.run(list_.phys(), static_cast<uint32_t>(l.size()));
  }

  VideoBlock list_{64 * 1024};
  DrawingEngine engine_;
  bool expect_fault_ = false;
};

// A 16-bit surface of w x h pixels, pitch w, filled with one colour.
struct Surface16 {
  Surface16(int w, int h, uint16_t fill = 0) : w(w), h(h), block(size_t(w) * h * 2) {
    for (int i = 0; i < w * h; ++i) px()[i] = fill;
  }
  uint16_t* px() const { return block.as<uint16_t>(); }
  uint16_t at(int x, int y) const { return px()[y * w + x]; }
  int count(uint16_t v) const {
    int n = 0;
    for (int i = 0; i < w * h; ++i) n += px()[i] == v;
    return n;
  }
  // Pixels equal to v as a string of rows ('#' = v, '.' otherwise).
  std::string map(uint16_t v) const {
    std::string s;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) s += at(x, y) == v ? '#' : '.';
      s += '\n';
    }
    return s;
  }
  int w, h;
  VideoBlock block;
};

// Reference blend, channel by channel, rounded to nearest by adding 127 before dividing by 255.
// Red over white at alpha 128: red stays 31, green and blue become (31 * 127 + 127) / 255 = 15,
// giving 0xFDEF. Alpha 0 returns d and 255 returns s, with bit 15 set either way.
uint16_t blend16(uint16_t s, uint16_t d, unsigned a) {
  auto ch = [&](int sh) { return ((((s >> sh) & 31) * a + ((d >> sh) & 31) * (255 - a) + 127) / 255) << sh; };
  return uint16_t(0x8000 | ch(10) | ch(5) | ch(0));
}

TEST_F(EngineTest, SetUpBlockAndHeaderRunWithoutFaults) {
  Surface16 s(16, 4, kWhite);
  const auto setup = test::setup_block(1280, 422);
  ASSERT_EQ(setup.size(), 43u);
  List l;
  l({0x40000000}).add(test::list_header(s.block.phys(), 16, k16)).add(setup);
  l({0xFF000000});
  EXPECT_TRUE(run(l)) << engine_.last_fault();
  // Both values were loaded by the list: 0xF1012010 in the set-up block is followed by 0x60,
  // 0xF101010A in the header by 0x600. Such a 0xF1 word holds the number of values in bits 16 to
  // 23 and the first register below them.
  EXPECT_EQ(engine_.reg(0x2010), 0x60u);
  EXPECT_EQ(engine_.reg(0x010A), 0x600u);
  EXPECT_EQ(s.count(kWhite), 16 * 4);  // set-up draws nothing
}

struct FillCase {
  const char* name;
  std::function<void(List&, uint32_t phys)> setup;  // after the target is set
  uint32_t pos, size;
  const char* expect;  // 8 x 4, '#' = filled
};

TEST_F(EngineTest, OpaqueFillCases) {
  // The clip includes both of its edges: 2 to 4 leaves three columns, and a left edge of 5 past a
  // right edge of 4 leaves none. A fill of width 5 at x 6 stops at the pitch of 8, painting
  // columns 6 and 7 without wrapping to the next row. Width 0 paints nothing and is no fault.
  const FillCase cases[] = {
      {"plain", [](List&, uint32_t) {}, xy(1, 1), xy(3, 2),
       "........\n"
       ".###....\n"
       ".###....\n"
       "........\n"},
      {"clipped", [](List& l, uint32_t) { l.clip(k16, 2, 0, 4, 1); }, xy(0, 0), xy(8, 4),
       "..###...\n"
       "..###...\n"
       "........\n"
       "........\n"},
      {"clip off again",
       [](List& l, uint32_t) {
         l.clip(k16, 2, 0, 4, 1);
         // Rewrites 0x108 without the 0x300 bits that clip() adds, while the rectangle in 0x115 to
         // 0x118 stays loaded, so those bits alone switch the clip.
         l.reg(0x108, k16);
       },
       xy(6, 2), xy(2, 2),
       "........\n"
       "........\n"
       "......##\n"
       "......##\n"},
      {"empty clip draws nothing", [](List& l, uint32_t) { l.clip(k16, 5, 0, 4, 3); }, xy(0, 0), xy(8, 4),
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"cut at the pitch", [](List&, uint32_t) {}, xy(6, 3), xy(5, 1),
       "........\n"
       "........\n"
       "........\n"
       "......##\n"},
      {"zero size", [](List&, uint32_t) {}, xy(2, 2), xy(0, 2),
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One spare row below the 4 visible ones catches writes past the rows.
    Surface16 s(8, 5, kBlack);
    List l;
    // target() reloads 0x108 without the clip bits, so it has to come before the case's own
    // set-up, and a clip from an earlier case cannot cut this fill.
    l.target(s.block.phys(), 8, k16);
    c.setup(l, s.block.phys());
    l.reg(0x120, kRed)({0x09410000, c.pos, c.size});
    ASSERT_TRUE(run(l)) << engine_.last_fault();
    EXPECT_EQ(s.map(kRed), std::string(c.expect) + "........\n");
  }
}

TEST_F(EngineTest, FillConvertsTheColourToThe32And8BitFormats) {
  VideoBlock b32(4 * 4 * 2), b8(8 * 2);
  List l;
  l.target(b32.phys(), 4, k32).reg(0x120, 0x8000 | 31 << 10 | 16 << 5 | 1)({0x09410000, xy(1, 0), xy(2, 1)});
  l.target(b8.phys(), 8, k8).reg(0x120, 0x12AB)({0x09410000, xy(0, 1), xy(3, 1)});
  ASSERT_TRUE(run(l)) << engine_.last_fault();
  const uint32_t* p = b32.as<uint32_t>();
  EXPECT_EQ(p[0], 0u);
  // Widening repeats a channel's top bits at the bottom: 16 becomes 16 * 8 + 16 / 4 = 132, and 31
  // becomes 248 + 7 = 255. The top byte is 0xFF.
  EXPECT_EQ(p[1], 0xFFFF8408u);  // 31 -> 255, 16 -> 132, 1 -> 8
  EXPECT_EQ(p[2], 0xFFFF8408u);
  EXPECT_EQ(p[3], 0u);
  const uint8_t* q = b8.data();
  // The low byte of 0x12AB is stored as it is. With a pitch of 8, q[8] to q[10] are the filled
  // pixels of row 1.
  EXPECT_EQ(q[8], 0xAB);
  EXPECT_EQ(q[10], 0xAB);
  EXPECT_EQ(q[11], 0);
  EXPECT_EQ(q[0], 0);
}

TEST_F(EngineTest, CopyMovesRectanglesBetweenAndWithinBuffers) {
  Surface16 src(8, 4), dst(8, 4, kBlack);
  for (int i = 0; i < 32; ++i) src.px()[i] = uint16_t(0x8000 | i);
  List l;
  l.target(dst.block.phys(), 8, k16);
  // 3 x 2 from (4, 1) to (1, 2).
  l({0x0F440000, src.block.phys() & 0x3FFFFFF, 8, xy(4, 1), dst.block.phys() & 0x3FFFFFF, 8, xy(1, 2), xy(3, 2)});
  ASSERT_TRUE(run(l)) << engine_.last_fault();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool in = x >= 1 && x <= 3 && y >= 2 && y <= 3;
      EXPECT_EQ(dst.at(x, y), in ? src.at(x + 3, y - 1) : kBlack) << x << "," << y;
    }
  // Overlapping copy down and right inside one buffer keeps the source intact.
  List m;
  m.target(src.block.phys(), 8, k16);
  // A copy in plain top-to-bottom order would fail here: it writes (1, 1) from (0, 0) and would
  // then read that new value for (2, 2), which must receive the old pixel 9.
  m({0x0F440000, src.block.phys(), 8, xy(0, 0), src.block.phys(), 8, xy(1, 1), xy(6, 3)});
  ASSERT_TRUE(run(m)) << engine_.last_fault();
  for (int y = 1; y < 4; ++y)
    for (int x = 1; x < 7; ++x) EXPECT_EQ(src.at(x, y), 0x8000 | ((y - 1) * 8 + x - 1)) << x << "," << y;
}

// Rows of every length around the copy's 16- and 32-byte chunks, with and
// without the AVX2 loops: each row lands whole, and nothing beside it moves.
TEST_F(EngineTest, CopyWritesEveryRowLengthExactly) {
  constexpr int kPitch = 300;
  for (bool wide : {true, false})
    for (int w : {7, 8, 9, 15, 16, 17, 24, 31, 32, 33, 48, 63, 64, 65, 100, 129, 257}) {
      Surface16 src(kPitch, 4), dst(kPitch, 4, kBlack);
      // 37 is odd, so the low 15 bits differ for all 1200 pixels and a shifted row cannot match.
      // Pixel 0 alone equals kBlack, and the copy starts at x 3, so an unwritten pixel is noticed
      // too.
      for (int i = 0; i < kPitch * 4; ++i) src.px()[i] = uint16_t(0x8000 | (i * 37));
      engine_.set_wide_vectors(wide);
      List l;
      l.target(dst.block.phys(), kPitch, k16);
      // kPitch has to stay constexpr: a braced uint32_t list takes an int only when it is a
      // constant that fits.
      l({0x0F440000, src.block.phys(), kPitch, xy(3, 0), dst.block.phys(), kPitch, xy(5, 1), xy(w, 2)});
      ASSERT_TRUE(run(l)) << engine_.last_fault();
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < kPitch; ++x) {
          const bool in = x >= 5 && x < 5 + w && y >= 1 && y <= 2;
          ASSERT_EQ(dst.at(x, y), in ? src.at(x - 2, y - 1) : kBlack) << "width " << w << " wide " << wide << " at "
                                                                     << x << "," << y;
        }
    }
}

TEST_F(EngineTest, CopyHonoursClipAndTransparentSourcePixels) {
  Surface16 src(4, 1), dst(4, 1, kBlack);
  src.px()[0] = kRed;
  src.px()[1] = 0x001F;  // bit 15 clear: transparent when asked
  src.px()[2] = kGreen;
  src.px()[3] = kBlue;
  List l;
  // clip() has to follow target(), which rewrites 0x108 without the clip bits. The 2 in 0x10C asks
  // for source pixels with bit 15 clear to be skipped.
  l.target(dst.block.phys(), 4, k16).clip(k16, 0, 0, 2, 0).reg(0x10C, 2);
  l({0x0F440000, src.block.phys(), 4, xy(0, 0), dst.block.phys(), 4, xy(0, 0), xy(4, 1)});
  ASSERT_TRUE(run(l)) << engine_.last_fault();
  EXPECT_EQ(dst.at(0, 0), kRed);
  EXPECT_EQ(dst.at(1, 0), kBlack);
  EXPECT_EQ(dst.at(2, 0), kGreen);
  EXPECT_EQ(dst.at(3, 0), kBlack);  // clipped
}

TEST_F(EngineTest, AlphaMapBlendMixesEachPixelByItsAlpha) {
  Surface16 dst(4, 2, kWhite), col(4, 2, kRed);
  VideoBlock alpha(64 * 3);
  // Alpha map with pitch 64, read from (1, 1): 0, 128, 255, 64.
  const uint8_t a[4] = {0, 128, 255, 64};
  for (int i = 0; i < 4; ++i) alpha.data()[64 + 1 + i] = a[i];
  List l;
  l.target(dst.block.phys(), 4, k16);
  // The map's address loses its low 6 bits here, so the block must start on a 64-byte boundary.
  // The map and the target start at different positions, which shows up a mix-up of the two.
  l({0xF101011D, alpha.phys() & 0x3FFFFC0, 0x1F000000, col.block.phys(), 4, xy(0, 0), 64, xy(1, 1), xy(0, 1),
     xy(4, 1)});
  ASSERT_TRUE(run(l)) << engine_.last_fault();
  for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.at(x, 1), blend16(kRed, kWhite, a[x])) << x;
  EXPECT_EQ(dst.at(0, 1), kWhite);
  EXPECT_EQ(dst.at(2, 1), kRed);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.at(x, 0), kWhite);
}

TEST_F(EngineTest, SpansFillOpaqueAndBlendedRectangles) {
  Surface16 s(8, 4, kWhite);
  List l;
  l.target(s.block.phys(), 8, k16).reg(0x120, kRed);
  // Blended span like a translucent rectangle: x 2..5, y 1..2 at alpha 128.
  l.reg(0x10A, 0x680).reg(0x122, 128);
  // The geometry is 16.16 fixed point: top 1, left edge 2, right edge 6, height 2. The right edge
  // is exclusive, so columns 2 to 5 are drawn.
  l({0x05600000, 1u << 16, 2u << 16, 0, 2u << 16, 0, 6u << 16, 0, 0, 2u << 16});
  ASSERT_TRUE(run(l)) << engine_.last_fault();
  const uint16_t mixed = blend16(kRed, kWhite, 128);
  EXPECT_EQ(s.map(mixed),
            "........\n"
            "..####..\n"
            "..####..\n"
            "........\n");
  // Opaque (0x600) with a sub-pixel left edge at 0.5: the centre of column 0 is on it.
  List m;
  m.target(s.block.phys(), 8, k16).reg(0x120, kBlue).reg(0x10A, 0x600);
  // Left edge 0.5 and right edge 2.0: the centres 0.5 and 1.5 are inside, 2.5 is not, so two
  // columns are drawn in row 3.
  m({0x05600000, 3u << 16, 0x8000, 0, 0x8000, 0, 2u << 16, 0, 0, 1u << 16});
  ASSERT_TRUE(run(m)) << engine_.last_fault();
  EXPECT_EQ(s.map(kBlue),
            "........\n"
            "........\n"
            "........\n"
            "##......\n");
}

TEST_F(EngineTest, TexturedSpanDrawsTheTextureWithItsAlphaBit) {
  // A 4 x 2 texture at (3, 1) of an 8 x 4 target; texel (1, 0) is transparent.
  Surface16 s(8, 4, kBlack), tex(4, 2);
  for (int i = 0; i < 8; ++i) tex.px()[i] = uint16_t(0x8000 | (i + 1));
  tex.px()[1] = 0x0005;
  List l;
  l.target(s.block.phys(), 8, k16);
  l({0xF1010113, tex.block.phys() & 0x3FFFFFF, 0xF1010119, 4 | 2u << 16});
  // Blending is on, but alpha 255 gives the texel back unchanged, which leaves the texel's top bit
  // to decide whether a pixel is drawn.
  l.reg(0x10A, 0x20000680).reg(0x10B, 0x200000).reg(0x122, 255);
  l({0xF1060030, 0, 0x10000, 0, 0, 0, 0x10000});
  l({0x05600000, 1u << 16, 3u << 16, 0, 3u << 16, 0, 7u << 16, 0, 0, 2u << 16});
  ASSERT_TRUE(run(l)) << engine_.last_fault();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      uint16_t want = kBlack;
      if (x >= 3 && x < 7 && y >= 1 && y < 3 && !(x == 4 && y == 1)) want = tex.at(x - 3, y - 1);
      EXPECT_EQ(s.at(x, y), want) << x << "," << y;
    }
}

TEST_F(EngineTest, ThinLinesIncludeBothEnds) {
  Surface16 s(8, 5, kBlack);
  List l;
  l.target(s.block.phys(), 8, k16).reg(0x120, kRed).reg(0x109, 0);
  l({0x73000000, xy(1, 0), 0x04380001, xy(6, 0)});  // horizontal
  l({0x73000000, xy(0, 1), 0x04380001, xy(3, 4)});  // diagonal
  l.reg(0x109, 1u << 24);                           // two pixels wide
  // The second pixel of the width goes below: y 2 covers rows 2 and 3, while the ends stay at
  // columns 5 and 7.
  l({0x73000000, xy(5, 2), 0x04380001, xy(7, 2)});
  ASSERT_TRUE(run(l)) << engine_.last_fault();
  EXPECT_EQ(s.map(kRed),
            ".######.\n"
            "#.......\n"
            ".#...###\n"
            "..#..###\n"
            "...#....\n");
}

TEST_F(EngineTest, TriangleFanFillsEachPixelOnce) {
  // The square (1,1)-(5,1)-(5,5)-(1,5) as a fan of two triangles, blended: a pixel
  // covered twice along the shared diagonal would come out darker.
  Surface16 s(8, 7, kWhite);
  List l;
  l.target(s.block.phys(), 8, k16).reg(0x120, kBlue).reg(0x10A, 0x680).reg(0x122, 128);
  // The second triangle sends two vertices and takes (1, 1) from the first, which makes it (1, 1),
  // (5, 5), (1, 5).
  l({0x71FF0000, xy(1, 1), 0x71FF0001, xy(5, 1), 0x07620002, xy(5, 5), 0x71FF0001, xy(5, 5), 0x07620002,
     xy(1, 5)});
  ASSERT_TRUE(run(l)) << engine_.last_fault();
  const uint16_t once = blend16(kBlue, kWhite, 128);
  // Corners at 1 and 5 fill 1 to 4: the right and bottom edges are exclusive.
  EXPECT_EQ(s.map(once),
            "........\n"
            ".####...\n"
            ".####...\n"
            ".####...\n"
            ".####...\n"
            "........\n"
            "........\n");
  // Leaves room for no third colour. A second blend would take red from 15 to (15 * 127 + 127) /
  // 255 = 7 and drop the pixel from both counts.
  EXPECT_EQ(s.count(once) + s.count(kWhite), 8 * 7);
}

TEST_F(EngineTest, WideLinesHaveSquareEndsAndBlendOnce) {
  Surface16 s(12, 10, kWhite);
  List l;
  // The top byte of 0x109 is the width less one, and 0x80 turns on blending with the alpha in
  // 0x122.
  l.target(s.block.phys(), 12, k16).reg(0x109, (2u << 24) | 0x80).reg(0x122, 128);  // 3 wide, blended
  l({0xCE000000, kRed});
  // An L-shaped strip: (2,2) -> (8,2) -> (8,7); the corner must be blended once.
  l({0xE1150000, 0x30000000, xy(2, 2), 0x30000000, xy(8, 2), 0x30000000, xy(8, 7), 0xE3000000});
  ASSERT_TRUE(run(l)) << engine_.last_fault();
  const uint16_t once = blend16(kRed, kWhite, 128);
  // The ends reach one pixel past their vertices: x 2 to 8 is drawn as 1 to 9, and y 7 ends in row
  // 8.
  EXPECT_EQ(s.map(once),
            "............\n"
            ".#########..\n"
            ".#########..\n"
            ".#########..\n"
            ".......###..\n"
            ".......###..\n"
            ".......###..\n"
            ".......###..\n"
            ".......###..\n"
            "............\n");
  EXPECT_EQ(s.count(once) + s.count(kWhite), 12 * 10);
  // Separate segments (0xE1110000) take vertex pairs.
  List m;
  m.target(s.block.phys(), 12, k16).reg(0x109, 0);
  m({0xCE000000, kGreen, 0xE1110000, 0x30000000, xy(0, 9), 0x30000000, xy(3, 9), 0xE3000000});
  ASSERT_TRUE(run(m)) << engine_.last_fault();
  EXPECT_EQ(s.count(kGreen), 4);
  EXPECT_EQ(s.at(0, 9), kGreen);
  EXPECT_EQ(s.at(3, 9), kGreen);
}

TEST_F(EngineTest, TexturedQuadMapsTheTextureOntoItsCorners) {
  // A 4 x 4 texture drawn unrotated as a quad at (2, 1) is an exact copy; the
  // vertex order is the render layer's: top-left, bottom-left, bottom-right, top-right.
  Surface16 s(8, 6, kBlack), tex(4, 4);
  for (int i = 0; i < 16; ++i) tex.px()[i] = uint16_t(0x8000 | (i * 3 + 1));
  auto v = [](int x, int y, int u, int w) {
    return std::vector<uint32_t>{0x30000000, uint32_t(x) << 16, uint32_t(y) << 16, uint32_t(u), uint32_t(w)};
  };
  List l;
  l.target(s.block.phys(), 8, k16);
  l({0xF1010113, tex.block.phys(), 0xF1010119, 4 | 4u << 16}).reg(0x10A, 0x20000600).reg(0x10B, 0x20);
  // 0x2010 is switched to 0x28 for the quad and put back afterwards to 0x60, the value the set-up
  // block loads.
  l({0xF1012010, 0x28, 0x21180000});
  l.add(v(2, 1, 0, 0)).add(v(2, 5, 0, 0x10000)).add(v(6, 5, 0x10000, 0x10000)).add(v(6, 1, 0x10000, 0));
  l({0x23000000, 0xF1012010, 0x60});
  ASSERT_TRUE(run(l)) << engine_.last_fault();
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool in = x >= 2 && x < 6 && y >= 1 && y < 5;
      EXPECT_EQ(s.at(x, y), in ? tex.at(x - 2, y - 1) : kBlack) << x << "," << y;
    }
}

struct FaultCase {
  const char* name;
  // Gets the address of a good surface and returns the list by value: the calls chained on List()
  // refer to a temporary that is gone after the return statement.
  std::function<List(uint32_t target)> list;
  // False for faults found at the end of the list, where appended words would be taken as the
  // missing operands or supply the end word.
  bool append_end;
  const char* text;  // part of the fault's text
};

TEST_F(EngineTest, FaultsEndTheList) {
  expect_fault_ = true;
  Surface16 s(8, 2, kBlack);
  // An address in the first 64 KB of the arena, never handed out.
  const uint32_t reserved = physmem::kArenaBase + 0x100;
  // Past the end of the arena (bit 26 set: the other 64 MB segment).
  const uint32_t outside = physmem::kArenaBase + physmem::kArenaSize + 0x1000;
  // In the two cases that run past the end, 0x09410000 needs two operands and gets one, and
  // 0xF1040115 announces four values and gets two.
  const FaultCase cases[] = {
      {"unknown word", [](uint32_t) { return List()({0x12345678}); }, true, "unknown command word 0x12345678"},
      {"unknown register", [](uint32_t) { return List()({0xF1010150, 1}); }, true, "unknown register 0x0150"},
      {"operand past the end", [](uint32_t t) { return List().target(t, 8, k16)({0x09410000, 0}); }, false,
       "past the end"},
      {"register load past the end", [](uint32_t) { return List()({0xF1040115, 0, 1}); }, false, "past the end"},
      {"no end word", [](uint32_t) { return List()({0xFF000000}); }, false, "without its end word"},
      {"fill into address 0", [](uint32_t) { return List().target(0, 8, k16)({0x09410000, 0, xy(1, 1)}); }, true,
       "outside video memory"},
      {"fill into the reserved start",
       [=](uint32_t) { return List().target(reserved, 8, k16)({0x09410000, 0, xy(1, 1)}); }, true,
       "outside video memory"},
      {"copy from outside the arena",
       [=](uint32_t t) {
         return List().target(t, 8, k16)({0x0F440000, outside, 8, 0, t, 8, 0, xy(2, 1)});
       },
       true, "outside video memory"},
      {"fill running off the arena's end",
       [](uint32_t) {
         // A row is 8 * 2 = 16 bytes, so the first row just fits before the arena's end and the
         // second is the one that leaves it.
         return List().target(physmem::kArenaBase + physmem::kArenaSize - 16, 8, k16)({0x09410000, 0, xy(8, 2)});
       },
       true, "outside video memory"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    soc::clear_faults();
    // The list also fills pixel (7, 1) after the faulty part: it must not run.
    List l = c.list(s.block.phys());
    if (c.append_end) {
      l.target(s.block.phys(), 8, k16).reg(0x120, kRed)({0x09410000, xy(7, 1), xy(1, 1)});
      l.end();
    }
    EXPECT_FALSE(run(l, false));
    EXPECT_NE(engine_.last_fault().find(c.text), std::string::npos) << engine_.last_fault();
    const auto f = soc::faults();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0], engine_.last_fault());
    EXPECT_EQ(s.at(7, 1), kBlack);
  }
}

TEST_F(EngineTest, ListOutsideVideoMemoryIsAFault) {
  expect_fault_ = true;
  EXPECT_FALSE(engine_.run(0, 4));
  EXPECT_NE(engine_.last_fault().find("list outside video memory"), std::string::npos);
  // A good address with zero words is a fault as well, not an empty success.
  EXPECT_FALSE(engine_.run(list_.phys(), 0));
  EXPECT_EQ(soc::faults().size(), 2u);
}

}  // namespace
}  // namespace soc::display
