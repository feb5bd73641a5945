// The desk window: display 0 of the simulated display controller as it is
// scanned out, and the steering-wheel keys (steering_keys.h), in an SDL2
// window.
//
// The controller hands every newly composed picture over on its retrace
// thread; the window keeps only the newest and shows it from its own thread,
// so a slow window drops pictures and never slows the display. The picture is
// scaled by an integer factor: the one given, else the largest that fits the
// screen's usable area. Closing the window calls on_close.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "steering_keys.h"

namespace desk {

struct WindowOptions {
  int scale = 0;            // 0: the largest factor that fits the screen
  int frame_delay_ms = 0;   // tests: a pause after showing each picture
  std::function<void(const KeyFrame&)> send;     // frames of the keys
  std::function<void()> on_close;                // the window was closed
};

class Window {
 public:
  // Opens the window and starts its thread; false with the reason (no display,
  // already open).
  static bool Open(const WindowOptions& options, std::string* error);
  // Closes it (without on_close); waits for its thread.
  static void Close();
  static bool IsOpen();
  // Pictures handed over by the controller, and those shown (the rest were
  // dropped for a newer one).
  static std::uint64_t Received();
  static std::uint64_t Shown();
  // Retrace number of the picture shown last (0: none yet).
  static std::uint64_t LastShownFrame();
  static int Scale();
  // The window's title, by which a screenshot finds it.
  static constexpr const char* kTitle = "hmi display 0";
};

// In the hmi process: HMI_WINDOW=1 opens the window (HMI_WINDOW_SCALE sets the
// factor), prints the key legend, sends key frames through the vehicle micro
// and ends hmi when it is closed. Without HMI_WINDOW nothing happens.
void StartWindowFromEnvironment();

}  // namespace desk
