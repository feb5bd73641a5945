// ddb_convert: writes the ".ddb" form of a PNG picture.
//
//   ddb_convert [--kind mask|colour|texture] [--alpha-map | --auto] [--rle]
//               [--pow2] [--alpha-bit] [--check-png check.png] input.png output.ddb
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
//   --check-png  also writes the ".ddb" read back as a PNG picture, to see
//                what the display gets.
//   -h, --help   the usage.
// The output is written whole or not at all, and named with its size on
// standard output. A colour picture without alpha map or one-bit alpha from a
// picture with alpha below 255 gets a warning (its alpha is dropped). Exit
// status 0, or 1 with a message.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ddb_codec.h"

namespace {

const char kUsage[] =
    "usage: ddb_convert [--kind mask|colour|texture] [--alpha-map | --auto] [--rle] [--pow2]\n"
    "                   [--alpha-bit] [--check-png check.png] input.png output.ddb\n"
    "Writes the .ddb form of a PNG picture.\n"
    "  --kind       mask (8 bits), colour (16 bits, the default) or texture (8 bits)\n"
    "  --alpha-map  an 8-bit alpha map follows the pixels\n"
    "  --auto       an alpha map when the picture has alpha below 255\n"
    "  --rle        run-length packed (not for textures)\n"
    "  --pow2       rows of a power of two pixels (pictures drawn scaled or rotated)\n"
    "  --alpha-bit  colour without map: bit 15 is the alpha (alpha >= 128)\n"
    "  --check-png  also write the .ddb read back as a PNG, to check what the display gets\n"
    "  -h, --help   this text\n";

int usage(const char* why) {
  std::fprintf(stderr, "ddb_convert: %s\n%s", why, kUsage);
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
  std::string check_png;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--check-png") {
      if (++i >= argc) return usage("--check-png needs a file name");
      check_png = argv[i];
    } else if (a == "--kind") {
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
  if (o.kind == 2 && !o.alphaMap && !o.alphaBit && picture.translucent())
    std::fprintf(stderr,
                 "ddb_convert: warning: %s has alpha below 255, which a colour picture without alpha map drops "
                 "(--alpha-map, --auto or --alpha-bit keep it)\n",
                 files[0].c_str());
  std::vector<uint8_t> bytes;
  if (!ddb::encode(picture, o, bytes, error)) {
    std::fprintf(stderr, "ddb_convert: %s: %s\n", files[0].c_str(), error.c_str());
    return 1;
  }
  if (!write_file(files[1], bytes)) {
    std::fprintf(stderr, "ddb_convert: cannot write %s\n", files[1].c_str());
    return 1;
  }
  static const char* const kinds[] = {"", "mask", "colour", "texture"};
  std::printf("ddb_convert: wrote %s (%s, %u x %u%s%s, %zu bytes)\n", files[1].c_str(), kinds[o.kind], picture.width,
              picture.height, o.alphaMap ? ", alpha map" : o.alphaBit ? ", one-bit alpha" : "", o.rle ? ", packed" : "",
              bytes.size());
  if (!check_png.empty()) {
    ddb::Rgba back;
    if (!ddb::decode(bytes, back, error) || !ddb::write_png(check_png, back, error)) {
      std::fprintf(stderr, "ddb_convert: %s: %s\n", check_png.c_str(), error.c_str());
      return 1;
    }
    std::printf("ddb_convert: wrote %s (%s read back)\n", check_png.c_str(), files[1].c_str());
  }
  return 0;
}
