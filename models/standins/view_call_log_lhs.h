// The call log of the message-centre line pages and the trip page: each entry
// writes the call as the logic task made it, one line in the stand-in call log
// (HMI_STANDIN_LOG), both from the page units themselves and from their
// stand-ins in the tests that run the logic side without the view.
#pragma once

#include <cstdint>

#include "hmi_view_entry.h"
#include "hmi_view_lhs_pages.h"

namespace hmi_view_calls {
void TripPageShow(const tGfxTripPage* page, std::uint32_t transition);
void TripProgressStart(std::uint32_t ms);
void TripProgressReset(void);
void LhsLinesShow(const tGfxLhsLines* lines);
void LhsLinesHide(void);
}  // namespace hmi_view_calls
