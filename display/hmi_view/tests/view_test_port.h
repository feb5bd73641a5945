// A recording back end for the view framework: a clock the test sets, sleeps
// that are only recorded, names of a small pretend design, and every send,
// flush and driver call kept as one line.
#pragma once

#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "hm_view_player.h"

// Lets tests drive the player through time and see what it sends. The test sets mNow and runs a
// cycle, and the overrides called during it append lines to calls, mostly through record(); take()
// then hands those lines over and leaves the list empty for the next step. mLock guards the clock,
// the counters and the lists inside the methods. It is not recursive, so a method that calls
// record() must not hold it. PlayerFixtureBase ties a port to a player and sets up and tears down
// the two in a fixed order.
class ViewTestPort : public cHM_ViewPort {
 public:
  static constexpr uint64_t kBaseNs = 5'000'000'000ull;

  uint64_t nowNs() override {
    std::lock_guard<std::mutex> lock(mLock);
    return mNow;
  }
  void sleepUs(uint32_t us) override {
    {
      std::lock_guard<std::mutex> lock(mLock);
      sleeps.push_back(us);
    }
    // mLock is free again here, so other threads can use the port during the sleep. The sleep is a
    // fixed 1 ms, whatever us asks for.
    if (realSleep) usleep(1000);
  }
  // Player time in milliseconds (the player is built at kBaseNs).
  void setMs(uint64_t ms) {
    std::lock_guard<std::mutex> lock(mLock);
    mNow = kBaseNs + ms * 1'000'000ull;
  }
  void advanceUs(uint64_t us) {
    std::lock_guard<std::mutex> lock(mLock);
    mNow += us * 1000ull;
  }

  int32_t connect() override {
    std::lock_guard<std::mutex> lock(mLock);
    ++connects;
    return connectResult;
  }
  int32_t setCaching(int32_t, int32_t on) override { return record("caching " + std::to_string(on)); }
  int32_t flush(int32_t) override {
    // record() takes mLock itself, so it has to come before the guard below.
    record("flush");
    std::lock_guard<std::mutex> lock(mLock);
    ++flushes;
    // Moves the clock as a slow flush would; the default cost of 0 leaves it alone.
    mNow += flushCostUs * 1000ull;
    return 0;
  }
  void disconnect(int32_t) override { record("disconnect"); }
  int32_t lookupIndex(int32_t, const wchar_t* name) override {
    std::lock_guard<std::mutex> lock(mLock);
    ++lookups;
    const auto it = names.find(name);
    return it == names.end() ? -1 : it->second;
  }
  int32_t sendValue(int32_t, int32_t index, int32_t value) override {
    return record(std::to_string(index) + "=" + std::to_string(value));
  }
  int32_t sendText(int32_t, int32_t index, const wchar_t* text) override {
    std::string s;
    for (; *text != 0; ++text) s += static_cast<char>(*text);
    return record(std::to_string(index) + "=\"" + s + "\"");
  }
  int32_t setTextDirection(uint32_t d) override { return record("direction " + std::to_string(d)); }
  int displayEnable(int on) override { return record("display " + std::to_string(on)); }
  int enableLayerUpdates(int on) override { return record("layer updates " + std::to_string(on)); }
  int layerShow(uint32_t l, int on) override { return record(Layer(l) + "show " + std::to_string(on)); }
  int layerSetPosition(uint32_t l, int32_t x, int32_t y) override {
    return record(Layer(l) + "position " + std::to_string(x) + " " + std::to_string(y));
  }
  int layerSetShift(uint32_t l, int32_t x, int32_t y) override {
    return record(Layer(l) + "shift " + std::to_string(x) + " " + std::to_string(y));
  }
  int layerSetAlpha(uint32_t l, uint32_t a) override {
    std::lock_guard<std::mutex> lock(mLock);
    alpha[l] = static_cast<int>(a);
    // Pushes the line directly, because record() would lock mLock a second time.
    calls.push_back(Layer(l) + "alpha " + std::to_string(a));
    return 0;
  }
  int layerGetAlpha(uint32_t l) override {
    std::lock_guard<std::mutex> lock(mLock);
    // A layer that was never given an alpha reads as 0, and operator[] adds that entry.
    return alpha[l];
  }
  int setAlphaLayer(uint32_t l, int on) override { return record(Layer(l) + "alpha layer " + std::to_string(on)); }
  int layerUpdate(uint32_t l, int defer) override { return record(Layer(l) + "update " + std::to_string(defer)); }

  std::vector<std::string> take() {
    std::lock_guard<std::mutex> lock(mLock);
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }

  // Tests set and read these public fields without mLock, so no other thread may use the port at
  // that moment.
  std::map<std::wstring, int32_t> names;
  std::map<uint32_t, int> alpha;
  std::vector<std::string> calls;
  std::vector<uint32_t> sleeps;
  int connects = 0;
  int flushes = 0;
  int lookups = 0;
  int32_t connectResult = 0;
  uint64_t flushCostUs = 0;
  bool realSleep = false;

 private:
  static std::string Layer(uint32_t l) { return "layer " + std::to_string(l) + " "; }
  int record(const std::string& line) {
    std::lock_guard<std::mutex> lock(mLock);
    calls.push_back(line);
    return 0;
  }
  std::mutex mLock;
  uint64_t mNow = kBaseNs;
};

// Builds a fresh player on a fresh port for each test and frees both after.
class PlayerFixtureBase {
 public:
  PlayerFixtureBase() {
    // Installed first, so that the player finds this port, with its clock at kBaseNs, when it is
    // built.
    cHM_ViewPort::set(&port);
    player = cHM_ViewPlayer::getInstance();
  }
  ~PlayerFixtureBase() {
    // The player goes first, while its port is still installed and alive.
    cHM_ViewPlayer::destroyInstance();
    cHM_ViewPort::set(nullptr);
  }
  // One frame at player time ms.
  void frameAt(uint64_t ms) {
    port.setMs(ms);
    player->runCycle();
  }

  ViewTestPort port;
  cHM_ViewPlayer* player = nullptr;
};
