// The warnings arbitration chart's state and data, for its tests.
#pragma once

#include <cstdint>

#include "hmi_model_scheme.h"

namespace hmi_wrn_chart {

// Pop-up region.
enum : std::uint8_t { POP_VISIBLE = 1, POP_HIDDEN = 2 };
enum : std::uint8_t { DISP_CHOICE = 1, DISP_PLAIN = 2 };
// Arbitration region and its sequence sub-region.
enum : std::uint8_t { ARB_NORMAL = 2, ARB_SUSPENDED = 3 };
enum : std::uint8_t { SEQ_IDLE = 1, SEQ_IDLE_LEFT = 2, SEQ_SEQUENCE = 3 };
enum : std::uint8_t { SEQ_NEW = 1, SEQ_CYCLING = 2, SEQ_NO_WARNING = 3 };
enum : std::uint8_t { CYC_ROTATING = 1, CYC_HOLDING = 2 };
// Telltale region.
enum : std::uint8_t { TT_RUNNING = 2, TT_SUSPENDED = 3 };
enum : std::uint8_t { TT_EMPTY = 1, TT_CYCLING = 2 };

struct State {
  hmi_model::ChartTop top;
  std::uint8_t popupRegion : 1;
  std::uint8_t popup : 2;      // POP_*
  std::uint8_t visible : 2;    // 2 displayed
  std::uint8_t displayed : 2;  // DISP_*
  std::uint8_t arbRegion : 1;
  std::uint8_t arb : 2;  // ARB_*
  std::uint8_t evalRegion : 1;
  std::uint8_t seqRegion : 1;
  std::uint8_t seq : 2;       // SEQ_IDLE...
  std::uint8_t sequence : 2;  // SEQ_NEW...
  std::uint8_t showing : 1;   // new warnings' inner state
  std::uint8_t cycling : 2;   // CYC_*
  std::uint8_t ttRegion : 1;
  std::uint8_t tt : 2;         // TT_RUNNING / TT_SUSPENDED
  std::uint8_t ttRunning : 2;  // TT_EMPTY / TT_CYCLING
};

struct Timer {
  std::uint8_t running;
  std::uint16_t counter;
};

struct Data {
  std::uint8_t anyPending;
  std::uint8_t anyActive;
  Timer twoSeconds;
  Timer fourSeconds;
  Timer display;
  std::uint8_t ignMode;
  std::uint8_t previousMode;
  std::uint8_t modeGiven;
  std::uint16_t rttCount;
  std::uint16_t nonCycleCount;
  std::uint16_t page;
  std::uint8_t positionsPerPage;
};

extern State gState;
extern Data gData;

}  // namespace hmi_wrn_chart
