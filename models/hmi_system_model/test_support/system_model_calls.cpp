#include "system_model_calls.h"

#include <cstring>
#include <string>

#include "hmi_eol_model/hmi_eol_model.h"
#include "hmi_model_scheme.h"
#include "standin_record.h"

namespace hmi_system_model_calls {
namespace {

// These names must equal the trace's model strings character for character, because Observe
// compares them by content. A mismatch raises no error; that model's entries would just be missing
// from the record.
const char* kModelName = "hmi_system_model";
const char* kTripModel = "hmi_classic_model";
const char* kFuelModel = "hmi_economy_model";

// The text must match what tests expect down to the space after the comma: Button("lh", 1, 1)
// gives "hmi_system_model_lhButton(1, 1)".
std::string Button(const char* side, int button, int value) {
  return std::string("hmi_system_model_") + side + "Button(" + std::to_string(button) + ", " +
         std::to_string(value) + ")";
}

// The entry that raises the event when it is called from outside.
std::string EntryOf(std::int32_t event) {
  // Presses and raw releases by button code 0 up, 1 down, 2 OK, 3 right, 4 left.
  static const int kLhPress[5] = {44, 40, 42, 43, 41};
  static const int kRhPress[5] = {54, 50, 52, 53, 51};
  // A release event is the press event plus 5, so one table per side serves both. Left presses
  // take 40 to 44 and releases 45 to 49; right ones take 50 to 54 and 55 to 59. Event 47 is 42 +
  // 5, found at index 2, and gives lhButton(2, 0).
  for (int b = 0; b < 5; ++b) {
    if (event == kLhPress[b]) return Button("lh", b, 1);
    if (event == kLhPress[b] + 5) return Button("lh", b, 0);
    if (event == kRhPress[b]) return Button("rh", b, 1);
    if (event == kRhPress[b] + 5) return Button("rh", b, 0);
  }
  // Soft timers by the event they raise.
  static const int kTimerEvent[] = {64, 65, 66, 67, 63, 72, 69, 70, 71, 68, 81, 82, 79, 80, 92};
  // The index in the table is the timer id, so the order of its values matters: event 63 stands at
  // index 4 and gives softTimerExpired(4). The bound 15 is the table's length and must change with
  // it. Timers 21 and 24 lie outside this run of ids and have their own cases below.
  for (int id = 0; id < 15; ++id)
    if (event == kTimerEvent[id]) return "hmi_system_model_softTimerExpired(" + std::to_string(id) + ")";
  // Reached when neither the button tables nor the timer table matched, so a case added here for a
  // number already in one of them would have no effect.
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

// The settings, driver assistance and engineering test mode models' entries, the same way.
std::string SettingsEntryOf(std::int32_t event) {
  // Rows are button codes and columns the value passed with the button; -1 marks a pair that has
  // no event here. Value 2 exists for button 2 alone: event 13 gives button(2, 2), while event 15
  // in row 0, column 3 gives button(0, 3). The test for >= 0 below keeps an event of -1 from
  // matching an empty cell.
  static const int kButtonEvent[5][4] = {{18, 10, -1, 15}, {7, 9, -1, 12}, {6, 14, 13, 21}, {19, 17, -1, 16},
                                         {5, 8, -1, 11}};
  for (int b = 0; b < 5; ++b)
    for (int v = 0; v < 4; ++v)
      if (kButtonEvent[b][v] >= 0 && event == kButtonEvent[b][v])
        return "hmi_settings_model_button(" + std::to_string(b) + ", " + std::to_string(v) + ")";
  // Timer events are not numbered in step with their arguments: 26 to 28 are evTimer(0) to
  // evTimer(2), but evTimer(3) is 31, with soft timer 15 at 30 between them.
  switch (event) {
    case hmi_model::kNoEvent: return "hmi_settings_model_chart()";
    case 0: return "hmi_settings_model_evStart()";
    case 1: return "hmi_settings_model_evDataChanged()";
    case 2: return "hmi_settings_model_evExit()";
    case 3: return "hmi_settings_model_evEnter()";
    case 22: return "hmi_settings_model_evUnitsChanged()";
    case 23: return "hmi_settings_model_ev23()";
    case 26: return "hmi_settings_model_evTimer(0)";
    case 27: return "hmi_settings_model_evTimer(1)";
    case 28: return "hmi_settings_model_evTimer(2)";
    case 30: return "hmi_settings_model_softTimerExpired(15)";
    case 31: return "hmi_settings_model_evTimer(3)";
    case 32: return "hmi_settings_model_evLanguageChanged()";
    case 33: return "hmi_settings_model_evAwdStatus()";
    default: return "hmi_settings_model event " + std::to_string(event);
  }
}

// No event here carries an argument, so a plain switch is enough. Numbers between the listed ones,
// such as 5, take the fallback text.
std::string DasEntryOf(std::int32_t event) {
  switch (event) {
    case hmi_model::kNoEvent: return "hmi_das_model_chart()";
    case 0: return "hmi_das_model_evStart()";
    case 16: return "hmi_das_model_evEnter()";
    case 17: return "hmi_das_model_evExit()";
    case 21: return "hmi_das_model_notifyData()";
    case 22: return "hmi_das_model_notifyActiveItem()";
    default: return "hmi_das_model event " + std::to_string(event);
  }
}

// The end-of-line model's entries, with the values they stored.
std::string EolEntryOf(std::int32_t event) {
  // Unlike the other naming functions, the result depends on model state as well as on the event
  // number. The values are read when Observe asks for the name, at the beginning of the entry, so
  // they must already be stored by then for the text to show this call's arguments.
  const HmiEolChartValues v = HmiEolValues();
  switch (event) {
    case hmi_model::kNoEvent: return "hmi_eol_model_chart()";
    // Two events lead to the same call, so the record cannot tell them apart; a test sees evScreen
    // with the stored screen id for both.
    case 0:
    case 3: return "hmi_eol_model_evScreen(" + std::to_string(v.screenId) + ")";
    case 1:
      return "hmi_eol_model_evColor(" + std::to_string(v.red) + ", " + std::to_string(v.green) + ", " +
             std::to_string(v.blue) + ")";
    case 2: return "hmi_eol_model_evStart()";
    case 4: return "hmi_eol_model_evShift(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
    case 5: return "hmi_eol_model_evExit()";
    default: return "hmi_eol_model event " + std::to_string(event);
  }
}

// The button entry of the models whose button events 3-17 come in groups of five
// (the trip, fuel-economy, entertainment, navigation and phone models).
std::string ModelButton(const char* model, std::int32_t event) {
  // Within each group of five: down, left, OK, right, up; as button codes.
  static const int kButton[5] = {1, 4, 2, 3, 0};
  static const int kValue[3] = {3, 1, 0};
  // Callers must pass 3 to 17, which keeps the group at 0 to 2 and the remainder at 0 to 4; 18
  // would give group 3 and read past kValue. Event 10 is 7 after the offset: group 1 gives value
  // 1, remainder 2 gives button 2, so the text ends in "_button(2, 1)".
  const int group = (event - 3) / 5;
  return std::string(model) + "_button(" + std::to_string(kButton[(event - 3) % 5]) + ", " +
         std::to_string(kValue[group]) + ")";
}

std::string NavEntryOf(std::int32_t event) {
  // This range test is also ModelButton's precondition, so it has to stay in front of the call
  // with exactly these bounds.
  if (event >= 3 && event <= 17) return ModelButton("hmi_nav_model", event);
  switch (event) {
    case hmi_model::kNoEvent: return "hmi_nav_model_chart()";
    case 0: return "hmi_nav_model_evStart()";
    case 1: return "hmi_nav_model_evEnter()";
    case 2: return "hmi_nav_model_evExit()";
    case 18: return "hmi_nav_model_evLanguageChanged()";
    case 19: return "hmi_nav_model_evDataChanged()";
    case 20: return "hmi_nav_model_softTimerExpired(22)";
    case 24: return "hmi_nav_model_softTimerExpired(23)";
    case 27: return "hmi_nav_model_evCallPopup(0)";
    case 28: return "hmi_nav_model_evCallPopup(1)";
    default: return "hmi_nav_model event " + std::to_string(event);
  }
}

std::string PhoneEntryOf(std::int32_t event) {
  if (event >= 3 && event <= 17) return ModelButton("hmi_phone_model", event);
  static const int kStatus[] = {1, 5, 6, 7, 8, 9};
  // The six events 24 to 29 index kStatus directly, so the range and the table length belong
  // together. Event 26 is index 2 and gives evPhoneStatus(6). Status 4 does not fit the run and
  // has its own case, 30.
  if (event >= 24 && event <= 29) return "hmi_phone_model_evPhoneStatus(" + std::to_string(kStatus[event - 24]) + ")";
  switch (event) {
    case hmi_model::kNoEvent: return "hmi_phone_model_chart()";
    case 0: return "hmi_phone_model_evStart()";
    case 1: return "hmi_phone_model_evEnter()";
    case 2: return "hmi_phone_model_evExit()";
    case 18: return "hmi_phone_model_softTimerExpired(20)";
    case 19: case 36: case 37: return "hmi_phone_model_evLanguageChanged()";
    case 20: return "hmi_phone_model_evListBrowser(1)";
    case 21: return "hmi_phone_model_evListBrowser(2)";
    case 22: return "hmi_phone_model_evNetwork()";
    case 23: return "hmi_phone_model_evCommLost()";
    case 30: return "hmi_phone_model_evPhoneStatus(4)";
    case 31: return "hmi_phone_model_evMute(0)";
    case 32: return "hmi_phone_model_evMute(1)";
    // These three events share one text without a status argument, so a test can see that a status
    // call was made but not which status it carried.
    case 33: case 34: case 40: return "hmi_phone_model_evPhoneStatus()";
    case 35: return "hmi_phone_model_evCallerId()";
    case 38: return "hmi_phone_model_evListWait(end)";
    case 39: return "hmi_phone_model_evListWait(1)";
    default: return "hmi_phone_model event " + std::to_string(event);
  }
}

// The entertainment model's entries, the same way.
std::string EntEntryOf(std::int32_t event) {
  // Events 3 to 17 are all taken here, so the switch needs cases for the remaining numbers only.
  // Events 19, 21 and 22 have none and show by number.
  if (event >= 3 && event <= 17) return ModelButton("hmi_ent_model", event);
  switch (event) {
    case hmi_model::kNoEvent: return "hmi_ent_model_chart()";
    case 0: return "hmi_ent_model_evStart()";
    case 1: return "hmi_ent_model_evEnter()";
    case 2: return "hmi_ent_model_evExit()";
    case 18: return "hmi_ent_model_evLanguageChanged()";
    case 20: return "hmi_ent_model_evDataChanged()";
    case 23: return "hmi_ent_model_evCallPopup(0)";
    case 24: return "hmi_ent_model_softTimerExpired(25)";
    case 25: return "hmi_ent_model_evCallPopup(1)";
    case 26: return "hmi_ent_model_evListBrowser(3)";
    case 27: return "hmi_ent_model_evCmdComplete()";
    default: return "hmi_ent_model event " + std::to_string(event);
  }
}

// The trip and fuel-economy models, by the entry that raises the event; a trip
// value event names the first of the two kinds that raise it.
std::string ModelEntryOf(const char* model, std::int32_t event) {
  // The two models agree on events 0 to 18 and differ after that, so the flag is needed for the
  // later numbers: 23 is evTripTimer(0) in the trip model and evTimer() in the other, and 24 is
  // evTripTimer(1) against button(2, 6).
  const bool trip = std::strcmp(model, kTripModel) == 0;
  const std::string m = model;
  if (event == hmi_model::kNoEvent) return m + "_chart()";
  if (event >= 3 && event <= 17) return ModelButton(model, event);
  switch (event) {
    case 0: return m + "_evEnter()";
    case 1: return m + "_evExit()";
    case 2: return m + "_evStart()";
    case 18: return m + "_evUnitsChanged()";
    // The empty defaults here and in the two switches below let an unmatched event run on to the
    // shared fallback at the end.
    default: break;
  }
  if (trip) {
    switch (event) {
      case 19: return m + "_evTripDistance(0)";
      case 20: return m + "_evTripDistance(1)";
      case 21: return m + "_evTripAvgFuel(0)";
      case 22: return m + "_evTripAvgFuel(1)";
      case 23: return m + "_evTripTimer(0)";
      case 24: return m + "_evTripTimer(1)";
      case 27: return m + "_evTimer()";
      case 28: return m + "_evLanguageChanged()";
      default: break;
    }
  } else {
    switch (event) {
      case 19: return m + "_fuelDataChanged(0)";
      case 23: return m + "_evTimer()";
      case 24: return m + "_button(2, 6)";
      case 29: return m + "_evLanguageChanged()";
      default: break;
    }
  }
  return m + " event " + std::to_string(event);
}

std::string EtmEntryOf(std::int32_t event) {
  // The index is the input code, so the order of the values is the mapping: event 6 gives
  // input(0), event 5 gives input(1), event 16 gives input(11). The loop bound must stay equal to
  // the table's length.
  static const int kInputEvent[12] = {6, 5, 13, 11, 12, 14, 7, 10, 17, 15, 18, 16};
  for (int code = 0; code < 12; ++code)
    if (event == kInputEvent[code]) return "hmi_etm_zandar_model_input(" + std::to_string(code) + ")";
  switch (event) {
    case hmi_model::kNoEvent: return "hmi_etm_zandar_model_chart()";
    case 0: return "hmi_etm_zandar_model_evStart()";
    case 1: return "hmi_etm_zandar_model_evRefresh()";
    case 2: return "hmi_etm_zandar_model_evExit()";
    case 3: return "hmi_etm_zandar_model_evEnter()";
    case 21: return "hmi_etm_zandar_model_softTimerExpired(18)";
    case 22: return "hmi_etm_zandar_model_softTimerExpired(19)";
    case 23: return "hmi_etm_zandar_model_evUnitsChanged()";
    default: return "hmi_etm_zandar_model event " + std::to_string(event);
  }
}

// Works on outermost entries. An entry nested in another model's entry is skipped at its beginning
// and its end alike, so it adds no line of its own, and its end cannot lift the mute while the
// outer entry still runs.
void Observe(const hmi_model::TraceEntry& entry, hmi_model::TracePoint point) {
  if (entry.depth != 0) return;
  // One pointer type serves the eight naming functions that need the event alone. ModelEntryOf
  // also needs the model's name, so the trip and fuel models go through a separate flag.
  std::string (*entryOf)(std::int32_t) = nullptr;
  if (std::strcmp(entry.model, kModelName) == 0) entryOf = EntryOf;
  if (std::strcmp(entry.model, "hmi_settings_model") == 0) entryOf = SettingsEntryOf;
  if (std::strcmp(entry.model, "hmi_das_model") == 0) entryOf = DasEntryOf;
  if (std::strcmp(entry.model, "hmi_nav_model") == 0) entryOf = NavEntryOf;
  if (std::strcmp(entry.model, "hmi_phone_model") == 0) entryOf = PhoneEntryOf;
  if (std::strcmp(entry.model, "hmi_ent_model") == 0) entryOf = EntEntryOf;
  if (std::strcmp(entry.model, "hmi_etm_zandar_model") == 0) entryOf = EtmEntryOf;
  if (std::strcmp(entry.model, "hmi_eol_model") == 0) entryOf = EolEntryOf;
  const bool tripOrFuel = std::strcmp(entry.model, kTripModel) == 0 || std::strcmp(entry.model, kFuelModel) == 0;
  // An unknown model returns before the mute is touched, so calls made during its entries stay in
  // the record. A new model therefore needs a line above as well as a naming function.
  if (entryOf == nullptr && !tripOrFuel) return;
  if (point == hmi_model::TracePoint::kBegin) {
    // The text must be recorded before the mute goes on; in the other order the entry's own line
    // would be dropped with the calls it makes.
    hmi_standin::Record(tripOrFuel ? ModelEntryOf(entry.model, entry.event) : entryOf(entry.event));
    hmi_standin::SetMuted(true);
  } else {
    hmi_standin::SetMuted(false);
  }
}

}  // namespace

void Record(bool on) {
  hmi_model::SetTraceObserver(on ? Observe : nullptr);
  // If recording stops while an entry is running, its end no longer reaches Observe and the mute
  // would stay on, hiding later calls. The observer is removed first, so it cannot mute again
  // afterwards.
  if (!on) hmi_standin::SetMuted(false);
}

}  // namespace hmi_system_model_calls
