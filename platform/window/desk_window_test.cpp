// The desk window under a virtual X server: what it shows is the snapshot of
// the same picture, a slow window never slows the retraces, the keys send
// their pads' frames and closing it is reported.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "desk_window.h"
#include "scenario.h"
#include "soc/core/regbus.h"
#include "soc/display/display.h"
#include "soc/display/test_support.h"
#include "xvfb_test_support.h"

namespace desk {
namespace {

using namespace std::chrono_literals;
namespace display = soc::display;

// Offsets in these tests count from the start of the display's register window, and each write is
// 4 bytes wide.
void w32(uint32_t offset, uint32_t v) { soc::bus_write(display::kWindowBase + offset, v, 4); }

class DeskWindowTest : public ::testing::Test {
 protected:
  // One X server serves the whole suite, because its constructor may wait up to 15 s for the
  // server to start. DISPLAY is overwritten, so SDL in this process opens its window there and not
  // on a desktop that happens to be running.
  static void SetUpTestSuite() {
    xvfb_ = new xvfb_test::Xvfb();
    if (xvfb_->ok()) setenv("DISPLAY", xvfb_->display().c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete xvfb_;
    xvfb_ = nullptr;
  }
  void SetUp() override {
    if (!xvfb_->ok()) GTEST_SKIP() << xvfb_->why();
    display::install();
  }
  // This also runs after a skipped SetUp. With no thread to join, Close just sets the stop flag,
  // and the next Open clears it again.
  void TearDown() override { Window::Close(); }

  // Layer 0 across the whole display, 32 bits a pixel, a picture in which
  // neighbouring pixels differ.
  void ShowPattern() {
    constexpr int kStride = display::kWidth * 4;
    pattern_ = std::make_unique<display::test::VideoBlock>(static_cast<size_t>(kStride) * display::kHeight);
    uint32_t* px = pattern_->as<uint32_t>();
    for (int y = 0; y < display::kHeight; ++y)
      for (int x = 0; x < display::kWidth; ++x)
        px[y * display::kWidth + x] = 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 |
                                      uint32_t((x * 7 + y * 13) & 0xFF);
    // The mode word holds the stride in units of 64 bytes from bit 16 up and the last line number
    // below: 5120 / 64 = 80 (0x50) and 421 (0x1A5) give 0x805001A5.
    w32(0x10020, 0x80000000u | uint32_t(kStride / 64) << 16 | (display::kHeight - 1));
    w32(0x10110, 0x40000003u);
    w32(0x10024, pattern_->phys());
    w32(0x10028, pattern_->phys());
    w32(0x10114, 0);
    w32(0x10118, uint32_t(display::kHeight - 1) << 16 | display::kWidth);
    w32(0x100B4, 0);
    w32(0x101A0, 0x80000000u);
    w32(0x10100, 0x80010000u);
    // Waiting for two retraces puts at least one whole retrace period after the last register
    // write.
    ASSERT_TRUE(display::wait_retraces(2, 2s));
  }

  static xvfb_test::Xvfb* xvfb_;
  std::unique_ptr<display::test::VideoBlock> pattern_;
};

xvfb_test::Xvfb* DeskWindowTest::xvfb_ = nullptr;

// The condition is tested before the clock, so one that already holds returns at once. It runs on
// the calling thread and must itself lock whatever it shares with the window's thread.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST_F(DeskWindowTest, TheWindowShowsTheSnapshotOfTheSameFramePixelForPixel) {
  ShowPattern();
  // Read after the pattern is on display, so a shown frame with this number or a later one
  // contains the pattern. An earlier picture in the window could still be blank.
  const uint64_t composed = display::retraces();
  std::string error;
  ASSERT_TRUE(Window::Open(WindowOptions{}, &error)) << error;
  // Integer division gives 1600 / 1280 = 1 and 1200 / 422 = 2, and the smaller wins. At scale 1
  // the screenshot can be compared byte for byte.
  EXPECT_EQ(Window::Scale(), 1);  // 1600 x 1200 fits only 1280 x 422 once across
  ASSERT_TRUE(WaitFor([&] { return Window::LastShownFrame() >= composed; }));
  std::this_thread::sleep_for(100ms);  // the X server has the window's pixels

  xvfb_test::Image shot;
  ASSERT_TRUE(xvfb_test::Screenshot(xvfb_->display(), Window::kTitle, &shot));
  // The process id keeps test processes that run side by side from overwriting each other's
  // picture.
  const std::string png = ::testing::TempDir() + "desk_window_" + std::to_string(getpid()) + ".png";
  auto link = vehicle::scenario::MicroLink();
  vehicle::scenario::Player player(*link, nullptr);
  vehicle::scenario::Command snapshot;
  ASSERT_TRUE(vehicle::scenario::ParseLine("snapshot " + png, &snapshot, &error)) << error;
  std::string reply;
  player.RunCommand(snapshot, &reply);
  // rfind from position 0 tests whether the reply begins with "ok".
  ASSERT_EQ(reply.rfind("ok", 0), 0u) << reply;
  xvfb_test::Image saved;
  ASSERT_TRUE(xvfb_test::ReadPng(png, &saved));
  std::filesystem::remove(png);

  // Equal sizes are asserted first because the loop below indexes both buffers with the length of
  // one.
  ASSERT_EQ(shot.width, display::kWidth);
  ASSERT_EQ(shot.height, display::kHeight);
  ASSERT_EQ(saved.width, display::kWidth);
  ASSERT_EQ(saved.height, display::kHeight);
  size_t differ = 0, first = 0;
  // The short circuit lets differ count mismatching bytes alone, and the post-increment records
  // the position of the first. The message then turns byte i into pixel i / 3 and that into column
  // and row.
  for (size_t i = 0; i < shot.rgb.size(); ++i)
    if (shot.rgb[i] != saved.rgb[i] && differ++ == 0) first = i;
  EXPECT_EQ(differ, 0u) << "first at pixel " << (first / 3) % display::kWidth << "," << first / 3 / display::kWidth;
  // Two black pictures would also match. Red is the low byte of x, so the pixel at column 300, row
  // 10 must hold 44.
  EXPECT_EQ(saved.rgb[(10 * display::kWidth + 300) * 3], 300 & 0xFF);  // the pattern, not a black picture
}

TEST_F(DeskWindowTest, ASlowWindowDropsPicturesAndNeverSlowsTheRetraces) {
  // Every retrace composes a new picture (of an output that is off): a
  // register of display 0 changes all the time.
  w32(0x10100, 0);
  std::atomic<bool> stop{false};
  std::thread changer([&] {
    // A write every 2 ms comes several times within one 60 Hz period of about 16.7 ms, so each
    // retrace finds a changed register.
    for (uint32_t i = 0; !stop; ++i) {
      w32(0x10400, i & 0xFFFFFF);
      std::this_thread::sleep_for(2ms);
    }
  });
  // Waiting for a retrace first starts the count just after one, which keeps both measurements in
  // the same phase. At 60 Hz the result is about 120.
  const auto retraces_in_2s = [] {
    display::wait_retraces(1, 1s);
    const uint64_t before = display::retraces();
    std::this_thread::sleep_for(2s);
    return static_cast<int64_t>(display::retraces() - before);
  };
  const int64_t without = retraces_in_2s();
  // The changer must be joined before the skip returns, since destroying a joinable std::thread
  // ends the process.
  if (without < 110) {
    stop = true;
    changer.join();
    GTEST_SKIP() << "the display thread does not keep its 60 Hz even without a window here (" << without
                 << " retraces in 2 s): nothing to compare with";
  }
  WindowOptions slow;
  // A 40 ms pause allows at most 25 pictures a second, about 50 in 2 s against some 120 handed
  // over, which is below the half checked at the end.
  slow.frame_delay_ms = 40;
  std::string error;
  ASSERT_TRUE(Window::Open(slow, &error)) << error;
  const uint64_t received_before = Window::Received();
  const int64_t with = retraces_in_2s();
  const uint64_t received = Window::Received() - received_before;
  stop = true;
  changer.join();
  // One retrace of tolerance covers where the 2 s sleep happens to end within a period.
  EXPECT_LE(std::abs(with - without), 1) << "without a window " << without << ", with " << with;
  EXPECT_GE(received, static_cast<uint64_t>(with - 2));  // every picture was handed over
  EXPECT_LT(Window::Shown(), Window::Received() / 2);    // and most of them dropped
  EXPECT_GT(Window::Shown(), 10u);
}

TEST_F(DeskWindowTest, KeysSendTheirPadsAndClosingTheWindowIsReported) {
  std::mutex mu;
  std::vector<std::string> sent;
  std::atomic<bool> closed{false};
  WindowOptions o;
  // Called on the window's thread, so the vector is shared with the test thread and needs the
  // lock.
  o.send = [&](const KeyFrame& f) {
    std::lock_guard<std::mutex> g(mu);
    sent.push_back(f.Describe());
  };
  o.on_close = [&] { closed = true; };
  std::string error;
  ASSERT_TRUE(Window::Open(o, &error)) << error;
  // Fills in just the fields that the window's event loop reads: type, key symbol and repeat flag.
  // SDL_PushEvent may be called from another thread.
  const auto key = [](Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
  };
  key(SDL_KEYDOWN, SDLK_w);
  key(SDL_KEYDOWN, SDLK_w, 1);  // the key's auto-repeat: nothing
  key(SDL_KEYDOWN, SDLK_e);
  key(SDL_KEYUP, SDLK_w);
  key(SDL_KEYDOWN, SDLK_RETURN);
  key(SDL_KEYDOWN, SDLK_1);
  key(SDL_KEYDOWN, SDLK_x);  // no switch
  // Seven events make five frames, as the auto-repeat and the unmapped X give none. They are
  // awaited before the close request, which would end the loop.
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> g(mu);
    return sent.size() >= 5;
  }));
  ASSERT_TRUE(xvfb_test::RequestClose(xvfb_->display(), Window::kTitle));
  ASSERT_TRUE(WaitFor([&] { return closed.load(); }));
  // The window's thread clears its open flag before it calls on_close, so once closed is seen the
  // window must already count as shut.
  EXPECT_FALSE(Window::IsOpen());
  std::lock_guard<std::mutex> g(mu);
  EXPECT_EQ(sent, (std::vector<std::string>{
                      "LH_BUTTON_DATA u8SysLHBtnUp=1 u8SysLHBtnDown=0 u8SysLHBtnLeft=0 u8SysLHBtnRight=0 u8SysLHBtnOk=0",
                      "LH_BUTTON_DATA u8SysLHBtnUp=1 u8SysLHBtnDown=0 u8SysLHBtnLeft=0 u8SysLHBtnRight=0 u8SysLHBtnOk=1",
                      "LH_BUTTON_DATA u8SysLHBtnUp=0 u8SysLHBtnDown=0 u8SysLHBtnLeft=0 u8SysLHBtnRight=0 u8SysLHBtnOk=1",
                      "RH_BUTTON_DATA u8SysRHBtnUp=0 u8SysRHBtnDown=0 u8SysRHBtnLeft=0 u8SysRHBtnRight=0 u8SysRHBtnOk=1",
                      "POWER_DATA u8SysIgnPosition=1",
                  }));
}

}  // namespace
}  // namespace desk
