// Fuzz entry of the ".ddb" loader: the input is a picture's ".ddb" file,
// loaded from a folder of its own under /tmp with the render layer open. A
// texture it makes is released again; after each input the video memory in use
// must be what it was before.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "egl_image.h"
#include "egl_render.h"
#include "egl_video.h"
#include "kernel/physmem/physmem.h"

namespace {

bool Ready() {
  static const bool ready = [] {
    setenv("HMI_ROOT", HMI_FUZZ_ROOT, 0);  // the render layer opens the linked font there
    char dir[] = "/tmp/hmi_ddb_fuzz_XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) return false;
    return egl_Open() == 1;
  }();
  return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!Ready()) std::abort();
  std::FILE* out = std::fopen("p.ddb", "wb");
  if (out == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);
  const std::size_t blocks = physmem::blocks_in_use();
  SceneRaster r{};
  if (egl_LoadDDB(L"p.png", &r) == 1) {
    if (r.bitmap == nullptr) std::abort();
    egl_DestroyBitmap(0, r.bitmap);
  } else if (r.bitmap != nullptr) {
    std::abort();  // a refusal leaves no texture
  }
  egl_FlushDeletedImages();
  if (physmem::blocks_in_use() != blocks) std::abort();  // video memory left behind
  return 0;
}
