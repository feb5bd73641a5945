// Receive handlers of the vehicle-settings frames, the driver-assistance display
// frame and the two frames that bring back the remembered screens.
#include "hmi_das_model/hmi_das_model.h"
#include "hmi_rx_handlers.h"
#include "hmi_rx_store.h"
#include "hmi_settings_model/hmi_settings_model.h"
#include "hmi_system_model/hmi_system_model.h"

namespace {

std::uint16_t StartBit(std::uint16_t row) { return nw_sil_signal_position_db[row].start_bit; }

void KeepBackupSlot() {
  if (u8StgPESlotStateIn != 0) u8StgBackupSlot = u8StgPESlotStateIn;
}

// The driver-assistance fields in the order they are compared; the active
// display item has its own notification.
constexpr std::uint16_t kDriverAssistOrder[] = {
    SIG_DRIVER_ASSIST_DATA_u8ACC_BarStatus,         SIG_DRIVER_ASSIST_DATA_u8ACC_CarPos,
    SIG_DRIVER_ASSIST_DATA_u8ACC_LeadVehicleStatus, SIG_DRIVER_ASSIST_DATA_u8ACCSpeedColor,
    SIG_DRIVER_ASSIST_DATA_u8ActiveDisplayItem,     SIG_DRIVER_ASSIST_DATA_u8LaneAssistRTTStatus,
    SIG_DRIVER_ASSIST_DATA_u8LeftLaneMarkerStatus,  SIG_DRIVER_ASSIST_DATA_u8RTTStatus,
    SIG_DRIVER_ASSIST_DATA_u8RightLaneMarkerStatus, SIG_DRIVER_ASSIST_DATA_u8SpeedSetValueStatus,
    SIG_DRIVER_ASSIST_DATA_u8SpeedValue,            SIG_DRIVER_ASSIST_DATA_u8SpeedValueUnits,
    SIG_DRIVER_ASSIST_DATA_u8TextStatus,            SIG_DRIVER_ASSIST_DATA_u8NCCSpeedColor,
    SIG_DRIVER_ASSIST_DATA_u8ASLDRTTStatus,         SIG_DRIVER_ASSIST_DATA_u8ASLDSpeedStatus,
    SIG_DRIVER_ASSIST_DATA_u8ASLDRTTColor,          SIG_DRIVER_ASSIST_DATA_u8ASLDSpeedvalue,
    SIG_DRIVER_ASSIST_DATA_u8ASLDSpeedColor,        SIG_DRIVER_ASSIST_DATA_u8ASLDUnits,
    SIG_DRIVER_ASSIST_DATA_u8ASLDUnitColor,         SIG_DRIVER_ASSIST_DATA_u8SpeedLimitStatus,
    SIG_DRIVER_ASSIST_DATA_u16SpeedLimitValue,
};

}  // namespace

void HmiRxSettingsConfigData(const std::uint8_t* data) {
  HmiRxStoreAll(SBUS_SETTINGS_CONFIG_DATA_ID, data);
  if (!HmiRxInitDataComplete()) {
    HmiRxMarkInitFrame(SBUS_SETTINGS_CONFIG_DATA_INIT_FLAG);
    u8DriverAssistMenuConfig = HmiStgDriverAssistMenuAvailable();
    u8LastDriverAssistMenuConfig = u8DriverAssistMenuConfig;
    return;
  }
  u8DriverAssistMenuConfig = HmiStgDriverAssistMenuAvailable();
  if (u8DriverAssistMenuConfig != u8LastDriverAssistMenuConfig) {
    u8LastDriverAssistMenuConfig = u8DriverAssistMenuConfig;
    hmi_system_model_evDriverAssistMenuConfig();
  }
  hmi_settings_model_evDataChanged();
}

void HmiRxSettingsData(const std::uint8_t* data) {
  constexpr nw_sil_frame_id id = SBUS_SETTINGS_DATA_ID;
  if (!HmiRxInitDataComplete()) {
    // The language and the second scale are applied when the initialisation completes.
    HmiRxStoreAll(id, data);
    KeepBackupSlot();
    HmiRxMarkInitFrame(SBUS_SETTINGS_DATA_INIT_FLAG);
    return;
  }
  // One pass in the order of the frame's signals, with three actions inside it:
  // the fields after an action still hold their previous values while it runs.
  const std::uint16_t tow_bit = StartBit(SIG_SETTINGS_DATA_u8StgNeutralTowEnabledStatus);
  const std::uint16_t language_bit = StartBit(SIG_SETTINGS_DATA_u8StgLanguageStatus);
  const std::uint16_t scale_bit = StartBit(SIG_SETTINGS_DATA_u8StgSecondScaleStatus);

  HmiRxStoreBits(id, data, 0, tow_bit - 1);
  if (HmiRxUpdate(u8StgNeutralTowEnabledStatus, HmiRxSignal(data, SIG_SETTINGS_DATA_u8StgNeutralTowEnabledStatus)))
    hmi_system_model_evNeutralTow();
  HmiRxStoreBits(id, data, tow_bit + 1, language_bit - 1);
  KeepBackupSlot();
  if (HmiRxUpdate(u8StgLanguageStatus, HmiRxSignal(data, SIG_SETTINGS_DATA_u8StgLanguageStatus))) {
    HmiStgApplyLanguage();
    hmi_system_model_evLanguageChanged();
  }
  HmiRxStoreBits(id, data, language_bit + 1, scale_bit - 1);
  if (HmiRxUpdate(u8StgSecondScaleStatus, HmiRxSignal(data, SIG_SETTINGS_DATA_u8StgSecondScaleStatus)))
    HmiStgApplySecondScale();
  HmiRxStoreBits(id, data, scale_bit + 1, 0xFFFF);
  hmi_settings_model_evDataChanged();
}

void HmiRxDriverAssistData(const std::uint8_t* data) {
  constexpr nw_sil_frame_id id = SBUS_DRIVER_ASSIST_DATA_ID;
  if (!HmiRxInitDataComplete()) {
    HmiRxStoreAll(id, data);
    HmiRxMarkInitFrame(SBUS_DRIVER_ASSIST_DATA_INIT_FLAG);
    return;
  }
  for (const std::uint16_t row : kDriverAssistOrder) {
    if (!HmiRxUpdateRow(id, data, row)) continue;
    if (row == SIG_DRIVER_ASSIST_DATA_u8ActiveDisplayItem)
      hmi_das_model_notifyActiveItem();
    else
      hmi_das_model_notifyData();
  }
}

// Stored every time; the system model reads them when it chooses a screen.
void HmiRxLastScreenData(const std::uint8_t* data) {
  HmiRxStoreAll(SBUS_LAST_SCREEN_DATA_ID, data);
  if (!HmiRxInitDataComplete()) HmiRxMarkInitFrame(SBUS_LAST_SCREEN_DATA_INIT_FLAG);
}

void HmiRxInfotainLastScreenData(const std::uint8_t* data) {
  HmiRxStoreAll(SBUS_INFOTAIN_LAST_SCREEN_DATA_ID, data);
  if (!HmiRxInitDataComplete()) {
    HmiRxMarkInitFrame(SBUS_INFOTAIN_LAST_SCREEN_DATA_INIT_FLAG);
    return;
  }
  hmi_system_model_evRefresh();
}
