// Status-text helpers of the logic task that the initialisation completion calls
// (the odometer, outside temperature, compass, distance-to-empty, redline,
// telltale and gear pages).
#pragma once

#include <cstdint>

// Redraws the status pages from the stored values.
void HmiSysRefreshStatus(void);
// Shows the distance to empty with the layout for the odometer units.
void HmiSysShowDte(std::uint16_t dte, std::uint8_t units);
