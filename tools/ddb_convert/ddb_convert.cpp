// ddb_convert: writes the ".ddb" form of a PNG picture.
//
//   ddb_convert [--kind mask|colour|texture] [--alpha-map | --auto] [--rle]
//               [--pow2] [--alpha-bit] input.png output.ddb
//
//   --kind       mask: 8-bit mask; colour (default): 16-bit colour; texture:
//                8-bit texture (with --alpha-map: 16-bit colour and alpha map,
//                stored as a texture). The 8 bits of a mask or texture are the
//                picture's alpha when it has any, else its grey level.
//   --alpha-map  an 8-bit alpha map follows the pixel data.
//   --auto       an alpha map when the picture has any alpha below 255.
//   --rle        run-length packed (not for textures).
//   --pow2       rows of a power of two pixels, for pictures drawn scaled or
//                rotated.
//   --alpha-bit  colour without map: bit 15 of each pixel is its alpha
//                (alpha >= 128).
// The output is written whole or not at all. Exit status 0, or 1 with a message.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ddb_codec.h"

namespace {

int usage(const char* why) {
  std::fprintf(stderr, "ddb_convert: %s\n", why);
  std::fprintf(stderr,
               "usage: ddb_convert [--kind mask|colour|texture] [--alpha-map | --auto] [--rle] [--pow2] "
               "[--alpha-bit] input.png output.ddb\n");
  return 1;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ddb::Options o;
  bool automatic = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--kind") {
      if (++i >= argc) return usage("--kind needs a value");
      const std::string k = argv[i];
      if (k == "mask") {
        o.kind = 1;
      } else if (k == "colour") {
        o.kind = 2;
      } else if (k == "texture") {
        o.kind = 3;
      } else {
        return usage("unknown kind");
      }
    } else if (a == "--alpha-map") {
      o.alphaMap = true;
    } else if (a == "--auto") {
      automatic = true;
    } else if (a == "--rle") {
      o.rle = true;
    } else if (a == "--pow2") {
      o.pow2 = true;
    } else if (a == "--alpha-bit") {
      o.alphaBit = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return usage(("unknown option " + a).c_str());
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return usage("needs an input and an output file");

  ddb::Rgba picture;
  std::string error;
  if (!ddb::read_png(files[0], picture, error)) {
    std::fprintf(stderr, "ddb_convert: %s\n", error.c_str());
    return 1;
  }
  if (automatic) o.alphaMap = picture.translucent() && o.kind != 1;
  std::vector<uint8_t> bytes;
  if (!ddb::encode(picture, o, bytes, error)) {
    std::fprintf(stderr, "ddb_convert: %s: %s\n", files[0].c_str(), error.c_str());
    return 1;
  }
  if (!write_file(files[1], bytes)) {
    std::fprintf(stderr, "ddb_convert: cannot write %s\n", files[1].c_str());
    return 1;
  }
  return 0;
}
