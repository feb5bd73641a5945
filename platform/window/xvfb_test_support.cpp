/*
 * Runs a private X server for tests and talks to it as a separate X client. The server's
 * constructor forks Xvfb and learns the display number through a pipe; the destructor ends the
 * child. Screenshot and RequestClose each open their own connection to that display, search the
 * window tree by title and close the connection again. PNG files are read into the same packed RGB
 * layout, so both kinds of picture can be compared directly.
 */
#include "xvfb_test_support.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace xvfb_test {
namespace {

// Position of a colour mask's lowest set bit: 0xFF0000 gives 16. The zero test keeps an empty mask
// from looping for ever.
int Shift(unsigned long mask) {
  int s = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// Windows come and go while the tree is read (the process under test makes
// and drops its own); a request on one that is gone is no error here.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Xlib's default handler ends the process on a protocol error. The replacement applies to the
// whole process and stays installed after the connection is closed.
Display* Open(const std::string& display) {
  XSetErrorHandler(IgnoreXErrors);
  return XOpenDisplay(display.c_str());
}

// Depth-first search that tries w itself before its children, and returns 0 when no title matches.
// The name and the child list belong to Xlib's allocator and go back through XFree.
Window Find(Display* d, Window w, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name != nullptr) {
    const bool match = title == name;
    XFree(name);
    if (match) return w;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n && found == 0; ++i) found = Find(d, children[i], title);
    if (children != nullptr) XFree(children);
  }
  return found;
}

}  // namespace

// With -displayfd the server picks a free display itself and writes its number and a newline to
// the pipe. On failure display_ stays empty, which makes ok() false.
Xvfb::Xvfb(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) {
    why_ = "no pipe";
    return;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const std::string fd = std::to_string(fds[1]);
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    // _exit leaves out the exit handlers and stdio buffers that the child copied from the test
    // process.
    _exit(127);
  }
  // With the parent's write end closed, read returns 0 once the child is gone, and the loop ends
  // without waiting out the 15 s.
  close(fds[1]);
  std::string number;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < end && number.find('\n') == std::string::npos) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[16];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    why_ = "Xvfb did not start (is Debian's xvfb installed? scripts/install-deps.sh installs it)";
    return;
  }
  display_ = ":" + number.substr(0, number.find('\n'));
}

Xvfb::~Xvfb() {
  // pid_ is -1 when no child was started, and kill with -1 would signal every process it is
  // allowed to.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Reaps the child so that no zombie remains.
  waitpid(pid_, nullptr, 0);
}

bool Screenshot(const std::string& display, const std::string& title, Image* out, int ms) {
  Display* d = Open(display);
  if (d == nullptr) return false;
  bool ok = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!ok && std::chrono::steady_clock::now() < end) {
    const Window w = Find(d, DefaultRootWindow(d), title);
    XWindowAttributes a{};
    // A window that is missing or not yet mapped is looked up again until the time is out;
    // XGetImage needs a viewable one.
    if (w == 0 || !XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    XImage* img = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                            ZPixmap);
    if (img == nullptr) break;
    out->width = a.width;
    out->height = a.height;
    out->rgb.resize(static_cast<std::size_t>(a.width) * a.height * 3);
    // The shifts come from the image's own masks, so the bytes come out as red, green, blue
    // whatever the server's channel order. This assumes 8 bits a channel, as on the 24-bit screen.
    const int rs = Shift(img->red_mask), gs = Shift(img->green_mask), bs = Shift(img->blue_mask);
    std::uint8_t* o = out->rgb.data();
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        const unsigned long p = XGetPixel(img, x, y);
        *o++ = static_cast<std::uint8_t>((p & img->red_mask) >> rs);
        *o++ = static_cast<std::uint8_t>((p & img->green_mask) >> gs);
        *o++ = static_cast<std::uint8_t>((p & img->blue_mask) >> bs);
      }
    }
    XDestroyImage(img);
    ok = true;
  }
  XCloseDisplay(d);
  return ok;
}

bool RequestClose(const std::string& display, const std::string& title) {
  Display* d = Open(display);
  if (d == nullptr) return false;
  Window w = 0;
  // Up to 250 tries 20 ms apart, so about 5 s for the window to appear.
  for (int i = 0; i < 250 && (w = Find(d, DefaultRootWindow(d), title)) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  bool sent = false;
  if (w != 0) {
    // The message a window manager sends for its close button. With an empty event mask, X
    // delivers it to the client that created the window.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    sent = XSendEvent(d, w, False, NoEventMask, &e) != 0;
    XFlush(d);
  }
  XCloseDisplay(d);
  return sent;
}

bool ReadPng(const std::string& path, Image* out) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  // Asks libpng to convert to 3 bytes a pixel whatever the file's own format; it must be set
  // before PNG_IMAGE_SIZE works out the buffer.
  img.format = PNG_FORMAT_RGB;
  out->width = static_cast<int>(img.width);
  out->height = static_cast<int>(img.height);
  out->rgb.resize(PNG_IMAGE_SIZE(img));
  const bool ok = png_image_finish_read(&img, nullptr, out->rgb.data(), 0, nullptr) != 0;
  png_image_free(&img);
  return ok;
}

}  // namespace xvfb_test
