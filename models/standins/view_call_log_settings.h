// The call log of the settings, information and test-mode page entries: each
// writes the call as the logic task made it, one line in the stand-in call log
// (HMI_STANDIN_LOG), both from the page units themselves and from their
// stand-ins in the tests of the logic side.
#pragma once

#include <cstdint>

#include "hmi_view_entry.h"

namespace hmi_view_calls {
void SettingsListShow(const tGfxSettingsMenu* m, std::uint32_t transition);
void SettingsCursorSet(std::int8_t row, std::uint32_t transition);
void SettingsMessageShow(const tGfxSettingsMessage* p, std::uint32_t transition);
void SettingsSharedLinesShow(const tGfxSettingsInfoLines* p, std::uint32_t transition);
void SettingsProgressStart(std::uint32_t ms);
void SettingsProgressHalt(void);
void SettingsProgressHide(void);
void HeaterTimerShow(const tGfxHeaterTimePage* p, std::uint32_t transition);
void DriverMonitoringShow(const tGfxDriverMonitoring* p, std::uint32_t transition);
void RbmShow(const tGfxRbmPage* p, std::uint32_t transition);
void AwdShow(const tGfxAwdTorque* p, std::uint32_t transition);
void AwdSharedLinesShow(const tGfxAwdConfirm* p, std::uint32_t transition);
void AwdProgressStart(std::uint32_t ms);
void AwdProgressHalt(void);
void AwdProgressHide(void);
void EtmLinesShow(const tGfxEtmLines* l);
void EtmHide(void);
}  // namespace hmi_view_calls
