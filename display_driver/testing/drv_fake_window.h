// A stand-in for the display controller's register window in driver and render
// tests: registers are plain memory with the interrupt-status semantics, started
// lists are recorded and finish only when the test says so, and retraces happen
// only when the test asks. Used with the interrupt controller in step mode, so
// every interrupt runs on the test's thread at a known point.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "soc/core/regbus.h"

namespace drv_test {

class FakeWindow : public soc::Device {
 public:
  struct Start {
    uint32_t addr;
    uint32_t words;
  };
  struct Write {
    uint32_t offset;
    uint32_t value;
    unsigned width;
  };

  FakeWindow();
  ~FakeWindow() override;

  uint32_t read(uint32_t offset, unsigned width) override;
  void write(uint32_t offset, uint32_t value, unsigned width) override;

  // Register contents as last written (status as pending bits).
  uint32_t r32(uint32_t offset);
  uint16_t r16(uint32_t offset);
  uint8_t r8(uint32_t offset);

  // Lists started so far; the one running, if any, is the last.
  std::vector<Start> starts();
  bool running();
  std::vector<Write> writes();
  void clear_writes();
  // Called after every register write, on the writing thread, outside the
  // window's own lock (so it may finish lists or retrace); null removes it.
  void set_write_hook(std::function<void(const Write&)> hook);

  // The running list finishes (status 0x02) and pending interrupts run.
  bool finish_list();
  // A retrace of display 0 (status 0x04), pending interrupts run.
  void retrace();
  // Finishes every list and retraces until the ring is idle and every flip shown.
  void settle();

 private:
  void raise_if_pending();
  std::mutex mu_;
  std::vector<uint8_t> regs_;
  uint32_t status_ = 0;
  bool running_ = false;
  std::vector<Start> starts_;
  std::vector<Write> writes_;
  std::function<void(const Write&)> hook_;
};

// Runs every dispatchable interrupt on the calling thread.
void run_interrupts();

}  // namespace drv_test
