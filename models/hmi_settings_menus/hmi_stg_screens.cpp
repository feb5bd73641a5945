// Settings special screens: the hold-to-confirm pages, the information pages
// with their change cache, the heater time editor, the entry of an information
// screen into the page memory, and the language, second scale and settings OS
// timers that the logic task uses.
#include <initializer_list>
#include <iterator>

#include "hmi_apps_calls.h"
#include "hmi_data_model.h"
#include "hmi_settings_model/hmi_settings_model.h"
#include "hmi_stg_menu.h"
#include "hmi_system.h"
#include "hmi_text.h"
#include "hmi_text_format.h"
#include "hmi_timers.h"
#include "nw_sil.h"

namespace {

// Builds settings pages from data-model bytes and text ids and hands each to a view call together
// with enuSettingsAnim, which is then cleared so that one draw uses it. Confirm pages pick a row
// from a step table and fill one lasting record, while the other pages start from a zeroed struct
// on each draw. An information page stores what it shows when its Show function runs, and its
// Update function redraws after a difference. Several pages share u8StgCache, so Show has to run
// on entry before that page's Update, or Update compares against bytes another page left there.
constexpr std::uint8_t kField = 30;
// Still a text to fetch: a line with this id is overwritten by text 7, while a plain 0 in a step
// keeps whatever the line showed before.
constexpr std::uint32_t kEmpty = HmiTextId(7);

// ---- hold-to-confirm pages ----

enum Progress : std::uint8_t { kNone, kHalt, kHide };

// One step of a confirm page; a line id of 0 leaves the line as it was.
struct ConfirmStep {
  // Matched by equality and not used as an index, so a table may leave gaps in its step numbers.
  std::uint32_t step;
  std::uint32_t line1, line2, line3;
  // kNone makes no progress call, so a bar that is already running is left as it is.
  Progress progress;
};

// Ties a step table to the header and deck that all its steps share. Step 1 belongs in no table,
// because ShowConfirm handles it before searching.
struct ConfirmScreen {
  std::uint32_t deck;
  std::uint32_t header;
  // Must point to the same array that count was taken from, since the search trusts count as its
  // bound.
  const ConfirmStep* steps;
  std::size_t count;
};

// Traced: step 0 draws the question page, step 1 starts the bar, step 2 halts it, step 4 hides it.
// Step 3 has no row and changes nothing.
constexpr ConfirmStep kPelionClearSteps[] = {
    {0, HmiTextId(54438), HmiTextId(54647), kEmpty, kNone},
    {2, HmiTextId(55343), HmiTextId(55463), kEmpty, kHalt},
    {4, HmiTextId(54975), HmiTextId(55164), kEmpty, kHide},
};
// Step 6 has id 0 for its third line, so that line keeps the text of the step drawn before it.
// Step 5 has no row.
constexpr ConfirmStep kPelionCreateSteps[] = {
    {0, HmiTextId(47871), HmiTextId(48077), kEmpty, kNone},
    {2, HmiTextId(48724), HmiTextId(48888), kEmpty, kHalt},
    {3, HmiTextId(49667), HmiTextId(49916), kEmpty, kHide},
    {4, HmiTextId(48978), HmiTextId(49304), kEmpty, kHide},
    {6, HmiTextId(48337), HmiTextId(48583), 0, kHide},
};
// Steps 4 and 5 both hide the bar and differ in their texts; step 3 has no row.
constexpr ConfirmStep kTpmsResetSteps[] = {
    {0, HmiTextId(28621), HmiTextId(28904), kEmpty, kNone},
    {2, HmiTextId(29925), HmiTextId(30103), kEmpty, kHalt},
    {4, HmiTextId(29586), HmiTextId(29664), kEmpty, kHide},
    {5, HmiTextId(29173), HmiTextId(29381), kEmpty, kHide},
};
// Here step 3 halts the bar and step 2 hides it, the reverse of what a reader of the other tables
// may expect. Steps 5 and 6 name no lines, so after step 4 they hide the bar and redraw the texts
// of step 4.
constexpr ConfirmStep kNeutralTowSteps[] = {
    {0, HmiTextId(40629), HmiTextId(40776), HmiTextId(27), kNone},
    {2, HmiTextId(41031), HmiTextId(41239), HmiTextId(29), kHide},
    {3, HmiTextId(41429), HmiTextId(41593), HmiTextId(31), kHalt},
    {4, HmiTextId(75207), HmiTextId(75531), HmiTextId(75818), kHide},
    {5, 0, 0, 0, kHide},
    {6, 0, 0, 0, kHide},
};

// The count comes from the array itself, so a row added to a step table is found without another
// change.
constexpr ConfirmScreen kPelionClear = {1, HmiTextId(54236), kPelionClearSteps, std::size(kPelionClearSteps)};
constexpr ConfirmScreen kPelionCreate = {1, HmiTextId(47662), kPelionCreateSteps, std::size(kPelionCreateSteps)};
constexpr ConfirmScreen kTpmsReset = {4, HmiTextId(28457), kTpmsResetSteps, std::size(kTpmsResetSteps)};
constexpr ConfirmScreen kNeutralTow = {0, HmiTextId(40545), kNeutralTowSteps, std::size(kNeutralTowSteps)};

// The one confirm record of all action screens; it keeps the lines a step leaves alone.
tGfxAwdConfirm stStgConfirmPage = {};

// The buffer needs room for kField wide characters, the limit passed on to HmiTextGet.
void Text(std::uint32_t id, wchar_t* out) {
  if (id != 0) HmiTextGet(id, out, kField);
}

// Searches the table for the step and draws the first match. A step without a row falls out of the
// loop, leaving the record, the bar and the pending animation untouched.
void ShowConfirm(const ConfirmScreen& screen, std::uint32_t step) {
  // Starting the bar returns before the record is touched, so the page drawn at step 0 stays under
  // it and a pending animation waits for the next draw.
  if (step == 1) {
    HmiViewAwdProgressStart(2000);
    return;
  }
  for (std::size_t i = 0; i < screen.count; ++i) {
    const ConfirmStep& s = screen.steps[i];
    if (s.step != step) continue;
    // Header and deck are set again at each drawn step, because another screen may have been the
    // last to write the shared record.
    Text(screen.header, stStgConfirmPage.header);
    stStgConfirmPage.deck = screen.deck;
    Text(s.line1, stStgConfirmPage.line1);
    Text(s.line2, stStgConfirmPage.line2);
    Text(s.line3, stStgConfirmPage.line3);
    // The bar is stopped or hidden before the new lines go out, so the result text is shown with
    // the bar already in its final state.
    if (s.progress == kHalt) HmiViewAwdProgressHalt();
    if (s.progress == kHide) HmiViewAwdProgressHide();
    HmiViewAwdSharedLinesShow(&stStgConfirmPage, enuSettingsAnim);
    enuSettingsAnim = 0;
    return;
  }
}

// ---- change cache of the information pages ----

std::uint8_t u8StgCache[10] = {};
// Kept apart because the value does not fit a byte slot. It holds the limited value from
// PelionMiles, not the raw status.
std::uint32_t u32StgCacheMiles = 0;
// Has its own byte, so the Cache calls of other pages cannot overwrite it.
std::uint8_t u8StgCacheDriverMonitoring = 0;
std::uint8_t u8StgCacheAutoStartStop = 0;

// Stores values into the cache; true when any of them differed.
bool Cache(std::initializer_list<std::uint8_t> values) {
  // Compares and stores in one pass. There is no early exit on the first difference, since the
  // remaining values must be stored too.
  bool changed = false;
  std::size_t i = 0;
  // A value's place in the list is its slot, so a page must pass its values in the same order each
  // time. At most ten fit; the seat belt page uses all ten.
  for (const std::uint8_t v : values) {
    if (u8StgCache[i] != v) changed = true;
    u8StgCache[i++] = v;
  }
  return changed;
}

// Lines 1 and 2 of the auto start-stop page by u8AutoStartStop 0..31; 32 and
// more show text 7 on both.
constexpr std::uint32_t kAutoStartStopLines[32][2] = {
    {kEmpty, kEmpty},
    {HmiTextId(9374), HmiTextId(9690)},   {HmiTextId(9756), HmiTextId(10049)},
    {HmiTextId(10365), HmiTextId(10581)}, {HmiTextId(10745), HmiTextId(10964)},
    {HmiTextId(11178), HmiTextId(11368)}, {HmiTextId(11678), HmiTextId(12006)},
    {HmiTextId(12354), HmiTextId(12618)}, {HmiTextId(12675), HmiTextId(12948)},
    {HmiTextId(13154), HmiTextId(13223)}, {HmiTextId(13291), HmiTextId(13400)},
    {HmiTextId(13558), kEmpty},           {HmiTextId(13844), HmiTextId(14067)},
    {HmiTextId(14304), HmiTextId(14622)}, {HmiTextId(14962), HmiTextId(15094)},
    {HmiTextId(15365), HmiTextId(15486)}, {HmiTextId(15797), HmiTextId(15892)},
    {HmiTextId(16187), HmiTextId(16279)}, {HmiTextId(16598), HmiTextId(16792)},
    {HmiTextId(17039), HmiTextId(17359)}, {HmiTextId(17609), HmiTextId(17768)},
    {HmiTextId(18083), HmiTextId(18166)}, {HmiTextId(18483), HmiTextId(18568)},
    {HmiTextId(18817), HmiTextId(19065)}, {HmiTextId(19268), HmiTextId(19390)},
    {HmiTextId(19728), HmiTextId(19929)}, {HmiTextId(20210), HmiTextId(20369)},
    {HmiTextId(20667), HmiTextId(20736)}, {HmiTextId(20667), HmiTextId(20736)},
    {HmiTextId(21014), HmiTextId(21066)}, {HmiTextId(21146), HmiTextId(21404)},
    {HmiTextId(21724), HmiTextId(21898)},
};

// The value counts tenths, so the limit is shown as 999999 and 9.
constexpr std::uint32_t kMilesLimit = 9999999;

// Drawing and comparing both use this limited value: once 9999999 is reached, a status of 10000000
// gives the same result and causes no redraw.
std::uint32_t PelionMiles() { return u32PelionMilesStatus > kMilesLimit ? kMilesLimit : u32PelionMilesStatus; }

// Hour and minute of the heater timer of the kind (20 one-time, 21 timer 1, other timer 2).
void HeaterTime(std::uint8_t kind, std::uint8_t* hour, std::uint8_t* minute) {
  if (kind == STG_KIND_HEATER_ONE_TIME) {
    *hour = u8FOHOneTimeHourStatus;
    *minute = u8FOHOneTimeMinuteStatus;
  } else if (kind == STG_KIND_HEATER_TIMER_1) {
    *hour = u8FOHTime1HourStatus;
    *minute = u8FOHTime1MinuteStatus;
  } else {
    *hour = u8FOHTime2HourStatus;
    *minute = u8FOHTime2MinuteStatus;
  }
}

}  // namespace

void HmiStgShowPelionClear(std::uint32_t step) { ShowConfirm(kPelionClear, step); }
void HmiStgShowPelionCreate(std::uint32_t step) { ShowConfirm(kPelionCreate, step); }
void HmiStgShowTpmsReset(std::uint32_t step) { ShowConfirm(kTpmsReset, step); }
void HmiStgShowNeutralTow(std::uint32_t step) { ShowConfirm(kNeutralTow, step); }

// Has its own code instead of a step table because the first two lines depend on the oil life
// status. The page is rebuilt from zero, so no line carries over between steps.
void HmiStgShowOilLife(std::uint32_t step) {
  if (step == 1) {
    HmiViewSettingsProgressStart(2000);
    return;
  }
  // Later steps draw nothing and keep the pending animation.
  if (step > 3) return;
  tGfxSettingsMessage page = {};
  HmiTextGet(HmiTextId(41961), page.header, kField);
  // Status 2 puts text 7 on both lines. Status 0 shows the number, so a percentage of 45 is passed
  // as 45 to text 42364; any other status shows text 42463 instead.
  if (u8StgOilLifePercentStatus == 2) {
    HmiTextGet(HmiTextId(7), page.line[0], kField);
    HmiTextGet(HmiTextId(7), page.line[1], kField);
  } else {
    HmiTextGet(HmiTextId(42030), page.line[0], kField);
    if (u8StgOilLifePercentStatus == 0)
      HmiTextFormat(42364, page.line[1], kField, "%u", {static_cast<unsigned>(u8StgOilLifePercent)});
    else
      HmiTextGet(HmiTextId(42463), page.line[1], kField);
  }
  if (step == 0) {
    HmiTextGet(HmiTextId(42550), page.line[2], kField);
  } else if (step == 2) {
    HmiTextGet(HmiTextId(42763), page.line[2], kField);
    HmiViewSettingsProgressHalt();
  } else {
    // Steps 0, 1, 2 and those above 3 are dealt with by now, so this branch is step 3.
    HmiTextGet(HmiTextId(43126), page.line[2], kField);
    HmiViewSettingsProgressHide();
  }
  HmiViewSettingsMessageShow(&page, enuSettingsAnim);
  enuSettingsAnim = 0;
}

void HmiStgShowAutoStartStop(void) {
  // One reading serves both the cache and the lines, so the two cannot disagree.
  const std::uint8_t status = u8AutoStartStop;
  // The raw status is stored: going from 40 to 41 redraws although both use row 0.
  u8StgCacheAutoStartStop = status;
  tGfxSettingsInfoLines page = {};
  HmiTextGet(HmiTextId(8986), page.header, kField);
  // Status 5 takes row 5, texts 11178 and 11368; status 32 is past the table and takes row 0.
  const std::uint32_t* lines = kAutoStartStopLines[status < 32 ? status : 0];
  HmiTextGet(lines[0], page.line1, kField);
  HmiTextGet(lines[1], page.line2, kField);
  HmiViewSettingsSharedLinesShow(&page, enuSettingsAnim);
  enuSettingsAnim = 0;
}

// Show stores the new status, so the next call stays quiet until it changes again.
void HmiStgUpdateAutoStartStop(void) {
  if (u8AutoStartStop != u8StgCacheAutoStartStop) HmiStgShowAutoStartStop();
}

void HmiStgShowDriverMonitoring(void) {
  const std::uint8_t status = u8DriverMonitoringStatus;
  // Stored before the test for 6, so that status 6 does not make Update call in again and again,
  // and leaving 6 is seen as a change.
  u8StgCacheDriverMonitoring = status;
  // Status 6 leaves the former page on screen and the animation pending.
  if (status == 6) return;
  tGfxDriverMonitoring page = {};
  HmiTextGet(HmiTextId(24924), page.header, kField);
  page.cursor = status;
  // Just 8 to 11 have a text. Other statuses get a single space, ended by the zero that the
  // cleared page already holds behind it.
  if (status == 8)
    HmiTextGet(HmiTextId(24993), page.text, kField);
  else if (status == 9)
    HmiTextGet(HmiTextId(25532), page.text, kField);
  else if (status == 10 || status == 11)
    HmiTextGet(HmiTextId(25107), page.text, kField);
  else
    page.text[0] = L' ';
  HmiViewDriverMonitoringShow(&page, enuSettingsAnim);
  enuSettingsAnim = 0;
}

void HmiStgUpdateDriverMonitoring(void) {
  if (u8DriverMonitoringStatus != u8StgCacheDriverMonitoring) HmiStgShowDriverMonitoring();
}

void HmiStgShowAwd(void) {
  // The page is drawn in any case, so the result is not needed; the call is there to store the
  // four values.
  Cache({u8OstrelAWDFLStatus, u8OstrelAWDFRStatus, u8OstrelAWDRLStatus, u8OstrelAWDRRStatus});
  tGfxAwdTorque page = {};
  HmiTextGet(HmiTextId(82873), page.header, kField);
  // The bytes carry signed values: 246 becomes -10.
  page.frontLeft = static_cast<std::int8_t>(u8OstrelAWDFLStatus);
  page.frontRight = static_cast<std::int8_t>(u8OstrelAWDFRStatus);
  page.rearLeft = static_cast<std::int8_t>(u8OstrelAWDRLStatus);
  page.rearRight = static_cast<std::int8_t>(u8OstrelAWDRRStatus);
  HmiViewAwdShow(&page, enuSettingsAnim);
  enuSettingsAnim = 0;
}

void HmiStgShowPelionInfo(void) {
  // These take slots 0, 1 and 2, the ones HmiStgUpdatePelionInfo compares by index.
  Cache({u8PelionNumberStatus, u8PelionAdminNumberStatus, u8SysOdoStatus});
  const std::uint32_t miles = PelionMiles();
  u32StgCacheMiles = miles;
  tGfxSettingsMessage page = {};
  HmiTextGet(HmiTextId(9), page.header, kField);
  const unsigned number = u8PelionNumberStatus;
  // 0 and 1 have texts of their own; from 2 on the number is formatted in.
  if (number == 0)
    HmiTextGet(HmiTextId(7603), page.line[0], kField);
  else if (number == 1)
    HmiTextGet(HmiTextId(7800), page.line[0], kField);
  else
    HmiTextFormat(7886, page.line[0], kField, "%u", {number});
  const unsigned admin = u8PelionAdminNumberStatus;
  // Unlike the first line, 0 has no text of its own here and is formatted as a number.
  if (admin == 1)
    HmiTextGet(HmiTextId(7995), page.line[1], kField);
  else
    HmiTextFormat(8267, page.line[1], kField, "%u", {admin});
  // 123456 splits into 12345 and 6, passed as two numbers so that the text can place its own
  // separator.
  const unsigned long whole = miles / 10, tenth = miles % 10;
  // Status 1 or 2 replaces the distance with a text without a number; the unit byte picks the
  // wording in both cases.
  if (u8SysOdoStatus == 1 || u8SysOdoStatus == 2)
    HmiTextGet(u8SysOdoUnits != 0 ? HmiTextId(6878) : HmiTextId(7239), page.line[2], kField);
  else if (u8SysOdoUnits != 0)
    HmiTextFormat(6187, page.line[2], kField, "%lu %lu", {whole, tenth});
  else
    HmiTextFormat(6531, page.line[2], kField, "%lu %lu", {whole, tenth});
  HmiTextGet(HmiTextId(7), page.line[3], kField);
  HmiViewSettingsMessageShow(&page, enuSettingsAnim);
  enuSettingsAnim = 0;
}

void HmiStgUpdatePelionInfo(void) {
  // Compares without storing, because Show fills the cache itself.
  if (u8StgCache[0] != u8PelionNumberStatus || u8StgCache[1] != u8PelionAdminNumberStatus ||
      u8StgCache[2] != u8SysOdoStatus || u32StgCacheMiles != PelionMiles())
    HmiStgShowPelionInfo();
}

namespace {

// Fills the whole of u8StgCache, so it overwrites whatever another page stored there.
bool CacheSeatBelt() {
  return Cache({u8Seatlayout_LHD_RHD, u8Beltcountvalue, u8R1D_ICON_status, u8R1P_ICON_status, u8R2D_ICON_status,
                u8R2M_ICON_status, u8R2P_ICON_status, u8R3D_ICON_status, u8R3M_ICON_status, u8R3P_ICON_status});
}

// Kept apart from the caching so that Update can compare and store once and then draw without a
// second pass.
void DrawSeatBelt() {
  tGfxRbmPage page = {};
  HmiTextGet(HmiTextId(82476), page.header, kField);
  page.config = u8Seatlayout_LHD_RHD;
  page.beltCount = u8Beltcountvalue;
  // The order fixes which page slot a seat gets: row 1 takes 0 and 1, row 2 takes 2 to 4, row 3
  // takes 5 to 7.
  const std::uint8_t seats[8] = {u8R1D_ICON_status, u8R1P_ICON_status, u8R2D_ICON_status, u8R2M_ICON_status,
                                 u8R2P_ICON_status, u8R3D_ICON_status, u8R3M_ICON_status, u8R3P_ICON_status};
  for (std::size_t i = 0; i < 8; ++i) page.seat[i] = seats[i];
  HmiViewRbmShow(&page, enuSettingsAnim);
  enuSettingsAnim = 0;
}

bool CacheHeaterTime(std::uint8_t kind) {
  std::uint8_t hour = 0, minute = 0;
  HeaterTime(kind, &hour, &minute);
  return Cache({hour, minute, u8FOHTimeFormatStatus});
}

}  // namespace

void HmiStgShowSeatBelt(void) {
  // The result is ignored, since entering the page draws it even when nothing changed.
  CacheSeatBelt();
  DrawSeatBelt();
}

void HmiStgUpdateSeatBelt(void) {
  if (CacheSeatBelt()) DrawSeatBelt();
}

void HmiStgShowTrafficSignInfo(void) {}
void HmiStgShowOverspeedThreshold(void) {}

void HmiStgShowHeaterTime(std::uint8_t kind, std::uint8_t cursor) {
  CacheHeaterTime(kind);
  std::uint8_t hour = 0, minute = 0;
  HeaterTime(kind, &hour, &minute);
  tGfxHeaterTimePage page = {};
  HmiTextGet(kind == STG_KIND_HEATER_ONE_TIME  ? HmiTextId(83872)
             : kind == STG_KIND_HEATER_TIMER_1 ? HmiTextId(84044)
                                               : HmiTextId(84195),
             page.header, kField);
  HmiStgFillHeaterTimePage(&page, hour, minute);
  // Set after the fill call, so the caller's cursor is the one that counts.
  page.cursor = cursor;
  HmiViewHeaterTimerShow(&page, enuSettingsAnim);
  enuSettingsAnim = 0;
}

void HmiStgUpdateHeaterTime(std::uint8_t kind, std::uint8_t cursor) {
  std::uint8_t hour = 0, minute = 0;
  HeaterTime(kind, &hour, &minute);
  // The cursor is not compared, so moving it needs a call of Show. The time format is, so that a
  // format change redraws an unchanged time.
  if (u8StgCache[0] != hour || u8StgCache[1] != minute || u8StgCache[2] != u8FOHTimeFormatStatus)
    HmiStgShowHeaterTime(kind, cursor);
}

void HmiStgEnterInfoScreen(std::uint8_t kind) {
  // Driver pages 0 to 3 go with active screen 4 and settings pages 0 and 1 with screen 5.
  switch (kind) {
    case STG_KIND_AUTO_START_STOP: HmiStgSetLastDriverPage(0); HmiSysSetLastActiveScreen(4); break;
    case STG_KIND_DRIVER_MONITORING: HmiStgSetLastDriverPage(1); HmiSysSetLastActiveScreen(4); break;
    case STG_KIND_TRAFFIC_SIGN_INFO: HmiStgSetLastDriverPage(2); HmiSysSetLastActiveScreen(4); break;
    case STG_KIND_AWD: HmiStgSetLastDriverPage(3); HmiSysSetLastActiveScreen(4); break;
    case STG_KIND_PELION_INFO: HmiStgSetLastSettingsPage(0); HmiSysSetLastActiveScreen(5); break;
    case STG_KIND_SEAT_BELT: HmiStgSetLastSettingsPage(1); HmiSysSetLastActiveScreen(5); break;
    // Other kinds leave here, before anything is written to the frame or queued.
    default: return;
  }
  // Packed after the setters above have run, so the frame takes the status bytes as they stand
  // then. It carries all six values although an entry sets just two.
  nw_sil_write_signal(u8FrameLastScreenCmd, SIG_LAST_SCREEN_CMD_u8LastActiveScreenStatus, u8LastActiveScreenStatus);
  nw_sil_write_signal(u8FrameLastScreenCmd, SIG_LAST_SCREEN_CMD_u8LastFuelPageStatus, u8LastFuelPageStatus);
  nw_sil_write_signal(u8FrameLastScreenCmd, SIG_LAST_SCREEN_CMD_u8LastTripPageStatus, u8LastTripPageStatus);
  nw_sil_write_signal(u8FrameLastScreenCmd, SIG_LAST_SCREEN_CMD_u8LastDriverPageStatus, u8LastDriverPageStatus);
  nw_sil_write_signal(u8FrameLastScreenCmd, SIG_LAST_SCREEN_CMD_u8LastSettingsPageStatus, u8LastSettingsPageStatus);
  nw_sil_write_signal(u8FrameLastScreenCmd, SIG_LAST_SCREEN_CMD_u8LastMainMenuPageStatus, u8LastMainMenuPageStatus);
  sbus_apps_QueueMsg(SBUS_LAST_SCREEN_CMD_ID, u8FrameLastScreenCmd);
}

// ---- services of the logic task ----

void HmiStgApplyLanguage(void) {
  // Text language index by language status 0..22; any other status gives 11.
  static constexpr std::uint8_t kLanguage[23] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                 12, 13, 14, 20, 15, 16, 17, 21, 22, 18, 19};
  const std::uint8_t status = u8StgLanguageStatus;
  // Up to 14 status and index are equal; after that they part: 15 gives 20, 16 gives 15 and 22
  // gives 19.
  HmiTextSetLanguage(status < 23 ? kLanguage[status] : 11);
  // Tests the status, not the translated index; an unknown status gets layout 4 as well.
  HmiViewTextLayoutSet(status == 15 ? 7 : 4);
}

void HmiStgApplySecondScale(void) {
  // Status 0 gives 0 whatever the units. Otherwise units configuration 0 gives 2 and any other
  // gives 1.
  const std::uint32_t value = u8StgSecondScaleStatus == 0 ? 0 : u8ICPlantConfigUnits == 0 ? 2 : 1;
  HmiViewRhsSecondaryScaleSet(value);
}

namespace {
// Not in rising order: timer 2 is OS timer 8 and timer 3 is OS timer 7. Start and cancel must both
// go through this table to reach the same one.
constexpr std::uint8_t kSettingsTimer[4] = {5, 6, 8, 7};
}  // namespace

// A number of 4 or more is ignored without a sign to the caller. The timer fires once, so a
// repeating use has to start it again.
void HmiStgTimerStart(std::uint8_t k, std::uint32_t ms) {
  if (k < 4) HmiOsTimerStartOneShot(kSettingsTimer[k], ms);
}

void HmiStgTimerCancel(std::uint8_t k) {
  if (k < 4) HmiOsTimerCancel(kSettingsTimer[k]);
}
