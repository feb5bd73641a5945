// libFuzzer entry (clang only, built with HMI_RX_LIBFUZZER=ON). The first input
// with the low bit of its first byte set completes the initialisation; the
// inputs before it take the handlers' first phase, all after it the second.
#include <cstddef>
#include <cstdint>

#include "hmi_init.h"
#include "hmi_rx_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = HmiRxFuzzSetUp();
  if (!ready || size < 1) return 0;
  static bool completed = false;
  if ((data[0] & 1) && !completed) {
    HmiRxFuzzCompleteInit();
    completed = true;
  }
  HmiRxFuzzOne(data + 1, size - 1);
  return 0;
}
