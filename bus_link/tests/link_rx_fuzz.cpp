// Fuzz entry of the link layer's receive path: the input plays the vehicle
// micro's side of the wire, word by word, into the word driver and the link
// layer, with the test tables and the apps-task stand-in behind them. The SoC
// runs in step mode and no interrupt is dispatched, so the driver's and the
// link layer's threads never run: this entry calls their steps itself.
//
// Each input starts from a freshly opened link (its link-open frame in
// flight). It is a list of operations, each one byte followed by its operands:
//   0-3  a far word (two bytes, big-endian) exchanged and handed to the word
//        handler
//   4    a far acknowledgement: 0x5A, 0x5B or 0 by the next byte
//   5    the end of a TIP phase (the TIP handler)
//   6    the link layer handles the transfer's report and starts the next one
//   7    a supervision tick and a check of the word timeout
// The seeds are whole transfers: the start word, the far frame (length word,
// type and row word, data, checksum word), the zero words up to the end of the
// display's frame, the acknowledgement, the TIP phase's end and the report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "sbus_apps.h"
#include "sbus_drvr.h"
#include "sbus_mm.h"
#include "soc/core/intc.h"
#include "soc/sbus/sbus_wires.h"
#include "apps_stand_in.h"
#include "test_tables.h"

namespace {

template <class Fn>
void Locked(Fn fn) {
  sbus_apps_lock();
  fn();
  sbus_apps_unlock();
}

void Word(std::uint16_t w) {
  soc::sbus::spi_exchange(w);
  soc::CpuIrqGuard g;
  drvr_spi_word();
}

void CheckPump() {
  const std::uint16_t* next = drvr_pump.rx_next;
  if (next < drvr_rx_frame || next > drvr_rx_frame + DRVR_RX_FRAME_WORDS) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    soc::set_step_mode(true);
    soc::sbus::reset();
    standin::set_auto_recover(false);
    Locked([] {
      ec_event = 1;  // no supervision tick of the link's own
      fec_event = 0;
      mm_init();
    });
    return true;
  }();
  if (!ready) std::abort();
  Locked([] { mm_close(); });
  while (soc::dispatch_pending()) {
  }
  tables::reset();
  standin::reset();
  Locked([] { mm_open(); });
  std::size_t at = 0;
  auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
  for (unsigned ops = 0; at < size && ops < 4096; ++ops) {
    const std::uint8_t op = next() % 8;
    switch (op) {
      case 0:
      case 1:
      case 2:
      case 3: {
        const std::uint16_t hi = next();
        Word(static_cast<std::uint16_t>(hi << 8 | next()));
        break;
      }
      case 4: {
        const std::uint8_t k = next() % 3;
        Word(k == 0 ? DRVR_ACK_GOOD : k == 1 ? DRVR_ACK_BAD : 0);
        break;
      }
      case 5: {
        soc::CpuIrqGuard g;
        drvr_tip_event();
        break;
      }
      case 6:
        Locked([] { mm_process_transfer(); });
        break;
      default:
        Locked([] { mm_periodic_tick(); });
        {
          soc::CpuIrqGuard g;
          drvr_check_timeout();
        }
        break;
    }
    CheckPump();
  }
  Locked([] { mm_process_transfer(); });
  CheckPump();
  return 0;
}
