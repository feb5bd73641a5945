// Receive handlers of the engineering test data frames and the end-of-line
// command frame. None is an initialisation frame: they act the same in both
// phases.
#include "hmi_eol_model/hmi_eol_model.h"
#include "hmi_etm_zandar_model/hmi_etm_zandar_model.h"
#include "hmi_rx_handlers.h"
#include "hmi_rx_store.h"

namespace {

// End-of-line commands.
enum EolCommand : std::uint8_t { kEolExit = 0, kEolScreen = 1, kEolShift = 2, kEolColor = 3 };

void EtmDynamic(nw_sil_frame_id id, const std::uint8_t* data) {
  HmiRxStoreAll(id, data);
  hmi_etm_zandar_model_evRefresh();
}

}  // namespace

// The engineering test pages read these values when they draw.
void HmiRxEtmStaticData(const std::uint8_t* data) { HmiRxStoreAll(SBUS_ETM_STATIC_DATA_ID, data); }

void HmiRxEtmDynamic1Data(const std::uint8_t* data) { EtmDynamic(SBUS_ETM_DYNAMIC1_DATA_ID, data); }
void HmiRxEtmDynamic2Data(const std::uint8_t* data) { EtmDynamic(SBUS_ETM_DYNAMIC2_DATA_ID, data); }
void HmiRxEtmDynamic3Data(const std::uint8_t* data) { EtmDynamic(SBUS_ETM_DYNAMIC3_DATA_ID, data); }
void HmiRxEtmDynamic4Data(const std::uint8_t* data) { EtmDynamic(SBUS_ETM_DYNAMIC4_DATA_ID, data); }

// Nothing of this frame is stored; the shift offsets are signed bytes.
void HmiRxEolTestAndCalData(const std::uint8_t* data) {
  const auto b1 = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_EOL_TEST_AND_CAL_DATA_eolArg1));
  const auto b2 = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_EOL_TEST_AND_CAL_DATA_eolArg2));
  const auto b3 = static_cast<std::uint8_t>(HmiRxSignal(data, SIG_EOL_TEST_AND_CAL_DATA_eolArg3));
  switch (HmiRxSignal(data, SIG_EOL_TEST_AND_CAL_DATA_eolCommand)) {
    case kEolExit: hmi_eol_model_evExit(); break;
    case kEolScreen: hmi_eol_model_evScreen(b1); break;
    case kEolShift:
      hmi_eol_model_evShift(b1, static_cast<std::int8_t>(b2), static_cast<std::int8_t>(b3));
      break;
    case kEolColor: hmi_eol_model_evColor(b1, b2, b3); break;
    default: break;
  }
}
