// Fuzz entry of the picture loader's PNG path: the input is a picture's PNG
// file (no ".ddb" beside it), loaded into a raster row from a folder of its
// own under /tmp with the render layer open. A picture it loads is released
// again; after each input the video memory in use must be what it was before.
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
#include "scene_image.h"
#include "scene_tables.h"

namespace {

bool Ready() {
  static const bool ready = [] {
    setenv("HMI_ROOT", HMI_FUZZ_ROOT, 0);  // the render layer opens the linked font there
    char dir[] = "/tmp/hmi_png_fuzz_XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) return false;
    // Textures are converted for the current layer.
    return egl_Open() == 1 && egl_SelectLayer(0) == 0 && hmi_rasters_count > 0;
  }();
  return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!Ready()) std::abort();
  std::FILE* out = std::fopen("p.png", "wb");
  if (out == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);
  const std::size_t blocks = physmem::blocks_in_use();
  SceneRaster& r = hmi_rasters[0];
  const SceneRaster saved = r;
  if (sceneLoadRaster(L"p.png", 0) == 1) {
    if (r.bitmap == nullptr || r.w <= 0 || r.h <= 0 || r.w > 2048 || r.h > 2048) std::abort();
    if (r.kind != 2 && r.kind != 3) std::abort();
    sceneReleaseRasterPicture(0);
  } else if (r.bitmap != nullptr || r.w != 0 || r.h != 0) {
    std::abort();  // a refusal leaves nothing loaded
  }
  r = saved;
  egl_FlushDeletedImages();
  if (physmem::blocks_in_use() != blocks) std::abort();  // video memory left behind
  return 0;
}
