#include "system_model_calls.h"

#include <cstring>
#include <string>

#include "hmi_model_scheme.h"
#include "standin_record.h"

namespace hmi_system_model_calls {
namespace {

const char* kModelName = "hmi_system_model";

std::string Button(const char* side, int button, int value) {
  return std::string("hmi_system_model_") + side + "Button(" + std::to_string(button) + ", " +
         std::to_string(value) + ")";
}

// The entry that raises the event when it is called from outside.
std::string EntryOf(std::int32_t event) {
  // Presses and raw releases by button code 0 up, 1 down, 2 OK, 3 right, 4 left.
  static const int kLhPress[5] = {44, 40, 42, 43, 41};
  static const int kRhPress[5] = {54, 50, 52, 53, 51};
  for (int b = 0; b < 5; ++b) {
    if (event == kLhPress[b]) return Button("lh", b, 1);
    if (event == kLhPress[b] + 5) return Button("lh", b, 0);
    if (event == kRhPress[b]) return Button("rh", b, 1);
    if (event == kRhPress[b] + 5) return Button("rh", b, 0);
  }
  // Soft timers by the event they raise.
  static const int kTimerEvent[] = {64, 65, 66, 67, 63, 72, 69, 70, 71, 68, 81, 82, 79, 80, 92};
  for (int id = 0; id < 15; ++id)
    if (event == kTimerEvent[id]) return "hmi_system_model_softTimerExpired(" + std::to_string(id) + ")";
  switch (event) {
    case hmi_model::kNoEvent: return "hmi_system_model_chart()";
    case 4: return "hmi_system_model_evStart()";
    case 5: return "hmi_system_model_evPageRequest()";
    case 36: return "hmi_system_model_evUnitsChanged()";
    case 75: return "hmi_system_model_evRefresh()";
    case 91: return "hmi_system_model_evShowRequestedPage()";
    case 94: return "hmi_system_model_evInfotainScreen()";
    case 95: return "hmi_system_model_evClusterMode()";
    case 105: return "hmi_system_model_softTimerExpired(21)";
    case 106: return "hmi_system_model_evLanguageChanged()";
    case 107: return "hmi_system_model_evCallPopupEnd()";
    case 108: return "hmi_system_model_evIncomingCall()";
    case 109: return "hmi_system_model_evCallWaiting()";
    case 110: return "hmi_system_model_softTimerExpired(24)";
    case 111: return "hmi_system_model_evCallerId()";
    case 112: return "hmi_system_model_evWelcomePoint()";
    case 113: return "hmi_system_model_evNavRoute()";
    case 114: return "hmi_system_model_evFuelEconomyMenuConfig()";
    case 115: return "hmi_system_model_evDriverAssistMenuConfig()";
    case 116: return "hmi_system_model_evNeutralTow()";
    case 117: return "hmi_system_model_evInfotainConfig()";
    default: return "hmi_system_model event " + std::to_string(event);
  }
}

void Observe(const hmi_model::TraceEntry& entry, hmi_model::TracePoint point) {
  if (entry.depth != 0 || std::strcmp(entry.model, kModelName) != 0) return;
  if (point == hmi_model::TracePoint::kBegin) {
    hmi_standin::Record(EntryOf(entry.event));
    hmi_standin::SetMuted(true);
  } else {
    hmi_standin::SetMuted(false);
  }
}

}  // namespace

void Record(bool on) {
  hmi_model::SetTraceObserver(on ? Observe : nullptr);
  if (!on) hmi_standin::SetMuted(false);
}

}  // namespace hmi_system_model_calls
