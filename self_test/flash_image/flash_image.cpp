/*
 * Builds the three images in memory and places them at fixed offsets in a device file. boot_image
 * and imagefs first fill a buffer with seed-dependent bytes, then write the header fields, and
 * compute the checksum words last so that these cover the header. Signature and size defects go in
 * before the sums and checksum defects after them, so a defect does not disturb the other checks.
 * write_device sets the file's size first, then writes the images, cut off where the device ends.
 */
#include "flash_image.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace flash_image {

namespace {

constexpr std::uint32_t kBoot1 = 0x20000;
constexpr std::uint32_t kBoot2 = 0x220000;
constexpr std::uint32_t kImagefs = 0x400000;
constexpr std::uint32_t kStartupSignature = 0x00FF7EEB;

// Writes the low byte first on any host: 0x00FF7EEB becomes EB 7E FF 00. The caller must keep at +
// 4 within b, as nothing is checked here.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return v;
}

// A sum of the words in [from, to).
std::uint32_t sum(const std::vector<std::uint8_t>& b, std::size_t from, std::size_t to) {
    std::uint32_t s = 0;
    for (std::size_t i = from; i + 4 <= to; i += 4) s += get32(b, i);
    return s;
}

void fill(std::vector<std::uint8_t>& b, std::uint32_t seed) {
    // The same seed gives the same bytes, so a caller can rebuild an image that was written
    // earlier. The xorshift state must not start at 0, or it would stay 0.
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& byte : b) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = static_cast<std::uint8_t>(x);
    }
}

bool write_at(int fd, std::uint64_t offset, const std::vector<std::uint8_t>& b, std::uint64_t limit) {
    // Bytes past the limit are dropped and still count as success. With the "short" layout the
    // image file system at 0x400000 meets the limit 0x409000, so 0x9000 of its 0x12000 bytes are
    // written.
    if (offset >= limit) return true;
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(b.size(), limit - offset));
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = pwrite(fd, b.data() + done, n - done, static_cast<off_t>(offset + done));
        if (w <= 0) return false;
        done += static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace

// Needs startup_size >= 44 and stored_size >= startup_size + 12, or the checksum words would
// overwrite header fields or the "imagefs" text.
std::vector<std::uint8_t> boot_image(std::uint32_t startup_size, std::uint32_t stored_size, Defect defect,
                                     std::uint32_t seed) {
    std::vector<std::uint8_t> b(stored_size);
    fill(b, seed);
    put32(b, 0, defect == Defect::BadSignature ? 0x00FF7EEA : kStartupSignature);
    put32(b, 32, startup_size);
    put32(b, 36, defect == Defect::OversizedHeader ? 0x7FFFFFF0u : stored_size);
    // The image part starts like an image file system.
    std::memcpy(b.data() + startup_size, "imagefs", 7);
    // Each part's checksum word is the negated sum of its other words.
    put32(b, startup_size - 4, 0u - sum(b, 0, startup_size - 4));
    put32(b, stored_size - 4, 0u - sum(b, startup_size, stored_size - 4));
    // One more than the negated sum fails for either sign: 1 - s equals s only if 2s = 1, which no
    // 32-bit s satisfies.
    if (defect == Defect::BadStartupChecksum) put32(b, startup_size - 4, get32(b, startup_size - 4) + 1);
    if (defect == Defect::BadImageChecksum) put32(b, stored_size - 4, get32(b, stored_size - 4) + 1);
    return b;
}

std::vector<std::uint8_t> imagefs(std::uint32_t size, Defect defect, std::uint32_t seed) {
    std::vector<std::uint8_t> b(size);
    fill(b, seed);
    std::memcpy(b.data(), defect == Defect::BadSignature ? "imagfes" : "imagefs", 7);
    put32(b, 8, defect == Defect::OversizedHeader ? 0x7FFFFFF0u : size);
    // The last word makes the sum of all words 0.
    put32(b, size - 4, 0);
    put32(b, size - 4, 0u - sum(b, 0, size));
    // Byte 16 lies behind the signature and size, so the total becomes 1 while the header still
    // passes.
    if (defect == Defect::BadImageChecksum) put32(b, 16, get32(b, 16) + 1);
    return b;
}

std::uint64_t full_size(const Layout& layout) {
    return static_cast<std::uint64_t>(kImagefs) + layout.imagefs_size;
}

bool write_device(const std::string& path, const Layout& layout, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why + ": " + path;
        return false;
    };
    std::error_code ec;
    const std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create");
    const std::uint64_t size = layout.device_size != 0 ? layout.device_size : full_size(layout);
    bool ok = ftruncate(fd, static_cast<off_t>(size)) == 0;
    ok = ok && write_at(fd, kBoot1, boot_image(layout.startup_size, layout.boot_size, layout.boot1, 1), size);
    ok = ok && write_at(fd, kBoot2, boot_image(layout.startup_size, layout.boot_size, layout.boot2, 2), size);
    ok = ok && write_at(fd, kImagefs, imagefs(layout.imagefs_size, layout.imagefs, 3), size);
    // Closing happens after a failed step too, and its own failure counts because a write error
    // can first show up here.
    if (close(fd) != 0) ok = false;
    return ok || fail("cannot write");
}

bool named_layout(const std::string& name, Layout* layout) {
    Layout l;
    if (name == "good") {
    } else if (name == "broken-signature") {
        l.imagefs = Defect::BadSignature;
    } else if (name == "bad-checksum") {
        l.boot1 = Defect::BadImageChecksum;
    } else if (name == "short") {
        // Half of 0x12000 is 0x9000, so the device ends at 0x409000.
        l.device_size = kImagefs + l.imagefs_size / 2;
    } else {
        // An unknown name leaves *layout untouched.
        return false;
    }
    *layout = l;
    return true;
}

}  // namespace flash_image
