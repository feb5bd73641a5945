// Fuzz entry of the part-number reader: the input is the content of a
// part-number file, read from a target root of its own under /tmp. A value
// found must be a terminated string of at most 126 characters.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "hmi_part_number.h"

namespace {

const std::string& HostFile() {
  static const std::string file = [] {
    char root[] = "/tmp/hmi_pn_fuzz_XXXXXX";
    if (mkdtemp(root) == nullptr) std::abort();
    setenv("HMI_ROOT", root, 1);
    const std::string dir = std::string(root) + "/part_number";
    if (mkdir(dir.c_str(), 0700) != 0) std::abort();
    return dir + "/ifs1_part_number.txt";
  }();
  return file;
}

void Check(char* value) {
  if (value == nullptr) return;
  if (std::strlen(value) > 126 || value[0] == 0) std::abort();
  std::free(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* out = std::fopen(HostFile().c_str(), "wb");
  if (out == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);
  char* software = nullptr;
  char* rom = nullptr;
  if (get_part_numbers_from_file("/part_number/ifs1_part_number.txt", &software, &rom) != 0) std::abort();
  Check(software);
  Check(rom);
  return 0;
}
