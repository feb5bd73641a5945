// The bounded readers of the ETM data items.
#include <algorithm>

#include "hmi_data_model.h"
#include "hmi_etm.h"

// Defines one reader per ETM data item by running four macros over the header's item lists;
// out-of-range values are replaced by a bound, never reported. Token pasting builds both names:
// (u16, RomLevel) yields HmiEtmGetRomLevel, which reads u16EtmRomLevel.
#define HMI_ETM_CHARACTER(type, name)                               \
  std::uint32_t HmiEtmGet##name(void) {                             \
    const std::uint32_t c = type##Etm##name;                        \
    return c < 33 ? 32 : c > 126 ? 126 : c;                         \
  }
#define HMI_ETM_FLAG(type, name) \
  std::uint32_t HmiEtmGet##name(void) { return type##Etm##name != 0 ? 1 : 0; }
// The explicit 32-bit type lets 8-, 16- and 32-bit items share one comparison.
#define HMI_ETM_BOUNDED(type, name, max) \
  std::uint32_t HmiEtmGet##name(void) { return std::min<std::uint32_t>(type##Etm##name, max); }
#define HMI_ETM_PLAIN(type, name) \
  std::uint32_t HmiEtmGet##name(void) { return type##Etm##name; }

HMI_ETM_CHARACTER_ITEMS(HMI_ETM_CHARACTER)
HMI_ETM_FLAG_ITEMS(HMI_ETM_FLAG)
HMI_ETM_BOUNDED_ITEMS(HMI_ETM_BOUNDED)
HMI_ETM_PLAIN_ITEMS(HMI_ETM_PLAIN)

std::int32_t HmiEtmGetCoolantTemp(void) { return static_cast<std::int32_t>(u8EtmCoolantTemp) - 60; }
