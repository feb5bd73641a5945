// The SBUS Apps Task through the vehicle micro: requests and replies on the
// wires, the lines printed, and recovery of the link.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

#include "bus_apps_harness.h"
#include "flash_image.h"
#include "kernel/kernel.h"
#include "nw_sil.h"
#include "sbus_apps_task.h"
#include "soc/core/gpio.h"
#include "soc/core/intc.h"

namespace {

namespace fs = std::filesystem;
using bus_apps_test::Options;
using bus_apps_test::Scenario;
using Bytes = std::vector<std::uint8_t>;
using vehicle::WireFrame;

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Creates the missing parent folders first, since opening an ofstream does not create them.
void write_text(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Writes the named flash layout under dev/fs0 of the scenario's root. Tests that leave this out
// run without a flash device, and there the ROM test reports 0x7.
void write_flash(const fs::path& root, const std::string& layout_name) {
    flash_image::Layout layout;
    flash_image::named_layout(layout_name, &layout);
    flash_image::write_device((root / "dev" / "fs0").string(), layout);
}

// Gives a text for a missing frame too, so failure messages can be built without reading an empty
// optional.
std::string show(const std::optional<WireFrame>& f) {
    return f ? bus_apps_test::hex(f->payload()) : std::string("no frame");
}

// The payload of a reply, checked.
void expect_reply(Scenario& sc, const std::optional<WireFrame>& f, const Bytes& payload, const std::string& what) {
    // has_value is tested first, so a reply that never came fails the check instead of being
    // dereferenced.
    sc.check(f.has_value() && f->payload() == payload,
             what + ": expected " + bus_apps_test::hex(payload) + ", got " + show(f));
}

// Index in the vehicle micro's log of the first frame with this id, delivered
// (answered 0x5A) and with this payload, at index from or later; -1 if none.
long delivered(const std::vector<WireFrame>& log, std::uint16_t id, const Bytes& payload, std::size_t from = 0) {
    // Refused sendings are passed over: a frame answered 0x5B and then 0x5A is found at the later
    // one. Callers prove an order by passing the index after an earlier hit as from.
    for (std::size_t i = from; i < log.size(); ++i)
        if (log[i].id == id && log[i].answer == 0x5A && log[i].payload() == payload) return static_cast<long>(i);
    return -1;
}

// INIT_DATA (with its byte) and the part-number reply among the frames the
// display sent from index from on, each attempt, answered 0x5A or not.
std::vector<std::string> handshake_frames(const std::vector<WireFrame>& log, std::size_t from) {
    // A repeated sending adds another entry, so comparing the result with an exact list also shows
    // that nothing was sent twice.
    std::vector<std::string> out;
    for (std::size_t i = from; i < log.size(); ++i) {
        if (log[i].id == SBUS_INIT_DATA_ID) {
            char value[16];
            // An empty payload is shown as 00 rather than indexed.
            std::snprintf(value, sizeof value, "INIT_DATA %02X", log[i].payload().empty() ? 0 : log[i].payload()[0]);
            out.emplace_back(value);
        }
        if (log[i].id == SBUS_REP_SW_PART_NUM_INFO_ID) out.emplace_back("REP_SW_PART_NUM_INFO");
    }
    return out;
}

// Entry 0 sits in the last two bytes, high byte first, and the other fourteen bytes stay 0xFF. For
// 0x8000, byte 14 is 0x80 and byte 15 is 0x00; for signal 504 (0x01F8) they are 0x01 and 0xF8.
Bytes selection(std::uint16_t entry0) {
    Bytes b(16, 0xFF);
    b[14] = static_cast<std::uint8_t>(entry0 >> 8);
    b[15] = static_cast<std::uint8_t>(entry0);
    return b;
}

// No length is handed over, so the payload must hold at least as many bytes as a frame with this
// id carries. Success means only that the apps task's queue took the frame; the link may still
// refuse it later.
void queue(Scenario& sc, std::uint16_t id, const Bytes& payload) {
    sc.check(sbus_apps_QueueMsg(id, payload.data()) == 1, "sbus_apps_QueueMsg refused a frame");
}

// ---- power-on state -------------------------------------------------------------

TEST(BusApps, PowerOnStateRequestDrivesTheLineAndIsAnswered) {
    bus_apps_test::run(Options{}, [](Scenario& sc) {
        sc.check(sc.wait_link_open(), "the link did not open");
        const std::uintptr_t gpio = mmap_device_io(0x20, soc::kGpioBase);
        out32(gpio + 0x04, 0x11);  // the line's bit 4 and a neighbour that must stay

        // The two replies differ only in the third word and in the last one, which here equals the
        // sum of the bytes before it: 4 + 2 + 2 + 1 = 9 for request 5, and 4 + 2 + 2 = 8 for
        // request 0.
        auto on = sc.request(SBUS_REQ_PON_STATE_ID, {0x05}, SBUS_REP_PON_STATE_ID);
        sc.check(on && on->words == std::vector<std::uint16_t>{0x0004, 0x0202, 0x0100, 0x0009},
                 "reply to 5: " + show(on));
        sc.check((soc::gpio_reg(0x14) & 0x10) != 0, "+0x14 bit 4 not set");
        // Request 5 takes the register from 0x11 to 0x01 and request 0 brings it back to 0x11. Bit
        // 0 is the neighbour, and it would be lost if the task wrote the whole register instead of
        // changing bit 4.
        sc.check(soc::gpio_reg(0x04) == 0x01, "+0x04 after 5: bit 4 not cleared alone");

        auto off = sc.request(SBUS_REQ_PON_STATE_ID, {0x00}, SBUS_REP_PON_STATE_ID);
        sc.check(off && off->words == std::vector<std::uint16_t>{0x0004, 0x0202, 0x0000, 0x0008},
                 "reply to 0: " + show(off));
        sc.check(soc::gpio_reg(0x04) == 0x11, "+0x04 after 0: bit 4 not set");
        // Request frames are the task's, never the logic task's.
        for (std::uint16_t id : sc.logic_frames()) sc.check(id != SBUS_REQ_PON_STATE_ID, "request reached the logic queue");
    });
}

// ---- part numbers -----------------------------------------------------------------

TEST(BusApps, PartNumbersAreCutMissingOnesZeroAndSentAfterInitData) {
    // Three cases in one run: ifs1 has a software number that is too long, ifs2 has no file, and
    // ifs3 lists its two keys in the opposite order. The log lines must tell them apart, while the
    // reply carries software numbers only.
    Options o;
    o.prepare = [](const fs::path& root) {
        write_text(root / "part_number" / "ifs1_part_number.txt",
                   "sw_part_number=ABCDEFGHIJKLMNOPQRST,rom_part_number=ROM-1");
        write_text(root / "part_number" / "ifs3_part_number.txt", "rom_part_number=R3,sw_part_number=SW3");
    };
    bus_apps_test::run(o, [](Scenario& sc) {
        for (const char* line : {"t=N : ERROR ifs1 sw part num too many chars", "t=N : ifs1 sw pn = ABCDEFGHIJKLMNOPQRST",
                                 "t=N : ifs1 rom pn= ROM-1", "t=N : ifs2 sw part num FAILED",
                                 "t=N : ifs2 rom partnum FAILED", "t=N : ifs3 sw pn = SW3", "t=N : ifs3 rom pn= R3",
                                 "t=N : sbus_apps_Main, memory test results = 0x55555555"})
            sc.check(sc.wait_line(line), std::string("missing line: ") + line);

        // The reply is three fields of 17 bytes: ifs1 at 0, ifs2 at 17 and ifs3 at 34. The ifs2
        // field stays zero because its file is missing, and "SW3" is padded with zeros.
        Bytes expected(51, 0);
        // The 20 letters A to T are cut to the 17 letters A to Q, which fill the field with no
        // terminating zero. The log line above still shows all 20.
        const std::string first = "ABCDEFGHIJKLMNOPQ";
        std::copy(first.begin(), first.end(), expected.begin());
        expected[34] = 'S', expected[35] = 'W', expected[36] = '3';
        sc.check(sc.wait_link_open(), "the link did not open");
        expect_reply(sc, sc.request(SBUS_REQ_SW_PART_NUM_INFO_ID, {0, 0}, SBUS_REP_SW_PART_NUM_INFO_ID), expected,
                     "part-number reply");

        // INIT_DATA 0xAA: INIT_DATA, then the part numbers unasked.
        std::size_t from = sc.vm.received().size();
        // The log size was taken just before this, so the part-number reply requested earlier
        // cannot pass for the unasked one.
        queue(sc, SBUS_INIT_DATA_ID, {0xAA});
        sc.check(sc.vm.wait_until(
                     [&](const std::vector<WireFrame>& log) {
                         // Searching for the part numbers from init + 1 checks the order as well
                         // as the arrival.
                         const long init = delivered(log, SBUS_INIT_DATA_ID, {0xAA}, from);
                         return init >= 0 && delivered(log, SBUS_REP_SW_PART_NUM_INFO_ID, expected, init + 1) >= 0;
                     },
                     bus_apps_test::kWaitMs),
                 "INIT_DATA 0xAA was not followed by the part numbers");
        // INIT_DATA 0x55: only INIT_DATA.
        from = sc.vm.received().size();
        queue(sc, SBUS_INIT_DATA_ID, {0x55});
        sc.check(sc.wait_frame(SBUS_INIT_DATA_ID, from).has_value(), "INIT_DATA 0x55 not sent");
        // Absence can only be checked after a pause: once INIT_DATA has gone out, part numbers
        // wrongly sent behind it get 300 ms to show up.
        sleep_ms(300);
        sc.check(!sc.wait_frame(SBUS_REP_SW_PART_NUM_INFO_ID, from, 1).has_value(),
                 "part numbers sent after INIT_DATA 0x55");
    });
}

// ---- services and the ROM test ------------------------------------------------------

TEST(BusApps, RomTestOfAGoodImagePassesAndIsReportedInTheStatusWord) {
    // The reply is a four-byte status word, high byte first, followed by an answer byte. The word
    // goes from 0x000F0000 before the ROM test to 0x01FF0000 after it. The answer to 0x85 is 0xAA
    // when it starts the test and 0x55 once the result is there, while 0x12 comes back as itself.
    Options o;
    o.prepare = [](const fs::path& root) { write_flash(root, "good"); };
    bus_apps_test::run(o, [](Scenario& sc) {
        sc.check(sc.wait_link_open(), "the link did not open");
        // A repeated 0x85 would be a second request: asked once, waited for long.
        expect_reply(sc, sc.request(SBUS_VARRO_SERVICES_DATA_ID, {0x85}, SBUS_VARRO_SERVICES_RESP_ID, 1, 30000),
                     {0x00, 0x0F, 0x00, 0x00, 0xAA}, "reply to 0x85 at idle");
        sc.check(sc.wait_line("ROM test starting"), "no \"ROM test starting\"");
        // Waiting for the callback line makes sure the test has ended, so the next 0x85 asks for a
        // result and not for a test still running.
        sc.check(sc.wait_line("ROM test callback executed, all tests passed! (status==0x0)"), "no callback line");
        expect_reply(sc, sc.request(SBUS_VARRO_SERVICES_DATA_ID, {0x85}, SBUS_VARRO_SERVICES_RESP_ID),
                     {0x01, 0xFF, 0x00, 0x00, 0x55}, "reply to 0x85 after completion");
        expect_reply(sc, sc.request(SBUS_VARRO_SERVICES_DATA_ID, {0x12}, SBUS_VARRO_SERVICES_RESP_ID),
                     {0x01, 0xFF, 0x00, 0x00, 0x12}, "reply to 0x12");
        // 0x85 was sent twice, yet only the first one may start a test; the second just reads the
        // result.
        sc.check(sc.count_lines("ROM test starting") == 1, "the test ran twice");
    });
}

// The layout differs from the good one in its signature, so the result is 0x4 alone: the bits of
// the other checks stay clear.
TEST(BusApps, BrokenImagefsSignatureIsPrintedAndSetsItsStatusBit) {
    Options o;
    o.prepare = [](const fs::path& root) { write_flash(root, "broken-signature"); };
    bus_apps_test::run(o, [](Scenario& sc) {
        sc.check(sc.wait_link_open(), "the link did not open");
        expect_reply(sc, sc.request(SBUS_VARRO_SERVICES_DATA_ID, {0x85}, SBUS_VARRO_SERVICES_RESP_ID, 1, 30000),
                     {0x00, 0x0F, 0x00, 0x00, 0xAA}, "reply to 0x85 at idle");
        sc.check(sc.wait_line("signature error. Should be imgefs, reported= [ i m a g f e s]"), "no signature line");
        // The result 0x4 shifted left by four gives the 0x40 in the low byte of the status word.
        sc.check(sc.wait_line("ROM test callback executed, test failed (status==0x4)"), "no callback line");
        // Bit 2 of the result is bit 6 of the status word.
        expect_reply(sc, sc.request(SBUS_VARRO_SERVICES_DATA_ID, {0x85}, SBUS_VARRO_SERVICES_RESP_ID),
                     {0x01, 0xFF, 0x00, 0x40, 0x55}, "reply after completion");
    });
}

TEST(BusApps, MemoryTestBytesAndAMissingFlashDeviceFail) {
    Options o;
    // Counted from the low end, byte 2 is the one that is not 0x55, and the status word shows it
    // as bit 2, the 0x04 in the replies below.
    o.mem_test_result = 0x55005555;  // bytes 0x55, 0x55, 0x00, 0x55
    bus_apps_test::run(o, [](Scenario& sc) {
        sc.check(sc.wait_line("t=N : sbus_apps_Main, memory test results = 0x55005555"), "no memory test line");
        sc.check(sc.wait_link_open(), "the link did not open");
        expect_reply(sc, sc.request(SBUS_VARRO_SERVICES_DATA_ID, {0x12}, SBUS_VARRO_SERVICES_RESP_ID),
                     {0x00, 0x0F, 0x00, 0x04, 0x12}, "reply to 0x12");
        // No flash device: every check fails, none passes.
        expect_reply(sc, sc.request(SBUS_VARRO_SERVICES_DATA_ID, {0x85}, SBUS_VARRO_SERVICES_RESP_ID, 1, 30000),
                     {0x00, 0x0F, 0x00, 0x04, 0xAA}, "reply to 0x85");
        sc.check(sc.wait_line("ROM test callback executed, test failed (status==0x7)"), "no callback line");
        // Both failures share the low byte: ROM result 0x7 shifted left by four is 0x70, and the
        // memory test's 0x04 makes it 0x74.
        expect_reply(sc, sc.request(SBUS_VARRO_SERVICES_DATA_ID, {0x12}, SBUS_VARRO_SERVICES_RESP_ID),
                     {0x01, 0xFF, 0x00, 0x74, 0x12}, "reply after completion");
    });
}

// ---- trace over the bus -------------------------------------------------------------

TEST(BusApps, SelectedSentSignalIsTraced) {
    // The second control byte governs sent frames. 0xC4 has bit 2 set, which traces ids that are
    // not listed, and bit 0 clear, which leaves the data bytes out. So the selected signal and
    // both frame ids must be printed, but no MsgData line.
    bus_apps_test::run(Options{}, [](Scenario& sc) {
        sc.check(sc.wait_link_open(), "the link did not open");
        sc.vm.send(SBUS_PRINTF_ON_OFF_DATA_ID, {0x81, 0xC4});
        sc.vm.send(SBUS_PRINTF_TX_SIG_SEL_DATA_ID, selection(SIG_INIT_DATA_value));
        // The reply to a request sent after the controls: they are in force.
        sc.check(sc.request(SBUS_VARRO_SERVICES_DATA_ID, {0x12}, SBUS_VARRO_SERVICES_RESP_ID).has_value(),
                 "no services reply");
        // The value 0xAA makes the part numbers follow, so this one call yields two traced frames,
        // 0x8000 and 0xC000.
        queue(sc, SBUS_INIT_DATA_ID, {0xAA});
        sc.check(sc.wait_line("t=N : TX: SigNum = 504 : value = 0xAA"), "no signal line");
        sc.check(sc.wait_line("t=N : TX: MSG_ID = 0x8000"), "no id line for INIT_DATA");
        sc.check(sc.wait_line("t=N : TX: MSG_ID = 0xC000"), "no id line for the part numbers");
        // Checked after the line for 0xC000, which is sent later than INIT_DATA, so a data line
        // for INIT_DATA would already be there.
        sc.check(sc.count_lines("TX_MSG: MsgData[]=0xAA,") == 0, "data printed without bit 0");
    });
}

// The two directions are set differently on purpose: 0x85 has bit 2 and covers received ids
// without a selection, whereas 0x81 lacks it and traces only the sent id selected next.
TEST(BusApps, ListedSentFramesAndEveryReceivedFrameWithData) {
    bus_apps_test::run(Options{}, [](Scenario& sc) {
        sc.check(sc.wait_link_open(), "the link did not open");
        sc.vm.send(SBUS_PRINTF_ON_OFF_DATA_ID, {0x85, 0x81});  // rx: every id with data; tx: listed with data
        sc.vm.send(SBUS_PRINTF_TX_MSG_SEL_DATA_ID, selection(SBUS_INIT_DATA_ID));
        sc.check(sc.request(SBUS_VARRO_SERVICES_DATA_ID, {0x12}, SBUS_VARRO_SERVICES_RESP_ID).has_value(),
                 "no services reply");
        sc.check(sc.wait_line("t=N : RX: MSG_ID = 0x4011"), "no receive trace");
        sc.check(sc.wait_line("RX_MSG: MsgData[]=0x12,"), "no received data");
        queue(sc, SBUS_INIT_DATA_ID, {0x55});
        sc.check(sc.wait_line("t=N : TX: MSG_ID = 0x8000"), "no id line for INIT_DATA");
        sc.check(sc.wait_line("TX_MSG: MsgData[]=0x55,"), "no data line for INIT_DATA");
        // The list holds only 0x8000, so a line for 0x8007 would mean that the selection was
        // ignored.
        sc.check(sc.count_lines("t=N : TX: MSG_ID = 0x8007") == 0, "an unlisted sent frame was traced");
    });
}

// ---- routing ------------------------------------------------------------------------

TEST(BusApps, FramesReachTheLogicQueueOnceItExists) {
    // The same frame is sent twice, before and after the logic queue exists. The first must be
    // reported as failed, and the apps task must carry on to route the second.
    Options o;
    o.logic_queue = false;
    bus_apps_test::run(o, [](Scenario& sc) {
        sc.check(sc.wait_link_open(), "the link did not open");
        // Sized by the frame table, so the payload has exactly the length that belongs to id
        // 0x4000.
        const Bytes zeros(nw_sil_frame_length(0x4000), 0);
        sc.vm.send(0x4000, zeros);
        sc.check(sc.wait_line("t=N : RX_CB: os_message_queue_send(LogicQ) FAILED"), "no LogicQ line");
        sc.create_logic_queue();
        sc.vm.send(0x4000, zeros);
        // Routing happens in another task, so the result is polled for, with a limit of 30
        // seconds.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (sc.logic_frames().empty() && std::chrono::steady_clock::now() < end) sleep_ms(5);
        // Exactly one frame is expected: the one that failed earlier is dropped, not kept until
        // the queue appears.
        sc.check(sc.logic_frames() == std::vector<std::uint16_t>{0x4000}, "frame not routed to the logic queue");
    });
}

// ---- recovery -----------------------------------------------------------------------

// Each fatal link error, made by the vehicle micro: the apps task
// re-initialises and re-opens the link, and INIT_DATA gets through after it.
struct FatalFault {
    const char* name;
    // Runs once the link is open and before INIT_DATA is queued, so that what it arms meets the
    // frames that follow.
    std::function<void(Scenario&)> make;
    // The number printed after "Id = 0x". The test builds that text with std::to_string, which is
    // decimal, so only codes up to 9 match the hexadecimal output.
    int code;
};

class FatalErrors : public ::testing::TestWithParam<FatalFault> {};

// Runs once for each fault in the list below. It waits for the fatal line, then for an accepted
// link-open, and finally checks that the link carries another frame and that INIT_DATA was
// acknowledged exactly once.
TEST_P(FatalErrors, AreRecoveredByTheAppsTaskWithInitData) {
    const FatalFault fault = GetParam();
    bus_apps_test::run(Options{}, [&fault](Scenario& sc) {
        sc.check(sc.wait_link_open(), "the link did not open");
        // Marks the log before the fault, so the link-open frame of the start-up does not count as
        // the recovery.
        const std::size_t from = sc.vm.received().size();
        fault.make(sc);
        queue(sc, SBUS_INIT_DATA_ID, {0x55});
        sc.check(sc.wait_line("sbus_apps_drain_msg_queue: FatalErrorCallback Id = 0x" + std::to_string(fault.code) +
                              ", Count = 1"),
                 "no fatal line");
        // The link opens again, and INIT_DATA reaches the vehicle micro once: after
        // the re-open, or before the error when it was acknowledged then (TIP
        // held after its acknowledgement).
        std::size_t opened = 0;
        sc.check(sc.vm.wait_until(
                     [&](const std::vector<WireFrame>& log) {
                         // Stops at the first accepted link-open and stores its index plus one, so
                         // 0 can stand for "not yet" and the value is also where later searches
                         // begin.
                         for (std::size_t i = from; i < log.size() && opened == 0; ++i)
                             if (log[i].is_link_open() && log[i].answer == 0x5A) opened = i + 1;
                         return opened != 0 && delivered(log, SBUS_INIT_DATA_ID, {0x55}, from) >= 0 &&
                                sc.count_lines("sbus_apps_drain_msg_queue: FatalErrorCallback Id = 0x" +
                                               std::to_string(fault.code) + ", Count = 1") == 1;
                     },
                     bus_apps_test::kWaitMs),
                 "no link-open and INIT_DATA after the fatal error");
        // The link carries frames again.
        const Bytes zeros(64, 0);
        // 64 zeros are more than the frame needs; the comparison below uses the length for 0x8001.
        // Searching from opened rules out a frame sent before the recovery.
        queue(sc, 0x8001, zeros);
        sc.check(sc.vm.wait_until([&](const auto& log) { return delivered(log, 0x8001, Bytes(nw_sil_frame_length(0x8001), 0), opened) >= 0; },
                                  bus_apps_test::kWaitMs),
                 "no frame after the re-open");
        std::size_t init = 0;
        // Adds one for each acknowledged INIT_DATA in the whole log. The value was queued once, so
        // 0 would mean lost and 2 would mean sent again after it had already arrived.
        for (const WireFrame& f : sc.vm.received()) init += f.id == SBUS_INIT_DATA_ID && f.answer == 0x5A;
        sc.check(init == 1, "INIT_DATA acknowledged " + std::to_string(init) + " times");
    });
}

// Five refusals are the least that count as fatal here, since the fifth uses up the display's last
// sending. The last argument turns each fault's name into the test's name, so names must be unique
// and contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    BusApps, FatalErrors,
    ::testing::Values(FatalFault{"RetriesUsedUp", [](Scenario& sc) { sc.vm.nak(5); }, 1},
                      // Held three times the display's 100 ms, so that the display's
                      // timeout comes also when clock ticks are missed under load.
                      FatalFault{"TipHeldPastItsLimit", [](Scenario& sc) { sc.vm.hold_tip(300); }, 2},
                      // A re-open (after a link error) whose link-open frame is refused five times.
                      FatalFault{"LinkOpenRefused",
                                 [](Scenario& sc) {
                                     // Armed before the error is reported, so that the five
                                     // refusals fall on the link-open frame of the re-open and not
                                     // on a later one. The code is 1 again because the sendings
                                     // are used up in the same way.
                                     sc.vm.nak(5);
                                     // The callback is run with the SBUS mutex held, as the link
                                     // layer does it.
                                     sbus_apps_lock();
                                     SBUS_ErrorCallback();
                                     sbus_apps_unlock();
                                 },
                                 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A fatal error while 0xAA (with the part numbers behind it) and 0x55 wait:
// after the re-open the vehicle micro gets every one of them, once, in order.
TEST(BusApps, AFatalErrorKeepsTheOrderOfInitDataAndThePartNumbers) {
    bus_apps_test::run(Options{}, [](Scenario& sc) {
        sc.check(sc.wait_link_open(), "the link did not open");
        const std::size_t from = sc.vm.received().size();
        // Armed before anything is queued, so INIT_DATA 0xAA takes all five refusals and 0x55 is
        // still waiting when the error comes.
        sc.vm.nak(5);
        queue(sc, SBUS_INIT_DATA_ID, {0xAA});
        queue(sc, SBUS_INIT_DATA_ID, {0x55});
        sc.check(sc.wait_line("sbus_apps_drain_msg_queue: FatalErrorCallback Id = 0x1, Count = 1"), "no fatal line");
        std::size_t reopened = 0;
        sc.check(sc.vm.wait_until(
                     [&](const std::vector<WireFrame>& log) {
                         // Without a stop at the first hit, this keeps the last accepted
                         // link-open, so the checks start after the latest re-open.
                         for (std::size_t i = from; i < log.size(); ++i)
                             if (log[i].is_link_open() && log[i].answer == 0x5A) reopened = i + 1;
                         // 0x55 is the last of the three frames, so its arrival ends the wait; the
                         // order of the others is checked below.
                         return reopened != 0 && delivered(log, SBUS_INIT_DATA_ID, {0x55}, reopened) >= 0;
                     },
                     bus_apps_test::kWaitMs),
                 "no re-open with INIT_DATA 0x55 after it");
        // Leaves time for a wrongly repeated frame to arrive before the log is copied.
        sleep_ms(200);
        const std::vector<WireFrame> log = sc.vm.received();
        std::size_t naked = 0;
        // Counts refused INIT_DATA frames up to the re-open. Five means that no refusal was spent
        // on another frame, so the error really hit 0xAA.
        for (std::size_t i = from; i < reopened; ++i) naked += log[i].id == SBUS_INIT_DATA_ID && log[i].answer == 0x5B;
        sc.check(naked == 5, "INIT_DATA 0xAA was not the frame refused five times");
        // The part numbers belong directly behind 0xAA, although 0x55 was queued before they could
        // be sent.
        const std::vector<std::string> want{"INIT_DATA AA", "REP_SW_PART_NUM_INFO", "INIT_DATA 55"};
        const std::vector<std::string> got = handshake_frames(log, reopened);
        std::string seen;
        for (const std::string& g : got) seen += " [" + g + "]";
        sc.check(got == want, "after the re-open:" + seen);
    });
}

TEST(BusApps, EachErrorReportReopensTheLink) {
    bus_apps_test::run(Options{}, [](Scenario& sc) {
        sc.check(sc.wait_link_open(), "the link did not open");
        // The 0xAA handshake is completed first, so nothing is left waiting when the errors are
        // reported. No part-number files were written, hence the 51 zero bytes.
        queue(sc, SBUS_INIT_DATA_ID, {0xAA});
        sc.check(sc.vm.wait_until([](const auto& log) { return delivered(log, SBUS_REP_SW_PART_NUM_INFO_ID, Bytes(51, 0)) >= 0; },
                                  bus_apps_test::kWaitMs),
                 "part numbers not sent");
        const std::size_t from = sc.vm.received().size();
        // Two reports as the link layer makes them: in a bus thread, with the SBUS mutex held.
        sbus_apps_lock();
        // Both reports are made before the mutex is released. They must not merge into one: the
        // task has to print a line with count 1 and another with count 2.
        SBUS_ErrorCallback();
        SBUS_ErrorCallback();
        sbus_apps_unlock();
        sc.check(sc.wait_line("t=N : sbus_apps_drain_msg_queue: ErrorCallback  Count = 1"), "no line for count 1");
        sc.check(sc.wait_line("t=N : sbus_apps_drain_msg_queue: ErrorCallback  Count = 2"), "no line for count 2");
        // Re-opened (the second opening cuts the first one's link-open frame
        // short). INIT_DATA 0xAA and the part numbers were acknowledged before:
        // the vehicle micro has them, and they do not go out again.
        std::size_t reopened = 0;
        sc.check(sc.vm.wait_until(
                     [from, &reopened](const std::vector<WireFrame>& log) {
                         // The assignment inside the return stores the index after the link-open
                         // frame and gives true, since i + 1 is never 0 here.
                         for (std::size_t i = from; i < log.size(); ++i)
                             if (log[i].is_link_open() && log[i].answer == 0x5A) return (reopened = i + 1) != 0;
                         return false;
                     },
                     bus_apps_test::kWaitMs),
                 "not re-opened");
        queue(sc, SBUS_INIT_DATA_ID, {0x55});
        sc.check(sc.vm.wait_until([&](const auto& log) { return delivered(log, SBUS_INIT_DATA_ID, {0x55}, reopened) >= 0; },
                                  bus_apps_test::kWaitMs),
                 "INIT_DATA 0x55 not sent after the re-open");
        sleep_ms(200);
        // An exact list with one entry: a resent 0xAA, repeated part numbers or a second 0x55
        // would each make it longer.
        sc.check(handshake_frames(sc.vm.received(), reopened) == std::vector<std::string>{"INIT_DATA 55"},
                 "after the re-open only the new value goes out");
        sc.check(sc.count_lines("t=N : sbus_apps_drain_msg_queue: ErrorCallback  Count = 1") == 1 &&
                     sc.count_lines("t=N : sbus_apps_drain_msg_queue: ErrorCallback  Count = 2") == 1,
                 "not one re-initialisation per report");
    });
}

// The vehicle micro starts silent, so the link cannot open and INIT_DATA is refused at first. The
// task has to keep the value and try again, and must do so without filling the log.
TEST(BusApps, InitDataQueuedBeforeTheLinkOpensIsSentOnceItDoes) {
    Options o;
    o.silent_vehicle = true;
    bus_apps_test::run(o, [](Scenario& sc) {
        sc.check(sc.wait_line("sbus_apps_StartTask complete: sbus_apps_ThreadID=" + std::to_string(sbus_apps_ThreadID) +
                              ", sbus_apps_QueueID=" + std::to_string(sbus_apps_QueueID.load())),
                 "no start-up line");
        queue(sc, SBUS_INIT_DATA_ID, {0xAA});
        sc.check(sc.wait_line("t=N : sil_sbus_transmit: FAILED  FrameID = 0x8000"), "no refusal line");
        // Several retries can pass in this time, yet the refusal line may be there only once.
        sleep_ms(500);
        sc.check(sc.count_lines("t=N : sil_sbus_transmit: FAILED  FrameID = 0x8000") == 1,
                 "the refusal is printed again at each retry");
        // From here on the micro takes part in transfers, so the link can open and the kept value
        // goes out. INIT_DATA is not queued a second time, so its arrival proves that it was kept.
        sc.vm.set_silent(false);
        sc.check(sc.vm.wait_until(
                     [](const std::vector<WireFrame>& log) {
                         const long init = delivered(log, SBUS_INIT_DATA_ID, {0xAA});
                         return init >= 0 && delivered(log, SBUS_REP_SW_PART_NUM_INFO_ID, Bytes(51, 0), init + 1) >= 0;
                     },
                     bus_apps_test::kWaitMs),
                 "INIT_DATA and the part numbers were lost");
    });
}

TEST(BusApps, InitDataRefusedByAFullRingIsSentLater) {
    bus_apps_test::run(Options{}, [](Scenario& sc) {
        sc.check(sc.wait_link_open(), "the link did not open");
        // The vehicle micro and the clock stand still: the frame in flight never
        // ends, so the action ring fills up.
        sc.vm.stop();
        // With the clock stopped, the display's own timeouts cannot end the stuck frame and free a
        // place in the ring.
        soc::set_clock_running(false);
        const Bytes zeros(64, 0);  // at least the longest sent frame
        // Eleven frames with the ids 0x8001 to 0x800B take up the room, so INIT_DATA, queued after
        // them, is the one refused. The calls themselves succeed, because the refusal comes later,
        // when the task hands the frame to the link.
        for (std::uint16_t k = 0; k < 11; ++k) queue(sc, static_cast<std::uint16_t>(0x8001 + k), zeros);
        queue(sc, SBUS_INIT_DATA_ID, {0xAA});
        sc.check(sc.wait_line("t=N : sil_sbus_transmit: FAILED  FrameID = 0x8000"), "INIT_DATA was not refused");
        // Once the clock and the micro run again the ring drains, and INIT_DATA must go out by the
        // task's own retry, with the part numbers behind it.
        soc::set_clock_running(true);
        sc.vm.start();
        sc.check(sc.vm.wait_until(
                     [](const std::vector<WireFrame>& log) {
                         const long init = delivered(log, SBUS_INIT_DATA_ID, {0xAA});
                         return init >= 0 && delivered(log, SBUS_REP_SW_PART_NUM_INFO_ID, Bytes(51, 0), init + 1) >= 0;
                     },
                     bus_apps_test::kWaitMs),
                 "INIT_DATA and the part numbers were lost");
    });
}

}  // namespace
