// When-functions of the cluster design: the shifts of the settings lines, the
// width limits of the entertainment source lines and the restyled speed texts.
// Each reads the values it needs by name, sends its results by name and
// reports a change.
#include <cstdint>

#include "scene_dispatch.h"

namespace {

// A settings line moves right past its prefix icon when the texts are
// justified with mode 4 and the line has a prefix; mode 7 shifts every line.
uint8_t line_shift(const wchar_t* prefixDeck, const wchar_t* shift) {
  const int32_t mode = sceneGetValue(L"ui_justify_mode");
  int32_t value = 0;
  if (mode == 4 && sceneGetValue(prefixDeck) > 0) {
    value = 1;
  } else if (mode == 7) {
    value = 2;
  }
  sceneSendNamedValue(shift, value);
  return 1;
}

// Sends a speed its own value again, so that its text is formatted anew.
uint8_t restyle(const wchar_t* speed) {
  sceneSendNamedValue(speed, sceneGetValue(speed));
  return 1;
}

}  // namespace

uint8_t cluster_settings_ln1_shift(int32_t) {
  return line_shift(L"settings_lhs_ln1_prefix_deck", L"settings_lhs_ln1_shift");
}
uint8_t cluster_settings_ln2_shift(int32_t) {
  return line_shift(L"settings_lhs_ln2_prefix_deck", L"settings_lhs_ln2_shift");
}
uint8_t cluster_settings_ln3_shift(int32_t) {
  return line_shift(L"settings_lhs_ln3_prefix_deck", L"settings_lhs_ln3_shift");
}
uint8_t cluster_settings_ln4_shift(int32_t) {
  return line_shift(L"settings_lhs_ln4_prefix_deck", L"settings_lhs_ln4_shift");
}

// The two parts of the entertainment source line share 260 pixels, 230 beside
// a source icon: part 1 is cut at the limit and part 2, 6 pixels behind it,
// gets what part 1 leaves. A field always shows its first character, so part 2
// is hidden when less than 16 pixels are left for it (its width then stays 1).
uint8_t cluster_entertainment_width_limit(int32_t) {
  constexpr int32_t kGap = 6;
  constexpr int32_t kLeast = 16;
  const int32_t limit = sceneGetValue(L"entertainment_icon_deck") < 1 ? 260 : 230;
  const int32_t room = limit - sceneGetValue(L"entertainment_source_part1_output_cursor") - kGap;
  sceneSendNamedValue(L"entertainment_source_part1_max_pixel_count", limit);
  sceneSendNamedValue(L"entertainment_source_part2_max_pixel_count", room >= kLeast ? room : 1);
  sceneSendNamedValue(L"ent_src_part2_room", room >= kLeast ? 1 : 0);
  return 1;
}

// A cleared part 1 may take all 260 pixels again until its width is known.
uint8_t cluster_entertainment_part1_reset(int32_t) {
  sceneSendNamedValue(L"entertainment_source_part1_max_pixel_count", 260);
  return 1;
}

uint8_t cluster_nav_speed_restyle(int32_t) { return restyle(L"nav_speed_float"); }
uint8_t cluster_tsr2_speed_restyle(int32_t) { return restyle(L"tsr2_speed_float"); }
uint8_t cluster_tsr1_speed_restyle(int32_t) { return restyle(L"tsr1_speed_float"); }
