// Page memory and the infotainment last-screen frame.
#include "hmi_apps_calls.h"
#include "hmi_data_model.h"
#include "hmi_system.h"
#include "nw_sil.h"

// Waits here for the next HmiSysShowMainMenu, which passes it to the view and sets it back to 0,
// so one set affects one display.
std::uint32_t u32SysMenuTransition = 0;

void HmiSysSetMenuTransition(std::uint32_t kind) { u32SysMenuTransition = kind; }

// Stores any value unchecked; HmiSysGetLastActiveScreenValid does the range check on reading.
void HmiSysSetLastActiveScreen(std::uint8_t screen) { u8LastActiveScreenStatus = screen; }

std::uint8_t HmiSysGetLastActiveScreen(void) { return u8LastActiveScreenStatus; }

// Maps anything outside 1 to 3 to 0, so a stored 4 reads as 0. The stored value itself is not
// changed.
std::uint8_t HmiSysGetLastActiveScreenValid(void) {
  const std::uint8_t screen = u8LastActiveScreenStatus;
  return (screen >= 1 && screen <= 3) ? screen : 0;
}

// A page above 3 is ignored and the earlier page stays.
void HmiSysSetLastMainMenuPage(std::uint8_t page) {
  if (page <= 3) u8LastMainMenuPageStatus = page;
}

void HmiSysSetInfotainLastActiveScreen(std::uint8_t screen) { u8InfotainLastActiveScreenStatus = screen; }

// This getter also writes: a screen whose function is not configured is replaced by 0 in the data
// model. A stored 3 without a phone reads as 0 and stays 0, even if the phone is configured later.
std::uint8_t HmiSysGetInfotainLastActiveScreen(void) {
  // Screen 1 is the entertainment screen, 3 the phone screen.
  if ((u8InfotainLastActiveScreenStatus == 1 && u8VopsConfigEntertainment == 0) ||
      (u8InfotainLastActiveScreenStatus == 3 && u8VopsConfigPhone == 0))
    u8InfotainLastActiveScreenStatus = 0;
  return u8InfotainLastActiveScreenStatus;
}

void HmiSysSetInfotainLastMainMenuPage(std::uint8_t page) { u8InfotainLastMainMenuPageStatus = page; }

// Corrects the stored page as well as the result. Page 1 is the fallback because it depends on
// neither setting; for example, page 2 without a phone becomes 1.
std::uint8_t HmiSysGetInfotainLastMainMenuPage(void) {
  // Page 0 needs entertainment, page 2 a phone.
  if (u8InfotainLastMainMenuPageStatus == 0 && u8VopsConfigEntertainment == 0) u8InfotainLastMainMenuPageStatus = 1;
  if (u8InfotainLastMainMenuPageStatus == 2 && u8VopsConfigPhone == 0) u8InfotainLastMainMenuPageStatus = 1;
  return u8InfotainLastMainMenuPageStatus;
}

std::uint8_t HmiSysGetInfotainLastNavPage(void) { return u8InfotainLastNavPageStatus; }

std::uint8_t HmiSysGetInfotainLastEntertainmentPage(void) { return u8InfotainLastEntertainmentPageStatus; }

void HmiSysSetInfotainLastEntertainmentPage(std::uint8_t page) { u8InfotainLastEntertainmentPageStatus = page; }

// Stores the navigation page first, since the frame is filled from the data model and not from the
// argument. The other four values go out as stored: the corrections made by the two infotainment
// getters are included only if those getters ran before.
void HmiSysSendInfotainLastScreen(std::uint8_t navPage) {
  u8InfotainLastNavPageStatus = navPage;
  // The build buffer is never cleared: every signal of the frame is rewritten here.
  nw_sil_write_signal(u8FrameLastInfotainScreenCmd, SIG_INFOTAIN_LAST_SCREEN_CMD_u8InfotainLastActiveScreenStatus,
                      u8InfotainLastActiveScreenStatus);
  nw_sil_write_signal(u8FrameLastInfotainScreenCmd, SIG_INFOTAIN_LAST_SCREEN_CMD_u8InfotainLastMainMenuPageStatus,
                      u8InfotainLastMainMenuPageStatus);
  nw_sil_write_signal(u8FrameLastInfotainScreenCmd,
                      SIG_INFOTAIN_LAST_SCREEN_CMD_u8InfotainLastEntertainmentPageStatus,
                      u8InfotainLastEntertainmentPageStatus);
  nw_sil_write_signal(u8FrameLastInfotainScreenCmd, SIG_INFOTAIN_LAST_SCREEN_CMD_u8InfotainLastNavPageStatus,
                      u8InfotainLastNavPageStatus);
  nw_sil_write_signal(u8FrameLastInfotainScreenCmd, SIG_INFOTAIN_LAST_SCREEN_CMD_u8InfotainLastPhonePageStatus,
                      u8InfotainLastPhonePageStatus);
  // The apps task's queueing reports a refused message itself and drops it.
  sbus_apps_QueueMsg(SBUS_INFOTAIN_LAST_SCREEN_CMD_ID, u8FrameLastInfotainScreenCmd);
}
