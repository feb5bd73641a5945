// Fuzz entry of the ROM self-test's flash-image headers: the input is the
// device's bytes from a boot image or an image file system on; the start-up
// check, the image check and the image-file-system check each read it at
// offset 0. Each must come back with a mask of its own result bits only.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "self_test.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("flash", 0);
  if (fd < 0) std::abort();
  if (size != 0 && write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  constexpr std::uint32_t known = ROM_TEST_UNREADABLE | ROM_TEST_BAD_SIGNATURE | ROM_TEST_BAD_SIZE |
                                  ROM_TEST_STARTUP_CHECKSUM | ROM_TEST_IMAGE_CHECKSUM;
  const std::uint32_t masks[3] = {rom_test_check_startup(fd, 0), rom_test_check_image(fd, 0),
                                  rom_test_check_imagefs(fd, 0)};
  close(fd);
  for (std::uint32_t m : masks)
    if (m & ~known) std::abort();
  return 0;
}
