// ROM self-test: on request of the vehicle micro the display checks the
// checksums of the software images in its raw flash "/dev/fs0", in a detached
// thread of its own, and reports a mask of the failed checks to a callback.
//
// Checks, in bit order (bit k of the mask is set when check k failed):
//   0  0x020000  boot image: start-up part and image part
//   1  0x220000  boot image: start-up part and image part
//   2  0x400000  image file system
//   3  0xA00000  none (always passes)
//   4  0xE00000  none (always passes)
//
// Boot image: a start-up header (32-bit little-endian words: byte 0 the
// signature 0x00FF7EEB, byte 32 the start-up size, byte 36 the stored size of
// the whole image) with its start-up code, then the image part. Each part ends
// in a checksum word w; with s the sum of the part's other words (wrapping at
// 32 bits) the part is good when |s| = |w| as signed numbers.
// Image file system: bytes 0-6 "imagefs", byte 8 its size; good when the sum of
// all its words is 0.
//
// The device is opened read-only for each check and closed after it. A check
// fails when the device cannot be opened or read in full, or when a header's
// sizes do not fit (not a multiple of 4, too small for what they must hold,
// or reaching past the end of the device); sums never read past the data read.
#pragma once

#include <cstdint>

using rom_test_callback_t = void (*)(std::uint32_t mask);

// Results of one check; the boot-image checks OR those of their two parts.
inline constexpr std::uint32_t ROM_TEST_UNREADABLE = 0x01;         // no device, a failed seek or short read
inline constexpr std::uint32_t ROM_TEST_BAD_SIGNATURE = 0x02;
inline constexpr std::uint32_t ROM_TEST_BAD_SIZE = 0x04;           // a header's sizes do not fit
inline constexpr std::uint32_t ROM_TEST_STARTUP_CHECKSUM = 0x08;
inline constexpr std::uint32_t ROM_TEST_IMAGE_CHECKSUM = 0x20;

inline constexpr std::uint32_t ROM_TEST_BOOT_IMAGE_1 = 0x20000;
inline constexpr std::uint32_t ROM_TEST_BOOT_IMAGE_2 = 0x220000;
inline constexpr std::uint32_t ROM_TEST_IMAGEFS = 0x400000;
inline constexpr std::uint32_t ROM_TEST_REGION_3 = 0xA00000;
inline constexpr std::uint32_t ROM_TEST_REGION_4 = 0xE00000;

inline constexpr std::uint32_t ROM_TEST_STARTUP_SIGNATURE = 0x00FF7EEB;
inline constexpr std::uint32_t ROM_TEST_HEADER_BYTES = 256;  // header bytes read before a check
inline constexpr std::uint32_t ROM_TEST_BLOCK_BYTES = 65536;  // regions are summed in blocks of this size

// The raw flash device (a target path).
inline constexpr const char* ROM_TEST_DEVICE = "/dev/fs0";

// Starts the test thread: 0 when it runs; 1 when it cannot be created (the
// error code in errno); 2 for a null callback (after the line
// "self_test.cpp, start_rom_test, line N rom_test_callback is NULL! Exiting").
// The thread is detached and uses explicit scheduling with the process's
// scheduling parameters, the priority replaced by priority when that is above 0.
int start_rom_test(int priority, rom_test_callback_t callback);

// The five checks in bit order, then one call of callback with the mask. Runs
// in the calling thread (the test thread's body).
void rom_test_thread(rom_test_callback_t callback);

// One boot image (both parts) / one image file system at offset of the device.
std::uint32_t rom_test_check_boot_image(std::uint32_t offset);
std::uint32_t rom_test_check_imagefs_at(std::uint32_t offset);

// The checks on an open device.
std::uint32_t rom_test_check_startup(int fd, std::uint32_t offset);
std::uint32_t rom_test_check_image(int fd, std::uint32_t offset);
std::uint32_t rom_test_check_imagefs(int fd, std::uint32_t offset);

// Sum of the 32-bit little-endian words of length bytes from offset, read in
// blocks of 65536 bytes into one buffer. False (and *sum undefined) when a
// seek fails or a read comes back short.
bool rom_test_sum_region(int fd, std::uint32_t offset, std::uint32_t length, std::uint32_t* sum);
// Sum of the little-endian words of length bytes at buffer; a last partial word
// counts with zero bytes behind it (nothing past buffer + length is read).
std::uint32_t rom_test_word_sum(const std::uint8_t* buffer, std::uint32_t length);
