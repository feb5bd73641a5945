// Writes a raw flash image for the ROM self-test:
//   hmi_flash_image <device file> [good|broken-signature|bad-checksum|short]
// e.g. hmi_flash_image "$HMI_ROOT/dev/fs0" good
#include <cstdio>
#include <string>

#include "flash_image.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <device file> [good|broken-signature|bad-checksum|short]\n", argv[0]);
        return 2;
    }
    flash_image::Layout layout;
    if (!flash_image::named_layout(argc == 3 ? argv[2] : "good", &layout)) {
        std::fprintf(stderr, "%s: unknown layout %s\n", argv[0], argv[2]);
        return 2;
    }
    std::string error;
    if (!flash_image::write_device(argv[1], layout, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}
