/*
 * Masks interrupts from a guard's construction until its destruction.
 */
#include "egl_irq.h"

#include "kernel/kernel.h"

EglIrqGuard::EglIrqGuard() { InterruptDisable(); }
EglIrqGuard::~EglIrqGuard() { InterruptEnable(); }
