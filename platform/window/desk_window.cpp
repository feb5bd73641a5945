#include "desk_window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "soc/display/display.h"

namespace desk {
namespace {

using soc::display::Picture;

struct State {
  std::mutex mu;  // open / close
  std::thread thread;
  std::atomic<bool> open{false};
  std::atomic<bool> stop{false};
  // The newest picture, waiting to be shown.
  std::mutex mailbox_mu;
  std::shared_ptr<const Picture> newest;
  std::atomic<std::uint64_t> received{0}, shown{0}, last_frame{0};
  std::atomic<int> scale{1};
};

State& state() {
  static State* s = new State;  // never destroyed: the retrace thread may still hand over
  return *s;
}

std::optional<Key> KeyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_w: return Key::LhUp;
    case SDLK_s: return Key::LhDown;
    case SDLK_a: return Key::LhLeft;
    case SDLK_d: return Key::LhRight;
    case SDLK_e: return Key::LhOk;
    case SDLK_UP: return Key::RhUp;
    case SDLK_DOWN: return Key::RhDown;
    case SDLK_LEFT: return Key::RhLeft;
    case SDLK_RIGHT: return Key::RhRight;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::RhOk;
    case SDLK_0: return Key::IgnOff;
    case SDLK_1: return Key::IgnAccessory;
    case SDLK_2: return Key::IgnRun;
    case SDLK_3: return Key::IgnStart;
    default: return std::nullopt;
  }
}

int FittingScale() {
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(0, &r) != 0) return 1;
  return std::max(1, std::min({r.w / soc::display::kWidth, r.h / soc::display::kHeight, 8}));
}

void Show(SDL_Window* window, const Picture& p) {
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (target == nullptr) return;
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(p.rgb.data()), p.width, p.height,
                                                        24, p.width * 3, SDL_PIXELFORMAT_RGB24);
  if (src == nullptr) return;
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  if (target->w == p.width && target->h == p.height) {
    SDL_BlitSurface(src, nullptr, target, nullptr);
  } else {
    SDL_BlitScaled(src, nullptr, target, nullptr);  // integer factor, nearest pixel
  }
  SDL_FreeSurface(src);
  SDL_UpdateWindowSurface(window);
}

// A picture of the window's own, unless the controller has handed a newer one.
void Offer(std::shared_ptr<const Picture> p) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mailbox_mu);
  if (!s.newest) s.newest = std::move(p);
}

// The window's thread: events, then the newest picture.
void Run(SDL_Window* window, WindowOptions options) {
  State& s = state();
  SteeringKeys keys;
  bool closed = false;
  while (!s.stop && !closed) {
    SDL_Event e;
    bool have = SDL_WaitEventTimeout(&e, 4) != 0;
    while (have) {
      if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
        closed = true;
      } else if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.repeat == 0) {
        if (const std::optional<Key> k = KeyOf(e.key.keysym.sym)) {
          const std::optional<KeyFrame> f = e.type == SDL_KEYDOWN ? keys.Press(*k) : keys.Release(*k);
          if (f && options.send) options.send(*f);
        }
      } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED && s.last_frame != 0) {
        Offer(std::make_shared<const Picture>(soc::display::latest_picture()));  // drawn again
      }
      have = SDL_PollEvent(&e) != 0;
    }
    std::shared_ptr<const Picture> p;
    {
      std::lock_guard<std::mutex> lock(s.mailbox_mu);
      p.swap(s.newest);
    }
    if (p) {
      Show(window, *p);
      s.last_frame = p->frame;
      ++s.shown;
      if (options.frame_delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options.frame_delay_ms));
    }
  }
  soc::display::set_picture_listener(nullptr);
  // SDL's video stays initialised: quitting it unloads the X libraries it
  // loaded, and a window opened again loads them anew.
  SDL_DestroyWindow(window);
  if (closed) {
    // Closed by its user: nobody joins this thread.
    std::lock_guard<std::mutex> lock(s.mu);
    if (s.thread.get_id() == std::this_thread::get_id()) s.thread.detach();
  }
  s.open = false;
  if (closed && options.on_close) options.on_close();
}

}  // namespace

bool Window::Open(const WindowOptions& options, std::string* error) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.open) {
    *error = "the window is already open";
    return false;
  }
  // The window is created and served on one thread, as SDL asks.
  std::mutex m;
  std::condition_variable cv;
  bool ready = false;
  std::string why;
  s.stop = false;
  s.received = 0;
  s.shown = 0;
  s.last_frame = 0;
  s.thread = std::thread([&, options] {
    SDL_Window* window = nullptr;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* driver = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      why = SDL_GetError();
    } else if ((driver = SDL_GetCurrentVideoDriver()) == nullptr ||
               (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0)) {
      // Only a desktop: no window drawn off screen or on the bare console.
      why = std::string("no X or Wayland display (SDL offers ") + (driver ? driver : "nothing") + ")";
    } else {
      const int scale = options.scale > 0 ? options.scale : FittingScale();
      window = SDL_CreateWindow(Window::kTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                soc::display::kWidth * scale, soc::display::kHeight * scale, SDL_WINDOW_SHOWN);
      if (window == nullptr) {
        why = SDL_GetError();
      } else {
        state().scale = scale;
      }
    }
    {
      // Notified under the lock: Open's locals live until it has seen ready.
      std::lock_guard<std::mutex> g(m);
      ready = true;
      if (window != nullptr) state().open = true;
      cv.notify_one();
    }
    if (window == nullptr) return;
    soc::display::set_picture_listener([](std::shared_ptr<const Picture> p) {
      State& st = state();
      std::lock_guard<std::mutex> g(st.mailbox_mu);
      st.newest = std::move(p);  // an older one not yet shown is dropped
      ++st.received;
    });
    Offer(std::make_shared<const Picture>(soc::display::latest_picture()));  // until the next one comes
    Run(window, options);
  });
  std::unique_lock<std::mutex> g(m);
  cv.wait(g, [&] { return ready; });
  if (!s.open) {
    g.unlock();
    s.thread.join();
    *error = why.empty() ? "no window" : why;
    return false;
  }
  return true;
}

void Window::Close() {
  State& s = state();
  std::thread t;
  {
    std::lock_guard<std::mutex> lock(s.mu);
    s.stop = true;
    t.swap(s.thread);
  }
  if (t.joinable()) t.join();
}

bool Window::IsOpen() { return state().open; }
std::uint64_t Window::Received() { return state().received; }
std::uint64_t Window::Shown() { return state().shown; }
std::uint64_t Window::LastShownFrame() { return state().last_frame; }
int Window::Scale() { return state().scale; }

}  // namespace desk

#if defined(__SANITIZE_ADDRESS__)
// What SDL and the session bus library it talks to keep for the process (per
// thread and per connection) is no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2-2.0.so\nleak:libdbus-1.so\n"; }
#endif
