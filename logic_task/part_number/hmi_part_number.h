// The part-number files of the target's three software images:
// "/part_number/ifs1_part_number.txt" to "ifs3", each a list of suboptions
// "key=value" separated by commas with the keys "sw_part_number" and
// "rom_part_number" (everything up to the next comma or the end of the file is
// the value, line ends included). The logic side keeps its own copies for the
// engineering test mode; the SBUS Apps Task reads the files again for its reply.
#pragma once

#include <cstdint>

// Reads one file (a target path). For each key found with a non-empty value a
// fresh heap copy of its first 126 characters is stored through the matching
// pointer; a missing key leaves its pointer as it was. Returns 0 when the file
// was read, -1 for a null path, -2 when it cannot be opened, -3 when it cannot be
// read whole (each failure prints its line on standard output).
int get_part_numbers_from_file(const char* path, char** software, char** rom);

// The logic side's strings of images 1..3, null when missing.
extern char* pSwPartNumber[3];
extern char* pRomPartNumber[3];

// Sets the six pointers to null, then reads the files of images 1, 2, 3.
void HmiReadPartNumberFiles(void);
// Image 0, 1, 2 -> the string of image 1, 2, 3 (null when missing); null for any
// other value.
const char* HmiGetSwPartNumber(std::uint32_t image);
const char* HmiGetRomPartNumber(std::uint32_t image);
