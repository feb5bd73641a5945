#include "kernel/physmem/physmem.h"

#include "soc/core/regbus.h"
#include "soc/display/display.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>

// This file implements the redirected names, so it needs the host's own calls.
#undef mmap
#undef munmap

namespace {

constexpr int kTargetRead = 0x100;
constexpr int kTargetWrite = 0x200;
constexpr int kTargetAnon = 0x80000;

class Arena {
 public:
  Arena() {
    void* p = ::mmap(nullptr, physmem::kArenaSize, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p != MAP_FAILED) {
      mem_ = static_cast<uint8_t*>(p);
      free_[physmem::kReserved] = physmem::kArenaSize - physmem::kReserved;
    }
  }

  uint8_t* base() const { return mem_; }

  // First fit over the free ranges; blocks are whole pages.
  void* alloc(size_t len) {
    if (mem_ == nullptr || len == 0 || len > physmem::kArenaSize) return nullptr;
    const uint32_t size = static_cast<uint32_t>((len + physmem::kPageSize - 1) & ~size_t{physmem::kPageSize - 1});
    std::lock_guard<std::mutex> lock(mu_);
    for (auto it = free_.begin(); it != free_.end(); ++it) {
      if (it->second < size) continue;
      const uint32_t off = it->first;
      const uint32_t rest = it->second - size;
      free_.erase(it);
      if (rest != 0) free_[off + size] = rest;
      used_[off] = size;
      in_use_ += size;
      return mem_ + off;
    }
    return nullptr;
  }

  // 0 on success, -1 when p is not the start of a block.
  int release(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    std::lock_guard<std::mutex> lock(mu_);
    auto it = used_.find(static_cast<uint32_t>(b - mem_));
    if (it == used_.end()) return -1;
    const uint32_t off = it->first;
    const uint32_t size = it->second;
    used_.erase(it);
    in_use_ -= size;
    // Freed pages read as zero again when they are handed out next.
    ::madvise(mem_ + off, size, MADV_DONTNEED);
    uint32_t start = off;
    uint32_t end = off + size;
    auto next = free_.lower_bound(off);
    if (next != free_.end() && next->first == end) {
      end += next->second;
      next = free_.erase(next);
    }
    if (next != free_.begin()) {
      auto prev = std::prev(next);
      if (prev->first + prev->second == start) {
        start = prev->first;
        free_.erase(prev);
      }
    }
    free_[start] = end - start;
    return 0;
  }

  // Bytes from offset off to the end of the block holding it (0 when none).
  size_t block_rest(uint32_t off) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = used_.upper_bound(off);
    if (it == used_.begin()) return 0;
    --it;
    if (off >= it->first + it->second) return 0;
    return it->first + it->second - off;
  }

  size_t in_use() {
    std::lock_guard<std::mutex> lock(mu_);
    return in_use_;
  }
  size_t blocks() {
    std::lock_guard<std::mutex> lock(mu_);
    return used_.size();
  }

 private:
  uint8_t* mem_ = nullptr;
  std::mutex mu_;
  std::map<uint32_t, uint32_t> free_;  // offset -> size
  std::map<uint32_t, uint32_t> used_;  // offset -> size
  size_t in_use_ = 0;
};

// Never destroyed: device threads may still reach it while the process exits.
Arena& arena() {
  static Arena* a = new Arena;
  return *a;
}

physmem::DeviceWindowLookup g_lookup = &soc::device_window;

// Device windows handed out (mapped base -> count): unmapping one releases nothing
// on the host; the base is never host memory.
std::mutex g_windows_mu;
std::map<uintptr_t, int> g_windows;

bool in_arena(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  const uint8_t* base = arena().base();
  return base != nullptr && b >= base && b < base + physmem::kArenaSize;
}

}  // namespace

namespace physmem {

uint8_t* host(uint32_t phys, size_t len) {
  uint8_t* base = arena().base();
  if (base == nullptr || phys < kArenaBase) return nullptr;
  const uint64_t off = uint64_t{phys} - kArenaBase;
  if (off >= kArenaSize || len > kArenaSize - off) return nullptr;
  return base + off;
}

uint32_t phys(const void* p) {
  if (!in_arena(p)) return 0;
  return kArenaBase + static_cast<uint32_t>(static_cast<const uint8_t*>(p) - arena().base());
}

size_t bytes_in_use() { return arena().in_use(); }
size_t blocks_in_use() { return arena().blocks(); }

void set_device_window_lookup(DeviceWindowLookup fn) { g_lookup = fn != nullptr ? fn : &soc::device_window; }

}  // namespace physmem

void* hmi_mmap(void* addr, size_t len, int prot, int flags, int fd, off_t offset) {
  if ((flags & MAP_PHYS) == 0) return ::mmap(addr, len, prot, flags, fd, offset);

  const bool rw = ((prot & (kTargetRead | kTargetWrite)) == (kTargetRead | kTargetWrite)) ||
                  ((prot & (PROT_READ | PROT_WRITE)) == (PROT_READ | PROT_WRITE));
  if (len == 0 || fd != NOFD || !rw) {
    errno = EINVAL;
    return MAP_FAILED;
  }
  if ((flags & (kTargetAnon | MAP_ANONYMOUS)) != 0) {
    if (offset != 0) {
      errno = EINVAL;
      return MAP_FAILED;
    }
    void* p = arena().alloc(len);
    if (p == nullptr) {
      errno = ENOMEM;
      return MAP_FAILED;
    }
    return p;
  }
  // A window at a physical address.
  if (offset < 0 || static_cast<uint64_t>(offset) > 0xFFFFFFFFull || len > 0x100000000ull - static_cast<uint64_t>(offset)) {
    errno = ENXIO;
    return MAP_FAILED;
  }
  const uint32_t base = static_cast<uint32_t>(offset);
  if (uint8_t* h = physmem::host(base, len)) {
    std::lock_guard<std::mutex> lock(g_windows_mu);
    ++g_windows[reinterpret_cast<uintptr_t>(h)];
    return h;
  }
  // The display controller is attached the first time its window is mapped,
  // unless another model (a test's stand-in) has taken the window.
  if (base >= soc::display::kWindowBase && base - soc::display::kWindowBase < soc::display::kWindowSize &&
      soc::find_device(base, static_cast<uint32_t>(len), nullptr) == nullptr)
    soc::display::install();
  if (g_lookup != nullptr) {
    if (uintptr_t mapped = g_lookup(base, len)) {
      std::lock_guard<std::mutex> lock(g_windows_mu);
      ++g_windows[mapped];
      return reinterpret_cast<void*>(mapped);
    }
  }
  errno = ENXIO;
  return MAP_FAILED;
}

int hmi_munmap(void* addr, size_t len) {
  {
    // Windows (onto devices or onto existing video memory) own nothing.
    std::lock_guard<std::mutex> lock(g_windows_mu);
    auto it = g_windows.find(reinterpret_cast<uintptr_t>(addr));
    if (it != g_windows.end()) {
      if (--it->second == 0) g_windows.erase(it);
      return 0;
    }
  }
  if (in_arena(addr)) {
    // A block is returned whole, by its start.
    if (arena().release(addr) == 0) return 0;
    errno = EINVAL;
    return -1;
  }
  return ::munmap(addr, len);
}

int mem_offset(const void* addr, int fd, size_t len, off_t* offset, size_t* contig_len) {
  if (fd != NOFD || offset == nullptr || !in_arena(addr)) {
    errno = EINVAL;
    return -1;
  }
  const uint32_t p = physmem::phys(addr);
  *offset = static_cast<off_t>(p);
  if (contig_len != nullptr) {
    size_t rest = arena().block_rest(p - physmem::kArenaBase);
    if (rest == 0) rest = physmem::kArenaBase + physmem::kArenaSize - p;
    *contig_len = rest < len ? rest : len;
  }
  return 0;
}
