// Stand-ins for the settings, information and test-mode page entries, for the
// tests that run the logic side without the view: each records its call; the
// test-mode page is never shown.
#include "hmi_view_cluster.h"
#include "view_call_log_settings.h"

// The page pointer goes on as it is, null included, without being read here; the hmi_view_calls
// function decides what is recorded of it.
void HmiViewSettingsListShow(const tGfxSettingsMenu* m, std::uint32_t transition) {
  hmi_view_calls::SettingsListShow(m, transition);
}
// The row is signed and is passed on as it comes, so a negative row reaches the recorder too.
void HmiViewSettingsCursorSet(std::int8_t row, std::uint32_t transition) {
  hmi_view_calls::SettingsCursorSet(row, transition);
}
void HmiViewSettingsMessageShow(const tGfxSettingsMessage* p, std::uint32_t transition) {
  hmi_view_calls::SettingsMessageShow(p, transition);
}
// Also defined in view_standins_settings_lines.cpp, as is HmiViewAwdSharedLinesShow below: linking
// both objects into one program gives duplicate definitions.
void HmiViewSettingsSharedLinesShow(const tGfxSettingsInfoLines* p, std::uint32_t transition) {
  hmi_view_calls::SettingsSharedLinesShow(p, transition);
}
// Hands on the duration and starts no timer itself, so this function signals no end when ms runs
// out.
void HmiViewSettingsProgressStart(std::uint32_t ms) { hmi_view_calls::SettingsProgressStart(ms); }
void HmiViewSettingsProgressHalt(void) { hmi_view_calls::SettingsProgressHalt(); }
void HmiViewSettingsProgressHide(void) { hmi_view_calls::SettingsProgressHide(); }
void HmiViewHeaterTimerShow(const tGfxHeaterTimePage* p, std::uint32_t transition) {
  hmi_view_calls::HeaterTimerShow(p, transition);
}
void HmiViewSpeedOffsetShow(const tGfxSpeedOffsetPage*, std::uint32_t) {}
void HmiViewDriverMonitoringShow(const tGfxDriverMonitoring* p, std::uint32_t transition) {
  hmi_view_calls::DriverMonitoringShow(p, transition);
}
void HmiViewRbmShow(const tGfxRbmPage* p, std::uint32_t transition) { hmi_view_calls::RbmShow(p, transition); }
void HmiViewAwdShow(const tGfxAwdTorque* p, std::uint32_t transition) { hmi_view_calls::AwdShow(p, transition); }
void HmiViewAwdSharedLinesShow(const tGfxAwdConfirm* p, std::uint32_t transition) {
  hmi_view_calls::AwdSharedLinesShow(p, transition);
}
void HmiViewAwdProgressStart(std::uint32_t ms) { hmi_view_calls::AwdProgressStart(ms); }
void HmiViewAwdProgressHalt(void) { hmi_view_calls::AwdProgressHalt(); }
void HmiViewAwdProgressHide(void) { hmi_view_calls::AwdProgressHide(); }
void HmiViewEtmLinesShow(const tGfxEtmLines* l) { hmi_view_calls::EtmLinesShow(l); }
void HmiViewEtmHide(void) { hmi_view_calls::EtmHide(); }
// Fixed answer with no state behind it: it stays 0 even after HmiViewEtmLinesShow, so a caller
// that branches on it takes only the not-shown path.
std::int32_t HmiViewEtmIsShown(void) { return 0; }
