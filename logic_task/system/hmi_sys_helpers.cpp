// System helpers that combine model queries or hand a record to a screen unit.
#include "hmi_classic_model/hmi_classic_model.h"
#include "hmi_data_model.h"
#include "hmi_economy_model/hmi_economy_model.h"
#include "hmi_ent_model/hmi_ent_model.h"
#include "hmi_eol_model/hmi_eol_model.h"
#include "hmi_nav_model/hmi_nav_model.h"
#include "hmi_phone_model/hmi_phone_model.h"
#include "hmi_settings_model/hmi_settings_model.h"
#include "hmi_system.h"

tGfxClusterMode stSysClusterMode = {};

void HmiSysEolExit(void) { hmi_eol_model_evExit(); }

void HmiSysEolShowScreen(std::uint32_t id) {
  // The range is checked on the full 32 bits before the cast. The other way round, id 256 would
  // become 0 and show screen 0.
  if (id <= 2) hmi_eol_model_evScreen(static_cast<std::uint8_t>(id));
}

void HmiSysSetClusterMode(std::uint8_t mode, std::uint8_t enable) {
  // Any non-zero enable counts, and modes other than 0 and 2 are never animated.
  const bool animate =
      enable != 0 && u8WelcomeConfig != 0 && (mode == 2 || (mode == 0 && u8SysPointerRetraction != 0));
  stSysClusterMode.mode = mode;
  stSysClusterMode.animate = animate ? 1 : 0;
  HmiViewClusterModeSet(&stSysClusterMode);
}

// Each model's answer is reduced to 1, whichever is busy.
std::uint32_t HmiSysLhsPageActive(void) {
  if (hmi_economy_model_isResetActive() != 0) return 1;
  if (hmi_classic_model_isResetActive() != 0) return 1;
  if (hmi_settings_model_isConfirmShown() != 0) return 1;
  return 0;
}

// Navigation is asked first, so its non-zero answer wins. The hiding is reached only when both
// models answer 0, so a pop-up they report stays up.
std::int32_t HmiSysInfoPopupHideIfIdle(void) {
  const std::int32_t nav = hmi_nav_model_isPopupShown();
  if (nav != 0) return nav;
  const std::int32_t ent = hmi_ent_model_isPopupShown();
  if (ent != 0) return ent;
  return HmiPhnHidePopup();
}
