// Recording stand-ins for sbus_apps_StartTask and HmiLogicStart (declared in
// "startup_deps.h"), linked into hmi until the bus side and the logic side are
// built. Each prints one line, records its call, and creates its task with
// its queue, which only waits.
#ifndef HMI_STARTUP_STANDINS_STARTUP_STANDINS_H
#define HMI_STARTUP_STANDINS_STARTUP_STANDINS_H

#include <string>
#include <vector>

// The stand-ins called so far, in call order.
std::vector<std::string> StartupStandinCalls();

#endif
