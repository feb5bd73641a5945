// The call log of the info pop-up, tray, submenu, phone, right-hand frame and
// driver-assistance entries: each writes the call as the logic task made it, one
// line in the stand-in call log (HMI_STANDIN_LOG), both from the screen units
// themselves and from their stand-ins in the tests of the logic side.
#pragma once

#include <cstdint>

#include "hmi_view_entry.h"

namespace hmi_view_calls {
void InfoTrayShow(const tGfxInfoTray* t);
void InfoSubmenuShow(const tGfxInfoSubmenu* p);
void PhoneListShow(const tGfxInfoList* p);
void PhoneCallShow(const tGfxPhoneActiveCall* p);
void PhoneDurationSet(const tGfxPhoneActiveCall* p);
void InfoPopupShow(const tGfxInfoPopup* p);
void InfoPopupChoiceShow(const tGfxInfoPopupChoice* p);
void InfoPopupWaitShow(const wchar_t* text);
void InfoPopupDestinationShow(const wchar_t lines[2][30]);
void InfoPopupHide(void);
void DasUpdate(const tGfxDasScreen* d);
void DasHide(void);
void RhsSecondaryScaleSet(std::uint32_t value);
}  // namespace hmi_view_calls
