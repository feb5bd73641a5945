// The word driver and the link layer against the vehicle micro, word by word.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kernel/kernel_host.h"
#include "link_fixture.h"

namespace {

using tables::Call;
using vehicle::WireFrame;

std::uint16_t sum_of(const Words& w) { return vehicle::word_sum(w); }

// ---- start-up -------------------------------------------------------------------------

TEST_F(StepLink, ThreadsStartWithTheirLinesAndPriorities) {
    for (const char* line : {"\n", "sbus drvr nanospin cal OK\n", "sbus mm rts Int Attach OK\n",
                             "sb drvr rtr Int Attach OK\n", "sb drvr tip Int Attach OK\n"}) {
        EXPECT_TRUE(standin::wait_line(line, 0)) << line;
    }
    struct Thread {
        const char* line;
        int priority;
    };
    const Thread threads[] = {{"sbus    mm_prdc_thread_id =", getprio(0)},
                              {"sbus mm_rts_isr_thread_id =", 61},
                              {"sbus drvr_timer_thread_id =", 60},
                              {"sb drvr_rtr_isr_thread_id =", 63},
                              {"sb drvr_tip_isr_thread_id =", 62}};
    for (const Thread& t : threads) {
        const long tid = standin::printed_value(t.line);
        ASSERT_GT(tid, 1) << t.line;
        hmi_kernel::SchedInfo info;
        ASSERT_TRUE(hmi_kernel::thread_sched(static_cast<int>(tid), &info)) << t.line;
        EXPECT_EQ(info.policy, SCHED_FIFO) << t.line;
        EXPECT_EQ(info.priority, t.priority) << t.line;
    }
}

// ---- link-open and link-idle --------------------------------------------------------

TEST_F(StepLink, FirstTransferCarriesTheLinkOpenFrame) {
    const auto xs = vm.transfers();
    ASSERT_EQ(xs.size(), 1u);
    // Word 0 is the start word; then length, type/row, data, checksum, and the
    // display's acknowledgement 0 (it received nothing); the vehicle micro sends
    // nothing but its acknowledgement.
    EXPECT_EQ(xs[0].display_words, (Words{0, 0x0004, 0x0300, 0x0101, 0x0009, 0}));
    EXPECT_EQ(xs[0].far_words, (Words{0, 0, 0, 0, 0, 0x5A}));
    EXPECT_EQ(xs[0].rtr_changes, 6u);
    EXPECT_FALSE(xs[0].abandoned);
    const WireFrame f = last_received();
    EXPECT_TRUE(f.is_link_open());
    EXPECT_EQ(f.answer, 0x5A);
    EXPECT_EQ(link_read(mm_open_pending), 0);
    EXPECT_EQ(link_read(mm_idle_ticks), 10);
    EXPECT_EQ(irq_read(mm_rts_enabled), 1u);
}

TEST_F(StepLink, QuietLinkSendsLinkIdleEveryEleventhTick) {
    for (int round = 0; round < 3; ++round) {
        const std::size_t before = vm.transfers().size();
        for (int tick = 1; tick <= 10; ++tick) {
            supervise();
            ASSERT_TRUE(soc::sbus::tip_level()) << "round " << round << ", tick " << tick;
            ASSERT_EQ(vm.step(), vehicle::Step::None);
        }
        supervise();
        ASSERT_FALSE(soc::sbus::tip_level()) << "round " << round;
        ASSERT_TRUE(run_until([&] { return vm.transfers().size() == before + 1 && link_quiet(); }));
        const WireFrame f = last_received();
        EXPECT_TRUE(f.is_link_idle());
        EXPECT_EQ(f.answer, 0x5A);
        EXPECT_EQ(vm.transfers().back().display_words, (Words{0, 0x0004, 0x0300, 0x0000, 0x0007, 0}));
    }
}

TEST_F(StepLink, SendsAreRefusedUntilTheLinkOpenIsAcknowledged) {
    locked([] {
        mm_init();
        mm_open();
    });
    tables::tx_action_buffer(0)[0] = 1;
    EXPECT_EQ(locked([] { return mm_send_action_frame(0); }), 0);
    EXPECT_EQ(locked([] { return mm_send_data_frame(1); }), 0);
    // A receive is still processed meanwhile.
    vm.send(0x4001, {1, 2, 3, 4});
    ASSERT_TRUE(run_until([&] { return vm.sent().size() == 1 && link_read(mm_open_pending) == 0 && link_quiet(); }));
    EXPECT_EQ(tables::indications(), (std::vector<Call>{{tables::kData, 1, 0}}));
    EXPECT_TRUE(last_received().is_link_open());
    EXPECT_EQ(locked([] { return mm_send_action_frame(0); }), 1);
}

// ---- frames from the vehicle micro ----------------------------------------------------

struct RxCase {
    const char* name;
    std::uint8_t type;
    std::uint8_t row_byte;
    std::vector<std::uint8_t> bytes;
    bool bad_checksum;
    std::uint16_t answer;                // the display's acknowledgement
    std::vector<Call> calls;             // receive callbacks
    std::vector<std::uint8_t> buffer;    // the row's buffer afterwards (when called)
};

void PrintTo(const RxCase& c, std::ostream* os) { *os << c.name; }

class ReceivedFrames : public StepLink, public ::testing::WithParamInterface<RxCase> {};

TEST_P(ReceivedFrames, AreCheckedAcknowledgedAndDelivered) {
    const RxCase& c = GetParam();
    if (c.bad_checksum) vm.bad_checksum(5);  // every attempt
    vm.send_wire(c.type, c.row_byte, c.bytes);
    ASSERT_TRUE(run_until([&] { return vm.queued() == 0 && link_quiet(); })) << state();
    for (const WireFrame& f : vm.sent()) EXPECT_EQ(f.answer, c.answer);
    EXPECT_EQ(vm.sent().size(), c.bad_checksum ? 5u : 1u);
    EXPECT_EQ(tables::indications(), c.calls);
    if (!c.calls.empty()) {
        const std::uint8_t* buf = c.type == tables::kData ? tables::rx_data_buffer(c.calls[0].row)
                                                          : tables::rx_action_buffer(c.calls[0].row);
        EXPECT_EQ(std::vector<std::uint8_t>(buf, buf + c.buffer.size()), c.buffer);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Link, ReceivedFrames,
    ::testing::Values(
        RxCase{"DataRow", 2, 2, {0x01, 0x02, 0xA3, 0xB4}, false, 0x5A, {{2, 1, 0}}, {0x01, 0x02, 0xA3, 0xB4}},
        RxCase{"OddActionRow", 1, 3, {0x11, 0x22, 0x33}, false, 0x5A, {{1, 2, 0}}, {0x11, 0x22, 0x33}},
        RxCase{"BadChecksum", 2, 2, {1, 2, 3, 4}, true, 0x5B, {}, {}},
        RxCase{"ActionRowZero", 1, 0, {1}, false, 0x5A, {}, {}},
        RxCase{"ActionRowSeven", 1, 7, {1}, false, 0x5A, {}, {}},
        RxCase{"DataRowZero", 2, 0, {1, 2}, false, 0x5A, {}, {}},
        RxCase{"DataRowFifty", 2, 50, {1, 2}, false, 0x5A, {}, {}},
        RxCase{"WrongLength", 2, 2, {1, 2}, false, 0x5A, {}, {}},
        RxCase{"LinkControlType", 3, 0, {1, 1}, false, 0x5A, {}, {}},
        RxCase{"UnknownType", 4, 1, {1}, false, 0x5A, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StepLink, BadChecksumIsRetriedByTheVehicleAndThenDelivered) {
    vm.bad_checksum(1);
    vm.send(0x4001, {9, 8, 7, 6});
    ASSERT_TRUE(run_until([&] { return vm.sent().size() == 2 && vm.queued() == 0 && link_quiet(); }));
    EXPECT_EQ(vm.sent()[0].answer, 0x5B);
    EXPECT_EQ(vm.sent()[1].answer, 0x5A);
    EXPECT_EQ(tables::indications(), (std::vector<Call>{{2, 1, 0}}));
}

TEST_F(StepLink, ReceiveWithNothingOnEitherSideTakesFourWords) {
    soc::sbus::set_rts(true);  // a request with nothing queued at the vehicle micro
    ASSERT_TRUE(run_until([&] { return vm.transfers().size() == 2 && link_quiet(); }));
    const auto x = vm.transfers().back();
    EXPECT_EQ(x.rtr_changes, 4u);
    EXPECT_EQ(x.display_words, Words(4, 0));
    EXPECT_TRUE(tables::indications().empty());
    EXPECT_EQ(irq_read(mm_rts_enabled), 1u);
}

// An odd length word, or one above 804, is answered 0x5B with both ends
// counting the same words: the transfer ends on its TIP interrupt (no clock
// tick is ever made here), and the vehicle micro's next attempt lands.
class BadLengthWords : public StepLink, public ::testing::WithParamInterface<int> {};

TEST_P(BadLengthWords, AreAnsweredBadWithoutHoldingTheLink) {
    const int length_word = GetParam();
    if (length_word == 0) vm.odd_length(1);
    else vm.oversized_length(static_cast<std::uint16_t>(length_word), 1);
    vm.send(0x4001, {1, 2, 3, 4});
    ASSERT_TRUE(run_until([&] { return vm.sent().size() == 2 && vm.queued() == 0 && link_quiet(); }));
    const auto sent = vm.sent();
    EXPECT_EQ(sent[0].answer, 0x5B);
    EXPECT_EQ(sent[1].answer, 0x5A);
    EXPECT_EQ(tables::indications(), (std::vector<Call>{{2, 1, 0}}));
    const std::uint8_t* buf = tables::rx_data_buffer(1);
    EXPECT_EQ(std::vector<std::uint8_t>(buf, buf + 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_TRUE(standin::reports().empty());
    EXPECT_EQ(irq_read(drvr_state), DRVR_STATE_RUNNING);
    for (const auto& x : vm.transfers()) EXPECT_FALSE(x.abandoned);
}

INSTANTIATE_TEST_SUITE_P(Link, BadLengthWords, ::testing::Values(0, 806, 807, 2000),
                         [](const auto& info) {
                             return info.param == 0 ? std::string("Odd") : "Length" + std::to_string(info.param);
                         });

TEST_F(StepLink, OversizedFrameKeepsAtMost804BytesAfterItsLengthWord) {
    std::vector<std::uint8_t> big(900);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7 + 1);
    vm.send_wire(2, 3, big);  // length word 902
    ASSERT_TRUE(run_until([&] { return !vm.sent().empty() && link_quiet(); }));
    EXPECT_EQ(vm.sent()[0].answer, 0x5B);
    EXPECT_EQ(irq_read(drvr_rx_frame[0]), 804);
    EXPECT_EQ(irq_read(drvr_pump.rx_length), 902);
    // The last kept word is word 402 of the frame: bytes 800 and 801 of its data.
    EXPECT_EQ(irq_read(drvr_rx_frame[DRVR_RX_FRAME_WORDS - 1]), (big[800] << 8) | big[801]);
    EXPECT_TRUE(tables::indications().empty());
}

// ---- frames to the vehicle micro ------------------------------------------------------

TEST_F(StepLink, ActionFramesGoBeforeDataFramesAndOddPayloadsArePadded) {
    make_busy();
    tables::tx_data_buffer(1)[0] = 0x77;
    std::uint8_t* a = tables::tx_action_buffer(1);
    a[0] = 0xA1;
    a[1] = 0xB2;
    a[2] = 0xC3;
    EXPECT_EQ(locked([] { return mm_send_data_frame(1); }), 1);
    EXPECT_EQ(locked([] { return mm_send_action_frame(1); }), 1);
    ASSERT_TRUE(run_until([&] { return vm.received().size() == 4 && link_quiet(); }));
    const auto rx = vm.received();
    EXPECT_TRUE(rx[1].is_link_idle());
    const Words action{0x0006, 0x0102, 0xA1B2, 0xC300};
    Words expect = action;
    expect.push_back(sum_of(action));
    EXPECT_EQ(rx[2].words, expect);
    EXPECT_EQ(rx[2].id, 0x8001);
    EXPECT_EQ(rx[3].id, 0xC001);
    EXPECT_EQ(rx[3].words, (Words{0x0004, 0x0202, 0x7700, 0x0004 + 0x02 + 0x02 + 0x77}));
    EXPECT_EQ(tables::confirmations(), (std::vector<Call>{{1, 1, 1}, {2, 1, 1}}));
}

TEST_F(StepLink, FramesOfDifferentLengthsCrossInOneTransfer) {
    std::vector<std::uint8_t> big(433);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i);
    vm.send(0x4002, big);  // queued at the vehicle micro; it raises RTS only when stepped
    std::uint8_t* a = tables::tx_action_buffer(1);
    a[0] = 1;
    a[1] = 2;
    a[2] = 3;
    EXPECT_EQ(locked([] { return mm_send_action_frame(1); }), 1);
    ASSERT_TRUE(run_until([&] { return vm.transfers().size() == 2 && link_quiet(); }));
    const auto x = vm.transfers().back();
    // E = 436 + 4: the longer frame's 220 words, then the acknowledgements.
    EXPECT_EQ(x.rtr_changes, 440u / 2 + 2);
    const Words d(x.display_words.begin() + 1, x.display_words.end());
    const Words own{0x0006, 0x0102, 0x0102, 0x0300, static_cast<std::uint16_t>(0x06 + 0x01 + 0x02 + 0x01 + 0x02 + 0x03)};
    EXPECT_TRUE(std::equal(own.begin(), own.end(), d.begin()));
    EXPECT_TRUE(std::all_of(d.begin() + own.size(), d.end() - 1, [](std::uint16_t w) { return w == 0; }));
    EXPECT_EQ(d.back(), 0x5A);
    EXPECT_EQ(x.far_words.back(), 0x5A);
    EXPECT_EQ(tables::confirmations(), (std::vector<Call>{{1, 1, 1}}));
    EXPECT_EQ(tables::indications(), (std::vector<Call>{{2, 2, 0}}));
    EXPECT_EQ(std::vector<std::uint8_t>(tables::rx_data_buffer(2), tables::rx_data_buffer(2) + 433), big);
}

TEST_F(StepLink, FrameQueuedTwiceKeepsBothContents) {
    make_busy();
    std::uint8_t* init = tables::tx_action_buffer(0);
    std::uint8_t* rep = tables::tx_data_buffer(1);
    init[0] = 0xAA;
    EXPECT_EQ(locked([] { return mm_send_action_frame(0); }), 1);
    init[0] = 0x55;
    EXPECT_EQ(locked([] { return mm_send_action_frame(0); }), 1);
    rep[0] = 0x01;
    EXPECT_EQ(locked([] { return mm_send_data_frame(1); }), 1);
    rep[0] = 0x00;
    EXPECT_EQ(locked([] { return mm_send_data_frame(1); }), 1);
    ASSERT_TRUE(run_until([&] { return vm.received().size() == 6 && link_quiet(); }));
    const auto rx = vm.received();
    EXPECT_EQ(rx[2].words, (Words{0x0004, 0x0101, 0xAA00, 0x00B0}));
    EXPECT_EQ(rx[3].words, (Words{0x0004, 0x0101, 0x5500, 0x005B}));
    EXPECT_EQ(rx[4].bytes, (std::vector<std::uint8_t>{0x01, 0x00}));
    EXPECT_EQ(rx[5].bytes, (std::vector<std::uint8_t>{0x00, 0x00}));
}

TEST_F(StepLink, SendRefusals) {
    // Rows outside their tables.
    EXPECT_EQ(locked([] { return mm_send_action_frame(120); }), 0);
    EXPECT_EQ(locked([] { return mm_send_action_frame(0xFFFF); }), 0);
    EXPECT_EQ(locked([] { return mm_send_data_frame(2); }), 0);
    EXPECT_EQ(locked([] { return mm_queue_data_frame(5, 1); }), 0);
    // 356 data bytes or more; an empty data frame.
    EXPECT_EQ(locked([] { return mm_send_action_frame(3); }), 0);
    EXPECT_EQ(locked([] { return mm_queue_data_frame(0, 356); }), 0);
    EXPECT_EQ(locked([] { return mm_queue_data_frame(0, 0); }), 0);
    EXPECT_EQ(link_read(mm_action_ring.count), 0);
    EXPECT_EQ(link_read(mm_data_ring.count), 0);

    // Ten action rows wait; the eleventh is refused; the data ring is independent.
    make_busy();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(locked([] { return mm_send_action_frame(4); }), 1) << i;
    EXPECT_EQ(locked([] { return mm_send_action_frame(4); }), 0);
    EXPECT_EQ(locked([] { return mm_send_data_frame(0); }), 1);

    // 355 data bytes: length word 358, 181 words.
    ASSERT_TRUE(run_until([&] { return vm.received().size() == 13 && link_quiet(); }));
    EXPECT_EQ(locked([] { return mm_send_action_frame(2); }), 1);
    ASSERT_TRUE(run_until([&] { return vm.received().size() == 14 && link_quiet(); }));
    const WireFrame f = last_received();
    EXPECT_EQ(f.words.size(), 181u);
    EXPECT_EQ(f.words[0], 358);
    EXPECT_EQ(f.answer, 0x5A);
}

// ---- retries and errors ---------------------------------------------------------------

TEST_F(StepLink, FiveNaksGiveTheFatalErrorAndTheLinkOpensAgain) {
    vm.nak(5);
    tables::tx_action_buffer(0)[0] = 0x42;
    EXPECT_EQ(locked([] { return mm_send_action_frame(0); }), 1);
    ASSERT_TRUE(run_until([&] { return !standin::reports().empty() && link_quiet(); }));
    const auto rx = vm.received();
    ASSERT_EQ(rx.size(), 6u);
    const Words frame{0x0004, 0x0101, 0x4200, 0x0048};
    for (std::size_t i = 1; i < rx.size(); ++i) {
        EXPECT_EQ(rx[i].words, frame) << i;
        EXPECT_EQ(rx[i].answer, 0x5B) << i;
        EXPECT_EQ(vm.transfers()[i].display_words, vm.transfers()[1].display_words) << i;
    }
    EXPECT_EQ(tables::confirmations(), (std::vector<Call>{{1, 0, 2}}));
    ASSERT_EQ(standin::reports().size(), 1u);
    EXPECT_TRUE(standin::reports()[0].fatal);
    EXPECT_EQ(standin::reports()[0].code, 1);

    // The apps task re-opens the link: a new link-open, acknowledged.
    locked([] {
        mm_init();
        mm_open();
        fec_event = 0;
    });
    ASSERT_TRUE(run_until([&] { return vm.received().size() == 7 && link_quiet(); }));
    EXPECT_TRUE(last_received().is_link_open());
    EXPECT_EQ(last_received().answer, 0x5A);
    EXPECT_EQ(link_read(mm_open_pending), 0);
}

TEST_F(StepLink, SilentVehicleGivesWordTimeoutsThenTheFatalError) {
    vm.set_silent(true);
    tables::tx_action_buffer(0)[0] = 0x42;
    EXPECT_EQ(locked([] { return mm_send_action_frame(0); }), 1);
    for (unsigned attempt = 1; attempt <= 5; ++attempt) {
        ASSERT_TRUE(run_until([] { return irq_read(drvr_xfer_state) == DRVR_XFER_MOVING; })) << attempt;
        clock(6);  // no word for 5 ms
        ASSERT_TRUE(poll_until([&] { return link_read(mm_retry_count) == attempt || !standin::reports().empty(); }))
            << attempt;
    }
    ASSERT_TRUE(standin::wait_reports(1, kWaitMs));
    EXPECT_TRUE(standin::reports()[0].fatal);
    EXPECT_EQ(standin::reports()[0].code, 1);
    EXPECT_EQ(tables::confirmations(), (std::vector<Call>{{1, 0, 2}}));
    EXPECT_EQ(vm.transfers().size(), 1u);  // only the link-open: the vehicle micro took no part
}

// The vehicle micro stops clocking in the middle of a frame and the clock
// stands still, so no timeout of the driver ends the transfer: the seventh
// supervision tick abandons it, the third after that re-initialises the
// driver and sends the frame again from its first attempt.
TEST_F(StepLink, WatchdogAbandonsAStuckTransferAndTheFrameGoesAgain) {
    vm.stall(3, 10);
    tables::tx_action_buffer(0)[0] = 0x42;
    EXPECT_EQ(locked([] { return mm_send_action_frame(0); }), 1);
    ASSERT_TRUE(run_until([&] { return irq_read(drvr_pump.word_count) >= 3 && vm.step() == vehicle::Step::None; }));
    supervise(6);
    EXPECT_EQ(link_read(mm_busy), 1);
    EXPECT_EQ(link_read(mm_stopped), 0);
    supervise(1);  // the seventh: abandoned
    EXPECT_EQ(link_read(mm_busy), 0);
    EXPECT_EQ(link_read(mm_stopped), 1);
    // With the driver stopped no timeout runs: time goes on until the vehicle
    // micro has given up its side of the transfer too.
    clock(40);
    ASSERT_EQ(vm.transfers().size(), 2u);
    EXPECT_TRUE(vm.transfers().back().abandoned);
    EXPECT_TRUE(soc::sbus::tip_level());
    EXPECT_TRUE(tables::confirmations().empty());
    supervise(2);
    EXPECT_EQ(link_read(mm_stopped), 1);
    supervise(1);  // re-initialised; the frame at the head of its ring starts again
    EXPECT_EQ(link_read(mm_stopped), 0);
    EXPECT_EQ(link_read(mm_busy), 1);
    EXPECT_EQ(link_read(mm_retry_count), 0);
    ASSERT_TRUE(run_until([&] { return !tables::confirmations().empty() && link_quiet(); }));
    EXPECT_EQ(vm.transfers().size(), 3u);
    EXPECT_EQ(tables::confirmations(), (std::vector<Call>{{1, 0, 1}}));
    const Words frame{0x0004, 0x0101, 0x4200, 0x0048};
    EXPECT_EQ(last_received().words, frame);
    EXPECT_EQ(last_received().answer, 0x5A);
    EXPECT_TRUE(standin::reports().empty());
}

// The vehicle micro refuses the link-open frame: four refusals are sent
// again and the link opens; the fifth is the fatal error, after which the
// apps task re-opens the link.
class LinkOpenRefused : public StepLink, public ::testing::WithParamInterface<int> {};

TEST_P(LinkOpenRefused, IsSentAgainOrReportedAsFatal) {
    const int refusals = GetParam();
    vm.nak(refusals);
    const std::size_t from = vm.received().size();
    locked([] {
        mm_init();
        mm_open();
    });
    if (refusals < 5) {
        ASSERT_TRUE(run_until([&] { return vm.received().size() == from + refusals + 1 && link_quiet(); }));
        EXPECT_TRUE(standin::reports().empty());
    } else {
        ASSERT_TRUE(run_until([&] { return !standin::reports().empty() && link_quiet(); }));
        ASSERT_EQ(standin::reports().size(), 1u);
        EXPECT_TRUE(standin::reports()[0].fatal);
        EXPECT_EQ(standin::reports()[0].code, 1);
        EXPECT_EQ(link_read(mm_open_pending), 1);
        EXPECT_EQ(locked([] { return mm_send_action_frame(0); }), 0) << "not open before the re-open";
        locked([] {
            mm_init();
            mm_open();
            fec_event = 0;
        });
        ASSERT_TRUE(run_until([&] { return vm.received().size() == from + 6 && link_quiet(); }));
    }
    const auto rx = vm.received();
    for (std::size_t i = from; i < rx.size(); ++i) {
        EXPECT_TRUE(rx[i].is_link_open()) << i;
        EXPECT_EQ(rx[i].answer, i + 1 < rx.size() ? 0x5B : 0x5A) << i;
    }
    EXPECT_EQ(link_read(mm_open_pending), 0);
    EXPECT_TRUE(tables::confirmations().empty()) << "link control frames are never confirmed";
    EXPECT_EQ(locked([] { return mm_send_action_frame(0); }), 1) << "open";
}

INSTANTIATE_TEST_SUITE_P(Link, LinkOpenRefused, ::testing::Values(2, 5),
                         [](const auto& info) { return "Refusals" + std::to_string(info.param); });

// The vehicle micro keeps TIP low after the acknowledgement for a while: 150
// ticks outlast the display's 100 ms and give driver error 2, 50 do not. Only
// the simulated clock counts: every wait is for the display's threads to have
// done their part, however long the host takes to run them.
class TipHeld : public StepLink, public ::testing::WithParamInterface<int> {};

TEST_P(TipHeld, AfterTheAcknowledgement) {
    const int hold = GetParam();
    vm.hold_tip(static_cast<std::uint32_t>(hold));
    supervise(11);  // link-idle
    ASSERT_TRUE(run_until([&] { return vm.received().size() == 2 && irq_read(drvr_xfer_state) == DRVR_XFER_ENDING; },
                          kNoLimit));
    // The completion of the link-idle frame has been taken by the link layer.
    ASSERT_TRUE(poll_until([] { return link_read(mm_busy) == 0; }, kNoLimit));
    for (int t = 1; t <= 200; ++t) {
        clock(1);
        if (t == hold) {  // the vehicle micro has let go
            ASSERT_TRUE(poll_until([&] { return irq_read(drvr_xfer_state) == DRVR_XFER_IDLE; }, kNoLimit)) << t;
        }
        if (t == 101 && hold > 101) {  // the display's timeout
            ASSERT_TRUE(standin::wait_reports(1, kNoLimit));
        }
    }
    if (hold > 101) {
        ASSERT_EQ(standin::reports().size(), 1u);
        EXPECT_TRUE(standin::reports()[0].fatal);
        EXPECT_EQ(standin::reports()[0].code, 2);
        EXPECT_EQ(irq_read(drvr_state), DRVR_STATE_STOPPED);
        locked([] {
            mm_init();
            mm_open();
            fec_event = 0;
        });
        ASSERT_TRUE(run_until([&] { return vm.received().size() == 3 && link_quiet(); }, kNoLimit));
        EXPECT_TRUE(last_received().is_link_open());
        EXPECT_EQ(last_received().answer, 0x5A);
    } else {
        EXPECT_TRUE(standin::reports().empty());
        EXPECT_EQ(irq_read(drvr_state), DRVR_STATE_RUNNING);
        EXPECT_TRUE(link_quiet()) << state();
    }
}

INSTANTIATE_TEST_SUITE_P(Link, TipHeld, ::testing::Values(50, 150),
                         [](const auto& info) { return "Ticks" + std::to_string(info.param); });

TEST_F(StepLink, WordTimeoutSendsTheFrameAgain) {
    vm.stall(3, 10);  // stops clocking for 10 ticks after three words
    supervise(11);      // link-idle
    ASSERT_TRUE(run_until([&] { return irq_read(drvr_pump.word_count) == 6 && vm.step() == vehicle::Step::None; }));
    clock(6);  // no word for 5 ms
    ASSERT_TRUE(poll_until([&] { return link_read(mm_retry_count) == 1; }));
    EXPECT_EQ(irq_read(drvr_xfer_state), DRVR_XFER_ENDING);
    EXPECT_EQ(irq_read(drvr_phase_pending), 1);  // held until the TIP phase ends
    // The vehicle micro clocks once more, then gives up its side after 20 ticks
    // without a word; the held transfer then starts and goes through.
    clock(25);
    ASSERT_TRUE(run_until([&] { return vm.received().size() == 2 && link_quiet(); }));
    EXPECT_TRUE(last_received().is_link_idle());
    EXPECT_EQ(last_received().answer, 0x5A);
    EXPECT_TRUE(vm.transfers()[1].abandoned);
    EXPECT_TRUE(standin::reports().empty());
}

TEST_F(StepLink, StartWhileEndingIsHeldAndASecondIsRefused) {
    vm.hold_tip(5);
    supervise(11);  // link-idle
    ASSERT_TRUE(run_until([&] { return vm.received().size() == 2 && irq_read(drvr_xfer_state) == DRVR_XFER_ENDING; }));
    // The link-idle has been confirmed; the driver still waits for TIP.
    ASSERT_TRUE(poll_until([&] { return link_read(mm_busy) == 0; }));
    EXPECT_EQ(locked([] { return drvr_start_receive(); }), 1);
    EXPECT_EQ(locked([] { return drvr_start_receive(); }), 0);
    EXPECT_EQ(irq_read(drvr_phase_pending), 1);
    // With no TIP interrupt (its edge detection switched off here), the
    // 100 ms check finds TIP released and starts the held transfer.
    soc::bus_write(soc::sbus::kTipBase + 0x20, 0, 4);
    const std::size_t before = vm.transfers().size();
    clock(5);
    EXPECT_EQ(vm.transfers().size(), before + 1);
    EXPECT_TRUE(soc::sbus::tip_level());
    clock(95);
    EXPECT_EQ(irq_read(drvr_xfer_state), DRVR_XFER_ENDING);
    clock(1);
    ASSERT_TRUE(run_until([&] { return vm.transfers().size() == before + 2; })) << state();
    EXPECT_EQ(vm.transfers().back().rtr_changes, 4u);  // the held receive: nothing on either side
    EXPECT_TRUE(standin::reports().empty());
}

TEST_F(StepLink, RtsDuringATransferStartsNothing) {
    make_busy();
    soc::sbus::set_rts(true);
    while (soc::dispatch_pending()) {
    }
    ASSERT_TRUE(run_until([&] { return vm.transfers().size() == 2 && link_quiet(); }));
    EXPECT_TRUE(vm.step() == vehicle::Step::None && !soc::dispatch_pending());
    EXPECT_EQ(vm.transfers().size(), 2u);
    soc::sbus::set_rts(false);  // the next request after the completion is served
    ASSERT_TRUE(run_until([&] { return vm.transfers().size() == 3 && link_quiet(); }));
    EXPECT_EQ(vm.transfers().back().rtr_changes, 4u);
}

// ---- re-open ------------------------------------------------------------------------------

TEST_F(StepLink, ReportFromBeforeAReopenIsNotTakenAsTheAnswer) {
    const int rtr_thread = static_cast<int>(standin::printed_value("sb drvr_rtr_isr_thread_id ="));
    ASSERT_GT(rtr_thread, 0);
    sbus_apps_lock();
    for (int i = 0; i < 11; ++i) mm_periodic_tick();  // link-idle
    // Its words go through; the RTR thread's report waits for the mutex.
    const bool ended = run_until([&] { return vm.received().size() == 2 && irq_read(drvr_xfer_state) == DRVR_XFER_ENDING; });
    mm_init();
    mm_open();
    const std::uint64_t before = standin::unlocks(rtr_thread);
    sbus_apps_unlock();
    ASSERT_TRUE(ended);
    ASSERT_TRUE(standin::wait_unlocks(rtr_thread, before + 1, kWaitMs));
    EXPECT_EQ(link_read(mm_open_pending), 1);
    EXPECT_EQ(link_read(mm_link_ctrl_in_flight), 1);
    EXPECT_EQ(link_read(mm_busy), 1);
    ASSERT_TRUE(run_until([&] { return vm.received().size() == 3 && link_quiet(); }));
    EXPECT_TRUE(last_received().is_link_open());
    EXPECT_EQ(link_read(mm_open_pending), 0);
}

TEST_F(StepLink, ReopenPrintsTheFramesItDrops) {
    make_busy();
    EXPECT_EQ(locked([] { return mm_send_action_frame(4); }), 1);
    EXPECT_EQ(locked([] { return mm_send_action_frame(5); }), 1);
    EXPECT_EQ(locked([] { return mm_send_data_frame(0); }), 1);
    standin::reset();
    locked([] {
        mm_init();
        mm_open();
    });
    EXPECT_EQ(standin::lines(), (std::vector<std::string>{"sbus mm open: frame 0x8004 dropped\n",
                                                          "sbus mm open: frame 0x8005 dropped\n",
                                                          "sbus mm open: frame 0xC000 dropped\n"}));
    EXPECT_EQ(link_read(mm_action_ring.count), 0);
    EXPECT_EQ(link_read(mm_data_ring.count), 0);
    ASSERT_TRUE(run_until([&] { return link_read(mm_open_pending) == 0 && link_quiet(); }));
    EXPECT_TRUE(tables::confirmations().empty());
}

// ---- free-running ----------------------------------------------------------------------

TEST_F(FreeLink, LinkOpensIdlesAndCarriesFramesBothWays) {
    ASSERT_TRUE(vm.wait_until(
        [](const std::vector<WireFrame>& log) {
            return std::count_if(log.begin(), log.end(), [](const WireFrame& f) { return f.is_link_idle(); }) >= 2;
        },
        kWaitMs));
    vm.send(0x4000, {0x10, 0x20, 0x30});
    ASSERT_TRUE(poll_until([] { return !tables::indications().empty(); }));
    EXPECT_EQ(tables::indications()[0], (Call{2, 0, 0}));
    std::uint8_t* a = tables::tx_action_buffer(5);
    const std::size_t from = vm.received().size();
    // A send is refused while a re-open after scheduling noise is pending.
    ASSERT_TRUE(poll_until([&] {
        return locked([&] {
            a[0] = 1, a[1] = 2, a[2] = 3, a[3] = 4;
            return mm_send_action_frame(5);
        }) == 1;
    }));
    std::string why;
    EXPECT_TRUE(vm.expect_frame(0x8005, {1, 2, 3, 4}, kWaitMs, from, &why)) << why;
}

TEST_F(FreeLink, FatalErrorIsRecoveredByTheAppsTask) {
    ASSERT_TRUE(poll_until([] { return link_read(mm_open_pending) == 0; }));
    vm.nak(5);
    locked([] {
        tables::tx_action_buffer(0)[0] = 0x42;
        return mm_send_action_frame(0);
    });
    ASSERT_TRUE(standin::wait_reports(1, kWaitMs));
    EXPECT_TRUE(standin::reports()[0].fatal);
    EXPECT_EQ(standin::reports()[0].code, 1);
    ASSERT_TRUE(poll_until([] { return standin::recoveries() >= 1 && link_read(mm_open_pending) == 0; }));
    const std::size_t from = vm.received().size();
    ASSERT_TRUE(poll_until([] {
        return locked([] {
            tables::tx_action_buffer(0)[0] = 0x55;
            return mm_send_action_frame(0);
        }) == 1;
    }));
    std::string why;
    EXPECT_TRUE(vm.expect_frame(0x8000, {0x55}, kWaitMs, from, &why)) << why;
}

}  // namespace
