/*
 * Emulates the controller's registers as an array of bytes, with the interrupt status and the
 * running list kept apart from it under one mutex. Driver writes are recorded and may start a
 * list; finishing it or asking for a retrace sets status bits, raises the interrupt if the mask
 * lets one through, and runs the handlers on the calling thread. The mutex is released before
 * hooks or handlers run, because they may come back in through read and write.
 */
#include "drv_fake_window.h"

#include "drv_display.h"
#include "egl_render.h"
#include "soc/core/intc.h"

namespace drv_test {

FakeWindow::FakeWindow() : regs_(DRV_REG_SIZE, 0) { soc::attach_device(DRV_REG_PHYS, DRV_REG_SIZE, this); }

FakeWindow::~FakeWindow() { soc::detach_device(this); }

uint32_t FakeWindow::read(uint32_t offset, unsigned width) {
  std::lock_guard<std::mutex> lock(mu_);
  uint32_t v = 0;
  for (unsigned i = 0; i < width; ++i) v |= uint32_t{regs_[offset + i]} << (8 * i);
  if (offset <= DRV_INT_STATUS && DRV_INT_STATUS < offset + width) {
    v = status_ >> (8 * (DRV_INT_STATUS - offset));
    if (width < 4) v &= (1u << (8 * width)) - 1;
  }
  // The start byte reads as 1 from the start of a list until finish_list(), whatever was last
  // stored there.
  if (offset == DRV_LIST_START && width == 1) v = running_ ? 1 : 0;
  return v;
}

void FakeWindow::write(uint32_t offset, uint32_t value, unsigned width) {
  std::function<void(const Write&)> hook;
  bool status = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    writes_.push_back({offset, value, width});
    hook = hook_;
    status = offset == DRV_INT_STATUS && width == 4;
    if (status) {
      // A 0 bit clears and a 1 bit keeps: writing ~0x02 removes only the finished-list flag.
      status_ &= value;
    } else {
      for (unsigned i = 0; i < width; ++i) regs_[offset + i] = static_cast<uint8_t>(value >> (8 * i));
      // Address and length are taken at this moment, so both must be written before the start
      // byte.
      if (offset == DRV_LIST_START && width == 1 && (value & 1)) {
        uint32_t addr = 0, words = 0;
        for (unsigned i = 0; i < 4; ++i) addr |= uint32_t{regs_[DRV_LIST_ADDR + i]} << (8 * i);
        for (unsigned i = 0; i < 4; ++i) words |= uint32_t{regs_[DRV_LIST_WORDS + i]} << (8 * i);
        starts_.push_back({addr, words & 0xFFFFFFu});
        running_ = true;
      }
    }
  }
  // A status bit may have been set while masked; unmasking it has to raise the interrupt then.
  if (!status && offset == DRV_INT_MASK) raise_if_pending();
  if (hook) hook({offset, value, width});
}

void FakeWindow::set_write_hook(std::function<void(const Write&)> hook) {
  std::lock_guard<std::mutex> lock(mu_);
  hook_ = std::move(hook);
}

uint32_t FakeWindow::r32(uint32_t offset) { return read(offset, 4); }
uint16_t FakeWindow::r16(uint32_t offset) { return static_cast<uint16_t>(read(offset, 2)); }
uint8_t FakeWindow::r8(uint32_t offset) {
  std::lock_guard<std::mutex> lock(mu_);
  return regs_[offset];
}

std::vector<FakeWindow::Start> FakeWindow::starts() {
  std::lock_guard<std::mutex> lock(mu_);
  return starts_;
}

bool FakeWindow::running() {
  std::lock_guard<std::mutex> lock(mu_);
  return running_;
}

std::vector<FakeWindow::Write> FakeWindow::writes() {
  std::lock_guard<std::mutex> lock(mu_);
  return writes_;
}

void FakeWindow::clear_writes() {
  std::lock_guard<std::mutex> lock(mu_);
  writes_.clear();
}

void FakeWindow::raise_if_pending() {
  bool pending;
  {
    std::lock_guard<std::mutex> lock(mu_);
    uint32_t mask = 0;
    for (unsigned i = 0; i < 4; ++i) mask |= uint32_t{regs_[DRV_INT_MASK + i]} << (8 * i);
    pending = (status_ & mask) != 0;
  }
  if (pending) soc::raise_irq(DRV_IRQ);
}

bool FakeWindow::finish_list() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!running_) return false;
    running_ = false;
    status_ |= DRV_INT_LIST_DONE;
  }
  raise_if_pending();
  run_interrupts();
  return true;
}

void FakeWindow::retrace() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    status_ |= DRV_INT_VSYNC0 | DRV_INT_VSYNC1;
  }
  raise_if_pending();
  run_interrupts();
}

void FakeWindow::settle() {
  // The bound ends the loop even if rendering never goes idle.
  for (int i = 0; i < 100; ++i) {
    // A handler may start the next list as one finishes, so this repeats until none is running.
    while (finish_list()) {
    }
    retrace();
    if (!running() && eglRenderActive.load() == 0) {
      retrace();
      return;
    }
  }
}

void run_interrupts() {
  // Handlers can raise further interrupts, so dispatching goes on until nothing is pending.
  while (soc::dispatch_pending()) {
  }
}

}  // namespace drv_test
