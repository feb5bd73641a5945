/*
 * Loads a target file whole into memory, splits it in place into key and value pairs, and hands
 * heap copies of the two known values to the caller. HmiReadPartNumberFiles runs that reader once
 * for each image and keeps the results in two global pointer arrays. The getters only look into
 * those arrays and open no file, so they return the null start values until a read has filled
 * them.
 */
#include "hmi_part_number.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "files/target_path.h"

char* pSwPartNumber[3] = {nullptr, nullptr, nullptr};
char* pRomPartNumber[3] = {nullptr, nullptr, nullptr};

namespace {

constexpr std::size_t kScratch = 127;  // at most 126 characters of a value are kept

const char* const kPaths[3] = {"/part_number/ifs1_part_number.txt", "/part_number/ifs2_part_number.txt",
                               "/part_number/ifs3_part_number.txt"};

// Stores a copy of value through out. A copy made earlier in the same read (a
// key given twice) is freed; what the caller's pointer held before is left alone.
void Keep(const char* value, char** out, char*& mine) {
  char scratch[kScratch];
  std::strncpy(scratch, value, kScratch - 1);
  // strncpy writes no terminator when the value has 126 characters or more, so the last byte is
  // set by hand.
  scratch[kScratch - 1] = '\0';
  char* copy = strdup(scratch);
  // Without memory the copy from an earlier duplicate key stays in place and stays valid.
  if (copy == nullptr) return;
  if (mine != nullptr) free(mine);
  mine = copy;
  *out = copy;
}

}  // namespace

int get_part_numbers_from_file(const char* path, char** software, char** rom) {
  if (path == nullptr) return -1;
  const std::string host = hmi_target_path(path);
  // The e flag closes the descriptor on exec, so a started program does not inherit it.
  std::FILE* file = std::fopen(host.c_str(), "rbe");
  if (file == nullptr) {
    std::printf("get_part_numbers_from_file: Can't open file %s\n", path);
    std::fflush(stdout);
    return -2;
  }
  // Only a regular file has a length to read (a folder opens too, but is no file).
  struct stat info {};
  // Stays -1 when a check below fails, which leads to the read error.
  long size = -1;
  if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && std::fseek(file, 0, SEEK_END) == 0)
    size = std::ftell(file);
  if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    std::printf("get_part_numbers_from_file: read error\n");
    std::fflush(stdout);
    return -3;
  }
  // The extra zeroed byte terminates the text, which both getsubopt and the loop's end test need;
  // an empty file gives an empty string.
  char* buffer = static_cast<char*>(std::calloc(static_cast<std::size_t>(size) + 1, 1));
  if (buffer == nullptr) {
    std::fclose(file);
    std::printf("get_part_numbers_from_file: couldn't malloc %d bytes\n", static_cast<int>(size));
    std::fflush(stdout);
    return -3;
  }
  const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(size), file);
  std::fclose(file);
  if (got < static_cast<std::size_t>(size)) {
    std::free(buffer);
    std::printf("get_part_numbers_from_file: read error\n");
    std::fflush(stdout);
    return -3;
  }

  char sw_key[] = "sw_part_number";
  char rom_key[] = "rom_part_number";
  // getsubopt returns the index in this list, so 0 is software and 1 is ROM; an unknown key gives
  // -1 and matches neither.
  char* const keys[] = {sw_key, rom_key, nullptr};
  char* my_software = nullptr;
  char* my_rom = nullptr;
  char* position = buffer;
  while (*position != '\0') {
    char* value = nullptr;
    // Moves position past the next comma and writes a terminator over it, so value ends there; a
    // key without an equals sign gives a null value.
    const int key = getsubopt(&position, keys, &value);
    if (value == nullptr || *value == '\0') continue;
    if (key == 0 && software != nullptr) Keep(value, software, my_software);
    if (key == 1 && rom != nullptr) Keep(value, rom, my_rom);
  }
  std::free(buffer);
  return 0;
}

void HmiReadPartNumberFiles(void) {
  // The reader leaves a pointer alone on failure or a missing key, so clearing first makes null
  // mean missing.
  for (int k = 0; k < 3; ++k) pSwPartNumber[k] = pRomPartNumber[k] = nullptr;
  for (int k = 0; k < 3; ++k) get_part_numbers_from_file(kPaths[k], &pSwPartNumber[k], &pRomPartNumber[k]);
}

const char* HmiGetSwPartNumber(std::uint32_t image) { return image < 3 ? pSwPartNumber[image] : nullptr; }
const char* HmiGetRomPartNumber(std::uint32_t image) { return image < 3 ? pRomPartNumber[image] : nullptr; }
