// The call log of the fuel-economy unit's entries: each writes the call as the
// logic task made it, one line in the stand-in call log (HMI_STANDIN_LOG), both
// from the unit itself and from its stand-ins in the logic side's tests.
#pragma once

#include <cstdint>

#include "hmi_view_entry.h"
#include "hmi_view_lhs_pages.h"

namespace hmi_view_calls {
void FuelEconomyShow(const tGfxFuelEconomyPage* p, std::uint32_t transition);
void FuelHistoryShow(const tGfxFuelHistoryPage* p, std::uint32_t transition);
void FuelAvgSpeedShow(const tGfxFuelAvgSpeedPage* p, std::uint32_t transition);
void FuelProgressStart(std::uint32_t ms);
void FuelProgressReset(void);
void DteSet(const tGfxDte* d);
}  // namespace hmi_view_calls
