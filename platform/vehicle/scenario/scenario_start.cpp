// Linked into hmi only: starts the configured scenario and control socket with
// the process (each waits for the vehicle micro's link to run).
#include "scenario.h"

namespace {
struct StartWithProcess {
  StartWithProcess() { vehicle::scenario::StartFromEnvironment(); }
} start_with_process;
}  // namespace
