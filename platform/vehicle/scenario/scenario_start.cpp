// Linked into hmi only: puts the vehicle micro on the SBUS wires before main
// runs (free-running, sending nothing of its own), then starts the configured
// scenario and control socket.
#include "scenario.h"
#include "vehicle/vehicle_micro.h"

namespace {
struct StartWithProcess {
  StartWithProcess() {
    vehicle::Micro::instance().attach();
    vehicle::Micro::instance().reset();
    vehicle::Micro::instance().start();
    vehicle::scenario::StartFromEnvironment();
  }
} start_with_process;
}  // namespace
