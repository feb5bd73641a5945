// Layout rules of the status texts, apart from the texts they compare.
#pragma once

#include <cstdint>

// Distance-to-empty layout for the vehicle type, the odometer units and whether the
// language's own unit word equals the one the layout expects.
std::uint32_t HmiSysDteLayout(std::uint8_t vehicleType, std::uint8_t units, bool sameUnitWord);
