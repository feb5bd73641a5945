// Stand-ins for the message-centre warnings unit's entries, for the tests that
// run the logic side without the view: each records its call; the queries of
// the cluster layout answer "no warning shown" and "no low fuel".
#include "hmi_view_cluster.h"
#include "hmi_view_entry.h"
#include "view_call_log.h"

void HmiViewWrnMessageHold(const wchar_t lines[3][30]) { hmi_view_calls::WrnMessageHold(lines); }
void HmiViewWrnMessageRelease(void) { hmi_view_calls::WrnMessageRelease(); }
void HmiViewWrnRttSet(const tGfxRttIcons* icons) { hmi_view_calls::WrnRttSet(icons); }
void HmiViewWrnFuelStateSet(const tGfxWrnFuelState* state) { hmi_view_calls::WrnFuelStateSet(state); }
void HmiViewWrnPopupShow(const tWrnPopupText* p) { hmi_view_calls::WrnPopupShow(p); }
void HmiViewWrnLines4Show(const tWrnPopupText4* p) { hmi_view_calls::WrnLines4Show(p); }
void HmiViewWrnIconLinesShow(const tWrnPopupIconText* p) { hmi_view_calls::WrnIconLinesShow(p); }
void HmiViewWrnChoiceShow(const tWrnPopupChoice* p) { hmi_view_calls::WrnChoiceShow(p); }
void HmiViewWrnDimmingShow(const tWrnDimming* p) { hmi_view_calls::WrnDimmingShow(p); }
void HmiViewWrnBeltMinderShow(const tGfxRbmWarning* p) { hmi_view_calls::WrnBeltMinderShow(p); }
void HmiViewWrnHide(void) { hmi_view_calls::WrnHide(); }
void HmiViewWrnProgressStart(std::uint32_t durationMs) { hmi_view_calls::WrnProgressStart(durationMs); }
std::int32_t HmiViewWrnIsShown(void) { return 0; }
std::uint32_t HmiViewWrnLowFuelStateGet(void) { return 0; }
