// Stand-in for the engine hooks that the render layer reads: the display
// rectangle and the error hooks. It records what is reported so
// that the render layer can be checked before the engine exists.
#include "scene_stand_in.h"

#include <mutex>

#include "scene_target.h"

namespace {

SceneRect g_display_rect = {0, 0, 1279, 421};
char g_error_text[512];
std::mutex g_mu;
std::vector<std::string> g_errors;

void report(const wchar_t* message) {
  if (message == nullptr) return;
  std::lock_guard<std::mutex> lock(g_mu);
  size_t n = 0;
  for (; n < sizeof g_error_text - 1 && message[n] != 0; ++n) {
    g_error_text[n] = static_cast<char>(message[n] & 0xFF);
  }
  g_error_text[n] = 0;
  g_errors.emplace_back(g_error_text);
}

}  // namespace

void sceneTargetGetDisplayRect(SceneRect* out) {
  if (out != nullptr) *out = g_display_rect;
}

void sceneTargetSetDisplayRect(const SceneRect* r) {
  if (r != nullptr) g_display_rect = *r;
}

void HmiCodeGenErrorA(const wchar_t* message) { report(message); }
void HmiCodeGenErrorB(const wchar_t* message) { report(message); }
void HmiCodeGenErrorC(const wchar_t* message) { report(message); }

namespace scene_stand_in {

std::vector<std::string> errors() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_errors;
}

void clear_errors() {
  std::lock_guard<std::mutex> lock(g_mu);
  g_errors.clear();
}

}  // namespace scene_stand_in
