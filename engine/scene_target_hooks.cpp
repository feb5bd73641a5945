// The target's hooks that the render layer reaches: the display rectangle and
// the error hooks with their record. They stand apart from the rest of the
// target so that a program of the render layer alone links them without a
// design.
#include <mutex>
#include <string>
#include <vector>

#include "hm_trace_logger.h"
#include "scene_error_view.h"
#include "scene_target.h"

namespace {

SceneRect g_displayRect = {0, 0, 1279, 421};
char g_errorText[512];

// The error record that tests read back; the hooks may be reached from the
// render layer on any drawing thread.
std::mutex g_errorMutex;
std::vector<std::string> g_errors;

void report(const wchar_t* message) {
  if (message == nullptr) return;
  std::lock_guard<std::mutex> lock(g_errorMutex);
  size_t n = 0;
  for (; n < sizeof g_errorText - 1 && message[n] != 0; ++n) {
    g_errorText[n] = static_cast<char>(message[n] & 0xFF);
  }
  g_errorText[n] = 0;
  g_errors.emplace_back(g_errorText);
  HM_TRACE(kSceneTraceModule, HM_TRACE_LEVEL_ERROR, "ERROR", "Scene code gen message: %s", g_errorText);
}

}  // namespace

void sceneTargetGetDisplayRect(SceneRect* out) {
  if (out != nullptr) *out = g_displayRect;
}
void sceneTargetSetDisplayRect(const SceneRect* r) {
  if (r != nullptr) g_displayRect = *r;
}

// ---------------------------------------------------------------------------
// Error hooks

void HmiCodeGenErrorA(const wchar_t* message) { report(message); }
void HmiCodeGenErrorB(const wchar_t* message) { report(message); }
void HmiCodeGenErrorC(const wchar_t* message) { report(message); }

namespace scene_error_view {

std::vector<std::string> errors() {
  std::lock_guard<std::mutex> lock(g_errorMutex);
  return g_errors;
}

void clear_errors() {
  std::lock_guard<std::mutex> lock(g_errorMutex);
  g_errors.clear();
}

}  // namespace scene_error_view

