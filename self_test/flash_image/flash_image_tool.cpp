// Writes a raw flash image for the ROM self-test:
//   hmi_flash_image <device file> [good|broken-signature|bad-checksum|short]
// e.g. hmi_flash_image "$HMI_ROOT/dev/fs0" good
#include <cstdio>
#include <string>

#include "flash_image.h"

namespace {

// Goes to stdout when asked for and to stderr after a usage error, so the option and layout names
// here must match main and named_layout.
const char kUsage[] =
    "usage: hmi_flash_image <device file> [good|broken-signature|bad-checksum|short]\n"
    "Writes a raw flash image (two boot images and the image file system) for the ROM\n"
    "self-test; hmi reads it at $HMI_ROOT/dev/fs0.\n"
    "  good              every part intact (the default)\n"
    "  broken-signature  the image file system's signature broken\n"
    "  bad-checksum      boot image 1's image part with a wrong checksum\n"
    "  short             the device ends inside the image file system\n"
    "  -h, --help        this text\n";

}  // namespace

int main(int argc, char** argv) {
    // Options are looked for before the arguments are counted, so --help works with any number of
    // arguments unless an unknown option comes before it.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // A lone "-" is not an option and passes on as an ordinary argument.
        if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "hmi_flash_image: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    if (argc < 2 || argc > 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const char* name = argc == 3 ? argv[2] : "good";
    flash_image::Layout layout;
    if (!flash_image::named_layout(name, &layout)) {
        std::fprintf(stderr, "hmi_flash_image: unknown layout %s\n%s", name, kUsage);
        return 2;
    }
    std::string error;
    // Exit status 1 means the file could not be written; 2 is kept for wrong usage.
    if (!flash_image::write_device(argv[1], layout, &error)) {
        std::fprintf(stderr, "hmi_flash_image: %s\n", error.c_str());
        return 1;
    }
    // write_device does not return the size, so its choice is repeated here and must stay the
    // same: "good" prints 4268032 (0x412000), "short" 4231168 (0x409000).
    std::printf("hmi_flash_image: wrote %s (%s, %llu bytes)\n", argv[1], name,
                static_cast<unsigned long long>(layout.device_size != 0 ? layout.device_size
                                                                        : flash_image::full_size(layout)));
    return 0;
}
