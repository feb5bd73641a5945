// Helpers for the display controller's tests and benchmark: blocks of video
// memory and render lists written into them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace soc::display::test {

// A block of video memory, mapped and returned the way the system does it.
class VideoBlock {
 public:
  explicit VideoBlock(size_t size);
  ~VideoBlock();
  VideoBlock(const VideoBlock&) = delete;
  VideoBlock& operator=(const VideoBlock&) = delete;

  uint8_t* data() const { return p_; }
  uint32_t phys() const { return phys_; }
  size_t size() const { return size_; }
  template <typename T>
  T* as() const { return reinterpret_cast<T*>(p_); }

 private:
  uint8_t* p_ = nullptr;
  uint32_t phys_ = 0;
  size_t size_ = 0;
};

// Render-list words collected on the host and copied into video memory.
class List {
 public:
  List& operator()(std::initializer_list<uint32_t> words) {
    w_.insert(w_.end(), words);
    return *this;
  }
  List& add(const std::vector<uint32_t>& words) {
    w_.insert(w_.end(), words.begin(), words.end());
    return *this;
  }
  // Target registers for a surface: address, pitch (pixels), mode bits.
  List& target(uint32_t phys, uint32_t pitch, uint32_t mode_bits) {
    return (*this)({0xF1010108, mode_bits, 0xF1020110, phys & 0x7FFFFFF, pitch});
  }
  List& clip(uint32_t mode_bits, int x0, int y0, int x1, int y1) {
    return (*this)({0xF1010108, mode_bits | 0x300, 0xF1040115, uint32_t(x0) & 0xFFF, uint32_t(x1) & 0xFFF,
                    uint32_t(y0) & 0xFFF, uint32_t(y1) & 0xFFF});
  }
  List& reg(uint32_t r, uint32_t v) { return (*this)({0xF1010000 | r, v}); }
  List& end() { return (*this)({0xF0C10000, 0xFD000000}); }
  const std::vector<uint32_t>& words() const { return w_; }
  size_t size() const { return w_.size(); }
  // Copies the words to the start of block (which must be large enough).
  void write_to(const VideoBlock& block) const { std::memcpy(block.data(), w_.data(), w_.size() * 4); }

 private:
  std::vector<uint32_t> w_;
};

inline uint32_t xy(int x, int y) { return (uint32_t(x) & 0xFFFF) | (uint32_t(y) & 0xFFFF) << 16; }

// The one-time set-up block and list header the render layer starts lists with.
std::vector<uint32_t> setup_block(int width, int height);
std::vector<uint32_t> list_header(uint32_t target_phys, uint32_t pitch, uint32_t mode_bits);

}  // namespace soc::display::test
