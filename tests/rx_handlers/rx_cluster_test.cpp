// The cluster's own frames (gauges, configuration, gear, telltales, gauge
// layers, outside temperature, compass, welcome, self-test), the warning and
// belt-minder frames, the odometer and trip frame, fuel economy, information.
#include <gmock/gmock.h>

#include "hmi_warnings.h"
#include "rx_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Cluster = RxHandlers;

// The limits are 2500 for speed and 1500 for the tachometer. Before the initialisation 3000 and
// 1600 are stored as received and call nothing that is checked here; after it the stored value is
// the limit itself, and that stored value decides whether the next frame counts as a change.
TEST_F(Cluster, SpeedAboveItsLimitMovesTheNeedleToTheLimitWithEveryFrame) {
  Send("GAUGE_DATA", {{"u32SysSpeedoGauge", 3000}, {"u32SysTachGauge", 1600}});
  EXPECT_EQ(u32SysSpeedoGauge, 3000u) << "stored unlimited before the initialisation";
  EXPECT_EQ(u32SysTachGauge, 1600u);
  CompleteInit();
  // The second pass sends the same frame and must still give both calls: the received 3000 is
  // compared with the stored 2500, not with the previous 3000. Without the clearing at the end of
  // the pass, the second check would see four calls.
  for (int frame = 0; frame < 2; ++frame) {
    Send("GAUGE_DATA", {{"u32SysSpeedoGauge", 3000}, {"u32SysTachGauge", 1600}});
    EXPECT_THAT(Notes(), ElementsAre("HmiViewSpeedometerSet(2500)", "HmiViewTachometerSet(1500)")) << frame;
    EXPECT_EQ(u32SysSpeedoGauge, 2500u);
    hmi_standin::Clear();
  }
  Send("GAUGE_DATA", {{"u32SysSpeedoGauge", 2500}, {"u32SysTachGauge", 1500}});
  EXPECT_THAT(Notes(), IsEmpty()) << "a value at the limit equals the stored one";
  // Speed falls from the stored 2500 to 1200 and is shown, while the tachometer's 1500 equals its
  // stored value, so each gauge is compared on its own.
  Send("GAUGE_DATA", {{"u32SysSpeedoGauge", 1200}, {"u32SysTachGauge", 1500}});
  EXPECT_THAT(Notes(), ElementsAre("HmiViewSpeedometerSet(1200)"));
}

// The caps are 670 for fuel and 685 for temperature. Unlike the speed limit, the fuel cap already
// applies to a frame stored before the initialisation.
TEST_F(Cluster, FuelAndTemperatureAreCappedOnlyWhileTheirPointerStateIsSet) {
  // The temperature state is left out and so is sent as 0, which is why its 700 stays whole while
  // the fuel's 700, with state 1, becomes 670.
  Send("GAUGE_DATA", {{"sFuelLevel_value", 700}, {"sFuelLevel_state", 1}, {"sEngineTemp_value", 700}});
  EXPECT_EQ(sFuelLevel.value, 670u);
  EXPECT_EQ(sFuelLevel.pointerState, 1u);
  EXPECT_EQ(sFuelLevel.scaleMode, 1u) << "vehicle type 0 has the numeric scale";
  EXPECT_EQ(sEngineTemp.value, 700u);
  CompleteInit();
  // The states are swapped here: fuel with state 0 keeps 700, and temperature with state 1 goes
  // from 690 down to 685.
  Send("GAUGE_DATA", {{"sFuelLevel_value", 700}, {"sEngineTemp_value", 690}, {"sEngineTemp_state", 1}});
  EXPECT_THAT(Notes(), ElementsAre("HmiViewFuelGaugeUpdate({value=700 scaleMode=1 pointerState=0})",
                                   "HmiViewTempGaugeUpdate({value=685 scaleMode=1 pointerState=1})"));
  hmi_standin::Clear();
  // A capped value differs from every received value above the cap.
  Send("GAUGE_DATA", {{"sFuelLevel_value", 700}, {"sEngineTemp_value", 690}, {"sEngineTemp_state", 1}});
  // Fuel was stored uncapped as 700, so the repeat is no change and gives no call. Temperature was
  // stored as 685, so the received 690 differs again and moves the gauge again.
  EXPECT_THAT(Notes(), ElementsAre("HmiViewTempGaugeUpdate({value=685 scaleMode=1 pointerState=1})"));
}

TEST_F(Cluster, AVehicleTypeChangeRescalesTheGaugesAndTellsTripAndFuelInOrder) {
  Send("GAUGE_DATA", {{"sFuelLevel_value", 700}, {"sFuelLevel_state", 1}});
  CompleteInit();
  // Sent again after the initialisation so that the level is surely 670 with state 1 when the
  // vehicle type changes, whatever the all-zero initialisation frames left behind.
  Send("GAUGE_DATA", {{"sFuelLevel_value", 700}, {"sFuelLevel_state", 1}});
  hmi_standin::Clear();
  // The change to type 1 turns the scale mode from 1 to 0, and both gauges are redrawn from their
  // stored values: fuel keeps its capped 670 and its state. The order of the calls is part of the
  // check, since ElementsAre fails on the right calls in another order.
  Send("HMI_CONFIG_DATA", {{"u8VehicleTypeConfig", 1}, {"u8ICPlantConfigUnits", 1}, {"u8AverageSpeedConfig", 1}});
  EXPECT_THAT(Notes(), ElementsAre("hmi_economy_model_fuelDataChanged(0)", "hmi_classic_model_evTripDistance(0)",
                                   "hmi_classic_model_evTripDistance(1)",
                                   "HmiViewFuelGaugeUpdate({value=670 scaleMode=0 pointerState=1})",
                                   "HmiViewTempGaugeUpdate({value=0 scaleMode=0 pointerState=0})", "<dte>",
                                   "hmi_economy_model_fuelDataChanged(0)",  // the average-speed page configured
                                   "hmi_settings_model_evDataChanged()", "HmiViewRhsSecondaryScaleSet(0)",
                                   "hmi_system_model_evFuelEconomyMenuConfig()", "hmi_settings_model_evDataChanged()"));
  hmi_standin::Clear();
  // An identical configuration frame still gives one settings event, so the event that closes the
  // list of the first frame does not depend on a change.
  Send("HMI_CONFIG_DATA", {{"u8VehicleTypeConfig", 1}, {"u8ICPlantConfigUnits", 1}, {"u8AverageSpeedConfig", 1}});
  EXPECT_THAT(Notes(), ElementsAre("hmi_settings_model_evDataChanged()")) << "nothing changed";
  hmi_standin::Clear();
  // Signals that are not listed go out as 0, so the three values already set are repeated here;
  // leaving one out would count as a change of its own and add calls. Only the no-config,
  // engine-type and instant-economy signals are new.
  Send("HMI_CONFIG_DATA", {{"u8VehicleTypeConfig", 1}, {"u8ICPlantConfigUnits", 1}, {"u8NoConfig", 1},
                           {"u8EngineTypeConfig", 1}, {"u8FuelIFEConfig", 1}, {"u8AverageSpeedConfig", 1}});
  EXPECT_THAT(Notes(), ElementsAre("hmi_system_model_evRefresh()", "<redline>", "hmi_economy_model_fuelDataChanged(0)",
                                   "hmi_settings_model_evDataChanged()"));
}

// The current and the last announced availability must both become 1 from the one frame, so that
// the two agree when the initialisation completes.
TEST_F(Cluster, TheFuelMenuAvailabilityBeforeTheInitialisationIsTheOneAnnounced) {
  Send("HMI_CONFIG_DATA", {{"u8FuelIFEConfig", 1}});
  EXPECT_EQ(u8FuelEconomyMenuConfig, 1);
  EXPECT_EQ(u8LastFuelEconomyMenuConfig, 1);
  // Entry 6 records that the configuration frame has arrived, as entry 12 does for the gauge
  // offset frame.
  EXPECT_EQ(u8SysInitMessageStatus[6], 1);
}

// Before the initialisation the three frames only fill the data model. After it they carry no
// change check: the second pass sends the same values and expects the same calls.
TEST_F(Cluster, GearAndTelltalesAreShownWithEveryFrame) {
  Send("GEAR_DATA", {{"stSysGear_dState", 2}, {"stSysGear_manualGear", 5}, {"stSysGear_visible", 1}});
  EXPECT_EQ(stSysGear.dState, 2u);
  EXPECT_EQ(stSysGear.manualGear, 5u);
  Send("FLASHING_TT_DATA", {{"stSysTelltalesFlashing_airbag", 1}, {"stSysTelltalesFlashing_autoStartStopDeck", 3}});
  Send("NON_FREQ_CHANGING_TT_DATA", {{"stSysTelltalesNonFreq_lowBeam", 1}, {"u8GCCOverspeedRTT", 1}});
  EXPECT_EQ(stSysTelltalesNonFreq.lowBeam, 1);
  EXPECT_EQ(u8GCCOverspeedRTT, 1);
  EXPECT_THAT(Notes(), IsEmpty());
  CompleteInit();
  for (int frame = 0; frame < 2; ++frame) {
    Send("GEAR_DATA", {{"stSysGear_pState", 1}, {"stSysGear_visible", 1}});
    Send("FLASHING_TT_DATA", {{"stSysTelltalesFlashing_electricParkBrake", 1}});
    Send("NON_FREQ_CHANGING_TT_DATA", {{"stSysTelltalesNonFreq_glowPlug", 1}});
    // Three frames give four calls, the last being a refresh of the system model. Fields not sent
    // read 0, so the D state 2 and the manual gear 5 stored earlier are gone: a frame replaces the
    // whole group.
    EXPECT_THAT(Notes(),
                ElementsAre("HmiViewPrndsUpdate({P=1 R=0 N=0 D=0 S=0 manualGear=0 visible=1})",
                            "HmiViewTelltalesFlashingUpdate({abs=0 airbag=0 leftTurn=0 engineTemp=0 rightTurn=0 "
                            "seatBelt=0 stability=0 stabilityOff=0 lowTyrePressure=0 electricParkBrake=1 "
                            "autoStartStopDeck=0})",
                            "HmiViewTelltalesNonFreqUpdate({parkBrake=0 frontFog=0 lowBeam=0 highBeam=0 marker=0 "
                            "rearFog=0 glowPlug=1})",
                            "hmi_system_model_evRefresh()"))
        << frame;
    hmi_standin::Clear();
  }
}

// The offsets cover both ends of a signed 8-bit value, 127 and -128. Read as unsigned, -1 would
// arrive as 255 and -128 as 128, and the layers would move the wrong way. This frame also differs
// from most here in that it calls the view before the initialisation.
TEST_F(Cluster, GaugeLayersMoveAtOnceBySignedOffsetsInBothPhases) {
  Send("GAUGE_XY_OFFSET_DATA", {{"speedoLayerXOffset", -1}, {"speedoLayerYOffset", 127},
                                {"tachoLayerXOffset", -128}, {"tachoLayerYOffset", 3}});
  EXPECT_THAT(Notes(), ElementsAre("HmiViewSpeedoLayerPositionSet(-1, 127)", "HmiViewTachoLayerPositionSet(-128, 3)"));
  EXPECT_EQ(u8SysInitMessageStatus[12], 1);
  CompleteInit();
  Send("GAUGE_XY_OFFSET_DATA", {{"speedoLayerXOffset", -1}, {"speedoLayerYOffset", 127},
                                {"tachoLayerXOffset", -128}, {"tachoLayerYOffset", 3}});
  EXPECT_THAT(Notes(), ElementsAre("HmiViewSpeedoLayerPositionSet(-1, 127)", "HmiViewTachoLayerPositionSet(-128, 3)"));
}

// Each frame is sent twice and only the first may give a call, so six frames leave three. The
// values are nonzero because the initialisation frames carry 0, and a 0 here could pass for no
// change.
TEST_F(Cluster, OutsideTemperatureCompassAndWelcomeAreShownOnlyWhenTheyChange) {
  CompleteInit();
  Send("OAT_DATA", {{"u8oat_value", 35}, {"u8oat_status", 1}});
  Send("OAT_DATA", {{"u8oat_value", 35}, {"u8oat_status", 1}});
  Send("COMPASS_DATA", {{"u8compass_value", 3}, {"u8compass_status", 1}});
  Send("COMPASS_DATA", {{"u8compass_value", 3}, {"u8compass_status", 1}});
  Send("WELCOME_DATA", {{"u8WelcomeState", 4}});
  Send("WELCOME_DATA", {{"u8WelcomeState", 4}});
  EXPECT_THAT(Notes(), ElementsAre("<oat>", "<compass>", "hmi_system_model_evRefresh()"));
  EXPECT_EQ(u8oat_value, 35);
  EXPECT_EQ(u8compass_value, 3);
  EXPECT_EQ(u8WelcomeState, 4);
}

// The status 1 is stored before the initialisation without a call. Afterwards the same 1 comes
// twice and refreshes twice, so no comparison with the stored value stands in the way.
TEST_F(Cluster, SelfTestSetsNoFlagAndRefreshesWithEveryFrameAfterTheInitialisation) {
  Send("SELF_TEST_DATA", {{"u8SelfTestStatus", 1}});
  EXPECT_EQ(u8SelfTestStatus, 1);
  EXPECT_THAT(Notes(), IsEmpty());
  CompleteInit();
  Send("SELF_TEST_DATA", {{"u8SelfTestStatus", 1}});
  Send("SELF_TEST_DATA", {{"u8SelfTestStatus", 1}});
  EXPECT_THAT(Notes(), ElementsAre("hmi_system_model_evRefresh()", "hmi_system_model_evRefresh()"));
}

TEST_F(Cluster, WarningsRefreshTheSystemModelWithEveryFrame) {
  CompleteInit();
  // The two bytes of 0xBEEF differ, so a mix-up of the byte order would be stored as 0xEFBE and
  // fail the check below.
  Send("WARNING_DATA", {{"u16TransmissionWrn", 0xBEEF}, {"u8FOHStopTextStatus", 1}, {"u8OilChangeRequiredWrn", 1}});
  Send("WARNING_DATA", {{"u16TransmissionWrn", 0xBEEF}, {"u8FOHStopTextStatus", 1}, {"u8OilChangeRequiredWrn", 1}});
  EXPECT_EQ(u16TransmissionWrn, 0xBEEF);
  EXPECT_EQ(u8FOHStopTextStatus, 1);
  EXPECT_THAT(Notes(), ElementsAre("hmi_system_model_evRefresh()", "hmi_system_model_evRefresh()"));
}

TEST_F(Cluster, BeltMinderCommandsActBeforeTheInitialisationToo) {
  // Both belt-minder warnings active and acknowledged: each command shows its own again.
  HmiWrnResetForTest();
  for (std::uint16_t id : {53, 54}) {
    HmiWrnSetActive(id, 1);
    // The status is written directly after the activation, so that both warnings start as
    // acknowledged and not pending. Only then does a change to pending prove that the command
    // caused it.
    u8WrnStatus[id] = HMI_WRN_ACTIVE | HMI_WRN_ACKNOWLEDGED;
  }
  // The first command turns warning 53 from acknowledged to pending and must leave 54 alone; the
  // second does the same for 54.
  Send("RBM_W297_NEW_CMD");
  EXPECT_EQ(u8WrnStatus[53], HMI_WRN_ACTIVE | HMI_WRN_PENDING);
  EXPECT_EQ(u8WrnStatus[54], HMI_WRN_ACTIVE | HMI_WRN_ACKNOWLEDGED);
  Send("RBM_W298_NEW_CMD", {{"u8Beltcountvalue", 3}, {"u8R3M_ICON_status", 5}});
  EXPECT_EQ(u8WrnStatus[54], HMI_WRN_ACTIVE | HMI_WRN_PENDING);
  // The reset comes before the later steps so that the two active warnings do not stay in the
  // logic loop that the completion runs.
  HmiWrnResetForTest();
  // Both commands refresh the system model although the initialisation has not completed, unlike
  // the warning frame's handling of stored values elsewhere in these tests.
  EXPECT_THAT(Notes(), ElementsAre("hmi_system_model_evRefresh()", "hmi_system_model_evRefresh()"));
  EXPECT_EQ(u8Beltcountvalue, 3);
  EXPECT_EQ(u8R3M_ICON_status, 5);
  // The belt-minder data frame writes the same variables.
  Send("RBM_DATA", {{"u8Beltcountvalue", 2}, {"u8W298_status", 1}});
  // The icon status is not listed in this frame, so it is sent as 0 and overwrites the 5 that the
  // command stored.
  EXPECT_EQ(u8Beltcountvalue, 2);
  EXPECT_EQ(u8R3M_ICON_status, 0);
  CompleteInit();
  // The completion has cleared the recorded calls, so the refreshes of the two commands do not
  // count in the next check.
  Send("RBM_DATA", {{"u8Beltcountvalue", 2}});
  EXPECT_THAT(Notes(), ElementsAre("hmi_system_model_evRefresh()", "hmi_settings_model_evDataChanged()"));
}

TEST_F(Cluster, OdometerGroupChangesTellTheirOwnListeners) {
  Send("ODO_TRIP_DATA", {{"u32SysOdo", 1000}, {"u8SysOdoStatus", 0}, {"u8SysOdoUnits", 0}});
  CompleteInit();
  // An all-zero frame sets a known start for units, status and value, and its calls are cleared.
  // Each later frame then changes one of the three and repeats the others, because a signal left
  // out would fall back to 0 and count as a change.
  Send("ODO_TRIP_DATA", {{"u32SysOdo", 0}});
  hmi_standin::Clear();
  // Units only.
  Send("ODO_TRIP_DATA", {{"u8SysOdoUnits", 1}});
  EXPECT_THAT(Notes(), ElementsAre("hmi_system_model_evUnitsChanged()", "<dte>", "hmi_economy_model_fuelDataChanged(0)",
                                   "<odometer>", "hmi_settings_model_evDataChanged()"));
  hmi_standin::Clear();
  // Status only.
  Send("ODO_TRIP_DATA", {{"u8SysOdoUnits", 1}, {"u8SysOdoStatus", 2}});
  // A status change reaches both trips, with arguments 0 and 1, and the fuel model, but brings no
  // units event.
  EXPECT_THAT(Notes(), ElementsAre("hmi_classic_model_evTripDistance(0)", "hmi_classic_model_evTripDistance(1)",
                                   "hmi_economy_model_fuelDataChanged(0)", "<odometer>",
                                   "hmi_settings_model_evDataChanged()"));
  hmi_standin::Clear();
  // Value only, then nothing.
  Send("ODO_TRIP_DATA", {{"u8SysOdoUnits", 1}, {"u8SysOdoStatus", 2}, {"u32SysOdo", 4294967295}});
  // 4294967295 is the largest unsigned 32-bit value, so a signed or narrower store would show
  // here. A change of the value alone reaches just the odometer text and the settings model.
  EXPECT_THAT(Notes(), ElementsAre("<odometer>", "hmi_settings_model_evDataChanged()"));
  EXPECT_EQ(u32SysOdo, 4294967295u);
  hmi_standin::Clear();
  Send("ODO_TRIP_DATA", {{"u8SysOdoUnits", 1}, {"u8SysOdoStatus", 2}, {"u32SysOdo", 4294967295}});
  EXPECT_THAT(Notes(), IsEmpty());
}

TEST_F(Cluster, EachTripFieldIsAnnouncedOnItsOwnChangeInTheTripModelsOrder) {
  CompleteInit();
  Send("ODO_TRIP_DATA", {{"u8TripTimerAMinutes", 7}, {"u8TripTimerASeconds", 9}, {"u32TripFuelUsedB", 12},
                         {"u8TripAvgFuelBStatus", 1}, {"u8TripAvgSpeedAStatus", 1}, {"u8FEMetricUnitsConfig", 1},
                         {"u8TripAStatus", 3}, {"u32TripDistanceA", 0x12345678}});
  // The calls follow a fixed order, not the order in which the signals are listed: the distance is
  // listed last and announced first. Argument 0 goes with the A fields and 1 with the B fields.
  // Minutes and seconds each give a timer call, and equal calls are not merged. Eight signals give
  // seven calls, because the trip status gives none.
  EXPECT_THAT(Notes(), ElementsAre("hmi_classic_model_evTripDistance(0)", "hmi_classic_model_evTripTimer(0)",
                                   "hmi_classic_model_evTripTimer(0)", "hmi_classic_model_evTripDistance(0)" /* average speed */,
                                   "hmi_classic_model_evTripAvgFuel(1)" /* fuel used */, "hmi_classic_model_evTripAvgFuel(1)",
                                   "hmi_system_model_evUnitsChanged()"));
  EXPECT_EQ(u32TripDistanceA, 0x12345678u);
  EXPECT_EQ(u8TripAStatus, 3);
  hmi_standin::Clear();
  // Only the trip A status differs from the frame before, 1 instead of 3, so an empty list proves
  // that this field is silent.
  Send("ODO_TRIP_DATA", {{"u8TripTimerAMinutes", 7}, {"u8TripTimerASeconds", 9}, {"u32TripFuelUsedB", 12},
                         {"u8TripAvgFuelBStatus", 1}, {"u8TripAvgSpeedAStatus", 1}, {"u8FEMetricUnitsConfig", 1},
                         {"u8TripAStatus", 1}, {"u32TripDistanceA", 0x12345678}});
  EXPECT_THAT(Notes(), IsEmpty()) << "the trip statuses are stored without a call";
  EXPECT_EQ(u8TripAStatus, 1);
}

TEST_F(Cluster, FuelEconomyFieldsAreAnnouncedEachOnItsOwnChange) {
  CompleteInit();
  Send("FUEL_ECO_MODE_DATA", {{"u16FuelDTE", 250}, {"u16FuelIFE", 3}, {"u8FuelHistBarGraphStatus4", 1},
                              {"u8FuelDTEStatus", 1}, {"u8FuelMetricUnits", 1}, {"u8FuelUnits", 1}});
  // Six changed fields give seven calls, so one change can tell more than one listener. The fuel
  // data event comes four times; merging repeats into one would break this check.
  EXPECT_THAT(Notes(), ElementsAre("<dte>", "hmi_economy_model_fuelDataChanged(0)",
                                   "hmi_economy_model_fuelDataChanged(0)", "<dte>",
                                   "hmi_economy_model_fuelDataChanged(0)", "hmi_etm_zandar_model_evUnitsChanged()",
                                   "hmi_economy_model_fuelDataChanged(0)"));
  EXPECT_EQ(u16FuelDTE, 250);
  hmi_standin::Clear();
  Send("FUEL_ECO_MODE_DATA", {{"u16FuelDTE", 250}, {"u16FuelIFE", 3}, {"u8FuelHistBarGraphStatus4", 1},
                              {"u8FuelDTEStatus", 1}, {"u8FuelMetricUnits", 1}, {"u8FuelUnits", 1}});
  EXPECT_THAT(Notes(), IsEmpty());
}

TEST_F(Cluster, InformationIsAnnouncedOncePerGroup) {
  CompleteInit();
  Send("INFORMATION_DATA", {{"u32PelionMilesStatus", 77}, {"u8AutoStartStop", 2}, {"u8OstrelAWDRRStatus", 9}});
  // Three changed signals give two calls, one to each listener group, whereas the fuel economy
  // frame announces its fields one by one.
  EXPECT_THAT(Notes(), ElementsAre("hmi_settings_model_evDataChanged()", "hmi_settings_model_evAwdStatus()"));
  EXPECT_EQ(u32PelionMilesStatus, 77u);
  EXPECT_EQ(u8OstrelAWDRRStatus, 9);
  hmi_standin::Clear();
  Send("INFORMATION_DATA", {{"u32PelionMilesStatus", 77}, {"u8AutoStartStop", 2}, {"u8OstrelAWDRRStatus", 9}});
  EXPECT_THAT(Notes(), IsEmpty());
}

}  // namespace
