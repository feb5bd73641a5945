// The settings menu tree: 65 menus with 261 items, constant data. Two roots:
// stStgMenuMain (the main menu's settings entry) and stStgMenuDriverAssist (its
// driver-assist entry).
#include "hmi_data_model.h"
#include "hmi_stg_menu.h"
#include "hmi_text_format.h"

// Every menu of the tree, so that items can point to menus defined further down.
extern const tStgMenu stStgMenuPerimeterAlarm, stStgMenuHandling, stStgMenuHandlingInD, stStgMenuHandlingInS,
    stStgMenuPerformanceInS, stStgMenuSuspension, stStgMenuDteSensitivity, stStgMenuLighting, stStgMenuAhl,
    stStgMenuAhlTraffic, stStgMenuAutolampDelay, stStgMenuLocks, stStgMenuRemoteUnlock, stStgMenuMirrors,
    stStgMenuHeater, stStgMenuHeaterProgram, stStgMenuHeaterOneTime, stStgMenuHeaterTimer1, stStgMenuHeaterTimer2,
    stStgMenuPowerDecklid, stStgMenuPowerLiftgate, stStgMenuRemoteStart, stStgMenuRsClimate,
    stStgMenuRsSeatAndWheel, stStgMenuRsSeatAlone, stStgMenuRsDuration, stStgMenuWindows, stStgMenuWipers,
    stStgMenuPelionEmergencyAssist, stStgMenuPelionKorvane, stStgMenuPelionMaxSpeed, stStgMenuPelionSpeedWarning,
    stStgMenuPelionDoNotDisturb, stStgMenuDisplay, stStgMenuDistanceUnit, stStgMenuTempUnit, stStgMenuLanguage0,
    stStgMenuLanguage1, stStgMenuLanguage2, stStgMenuLanguage3, stStgMenuLanguage4, stStgMenuLanguage5,
    stStgMenuLanguage6, stStgMenuLanguage7, stStgMenuLanguage8, stStgMenuLanguage9, stStgMenuLanguage10,
    stStgMenuLanguage11, stStgMenuLanguage12, stStgMenuLanguage13, stStgMenuLanguage14, stStgMenuLanguage15,
    stStgMenuFcw, stStgMenuFcwSensitivity, stStgMenuAcc, stStgMenuLaneAssist, stStgMenuLaMode,
    stStgMenuLaIntensity, stStgMenuTsrOverspeed;

namespace {

// ---- item functions that only read one byte of the data model ----

// The setting's status byte.
template <const std::uint8_t& V>
std::uint8_t Status() {
  // The byte is a template argument, so each use yields a function without parameters that fits
  // the pointers in descriptors and items. It reads the byte on every call, so the answer follows
  // the data model.
  return V;
}
// Availability: a configuration byte of 0 means fitted.
template <const std::uint8_t& C>
std::uint8_t Fitted() {
  // Turns the sense around: 0 gives 1, and 1 or any other value gives 0. Taking this for a byte
  // that Present should read would hide the item exactly when it is fitted.
  return C == 0 ? 1 : 0;
}
// Presence: the byte itself, non-zero meaning shown.
template <const std::uint8_t& C>
std::uint8_t Present() {
  // Hands back the raw byte, so a configuration of 3 gives 3. Test the result against zero, not
  // against 1.
  return C;
}
// Makes one test per bundle number, so at most one of the 16 language entries passes. A bundle
// above 15 passes none.
template <std::uint8_t Bundle>
std::uint8_t LanguageBundle() {
  return u8StgLanguageBundleConfig == Bundle ? 1 : 0;
}
// Partner of Fitted on the same byte in the display menu: units 1 passes here, units 0 passes
// there, and any other value passes neither.
std::uint8_t UnitsConfigOne() { return u8ICPlantConfigUnits == 1 ? 1 : 0; }

// Restricted-key maximum speed: the limiter fitted, the market among Markets (bit
// per market 0..7) and the distance unit 0 (UnitZero) or not.
template <std::uint8_t Markets, bool UnitZero>
std::uint8_t MaxSpeedOffered() {
  // Copied once, so the range check and the shift below work on the same number.
  const std::uint8_t m = u8StgPelionSpeedMarketStatus;
  // The check for less than 8 comes before the shift, so an unknown market ends the test there.
  // With Markets 0x06, market 2 shifts to 1 and passes, while market 3 shifts to 0 and fails. The
  // unit part compares two truth values: unit 0 needs UnitZero true, and units 1 and 2 need it
  // false.
  return u8StgPelionSpeedLimiterConfig == 0 && m < 8 && ((Markets >> m) & 1) != 0 &&
                 (u8StgDisplayUnitDistanceStatus == 0) == UnitZero
             ? 1
             : 0;
}
// Restricted-key speed warning: fitted, the distance unit, and rule W1, W2 or W3.
template <std::uint8_t (*Rule)(void), bool UnitZero>
std::uint8_t SpeedWarningOffered() {
  // The rule is called last, when the configuration and the unit already fit. Its result may be
  // any non-zero value.
  return u8StgPelionSpeedWrnConfig == 0 && (u8StgDisplayUnitDistanceStatus == 0) == UnitZero && Rule() != 0 ? 1 : 0;
}
// A type status of 1 removes this one option; the options beside it in the menu depend on the
// configuration alone.
std::uint8_t LaModeOption1() { return u8StgLAModeConfig == 0 && u8StgIKDTypeStatus != 1 ? 1 : 0; }
std::uint8_t OverspeedMiles() {
  // The traffic sign byte has the sense of Present, non-zero for available. Distance units 1 and 2
  // both count as miles here.
  return u8StgTrafficSignRecogConfig != 0 && u8StgDisplayUnitDistanceStatus != 0 ? 1 : 0;
}
std::uint8_t OverspeedKilometres() {
  // The opposite unit test to OverspeedMiles, so with traffic signs available exactly one of the
  // two passes.
  return u8StgTrafficSignRecogConfig != 0 && u8StgDisplayUnitDistanceStatus == 0 ? 1 : 0;
}

// ---- the setting descriptors ----

enum DescRow : unsigned {
  // Each name is the index of a row in stStgItemTbl, so names and rows must stay in the same
  // order. The compiler does not compare them: a name inserted without its row at the same place
  // makes the items behind it show and send a neighbouring setting.
  dEasyEntryExit, dAeis, dParkLockControl, dPerimeterAlarmGuard, dPerimeterAlarmGuardReminder, dHandlingInD,
  dHandlingInS, dPerformanceInS, dDteSensitivity, dAutoHighBeam, dDaytimeRunningLamps, dApproachDetection,
  dAhlTraffic, dAutolampDelay, dAutolock, dAutounlock, dAutoRelock, dMislock, dTrimSwitchInhibit, dRemoteUnlock,
  dMirrorsAutofold, dMirrorsRevTilt, dFohContinueHeat, dFohProgramming, dFohOneTime, dFohTime1, dFohTime2,
  // The one-time day is a single row whose value names the day. Timers 1 and 2 have a row per
  // weekday instead, since their days are switched on and off separately.
  dFohOneTimeDay, dFohTime1Monday, dFohTime1Tuesday, dFohTime1Wednesday, dFohTime1Thursday, dFohTime1Friday,
  dFohTime1Saturday, dFohTime1Sunday, dFohTime2Monday, dFohTime2Tuesday, dFohTime2Wednesday, dFohTime2Thursday,
  dFohTime2Friday, dFohTime2Saturday, dFohTime2Sunday, dPowerLiftgate, dRsSystem, dRsClimateControl,
  dRsSeatAndWheel, dRsDuration, dWindowsRemoteOpenClose, dWipersCourtesy, dWipersRain, dPelionVolLimit,
  dPelion911Assist, dPelionKorvane, dPelionMaxSpeed, dPelionSpeedWrn, dPelionDoNotDisturb, dDistanceUnit,
  dTempUnit, dLanguage, dSecondScale, dKorvane, dBsm, dTallune, dCta, dHillStartAssist, dFrontParkAid,
  dRearParkAid, dFcwFrontDistAlert, dFcwSensitivity, dAcc, dDas, dLaMode, dLaIntensity, dTsr,
  // Must stay last, since its value is the number of rows. It sizes the table: too many rows fail
  // to compile, while missing ones would be filled with null functions.
  dTsrOverspeedWarning, dAhl, dRowCount
};

// An on/off setting whose other statuses request value v, an option list whose
// status s puts the cursor on option v, and a setting without a default.
constexpr tStgItemDesc Sends(std::uint8_t v, tStgTestFn status, tStgSendFn send, tStgTestFn modify = nullptr) {
  // The leading 1 marks a default, the 2 is the status it belongs to and v the value requested.
  // Sends(0, ...) and Cursor(2, 0, ...) fill these fields alike, so the difference lies in the
  // kind of item that uses the row.
  return {1, 2, v, status, send, modify};
}
// Needed where the undefined status is not 2, or where the row feeds an option list. Cursor(8, 2,
// ...) reads: on status 8, stand on the option with value 2.
constexpr tStgItemDesc Cursor(std::uint8_t s, std::uint8_t v, tStgTestFn status, tStgSendFn send,
                              tStgTestFn modify = nullptr) {
  return {1, s, v, status, send, modify};
}
// For settings whose status is taken as it is. The leading 0 says there is no default, so the two
// zeros behind it carry no meaning.
constexpr tStgItemDesc Plain(tStgTestFn status, tStgSendFn send, tStgTestFn modify = nullptr) {
  return {0, 0, 0, status, send, modify};
}

}  // namespace

// A row binds where a setting is read, how it is sent and, for some, a modify byte. Most read one
// byte through Status; the perimeter alarm, the two park aids and the two restricted-key speeds
// have getter functions of their own. The three handling and performance rows share
// u8StgCCDModifyStatus, so they get the same modify answer. Items refer to rows through Desc, so
// several menus can work on one setting.
const tStgItemDesc stStgItemTbl[dRowCount] = {
    Sends(0, Status<u8StgEasyEntryExitStatus>, HmiStgSendEasyEntryExit),
    Sends(0, Status<u8StgAEISStatus>, HmiStgSendAeis),
    Sends(0, Status<u8StgParkLockControlStatus>, HmiStgSendParkLockControl),
    Cursor(2, 0, HmiStgGetPerimeterAlarmGuardStatus, HmiStgSendPerimeterAlarmGuard),
    Plain(Status<u8StgPerimeterAlarmGuardReminderStatus>, HmiStgSendPerimeterAlarmGuardReminder),
    Cursor(3, 1, Status<u8StgHandlingInDStatus>, HmiStgSendHandlingInD, Status<u8StgCCDModifyStatus>),
    Cursor(2, 1, Status<u8StgHandlingInSStatus>, HmiStgSendHandlingInS, Status<u8StgCCDModifyStatus>),
    Cursor(2, 1, Status<u8StgPerformanceInSStatus>, HmiStgSendPerformanceInS, Status<u8StgCCDModifyStatus>),
    Plain(Status<u8StgDteSensitivityStatus>, HmiStgSendDteSensitivity),
    Sends(0, Status<u8StgAutoHighBeamStatus>, HmiStgSendAutoHighBeam),
    Sends(1, Status<u8DaytimeRunningLampsStatus>, HmiStgSendDaytimeRunningLamps),
    Sends(1, Status<u8ApproachDetectionStatus>, HmiStgSendApproachDetection),
    Cursor(2, 0, Status<u8StgAHLTrafficStatus>, HmiStgSendAhlTraffic),
    Cursor(8, 2, Status<u8StgAutolampDelayStatus>, HmiStgSendAutolampDelay),
    Sends(0, Status<u8StgAutolockStatus>, HmiStgSendAutolock),
    Sends(0, Status<u8StgAutounlockStatus>, HmiStgSendAutounlock),
    Sends(1, Status<u8StgAutoRelockStatus>, HmiStgSendAutoRelock),
    Sends(0, Status<u8StgMislockStatus>, HmiStgSendMislock),
    Sends(1, Status<u8StgTrimSwitchInhibitStatus>, HmiStgSendTrimSwitchInhibit),
    Cursor(2, 1, Status<u8StgRemoteUnlockStatus>, HmiStgSendRemoteUnlock),
    Sends(0, Status<u8StgMirrorsAutofoldStatus>, HmiStgSendMirrorsAutofold),
    Sends(0, Status<u8StgMirrorsRevTiltStatus>, HmiStgSendMirrorsRevTilt),
    Plain(Status<u8FOHContinueHeatStatus>, HmiStgSendFohContinueHeat),
    Plain(Status<u8FOHProgrammingtatus>, HmiStgSendFohProgramming),
    Plain(Status<u8FOHOneTimeStatus>, HmiStgSendFohOneTime),
    Plain(Status<u8FOHTime1Status>, HmiStgSendFohTime1),
    Plain(Status<u8FOHTime2Status>, HmiStgSendFohTime2),
    Cursor(7, 0, Status<u8FOHOneTimeDayStatus>, HmiStgSendFohOneTimeDay),
    Plain(Status<u8FOHTime1MondayStatus>, HmiStgSendFohTime1Monday),
    Plain(Status<u8FOHTime1TuesdayStatus>, HmiStgSendFohTime1Tuesday),
    Plain(Status<u8FOHTime1WednesdayStatus>, HmiStgSendFohTime1Wednesday),
    Plain(Status<u8FOHTime1ThursdayStatus>, HmiStgSendFohTime1Thursday),
    Plain(Status<u8FOHTime1FridayStatus>, HmiStgSendFohTime1Friday),
    Plain(Status<u8FOHTime1SaturdayStatus>, HmiStgSendFohTime1Saturday),
    Plain(Status<u8FOHTime1SundayStatus>, HmiStgSendFohTime1Sunday),
    Plain(Status<u8FOHTime2MondayStatus>, HmiStgSendFohTime2Monday),
    Plain(Status<u8FOHTime2TuesdayStatus>, HmiStgSendFohTime2Tuesday),
    Plain(Status<u8FOHTime2WednesdayStatus>, HmiStgSendFohTime2Wednesday),
    Plain(Status<u8FOHTime2ThursdayStatus>, HmiStgSendFohTime2Thursday),
    Plain(Status<u8FOHTime2FridayStatus>, HmiStgSendFohTime2Friday),
    Plain(Status<u8FOHTime2SaturdayStatus>, HmiStgSendFohTime2Saturday),
    Plain(Status<u8FOHTime2SundayStatus>, HmiStgSendFohTime2Sunday),
    Cursor(2, 1, Status<u8StgPowerLiftgateStatus>, HmiStgSendPowerLiftgate),
    Sends(0, Status<u8StgRSSystemStatus>, HmiStgSendRsSystem),
    Cursor(2, 0, Status<u8StgRSClimateControlStatus>, HmiStgSendRsClimateControl),
    Cursor(2, 0, Status<u8StgRSSeatAndWheelStatus>, HmiStgSendRsSeatAndWheel),
    Cursor(4, 1, Status<u8StgRSDurationStatus>, HmiStgSendRsDuration),
    Sends(0, Status<u8StgWindowsRemoteOpenCloseStatus>, HmiStgSendWindowsRemoteOpenClose),
    Sends(0, Status<u8StgWipersCourtesyStatus>, HmiStgSendWipersCourtesy),
    Sends(0, Status<u8StgWipersRainStatus>, HmiStgSendWipersRain),
    Plain(Status<u8StgPelionVolumeLimitStatus>, HmiStgSendPelionVolLimit),
    Plain(Status<u8StgPelion911AssistStatus>, HmiStgSendPelion911Assist),
    Plain(Status<u8StgPelionKorvaneStatus>, HmiStgSendPelionKorvane),
    Plain(HmiStgGetPelionMaxSpeedStatus, HmiStgSendPelionMaxSpeed),
    Plain(HmiStgGetPelionSpeedWrnStatus, HmiStgSendPelionSpeedWrn),
    Plain(Status<u8StgPelionDoNotDisturbStatus>, HmiStgSendPelionDoNotDisturb),
    Plain(Status<u8StgDisplayUnitDistanceStatus>, HmiStgSendDisplayUnitDistance),
    Plain(Status<u8StgDisplayUnitTempStatus>, HmiStgSendDispUnitTemp),
    Plain(Status<u8StgLanguageStatus>, HmiStgSendLanguage),
    Plain(Status<u8StgSecondScaleStatus>, HmiStgSendSecondScale),
    Sends(0, Status<u8StgKorvaneStatus>, HmiStgSendKorvane),
    Sends(0, Status<u8StgBSMStatus>, HmiStgSendBsm),
    Sends(0, Status<u8StgTalluneStatus>, HmiStgSendTallune),
    Sends(0, Status<u8StgCTAStatus>, HmiStgSendCta),
    Sends(0, Status<u8StgHillStartAssistStatus>, HmiStgSendHillStartAssist),
    Sends(0, HmiStgGetFrontParkAidStatus, HmiStgSendFrontParkAid),
    Sends(0, HmiStgGetRearParkAidStatus, HmiStgSendRearParkAid),
    Sends(1, Status<u8StgFCWFrontDistAlertStatus>, HmiStgSendFcwFrontDistAlert,
          Status<u8StgFCWFrontDistAlertModifyStatus>),
    Cursor(3, 1, Status<u8StgFCWSensitivityStatus>, HmiStgSendFcwSensitivity, Status<u8StgFCWSensitivityModifyStatus>),
    Cursor(2, 0, Status<u8StgACCStatus>, HmiStgSendAcc, Status<u8StgACCModifyStatus>),
    Sends(0, Status<u8StgDASStatus>, HmiStgSendDas),
    Cursor(3, 0, Status<u8StgLAModeStatus>, HmiStgSendLaMode),
    Cursor(3, 1, Status<u8StgLAIntensityStatus>, HmiStgSendLaIntensity),
    Sends(0, Status<u8StgTSRStatus>, HmiStgSendTsr),
    Sends(0, Status<u8StgTSROverspeedWarningStatus>, HmiStgSendTsrOverspeedWarning),
    // The adaptive headlamps setting: no menu item uses this row.
    Cursor(2, 0, Status<u8StgAHLStatus>, HmiStgSendAhl),
};
// Gives code outside this table the row count without exposing the row names.
const std::uint32_t u32StgItemTblCount = dRowCount;

// ---- special-screen records ----

const tStgScreenRec stStgAutoStartStop = {nullptr};
// Null because this screen has no modify function; the item still points to the record, as its
// screen kind needs one.
const tStgScreenRec stStgDriverMonitoring = {nullptr};
const tStgScreenRec stStgTrafficSignInfo = {nullptr};
const tStgScreenRec stStgPelionInfo = {nullptr};
const tStgScreenRec stStgOstrelAWD = {nullptr};
const tStgScreenRec stSeatbeltInfo = {nullptr};

namespace {

// This record and those after it are local to the tree and reached through their items, while the
// records before it have names other code can use.
const tStgScreenRec kPelionCreate = {nullptr};
const tStgScreenRec kPelionClear = {nullptr};
const tStgScreenRec kTpmsReset = {nullptr};
// The one screen record with a function: it reads the modify byte of neutral tow at the time of
// the call.
const tStgScreenRec kNeutralTow = {Status<u8StgNeutralTowModifyStatus>};
const tStgScreenRec kOilLife = {nullptr};
// Shared by the miles and the kilometres item of the same threshold, as is the record below.
const tStgScreenRec kOverspeed1 = {nullptr};
const tStgScreenRec kOverspeed2 = {nullptr};
const tStgScreenRec kHeaterOneTimeRec = {nullptr};
const tStgScreenRec kHeaterTimer1Rec = {nullptr};
const tStgScreenRec kHeaterTimer2Rec = {nullptr};

// ---- items ----

constexpr const tStgItemDesc* Desc(DescRow row) { return &stStgItemTbl[row]; }

// Fills an item that leads to another menu. Without a test the item carries no condition, as for
// the three entries of the main menu.
constexpr tStgMenuItem Sub(std::uint32_t text, const tStgMenu* menu, tStgTestFn test = nullptr) {
  // The values follow the member order of tStgMenuItem, as in each of the helpers below. A member
  // added to that struct means going through them all.
  return {text, nullptr, 0, STG_KIND_SUBMENU, nullptr, nullptr, menu, test, 0, 0};
}
// The two numbers are the status values for off and on, not positions. Some settings count the
// other way round and pass 1 for off and 0 for on, so check the pair before copying an item.
constexpr tStgMenuItem OnOff(std::uint32_t text, const tStgItemDesc* desc, std::uint8_t off, std::uint8_t on,
                             tStgTestFn test = nullptr) {
  return {text, nullptr, 0, STG_KIND_ONOFF, desc, nullptr, nullptr, test, off, on};
}
// Carries both a descriptor and a menu, since such an item can be switched and also entered. The
// test has no default here, so a use must state one.
constexpr tStgMenuItem OnOffSub(std::uint32_t text, const tStgItemDesc* desc, std::uint8_t off, std::uint8_t on,
                                const tStgMenu* menu, tStgTestFn test) {
  return {text, nullptr, 0, STG_KIND_ONOFF_SUBMENU, desc, nullptr, menu, test, off, on};
}
// One line of a choice; the options of a list share a descriptor and differ in value. The value
// sits in the member that holds the off value of an on/off item.
constexpr tStgMenuItem Option(std::uint32_t text, const tStgItemDesc* desc, std::uint8_t value,
                              tStgTestFn test = nullptr) {
  return {text, nullptr, 0, STG_KIND_OPTION, desc, nullptr, nullptr, test, value, 0};
}
// The kind is passed in, because it decides which special screen opens. There is neither a
// descriptor nor a menu behind such an item.
constexpr tStgMenuItem Screen(std::uint32_t text, std::uint8_t kind, const tStgScreenRec* rec, tStgTestFn test) {
  return {text, nullptr, 0, kind, nullptr, rec, nullptr, test, 0, 0};
}
// The label is built by a function, because it contains the current time and cannot be a fixed
// text.
constexpr tStgMenuItem TimeText(tStgTextFn fn, std::uint8_t kind, const tStgScreenRec* rec, tStgTestFn test) {
  // The text id is 0 as the function supplies the text, and the third member is 1, which is 0 in
  // the other helpers.
  return {0, fn, 1, kind, nullptr, rec, nullptr, test, 0, 0};
}

// Not constant, unlike the menus: the selection changes while the menu is used, so each menu
// points to a state outside itself.
#define STG_STATE(name) tStgMenuState name = {0, 0, 0, 0, 0};
// Takes the array itself, not a pointer, so that sizeof can count it: three entries in kMain give
// a count of 3. An empty list or more than 20 items stops the build with the menu's name. The
// display menu already has 20, so one more item there does not compile.
#define STG_MENU(name, title, parent, state, items)                                                          \
  static_assert(sizeof(items) / sizeof(items[0]) >= 1 && sizeof(items) / sizeof(items[0]) <= 20, #name);     \
  const tStgMenu name = {static_cast<std::uint8_t>(sizeof(items) / sizeof(items[0])), parent, &state, title, \
                         items};

// One function pointer for the heater menus. The byte has the sense of Present, non-zero for
// available, unlike most configuration bytes in this tree.
constexpr auto kHeater = Present<u8FOHConfig>;
// Also non-zero for available; the two overspeed tests read the same byte in the same sense.
constexpr auto kTsr = Present<u8StgTrafficSignRecogConfig>;

// stStgMenuMain
const tStgMenuItem kMain[] = {
    Sub(HmiTextId(30619), &stStgMenuVehicle),
    Sub(HmiTextId(33), &stStgMenuPelion),
    Sub(HmiTextId(55551), &stStgMenuDisplay),
};
// stStgMenuVehicle
const tStgMenuItem kVehicle[] = {
    Sub(HmiTextId(78302), &stStgMenuPerimeterAlarm, Fitted<u8StgPerimeterAlarmGuardConfig>),
    Sub(HmiTextId(30863), &stStgMenuHandling, HmiStgHandlingAvailable),
    Sub(HmiTextId(31966), &stStgMenuSuspension, Fitted<u8StgDriverSelectSuspensionConfig>),
    Sub(HmiTextId(32719), &stStgMenuDteSensitivity, Fitted<u8StgDTESensitivityConfig>),
    OnOff(HmiTextId(33301), Desc(dEasyEntryExit), 0, 1, Fitted<u8StgEasyEntryExitConfig>),
    OnOff(HmiTextId(33586), Desc(dAeis), 0, 1, Fitted<u8StgAEISConfig>),
    Sub(HmiTextId(35831), &stStgMenuLighting, HmiStgLightingAvailable),
    Sub(HmiTextId(37570), &stStgMenuLocks),
    Sub(HmiTextId(39473), &stStgMenuMirrors),
    Screen(HmiTextId(40213), STG_KIND_NEUTRAL_TOW, &kNeutralTow, Fitted<u8StgNeutralTowConfig>),
    Screen(HmiTextId(41961), STG_KIND_OIL_LIFE, &kOilLife, Fitted<u8StgOilLifeConfig>),
    Sub(HmiTextId(83091), &stStgMenuHeater, kHeater),
    OnOff(HmiTextId(79226), Desc(dParkLockControl), 1, 0, Fitted<u8StgParkLockControlConfig>),
    Sub(HmiTextId(76967), &stStgMenuPowerDecklid, Fitted<u8StgPowerDecklidConfig>),
    Sub(HmiTextId(76673), &stStgMenuPowerLiftgate, Fitted<u8StgPowerLiftgateConfig>),
    Sub(HmiTextId(43475), &stStgMenuRemoteStart),
    Screen(HmiTextId(82223), STG_KIND_SEAT_BELT, &stSeatbeltInfo, Present<u8Seatlayout_LHD_RHD>),
    Sub(HmiTextId(46555), &stStgMenuWindows),
    Sub(HmiTextId(46881), &stStgMenuWipers, HmiStgWipersAvailable),
};
// Two options on one descriptor, then a separate switch. The undefined guard status 2 puts the
// cursor on value 0, the first line. The reminder counts 1 as off and has no default.
const tStgMenuItem kPerimeterAlarm[] = {
    Option(HmiTextId(78446), Desc(dPerimeterAlarmGuard), 0, Fitted<u8StgPerimeterAlarmGuardConfig>),
    Option(HmiTextId(78736), Desc(dPerimeterAlarmGuard), 1, Fitted<u8StgPerimeterAlarmGuardConfig>),
    OnOff(HmiTextId(78959), Desc(dPerimeterAlarmGuardReminder), 1, 0, Fitted<u8StgPerimeterAlarmGuardConfig>),
};
// The entry in the vehicle menu uses a test of its own, while the three lines here each depend on
// their own configuration byte.
const tStgMenuItem kHandling[] = {
    Sub(HmiTextId(31140), &stStgMenuHandlingInD, Fitted<u8StgHandlingInDConfig>),
    Sub(HmiTextId(31407), &stStgMenuHandlingInS, Fitted<u8StgHandlingInSConfig>),
    Sub(HmiTextId(31675), &stStgMenuPerformanceInS, Fitted<u8StgPerformanceInSConfig>),
};
// Listed from value 2 down to 0, so position and value run in opposite directions. The undefined
// status 3 stands on value 1, the middle line.
const tStgMenuItem kHandlingInD[] = {
    Option(HmiTextId(32590), Desc(dHandlingInD), 2, Fitted<u8StgHandlingInDConfig>),
    Option(HmiTextId(32505), Desc(dHandlingInD), 1, Fitted<u8StgHandlingInDConfig>),
    Option(HmiTextId(32331), Desc(dHandlingInD), 0, Fitted<u8StgHandlingInDConfig>),
};
// Two of the texts of the list above, but without value 2. In this setting 2 is the undefined
// status and puts the cursor on value 1, the first line.
const tStgMenuItem kHandlingInS[] = {
    Option(HmiTextId(32505), Desc(dHandlingInS), 1, Fitted<u8StgHandlingInSConfig>),
    Option(HmiTextId(32331), Desc(dHandlingInS), 0, Fitted<u8StgHandlingInSConfig>),
};
// Looks like the list above and has the same values, but reads and sends a setting of its own.
const tStgMenuItem kPerformanceInS[] = {
    Option(HmiTextId(32505), Desc(dPerformanceInS), 1, Fitted<u8StgPerformanceInSConfig>),
    Option(HmiTextId(32331), Desc(dPerformanceInS), 0, Fitted<u8StgPerformanceInSConfig>),
};
// Works on the same descriptor as kHandlingInD with the same three texts in reverse order. A
// change of that row or of what its values mean affects both menus; only the configuration byte
// differs.
const tStgMenuItem kSuspension[] = {
    Option(HmiTextId(32331), Desc(dHandlingInD), 0, Fitted<u8StgDriverSelectSuspensionConfig>),
    Option(HmiTextId(32505), Desc(dHandlingInD), 1, Fitted<u8StgDriverSelectSuspensionConfig>),
    Option(HmiTextId(32590), Desc(dHandlingInD), 2, Fitted<u8StgDriverSelectSuspensionConfig>),
};
// The descriptor has no default, so a status other than 0 and 1 matches neither line.
const tStgMenuItem kDteSensitivity[] = {
    Option(HmiTextId(33023), Desc(dDteSensitivity), 0, Fitted<u8StgDTESensitivityConfig>),
    Option(HmiTextId(33110), Desc(dDteSensitivity), 1, Fitted<u8StgDTESensitivityConfig>),
};
// The switches do not count alike: high beam has 0 for off, the two below it have 1 for off. In
// each case the default request of the descriptor is the off value, so turning the pair round here
// would also turn the default.
const tStgMenuItem kLighting[] = {
    Sub(HmiTextId(35991), &stStgMenuAhl, Fitted<u8StgAHLTrafficConfig>),
    OnOff(HmiTextId(36421), Desc(dAutoHighBeam), 0, 1, Fitted<u8StgAutoHighBeamConfig>),
    Sub(HmiTextId(36703), &stStgMenuAutolampDelay, Fitted<u8StgAutolampConfig>),
    OnOff(HmiTextId(82576), Desc(dDaytimeRunningLamps), 1, 0, Fitted<u8DaytimeRunningLampsConfig>),
    OnOff(HmiTextId(370), Desc(dApproachDetection), 1, 0, Fitted<u8ApproachDetectionConfig>),
};
// A level with a single entry, tested on the same byte as the entry that leads here, so the two
// appear together.
const tStgMenuItem kAhl[] = {
    Sub(HmiTextId(81259), &stStgMenuAhlTraffic, Fitted<u8StgAHLTrafficConfig>),
};
// Value 1 is listed first. The undefined status 2 stands on value 0, which is the second line.
const tStgMenuItem kAhlTraffic[] = {
    Option(HmiTextId(81597), Desc(dAhlTraffic), 1, Fitted<u8StgAHLTrafficConfig>),
    Option(HmiTextId(81901), Desc(dAhlTraffic), 0, Fitted<u8StgAHLTrafficConfig>),
};
// The values skip from 2 to 6, so the fourth line sends 6 and a status of 3, 4 or 5 matches no
// line. The undefined status 8 stands on value 2, the third line.
const tStgMenuItem kAutolampDelay[] = {
    Option(HmiTextId(36992), Desc(dAutolampDelay), 0, Fitted<u8StgAutolampConfig>),
    Option(HmiTextId(37066), Desc(dAutolampDelay), 1, Fitted<u8StgAutolampConfig>),
    Option(HmiTextId(37230), Desc(dAutolampDelay), 2, Fitted<u8StgAutolampConfig>),
    Option(HmiTextId(37394), Desc(dAutolampDelay), 6, Fitted<u8StgAutolampConfig>),
};
// The default requests differ although the switches look alike: autolock, autounlock and mislock
// ask for off, auto relock and the trim switch for on. For mislock and auto relock the senders can
// still turn the value round. The trim switch has no test.
const tStgMenuItem kLocks[] = {
    OnOff(HmiTextId(37711), Desc(dAutolock), 0, 1, Fitted<u8StgAutolockConfig>),
    OnOff(HmiTextId(37963), Desc(dAutounlock), 0, 1, Fitted<u8StgAutounlockConfig>),
    OnOff(HmiTextId(38216), Desc(dAutoRelock), 0, 1, Fitted<u8StgAutoRelockConfig>),
    OnOff(HmiTextId(38443), Desc(dMislock), 0, 1, Fitted<u8StgMislockConfig>),
    Sub(HmiTextId(38695), &stStgMenuRemoteUnlock, Fitted<u8StgOneTwoStageUnlockConfig>),
    OnOff(HmiTextId(39162), Desc(dTrimSwitchInhibit), 0, 1),
};
// The undefined status 2 stands on value 1, the second line.
const tStgMenuItem kRemoteUnlock[] = {
    Option(HmiTextId(38914), Desc(dRemoteUnlock), 0, Fitted<u8StgOneTwoStageUnlockConfig>),
    Option(HmiTextId(76191), Desc(dRemoteUnlock), 1, Fitted<u8StgOneTwoStageUnlockConfig>),
};
// Both switches depend on a configuration byte of their own, and for both the default request 0 is
// the off value.
const tStgMenuItem kMirrors[] = {
    OnOff(HmiTextId(39710), Desc(dMirrorsAutofold), 0, 1, Fitted<u8StgMirrorAutofoldConfig>),
    OnOff(HmiTextId(39924), Desc(dMirrorsRevTilt), 0, 1, Fitted<u8StgMirrorRevTiltConfig>),
};
// Heater settings count 1 as off and 0 as on, here and in the menus below. The second item
// switches programming and is also the way into the program menu.
const tStgMenuItem kHeaterItems[] = {
    OnOff(HmiTextId(83390), Desc(dFohContinueHeat), 1, 0, kHeater),
    OnOffSub(HmiTextId(83657), Desc(dFohProgramming), 1, 0, &stStgMenuHeaterProgram, kHeater),
};
// Each program has its own switch and its own menu, so a timer can be edited through its line
// while the others keep their state.
const tStgMenuItem kHeaterProgram[] = {
    OnOffSub(HmiTextId(83872), Desc(dFohOneTime), 1, 0, &stStgMenuHeaterOneTime, kHeater),
    OnOffSub(HmiTextId(84044), Desc(dFohTime1), 1, 0, &stStgMenuHeaterTimer1, kHeater),
    OnOffSub(HmiTextId(84195), Desc(dFohTime2), 1, 0, &stStgMenuHeaterTimer2, kHeater),
};
// The time comes first, then seven options on one descriptor, so picking a day replaces the day
// chosen before. With the time line at position 0, the option of value 3 is at position 4. The
// undefined status 7 stands on value 0, the first day.
const tStgMenuItem kHeaterOneTime[] = {
    TimeText(HmiStgHeaterOneTimeText, STG_KIND_HEATER_ONE_TIME, &kHeaterOneTimeRec, kHeater),
    Option(HmiTextId(84347), Desc(dFohOneTimeDay), 0, kHeater),
    Option(HmiTextId(84504), Desc(dFohOneTimeDay), 1, kHeater),
    Option(HmiTextId(84650), Desc(dFohOneTimeDay), 2, kHeater),
    Option(HmiTextId(84808), Desc(dFohOneTimeDay), 3, kHeater),
    Option(HmiTextId(84961), Desc(dFohOneTimeDay), 4, kHeater),
    Option(HmiTextId(85105), Desc(dFohOneTimeDay), 5, kHeater),
    Option(HmiTextId(85247), Desc(dFohOneTimeDay), 6, kHeater),
};
// The same day texts as the one-time menu, but each day is a switch with its own row, so any mix
// of days can be on. Each switch sends its own frame.
const tStgMenuItem kHeaterTimer1[] = {
    TimeText(HmiStgHeaterTimer1Text, STG_KIND_HEATER_TIMER_1, &kHeaterTimer1Rec, kHeater),
    OnOff(HmiTextId(84347), Desc(dFohTime1Monday), 1, 0, kHeater),
    OnOff(HmiTextId(84504), Desc(dFohTime1Tuesday), 1, 0, kHeater),
    OnOff(HmiTextId(84650), Desc(dFohTime1Wednesday), 1, 0, kHeater),
    OnOff(HmiTextId(84808), Desc(dFohTime1Thursday), 1, 0, kHeater),
    OnOff(HmiTextId(84961), Desc(dFohTime1Friday), 1, 0, kHeater),
    OnOff(HmiTextId(85105), Desc(dFohTime1Saturday), 1, 0, kHeater),
    OnOff(HmiTextId(85247), Desc(dFohTime1Sunday), 1, 0, kHeater),
};
// Differs from timer 1 in the time text, the record and the rows. An item copied between the two
// menus needs its descriptor changed, or it switches a day of the other timer.
const tStgMenuItem kHeaterTimer2[] = {
    TimeText(HmiStgHeaterTimer2Text, STG_KIND_HEATER_TIMER_2, &kHeaterTimer2Rec, kHeater),
    OnOff(HmiTextId(84347), Desc(dFohTime2Monday), 1, 0, kHeater),
    OnOff(HmiTextId(84504), Desc(dFohTime2Tuesday), 1, 0, kHeater),
    OnOff(HmiTextId(84650), Desc(dFohTime2Wednesday), 1, 0, kHeater),
    OnOff(HmiTextId(84808), Desc(dFohTime2Thursday), 1, 0, kHeater),
    OnOff(HmiTextId(84961), Desc(dFohTime2Friday), 1, 0, kHeater),
    OnOff(HmiTextId(85105), Desc(dFohTime2Saturday), 1, 0, kHeater),
    OnOff(HmiTextId(85247), Desc(dFohTime2Sunday), 1, 0, kHeater),
};
// Uses the power liftgate row: decklid and liftgate are one setting behind two configuration bytes
// and two titles. The undefined status 2 stands on value 1, the first line.
const tStgMenuItem kPowerDecklid[] = {
    Option(HmiTextId(77288), Desc(dPowerLiftgate), 1, Fitted<u8StgPowerDecklidConfig>),
    Option(HmiTextId(77612), Desc(dPowerLiftgate), 0, Fitted<u8StgPowerDecklidConfig>),
};
// Same options and descriptor as the decklid list, so a request from either menu goes out in the
// same frame.
const tStgMenuItem kPowerLiftgate[] = {
    Option(HmiTextId(77288), Desc(dPowerLiftgate), 1, Fitted<u8StgPowerLiftgateConfig>),
    Option(HmiTextId(77612), Desc(dPowerLiftgate), 0, Fitted<u8StgPowerLiftgateConfig>),
};
// The four entries repeat the test that the options behind them use, so an entry and its options
// come and go together. The last line is a switch in the menu itself.
const tStgMenuItem kRemoteStart[] = {
    Sub(HmiTextId(43829), &stStgMenuRsClimate, Fitted<u8StgRSClimateControlConfig>),
    Sub(HmiTextId(44549), &stStgMenuRsSeatAndWheel, Fitted<u8StgRSSeatAndWheelConfig>),
    Sub(HmiTextId(45404), &stStgMenuRsSeatAlone, Fitted<u8StgRSSeatAloneConfig>),
    Sub(HmiTextId(45820), &stStgMenuRsDuration, Fitted<u8StgRSDurationConfig>),
    OnOff(HmiTextId(46450), Desc(dRsSystem), 0, 1, Fitted<u8StgRSSystemConfig>),
};
// The undefined status 2 stands on value 0, the first line.
const tStgMenuItem kRsClimate[] = {
    Option(HmiTextId(44114), Desc(dRsClimateControl), 0, Fitted<u8StgRSClimateControlConfig>),
    Option(HmiTextId(44252), Desc(dRsClimateControl), 1, Fitted<u8StgRSClimateControlConfig>),
};
// The first of two menus on the dRsSeatAndWheel row; the undefined status 2 stands on the first
// line in both.
const tStgMenuItem kRsSeatAndWheel[] = {
    Option(HmiTextId(45051), Desc(dRsSeatAndWheel), 0, Fitted<u8StgRSSeatAndWheelConfig>),
    Option(HmiTextId(45335), Desc(dRsSeatAndWheel), 1, Fitted<u8StgRSSeatAndWheelConfig>),
};
// Has its own texts and configuration byte but reads and sends the seat and wheel setting, as
// there is no separate row for the seats alone.
const tStgMenuItem kRsSeatAlone[] = {
    Option(HmiTextId(45682), Desc(dRsSeatAndWheel), 0, Fitted<u8StgRSSeatAloneConfig>),
    Option(HmiTextId(45751), Desc(dRsSeatAndWheel), 1, Fitted<u8StgRSSeatAloneConfig>),
};
// Here value and position agree. The undefined status is 4, not 3, and stands on value 1, the
// middle line.
const tStgMenuItem kRsDuration[] = {
    Option(HmiTextId(45960), Desc(dRsDuration), 0, Fitted<u8StgRSDurationConfig>),
    Option(HmiTextId(46112), Desc(dRsDuration), 1, Fitted<u8StgRSDurationConfig>),
    Option(HmiTextId(46277), Desc(dRsDuration), 2, Fitted<u8StgRSDurationConfig>),
};
// A single switch, tested by its own configuration byte; the default request 0 is its off value.
const tStgMenuItem kWindows[] = {
    OnOff(HmiTextId(46700), Desc(dWindowsRemoteOpenClose), 0, 1, Fitted<u8StgWindowsRemoteOpenCloseConfig>),
};
// The entry to this menu asks a combined test function, while each wiper switch asks for its own
// equipment.
const tStgMenuItem kWipers[] = {
    OnOff(HmiTextId(47134), Desc(dWipersCourtesy), 0, 1, Fitted<u8StgCourtesyWipeConfig>),
    OnOff(HmiTextId(47429), Desc(dWipersRain), 0, 1, Fitted<u8StgRainSensingWipersConfig>),
};
// stStgMenuPelion
const tStgMenuItem kPelion[] = {
    Screen(HmiTextId(9), STG_KIND_PELION_INFO, &stStgPelionInfo, Present<u8StgInformationPelionConfig>),
    Screen(HmiTextId(47662), STG_KIND_PELION_CREATE, &kPelionCreate, Fitted<u8StgPelionCreateConfig>),
    Sub(HmiTextId(50157), &stStgMenuPelionEmergencyAssist, Fitted<u8StgPelionEmergencyAssistConfig>),
    Sub(HmiTextId(50933), &stStgMenuPelionKorvane, Fitted<u8StgPelionTractionControlConfig>),
    Sub(HmiTextId(51027), &stStgMenuPelionMaxSpeed, Fitted<u8StgPelionSpeedLimiterConfig>),
    Sub(HmiTextId(52437), &stStgMenuPelionSpeedWarning, Fitted<u8StgPelionSpeedWrnConfig>),
    OnOff(HmiTextId(53287), Desc(dPelionVolLimit), 0, 1, Fitted<u8StgPelionVolLimitConfig>),
    Sub(HmiTextId(53554), &stStgMenuPelionDoNotDisturb, Fitted<u8StgPelionDoNotDisturbConfig>),
    Screen(HmiTextId(53960), STG_KIND_PELION_CLEAR, &kPelionClear, Fitted<u8StgPelionClearConfig>),
};
// The descriptor has no default, so the cursor follows the status byte directly.
const tStgMenuItem kPelionEmergencyAssist[] = {
    Option(HmiTextId(76535), Desc(dPelion911Assist), 0, Fitted<u8StgPelionEmergencyAssistConfig>),
    Option(HmiTextId(76604), Desc(dPelion911Assist), 1, Fitted<u8StgPelionEmergencyAssistConfig>),
};
// Works on the restricted-key row dPelionKorvane, not on dKorvane, which belongs to the switch in
// the driver-assist menu.
const tStgMenuItem kPelionKorvane[] = {
    Option(HmiTextId(50412), Desc(dPelionKorvane), 0, Fitted<u8StgPelionTractionControlConfig>),
    Option(HmiTextId(50655), Desc(dPelionKorvane), 1, Fitted<u8StgPelionTractionControlConfig>),
};
// Markets as bits: {2} 0x04, {1} 0x02, {1, 2} 0x06, {0, 1, 2, 3, 5, 6, 7} 0xEF, {4} 0x10.
const tStgMenuItem kPelionMaxSpeed[] = {
    Option(HmiTextId(51334), Desc(dPelionMaxSpeed), 0, MaxSpeedOffered<0x04, true>),
    Option(HmiTextId(51501), Desc(dPelionMaxSpeed), 0, MaxSpeedOffered<0x02, true>),
    Option(HmiTextId(51673), Desc(dPelionMaxSpeed), 1, MaxSpeedOffered<0x06, true>),
    Option(HmiTextId(51845), Desc(dPelionMaxSpeed), 2, MaxSpeedOffered<0x06, true>),
    Option(HmiTextId(52017), Desc(dPelionMaxSpeed), 3, MaxSpeedOffered<0xEF, true>),
    Option(HmiTextId(52189), Desc(dPelionMaxSpeed), 3, MaxSpeedOffered<0x10, true>),
    Option(HmiTextId(51411), Desc(dPelionMaxSpeed), 0, MaxSpeedOffered<0x04, false>),
    Option(HmiTextId(51589), Desc(dPelionMaxSpeed), 0, MaxSpeedOffered<0x02, false>),
    Option(HmiTextId(51755), Desc(dPelionMaxSpeed), 1, MaxSpeedOffered<0x06, false>),
    Option(HmiTextId(51927), Desc(dPelionMaxSpeed), 2, MaxSpeedOffered<0x06, false>),
    Option(HmiTextId(52099), Desc(dPelionMaxSpeed), 3, MaxSpeedOffered<0xEF, false>),
    Option(HmiTextId(52271), Desc(dPelionMaxSpeed), 3, MaxSpeedOffered<0x10, false>),
    Option(HmiTextId(52361), Desc(dPelionMaxSpeed), 4, Fitted<u8StgPelionSpeedLimiterConfig>),
};
// The first three lines are for distance unit 0, the next three for the other units, so the
// repeated values 0 to 2 do not meet on screen. With unit 0 and rules 1 and 3 true, texts 52737,
// 53080 and 53218 are offered with values 0, 2 and 3. The last line needs no rule and no unit.
const tStgMenuItem kPelionSpeedWarning[] = {
    Option(HmiTextId(52737), Desc(dPelionSpeedWrn), 0, SpeedWarningOffered<HmiStgPelionSpeedWrn1, true>),
    Option(HmiTextId(52911), Desc(dPelionSpeedWrn), 1, SpeedWarningOffered<HmiStgPelionSpeedWrn2, true>),
    Option(HmiTextId(53080), Desc(dPelionSpeedWrn), 2, SpeedWarningOffered<HmiStgPelionSpeedWrn3, true>),
    Option(HmiTextId(52824), Desc(dPelionSpeedWrn), 0, SpeedWarningOffered<HmiStgPelionSpeedWrn1, false>),
    Option(HmiTextId(52998), Desc(dPelionSpeedWrn), 1, SpeedWarningOffered<HmiStgPelionSpeedWrn2, false>),
    Option(HmiTextId(53149), Desc(dPelionSpeedWrn), 2, SpeedWarningOffered<HmiStgPelionSpeedWrn3, false>),
    Option(HmiTextId(53218), Desc(dPelionSpeedWrn), 3, Fitted<u8StgPelionSpeedWrnConfig>),
};
// No default here either, so a status other than 0 and 1 matches neither line.
const tStgMenuItem kPelionDoNotDisturb[] = {
    Option(HmiTextId(53822), Desc(dPelionDoNotDisturb), 0, Fitted<u8StgPelionDoNotDisturbConfig>),
    Option(HmiTextId(53891), Desc(dPelionDoNotDisturb), 1, Fitted<u8StgPelionDoNotDisturbConfig>),
};
// stStgMenuDisplay
const tStgMenuItem kDisplay[] = {
    Sub(HmiTextId(55635), &stStgMenuDistanceUnit),
    Sub(HmiTextId(56246), &stStgMenuTempUnit),
    Sub(HmiTextId(56772), &stStgMenuLanguage0, LanguageBundle<0>),
    Sub(HmiTextId(56772), &stStgMenuLanguage1, LanguageBundle<1>),
    Sub(HmiTextId(56772), &stStgMenuLanguage2, LanguageBundle<2>),
    Sub(HmiTextId(56772), &stStgMenuLanguage3, LanguageBundle<3>),
    Sub(HmiTextId(56772), &stStgMenuLanguage4, LanguageBundle<4>),
    Sub(HmiTextId(56772), &stStgMenuLanguage5, LanguageBundle<5>),
    Sub(HmiTextId(56772), &stStgMenuLanguage6, LanguageBundle<6>),
    Sub(HmiTextId(56772), &stStgMenuLanguage7, LanguageBundle<7>),
    Sub(HmiTextId(56772), &stStgMenuLanguage8, LanguageBundle<8>),
    Sub(HmiTextId(56772), &stStgMenuLanguage9, LanguageBundle<9>),
    Sub(HmiTextId(56772), &stStgMenuLanguage10, LanguageBundle<10>),
    Sub(HmiTextId(56772), &stStgMenuLanguage11, LanguageBundle<11>),
    Sub(HmiTextId(56772), &stStgMenuLanguage12, LanguageBundle<12>),
    Sub(HmiTextId(56772), &stStgMenuLanguage13, LanguageBundle<13>),
    Sub(HmiTextId(56772), &stStgMenuLanguage14, LanguageBundle<14>),
    Sub(HmiTextId(56772), &stStgMenuLanguage15, LanguageBundle<15>),
    OnOff(HmiTextId(56887), Desc(dSecondScale), 1, 0, UnitsConfigOne),
    OnOff(HmiTextId(57160), Desc(dSecondScale), 1, 0, Fitted<u8ICPlantConfigUnits>),
};
// The order is 0, 2, 1, so the line number is not the value sent. The speed lists and overspeed
// tests ask just for zero or not zero, so values 1 and 2 give the same lines there.
const tStgMenuItem kDistanceUnit[] = {
    Option(HmiTextId(56011), Desc(dDistanceUnit), 0),
    Option(HmiTextId(55873), Desc(dDistanceUnit), 2),
    Option(HmiTextId(55942), Desc(dDistanceUnit), 1),
};
// Value 1 is listed first; the descriptor has no default.
const tStgMenuItem kTempUnit[] = {
    Option(HmiTextId(56618), Desc(dTempUnit), 1),
    Option(HmiTextId(56476), Desc(dTempUnit), 0),
};
// stStgMenuLanguage0 to stStgMenuLanguage15, by language bundle
const tStgMenuItem kLanguage0[] = {
    Option(HmiTextId(36), Desc(dLanguage), 11),
    Option(HmiTextId(199), Desc(dLanguage), 13),
    Option(HmiTextId(196), Desc(dLanguage), 12),
};
// The values are language statuses, which HmiStgApplyLanguage translates into a text language.
// Text 36 stands for value 0 here but for 11 in bundle 0, so an option copied between bundles
// needs its value checked as well as its text.
const tStgMenuItem kLanguage1[] = {
    Option(HmiTextId(36), Desc(dLanguage), 0),
    Option(HmiTextId(84), Desc(dLanguage), 1),
    Option(HmiTextId(125), Desc(dLanguage), 6),
    Option(HmiTextId(118), Desc(dLanguage), 5),
};
// Same size as bundle 1 and three of its values, with 8 in place of 5 and listed before 6.
const tStgMenuItem kLanguage2[] = {
    Option(HmiTextId(36), Desc(dLanguage), 0),
    Option(HmiTextId(84), Desc(dLanguage), 1),
    Option(HmiTextId(144), Desc(dLanguage), 8),
    Option(HmiTextId(125), Desc(dLanguage), 6),
};
// Value 3 comes before 2: the lines are not sorted by value, and nothing needs them to be.
const tStgMenuItem kLanguage3[] = {
    Option(HmiTextId(36), Desc(dLanguage), 0),
    Option(HmiTextId(84), Desc(dLanguage), 1),
    Option(HmiTextId(101), Desc(dLanguage), 3),
    Option(HmiTextId(92), Desc(dLanguage), 2),
};
// Differs from bundle 3 in the last line, which is 9 instead of 2.
const tStgMenuItem kLanguage4[] = {
    Option(HmiTextId(36), Desc(dLanguage), 0),
    Option(HmiTextId(84), Desc(dLanguage), 1),
    Option(HmiTextId(101), Desc(dLanguage), 3),
    Option(HmiTextId(151), Desc(dLanguage), 9),
};
// Has value 4 where bundles 1 to 4 and 6 have 1 in second place.
const tStgMenuItem kLanguage5[] = {
    Option(HmiTextId(36), Desc(dLanguage), 0),
    Option(HmiTextId(110), Desc(dLanguage), 4),
    Option(HmiTextId(101), Desc(dLanguage), 3),
    Option(HmiTextId(159), Desc(dLanguage), 10),
};
// Differs from bundle 3 in the last line, which is 7 instead of 2.
const tStgMenuItem kLanguage6[] = {
    Option(HmiTextId(36), Desc(dLanguage), 0),
    Option(HmiTextId(84), Desc(dLanguage), 1),
    Option(HmiTextId(101), Desc(dLanguage), 3),
    Option(HmiTextId(133), Desc(dLanguage), 7),
};
// Value 20 is one of those whose text language has another number: HmiStgApplyLanguage turns it
// into 22.
const tStgMenuItem kLanguage7[] = {
    Option(HmiTextId(36), Desc(dLanguage), 11),
    Option(HmiTextId(214), Desc(dLanguage), 20),
};
// Values 11, 14 and 13 are passed on as the same text language numbers.
const tStgMenuItem kLanguage8[] = {
    Option(HmiTextId(36), Desc(dLanguage), 11),
    Option(HmiTextId(202), Desc(dLanguage), 14),
    Option(HmiTextId(199), Desc(dLanguage), 13),
};
// The one bundle that labels value 11 with text 57 and not with 36. Value 21 becomes text language
// 18.
const tStgMenuItem kLanguage9[] = {
    Option(HmiTextId(57), Desc(dLanguage), 11),
    Option(HmiTextId(70), Desc(dLanguage), 21),
};
// Value 16 becomes text language 15, one lower, because value 15 was given 20.
const tStgMenuItem kLanguage10[] = {
    Option(HmiTextId(36), Desc(dLanguage), 11),
    Option(HmiTextId(178), Desc(dLanguage), 16),
};
// Value 22 is the highest one the language table translates; it becomes 19.
const tStgMenuItem kLanguage11[] = {
    Option(HmiTextId(36), Desc(dLanguage), 11),
    Option(HmiTextId(223), Desc(dLanguage), 22),
};
// Bundle 5 without its value 4.
const tStgMenuItem kLanguage12[] = {
    Option(HmiTextId(36), Desc(dLanguage), 0),
    Option(HmiTextId(101), Desc(dLanguage), 3),
    Option(HmiTextId(159), Desc(dLanguage), 10),
};
// Value 7 is also offered in bundle 6, there beside value 0 and here beside value 11.
const tStgMenuItem kLanguage13[] = {
    Option(HmiTextId(36), Desc(dLanguage), 11),
    Option(HmiTextId(199), Desc(dLanguage), 13),
    Option(HmiTextId(133), Desc(dLanguage), 7),
};
// Value 19 becomes text language 21, while 11 and 12 keep their numbers.
const tStgMenuItem kLanguage14[] = {
    Option(HmiTextId(36), Desc(dLanguage), 11),
    Option(HmiTextId(196), Desc(dLanguage), 12),
    Option(HmiTextId(205), Desc(dLanguage), 19),
};
// Value 15 becomes text language 20 and is also the one status that selects text layout 7, so it
// must not be renumbered here alone.
const tStgMenuItem kLanguage15[] = {
    Option(HmiTextId(36), Desc(dLanguage), 0),
    Option(HmiTextId(101), Desc(dLanguage), 3),
    Option(HmiTextId(169), Desc(dLanguage), 15),
};
// stStgMenuDriverAssist
const tStgMenuItem kDriverAssist[] = {
    OnOff(HmiTextId(8711), Desc(dKorvane), 0, 1, Fitted<u8StgKorvConfig>),
    Screen(HmiTextId(8986), STG_KIND_AUTO_START_STOP, &stStgAutoStartStop,
           Present<u8StgInformationAutoStartStopConfig>),
    OnOff(HmiTextId(22145), Desc(dBsm), 0, 1, Fitted<u8StgBSMConfig>),
    OnOff(HmiTextId(76398), Desc(dTallune), 0, 1, Fitted<u8StgTalluneConfig>),
    Sub(HmiTextId(22293), &stStgMenuFcw, HmiStgFcwAvailable),
    OnOff(HmiTextId(23608), Desc(dCta), 0, 1, Fitted<u8StgCTAConfig>),
    Sub(HmiTextId(23864), &stStgMenuAcc, Fitted<u8StgACCConfig>),
    Sub(HmiTextId(24403), &stStgMenuDriverAlert, Fitted<u8StgDASConfig>),
    Screen(HmiTextId(82873), STG_KIND_AWD, &stStgOstrelAWD, Present<u8OstrelAWDConfig>),
    OnOff(HmiTextId(25731), Desc(dHillStartAssist), 1, 0, Fitted<u8StgHillStartAssistConfig>),
    Sub(HmiTextId(26040), &stStgMenuLaneAssist, HmiStgLaneAssistAvailable),
    OnOff(HmiTextId(27465), Desc(dFrontParkAid), 0, 1, Fitted<u8StgFPAConfig>),
    OnOff(HmiTextId(27801), Desc(dRearParkAid), 0, 1, Fitted<u8StgRPAConfig>),
    Screen(HmiTextId(28141), STG_KIND_TPMS_RESET, &kTpmsReset, Fitted<u8StgTPMSConfig>),
    Sub(HmiTextId(30274), &stStgMenuTrafficSigns, kTsr),
};
// The distance alert has 1 as its default request, which is the on value. Its modify byte is
// separate from that of the sensitivity list.
const tStgMenuItem kFcw[] = {
    OnOff(HmiTextId(22530), Desc(dFcwFrontDistAlert), 0, 1, Fitted<u8StgFCWDistanceAlertConfig>),
    Sub(HmiTextId(22837), &stStgMenuFcwSensitivity, Fitted<u8StgFCWSensitivityConfig>),
};
// The undefined status 3 stands on value 1, the middle line.
const tStgMenuItem kFcwSensitivity[] = {
    Option(HmiTextId(23035), Desc(dFcwSensitivity), 0, Fitted<u8StgFCWSensitivityConfig>),
    Option(HmiTextId(23223), Desc(dFcwSensitivity), 1, Fitted<u8StgFCWSensitivityConfig>),
    Option(HmiTextId(23415), Desc(dFcwSensitivity), 2, Fitted<u8StgFCWSensitivityConfig>),
};
// The undefined status 2 stands on value 0, the first line.
const tStgMenuItem kAcc[] = {
    Option(HmiTextId(24100), Desc(dAcc), 0, Fitted<u8StgACCConfig>),
    Option(HmiTextId(24305), Desc(dAcc), 1, Fitted<u8StgACCConfig>),
};
// The entry to this menu asks for the configuration byte of the switch. The monitoring screen has
// a test function of its own, so it can be absent while the switch is there.
const tStgMenuItem kDriverAlert[] = {
    OnOff(HmiTextId(24660), Desc(dDas), 0, 1, Fitted<u8StgDASConfig>),
    Screen(HmiTextId(24786), STG_KIND_DRIVER_MONITORING, &stStgDriverMonitoring, HmiStgDriverMonitoringAvailable),
};
// The way in has a combined test function; mode and intensity then depend on separate
// configuration bytes.
const tStgMenuItem kLaneAssist[] = {
    Sub(HmiTextId(26376), &stStgMenuLaMode, Fitted<u8StgLAModeConfig>),
    Sub(HmiTextId(27044), &stStgMenuLaIntensity, Fitted<u8StgLAIntensityConfig>),
};
// The middle option can drop out and leave values 0 and 2, so value 2 may be the second visible
// line; go by value, not by position. The undefined status 3 stands on value 0.
const tStgMenuItem kLaMode[] = {
    Option(HmiTextId(26473), Desc(dLaMode), 0, Fitted<u8StgLAModeConfig>),
    Option(HmiTextId(26617), Desc(dLaMode), 1, LaModeOption1),
    Option(HmiTextId(26755), Desc(dLaMode), 2, Fitted<u8StgLAModeConfig>),
};
// The undefined status is 3 as for the mode, but it stands on value 1, the middle line.
const tStgMenuItem kLaIntensity[] = {
    Option(HmiTextId(27208), Desc(dLaIntensity), 0, Fitted<u8StgLAIntensityConfig>),
    Option(HmiTextId(27295), Desc(dLaIntensity), 1, Fitted<u8StgLAIntensityConfig>),
    Option(HmiTextId(27378), Desc(dLaIntensity), 2, Fitted<u8StgLAIntensityConfig>),
};
// Both switches count 1 as off. Their default request 0 is therefore the on value, unlike the
// switches with 0 for off that share the same kind of row. The last item can be switched and also
// leads to the thresholds.
const tStgMenuItem kTrafficSigns[] = {
    Screen(HmiTextId(30550), STG_KIND_TRAFFIC_SIGN_INFO, &stStgTrafficSignInfo, kTsr),
    OnOff(HmiTextId(77938), Desc(dTsr), 1, 0, kTsr),
    OnOffSub(HmiTextId(79540), Desc(dTsrOverspeedWarning), 1, 0, &stStgMenuTsrOverspeed, kTsr),
};
// Two lines are offered at a time, chosen by the distance unit. Both units open the same screen
// kinds with the same records, so the label is all that differs between the pairs.
const tStgMenuItem kTsrOverspeed[] = {
    Screen(HmiTextId(80074), STG_KIND_OVERSPEED_1, &kOverspeed1, OverspeedMiles),
    Screen(HmiTextId(80343), STG_KIND_OVERSPEED_2, &kOverspeed2, OverspeedMiles),
    Screen(HmiTextId(80686), STG_KIND_OVERSPEED_1, &kOverspeed1, OverspeedKilometres),
    Screen(HmiTextId(80935), STG_KIND_OVERSPEED_2, &kOverspeed2, OverspeedKilometres),
};

// Selection states: one per menu, one shared by the 16 language menus.
STG_STATE(sMain) STG_STATE(sVehicle) STG_STATE(sPerimeterAlarm) STG_STATE(sHandling) STG_STATE(sHandlingInD)
STG_STATE(sHandlingInS) STG_STATE(sPerformanceInS) STG_STATE(sSuspension) STG_STATE(sDteSensitivity)
STG_STATE(sLighting) STG_STATE(sAhl) STG_STATE(sAhlTraffic) STG_STATE(sAutolampDelay) STG_STATE(sLocks)
STG_STATE(sRemoteUnlock) STG_STATE(sMirrors) STG_STATE(sHeater) STG_STATE(sHeaterProgram) STG_STATE(sHeaterOneTime)
STG_STATE(sHeaterTimer1) STG_STATE(sHeaterTimer2) STG_STATE(sPowerDecklid) STG_STATE(sPowerLiftgate)
STG_STATE(sRemoteStart) STG_STATE(sRsClimate) STG_STATE(sRsSeatAndWheel) STG_STATE(sRsSeatAlone)
STG_STATE(sRsDuration) STG_STATE(sWindows) STG_STATE(sWipers) STG_STATE(sPelion) STG_STATE(sPelionEmergencyAssist)
STG_STATE(sPelionKorvane) STG_STATE(sPelionMaxSpeed) STG_STATE(sPelionSpeedWarning) STG_STATE(sPelionDoNotDisturb)
STG_STATE(sDisplay) STG_STATE(sDistanceUnit) STG_STATE(sTempUnit) STG_STATE(sLanguage) STG_STATE(sDriverAssist)
STG_STATE(sFcw) STG_STATE(sFcwSensitivity) STG_STATE(sAcc) STG_STATE(sDriverAlert) STG_STATE(sLaneAssist)
STG_STATE(sLaMode) STG_STATE(sLaIntensity) STG_STATE(sTrafficSigns) STG_STATE(sTsrOverspeed)

}  // namespace

// The menus come after the item arrays because the macro needs their sizes, while the arrays reach
// the menus through earlier declarations. The parent given here is a separate entry from the item
// that opens the menu, so moving a menu means changing both; a root has a null parent. A title may
// differ from the entry's text: the adaptive headlamps entry uses 35991 and its menu 36319. The
// language menus can share sLanguage because one bundle at most is offered.
STG_MENU(stStgMenuMain, HmiTextId(2435), nullptr, sMain, kMain)
STG_MENU(stStgMenuVehicle, HmiTextId(30619), &stStgMenuMain, sVehicle, kVehicle)
STG_MENU(stStgMenuPerimeterAlarm, HmiTextId(78302), &stStgMenuVehicle, sPerimeterAlarm, kPerimeterAlarm)
STG_MENU(stStgMenuHandling, HmiTextId(30863), &stStgMenuVehicle, sHandling, kHandling)
STG_MENU(stStgMenuHandlingInD, HmiTextId(31140), &stStgMenuHandling, sHandlingInD, kHandlingInD)
STG_MENU(stStgMenuHandlingInS, HmiTextId(31407), &stStgMenuHandling, sHandlingInS, kHandlingInS)
STG_MENU(stStgMenuPerformanceInS, HmiTextId(31675), &stStgMenuHandling, sPerformanceInS, kPerformanceInS)
STG_MENU(stStgMenuSuspension, HmiTextId(31966), &stStgMenuVehicle, sSuspension, kSuspension)
STG_MENU(stStgMenuDteSensitivity, HmiTextId(32719), &stStgMenuVehicle, sDteSensitivity, kDteSensitivity)
STG_MENU(stStgMenuLighting, HmiTextId(35831), &stStgMenuVehicle, sLighting, kLighting)
STG_MENU(stStgMenuAhl, HmiTextId(36319), &stStgMenuLighting, sAhl, kAhl)
STG_MENU(stStgMenuAhlTraffic, HmiTextId(81259), &stStgMenuAhl, sAhlTraffic, kAhlTraffic)
STG_MENU(stStgMenuAutolampDelay, HmiTextId(36703), &stStgMenuLighting, sAutolampDelay, kAutolampDelay)
STG_MENU(stStgMenuLocks, HmiTextId(37570), &stStgMenuVehicle, sLocks, kLocks)
STG_MENU(stStgMenuRemoteUnlock, HmiTextId(38695), &stStgMenuLocks, sRemoteUnlock, kRemoteUnlock)
STG_MENU(stStgMenuMirrors, HmiTextId(39641), &stStgMenuVehicle, sMirrors, kMirrors)
STG_MENU(stStgMenuHeater, HmiTextId(83091), &stStgMenuVehicle, sHeater, kHeaterItems)
STG_MENU(stStgMenuHeaterProgram, HmiTextId(83657), &stStgMenuHeater, sHeaterProgram, kHeaterProgram)
STG_MENU(stStgMenuHeaterOneTime, HmiTextId(83872), &stStgMenuHeaterProgram, sHeaterOneTime, kHeaterOneTime)
STG_MENU(stStgMenuHeaterTimer1, HmiTextId(84044), &stStgMenuHeaterProgram, sHeaterTimer1, kHeaterTimer1)
STG_MENU(stStgMenuHeaterTimer2, HmiTextId(84195), &stStgMenuHeaterProgram, sHeaterTimer2, kHeaterTimer2)
STG_MENU(stStgMenuPowerDecklid, HmiTextId(76967), &stStgMenuVehicle, sPowerDecklid, kPowerDecklid)
STG_MENU(stStgMenuPowerLiftgate, HmiTextId(76673), &stStgMenuVehicle, sPowerLiftgate, kPowerLiftgate)
STG_MENU(stStgMenuRemoteStart, HmiTextId(43742), &stStgMenuVehicle, sRemoteStart, kRemoteStart)
STG_MENU(stStgMenuRsClimate, HmiTextId(43829), &stStgMenuRemoteStart, sRsClimate, kRsClimate)
STG_MENU(stStgMenuRsSeatAndWheel, HmiTextId(44941), &stStgMenuRemoteStart, sRsSeatAndWheel, kRsSeatAndWheel)
STG_MENU(stStgMenuRsSeatAlone, HmiTextId(45404), &stStgMenuRemoteStart, sRsSeatAlone, kRsSeatAlone)
STG_MENU(stStgMenuRsDuration, HmiTextId(45820), &stStgMenuRemoteStart, sRsDuration, kRsDuration)
STG_MENU(stStgMenuWindows, HmiTextId(46555), &stStgMenuVehicle, sWindows, kWindows)
STG_MENU(stStgMenuWipers, HmiTextId(46881), &stStgMenuVehicle, sWipers, kWipers)
STG_MENU(stStgMenuPelion, HmiTextId(33), &stStgMenuMain, sPelion, kPelion)
STG_MENU(stStgMenuPelionEmergencyAssist, HmiTextId(50157), &stStgMenuPelion, sPelionEmergencyAssist,
         kPelionEmergencyAssist)
STG_MENU(stStgMenuPelionKorvane, HmiTextId(50933), &stStgMenuPelion, sPelionKorvane, kPelionKorvane)
STG_MENU(stStgMenuPelionMaxSpeed, HmiTextId(51027), &stStgMenuPelion, sPelionMaxSpeed, kPelionMaxSpeed)
STG_MENU(stStgMenuPelionSpeedWarning, HmiTextId(52437), &stStgMenuPelion, sPelionSpeedWarning, kPelionSpeedWarning)
STG_MENU(stStgMenuPelionDoNotDisturb, HmiTextId(53554), &stStgMenuPelion, sPelionDoNotDisturb, kPelionDoNotDisturb)
STG_MENU(stStgMenuDisplay, HmiTextId(55551), &stStgMenuMain, sDisplay, kDisplay)
STG_MENU(stStgMenuDistanceUnit, HmiTextId(55635), &stStgMenuDisplay, sDistanceUnit, kDistanceUnit)
STG_MENU(stStgMenuTempUnit, HmiTextId(56246), &stStgMenuDisplay, sTempUnit, kTempUnit)
STG_MENU(stStgMenuLanguage0, HmiTextId(56772), &stStgMenuDisplay, sLanguage, kLanguage0)
STG_MENU(stStgMenuLanguage1, HmiTextId(56772), &stStgMenuDisplay, sLanguage, kLanguage1)
STG_MENU(stStgMenuLanguage2, HmiTextId(56772), &stStgMenuDisplay, sLanguage, kLanguage2)
STG_MENU(stStgMenuLanguage3, HmiTextId(56772), &stStgMenuDisplay, sLanguage, kLanguage3)
STG_MENU(stStgMenuLanguage4, HmiTextId(56772), &stStgMenuDisplay, sLanguage, kLanguage4)
STG_MENU(stStgMenuLanguage5, HmiTextId(56772), &stStgMenuDisplay, sLanguage, kLanguage5)
STG_MENU(stStgMenuLanguage6, HmiTextId(56772), &stStgMenuDisplay, sLanguage, kLanguage6)
STG_MENU(stStgMenuLanguage7, HmiTextId(56772), &stStgMenuDisplay, sLanguage, kLanguage7)
STG_MENU(stStgMenuLanguage8, HmiTextId(56772), &stStgMenuDisplay, sLanguage, kLanguage8)
STG_MENU(stStgMenuLanguage9, HmiTextId(56772), &stStgMenuDisplay, sLanguage, kLanguage9)
STG_MENU(stStgMenuLanguage10, HmiTextId(56772), &stStgMenuDisplay, sLanguage, kLanguage10)
STG_MENU(stStgMenuLanguage11, HmiTextId(56772), &stStgMenuDisplay, sLanguage, kLanguage11)
STG_MENU(stStgMenuLanguage12, HmiTextId(56772), &stStgMenuDisplay, sLanguage, kLanguage12)
STG_MENU(stStgMenuLanguage13, HmiTextId(56772), &stStgMenuDisplay, sLanguage, kLanguage13)
STG_MENU(stStgMenuLanguage14, HmiTextId(56772), &stStgMenuDisplay, sLanguage, kLanguage14)
STG_MENU(stStgMenuLanguage15, HmiTextId(56772), &stStgMenuDisplay, sLanguage, kLanguage15)
STG_MENU(stStgMenuDriverAssist, HmiTextId(8587), nullptr, sDriverAssist, kDriverAssist)
STG_MENU(stStgMenuFcw, HmiTextId(22293), &stStgMenuDriverAssist, sFcw, kFcw)
STG_MENU(stStgMenuFcwSensitivity, HmiTextId(22837), &stStgMenuFcw, sFcwSensitivity, kFcwSensitivity)
STG_MENU(stStgMenuAcc, HmiTextId(23864), &stStgMenuDriverAssist, sAcc, kAcc)
STG_MENU(stStgMenuDriverAlert, HmiTextId(24591), &stStgMenuDriverAssist, sDriverAlert, kDriverAlert)
STG_MENU(stStgMenuLaneAssist, HmiTextId(26040), &stStgMenuDriverAssist, sLaneAssist, kLaneAssist)
STG_MENU(stStgMenuLaMode, HmiTextId(26376), &stStgMenuLaneAssist, sLaMode, kLaMode)
STG_MENU(stStgMenuLaIntensity, HmiTextId(27044), &stStgMenuLaneAssist, sLaIntensity, kLaIntensity)
STG_MENU(stStgMenuTrafficSigns, HmiTextId(30274), &stStgMenuDriverAssist, sTrafficSigns, kTrafficSigns)
STG_MENU(stStgMenuTsrOverspeed, HmiTextId(79729), &stStgMenuTrafficSigns, sTsrOverspeed, kTsrOverspeed)
