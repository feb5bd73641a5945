// The bus side's prints and the frame and signal trace.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "nw_sil.h"
#include "uart_printf_trace.h"

namespace {

// Output of fn with every "t=<digits> : " replaced by "t=N : ".
template <class Fn>
std::string printed(Fn fn) {
    // Ticks differ from run to run, so "t=123 : x" becomes "t=N : x" and whole outputs can be
    // compared as strings. gtest allows one stdout capture at a time, so fn must not start its
    // own.
    testing::internal::CaptureStdout();
    fn();
    const std::string out = testing::internal::GetCapturedStdout();
    return std::regex_replace(out, std::regex("t=[0-9]+ : "), "t=N : ");
}

class Uart : public ::testing::Test {
protected:
    // The controls are globals that outlive a test. Resetting them on both sides keeps a list
    // entry written by one test from changing what the next one prints.
    void SetUp() override { uart_printf_reset_controls(); }
    void TearDown() override { uart_printf_reset_controls(); }
};

TEST_F(Uart, PrefixedAndPlainPrints) {
    EXPECT_EQ(printed([] { uart_printf_text("link up\n"); }), "t=N : link up\n");
    EXPECT_EQ(printed([] { uart_printf_value("id = 0x%X\n", 0xC001); }), "t=N : id = 0xC001\n");
    EXPECT_EQ(printed([] { uart_text_printf(0, "x\n"); uart_value_printf(0, "%d\n", 1); }), "");
    EXPECT_EQ(printed([] { uart_printf_cond_value(1, "v=%u\n", 7); uart_printf_cond_text(1, "plain\n"); }),
              "v=7\nplain\n");
    EXPECT_EQ(printed([] { uart_printf_cond_value(0, "v=%u\n", 7); uart_printf_cond_text(0, "plain\n"); }), "");
    // The prefix's tick is the OS tick count.
    testing::internal::CaptureStdout();
    uart_printf_text("x\n");
    EXPECT_TRUE(std::regex_match(testing::internal::GetCapturedStdout(), std::regex("t=[0-9]+ : x\n")));
}

TEST_F(Uart, TextIsNeverAFormat) {
    // The text is printed through a %s argument, and in the second call through fputs, so its own
    // %s and %n look for no arguments and come out as typed.
    EXPECT_EQ(printed([] { uart_printf_text("100% %s %n %d\n"); }), "t=N : 100% %s %n %d\n");
    EXPECT_EQ(printed([] { uart_printf_cond_text(1, "%s%s%s\n"); }), "%s%s%s\n");
}

TEST_F(Uart, LongFormatsAreAnnouncedAndCut) {
    const std::string s75(75, 'a');
    const std::string s76(76, 'b');
    // 75 characters is the longest text that passes without the announcement; from 76 on the "too
    // long" line comes first.
    EXPECT_EQ(printed([&] { uart_printf_text(s75.c_str()); }), "t=N : " + s75);
    EXPECT_EQ(printed([&] { uart_printf_text((s76 + "tail").c_str()); }),
              "t=N : uart_text_printf string too long\nt=N : " + s76);
    // The '%' stands at index 76, the first character past the cut, so no conversion is left to
    // print the 5.
    EXPECT_EQ(printed([&] { uart_printf_value((s76 + "%d").c_str(), 5); }),
              "t=N : uart_value_printf string too long\nt=N : " + s76);
    // A conversion across the cut is left out whole.
    const std::string s74(74, 'c');
    // The '%' is at index 74 but the closing 'X' at 77, past the cut, so the cut moves back to 74
    // characters.
    EXPECT_EQ(printed([&] { uart_printf_value((s74 + "%08X").c_str(), 5); }),
              "t=N : uart_value_printf string too long\nt=N : " + s74);
    // Here the conversion takes indexes 74 and 75 and just fits, so the 5 is printed and only the
    // '!' at index 76 is lost.
    EXPECT_EQ(printed([&] { uart_printf_value((s74 + "%d!").c_str(), 5); }),
              "t=N : uart_value_printf string too long\nt=N : " + s74 + "5");
}

const std::uint8_t kInit[1] = {0xAA};
const std::uint8_t kPon[1] = {0x01};

struct TraceCase {
    const char* name;
    std::uint8_t ctrl;
    std::vector<std::uint16_t> ids;   // listed frame ids
    std::vector<std::uint16_t> sigs;  // selected signals
    std::string init;                 // what INIT_DATA 0xAA prints
    std::string pon;                  // what REP_PON_STATE 1 prints
};

void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.name; }

class TxTrace : public Uart, public ::testing::WithParamInterface<TraceCase> {};

TEST_P(TxTrace, FollowsTheControls) {
    const TraceCase& c = GetParam();
    uart_printf_tx_ctrl = c.ctrl;
    // Slots beyond the case's list keep the 0xFFFF from SetUp, so a case names only the entries it
    // needs.
    for (std::size_t k = 0; k < c.ids.size(); ++k) uart_printf_tx_msg_selected[k] = c.ids[k];
    for (std::size_t k = 0; k < c.sigs.size(); ++k) uart_printf_tx_sig_selected[k] = c.sigs[k];
    EXPECT_EQ(printed([] { uart_printf_tx_msg(SBUS_INIT_DATA_ID, 1, kInit); }), c.init);
    EXPECT_EQ(printed([] { uart_printf_tx_msg(SBUS_REP_PON_STATE_ID, 1, kPon); }), c.pon);
    // The receive direction has its own controls (all at their start values).
    EXPECT_EQ(printed([] { uart_printf_rx_msg(SBUS_INIT_DATA_ID, 1, kInit); }), "");
}

const char* const kInitId = "t=N : TX: MSG_ID = 0x8000\n";
const char* const kPonId = "t=N : TX: MSG_ID = 0xC001\n";

// The control byte picks the frames through (ctrl >> 1) & 3: 0x81 gives 0 (listed), 0x82 gives 1
// (all but listed), 0x84 gives 2 (every id) and 0x86 gives 3 (none). 0x05 has bit 7 clear, so even
// selection 2 prints nothing. 0xC4 adds bit 6 for signals, and 0xCC also sets bit 3. Signal 866 is
// the first number outside the traced range and must stay silent.
INSTANTIATE_TEST_SUITE_P(
    Uart, TxTrace,
    ::testing::Values(
        TraceCase{"StartValuesPrintNothing", 0x81, {}, {}, "", ""},
        TraceCase{"ListedWithData", 0x81, {0x8000}, {}, std::string(kInitId) + "TX_MSG: MsgData[]=0xAA,\n", ""},
        TraceCase{"AllButListed", 0x82, {0x8000}, {}, "", kPonId},
        TraceCase{"EveryId", 0x84, {}, {}, kInitId, kPonId},
        TraceCase{"NoId", 0x86, {0x8000}, {}, "", ""},
        TraceCase{"TraceOff", 0x05, {}, {}, "", ""},
        TraceCase{"AllWithSignals", 0xC4, {}, {504, 866},
                  std::string(kInitId) + "t=N : TX: SigNum = 504 : value = 0xAA\n", kPonId},
        // Bit 3 stops the frame trace but not the signal trace.
        TraceCase{"Bit3KeepsSignals", 0xCC, {}, {0xFFFF, 866, 504}, "t=N : TX: SigNum = 504 : value = 0xAA\n", ""},
        TraceCase{"SignalOfAnotherFrame", 0x40, {}, {SIG_PRINTF_ON_OFF_DATA_rxTraceCtrl}, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Uart, ReceiveTraceWithDataAndSignals) {
    uart_printf_rx_ctrl = 0xC5;  // every id, data, signals
    // Slots 0 to 2 stay at 0xFFFF, which shows that an unused slot is skipped and does not end the
    // scan.
    uart_printf_rx_sig_selected[3] = SIG_REQ_PON_STATE_ponRequest;  // 867: above the traced signals
    uart_printf_rx_sig_selected[4] = SIG_PRINTF_ON_OFF_DATA_txTraceCtrl;
    const std::uint8_t ctrl[2] = {0x81, 0xC4};
    EXPECT_EQ(printed([&] { uart_printf_rx_msg(SBUS_PRINTF_ON_OFF_DATA_ID, 2, ctrl); }),
              "t=N : RX: MSG_ID = 0x4016\nRX_MSG: MsgData[]=0x81,0xC4,\nt=N : RX: SigNum = 672 : value = 0xC4\n");
    const std::uint8_t pon[1] = {5};
    EXPECT_EQ(printed([&] { uart_printf_rx_msg(SBUS_REQ_PON_STATE_ID, 1, pon); }),
              "t=N : RX: MSG_ID = 0x1\nRX_MSG: MsgData[]=0x5,\n");
    // Data shorter than the frame: the id and bytes, never a signal read past them.
    EXPECT_EQ(printed([&] { uart_printf_rx_msg(SBUS_PRINTF_ON_OFF_DATA_ID, 1, ctrl); }),
              "t=N : RX: MSG_ID = 0x4016\nRX_MSG: MsgData[]=0x81,\n");
}

}  // namespace
