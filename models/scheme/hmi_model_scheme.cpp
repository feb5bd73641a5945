/*
 * Remembers the latest model events in a fixed ring and tracks how deeply steps nest across the
 * models. TraceBegin stores the entry, optionally writes a trace line and calls the observer
 * before it raises the depth; TraceEnd lowers the depth before its observer call. The two must be
 * paired, since both work on the one shared depth.
 */
#include "hmi_model_scheme.h"

#include <cstdlib>
#include <cstring>

#include "hm_trace_logger.h"
#include "osal/osal.h"

namespace hmi_model {
namespace {

// Trace module of the model event trace lines.
constexpr std::uint32_t kModelTraceModule = 720;

TraceEntry gTrace[kTraceCapacity];
std::size_t gTraceNext = 0;   // slot of the next entry
std::size_t gTraceCount = 0;  // entries kept
std::uint8_t gDepth = 0;
TraceObserver gObserver = nullptr;
int gTraceFile = -1;  // -1 not yet read from the environment, else 0/1

bool TraceFileOn() {
  if (gTraceFile < 0) {
    // The environment is read on the first traced event; a later change to the variable has no
    // effect.
    const char* on = std::getenv("HMI_MODEL_TRACE");
    gTraceFile = (on != nullptr && std::strcmp(on, "1") == 0) ? 1 : 0;
  }
  return gTraceFile == 1;
}

}  // namespace

std::size_t TraceSize() { return gTraceCount; }

TraceEntry TraceAt(std::size_t index) {
  if (index >= gTraceCount) return TraceEntry{"", kNoEvent, 0};
  // Adding the capacity first keeps the unsigned subtraction from wrapping. With next 3 and count
  // 3 this gives 0; in a full ring with next 5 it gives 5, the slot overwritten next.
  const std::size_t first = (gTraceNext + kTraceCapacity - gTraceCount) % kTraceCapacity;
  return gTrace[(first + index) % kTraceCapacity];
}

// The depth is left alone, so a clear inside a running step does not upset the count TraceEnd
// lowers.
void TraceClear() {
  gTraceNext = 0;
  gTraceCount = 0;
}

void SetTraceObserver(TraceObserver observer) { gObserver = observer; }

std::uint8_t Depth() { return gDepth; }

void TraceBegin(const Model& model, std::int32_t event) {
  const TraceEntry entry{model.name, event, gDepth};
  gTrace[gTraceNext] = entry;
  gTraceNext = (gTraceNext + 1) % kTraceCapacity;
  if (gTraceCount < kTraceCapacity) ++gTraceCount;
  if (TraceFileOn())
    cHmTraceLogger::getInstance()->trace(kModelTraceModule, HM_TRACE_LEVEL_INFO, "INFO ",
                                         "model %s event %d depth %u tick %u", model.name,
                                         static_cast<int>(event), static_cast<unsigned>(gDepth),
                                         static_cast<unsigned>(os_timer_get_system_tick()));
  if (gObserver != nullptr) gObserver(entry, TracePoint::kBegin);
  if (gDepth < 0xFF) ++gDepth;
}

void TraceEnd(const Model& model, std::int32_t event) {
  if (gDepth > 0) --gDepth;
  if (gObserver != nullptr) gObserver(TraceEntry{model.name, event, gDepth}, TracePoint::kEnd);
}

}  // namespace hmi_model
