/*
 * Maps blocks of video memory for the drawing tests, keeping each block's CPU pointer beside the
 * physical address that render lists carry, and builds the fixed word sequences that start a list.
 */
#include "soc/display/test_support.h"

#include <cstdlib>

#include "kernel/physmem/physmem.h"

namespace soc::display::test {

VideoBlock::VideoBlock(size_t size) : size_(size) {
  void* p = mmap(nullptr, size, 0xB00, 0x90000, NOFD, 0);
  if (p == MAP_FAILED) std::abort();
  p_ = static_cast<uint8_t*>(p);
  off_t off = 0;
  // phys_ is the offset of the block's first byte, and lists reach later bytes by adding to it, so
  // the block has to be contiguous.
  if (mem_offset(p_, NOFD, size, &off, nullptr) != 0) std::abort();
  phys_ = static_cast<uint32_t>(off);
}

VideoBlock::~VideoBlock() { munmap(p_, size_); }

std::vector<uint32_t> setup_block(int width, int height) {
  // Last column and row in 16.16 fixed point: width 1280 gives 1279 << 16.
  const uint32_t w = uint32_t(width - 1) << 16, h = uint32_t(height - 1) << 16;
  return {0xF1012010, 0x60,       0xC1100000, 0x40117005, 0x43000000, 0x10000, 0, 0, 0, 0, 0x10000, 0, 0,
          0,          0,          0x10000,    0,          0,          0,       0, 0x10000, 0x44000000, 0, w,
          0,          h,          0x45000000, 0,          0x7FFF0000, 0x41000000, 0x10000, 0, 0x10000, 0,
          0x42000000, 0x10000,    0,          0xF101011B, 0,          0xF1030036, 0x1000000, 0, 0};
}

std::vector<uint32_t> list_header(uint32_t target_phys, uint32_t pitch, uint32_t mode_bits) {
  return {0xF1020110, target_phys & 0x7FFFFFF, pitch, 0xF1010108, mode_bits, 0xF1010108, mode_bits,
          0xF1010109, 0,          0xF101010A, 0x600, 0xF101010B, 0, 0xF101010C, 0, 0xF101009A, 0};
}

}  // namespace soc::display::test
