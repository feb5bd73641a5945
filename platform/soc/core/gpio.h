// The general-purpose I/O block of the display processor: 0x100 bytes of
// 32-bit registers at physical 0xFFFE9000, always attached to the register bus.
//
// Layout. Four ports p = 0..3: data register at 0x00 + 4p, direction register
// at 0x10 + 4p (bit = 1: this end drives the pin). Every other register is
// plain storage. Every register stores what was written and gpio_reg returns
// the stored value.
//
// Pins and levels. Pin n is bit n % 32 of port n / 32 (the SBUS TIP line is
// pin 2: port 0 bit 2; the power-on line of start-up is pin 36: port 1 bit 4).
// Every pin's line is a wired-AND with a pull-up: its level (gpio_level) is 1
// unless this end drives it low (direction bit 1 and data bit 0) or the far
// end pulls it low (gpio_set_external_input(pin, false)).
// Reading a data register returns, for a wired pin, its line level (for a pin
// this end drives high but the far end pulls low: 0), and for every other pin
// the value written. Wired pins: pin 2 (TIP) from reset, and every pin that
// gpio_set_external_input has been called for. So the far end of the TIP line
// calls gpio_set_external_input(2, false) to hold it and (2, true) to release
// it, and an input pin from some other source is set the same way; output
// pins keep reading back what was written, read-modify-write included.
//
// Listeners. gpio_on_output_change registers a listener that is called after
// every register write through the bus, with the register's offset and the
// value stored, on the writer's thread, outside any GPIO lock (the writer may
// hold the CPU interrupt lock: a listener must not block). A listener may call
// any function of this header. Changes of external inputs call no listener.
#pragma once

#include <cstdint>
#include <functional>

namespace soc {

constexpr uint64_t kGpioBase = 0xFFFE9000u;
constexpr uint32_t kGpioSize = 0x100u;
constexpr int kGpioPins = 128;

uint32_t gpio_reg(uint32_t offset);          // stored value; offset < 0x100, 4-aligned
bool gpio_level(int pin);                    // the line's level
bool gpio_driven_low(int pin);               // this end drives it low
void gpio_set_external_input(int pin, bool level);

using GpioListener = std::function<void(uint32_t offset, uint32_t value)>;
int gpio_on_output_change(GpioListener listener);   // returns a token
void gpio_remove_listener(int token);

// All registers 0, every external input released (1), only pin 2 wired, no
// listeners.
void gpio_reset();

}  // namespace soc
