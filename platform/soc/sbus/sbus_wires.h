// The SBUS peripherals of the simulated display processor and the far end of
// their wires: the external-interrupt controller, the SPI controller, the TIP
// interrupt block, and the TIP line (pin 2 of the GPIO block).
//
// install() attaches the three device models to the register bus (once per
// process) and connects the TIP line to the GPIO block; it is called before the
// display's SBUS driver maps its registers. The display reaches the models only
// through its register accesses; the vehicle micro (platform/vehicle/) reaches
// them through the far-end calls below.
//
// External-interrupt controller, 0xFFFE4000 (0x10 bytes of 32-bit registers):
//   +0x0 enable   bit 2 RTR, bit 3 RTS: 1 lets the line's request interrupt
//   +0x4 request  bit 2 RTR, bit 3 RTS: set by a detected edge; a write clears
//                 the bits written 0 and leaves the others (writing 1 sets none)
//   +0x8 mode     bits 5:4 RTR, bits 7:6 RTS: 0 falling edge, 1 rising edge,
//                 2 either edge, 3 no detection
// An edge that its mode detects sets the request bit whether or not the line is
// enabled; the request stays until written 0. Interrupt 12 (RTR) or 13 (RTS) is
// raised when a request bit is set while its enable bit is 1, and when an
// enable bit goes from 0 to 1 while its request bit is set.
//
// SPI controller, 0xFFF40000 (0x10 bytes):
//   +0x0 control  0x10403: 16-bit words, the display is the clocked end
//   +0x4 control  0x10000F11 switches the controller on, 0 off
//   +0x8 data     read: the word received in the last exchange; write: the
//                 next word to send (low 16 bits)
// The controller is on while +0x4 holds 0x10000F11 (with +0x0 = 0x10403).
// Switching it off empties the transmit register. A data write while it is off,
// or switching it on with another +0x0, records a fault. The far end clocks one
// exchange at a time (spi_exchange): the display's loaded word goes out, the far
// end's word comes in, and the transmit register is empty again until the
// display writes the next word.
//
// TIP interrupt block, 0xFFF42000 (0x100 bytes; plain storage except):
//   +0x18 request  bit 2: set by a detected TIP edge; a write clears the bits
//                  written 0 (writing 1 sets none)
//   +0x1C enable   bit 2: 1 lets the request raise interrupt 7
//   +0x20          bit 2: 1 detects rising edges of TIP (the line released)
//   +0x24          bit 2: 1 detects falling edges of TIP
//   +0x30          bits 3:0: 3 selects the pin's glitch filter
// With the filter selected, a request that a TIP edge set is withdrawn when the
// line goes back to its old level before the request has been written 0: a
// stale "released" request from before a new transfer phase never ends that
// phase. Interrupt 7 is raised as for the external-interrupt controller.
//
// TIP line: a wired-AND with a pull-up of what both ends drive. The display
// drives it through GPIO pin 2 (direction bit 2 = 1 and data bit 2 = 0 pull it
// low); the far end holds it low with far_hold_tip(true). GPIO data bit 2 reads
// back the line's level.
//
// Lines driven by the far end: RTR (external-interrupt line of bit 2) and RTS
// (bit 3). Both start low.
#pragma once

#include <cstdint>
#include <functional>

namespace soc::sbus {

constexpr uint64_t kEicBase = 0xFFFE4000u;
constexpr uint32_t kEicSize = 0x10u;
constexpr uint64_t kSpiBase = 0xFFF40000u;
constexpr uint32_t kSpiSize = 0x10u;
constexpr uint64_t kTipBase = 0xFFF42000u;
constexpr uint32_t kTipSize = 0x100u;

constexpr int kRtrIrq = 12;
constexpr int kRtsIrq = 13;
constexpr int kTipIrq = 7;
constexpr int kTipPin = 2;

constexpr uint32_t kEicRtrBit = 1u << 2;
constexpr uint32_t kEicRtsBit = 1u << 3;
constexpr uint32_t kSpiControl0 = 0x10403u;
constexpr uint32_t kSpiControlOn = 0x10000F11u;

// Attaches the devices (first call) and connects the TIP line to the GPIO
// block; safe to call again (after soc::reset_for_test it reconnects the line).
void install();
// Every register, latch and far-end line back to its power-on state (the
// devices stay attached); also reconnects the TIP line. Tests only.
void reset();

// ---- far end ----------------------------------------------------------------
void set_rtr(bool level);
bool rtr();
void set_rts(bool level);
bool rts();

// The far end pulls TIP low (true) or releases it (false).
void far_hold_tip(bool low);
bool far_holds_tip();
bool tip_level();                 // the line's level (wired-AND)
uint64_t tip_falls();             // falling edges of the line so far
uint64_t tip_rises();             // rising edges of the line so far

bool spi_on();
bool spi_loaded();                // the display has written a word since the last exchange
// One exchange: returns the display's word (0 when none was loaded, which
// also counts as an underrun) and hands far_word to the display.
uint16_t spi_exchange(uint16_t far_word);
uint64_t spi_exchanges();
uint64_t spi_underruns();

// Called after every display-side change the far end may wait for: a write to
// the SPI controller, a change of the TIP line. Runs on the writer's thread
// (which may hold the CPU interrupt lock): it must not block. One listener;
// an empty function removes it.
void set_change_listener(std::function<void()> listener);

// ---- inspection (tests) -----------------------------------------------------
uint32_t eic_reg(uint32_t offset);
uint32_t spi_reg(uint32_t offset);   // +0x8: the transmit register
uint32_t tip_reg(uint32_t offset);

}  // namespace soc::sbus
