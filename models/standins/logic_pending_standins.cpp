// Stand-ins for the logic task's status-text helpers, until they are built.
#include <string>

#include "hmi_sys_status.h"
#include "standin_format.h"
#include "standin_record.h"

void HmiSysRefreshStatus(void) { hmi_standin::Record("HmiSysRefreshStatus()"); }

void HmiSysShowDte(std::uint16_t dte, std::uint8_t units) {
  hmi_standin::Record("HmiSysShowDte(" + hmi_standin::Num(dte) + ", " + hmi_standin::Num(units) + ")");
}
