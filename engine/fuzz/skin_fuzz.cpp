// Fuzz entry of the skin file reader: the input is a skin file, opened from a
// folder of its own under /tmp; every line is read and every key's field
// looked up, and each line must be terminated within its buffer.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "scene_skin.h"

namespace {

bool Ready() {
  static const bool ready = [] {
    char dir[] = "/tmp/hmi_skin_fuzz_XXXXXX";
    return mkdtemp(dir) != nullptr && chdir(dir) == 0;
  }();
  return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!Ready()) std::abort();
  std::FILE* out = std::fopen("skin.txt", "wb");
  if (out == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);
  if (sceneSkinOpen("skin.txt") == nullptr) std::abort();
  // Every line holds at least one character, so there are no more lines than bytes.
  std::size_t lines = 0;
  while (sceneSkinReadLine() == 0) {
    if (++lines > size) std::abort();
    if (std::wcslen(sceneSkinLine) > static_cast<std::size_t>(kSceneSkinLineMax)) std::abort();
    for (int32_t key = 0; key < kSceneSkinTokenCount; ++key) {
      wchar_t text[kSceneSkinValueMax];
      int32_t number = 0;
      if (sceneSkinGetField(key, stSceneSkinTokens[key].type == 1 ? text : nullptr, &number) == 0 &&
          stSceneSkinTokens[key].type == 1 && std::wcslen(text) >= static_cast<std::size_t>(kSceneSkinValueMax)) {
        std::abort();
      }
    }
  }
  sceneSkinClose();
  return 0;
}
