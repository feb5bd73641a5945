// Settings change requests: each sends one 1-byte frame of STG_KORVANE_CMD ..
// STG_FOH_TIME_2_SUNDAY_CMD from a zeroed payload and returns what the queueing
// returns. A sender neither checks the value nor looks at that result: a frame
// that cannot be queued is lost and the setting keeps its old status on screen.
#include "hmi_apps_calls.h"
#include "hmi_data_model.h"
#include "hmi_stg_menu.h"
#include "nw_sil.h"

namespace {

// Turns the chosen value of a setting into a bus frame and queues it. The public senders differ in
// their frame id and signal row, and in a few cases first correct the value or pick the frame by
// heater kind; then they all meet here. Both ids must belong to the same frame, since nothing here
// compares them. Most senders take just the value, so the descriptor table of the menu tree can
// hold them as plain function pointers. Nothing is kept between calls, so they may be used in any
// order.
std::uint32_t Send(std::uint16_t id, std::uint16_t row, std::uint8_t value) {
  // Larger than the one byte sent and zeroed first, so bits that the signal does not cover go out
  // as 0 and not as stack leftovers.
  std::uint8_t payload[16] = {};
  nw_sil_write_signal(payload, row, value);
  // Hands the queueing result straight back, so a caller that wants to notice a lost request has
  // to look at it.
  return sbus_apps_QueueMsg(id, payload);
}

}  // namespace

// Builds both ids from one frame name, so a sender cannot pair the id of one frame with the signal
// of another. Korvane with STG_KORVANE_CMD becomes HmiStgSendKorvane using SBUS_STG_KORVANE_CMD_ID
// and SIG_STG_KORVANE_CMD_value. It expands to a whole function, which is why the uses have no
// semicolon.
#define HMI_STG_SENDER(name, frame) \
  std::uint32_t HmiStgSend##name(std::uint8_t value) { return Send(SBUS_##frame##_ID, SIG_##frame##_value, value); }

// The function name and the frame name are free of each other: PelionVolLimit goes out as
// STG_PLIO_VOL_LIMIT_CMD. A new line needs both ids to exist for its frame, or it does not
// compile.
HMI_STG_SENDER(Korvane, STG_KORVANE_CMD)
HMI_STG_SENDER(DteSensitivity, STG_DTE_SENSITIVITY_CMD)
HMI_STG_SENDER(EasyEntryExit, STG_EASY_ENTRY_EXIT_CMD)
HMI_STG_SENDER(RearParkAid, STG_REAR_PARK_AID_CMD)
HMI_STG_SENDER(FrontParkAid, STG_FRONT_PARK_AID_CMD)
HMI_STG_SENDER(Autolock, STG_AUTOLOCK_CMD)
HMI_STG_SENDER(Autounlock, STG_AUTOUNLOCK_CMD)
HMI_STG_SENDER(PelionVolLimit, STG_PLIO_VOL_LIMIT_CMD)
HMI_STG_SENDER(PelionKorvane, STG_PLIO_KORV_CMD)
HMI_STG_SENDER(PelionMaxSpeed, STG_PLIO_MAX_SPEED_CMD)
HMI_STG_SENDER(PelionSpeedWrn, STG_PLIO_SPEED_WRN_CMD)
HMI_STG_SENDER(Pelion911Assist, STG_PLIO_911_ASSIST_CMD)
HMI_STG_SENDER(PelionDoNotDisturb, STG_PLIO_DO_NOT_DISTURB_CMD)
HMI_STG_SENDER(HandlingInD, STG_HANDLING_IN_D_CMD)
HMI_STG_SENDER(RemoteUnlock, STG_REMOTE_UNLOCK_CMD)
HMI_STG_SENDER(RsClimateControl, STG_RS_CLIMATE_CONTROL_CMD)
HMI_STG_SENDER(RsSeatAndWheel, STG_RS_SEAT_AND_WHEEL_CMD)
HMI_STG_SENDER(RsDuration, STG_RS_DURATION_CMD)
HMI_STG_SENDER(RsSystem, STG_RS_SYSTEM_CMD)
HMI_STG_SENDER(TrimSwitchInhibit, STG_TRIM_SWITCH_INHIBIT_CMD)
HMI_STG_SENDER(WindowsRemoteOpenClose, STG_WINDOWS_REMOTE_OPEN_CLOSE_CMD)
HMI_STG_SENDER(WipersCourtesy, STG_WIPERS_COURTESY_CMD)
HMI_STG_SENDER(WipersRain, STG_WIPERS_RAIN_CMD)
HMI_STG_SENDER(DispUnitTemp, STG_DISP_UNIT_TEMP_CMD)
HMI_STG_SENDER(Acc, STG_ACC_CMD)
HMI_STG_SENDER(Ahl, STG_AHL_CMD)
HMI_STG_SENDER(AutoHighBeam, STG_AUTO_HIGHBEAM_CMD)
HMI_STG_SENDER(AutolampDelay, STG_AUTOLAMP_DELAY_CMD)
HMI_STG_SENDER(Bsm, STG_BSM_CMD)
HMI_STG_SENDER(Cta, STG_CTA_CMD)
HMI_STG_SENDER(Tallune, STG_TALLUNE_CMD)
HMI_STG_SENDER(Das, STG_DAS_CMD)
HMI_STG_SENDER(FcwSensitivity, STG_FCW_SENSITIVITY_CMD)
HMI_STG_SENDER(FcwFrontDistAlert, STG_FCW_FRONT_DIST_ALERT_CMD)
HMI_STG_SENDER(LaMode, STG_LA_MODE_CMD)
HMI_STG_SENDER(LaIntensity, STG_LA_INTENSITY_CMD)
HMI_STG_SENDER(Lia, STG_LIA_CMD)
HMI_STG_SENDER(MirrorsAutofold, STG_MIRRORS_AUTOFOLD_CMD)
HMI_STG_SENDER(MirrorsRevTilt, STG_MIRRORS_REV_TILT_CMD)
HMI_STG_SENDER(PelionCreate, STG_PELION_CREATE_CMD)
HMI_STG_SENDER(PelionClear, STG_PELION_CLEAR_CMD)
HMI_STG_SENDER(DisplayUnitDistance, STG_DISPLAY_UNIT_DISTANCE_CMD)
HMI_STG_SENDER(TpmsReset, STG_TPMS_RESET_CMD)
HMI_STG_SENDER(NeutralTow, STG_NEUTRAL_TOW_CMD)
HMI_STG_SENDER(ResetOilLife, STG_RESET_OIL_LIFE_CMD)
HMI_STG_SENDER(Aeis, STG_AEIS_CMD)
HMI_STG_SENDER(PerimeterAlarmGuard, STG_PERIMETER_ALARM_GUARD_CMD)
HMI_STG_SENDER(HandlingInS, STG_HANDLING_IN_S_CMD)
HMI_STG_SENDER(PerformanceInS, STG_PERFORMANCE_IN_S_CMD)
HMI_STG_SENDER(Language, STG_LANGUAGE_CMD)
HMI_STG_SENDER(SecondScale, STG_SECOND_SCALE_CMD)
HMI_STG_SENDER(PowerLiftgate, STG_POWER_LIFTGATE_CMD)
HMI_STG_SENDER(HillStartAssist, STG_HILL_START_ASSIST_CMD)
HMI_STG_SENDER(Tsr, STG_TSR_CMD)
HMI_STG_SENDER(TsrOverspeedWarning, STG_TSR_OVERSPEED_WARNING_CMD)
HMI_STG_SENDER(PerimeterAlarmGuardReminder, STG_PERIMETER_ALARM_GUARD_REMINDER_CMD)
HMI_STG_SENDER(AhlTraffic, STG_AHL_TRAFFIC_CMD)
HMI_STG_SENDER(ParkLockControl, STG_PARK_LOCK_CONTROL_CMD)
HMI_STG_SENDER(DaytimeRunningLamps, STG_DAYTIME_RUNNING_LAMPS_CMD)
HMI_STG_SENDER(ApproachDetection, STG_APPROACH_DETECTION_CMD)
HMI_STG_SENDER(FohContinueHeat, STG_FOH_CONTINUE_HEAT_CMD)
HMI_STG_SENDER(FohProgramming, STG_FOH_PROGRAMMING_CMD)
HMI_STG_SENDER(FohOneTime, STG_FOH_ONE_TIME_CMD)
HMI_STG_SENDER(FohOneTimeDay, STG_FOH_ONE_TIME_DAY_CMD)
HMI_STG_SENDER(FohTime1, STG_FOH_TIME_1_CMD)
HMI_STG_SENDER(FohTime1Monday, STG_FOH_TIME_1_MONDAY_CMD)
HMI_STG_SENDER(FohTime1Tuesday, STG_FOH_TIME_1_TUESDAY_CMD)
HMI_STG_SENDER(FohTime1Wednesday, STG_FOH_TIME_1_WEDNESDAY_CMD)
HMI_STG_SENDER(FohTime1Thursday, STG_FOH_TIME_1_THURSDAY_CMD)
HMI_STG_SENDER(FohTime1Friday, STG_FOH_TIME_1_FRIDAY_CMD)
HMI_STG_SENDER(FohTime1Saturday, STG_FOH_TIME_1_SATURDAY_CMD)
HMI_STG_SENDER(FohTime1Sunday, STG_FOH_TIME_1_SUNDAY_CMD)
HMI_STG_SENDER(FohTime2, STG_FOH_TIME_2_CMD)
HMI_STG_SENDER(FohTime2Monday, STG_FOH_TIME_2_MONDAY_CMD)
HMI_STG_SENDER(FohTime2Tuesday, STG_FOH_TIME_2_TUESDAY_CMD)
HMI_STG_SENDER(FohTime2Wednesday, STG_FOH_TIME_2_WEDNESDAY_CMD)
HMI_STG_SENDER(FohTime2Thursday, STG_FOH_TIME_2_THURSDAY_CMD)
HMI_STG_SENDER(FohTime2Friday, STG_FOH_TIME_2_FRIDAY_CMD)
HMI_STG_SENDER(FohTime2Saturday, STG_FOH_TIME_2_SATURDAY_CMD)
HMI_STG_SENDER(FohTime2Sunday, STG_FOH_TIME_2_SUNDAY_CMD)

// Mislock and auto relock: a vehicle of type 0 whose status is 2 (undefined)
// always gets the same request, whatever the menu passes.
std::uint32_t HmiStgSendMislock(std::uint8_t value) {
  // The descriptor of this setting has 0 as its default request; for such a vehicle that 0 is
  // turned into 1 here. With status 0 or 1 the value passes unchanged.
  if (u8StgMislockStatus == 2 && u8VehicleTypeConfig == 0) value = 1;
  return Send(SBUS_STG_MISLOCK_CMD_ID, SIG_STG_MISLOCK_CMD_value, value);
}

std::uint32_t HmiStgSendAutoRelock(std::uint8_t value) {
  // The mirror image of the mislock rule: the descriptor's default request is 1 and becomes 0
  // here.
  if (u8StgAutoRelockStatus == 2 && u8VehicleTypeConfig == 0) value = 0;
  return Send(SBUS_STG_AUTO_RELOCK_CMD_ID, SIG_STG_AUTO_RELOCK_CMD_value, value);
}

// Takes the kind as well as the value, so it does not fit the one-argument sender type of the
// descriptors.
std::uint32_t HmiStgSendHeaterHour(std::uint8_t kind, std::uint8_t value) {
  // The kind picks the frame; the hour itself goes out as it was passed in.
  if (kind == STG_KIND_HEATER_ONE_TIME)
    return Send(SBUS_STG_FOH_ONE_TIME_HOUR_CMD_ID, SIG_STG_FOH_ONE_TIME_HOUR_CMD_value, value);
  if (kind == STG_KIND_HEATER_TIMER_1)
    return Send(SBUS_STG_FOH_TIME_1_HOUR_CMD_ID, SIG_STG_FOH_TIME_1_HOUR_CMD_value, value);
  // Any other kind counts as timer 2, the same fallback as HeaterTime uses for display, so the
  // time shown and the time changed belong to the same timer.
  return Send(SBUS_STG_FOH_TIME_2_HOUR_CMD_ID, SIG_STG_FOH_TIME_2_HOUR_CMD_value, value);
}

// Hour and minute travel in separate frames, so changing both takes two calls, and one can be
// queued while the other fails.
std::uint32_t HmiStgSendHeaterMinute(std::uint8_t kind, std::uint8_t value) {
  if (kind == STG_KIND_HEATER_ONE_TIME)
    return Send(SBUS_STG_FOH_ONE_TIME_MINUTE_CMD_ID, SIG_STG_FOH_ONE_TIME_MINUTE_CMD_value, value);
  if (kind == STG_KIND_HEATER_TIMER_1)
    return Send(SBUS_STG_FOH_TIME_1_MINUTE_CMD_ID, SIG_STG_FOH_TIME_1_MINUTE_CMD_value, value);
  // Same fallback to timer 2 as for the hour; the two functions must keep choosing alike.
  return Send(SBUS_STG_FOH_TIME_2_MINUTE_CMD_ID, SIG_STG_FOH_TIME_2_MINUTE_CMD_value, value);
}
