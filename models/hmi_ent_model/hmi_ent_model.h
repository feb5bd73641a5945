// Entertainment model.
//
// Entry points of the generated chart "hmi_ent_model" and its interface code, as the
// logic task and the other models call them. Every one runs in the HMI Logic Task.
#pragma once

#include <cstdint>

#include "hmi_view_entry.h"

// The chart's event variable; -1 = no event.
extern std::int32_t _sfEvent_hmi_ent_model_;

// Sets _sfEvent_hmi_ent_model_ to -1.
void hmi_ent_model_resetEvent(void);
// Clears the chart's data and state (chart inactive).
void hmi_ent_model_initialize(void);
// Runs the chart once for the current event; the first call activates it.
void hmi_ent_model_chart(void);
// Broadcasts the model's start event.
void hmi_ent_model_evStart(void);
// The system model shows (enter) or leaves (exit) the entertainment screen.
void hmi_ent_model_evEnter(void);
void hmi_ent_model_evExit(void);
void hmi_ent_model_evLanguageChanged(void);
// Stores bit 0 of on as the call pop-up flag; shown (1) or ended (0).
void hmi_ent_model_evCallPopup(std::uint32_t on);
// Buttons 0 up, 1 down, 2 OK, 3 right, 4 left; values 1 pressed, 0 released, 3 held.
void hmi_ent_model_button(std::uint8_t button, std::uint8_t value);

// The command of the vehicle completed: the menu goes back to the source screen.
void hmi_ent_model_evCmdComplete(void);
// Event 20: data changed.
void hmi_ent_model_evDataChanged(void);
// List type 3 (the source list) refreshes the menu; other types do nothing.
void hmi_ent_model_evListBrowser(std::uint8_t listType);
// 1 while the entertainment screen shows its please-wait or CD error pop-up.
std::uint8_t hmi_ent_model_isPopupShown(void);
// Soft timer 25 (the CD error pop-up): 1; other ids 0.
std::uint8_t hmi_ent_model_softTimerExpired(std::uint8_t id);

// ---- interface code -----------------------------------------------------------------

// Pop-up reasons: bit 0 the CD cannot be read, bit 1 the list browser waits.
inline constexpr std::uint32_t HMI_ENT_REASON_CD = 1;
inline constexpr std::uint32_t HMI_ENT_REASON_LIST = 2;

// 1 after the driver cancelled the please-wait pop-up; cleared by the chart.
extern std::uint8_t bEntPleaseWaitCancel;

void HmiEntSetWaitReason(std::uint32_t mask);
void HmiEntClearWaitReason(std::uint32_t mask);
// 1 when the CD reason is set, else 2 when the list reason is, else 0.
std::uint32_t HmiEntGetWaitReason(void);
// ENTERTAIN_CMD: code in bits 0-3, value in bits 4-7 (each cut to 4 bits).
void HmiEntSendCommand(std::uint8_t code, std::uint8_t value);
void HmiEntSendDownCommand(void);
void HmiEntSendUpCommand(void);
void HmiEntSendPleaseWaitCancel(void);
void HmiEntSendListClearOvantaUnavail(void);
// Run on every data change before the chart's regions see it.
void HmiEntUpdateWaitReasons(void);
void HmiEntUpdateCdError(void);
void HmiEntUpdateListWait(void);
// The screen to show: 1 link lost, 2 audio off, 3 the source menu, 4..26 the
// entertainment base + 4, 0 a base outside the entertainment screens.
std::uint32_t HmiEntAudioState(void);
std::uint32_t HmiEntBandTextId(std::uint8_t band);
void HmiEntShowPleaseWait(void);
void HmiEntHidePopup(void);
// Back to the start state (tests and initialisation).
void HmiEntInterfaceReset(void);

// ---- source screens ------------------------------------------------------------------

void HmiEntShowCommLost(void);
void HmiEntShowAudioOff(void);
void HmiEntShowSource0(void);
void HmiEntShowSource1(void);
void HmiEntShowRadio(void);
void HmiEntShowAmHd(void);
void HmiEntShowAm(void);
void HmiEntShowFmHd(void);
void HmiEntShowFm(void);
void HmiEntShowSat1(void);
void HmiEntShowSat2(void);
void HmiEntShowSat3(void);
void HmiEntShowSat4(void);
void HmiEntShowDab1(void);
void HmiEntShowDab2(void);
void HmiEntShowDab3(void);
void HmiEntShowCd1(void);
void HmiEntShowCd2(void);
void HmiEntShowCdFile(void);
void HmiEntShowCdTrack(void);
void HmiEntShowOvantaInvalid(void);
void HmiEntShowOvantaMessage2(void);
void HmiEntShowOvantaMessage(void);
void HmiEntShowOvantaSource(void);
void HmiEntShowOvantaMedia(void);
void HmiEntShowCdError(void);
// The builder of an audio-state code 1, 2 or 4..26 (null for the others).
using HmiEntBuilder = void (*)(void);
HmiEntBuilder HmiEntBuilderFor(std::uint32_t code);

// ---- source menu ---------------------------------------------------------------------

struct tEntBandEntry {
  std::uint32_t text;
  std::uint32_t code;  // ENTERTAIN_CMD code sent when chosen
  std::uint32_t reserved;
};
struct tEntBandList {
  std::uint8_t count;
  const void* selection;  // not read
  const tEntBandEntry* entries;
};
struct tEntMenuItem {
  std::uint32_t text;  // or the list entry 0..7 of a dynamic item
  std::uint32_t dynamic;
  const tEntBandList* bands;
  std::uint32_t request;
  std::uint8_t (*status)(void);
  std::uint8_t (*visible)(void);
};
struct tEntMenuState {
  std::uint8_t selected;
  std::uint8_t page;
  std::uint8_t firstRow;
  std::uint8_t lastPage;
  std::uint8_t count;
  std::uint8_t band;
};
struct tEntMenu {
  std::uint8_t count;
  tEntMenuState* state;
  std::uint32_t title;
  const tEntMenuItem* items;
};

extern const tEntMenu stEntMenuMain;
extern tEntMenuState stEntMenuMainState;
extern const tEntMenu* stEntMenuCurrent;
extern const tEntMenuItem* stEntActiveMenu[15];
extern tGfxEntertainmentMenu stGfxEntertainmentMenu;

void HmiEntBuildActiveMenu(void);
void HmiEntDrawMenu(void);
void HmiEntRefreshMenu(void);
void HmiEntRefreshMenuKeep(void);
void HmiEntMenuUp(void);
void HmiEntMenuDown(void);
void HmiEntBandNext(void);
void HmiEntBandPrevious(void);
std::uint8_t HmiEntIsFirstBand(void);
void HmiEntActivateItem(void);
