// The register bus of the simulated display processor.
//
// Every register access of a driver (in8/in16/in32/out8/out16/out32 of
// "kernel/kernel.h") reaches the bus at once and is routed by physical address
// to the device model that owns the address. A device model derives from
// soc::Device and attaches itself for its address range; the bus calls its
// read/write with the offset relative to the range's base.
//
// Rules:
//  * Ranges never overlap: attach_device refuses a range that touches an
//    attached one.
//  * read/write are called on the accessing thread (a driver thread, the SoC's
//    interrupt thread, a test), with no bus lock held: a device model guards
//    its own state, and may raise interrupts (soc::raise_irq) from inside.
//    An access may call back into the bus (it is not locked), but a device
//    must never detach itself from inside its own read/write.
//  * detach_device waits until accesses already routed to the device have
//    returned; once it returns the device is never called again. Device's
//    destructor detaches as a last resort, but a derived class should detach
//    in its own destructor, before its members go.
//  * An access nobody owns, a width other than 1, 2 or 4, or an offset not a
//    multiple of the width is not passed on: it records a fault and reads 0.
//
// The fault log collects every rule broken by a driver against any device
// model (device models call record_fault themselves for their own rules). A
// healthy run has no faults; tests assert faults().empty().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace soc {

class Device {
public:
    virtual ~Device();
    // width in bytes: 1, 2 or 4; offset relative to the device's base, a
    // multiple of width. A narrower read returns the value in the low bits.
    virtual uint32_t read(uint32_t offset, unsigned width) = 0;
    virtual void write(uint32_t offset, uint32_t value, unsigned width) = 0;
};

// Attaches dev for physical [base, base + size). false (nothing attached) when
// size is 0, dev is null or already attached, or the range overlaps another.
bool attach_device(uint64_t base, uint32_t size, Device* dev);
// Detaches dev (no-op when not attached); see the waiting rule above.
void detach_device(Device* dev);
// The device owning the whole of [phys, phys + len) (len 0 counts as 1), with
// its base in *base_out (when not null); nullptr when no single device owns it.
Device* find_device(uint64_t phys, uint32_t len, uint64_t* base_out);

// One access through the bus, as the register accessors make it.
uint32_t bus_read(uint64_t phys, unsigned width);
void bus_write(uint64_t phys, uint32_t value, unsigned width);

// The mapped base of a device window for physical [base, base + size): base
// itself when one device owns the whole range (the accessors take physical
// addresses), else 0. Same shape as physmem::DeviceWindowLookup.
uintptr_t device_window(uint32_t base, size_t size);

// The fault log, shared by every device model. Each entry is one line of text;
// the first few are also printed to stderr with the prefix "soc fault: ".
// At most 10000 entries are kept; later ones are counted in the last entry.
void record_fault(const std::string& what);
std::vector<std::string> faults();
void clear_faults();

}  // namespace soc
