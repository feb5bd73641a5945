// Faults of the display controller's models (drawing engine, composition,
// register window), recorded where tests and the process read every device's
// faults.
#pragma once

#include <string>

namespace soc::display {

void record_fault(const std::string& what);

}  // namespace soc::display
