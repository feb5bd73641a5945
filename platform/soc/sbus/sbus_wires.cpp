/*
 * Models three register blocks and the wires that join the display side to a far end: an interrupt
 * controller with the RTR and RTS inputs, an SPI controller, and the TIP interrupt block with its
 * GPIO line. Register writes come in through the devices' write(), and the far end uses the free
 * functions at the bottom. Each device changes its state under its own mutex and raises interrupts
 * or calls the change listener after releasing it. SPI writes and TIP level changes reach the
 * listener, RTR and RTS changes do not. install() or reset() has to run before the blocks answer
 * on the bus.
 */
#include "soc/sbus/sbus_wires.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "soc/core/gpio.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"

namespace soc::sbus {
namespace {

std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// Puts a narrow write into its byte lanes and keeps the rest of the register. With old 0x11223344,
// offset 1, value 0xAB and width 1, the shift is 8 and the mask 0xFF00, giving 0x1122AB44. Width 4
// has its own mask because shifting a 32-bit value by 32 is undefined.
uint32_t merge_width(uint32_t old, uint32_t offset, uint32_t value, unsigned width) {
    const unsigned shift = (offset & 3u) * 8;
    const uint32_t mask = (width == 4 ? 0xFFFFFFFFu : ((1u << (width * 8)) - 1u)) << shift;
    return (old & ~mask) | ((value << shift) & mask);
}

// The listener of display-side changes, shared by the SPI and TIP models. It
// is set from static constructors of other units (the process puts its vehicle
// micro on the wires before main), so it lives on the heap, built on first use:
// a namespace-scope std::function would be initialised at this unit's turn and
// wipe a listener set earlier. Never destroyed, like the devices: the threads
// on both ends may change the wires until the process ends.
struct Listener {
    std::mutex mu;
    std::function<void()> fn;
};
Listener& listener() {
    static Listener* l = new Listener;
    return *l;
}

// Calls a copy of the listener with the mutex released, so the listener may change the wires or
// replace itself without deadlock. A listener replaced meanwhile can still get this one call.
void notify_change() {
    Listener& l = listener();
    std::function<void()> fn;
    {
        std::lock_guard<std::mutex> lock(l.mu);
        fn = l.fn;
    }
    if (fn) fn();
}

// ---- external-interrupt controller --------------------------------------------

class Eic final : public Device {
public:
    ~Eic() override { detach_device(this); }

    uint32_t read(uint32_t offset, unsigned width) override {
        std::lock_guard<std::mutex> lock(mu_);
        return reg_locked(offset & ~3u) >> ((offset & 3u) * 8);
    }

    void write(uint32_t offset, uint32_t value, unsigned width) override {
        const uint32_t aligned = offset & ~3u;
        uint32_t raise = 0;
        {
            std::lock_guard<std::mutex> lock(mu_);
            // Bytes outside a narrow write keep their current value, so a byte write to the
            // request register cannot clear requests in the other bytes.
            const uint32_t v = merge_width(reg_locked(aligned), offset, value, width);
            switch (aligned) {
            case 0x0: {
                // A request latched while its bit was disabled is delivered when the bit is
                // switched on. Writing the same enable value again gives no new bits and so no
                // second interrupt.
                const uint32_t newly = v & ~enable_;
                enable_ = v;
                raise = newly & request_;
                break;
            }
            case 0x4:
                request_ &= v;  // bits written 0 are cleared
                break;
            case 0x8:
                mode_ = v;
                break;
            default:
                record_fault("eic: write to unknown register +" + hex(aligned));
                return;
            }
        }
        raise_lines(raise);
    }

    void set_line(uint32_t bit, bool level) {
        uint32_t raise = 0;
        {
            std::lock_guard<std::mutex> lock(mu_);
            bool& cur = bit == kEicRtrBit ? rtr_ : rts_;
            // The same level again is no edge, so repeated calls latch nothing.
            if (cur == level) return;
            cur = level;
            const unsigned shift = bit == kEicRtrBit ? 4 : 6;
            const uint32_t mode = (mode_ >> shift) & 3u;
            // Mode 0 detects the falling edge, 1 the rising edge, 2 both, and 3 neither. RTR has
            // its mode in bits 4 and 5, RTS in bits 6 and 7: mode_ 0x10 makes RTR rising and
            // leaves RTS falling.
            const bool detected = (mode == 0 && !level) || (mode == 1 && level) || mode == 2;
            if (!detected) return;
            // Latched even while disabled; the enable write picks it up later.
            request_ |= bit;
            if (enable_ & bit) raise = bit;
        }
        raise_lines(raise);
    }

    bool line(uint32_t bit) {
        std::lock_guard<std::mutex> lock(mu_);
        return bit == kEicRtrBit ? rtr_ : rts_;
    }

    uint32_t reg(uint32_t offset) {
        std::lock_guard<std::mutex> lock(mu_);
        return reg_locked(offset & ~3u);
    }

    void reset() {
        std::lock_guard<std::mutex> lock(mu_);
        enable_ = request_ = mode_ = 0;
        rtr_ = rts_ = false;
    }

private:
    uint32_t reg_locked(uint32_t aligned) const {
        switch (aligned) {
        case 0x0: return enable_;
        case 0x4: return request_;
        case 0x8: return mode_;
        default: return 0;
        }
    }

    static void raise_lines(uint32_t bits) {
        if (bits & kEicRtrBit) raise_irq(kRtrIrq);
        if (bits & kEicRtsBit) raise_irq(kRtsIrq);
    }

    std::mutex mu_;
    uint32_t enable_ = 0, request_ = 0, mode_ = 0;
    bool rtr_ = false, rts_ = false;
};

// ---- SPI controller -----------------------------------------------------------

class Spi final : public Device {
public:
    ~Spi() override { detach_device(this); }

    uint32_t read(uint32_t offset, unsigned width) override {
        std::lock_guard<std::mutex> lock(mu_);
        uint32_t v = 0;
        switch (offset & ~3u) {
        case 0x0: v = ctl0_; break;
        case 0x4: v = ctl4_; break;
        case 0x8: v = rx_; break;
        default: break;
        }
        return v >> ((offset & 3u) * 8);
    }

    void write(uint32_t offset, uint32_t value, unsigned width) override {
        const uint32_t aligned = offset & ~3u;
        {
            std::lock_guard<std::mutex> lock(mu_);
            switch (aligned) {
            case 0x0:
                ctl0_ = merge_width(ctl0_, offset, value, width);
                break;
            case 0x4: {
                const uint32_t v = merge_width(ctl4_, offset, value, width);
                ctl4_ = v;
                // Switching off drops a word that was loaded but not exchanged, so it cannot go
                // out after the next switch-on.
                if (v == 0) {
                    loaded_ = false;
                    tx_ = 0;
                } else if (v != kSpiControlOn) {
                    record_fault("spi: control +0x4 written " + hex(v));
                } else if (ctl0_ != kSpiControl0) {
                    record_fault("spi: switched on with control +0x0 = " + hex(ctl0_));
                }
                break;
            }
            case 0x8:
                if (!on_locked()) {
                    record_fault("spi: data written while the controller is off");
                    return;
                }
                tx_ = merge_width(tx_, offset, value, width) & 0xFFFFu;
                loaded_ = true;
                break;
            default:
                record_fault("spi: write to unknown register +" + hex(aligned));
                return;
            }
        }
        // Called with mu_ released, because a listener that asks spi_loaded() or spi_exchange()
        // takes the same mutex, which is not recursive.
        notify_change();
    }

    bool on() {
        std::lock_guard<std::mutex> lock(mu_);
        return on_locked();
    }
    bool loaded() {
        std::lock_guard<std::mutex> lock(mu_);
        return on_locked() && loaded_;
    }

    // Swaps one word with the far end. A loaded word goes out once: after 0x1234 is written, the
    // first exchange returns 0x1234, and a second without a new write returns 0 and counts an
    // underrun. The far word replaces rx_ in both cases, even if the previous one was not read.
    uint16_t exchange(uint16_t far_word) {
        std::lock_guard<std::mutex> lock(mu_);
        uint16_t out = 0;
        if (loaded_ && on_locked()) {
            out = static_cast<uint16_t>(tx_);
        } else {
            ++underruns_;
        }
        loaded_ = false;
        rx_ = far_word;
        ++exchanges_;
        return out;
    }

    uint64_t exchanges() {
        std::lock_guard<std::mutex> lock(mu_);
        return exchanges_;
    }
    uint64_t underruns() {
        std::lock_guard<std::mutex> lock(mu_);
        return underruns_;
    }

    uint32_t reg(uint32_t offset) {
        std::lock_guard<std::mutex> lock(mu_);
        switch (offset & ~3u) {
        case 0x0: return ctl0_;
        case 0x4: return ctl4_;
        // Gives the word to be sent, whereas a bus read of +0x8 gives the received one.
        case 0x8: return tx_;
        default: return 0;
        }
    }

    void reset() {
        std::lock_guard<std::mutex> lock(mu_);
        ctl0_ = ctl4_ = tx_ = rx_ = 0;
        loaded_ = false;
        exchanges_ = underruns_ = 0;
    }

private:
    // Both control registers must hold exactly the expected words; another value in either one
    // counts as off.
    bool on_locked() const { return ctl4_ == kSpiControlOn && ctl0_ == kSpiControl0; }

    std::mutex mu_;
    uint32_t ctl0_ = 0, ctl4_ = 0, tx_ = 0, rx_ = 0;
    bool loaded_ = false;
    uint64_t exchanges_ = 0, underruns_ = 0;
};

// ---- TIP interrupt block and the TIP line ------------------------------------

class Tip final : public Device {
public:
    static constexpr uint32_t kBit = 1u << 2;

    ~Tip() override { detach_device(this); }

    uint32_t read(uint32_t offset, unsigned width) override {
        std::lock_guard<std::mutex> lock(mu_);
        return regs_[(offset & ~3u) / 4] >> ((offset & 3u) * 8);
    }

    void write(uint32_t offset, uint32_t value, unsigned width) override {
        const uint32_t idx = (offset & ~3u) / 4;
        bool raise = false;
        {
            std::lock_guard<std::mutex> lock(mu_);
            const uint32_t v = merge_width(regs_[idx], offset, value, width);
            if (idx == kRequest) {
                regs_[idx] &= v;
            } else if (idx == kEnable) {
                const uint32_t newly = v & ~regs_[idx];
                regs_[idx] = v;
                // As in the interrupt controller, a request that was already waiting is delivered
                // when its bit becomes enabled.
                raise = (newly & regs_[kRequest] & kBit) != 0;
            } else {
                regs_[idx] = v;
            }
        }
        if (raise) raise_irq(kTipIrq);
    }

    // The line's level after any change of either end.
    void line_changed() {
        bool raise = false, withdraw = false, changed = false;
        {
            std::lock_guard<std::mutex> lock(mu_);
            const bool level = gpio_level(kTipPin);
            if (level == level_) return;
            changed = true;
            level_ = level;
            if (level) ++rises_;
            else ++falls_;
            const bool filter = (regs_[kConfig] & 0xFu) == 3u;
            // With the filter on, an edge that follows a still pending one cancels it and makes no
            // request of its own. If a fall has set the request and the line rises before it is
            // cleared, the request bit goes and the interrupt is withdrawn, even when rising edges
            // are selected.
            if (filter && edge_request_ && (regs_[kRequest] & kBit)) {
                // The line went back before the request was taken.
                regs_[kRequest] &= ~kBit;
                edge_request_ = false;
                withdraw = true;
            } else {
                // The rise and fall registers are separate, so one direction, both or neither can
                // make a request. The request is latched whether or not it is enabled.
                const uint32_t select = level ? regs_[kRise] : regs_[kFall];
                if (select & kBit) {
                    regs_[kRequest] |= kBit;
                    edge_request_ = true;
                    raise = (regs_[kEnable] & kBit) != 0;
                }
            }
        }
        if (withdraw) clear_irq(kTipIrq);
        if (raise) raise_irq(kTipIrq);
        if (changed) notify_change();
    }

    void far_hold(bool low) {
        {
            std::lock_guard<std::mutex> lock(mu_);
            far_low_ = low;
        }
        // mu_ has to be released by now, since line_changed() takes it again. The pin is updated
        // first because line_changed() reads the new level from it.
        gpio_set_external_input(kTipPin, !low);
        line_changed();
    }

    bool far_holds() {
        std::lock_guard<std::mutex> lock(mu_);
        return far_low_;
    }
    uint64_t rises() {
        std::lock_guard<std::mutex> lock(mu_);
        return rises_;
    }
    uint64_t falls() {
        std::lock_guard<std::mutex> lock(mu_);
        return falls_;
    }
    uint32_t reg(uint32_t offset) {
        std::lock_guard<std::mutex> lock(mu_);
        return offset < kTipSize ? regs_[(offset & ~3u) / 4] : 0;
    }

    // Connects the line to the GPIO block's writes (again after a GPIO reset).
    void connect() {
        std::lock_guard<std::mutex> lock(connect_mu_);
        // Without the removal, a second connect() would leave two listeners on the GPIO block.
        // Token 0 stands for none yet.
        if (token_ != 0) gpio_remove_listener(token_);
        token_ = gpio_on_output_change([this](uint32_t offset, uint32_t) {
            if (offset == 0x00 || offset == 0x10) line_changed();
        });
        gpio_set_external_input(kTipPin, !far_holds());
        std::lock_guard<std::mutex> lock2(mu_);
        // Takes the present level as the starting point, so connecting counts no edge and raises
        // no interrupt.
        level_ = gpio_level(kTipPin);
    }

    void reset() {
        {
            std::lock_guard<std::mutex> lock(mu_);
            for (auto& r : regs_) r = 0;
            far_low_ = false;
            edge_request_ = false;
            rises_ = falls_ = 0;
        }
        // Runs after mu_ is released, as connect() locks it, and after far_low_ is cleared, so
        // that the pin is driven to the released state.
        connect();
    }

private:
    static constexpr uint32_t kRequest = 0x18 / 4, kEnable = 0x1C / 4, kRise = 0x20 / 4,
                              kFall = 0x24 / 4, kConfig = 0x30 / 4;

    std::mutex connect_mu_;
    int token_ = 0;
    std::mutex mu_;
    uint32_t regs_[kTipSize / 4] = {};
    bool level_ = true;
    bool far_low_ = false;
    bool edge_request_ = false;
    uint64_t rises_ = 0, falls_ = 0;
};

// Never destroyed: the display's threads may touch them until the process ends.
Eic& eic() {
    static Eic* d = new Eic;
    return *d;
}
Spi& spi() {
    static Spi* d = new Spi;
    return *d;
}
Tip& tip() {
    static Tip* d = new Tip;
    return *d;
}

void attach_once() {
    static std::once_flag once;
    // install() and reset() may both come here, from different threads too; the blocks are
    // attached once. A failed attach is recorded and not tried again.
    std::call_once(once, [] {
        if (!attach_device(kEicBase, kEicSize, &eic())) record_fault("sbus: cannot attach the external-interrupt controller");
        if (!attach_device(kSpiBase, kSpiSize, &spi())) record_fault("sbus: cannot attach the SPI controller");
        if (!attach_device(kTipBase, kTipSize, &tip())) record_fault("sbus: cannot attach the TIP interrupt block");
    });
}

}  // namespace

void install() {
    attach_once();
    tip().connect();
}

// The change listener stays set, as it belongs to the far end and not to the devices.
void reset() {
    attach_once();
    eic().reset();
    spi().reset();
    tip().reset();
}

void set_rtr(bool level) { eic().set_line(kEicRtrBit, level); }
bool rtr() { return eic().line(kEicRtrBit); }
void set_rts(bool level) { eic().set_line(kEicRtsBit, level); }
bool rts() { return eic().line(kEicRtsBit); }

void far_hold_tip(bool low) { tip().far_hold(low); }
bool far_holds_tip() { return tip().far_holds(); }
// Reads the pin itself, not the level the TIP block last recorded.
bool tip_level() { return gpio_level(kTipPin); }
uint64_t tip_falls() { return tip().falls(); }
uint64_t tip_rises() { return tip().rises(); }

bool spi_on() { return spi().on(); }
bool spi_loaded() { return spi().loaded(); }
uint16_t spi_exchange(uint16_t far_word) { return spi().exchange(far_word); }
uint64_t spi_exchanges() { return spi().exchanges(); }
uint64_t spi_underruns() { return spi().underruns(); }

void set_change_listener(std::function<void()> fn) {
    Listener& l = listener();
    std::lock_guard<std::mutex> lock(l.mu);
    // An empty function takes the listener away, since notify_change() skips it.
    l.fn = std::move(fn);
}

uint32_t eic_reg(uint32_t offset) { return eic().reg(offset); }
uint32_t spi_reg(uint32_t offset) { return spi().reg(offset); }
uint32_t tip_reg(uint32_t offset) { return tip().reg(offset); }

}  // namespace soc::sbus
