// Stand-ins of the line-page, trip-page and pop-up entries for the tests that
// run the logic side without the view: each records its call. hmi links the
// real units, so it never takes this file.
#include "hmi_view_cluster.h"
#include "view_call_log_lhs.h"

void HmiViewTripPageShow(const tGfxTripPage* p, std::uint32_t transition) {
  hmi_view_calls::TripPageShow(p, transition);
}
void HmiViewTripProgressStart(std::uint32_t ms) { hmi_view_calls::TripProgressStart(ms); }
void HmiViewTripProgressReset(void) { hmi_view_calls::TripProgressReset(); }
void HmiViewLhsLinesShow(const tGfxLhsLines* l) { hmi_view_calls::LhsLinesShow(l); }
void HmiViewLhsLinesHide(void) { hmi_view_calls::LhsLinesHide(); }
std::int32_t HmiViewPopupIsShown(void) { return 0; }
