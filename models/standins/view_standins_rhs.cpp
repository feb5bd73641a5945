// Stand-ins for the info pop-up, right-hand frame and driver-assistance
// entries, for the tests that run the logic side without the
// view: each records its call; the area reports nothing shown.
#include "hmi_view_cluster.h"
#include "hmi_view_entry.h"
#include "view_call_log_rhs.h"

void HmiViewInfoPopupShow(const tGfxInfoPopup* p) { hmi_view_calls::InfoPopupShow(p); }
void HmiViewInfoPopupChoiceShow(const tGfxInfoPopupChoice* p) { hmi_view_calls::InfoPopupChoiceShow(p); }
void HmiViewInfoPopupWaitShow(const wchar_t* text) { hmi_view_calls::InfoPopupWaitShow(text); }
void HmiViewInfoPopupDestinationShow(const wchar_t lines[2][30]) { hmi_view_calls::InfoPopupDestinationShow(lines); }
void HmiViewInfoPopupHide(void) { hmi_view_calls::InfoPopupHide(); }
void HmiViewDasUpdate(const tGfxDasScreen* d) { hmi_view_calls::DasUpdate(d); }
void HmiViewDasHide(void) { hmi_view_calls::DasHide(); }
void HmiViewRhsSecondaryScaleSet(std::uint32_t value) { hmi_view_calls::RhsSecondaryScaleSet(value); }
std::int32_t HmiViewDasIsShown(void) { return 0; }
