// scene_probe: runs the graphics engine with one design on the simulated
// display controller, without the bus, from a small script.
//
//   scene_probe [-f SCRIPT] [COMMAND ...]
//   scene_probe -h | --help     the usage
//
// Commands are separated by ';' on the command line or by lines in a script
// ('#' starts a comment):
//   open                    opens the target: the whole design is drawn
//   damage X0 Y0 X1 Y1 [L]  adds a damage rectangle (window coordinates, y up)
//                           on layer L (default -1: every layer)
//   redraw                  redraws the damage list
//   snapshot FILE           writes the picture of display 0 as a PNG file
//   lists                   prints the words of the render lists of the last
//                           open or redraw
//   show [L ...]            shows these layers of display 0 (after open: 0)
//   send TARGET VALUE       sends VALUE to an animation, TARGET its name or its
//                           index (a number); prints the changed flag
//   text NAME TEXT          sends TEXT (UTF-8) to an animation by name, one
//                           character at a time and then 0
//   value NAME              prints the animation's current value
//   errors                  prints the engine errors reported so far
//   close                   closes the target
// Pictures are drawn with the linked font under HMI_ROOT (default: the build's
// target root). The probe works in that root, as the target does, so the
// design's relative picture paths ("images/...") load from it; a relative
// SCRIPT or snapshot FILE is still taken from the caller's directory. The exit
// status is 1 when a command fails.
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "egl_render.h"
#include "scene_dispatch.h"
#include "scene_error_view.h"
#include "scene_host.h"
#include "scene_object.h"
#include "scene_target.h"
#include "soc/display/display.h"

namespace {

namespace display = soc::display;

const char kUsageText[] =
    "Runs the graphics engine with the %s design on the simulated display controller,\n"
    "without the bus. Commands are separated by ';' on the command line or come one a\n"
    "line from the script (-f; '#' starts a comment); they run in order and the first\n"
    "that fails ends the program with exit status 1.\n"
    "\n"
    "  -f SCRIPT               run the commands of the script file\n"
    "  -h, --help              this text\n"
    "\n"
    "Commands:\n"
    "  open                    open the target: the whole design is drawn\n"
    "  damage X0 Y0 X1 Y1 [L]  add a damage rectangle (window coordinates, y up) on\n"
    "                          layer L (default -1: every layer)\n"
    "  redraw                  redraw the damage list\n"
    "  snapshot FILE           write the picture of display 0 as a PNG file\n"
    "  lists                   print the words of the render lists of the last open\n"
    "                          or redraw\n"
    "  show [L ...]            show these layers of display 0 (after open: 0)\n"
    "  send TARGET VALUE       send VALUE to an animation, TARGET its name or index;\n"
    "                          prints the changed flag\n"
    "  text NAME TEXT          send TEXT (UTF-8) to an animation by name\n"
    "  value NAME              print the animation's current value\n"
    "  errors                  print the engine errors reported so far\n"
    "  close                   close the target\n"
    "\n"
    "Pictures are drawn with the linked font under HMI_ROOT (default: the build's\n"
    "target root, %s). The probe works in that root, so the design's relative\n"
    "picture paths load from it; relative script and snapshot names are taken from\n"
    "the directory it was started in. Example:\n"
    "  %s open \\; redraw \\; snapshot /tmp/probe.png \\; errors\n";

void print_usage() {
  std::printf("usage: %s [-f SCRIPT] [COMMAND [ARG ...]] [\\; COMMAND ...]\n", HMI_PROBE_NAME);
  std::printf(kUsageText, HMI_PROBE_DESIGN, HMI_PROBE_ROOT, HMI_PROBE_NAME);
}

uint32_t g_firstList = 0;  // ring index where the last drawing began
uint32_t g_lastList = 0;
bool g_drew = false;
std::string g_callerDir;  // where the probe was started, with a trailing '/'

void begin_drawing() { g_firstList = eglListBuilding.load(); }

void end_drawing() {
  g_lastList = eglListBuilding.load();
  g_drew = g_lastList != g_firstList;
}

bool cmd_open() {
  begin_drawing();
  if (!scene_host::open_target()) {
    std::fprintf(stderr, "scene_probe: the target did not open\n");
    return false;
  }
  end_drawing();
  return true;
}

bool cmd_redraw() {
  begin_drawing();
  sceneTargetRedrawDamage();
  end_drawing();
  return scene_host::settle();
}

bool cmd_snapshot(const std::string& name) {
  if (!scene_host::settle()) return false;
  const std::string path = name.front() == '/' ? name : g_callerDir + name;
  if (!display::save_png(display::latest_picture(), path)) {
    std::fprintf(stderr, "scene_probe: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("snapshot %s\n", name.c_str());
  return true;
}

void cmd_lists() {
  if (!g_drew) {
    std::printf("no render lists\n");
    return;
  }
  for (uint32_t i = (g_firstList + 1) % EGL_LISTS;; i = (i + 1) % EGL_LISTS) {
    const EglRenderList& list = eglRender[i];
    const int32_t layer = list.target != nullptr ? static_cast<int32_t>(list.target - eglLayer) : -1;
    const int32_t used = list.wordsLeft < 0 ? EGL_LIST_WORDS : EGL_LIST_WORDS - list.wordsLeft;
    std::printf("list %u layer %d words %d\n", i, layer, used);
    const auto* w = reinterpret_cast<const uint32_t*>(list.memory.virt);
    for (int32_t k = 0; w != nullptr && k < used; ++k) std::printf("%08X%s", w[k], (k % 8 == 7 || k + 1 == used) ? "\n" : " ");
    if (i == g_lastList) break;
  }
}

std::wstring widen(const std::string& s) {
  std::wstring w(s.size() + 1, L'\0');
  const size_t n = std::mbstowcs(w.data(), s.c_str(), w.size());
  if (n == static_cast<size_t>(-1)) return std::wstring(s.begin(), s.end());
  w.resize(n);
  return w;
}

bool parse_long(const std::string& s, long* out) {
  char* end = nullptr;
  errno = 0;
  *out = std::strtol(s.c_str(), &end, 10);
  return end != s.c_str() && *end == 0 && errno == 0 && *out >= INT32_MIN && *out <= INT32_MAX;
}

bool cmd_send(const std::string& target, const std::string& value) {
  long v = 0;
  if (!parse_long(value, &v)) {
    std::fprintf(stderr, "scene_probe: \"%s\" is not a 32-bit value\n", value.c_str());
    return false;
  }
  long index = 0;
  uint8_t changed = 0;
  if (parse_long(target, &index)) {
    changed = sceneSendIndexedValue(static_cast<int32_t>(index), static_cast<int32_t>(v));
  } else {
    const std::wstring name = widen(target);
    if (sceneLookupName(name.c_str()) < 0) std::printf("note: \"%s\" is no animation of the design\n", target.c_str());
    changed = sceneSendNamedValue(name.c_str(), static_cast<int32_t>(v));
  }
  std::printf("send %s %ld changed %u\n", target.c_str(), v, changed);
  return true;
}

void cmd_errors() {
  for (const std::string& e : scene_error_view::errors()) std::printf("error: %s\n", e.c_str());
}

bool run(const std::vector<std::string>& words) {
  if (words.empty()) return true;
  const std::string& c = words[0];
  if (c == "open" && words.size() == 1) return cmd_open();
  if (c == "close" && words.size() == 1) {
    sceneTargetClose();
    return true;
  }
  if (c == "redraw" && words.size() == 1) return cmd_redraw();
  if (c == "snapshot" && words.size() == 2) return cmd_snapshot(words[1]);
  if (c == "lists" && words.size() == 1) {
    cmd_lists();
    return true;
  }
  if (c == "show") {
    std::vector<uint32_t> shown;
    for (size_t k = 1; k < words.size(); ++k) {
      if (words[k].size() != 1 || words[k][0] < '0' || words[k][0] > '5') {
        std::fprintf(stderr, "scene_probe: \"%s\" is not a layer 0..5\n", words[k].c_str());
        return false;
      }
      shown.push_back(static_cast<uint32_t>(words[k][0] - '0'));
    }
    scene_host::show_layers(shown);
    return true;
  }
  if (c == "send" && words.size() == 3) return cmd_send(words[1], words[2]);
  if (c == "text" && words.size() >= 3) {
    std::string text = words[2];
    for (size_t k = 3; k < words.size(); ++k) text += " " + words[k];
    const uint8_t changed = sceneSendNamedText(widen(words[1]).c_str(), widen(text).c_str());
    std::printf("text %s changed %u\n", words[1].c_str(), changed);
    return true;
  }
  if (c == "value" && words.size() == 2) {
    std::printf("value %s %d\n", words[1].c_str(), sceneGetValue(widen(words[1]).c_str()));
    return true;
  }
  if (c == "errors" && words.size() == 1) {
    cmd_errors();
    return true;
  }
  if (c == "damage" && (words.size() == 5 || words.size() == 6)) {
    long v[5] = {0, 0, 0, 0, -1};
    for (size_t k = 1; k < words.size(); ++k) {
      char* end = nullptr;
      v[k - 1] = std::strtol(words[k].c_str(), &end, 10);
      if (end == words[k].c_str() || *end != 0 || v[k - 1] < -32768 || v[k - 1] > 32767) {
        std::fprintf(stderr, "scene_probe: \"%s\" is not a coordinate or layer\n", words[k].c_str());
        return false;
      }
    }
    if (v[4] < -1 || v[4] > 5) {
      std::fprintf(stderr, "scene_probe: layer %ld is not -1 or 0..5\n", v[4]);
      return false;
    }
    const SceneRect r = {static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1]), static_cast<int16_t>(v[2]),
                         static_cast<int16_t>(v[3])};
    sceneExtentLayer = static_cast<int16_t>(v[4]);
    sceneAddDamageRect(&r);
    return true;
  }
  std::fprintf(stderr, "scene_probe: unknown or malformed command \"%s\" (%s -h lists the commands)\n", c.c_str(),
               HMI_PROBE_NAME);
  return false;
}

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line.substr(0, line.find('#')));
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  setenv("HMI_ROOT", HMI_PROBE_ROOT, 0);
  std::vector<std::vector<std::string>> commands;
  std::vector<std::string> current;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Only where a command would begin: a text or a name may be "-h".
    if (current.empty() && (a == "-h" || a == "--help")) {
      print_usage();
      return 0;
    }
    if (a == "-f" && i + 1 < argc) {
      std::ifstream in(argv[++i]);
      if (!in) {
        std::fprintf(stderr, "scene_probe: cannot read %s\n", argv[i]);
        return 1;
      }
      std::string line;
      while (std::getline(in, line)) commands.push_back(split(line));
      continue;
    }
    if (a == ";") {
      commands.push_back(current);
      current.clear();
    } else if (!a.empty() && a.back() == ';') {
      current.push_back(a.substr(0, a.size() - 1));
      commands.push_back(current);
      current.clear();
    } else {
      current.push_back(a);
    }
  }
  commands.push_back(current);
  // The target's working directory is its root: relative picture paths load from there.
  if (char* cwd = getcwd(nullptr, 0)) {
    g_callerDir = std::string(cwd) + "/";
    std::free(cwd);
  }
  // An absolute root, so that target paths still resolve after the change of directory.
  const char* root = std::getenv("HMI_ROOT");
  char* absolute = root != nullptr && *root != '\0' ? realpath(root, nullptr) : nullptr;
  if (absolute == nullptr || chdir(absolute) != 0) {
    std::fprintf(stderr, "scene_probe: cannot work in the target root %s\n", root != nullptr ? root : "");
    std::free(absolute);
    return 1;
  }
  setenv("HMI_ROOT", absolute, 1);
  std::free(absolute);
  for (const auto& words : commands) {
    if (!run(words)) return 1;
  }
  sceneTargetClose();
  return 0;
}
