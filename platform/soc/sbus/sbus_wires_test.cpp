// The SBUS device models: edge detection and request latching, the SPI
// exchange, and the TIP line with its interrupt block.
#include "soc/sbus/sbus_wires.h"

#include <gtest/gtest.h>

#include "soc/core/gpio.h"
#include "soc/core/intc.h"
#include "soc/core/regbus.h"

namespace {

using namespace soc::sbus;

class Wires : public ::testing::Test {
protected:
    void SetUp() override {
        soc::set_step_mode(true);
        install();
        reset();
        soc::gpio_reset();
        install();
        for (int line : {kRtrIrq, kRtsIrq, kTipIrq}) soc::clear_irq(line);
        soc::clear_faults();
    }
    static void eic(uint32_t off, uint32_t v) { soc::bus_write(kEicBase + off, v, 4); }
    static void tip(uint32_t off, uint32_t v) { soc::bus_write(kTipBase + off, v, 4); }
    static void gpio(uint32_t off, uint32_t v) { soc::bus_write(soc::kGpioBase + off, v, 4); }
};

struct EdgeCase {
    uint32_t mode;
    bool rising_detected;
    bool falling_detected;
};

class EicModes : public Wires, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EicModes, DetectTheirEdgesOnRtrAndRts) {
    const EdgeCase c = GetParam();
    eic(0x8, (c.mode << 4) | (c.mode << 6));
    set_rtr(true);
    set_rts(true);
    EXPECT_EQ(eic_reg(0x4), c.rising_detected ? (kEicRtrBit | kEicRtsBit) : 0u);
    eic(0x4, 0);
    set_rtr(false);
    set_rts(false);
    EXPECT_EQ(eic_reg(0x4), c.falling_detected ? (kEicRtrBit | kEicRtsBit) : 0u);
    // Disabled lines latch but raise nothing.
    EXPECT_FALSE(soc::irq_pending(kRtrIrq));
    EXPECT_FALSE(soc::irq_pending(kRtsIrq));
}

INSTANTIATE_TEST_SUITE_P(Sbus, EicModes,
                         ::testing::Values(EdgeCase{0, false, true}, EdgeCase{1, true, false},
                                           EdgeCase{2, true, true}, EdgeCase{3, false, false}));

TEST_F(Wires, EicRaisesWhenARequestMeetsItsEnable) {
    eic(0x8, 1u << 4);  // RTR rising
    set_rtr(true);
    EXPECT_FALSE(soc::irq_pending(kRtrIrq));
    eic(0x0, kEicRtrBit);  // enable with the request latched
    EXPECT_TRUE(soc::irq_pending(kRtrIrq));
    soc::clear_irq(kRtrIrq);
    eic(0x0, kEicRtrBit);  // already enabled: no new interrupt
    EXPECT_FALSE(soc::irq_pending(kRtrIrq));
    // Writing 1 to a request bit keeps it; writing 0 clears only that bit.
    eic(0x8, (1u << 4) | (2u << 6));
    set_rts(true);
    eic(0x4, kEicRtrBit | kEicRtsBit);
    EXPECT_EQ(eic_reg(0x4), kEicRtrBit | kEicRtsBit);
    eic(0x4, kEicRtsBit);
    EXPECT_EQ(eic_reg(0x4), kEicRtsBit);
    set_rtr(false);
    set_rtr(true);  // rising edge while enabled
    EXPECT_TRUE(soc::irq_pending(kRtrIrq));
    EXPECT_TRUE(soc::faults().empty());
}

TEST_F(Wires, SpiExchangesTheLoadedWord) {
    soc::bus_write(kSpiBase + 0x0, kSpiControl0, 4);
    soc::bus_write(kSpiBase + 0x4, kSpiControlOn, 4);
    EXPECT_TRUE(spi_on());
    EXPECT_FALSE(spi_loaded());
    soc::bus_write(kSpiBase + 0x8, 0x1234, 4);
    EXPECT_TRUE(spi_loaded());
    EXPECT_EQ(spi_exchange(0xBEEF), 0x1234);
    EXPECT_FALSE(spi_loaded());
    EXPECT_EQ(soc::bus_read(kSpiBase + 0x8, 4), 0xBEEFu);
    EXPECT_EQ(spi_exchange(1), 0);  // nothing loaded
    EXPECT_EQ(spi_underruns(), 1u);
    soc::bus_write(kSpiBase + 0x8, 0x5555, 4);
    soc::bus_write(kSpiBase + 0x4, 0, 4);  // off empties the transmit register
    EXPECT_FALSE(spi_loaded());
    EXPECT_TRUE(soc::faults().empty());
    soc::bus_write(kSpiBase + 0x8, 7, 4);
    EXPECT_EQ(soc::faults().size(), 1u);
    soc::clear_faults();
}

TEST_F(Wires, TipIsAWiredAndOfBothEnds) {
    EXPECT_TRUE(tip_level());
    gpio(0x10, 1u << 2);  // the display drives it (data bit 0)
    EXPECT_FALSE(tip_level());
    far_hold_tip(true);
    gpio(0x10, 0);  // the display releases; the far end still holds it
    EXPECT_FALSE(tip_level());
    EXPECT_EQ(soc::bus_read(soc::kGpioBase + 0x0, 4) & 4u, 0u);
    far_hold_tip(false);
    EXPECT_TRUE(tip_level());
    EXPECT_EQ(tip_falls(), 1u);
    EXPECT_EQ(tip_rises(), 1u);
}

TEST_F(Wires, TipRequestOnReleaseAndItsFilter) {
    tip(0x20, 1u << 2);  // rising edges
    tip(0x24, 0);
    far_hold_tip(true);
    far_hold_tip(false);
    EXPECT_EQ(tip_reg(0x18), 1u << 2);
    EXPECT_FALSE(soc::irq_pending(kTipIrq));
    tip(0x1C, 1u << 2);  // enabling with the request set raises interrupt 7
    EXPECT_TRUE(soc::irq_pending(kTipIrq));
    tip(0x18, 0);
    soc::clear_irq(kTipIrq);

    // Without the filter a stale request stays through a new low phase;
    // with it (+0x30 = 3) the request is withdrawn when TIP falls again.
    for (uint32_t config : {0u, 3u}) {
        tip(0x1C, 0);
        tip(0x30, config);
        far_hold_tip(true);
        far_hold_tip(false);
        ASSERT_EQ(tip_reg(0x18), 1u << 2);
        gpio(0x10, 1u << 2);  // a new transfer phase
        EXPECT_EQ(tip_reg(0x18), config == 3 ? 0u : (1u << 2)) << config;
        gpio(0x10, 0);
        tip(0x18, 0);
    }
    EXPECT_TRUE(soc::faults().empty());
}

}  // namespace
