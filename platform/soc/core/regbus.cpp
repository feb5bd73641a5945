/*
 * Routes register accesses by physical address to attached device models and keeps the fault log.
 * An access is checked for width and alignment, finds its entry and counts itself as a user under
 * the bus mutex, then calls the device with that mutex released. The user count lets detach_device
 * wait for calls still running. The log has a mutex of its own, so faults can be recorded from
 * inside device code.
 */
#include "soc/core/regbus.h"

#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "soc/core/gpio_device.h"

namespace soc {
namespace {

struct Entry {
    uint64_t base = 0;
    uint32_t size = 0;
    Device* dev = nullptr;
    unsigned users = 0;  // accesses routed to dev and not yet returned
};

struct Bus {
    std::mutex mu;
    std::condition_variable idle;
    std::map<uint64_t, std::shared_ptr<Entry>> by_base;

    std::mutex fault_mu;
    std::vector<std::string> fault_log;
    unsigned long fault_dropped = 0;
    unsigned long fault_printed = 0;
};

constexpr size_t kMaxFaults = 10000;
constexpr unsigned long kPrintedFaults = 20;

Bus& bus() {
    static Bus* b = new Bus;  // lives as long as the process: threads may touch it at exit
    return *b;
}

void ensure_builtin_devices() {
    static std::once_flag once;
    // attach_device must not call this function: it runs inside this call_once, and re-entering
    // the same flag would deadlock.
    std::call_once(once, [] { detail::attach_gpio_device(); });
}

// The entry owning [phys, phys + len), with its user count raised; caller holds b.mu.
std::shared_ptr<Entry> lookup_locked(Bus& b, uint64_t phys, uint64_t len) {
    if (len == 0) len = 1;
    // Ranges do not overlap, so the entry with the highest base at or below phys is the single
    // candidate.
    auto it = b.by_base.upper_bound(phys);
    if (it == b.by_base.begin()) return nullptr;
    --it;
    const auto& e = it->second;
    // The whole access must fit: 4 bytes at 0xFFFE90FE end at 0xFFFE9102, past the GPIO block's
    // end at 0xFFFE9100. The last test catches a sum that wraps past 64 bits.
    if (phys < e->base || phys + len > e->base + e->size || phys + len < phys) return nullptr;
    return e;
}

class Access {
public:
    Access(uint64_t phys, unsigned width) {
        ensure_builtin_devices();
        Bus& b = bus();
        std::lock_guard<std::mutex> lock(b.mu);
        e_ = lookup_locked(b, phys, width);
        // Counted in the same locked section as the lookup, so a detach either sees this user or
        // has already removed the entry.
        if (e_) ++e_->users;
    }
    ~Access() {
        if (!e_) return;
        Bus& b = bus();
        std::lock_guard<std::mutex> lock(b.mu);
        if (--e_->users == 0) b.idle.notify_all();
    }
    Entry* entry() const { return e_.get(); }

private:
    std::shared_ptr<Entry> e_;
};

std::string hex(uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
    return buf;
}

bool check_access(const char* what, uint64_t phys, unsigned width) {
    // Tested before the modulo below, which would divide by zero for width 0.
    if (width != 1 && width != 2 && width != 4) {
        record_fault(std::string(what) + " of width " + std::to_string(width) + " at " + hex(phys));
        return false;
    }
    if (phys % width != 0) {
        record_fault(std::string(what) + std::to_string(width * 8) + " at unaligned address " + hex(phys));
        return false;
    }
    return true;
}

}  // namespace

Device::~Device() { detach_device(this); }

bool attach_device(uint64_t base, uint32_t size, Device* dev) {
    if (!dev || size == 0 || base + size < base) return false;
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mu);
    for (const auto& [k, e] : b.by_base) {
        if (e->dev == dev) return false;
        // The ranges are half-open: [0x1000, 0x1100) and [0x1100, 0x1200) can both be attached,
        // since 0x1100 < 0x1100 is false.
        if (base < e->base + e->size && e->base < base + size) return false;
    }
    auto e = std::make_shared<Entry>();
    e->base = base;
    e->size = size;
    e->dev = dev;
    b.by_base[base] = std::move(e);
    return true;
}

void detach_device(Device* dev) {
    if (!dev) return;
    Bus& b = bus();
    std::unique_lock<std::mutex> lock(b.mu);
    std::shared_ptr<Entry> found;
    for (auto it = b.by_base.begin(); it != b.by_base.end(); ++it) {
        if (it->second->dev == dev) {
            found = it->second;
            // Erased before the wait, so no new access can find the device while the old ones
            // drain; found keeps the entry and its count alive.
            b.by_base.erase(it);
            break;
        }
    }
    if (!found) return;
    b.idle.wait(lock, [&] { return found->users == 0; });
}

// The returned pointer is not counted as a use, so detach_device does not wait for its holder.
Device* find_device(uint64_t phys, uint32_t len, uint64_t* base_out) {
    ensure_builtin_devices();
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mu);
    auto e = lookup_locked(b, phys, len);
    if (!e) return nullptr;
    if (base_out) *base_out = e->base;
    return e->dev;
}

uintptr_t device_window(uint32_t base, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    return find_device(base, static_cast<uint32_t>(size), nullptr) ? static_cast<uintptr_t>(base) : 0;
}

uint32_t bus_read(uint64_t phys, unsigned width) {
    if (!check_access("read", phys, width)) return 0;
    Access a(phys, width);
    if (!a.entry()) {
        record_fault("read" + std::to_string(width * 8) + " at " + hex(phys) + ": no device there");
        return 0;
    }
    uint32_t v = a.entry()->dev->read(static_cast<uint32_t>(phys - a.entry()->base), width);
    if (width == 1) v &= 0xFFu;
    if (width == 2) v &= 0xFFFFu;
    return v;
}

void bus_write(uint64_t phys, uint32_t value, unsigned width) {
    if (!check_access("write", phys, width)) return;
    Access a(phys, width);
    if (!a.entry()) {
        record_fault("write" + std::to_string(width * 8) + " of " + hex(value) + " at " + hex(phys) +
                     ": no device there");
        return;
    }
    if (width == 1) value &= 0xFFu;
    if (width == 2) value &= 0xFFFFu;
    a.entry()->dev->write(static_cast<uint32_t>(phys - a.entry()->base), value, width);
}

void record_fault(const std::string& what) {
    Bus& b = bus();
    bool print = false;
    {
        std::lock_guard<std::mutex> lock(b.fault_mu);
        // The last slot is reserved for the count. The 10000th fault finds 9999 entries and adds
        // "1 more faults"; the next one rewrites that entry to "2 more faults".
        if (b.fault_log.size() < kMaxFaults - 1) {
            b.fault_log.push_back(what);
        } else {
            ++b.fault_dropped;
            std::string tail = std::to_string(b.fault_dropped) + " more faults";
            if (b.fault_log.size() < kMaxFaults) b.fault_log.push_back(tail);
            else b.fault_log.back() = tail;
        }
        print = b.fault_printed < kPrintedFaults;
        if (print) ++b.fault_printed;
    }
    if (print) std::fprintf(stderr, "soc fault: %s\n", what.c_str());
}

std::vector<std::string> faults() {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.fault_mu);
    return b.fault_log;
}

void clear_faults() {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.fault_mu);
    b.fault_log.clear();
    // fault_printed is kept, so the limit of 20 printed lines covers the whole process and does
    // not start again with an emptied log.
    b.fault_dropped = 0;
}

}  // namespace soc
