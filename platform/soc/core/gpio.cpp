/*
 * Models the GPIO registers as a bus device and works out pin levels from two sides: what the
 * registers drive and what the far end pulls. Register accesses arrive through the bus on the
 * accessing thread, while the free functions reach the same single object directly. One mutex
 * guards the registers, the far-end state and the listeners. A write stores its word first and
 * calls the listeners after the mutex is released, so they can call back in.
 */
#include "soc/core/gpio.h"

#include <map>
#include <mutex>
#include <vector>

#include "soc/core/gpio_device.h"
#include "soc/core/regbus.h"

namespace soc {
namespace {

constexpr int kPorts = 4;
constexpr uint32_t kDataBase = 0x00;
constexpr uint32_t kDirBase = 0x10;
// Pins wired to a line from reset: the TIP line (pin 2).
constexpr uint32_t kWiredAtReset[kPorts] = {1u << 2, 0, 0, 0};

class Gpio final : public Device {
public:
    uint32_t read(uint32_t offset, unsigned width) override {
        uint32_t word;
        {
            std::lock_guard<std::mutex> lock(mu_);
            word = read_word_locked(offset & ~3u);
        }
        // A narrow read shifts the addressed byte down to bit 0 but leaves the higher bytes of the
        // word in the result; bus_read masks them off. With 0x12345678 stored at 0x40, a byte read
        // at offset 0x41 gives 0x123456 here and 0x56 to the driver.
        return word >> ((offset & 3u) * 8);
    }

    void write(uint32_t offset, uint32_t value, unsigned width) override {
        const uint32_t aligned = offset & ~3u;
        uint32_t stored;
        std::vector<GpioListener> listeners;
        {
            std::lock_guard<std::mutex> lock(mu_);
            const unsigned shift = (offset & 3u) * 8;
            // Width 4 is a separate case because shifting a 32-bit value by 32 is undefined. A
            // byte write at offset 0x11 has shift 8 and mask 0xFF00, so the other three bytes keep
            // their bits.
            const uint32_t mask = (width == 4 ? 0xFFFFFFFFu : ((1u << (width * 8)) - 1u)) << shift;
            uint32_t& reg = regs_[aligned / 4];
            reg = (reg & ~mask) | ((value << shift) & mask);
            stored = reg;
            listeners.reserve(listeners_.size());
            // The calls run on a copy, so a listener may add or remove listeners without
            // disturbing the loop below.
            for (const auto& [token, fn] : listeners_) listeners.push_back(fn);
        }
        for (const auto& fn : listeners) fn(aligned, stored);
    }

    uint32_t reg(uint32_t offset) {
        std::lock_guard<std::mutex> lock(mu_);
        return offset < kGpioSize ? regs_[offset / 4] : 0;
    }

    bool level(int pin) {
        std::lock_guard<std::mutex> lock(mu_);
        const int p = pin / 32;
        const uint32_t bit = 1u << (pin % 32);
        const bool own = !(regs_[(kDirBase / 4) + p] & bit) || (regs_[p] & bit);
        return own && (external_[p] & bit);
    }

    bool driven_low(int pin) {
        std::lock_guard<std::mutex> lock(mu_);
        return driven_low_locked(pin);
    }

    void set_external(int pin, bool level) {
        std::lock_guard<std::mutex> lock(mu_);
        const uint32_t bit = 1u << (pin % 32);
        // The mark stays when the far end releases the pin, so data reads keep showing the line
        // until a reset.
        wired_[pin / 32] |= bit;
        if (level) external_[pin / 32] |= bit;
        else external_[pin / 32] &= ~bit;
    }

    int add_listener(GpioListener fn) {
        std::lock_guard<std::mutex> lock(mu_);
        const int token = next_token_++;
        listeners_[token] = std::move(fn);
        return token;
    }

    void remove_listener(int token) {
        std::lock_guard<std::mutex> lock(mu_);
        listeners_.erase(token);
    }

    void reset() {
        std::lock_guard<std::mutex> lock(mu_);
        for (auto& r : regs_) r = 0;
        for (auto& e : external_) e = 0xFFFFFFFFu;
        for (int p = 0; p < kPorts; ++p) wired_[p] = kWiredAtReset[p];
        // next_token_ is left alone, so a token from before the reset cannot remove a listener
        // added after it.
        listeners_.clear();
    }

private:
    bool driven_low_locked(int pin) const {
        const int p = pin / 32;
        const uint32_t bit = 1u << (pin % 32);
        return (regs_[(kDirBase / 4) + p] & bit) && !(regs_[(kDataBase / 4) + p] & bit);
    }

    uint32_t read_word_locked(uint32_t aligned) const {
        if (aligned < kDataBase + 4u * kPorts) {
            const int p = static_cast<int>(aligned / 4);
            const uint32_t driven = regs_[(kDirBase / 4) + p];
            // Pin 2 driven high but pulled low outside: data 4, direction 4, external bit 0. own
            // has the bit set, line has it clear, and since the pin is wired the read gives 0; an
            // unwired pin would give the stored 1.
            const uint32_t own = (driven & regs_[p]) | ~driven;  // 1 where not driven
            const uint32_t line = own & external_[p];
            return (line & wired_[p]) | (regs_[p] & ~wired_[p]);
        }
        return regs_[aligned / 4];
    }

    std::mutex mu_;
    uint32_t regs_[kGpioSize / 4] = {};
    uint32_t external_[kPorts] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    uint32_t wired_[kPorts] = {kWiredAtReset[0], kWiredAtReset[1], kWiredAtReset[2], kWiredAtReset[3]};
    std::map<int, GpioListener> listeners_;
    int next_token_ = 1;
};

Gpio& gpio() {
    static Gpio* g = new Gpio;  // never destroyed: attached for the whole process
    return *g;
}

bool valid_pin(int pin) { return pin >= 0 && pin < kGpioPins; }

}  // namespace

namespace detail {
void attach_gpio_device() { attach_device(kGpioBase, kGpioSize, &gpio()); }
}  // namespace detail

uint32_t gpio_reg(uint32_t offset) { return gpio().reg(offset & ~3u); }

bool gpio_level(int pin) { return valid_pin(pin) ? gpio().level(pin) : false; }

bool gpio_driven_low(int pin) { return valid_pin(pin) && gpio().driven_low(pin); }

void gpio_set_external_input(int pin, bool level) {
    if (valid_pin(pin)) gpio().set_external(pin, level);
    else record_fault("gpio_set_external_input: no pin " + std::to_string(pin));
}

int gpio_on_output_change(GpioListener listener) { return gpio().add_listener(std::move(listener)); }

void gpio_remove_listener(int token) { gpio().remove_listener(token); }

void gpio_reset() { gpio().reset(); }

}  // namespace soc
