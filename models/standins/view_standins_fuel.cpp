// Stand-ins for the fuel-economy unit's entries, for the tests that run the
// logic side without the view: each records its call.
#include "view_call_log_fuel.h"

void HmiViewFuelEconomyShow(const tGfxFuelEconomyPage* p, std::uint32_t transition) {
  hmi_view_calls::FuelEconomyShow(p, transition);
}
void HmiViewFuelHistoryShow(const tGfxFuelHistoryPage* p, std::uint32_t transition) {
  hmi_view_calls::FuelHistoryShow(p, transition);
}
void HmiViewFuelAvgSpeedShow(const tGfxFuelAvgSpeedPage* p, std::uint32_t transition) {
  hmi_view_calls::FuelAvgSpeedShow(p, transition);
}
void HmiViewFuelProgressStart(std::uint32_t ms) { hmi_view_calls::FuelProgressStart(ms); }
void HmiViewFuelProgressReset(void) { hmi_view_calls::FuelProgressReset(); }
void HmiViewDteSet(const tGfxDte* d) { hmi_view_calls::DteSet(d); }
