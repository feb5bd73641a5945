// Physical memory of the display processor: the kernel's mmap of physical memory
// (anonymous contiguous blocks and device windows), munmap and mem_offset.
//
// System code includes this header and calls mmap / munmap / mem_offset with the
// target's call shapes. glibc has its own mmap, so after <sys/mman.h> the two names
// are redirected to hmi_mmap / hmi_munmap, which handle the target's physical
// requests and pass every other call on to the host's own mmap / munmap.
//
// Target flag values (glibc's names with the same meaning carry other values, so
// write the numbers, or the target-only names defined below):
//   protection 0x100 read, 0x200 write, 0x800 no cache (0xB00 = read, write,
//              uncached; glibc's PROT_READ | PROT_WRITE is accepted as well);
//   flags      0x00001 shared, 0x10000 physical (MAP_PHYS), 0x80000 anonymous.
// A call is the target's when its flags carry MAP_PHYS:
//   * MAP_PHYS | anonymous (0x90000), fd NOFD, offset 0: a block of physically
//     contiguous, zeroed video memory from the arena, rounded up to whole 4 KB pages;
//     mem_offset gives its physical address; munmap returns it.
//   * MAP_PHYS without anonymous (e.g. 0x10001), fd NOFD, offset = physical address:
//     a device window. When a device model on the register bus owns the whole range,
//     the result is a mapped base for the register accessors (in8/in16/in32/out8/
//     out16/out32 of kernel/kernel.h at base + register offset); it must never be
//     dereferenced. A range inside the video-memory arena maps that memory itself.
//     Any other range fails with ENXIO. Mapping the display controller's window
//     attaches the controller first (soc/display/display.h).
// munmap of a block returns it whole (its start and any length); of a window it
// releases nothing; of any other address inside the arena it fails (EINVAL).
// Failures return MAP_FAILED with errno set (ENOMEM when the arena is exhausted).
#pragma once

#include <sys/mman.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#ifndef PROT_NOCACHE
#define PROT_NOCACHE 0x0800
#endif
#ifndef MAP_PHYS
#define MAP_PHYS 0x10000
#endif
#ifndef NOFD
#define NOFD (-1)
#endif

#ifdef __cplusplus
extern "C" {
#endif

void* hmi_mmap(void* addr, size_t len, int prot, int flags, int fd, off_t offset);
int hmi_munmap(void* addr, size_t len);

// Physical address of addr (fd NOFD): *offset := its physical address, *contig_len
// (when not null) := the bytes from addr to the end of its block, at most len.
// -1 with errno EINVAL for memory outside the video-memory arena.
int mem_offset(const void* addr, int fd, size_t len, off_t* offset, size_t* contig_len);

#ifdef __cplusplus
}
#endif

#define mmap(a, l, p, f, d, o) hmi_mmap((a), (l), (p), (f), (d), (o))
#define munmap(a, l) hmi_munmap((a), (l))

#ifdef __cplusplus
// Host side of the arena, for the device models and tests.
namespace physmem {

// The arena: 64 MB of video memory at physical 0x08000000..0x0BFFFFFF. Its first
// 64 KB are never handed out, so no block has physical address 0, nor the low
// 26 bits 0. Every block lies in one 64 MB segment (bit 26 is the same for all).
constexpr uint32_t kArenaBase = 0x08000000u;
constexpr uint32_t kArenaSize = 64u << 20;
constexpr uint32_t kReserved = 64u << 10;
constexpr uint32_t kPageSize = 4096u;

// Host pointer of [phys, phys + len) when the whole range lies in the arena (an
// allocated block or not), else nullptr. len 0 checks phys alone.
uint8_t* host(uint32_t phys, size_t len);
// Physical address of a host pointer into the arena, 0 when it is outside.
uint32_t phys(const void* p);

// Bookkeeping, for leak checks.
size_t bytes_in_use();
size_t blocks_in_use();

// Device windows: the mapped base for physical [base, base + size), 0 when no
// device owns the range. The register bus's soc::device_window unless replaced.
using DeviceWindowLookup = uintptr_t (*)(uint32_t base, size_t size);
void set_device_window_lookup(DeviceWindowLookup fn);

}  // namespace physmem
#endif
