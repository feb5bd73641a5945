// Plain driver of a fuzz target: feeds every file of the folders (or files)
// named on the command line to the target's entry, in name order, and fails
// when a folder is missing. A fault shows as the sanitizer's report or a crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (int k = 1; k < argc; ++k) {
    std::error_code ec;
    if (fs::is_regular_file(argv[k], ec)) {
      files.emplace_back(argv[k]);
      continue;
    }
    if (!fs::is_directory(argv[k], ec)) {
      std::fprintf(stderr, "%s: no such corpus: %s\n", argv[0], argv[k]);
      return 1;
    }
    for (const auto& entry : fs::directory_iterator(argv[k]))
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An exact-size heap copy, so that a read past the input's end is caught.
    std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
    input.shrink_to_fit();
    LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
  }
  std::printf("%s: %zu inputs, no fault\n", argv[0], files.size());
  return 0;
}
