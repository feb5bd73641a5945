// Tests under a virtual X server: starts Xvfb on a free display, finds a
// top-level window by its title, reads its pixels back and asks it to close.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace xvfb_test {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // rows top to bottom, 3 bytes a pixel
};

class Xvfb {
 public:
  // A 24-bit screen of width x height; check ok() before use.
  Xvfb(int width = 1600, int height = 1200);
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool ok() const { return !display_.empty(); }
  const std::string& why() const { return why_; }   // why it did not start
  const std::string& display() const { return display_; }  // ":N"

 private:
  pid_t pid_ = -1;
  std::string display_, why_;
};

// Waits up to ms for a viewable top-level window with this title and reads it.
bool Screenshot(const std::string& display, const std::string& title, Image* out, int ms = 5000);
// Sends the window the window manager's close request.
bool RequestClose(const std::string& display, const std::string& title);
bool ReadPng(const std::string& path, Image* out);

}  // namespace xvfb_test
