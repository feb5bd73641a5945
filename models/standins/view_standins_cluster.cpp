// Stand-ins for the cluster unit's entries and the view start, for the tests
// that run the logic side without the view: each records its call, and the
// start-up sends the logic task the display's first message itself.
#include <string>

#include "hmi_view_entry.h"
#include "osal/osal.h"
#include "standin_record.h"
#include "view_call_log.h"

std::uint32_t HmiLogicQID = INVALID_DYNAMIC_ID;

namespace {
void Call(const char* name) { hmi_standin::Record(std::string(name) + "()"); }
}  // namespace

void HmiViewLogicQueueLink(void) {
  Call("HmiViewLogicQueueLink");
  HmiLogicQID = os_message_queue_link("HMI Logic Task Q");
}

void HmiViewInit(void) {
  Call("HmiViewInit");
  HmiViewLogicQueueLink();
  // Cluster mode 0: the start-up animation goes to its start value; once it
  // stands there its listener reports it to the logic task (send result ignored).
  hmi_view_calls::WaitBeforeWelcome();
  const std::uint32_t message[5] = {0, 0, 0, 0, 0};
  os_message_queue_send(HmiLogicQID, message);
  hmi_view_calls::StartValueReached();
}

void HmiViewDisplayOn(void) { hmi_view_calls::DisplayOn(); }
void HmiViewClusterModeSet(const tGfxClusterMode* m) { hmi_view_calls::ClusterModeSet(m); }
void HmiViewCompassTextSet(const wchar_t* text) { hmi_view_calls::CompassTextSet(text); }
void HmiViewFuelGaugeUpdate(const tGfxGauge* gauge) { hmi_view_calls::FuelGaugeUpdate(gauge); }
void HmiViewTempGaugeUpdate(const tGfxGauge* gauge) { hmi_view_calls::TempGaugeUpdate(gauge); }
void HmiViewInfotainmentConfigSet(const tGfxInfotainmentConfig* c) { hmi_view_calls::InfotainmentConfigSet(c); }
void HmiViewOatSet(const tGfxOat* o) { hmi_view_calls::OatSet(o); }
void HmiViewOdometerSet(const tGfxOdometer* o) { hmi_view_calls::OdometerSet(o); }
void HmiViewOdometerShow(std::uint8_t on) { hmi_view_calls::OdometerShow(on); }
void HmiViewPrndsUpdate(const tGfxPrnds* p) { hmi_view_calls::PrndsUpdate(p); }
void HmiViewRedlineDeckSet(const std::uint32_t* value) { hmi_view_calls::RedlineDeckSet(value); }
std::int32_t HmiViewSpeedoLayerPositionSet(std::int32_t x, std::int32_t y) {
  hmi_view_calls::SpeedoLayerPositionSet(x, y);
  return 1;
}
std::int32_t HmiViewTachoLayerPositionSet(std::int32_t x, std::int32_t y) {
  hmi_view_calls::TachoLayerPositionSet(x, y);
  return 1;
}
void HmiViewSpeedometerSet(std::uint32_t value) { hmi_view_calls::SpeedometerSet(value); }
void HmiViewTachometerSet(std::uint32_t value) { hmi_view_calls::TachometerSet(value); }
void HmiViewTelltalesFlashingUpdate(const tGfxTelltalesFlashing* t) { hmi_view_calls::TelltalesFlashingUpdate(t); }
void HmiViewTelltalesNonFreqUpdate(const tGfxTelltalesNonFreq* t) { hmi_view_calls::TelltalesNonFreqUpdate(t); }
void HmiViewTextLayoutSet(std::int32_t layout) { hmi_view_calls::TextLayoutSet(layout); }
std::int32_t HmiViewAbnormalVoltageScreenSet(std::uint32_t on) {
  hmi_view_calls::AbnormalVoltageScreenSet(on);
  return static_cast<std::int32_t>(hmi_standin::Result("HmiViewAbnormalVoltageScreenSet"));
}
std::int32_t HmiViewNoConfigScreenSet(std::uint32_t on) {
  hmi_view_calls::NoConfigScreenSet(on);
  return static_cast<std::int32_t>(hmi_standin::Result("HmiViewNoConfigScreenSet"));
}
