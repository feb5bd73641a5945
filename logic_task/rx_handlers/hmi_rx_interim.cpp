// The receive handlers in their store-only form: each stores every numeric
// signal of its frame into the vehicle data model (with the few value rules of
// the model: gauge limits and scale mode, radio frequency offsets, list count)
// and, until the initialisation data are complete, sets the frame's
// initialisation flag. They tell no model and no screen unit yet, and decode no
// texts; the full handlers replace them one by one.
#include "hmi_data_model.h"
#include "hmi_data_model_access.h"
#include "hmi_rx_dispatch.h"
#include "hmi_rx_handlers.h"

namespace {

void StoreOnly(nw_sil_frame_id id, const std::uint8_t* data) {
  HmiModelStoreFrame(id, data);
  const HmiRxDispatchEntry* entry = HmiRxFindHandler(id);
  if (entry != nullptr && entry->init_flag >= 0 && entry->init_flag < NW_SIL_INIT_FRAME_COUNT &&
      u8SysInitDataComplete == 0)
    u8SysInitMessageStatus[entry->init_flag] = 1;
}

// A gauge value is capped while its pointer state is 1; the scale is numeric for
// vehicle type 0.
void ApplyGaugeRule(tGfxGauge& gauge, std::uint32_t limit) {
  if (gauge.pointerState == 1 && gauge.value > limit) gauge.value = limit;
  gauge.scaleMode = u8VehicleTypeConfig == 0 ? 1u : 0u;
}

}  // namespace

#define HMI_RX_STORE_ONLY(handler, NAME) \
  void handler(const std::uint8_t* data) { StoreOnly(SBUS_##NAME##_ID, data); }

void HmiRxGaugeData(const std::uint8_t* data) {
  StoreOnly(SBUS_GAUGE_DATA_ID, data);
  ApplyGaugeRule(sFuelLevel, 670);
  ApplyGaugeRule(sEngineTemp, 685);
}

void HmiRxEntertainRadioData(const std::uint8_t* data) {
  StoreOnly(SBUS_ENTERTAIN_RADIO_DATA_ID, data);
  u16FMFrequency = static_cast<std::uint16_t>(u16FMFrequency + 760);
  u16AMFrequency = static_cast<std::uint16_t>(u16AMFrequency + 153);
}

void HmiRxListBrowserData(const std::uint8_t* data) {
  StoreOnly(SBUS_LIST_BROWSER_DATA_ID, data);
  if (u8InfotainListBrowserListEntries > 9) u8InfotainListBrowserListEntries = 9;
}

HMI_RX_STORE_ONLY(HmiRxNavReached, NAV_REACHED)
HMI_RX_STORE_ONLY(HmiRxEntCmdComplete, ENT_CMD_COMPLETE)
HMI_RX_STORE_ONLY(HmiRxRbmW297NewCmd, RBM_W297_NEW_CMD)
HMI_RX_STORE_ONLY(HmiRxRbmW298NewCmd, RBM_W298_NEW_CMD)
HMI_RX_STORE_ONLY(HmiRxOdoTripData, ODO_TRIP_DATA)
HMI_RX_STORE_ONLY(HmiRxFlashingTtData, FLASHING_TT_DATA)
HMI_RX_STORE_ONLY(HmiRxNonFreqChangingTtData, NON_FREQ_CHANGING_TT_DATA)
HMI_RX_STORE_ONLY(HmiRxGearData, GEAR_DATA)
HMI_RX_STORE_ONLY(HmiRxHmiConfigData, HMI_CONFIG_DATA)
HMI_RX_STORE_ONLY(HmiRxWarningData, WARNING_DATA)
HMI_RX_STORE_ONLY(HmiRxOatData, OAT_DATA)
HMI_RX_STORE_ONLY(HmiRxCompassData, COMPASS_DATA)
HMI_RX_STORE_ONLY(HmiRxEolTestAndCalData, EOL_TEST_AND_CAL_DATA)
HMI_RX_STORE_ONLY(HmiRxFuelEcoModeData, FUEL_ECO_MODE_DATA)
HMI_RX_STORE_ONLY(HmiRxLastScreenData, LAST_SCREEN_DATA)
HMI_RX_STORE_ONLY(HmiRxGaugeXyOffsetData, GAUGE_XY_OFFSET_DATA)
HMI_RX_STORE_ONLY(HmiRxSettingsData, SETTINGS_DATA)
HMI_RX_STORE_ONLY(HmiRxSettingsConfigData, SETTINGS_CONFIG_DATA)
HMI_RX_STORE_ONLY(HmiRxWelcomeData, WELCOME_DATA)
HMI_RX_STORE_ONLY(HmiRxDriverAssistData, DRIVER_ASSIST_DATA)
HMI_RX_STORE_ONLY(HmiRxInformationData, INFORMATION_DATA)
HMI_RX_STORE_ONLY(HmiRxEtmStaticData, ETM_STATIC_DATA)
HMI_RX_STORE_ONLY(HmiRxEtmDynamic1Data, ETM_DYNAMIC1_DATA)
HMI_RX_STORE_ONLY(HmiRxEtmDynamic2Data, ETM_DYNAMIC2_DATA)
HMI_RX_STORE_ONLY(HmiRxEtmDynamic3Data, ETM_DYNAMIC3_DATA)
HMI_RX_STORE_ONLY(HmiRxEtmDynamic4Data, ETM_DYNAMIC4_DATA)
HMI_RX_STORE_ONLY(HmiRxSelfTestData, SELF_TEST_DATA)
HMI_RX_STORE_ONLY(HmiRxInfotainConfigData, INFOTAIN_CONFIG_DATA)
HMI_RX_STORE_ONLY(HmiRxInfotainLastScreenData, INFOTAIN_LAST_SCREEN_DATA)
HMI_RX_STORE_ONLY(HmiRxInfotainData, INFOTAIN_DATA)
HMI_RX_STORE_ONLY(HmiRxNavData, NAV_DATA)
HMI_RX_STORE_ONLY(HmiRxPhoneStatusData, PHONE_STATUS_DATA)
HMI_RX_STORE_ONLY(HmiRxCallStatusData, CALL_STATUS_DATA)
HMI_RX_STORE_ONLY(HmiRxEntertainData, ENTERTAIN_DATA)
HMI_RX_STORE_ONLY(HmiRxEntertainHdRadioData, ENTERTAIN_HD_RADIO_DATA)
HMI_RX_STORE_ONLY(HmiRxEntertainSdarsData, ENTERTAIN_SDARS_DATA)
HMI_RX_STORE_ONLY(HmiRxEntertainDabData, ENTERTAIN_DAB_DATA)
HMI_RX_STORE_ONLY(HmiRxEntertainCdData, ENTERTAIN_CD_DATA)
HMI_RX_STORE_ONLY(HmiRxEntertainOvantaData, ENTERTAIN_OVANTA_DATA)
HMI_RX_STORE_ONLY(HmiRxRbmData, RBM_DATA)
