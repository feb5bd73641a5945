// The vehicle-settings frames, driver assistance and the remembered screens.
#include <gmock/gmock.h>

#include "rx_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Settings = RxHandlers;

TEST_F(Settings, ALanguageChangeIsAppliedBeforeTheSystemModelHearsOfIt) {
  Send("SETTINGS_DATA", {{"u8StgLanguageStatus", 15}, {"u8StgSecondScaleStatus", 1}});
  EXPECT_EQ(u8StgLanguageStatus, 15);
  EXPECT_THAT(Notes(), IsEmpty()) << "applied only when the initialisation completes";
  CompleteInit();
  // The text layout has to be set to 4 before the language event, because the redraw that follows
  // the event (compass, odometer, range) would otherwise still use the layout of the previous
  // language.
  Send("SETTINGS_DATA", {{"u8StgLanguageStatus", 4}, {"u8StgSecondScaleStatus", 1}, {"u8StgNeutralTowEnabledStatus", 1},
                         {"u8FOHTime2SundayStatus", 1}, {"u8StgKorvaneStatus", 3}});
  // The system model redraws the texts of the new language after its event.
  EXPECT_THAT(Notes(), ElementsAre("hmi_system_model_evNeutralTow()", "HmiViewTextLayoutSet(4)",
                                   "hmi_system_model_evLanguageChanged()", "<compass>", "<odometer>", "<dte>",
                                   "HmiViewRhsSecondaryScaleSet(2)", "hmi_settings_model_evDataChanged()"));
  EXPECT_EQ(u8StgLanguageStatus, 4);
  EXPECT_EQ(u8FOHTime2SundayStatus, 1);
  EXPECT_EQ(u8StgKorvaneStatus, 3);
  hmi_standin::Clear();
  // Every field is repeated, since one left out would be sent as 0 and count as a change. The
  // settings model hears of each frame; the calls to the system model and the views need a changed
  // value.
  Send("SETTINGS_DATA", {{"u8StgLanguageStatus", 4}, {"u8StgSecondScaleStatus", 1}, {"u8StgNeutralTowEnabledStatus", 1},
                         {"u8FOHTime2SundayStatus", 1}, {"u8StgKorvaneStatus", 3}});
  EXPECT_THAT(Notes(), ElementsAre("hmi_settings_model_evDataChanged()"));
}

TEST_F(Settings, TheBackupSlotKeepsTheLastSlotThatWasNotZero) {
  Send("SETTINGS_DATA", {{"u8StgPESlotStateIn", 2}});
  EXPECT_EQ(u8StgBackupSlot, 2);
  // A slot of 0 overwrites the current state but must leave the backup at 2, so the last real slot
  // isn't lost.
  Send("SETTINGS_DATA", {{"u8StgPESlotStateIn", 0}});
  EXPECT_EQ(u8StgBackupSlot, 2);
  EXPECT_EQ(u8StgPESlotStateIn, 0);
  CompleteInit();
  Send("SETTINGS_DATA", {{"u8StgPESlotStateIn", 3}});
  EXPECT_EQ(u8StgBackupSlot, 3);
  // An empty frame carries slot 0 as well, which checks the same rule after the initialisation:
  // the backup stays 3.
  Send("SETTINGS_DATA", {});
  EXPECT_EQ(u8StgBackupSlot, 3);
}

TEST_F(Settings, TheDriverAssistMenuIsAnnouncedOnlyWhenItsAvailabilityFlips) {
  // Every item that offers the driver-assist menu not fitted.
  const std::vector<sil_codec::SignalValue> none_fitted = {
      {"u8StgKorvConfig", 1},      {"u8StgBSMConfig", 1},   {"u8StgFCWDistanceAlertConfig", 1},
      {"u8StgFCWSensitivityConfig", 1}, {"u8StgCTAConfig", 1}, {"u8StgACCConfig", 1},
      {"u8StgDASConfig", 1},       {"u8StgHillStartAssistConfig", 1}, {"u8StgLAModeConfig", 1},
      {"u8StgLAIntensityConfig", 1}, {"u8StgFPAConfig", 1}, {"u8StgRPAConfig", 1},
      {"u8StgTPMSConfig", 1}};
  // A 1 marks an item as not fitted. Only one of the thirteen items is marked, the others stay 0,
  // so the menu remains available and both variables read 1.
  Send("SETTINGS_CONFIG_DATA", {{"u8StgACCConfig", 1}, {"u8FOHConfig", 1}});
  EXPECT_EQ(u8DriverAssistMenuConfig, 1);
  EXPECT_EQ(u8LastDriverAssistMenuConfig, 1);
  EXPECT_EQ(u8FOHConfig, 1);
  CompleteInit();  // the configuration frame of the completion still finds the menu available
  EXPECT_EQ(u8LastDriverAssistMenuConfig, 1);
  Send("SETTINGS_CONFIG_DATA", {{"u8StgACCConfig", 1}});
  EXPECT_THAT(Notes(), ElementsAre("hmi_settings_model_evDataChanged()")) << "unchanged availability";
  hmi_standin::Clear();
  // With all thirteen items marked, the availability goes from 1 to 0. The system model has to
  // hear of that flip before the settings model gets its usual event.
  Send("SETTINGS_CONFIG_DATA", none_fitted);
  EXPECT_THAT(Notes(), ElementsAre("hmi_system_model_evDriverAssistMenuConfig()", "hmi_settings_model_evDataChanged()"));
  EXPECT_EQ(u8LastDriverAssistMenuConfig, 0);
}

TEST_F(Settings, EachChangedDriverAssistFieldNotifiesOnce) {
  CompleteInit();
  // Three changed fields give three calls, not one for the frame: the bar status, the active item
  // with its own notification, and the speed limit. 1023 needs ten bits, so a store cut to a byte
  // would hold 255.
  Send("DRIVER_ASSIST_DATA", {{"u8ACC_BarStatus", 2}, {"u8ActiveDisplayItem", 1}, {"u16SpeedLimitValue", 1023}});
  EXPECT_THAT(Notes(), ElementsAre("hmi_das_model_notifyData()", "hmi_das_model_notifyActiveItem()",
                                   "hmi_das_model_notifyData()"));
  EXPECT_EQ(u16SpeedLimitValue, 1023);
  hmi_standin::Clear();
  Send("DRIVER_ASSIST_DATA", {{"u8ACC_BarStatus", 2}, {"u8ActiveDisplayItem", 1}, {"u16SpeedLimitValue", 1023}});
  EXPECT_THAT(Notes(), IsEmpty());
}

TEST_F(Settings, RememberedScreensAreStoredEveryTime) {
  Send("LAST_SCREEN_DATA", {{"u8LastActiveScreenStatus", 200}, {"u8LastMainMenuPageStatus", 7}});
  Send("INFOTAIN_LAST_SCREEN_DATA", {{"u8InfotainLastPhonePageStatus", 15}});
  // Each of the two frames marks its own place in the initialisation status, 11 and 20. The
  // completion depends on these marks, so storing the values alone isn't enough.
  EXPECT_EQ(u8SysInitMessageStatus[11], 1);
  EXPECT_EQ(u8SysInitMessageStatus[20], 1);
  CompleteInit();
  Send("LAST_SCREEN_DATA", {{"u8LastActiveScreenStatus", 2}});
  EXPECT_EQ(u8LastActiveScreenStatus, 2);
  EXPECT_THAT(Notes(), IsEmpty());
  // Sent twice with the same value: each frame must cause a refresh, changed or not.
  // LAST_SCREEN_DATA above stores its value and tells nobody.
  Send("INFOTAIN_LAST_SCREEN_DATA", {{"u8InfotainLastPhonePageStatus", 15}});
  Send("INFOTAIN_LAST_SCREEN_DATA", {{"u8InfotainLastPhonePageStatus", 15}});
  EXPECT_EQ(u8InfotainLastPhonePageStatus, 15);
  EXPECT_THAT(Notes(), ElementsAre("hmi_system_model_evRefresh()", "hmi_system_model_evRefresh()"));
}

}  // namespace
