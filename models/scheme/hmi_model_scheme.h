// The shape every logic model shares: one generated state chart per model with a
// thin layer of hand-written interface code in front of it.
//
// A model keeps
//   - an exported event variable `_sfEvent_<model>_`: the number of the event being
//     processed, kNoEvent (-1) when none;
//   - its chart state in static packed bit fields: one field per exclusive group of
//     sub-states (code 0 = none active, 1..n = the sub-states), a one-bit active flag
//     per parallel region, and the top level `ChartTop` (chart-active flag, running
//     or waiting for start);
//   - a few u8 data bytes, written by its event entries and its own actions.
// All of it is static; nothing here allocates.
//
// One step (`<model>_chart`, and every broadcast) goes through ChartStep:
//   1. chart inactive: it becomes active, waits for start, and the event is lost;
//   2. running: the running state's function visits the regions in their fixed
//      order, skipping a region whose active flag is clear;
//   3. waiting for start: the start event enters running (every region entered in
//      region order, with its default sub-state's entry actions); others are ignored.
// Transitions leave the innermost state first and enter the outermost first; a
// state's transitions are tested in their listed order, the first that holds wins.
//
// Broadcast (an `_ev<Name>` entry, or an action raising an event) saves the event
// variable, sets the new number, runs a step (or, for an event aimed at one region,
// only that region's function), and restores the saved number. Steps nest, within a
// model and across models: after a nested broadcast the outer step resumes and must
// re-test any state it relies on.
//
// Every broadcast and `<model>_chart` call (ChartEntry) is written to the model
// event trace as (model, event, nesting depth): depth 0 when nothing of any model
// runs, n + 1 inside n running ones. The last kTraceCapacity entries are kept for
// tests; one observer may watch each begin and end; with HMI_MODEL_TRACE=1 each
// entry is also a line "model <name> event <n> depth <d> tick <os tick>" in the
// trace file (trace module 720).
//
// A model's code: `constexpr hmi_model::Model kModel{"<model>", &_sfEvent_<model>_};`
// a ChartTop in its state block; `<model>_resetEvent` = ResetEvent(kModel);
// `<model>_chart` = ChartEntry(kModel, step) where step calls
// ChartStep(top, *kModel.event, <start event>, enterRunning, running); every
// `<model>_ev<Name>` = Broadcast(kModel, <event>, step), or with a function that
// runs only the region the event is aimed at.
//
// Everything runs in the HMI Logic Task; nothing is locked.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hmi_model {

inline constexpr std::int32_t kNoEvent = -1;

// The button event of the models (trip, fuel economy, entertainment, navigation,
// phone) whose button events come in three groups of five, held (value 3) from 3, pressed (1) from 8 and released (0) from 13,
// each in the order down, left, OK, right, up; button 0 up, 1 down, 2 OK, 3 right,
// 4 left. kNoEvent for a button above 4 or another value.
constexpr std::int32_t ButtonEvent(std::uint8_t button, std::uint8_t value) {
  constexpr std::int32_t kOffset[5] = {4, 0, 2, 3, 1};
  if (button > 4) return kNoEvent;
  if (value == 3) return 3 + kOffset[button];
  if (value == 1) return 8 + kOffset[button];
  if (value == 0) return 13 + kOffset[button];
  return kNoEvent;
}

// Top-level state codes of every chart.
inline constexpr std::uint8_t kTopRunning = 1;
inline constexpr std::uint8_t kTopWaitingForStart = 2;

struct ChartTop {
  std::uint8_t active : 1;  // chart-active flag
  std::uint8_t state : 2;   // 0, kTopRunning or kTopWaitingForStart
};

// A model as the scheme sees it.
struct Model {
  const char* name;     // "hmi_system_model", ...
  std::int32_t* event;  // its exported event variable
};

// ---- model event trace -------------------------------------------------------

struct TraceEntry {
  const char* model;
  std::int32_t event;
  std::uint8_t depth;
};

enum class TracePoint : std::uint8_t { kBegin, kEnd };
using TraceObserver = void (*)(const TraceEntry& entry, TracePoint point);

inline constexpr std::size_t kTraceCapacity = 4096;

// Entries kept (at most kTraceCapacity, the oldest dropped first), oldest first.
std::size_t TraceSize();
TraceEntry TraceAt(std::size_t index);
void TraceClear();
// One observer (nullptr for none), called at the begin and end of every broadcast.
void SetTraceObserver(TraceObserver observer);
// Broadcasts running now, over all models.
std::uint8_t Depth();

// Used by Broadcast.
void TraceBegin(const Model& model, std::int32_t event);
void TraceEnd(const Model& model, std::int32_t event);

// ---- entries -------------------------------------------------------------------

inline void ResetEvent(const Model& model) { *model.event = kNoEvent; }

// Runs `run` with the model's event variable set to `event`, then restores the
// saved value; traced.
template <typename Run>
void Broadcast(const Model& model, std::int32_t event, Run&& run) {
  const std::int32_t saved = *model.event;
  *model.event = event;
  TraceBegin(model, event);
  run();
  TraceEnd(model, event);
  *model.event = saved;
}

// A `<model>_chart` call: one step for the event now in the event variable, traced
// with that event (kNoEvent for the first step at initialisation complete).
template <typename Run>
void ChartEntry(const Model& model, Run&& run) {
  const std::int32_t event = *model.event;
  TraceBegin(model, event);
  run();
  TraceEnd(model, event);
}

// One chart step for `event` (see above). enterRunning performs the entry of the
// running state (the top state is already running when it is called); running is
// the running state's function.
template <typename EnterRunning, typename Running>
void ChartStep(ChartTop& top, std::int32_t event, std::int32_t startEvent, EnterRunning&& enterRunning,
               Running&& running) {
  if (top.active == 0) {
    top.active = 1;
    top.state = kTopWaitingForStart;
    return;
  }
  if (top.state == kTopRunning) {
    running();
  } else if (top.state == kTopWaitingForStart && event == startEvent) {
    top.state = kTopRunning;
    enterRunning();
  }
}

}  // namespace hmi_model
