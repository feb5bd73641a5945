/*
 * Verifies the boot images and the image file system in raw flash by summing 32-bit words.
 * start_rom_test launches a detached thread whose body, rom_test_thread, runs the checks one after
 * another and turns each nonzero result into one mask bit. A check opens the device, validates the
 * header's sizes and only then sums the region block by block. The helpers share the descriptor's
 * file position, which read_at and device_size both move, so two threads must not use one
 * descriptor at the same time.
 */
#include "self_test.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "files/target_path.h"
#include "kernel/kernel.h"

namespace {

constexpr const char* kSourceName = "self_test.cpp";

std::uint32_t le32(const std::uint8_t* p) {
    // The bytes are widened before the shift, since p[3] << 24 as an int could overflow into the
    // sign bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Reads exactly length bytes at offset; false on a failed seek, a read error
// or a short read.
bool read_at(int fd, std::uint64_t offset, std::uint8_t* buffer, std::uint32_t length) {
    if (lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(-1)) return false;
    std::uint32_t got = 0;
    while (got < length) {
        const ssize_t n = read(fd, buffer + got, length - got);
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 is the end of the device, and retrying it would loop forever.
        if (n <= 0) return false;
        got += static_cast<std::uint32_t>(n);
    }
    return true;
}

bool read_word(int fd, std::uint64_t offset, std::uint32_t* word) {
    std::uint8_t b[4];
    if (!read_at(fd, offset, b, 4)) return false;
    *word = le32(b);
    return true;
}

// The device's size in bytes, or UINT64_MAX when it cannot be told (then only
// the reads themselves bound the regions).
std::uint64_t device_size(int fd) {
    // This leaves the file position at the end, which does no harm because read_at seeks before it
    // reads.
    const off_t end = lseek(fd, 0, SEEK_END);
    return end == static_cast<off_t>(-1) ? UINT64_MAX : static_cast<std::uint64_t>(end);
}

// A region of length bytes at offset that lies inside the device.
bool fits(int fd, std::uint64_t offset, std::uint64_t length) {
    // The sum is taken in 64 bits. In 32 bits, 0x20000 + 0xFFFFFFFC would wrap to 0x1FFFC and seem
    // to fit. An unknown size of UINT64_MAX lets the region through to the reads.
    return offset + length <= device_size(fd);
}

// The start-up part holds at least the header's two size fields and its
// checksum word.
constexpr std::uint32_t kMinStartupSize = 40;

// |s| = |w| with both taken as signed 32-bit numbers.
bool same_magnitude(std::uint32_t s, std::uint32_t w) { return s == w || s + w == 0; }

// Checks the part of n data bytes at start followed by its checksum word.
std::uint32_t check_part(int fd, std::uint64_t start, std::uint32_t n, std::uint32_t failed) {
    std::uint32_t s = 0;
    std::uint32_t w = 0;
    // rom_test_sum_region takes a 32-bit offset, so a larger start is refused instead of being cut
    // to a wrong place.
    if (start > UINT32_MAX || !rom_test_sum_region(fd, static_cast<std::uint32_t>(start), n, &s) ||
        !read_word(fd, start + n, &w))
        return ROM_TEST_UNREADABLE;
    return same_magnitude(s, w) ? 0 : failed;
}

int open_device() {
    const std::string path = hmi_target_path(ROM_TEST_DEVICE);
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

// Carries the callback through pthread_create's void* argument, to which a function pointer cannot
// portably be cast.
struct ThreadArgs {
    rom_test_callback_t callback;
};

void* thread_entry(void* arg) {
    // The thread owns the arguments from here and frees them after the callback has returned.
    std::unique_ptr<ThreadArgs> args(static_cast<ThreadArgs*>(arg));
    rom_test_thread(args->callback);
    return nullptr;
}

}  // namespace

std::uint32_t rom_test_word_sum(const std::uint8_t* buffer, std::uint32_t length) {
    std::uint32_t sum = 0;
    std::uint32_t i = 0;
    for (; i + 4 <= length; i += 4) sum += le32(buffer + i);
    if (i < length) {
        std::uint8_t last[4] = {0, 0, 0, 0};
        std::memcpy(last, buffer + i, length - i);
        sum += le32(last);
    }
    return sum;
}

// A length of 0 succeeds with a sum of 0 and reads nothing. *sum is written on success only.
bool rom_test_sum_region(int fd, std::uint32_t offset, std::uint32_t length, std::uint32_t* sum) {
    if (fd < 0 || sum == nullptr) return false;
    auto buffer = std::make_unique<std::uint8_t[]>(ROM_TEST_BLOCK_BYTES);
    std::uint32_t total = 0;
    std::uint64_t at = offset;
    std::uint32_t left = length;
    while (left > 0) {
        const std::uint32_t n = left < ROM_TEST_BLOCK_BYTES ? left : ROM_TEST_BLOCK_BYTES;
        if (!read_at(fd, at, buffer.get(), n)) return false;
        // The block size is a multiple of 4, so only the last block can end in a partial word and
        // the block sums add up to the sum of the region.
        total += rom_test_word_sum(buffer.get(), n);
        at += n;
        left -= n;
    }
    *sum = total;
    return true;
}

std::uint32_t rom_test_check_startup(int fd, std::uint32_t offset) {
    std::uint8_t header[ROM_TEST_HEADER_BYTES];
    if (!read_at(fd, offset, header, sizeof header)) return ROM_TEST_UNREADABLE;
    if (le32(header) != ROM_TEST_STARTUP_SIGNATURE) return ROM_TEST_BAD_SIGNATURE;
    const std::uint32_t startup_size = le32(header + 32);
    // The minimum has to be tested before the subtraction below: a size of 0 would otherwise ask
    // for 0xFFFFFFFC bytes.
    if (startup_size % 4 != 0 || startup_size < kMinStartupSize || !fits(fd, offset, startup_size)) return ROM_TEST_BAD_SIZE;
    // With a start-up size of 0x400 at 0x20000, 0x3FC bytes are summed and compared with the word
    // at 0x203FC.
    return check_part(fd, offset, startup_size - 4, ROM_TEST_STARTUP_CHECKSUM);
}

// Does not look at the signature, which rom_test_check_startup reports for the same header.
std::uint32_t rom_test_check_image(int fd, std::uint32_t offset) {
    std::uint8_t header[ROM_TEST_HEADER_BYTES];
    if (!read_at(fd, offset, header, sizeof header)) return ROM_TEST_UNREADABLE;
    const std::uint32_t startup_size = le32(header + 32);
    const std::uint32_t stored_size = le32(header + 36);
    // stored_size < startup_size comes before the difference is used, so the unsigned subtraction
    // cannot wrap. The remaining 4 bytes are room for the checksum word.
    if (startup_size % 4 != 0 || startup_size < kMinStartupSize || stored_size % 4 != 0 || stored_size < startup_size ||
        stored_size - startup_size < 4 || !fits(fd, offset, stored_size))
        return ROM_TEST_BAD_SIZE;
    const std::uint64_t a = static_cast<std::uint64_t>(offset) + startup_size;
    // With sizes 0x400 and 0x3400 at 0x20000, the sum covers 0x2FFC bytes from 0x20400 and the
    // checksum word is at 0x233FC.
    return check_part(fd, a, stored_size - startup_size - 4, ROM_TEST_IMAGE_CHECKSUM);
}

std::uint32_t rom_test_check_imagefs(int fd, std::uint32_t offset) {
    std::uint8_t header[ROM_TEST_HEADER_BYTES];
    if (!read_at(fd, offset, header, sizeof header)) return ROM_TEST_UNREADABLE;
    // The two constants are "imag" and "efs" as little-endian words. The mask drops byte 7, which
    // is not part of the signature.
    if (le32(header) == 0x67616D69u && (le32(header + 4) & 0xFFFFFFu) == 0x736665u) {
        const std::uint32_t size = le32(header + 8);
        if (size % 4 != 0 || size < 12 || !fits(fd, offset, size)) return ROM_TEST_BAD_SIZE;
        std::uint32_t sum = 0;
        if (!rom_test_sum_region(fd, offset, size, &sum)) return ROM_TEST_UNREADABLE;
        // The checksum word is inside the summed region here, so the total must be exactly 0 and
        // no second sign is accepted.
        return sum == 0 ? 0 : ROM_TEST_IMAGE_CHECKSUM;
    }
    // Holding the stream's lock over all the calls keeps output of other threads from splitting
    // the line.
    flockfile(stdout);
    std::printf("signature error. Should be imgefs, reported= [");
    for (int i = 0; i < 7; ++i) std::printf(" %c", header[i]);
    std::printf("]\n");
    std::fflush(stdout);
    funlockfile(stdout);
    return ROM_TEST_BAD_SIGNATURE;
}

std::uint32_t rom_test_check_boot_image(std::uint32_t offset) {
    const int fd = open_device();
    if (fd < 0) return ROM_TEST_UNREADABLE;
    // The | runs both checks even if the first fails, and a code that both return, such as
    // ROM_TEST_BAD_SIZE, appears once.
    const std::uint32_t result = rom_test_check_startup(fd, offset) | rom_test_check_image(fd, offset);
    close(fd);
    return result;
}

std::uint32_t rom_test_check_imagefs_at(std::uint32_t offset) {
    const int fd = open_device();
    if (fd < 0) return ROM_TEST_UNREADABLE;
    const std::uint32_t result = rom_test_check_imagefs(fd, offset);
    close(fd);
    return result;
}

void rom_test_thread(rom_test_callback_t callback) {
    std::uint32_t mask = 0;
    if (rom_test_check_boot_image(ROM_TEST_BOOT_IMAGE_1) != 0) mask |= 1u << 0;
    if (rom_test_check_boot_image(ROM_TEST_BOOT_IMAGE_2) != 0) mask |= 1u << 1;
    if (rom_test_check_imagefs_at(ROM_TEST_IMAGEFS) != 0) mask |= 1u << 2;
    // The regions at 0xA00000 and 0xE00000 have no check of their own.
    if (callback != nullptr) callback(mask);
}

int start_rom_test(int priority, rom_test_callback_t callback) {
    if (callback == nullptr) {
        std::printf("%s, %s, line %d rom_test_callback is NULL! Exiting\n", kSourceName, "start_rom_test", __LINE__);
        std::fflush(stdout);
        return 2;
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // Without explicit scheduling the new thread would inherit its creator's scheduling and ignore
    // the policy and parameters set below.
    pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
    int policy = SCHED_RR;
    struct sched_param param {};
    pthread_getschedparam(pthread_self(), &policy, &param);
    sched_getparam(0, &param);
    if (priority > 0) param.sched_priority = priority;
    pthread_attr_setschedpolicy(&attr, policy);
    pthread_attr_setschedparam(&attr, &param);

    // Ownership passes to the new thread if it is created; otherwise the arguments are freed here.
    auto* args = new ThreadArgs{callback};
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, thread_entry, args);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete args;
        // pthread_create returns its error code instead of setting errno. Storing it after the
        // delete keeps the delete from changing it.
        errno = rc;
        return 1;
    }
    return 0;
}
