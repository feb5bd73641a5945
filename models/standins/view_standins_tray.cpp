// Stand-ins for the tray, submenu and phone entries, for the tests that run the
// logic side without the view: each records its call.
#include "hmi_view_entry.h"
#include "view_call_log_rhs.h"

void HmiViewInfoTrayShow(const tGfxInfoTray* t) { hmi_view_calls::InfoTrayShow(t); }
void HmiViewInfoSubmenuShow(const tGfxInfoSubmenu* p) { hmi_view_calls::InfoSubmenuShow(p); }
void HmiViewPhoneListShow(const tGfxInfoList* p) { hmi_view_calls::PhoneListShow(p); }
void HmiViewPhoneCallShow(const tGfxPhoneActiveCall* p) { hmi_view_calls::PhoneCallShow(p); }
void HmiViewPhoneDurationSet(const tGfxPhoneActiveCall* p) { hmi_view_calls::PhoneDurationSet(p); }
