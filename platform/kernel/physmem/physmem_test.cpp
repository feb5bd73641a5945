// The kernel's mmap of physical memory: video-memory blocks, device windows,
// mem_offset and munmap.
#include "kernel/physmem/physmem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "kernel/kernel.h"
#include "soc/core/regbus.h"

namespace {

void* video_alloc(size_t size) { return mmap(nullptr, size, 0xB00, 0x90000, NOFD, 0); }

off_t phys_of(const void* p) {
  off_t off = -1;
  EXPECT_EQ(mem_offset(p, NOFD, 1, &off, nullptr), 0);
  return off;
}

TEST(PhysMem, BlocksAreZeroedContiguousPagesInsideTheArena) {
  const size_t before = physmem::bytes_in_use();
  void* a = video_alloc(1);
  void* b = video_alloc(40000);
  ASSERT_NE(a, MAP_FAILED);
  ASSERT_NE(b, MAP_FAILED);
  EXPECT_EQ(physmem::bytes_in_use() - before, 4096u + 40960u);
  const off_t pa = phys_of(a), pb = phys_of(b);
  for (off_t p : {pa, pb}) {
    EXPECT_GE(p, off_t{physmem::kArenaBase + physmem::kReserved});
    EXPECT_LT(p, off_t{physmem::kArenaBase + physmem::kArenaSize});
    EXPECT_EQ(p % 4096, 0);
  }
  // Contiguous: the physical address of byte n is the block's plus n, and the
  // contiguous length reaches the end of the block.
  off_t mid = 0;
  size_t contig = 0;
  ASSERT_EQ(mem_offset(static_cast<uint8_t*>(b) + 1000, NOFD, 1 << 20, &mid, &contig), 0);
  EXPECT_EQ(mid, pb + 1000);
  EXPECT_EQ(contig, 40960u - 1000u);
  EXPECT_EQ(physmem::host(static_cast<uint32_t>(pb) + 1000, 8), static_cast<uint8_t*>(b) + 1000);
  const std::vector<uint8_t> zero(40000, 0);
  EXPECT_EQ(std::memcmp(b, zero.data(), zero.size()), 0);

  // A returned block is handed out again zeroed.
  std::memset(b, 0xA5, 40000);
  EXPECT_EQ(munmap(b, 40000), 0);
  EXPECT_EQ(physmem::bytes_in_use() - before, 4096u);
  void* c = video_alloc(40000);
  ASSERT_NE(c, MAP_FAILED);
  EXPECT_EQ(phys_of(c), pb);
  EXPECT_EQ(std::memcmp(c, zero.data(), zero.size()), 0);
  EXPECT_EQ(munmap(c, 40000), 0);
  EXPECT_EQ(munmap(a, 1), 0);
  EXPECT_EQ(physmem::bytes_in_use(), before);
}

TEST(PhysMem, ExhaustionFailsWithEnomemAndFreedMemoryMerges) {
  const size_t before = physmem::blocks_in_use();
  std::vector<void*> blocks;
  for (;;) {
    void* p = video_alloc(4 << 20);
    if (p == MAP_FAILED) {
      EXPECT_EQ(errno, ENOMEM);
      break;
    }
    blocks.push_back(p);
    ASSERT_LT(blocks.size(), 20u);
  }
  EXPECT_GE(blocks.size(), 14u);  // 64 MB less what other tests hold
  for (void* p : blocks) EXPECT_EQ(munmap(p, 4 << 20), 0);
  // The freed neighbours merged: one block of 32 MB fits again.
  void* big = video_alloc(32 << 20);
  ASSERT_NE(big, MAP_FAILED);
  EXPECT_EQ(munmap(big, 32 << 20), 0);
  EXPECT_EQ(physmem::blocks_in_use(), before);
}

TEST(PhysMem, PhysicalWindowsMapDevicesAndVideoMemoryOnly) {
  // A device model owns a window: the mapped base is for the register accessors.
  struct Probe : soc::Device {
    uint32_t read(uint32_t offset, unsigned) override { return 0x1000 + offset; }
    void write(uint32_t offset, uint32_t value, unsigned) override { last = offset << 16 | value; }
    uint32_t last = 0;
  } probe;
  ASSERT_TRUE(soc::attach_device(0xE0000000u, 0x1000, &probe));
  void* w = mmap(nullptr, 0x1000, 0xB00, 0x10001, NOFD, 0xE0000000);
  ASSERT_NE(w, MAP_FAILED);
  const uintptr_t base = reinterpret_cast<uintptr_t>(w);
  EXPECT_EQ(in32(base + 0x10), 0x1010u);
  out32(base + 0x20, 7);
  EXPECT_EQ(probe.last, 0x20u << 16 | 7);
  EXPECT_EQ(munmap(w, 0x1000), 0);  // nothing of the host is unmapped
  soc::detach_device(&probe);

  // No device, not video memory: ENXIO.
  errno = 0;
  EXPECT_EQ(mmap(nullptr, 0x1000, 0xB00, 0x10001, NOFD, 0xE0000000), MAP_FAILED);
  EXPECT_EQ(errno, ENXIO);

  // A window onto video memory is that memory.
  void* v = video_alloc(8192);
  ASSERT_NE(v, MAP_FAILED);
  void* alias = mmap(nullptr, 4096, 0xB00, 0x10001, NOFD, phys_of(v) + 4096);
  EXPECT_EQ(alias, static_cast<uint8_t*>(v) + 4096);
  EXPECT_EQ(munmap(alias, 4096), 0);  // owns nothing: the block stays
  EXPECT_EQ(physmem::phys(v), static_cast<uint32_t>(phys_of(v)));
  errno = 0;
  EXPECT_EQ(munmap(static_cast<uint8_t*>(v) + 64, 64), -1);  // not a block's start
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(munmap(v, 8192), 0);
}

TEST(PhysMem, MappingTheDisplayWindowAttachesTheController) {
  void* w = mmap(nullptr, 0x40000, 0xB00, 0x10001, NOFD, 0xF1FC0000);
  ASSERT_EQ(w, reinterpret_cast<void*>(uintptr_t{0xF1FC0000}));
  const uintptr_t base = reinterpret_cast<uintptr_t>(w);
  out32(base + 0x10170, 0xFF);
  EXPECT_EQ(in32(base + 0x10170), 0xFFu);
  EXPECT_EQ(munmap(w, 0x40000), 0);
  EXPECT_TRUE(soc::faults().empty());
}

TEST(PhysMem, OrdinaryCallsReachTheHost) {
  void* p = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(p, MAP_FAILED);
  static_cast<char*>(p)[100] = 1;
  off_t off;
  errno = 0;
  EXPECT_EQ(mem_offset(p, NOFD, 1, &off, nullptr), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(physmem::phys(p), 0u);
  EXPECT_EQ(munmap(p, 4096), 0);
  // Bad target requests.
  EXPECT_EQ(mmap(nullptr, 0, 0xB00, 0x90000, NOFD, 0), MAP_FAILED);
  EXPECT_EQ(mmap(nullptr, 64, 0x800, 0x90000, NOFD, 0), MAP_FAILED);  // neither read nor write
  EXPECT_EQ(physmem::host(0, 1), nullptr);
  EXPECT_EQ(physmem::host(physmem::kArenaBase + physmem::kArenaSize - 4, 8), nullptr);
}

}  // namespace
