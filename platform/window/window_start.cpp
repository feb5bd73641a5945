// Linked into hmi only: opens the desk window when HMI_WINDOW is 1.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <span>
#include <string>

#include "desk_window.h"
#include "osal/osal.h"
#include "sil_codec.h"
#include "vehicle/vehicle_micro.h"

namespace desk {
namespace {

// Called from the starting thread and from the window's thread; the lock keeps their lines in
// order and the flush shows each at once even when output goes to a pipe.
void Print(const std::string& line) {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// A key's frame, queued on the vehicle micro as a scenario's send queues it.
void Send(const KeyFrame& k) {
  std::vector<sil_codec::SignalValue> values;
  for (const auto& [name, value] : k.values) values.emplace_back(name, value);
  const sil_codec::EncodeResult r = sil_codec::encode(k.frame, values);
  const sil_codec::FrameInfo* f = sil_codec::find_frame(k.frame);
  // Both results are checked before use: f is dereferenced for its id below, and bytes from a
  // failed encoding must not be queued.
  if (!r.ok || f == nullptr) {
    Print("window: cannot send " + k.Describe() + ": " + r.error);
    return;
  }
  vehicle::Micro::instance().send(f->id, std::span<const std::uint8_t>(r.bytes.data(), r.bytes.size()));
  Print("window: t=" + std::to_string(os_timer_get_system_tick()) + " send " + k.Describe());
}

}  // namespace

void StartWindowFromEnvironment() {
  const char* on = std::getenv("HMI_WINDOW");
  if (on == nullptr || std::string(on) != "1") return;
  WindowOptions o;
  if (const char* scale = std::getenv("HMI_WINDOW_SCALE"); scale != nullptr && *scale != '\0') {
    char* end = nullptr;
    // strtol reports overflow only through errno, so it is cleared first. The end check refuses
    // "2x" and the range refuses "9"; a refused value leaves scale at 0, which means the largest
    // fit.
    errno = 0;
    const long v = std::strtol(scale, &end, 10);
    if (errno == 0 && *end == '\0' && v >= 1 && v <= 8) {
      o.scale = static_cast<int>(v);
    } else {
      Print("window: HMI_WINDOW_SCALE must be 1 to 8, not " + std::string(scale) + "; the window fits the screen");
    }
  }
  o.send = Send;
  // Runs on the window's thread after the window is destroyed, and not when Window::Close ends it.
  o.on_close = [] {
    Print("window: closed, hmi ends");
    os_host_stop();
  };
  std::string error;
  if (!Window::Open(o, &error)) {
    Print("window: cannot open a window (" + error + "); hmi runs without one");
    return;
  }
  Print("window: display 0 at scale " + std::to_string(Window::Scale()));
  Print(KeyLegend());
}

}  // namespace desk

namespace {
// The constructor runs during static initialisation, so linking this file into hmi is enough to
// have the window opened.
struct OpenWithProcess {
  OpenWithProcess() { desk::StartWindowFromEnvironment(); }
} open_with_process;
}  // namespace
