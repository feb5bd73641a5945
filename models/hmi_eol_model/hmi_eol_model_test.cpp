// The end-of-line model on its own: the chart's replies and pictures for the
// micro's commands, and the loader's answer to every kind of picture file.
#include <gmock/gmock.h>
#include <png.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hmi_eol_model/hmi_eol_model.h"
#include "logic_test_support.h"

namespace {

// Sends commands to the end-of-line chart through its event functions and checks what comes back:
// the status bytes of queued frames with id 0x8002, the layer's pixel words and its position. The
// fixture copies the pictures into a temporary directory of this process and points HMI_ROOT
// there, so a test can spoil a picture without touching the source folder. It then brings the
// chart up in a fixed order: reset the event, initialize, one run that activates the chart, then
// the start event. The last test does without the fixture because it needs a chart that was never
// started.
constexpr int kW = 1280, kH = 422;

// Status bytes of the replies queued since the last call.
std::vector<int> Replies() {
  std::vector<int> out;
  for (const QueuedFrame& f : LogicTestQueuedFrames())
    if (f.id == 0x8002) out.push_back(f.data.at(0));
  // Drops frames of other ids as well, so a call with an unused result serves to discard
  // everything queued so far.
  LogicTestClearQueuedFrames();
  return out;
}

// Valid only once the layer exists. Rows lie 1280 words apart, so Pixel(2, 1) reads word 1282.
std::uint32_t Pixel(int x, int y) { return HmiEolPixels()[y * kW + x]; }

// Compares whole words, so a stray value in the unused top byte fails too.
bool AllPixels(std::uint32_t word) {
  for (int i = 0; i < kW * kH; ++i)
    if (HmiEolPixels()[i] != word) return false;
  return true;
}

// Writes a PNG of the given kind; each pixel's colour is colour(x, y) as 0xRRGGBB.
void WritePng(const std::string& path, int w, int h, int depth, int type, bool interlaced,
              std::uint32_t (*colour)(int, int)) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // A failed ASSERT leaves only this function; the calling test runs on without the file.
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, depth, type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The two entries are the two colours Checks returns, so a palette picture matches its colour
  // function only when that is Checks.
  png_color palette[2] = {{0x10, 0x20, 0x30}, {0xF0, 0x80, 0x01}};
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 2);
  png_write_info(png, info);
  const int channels = type == PNG_COLOR_TYPE_RGB ? 3 : type == PNG_COLOR_TYPE_RGBA ? 4 : type == PNG_COLOR_TYPE_GRAY ? 1 : 1;
  // Depth must be 8 or 16: a smaller one gives 0 bytes and an empty pixel buffer.
  const int bytes = depth / 8;
  std::vector<png_byte> pixels(static_cast<std::size_t>(w) * h * channels * bytes);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = colour(x, y);
      png_byte* p = &pixels[(static_cast<std::size_t>(y) * w + x) * channels * bytes];
      if (type == PNG_COLOR_TYPE_PALETTE) {
        p[0] = c == 0xF08001 ? 1 : 0;
      } else if (type == PNG_COLOR_TYPE_GRAY) {
        // Keeps the blue byte only, so a grey picture needs a colour function with three equal
        // channels, as Greys has.
        p[0] = c & 0xFF;
      } else {
        // The alpha of 0x55 must leave no trace: the RGBA case expects plain 0x00RRGGBB words,
        // neither blended nor with alpha in the top byte.
        const png_byte rgba[4] = {png_byte(c >> 16), png_byte(c >> 8), png_byte(c), 0x55};
        // At 16 bits both bytes of a sample get the same value (0x10 becomes 0x1010), so byte
        // order does not matter.
        for (int k = 0; k < channels; ++k)
          for (int b = 0; b < bytes; ++b) p[k * bytes + b] = rgba[k];
      }
    }
  std::vector<png_bytep> rows(h);
  for (int y = 0; y < h; ++y) rows[y] = &pixels[static_cast<std::size_t>(y) * w * channels * bytes];
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// Squares of 8 x 8 pixels: (0, 0) gives 0x102030 and (8, 0) gives 0xF08001. The channels of each
// colour differ, so swapped channels are noticed.
std::uint32_t Checks(int x, int y) { return ((x / 8 + y / 8) % 2) != 0 ? 0xF08001 : 0x102030; }
// A ramp that repeats every 256 columns: x = 300 gives 0x2C2C2C.
std::uint32_t Greys(int x, int) { return static_cast<std::uint32_t>(x & 0xFF) * 0x010101; }

class EolModel : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("hmi_eol_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "eol_graphics");
    for (const auto& e : std::filesystem::directory_iterator(HMI_EOL_GRAPHICS))
      std::filesystem::copy_file(e.path(), root_ / "eol_graphics" / e.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    ::setenv("HMI_ROOT", root_.c_str(), 1);
    LogicTestReset();
    HmiEolSetMode(1);
    HmiEolCreateLayer();
    hmi_eol_model_resetEvent();
    hmi_eol_model_initialize();
    // Activation needs a run of its own: an event sent to an inactive chart only activates it, so
    // evStart would otherwise be used up here.
    hmi_eol_model_chart();
    hmi_eol_model_evStart();
    Replies();
  }
  void TearDown() override {
    hmi_eol_model_evExit();
    ::unsetenv("HMI_ROOT");
    std::filesystem::remove_all(root_);
  }
  std::string File(const std::string& name) const { return (root_ / "eol_graphics" / name).string(); }
  std::filesystem::path root_;
};

TEST_F(EolModel, CommandsAnswerAndDrawAsTheTableSays) {
  struct Case {
    const char* what;
    void (*command)();
    std::vector<int> replies;
    std::uint32_t corner;  // pixel (0, 0) afterwards
  };
  // The rows are one sequence on one chart: a row that draws nothing expects the corner left by
  // the row before it.
  const Case cases[] = {
      {"screen 0 is red", [] { hmi_eol_model_evScreen(0); }, {1}, 0xFF0000},
      {"screen 7 is not available and keeps red", [] { hmi_eol_model_evScreen(7); }, {3}, 0xFF0000},
      {"an id not in the table", [] { hmi_eol_model_evScreen(200); }, {3}, 0xFF0000},
      {"a shift outside calibration is ignored", [] { hmi_eol_model_evShift(0, -10, 5); }, {}, 0xFF0000},
      {"a colour fill", [] { hmi_eol_model_evColor(0x10, 0x20, 0x30); }, {1}, 0x102030},
      {"the same fill again answers again", [] { hmi_eol_model_evColor(0x10, 0x20, 0x30); }, {1}, 0x102030},
      {"screen 4 is white", [] { hmi_eol_model_evScreen(4); }, {1}, 0xFFFFFF},
      {"screen 2 after screen 4", [] { hmi_eol_model_evScreen(2); }, {1}, 0x0000FF},
  };
  for (const Case& c : cases) {
    c.command();
    EXPECT_EQ(Replies(), c.replies) << c.what;
    EXPECT_EQ(Pixel(0, 0), c.corner) << c.what;
  }
  EXPECT_TRUE(AllPixels(0x0000FF));
  EXPECT_EQ(stHmiEolActiveMode, 0u);
  hmi_eol_model_evExit();
  EXPECT_EQ(stHmiEolActiveMode, 1u);
  hmi_eol_model_evExit();
  hmi_eol_model_evShift(0, 3, 3);
  EXPECT_THAT(Replies(), ::testing::IsEmpty()) << "exit and shift in normal answer nothing";
}

TEST_F(EolModel, CalibrationShiftsBySignedOffsetsAndLeavingItMovesBack) {
  // Starting at 99 proves that the position call wrote both values.
  std::int32_t x = 99, y = 99;
  hmi_eol_model_evScreen(129);
  EXPECT_EQ(Replies(), std::vector<int>{1});
  HmiEolPosition(&x, &y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
  // 0xF6 is 246 unsigned and -10 as a signed byte.
  hmi_eol_model_evShift(0, static_cast<std::int8_t>(0xF6), 5);
  EXPECT_EQ(Replies(), std::vector<int>{1});
  HmiEolPosition(&x, &y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(-10, 5));
  hmi_eol_model_evScreen(130);  // calibration again: starts from (0, 0)
  HmiEolPosition(&x, &y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
  hmi_eol_model_evShift(0, 127, -128);
  hmi_eol_model_evScreen(3);
  // One reply each for screen 130, the shift and screen 3, since the queue was last emptied before
  // them.
  EXPECT_EQ(Replies(), (std::vector<int>{1, 1, 1}));
  HmiEolPosition(&x, &y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0)) << "leaving calibration moves back";
  EXPECT_TRUE(AllPixels(0));
}

TEST_F(EolModel, ABadPictureFileKeepsTheWholePreviousPictureAndAnswers3) {
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"missing", [](const std::string& p) { std::filesystem::remove(p); }},
      {"not a PNG", [](const std::string& p) { std::ofstream(p) << "GIF89a and then some more bytes"; }},
      {"1279 x 422", [](const std::string& p) { WritePng(p, 1279, 422, 8, PNG_COLOR_TYPE_RGB, false, Checks); }},
      {"16 bits a channel", [](const std::string& p) { WritePng(p, kW, kH, 16, PNG_COLOR_TYPE_RGB, false, Checks); }},
      {"truncated data",
       [](const std::string& p) {
         WritePng(p, kW, kH, 8, PNG_COLOR_TYPE_RGB, false, Checks);
         std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
       }},
  };
  for (const Case& c : cases) {
    // A known fill goes first, so even one row written from a half-read file would show up in the
    // full comparison.
    hmi_eol_model_evColor(1, 2, 3);
    Replies();
    // Replaces the file that screen 0 loads; the case after "missing" creates it again.
    c.make(File("red.png"));
    hmi_eol_model_evScreen(0);
    EXPECT_EQ(Replies(), std::vector<int>{3}) << c.what;
    EXPECT_TRUE(AllPixels(0x010203)) << c.what;
  }
}

TEST_F(EolModel, EveryAcceptedKindOfPngEndsUpAsRgbWords) {
  struct Case {
    const char* what;
    int type;
    bool interlaced;
    std::uint32_t (*colour)(int, int);
  };
  const Case cases[] = {
      {"rgb", PNG_COLOR_TYPE_RGB, false, Checks},
      {"rgb with alpha", PNG_COLOR_TYPE_RGBA, false, Checks},
      {"palette", PNG_COLOR_TYPE_PALETTE, false, Checks},
      {"grey", PNG_COLOR_TYPE_GRAY, false, Greys},
      {"interlaced", PNG_COLOR_TYPE_RGB, true, Checks},
  };
  // The loader answers 0 outside the test mode, so a colour command goes first.
  hmi_eol_model_evColor(0, 0, 0);
  for (const Case& c : cases) {
    WritePng(File("x.png"), kW, kH, 8, c.type, c.interlaced, c.colour);
    ASSERT_EQ(HmiEolLoadPng("/eol_graphics/x.png"), 1u) << c.what;
    bool same = true;
    for (int y = 0; y < kH && same; ++y)
      for (int x = 0; x < kW && same; ++x) same = Pixel(x, y) == c.colour(x, y);
    EXPECT_TRUE(same) << c.what;
  }
  hmi_eol_model_evExit();
  // The same file has just loaded, so this 0 comes from the mode and not from the picture.
  EXPECT_EQ(HmiEolLoadPng("/eol_graphics/x.png"), 0u) << "outside the test mode";
  EXPECT_EQ(HmiEolFillColor(1, 1, 1), 0u);
}

TEST(EolModelStart, ACommandBeforeTheFirstStepOnlyActivatesTheChart) {
  LogicTestReset();
  HmiEolSetMode(1);
  hmi_eol_model_resetEvent();
  hmi_eol_model_initialize();
  hmi_eol_model_evColor(9, 9, 9);  // activates the chart, which then waits for start
  hmi_eol_model_evScreen(0);       // waiting: ignored
  EXPECT_THAT(Replies(), ::testing::IsEmpty());
  EXPECT_EQ(stHmiEolActiveMode, 1u);
}

}  // namespace
