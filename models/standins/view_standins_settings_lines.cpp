// Stand-ins for the two shared-lines forms of the settings and all-wheel-drive
// pages: each records its call.
#include "view_call_log_settings.h"

void HmiViewSettingsSharedLinesShow(const tGfxSettingsInfoLines* p, std::uint32_t transition) {
  hmi_view_calls::SettingsSharedLinesShow(p, transition);
}
void HmiViewAwdSharedLinesShow(const tGfxAwdConfirm* p, std::uint32_t transition) {
  hmi_view_calls::AwdSharedLinesShow(p, transition);
}
