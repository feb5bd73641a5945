// Builds raw flash images for the ROM self-test: two boot images (start-up
// header, start-up part with its checksum word, image part with its checksum
// word) at 0x20000 and 0x220000 and an image file system at 0x400000, each
// good or with one defect, written to a (sparse) device file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace flash_image {

enum class Defect {
    None,
    BadSignature,        // boot image: start-up signature; image file system: "imagefs"
    BadStartupChecksum,  // boot image only
    BadImageChecksum,    // boot image: image part; image file system: its sum
    OversizedHeader,     // a size field that reaches past the end of the device
};

struct Layout {
    Defect boot1 = Defect::None;
    Defect boot2 = Defect::None;
    Defect imagefs = Defect::None;
    std::uint32_t startup_size = 0x400;     // bytes of the start-up part, checksum word included
    std::uint32_t boot_size = 0x3400;       // stored size of a boot image, both parts
    std::uint32_t imagefs_size = 0x12000;   // bytes of the image file system
    // Bytes of the device file; 0: just large enough for all three images.
    // Smaller: the device ends inside an image (a short device).
    std::uint64_t device_size = 0;
};

// The words of one boot image / image file system (sizes multiples of 4).
std::vector<std::uint8_t> boot_image(std::uint32_t startup_size, std::uint32_t stored_size, Defect defect,
                                     std::uint32_t seed);
std::vector<std::uint8_t> imagefs(std::uint32_t size, Defect defect, std::uint32_t seed);

// The full device size the layout needs.
std::uint64_t full_size(const Layout& layout);

// Writes the device file at path (parent folders made); false with a reason in
// *error on failure.
bool write_device(const std::string& path, const Layout& layout, std::string* error = nullptr);

// Named layouts of the tool: "good", "broken-signature" (the image file
// system's signature), "bad-checksum" (boot image 1's image part), "short"
// (the device ends inside the image file system). False for another name.
bool named_layout(const std::string& name, Layout* layout);

}  // namespace flash_image
