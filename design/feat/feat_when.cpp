// When-functions of the feature design.
#include <cstdint>
#include <string>
#include <vector>

#include "design_feat_ids.h"
#include "feat_when.h"
#include "scene_dispatch.h"

// Runs when the gear deck changes: the gear indicator has been redrawn.
uint8_t feat_gear_changed(int32_t value) {
  (void)value;
  return 1;
}

// Runs when "Needle_angle" receives a value; it changes nothing.
uint8_t feat_needle_moved(int32_t value) {
  (void)value;
  return 0;
}

// The chain: "chain_a" runs feat_chain_first, which sends "chain_b" twice (each
// send queues feat_chain_second behind it) and then gives "chain_a" itself the
// value 42.
std::vector<std::string> feat_when_log;

uint8_t feat_chain_first(int32_t value) {
  if (value == 42) return 0;  // its own send of 42 queued it once more
  feat_when_log.emplace_back("first");
  sceneSendNamedValue(L"chain_b", 7);
  sceneSendNamedValue(L"chain_b", 8);
  sceneSendNamedValue(L"chain_a", 42);
  feat_when_log.emplace_back("first done");
  return 1;
}

uint8_t feat_chain_second(int32_t value) {
  feat_when_log.push_back("second " + std::to_string(value));
  return 1;
}

// The built-in functions, each used by one of the when-functions below as a
// design's own functions use them: by name, texts one character at a time and
// then 0.
namespace {

namespace df = design_feat;

void send_text(const wchar_t* builtin, const wchar_t* text) {
  for (const wchar_t* c = text; *c != 0; ++c) sceneSendNamedValue(builtin, *c);
  sceneSendNamedValue(builtin, 0);
}

}  // namespace

// "dial_restyle": 1 gives the left dial's face a blue tint on a dark ground, the
// hairline brush and 60 % opacity; 0 puts the face's own look back.
uint8_t feat_dial_restyle(int32_t value) {
  sceneSendNamedValue(L"sceneSetObj", static_cast<int32_t>(df::id_dial_face));
  const bool tinted = value != 0;
  send_text(L"sceneColorFgObj", tinted ? L"#203858" : L"#202830");
  send_text(L"sceneColorBgObj", tinted ? L"8 8 16" : L"0 0 0");
  sceneSendNamedValue(L"sceneSetBrush", tinted ? 0 : 3);  // the rows by width: hairline 0, ring 3
  sceneSendNamedValue(L"sceneSetOpacity", tinted ? 60 : 100);
  return 1;
}

// "unit_font": 1 sets the dial's unit in the gauge font, 0 in the small font.
uint8_t feat_unit_font(int32_t value) {
  sceneSendNamedValue(L"sceneSetObj", static_cast<int32_t>(df::id_dial_unit));
  send_text(L"sceneSetFont", value != 0 ? L"-hmi-HMI Linked Sans-medium-r-condensed--27-200-72-72-p-0-iso10646-1"
                                        : L"-hmi-HMI Linked Sans-medium-r-condensed--25-190-72-72-p-0-iso10646-1");
  return 1;
}

// "telltale_dim": 1 shows the dimmed lamp picture on the ABS telltale, 0 the
// bright one.
uint8_t feat_telltale_dim(int32_t value) {
  sceneSendNamedValue(L"sceneSetObj", static_cast<int32_t>(df::id_tt_abs));
  send_text(L"sceneSetImage", value != 0 ? L"images/telltales/abs_dim.png" : L"images/telltales/abs.png");
  return 1;
}

// "strip_shift": moves the status strip by the value to the right, then
// reports its place and size ("sceneObjX", "sceneObjY",
// "sceneObjW", "sceneObjH").
uint8_t feat_strip_shift(int32_t value) {
  sceneSendNamedValue(L"sceneSetObj", static_cast<int32_t>(df::id_strip));
  sceneSendNamedValue(L"sceneMoveObjX", value);
  sceneSendNamedValue(L"sceneMoveObjY", 0);
  sceneSendNamedValue(L"sceneGetObjXY", static_cast<int32_t>(df::id_strip));
  sceneSendNamedValue(L"sceneGetObjWH", static_cast<int32_t>(df::id_strip));
  return 1;
}

// "gear_on_top": 1 draws the gear indicator above everything else, 0 puts
// every popped object back.
uint8_t feat_gear_on_top(int32_t value) {
  if (value != 0) sceneSendNamedValue(L"scenePopToTop", static_cast<int32_t>(df::id_gear));
  else sceneSendNamedValue(L"sceneUnpop", 0);
  return 1;
}

// "redraw_hold": 1 holds redraws back, 0 lets them go again.
uint8_t feat_redraw_hold(int32_t value) {
  sceneSendNamedValue(L"sceneCacheOutput", value);
  return value == 0 ? 1 : 0;
}

// "design_note": a non-zero value logs a line through the engine's error output.
uint8_t feat_design_note(int32_t value) {
  if (value != 0) send_text(L"sceneErrorOutput", (L"feat note " + std::to_wstring(value)).c_str());
  return 0;
}

// "design_quit": a non-zero value closes the graphics target.
uint8_t feat_design_quit(int32_t value) {
  if (value != 0) sceneSendNamedValue(L"sceneQuit", value);
  return 0;
}

// "views_and_clones": views, clones and input modes are not part of this
// system; their built-ins take the value and change nothing.
uint8_t feat_views_and_clones(int32_t value) {
  static const wchar_t* const kNames[] = {
      L"sceneCloneObj",         L"sceneCloseView",         L"sceneDeleteAllClones",   L"sceneDeleteClonedObj",
      L"sceneDisableOnlyInput", L"sceneEnableOnlyInput",   L"sceneGetViewSize",       L"sceneMoveClonedObjX",
      L"sceneMoveClonedObjY",   L"sceneOpenView",          L"sceneSetView",           L"sceneSetViewHeight",
      L"sceneSetViewMag",       L"sceneSetViewName",       L"sceneSetViewPlacement",  L"sceneSetViewPlacementX",
      L"sceneSetViewPlacementY", L"sceneSetViewStyle",     L"sceneSetViewWidth",      L"sceneSetViewX",
      L"sceneSetViewY",
  };
  uint8_t changed = 0;
  for (const wchar_t* name : kNames) changed |= sceneSendNamedValue(name, value);
  return changed;
}
