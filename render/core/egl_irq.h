// Masked section of the render layer and the display driver: state that the
// display interrupt's callbacks share with the drawing thread is changed only
// while the CPU interrupt lock is held (the interrupt handler runs holding it).
#pragma once

class EglIrqGuard {
 public:
  EglIrqGuard();
  ~EglIrqGuard();
  EglIrqGuard(const EglIrqGuard&) = delete;
  EglIrqGuard& operator=(const EglIrqGuard&) = delete;
};
