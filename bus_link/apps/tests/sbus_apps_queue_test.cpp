// What the apps task's entry points post: frames queued by the logic side,
// received frames routed by RX_CB, and the link layer's error reports. The
// queues are the test's own; no link runs.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "hmi_logic.h"
#include "nw_sil.h"
#include "osal/osal.h"
#include "sbus_apps_task.h"

// The logic task's queue id (the logic task itself is not part of this test).
std::atomic<std::uint32_t> ulHmiLogicQueueID{INVALID_DYNAMIC_ID};

namespace {

// One queue message unpacked from its raw words. data is filled up to a whole word, so it can be
// longer than the frame it carries.
struct Msg {
    std::uint32_t type, words, id;
    std::vector<std::uint8_t> data;  // 4 * (words - 1) bytes
};

// Drains the queue in posting order until a get no longer returns 1, so each call sees just what
// was posted since the last one.
std::vector<Msg> take(std::uint32_t queue) {
    std::vector<Msg> out;
    alignas(4) std::uint8_t buffer[OS_QUEUE_MESSAGE_MAX];
    while (os_message_queue_get(queue, buffer) == 1) {
        Msg m;
        std::memcpy(&m.type, buffer, 4);
        std::memcpy(&m.words, buffer + 4, 4);
        std::memcpy(&m.id, buffer + 8, 4);
        // words counts the id word too, hence the minus one. A 51-byte frame has words = 50 / 4 +
        // 2 = 14, so 13 data words or 52 bytes are copied. A words value of 0 would wrap around,
        // so every message must carry at least 1.
        m.data.assign(buffer + 12, buffer + 12 + 4 * (m.words - 1));
        out.push_back(m);
    }
    return out;
}

// Builds both queues by hand in place of sbus_apps_StartTask and publishes their ids through the
// globals that the entry points read.
class AppsQueues : public ::testing::Test {
protected:
    void SetUp() override {
        os_host_reset();
        // The tasks only serve as owners of the queues. They have empty bodies and are not
        // started, so nothing but take() removes a message.
        apps_task_ = os_task_create(0x7FFF, 12, [] {}, 0);
        logic_task_ = os_task_create(0x7FFF, 12, [] {}, 0);
        sbus_apps_QueueID = os_message_queue_create("SBUS Apps Task Q", apps_task_, 768, 4);
        logic_queue_ = os_message_queue_create("HMI Logic Task Q", logic_task_, 768, 4);
        ulHmiLogicQueueID = logic_queue_;
        ASSERT_NE(sbus_apps_QueueID.load(), INVALID_DYNAMIC_ID);
        ASSERT_NE(logic_queue_, INVALID_DYNAMIC_ID);
    }
    void TearDown() override {
        // The ids go back to invalid along with the host reset, so no later code posts to a queue
        // of a finished test.
        sbus_apps_QueueID = INVALID_DYNAMIC_ID;
        ulHmiLogicQueueID = INVALID_DYNAMIC_ID;
        os_host_reset();
    }
    std::uint32_t apps_q() const { return sbus_apps_QueueID.load(); }
    std::uint32_t apps_task_ = 0, logic_task_ = 0, logic_queue_ = 0;
};

// Captures what fn prints and replaces the running time stamp with a fixed N, so that whole lines
// can be compared exactly.
std::string printed_line(const std::function<void()>& fn) {
    testing::internal::CaptureStdout();
    fn();
    return std::regex_replace(testing::internal::GetCapturedStdout(), std::regex("t=[0-9]+ : "), "t=N : ");
}

// One frame of a single byte and one of 51 bytes: the smallest takes one data word, and the longer
// one leaves a padding byte in its last word.
TEST_F(AppsQueues, QueueMsgCopiesTheFrameLength) {
    const std::uint8_t init[1] = {0xAA};
    EXPECT_EQ(sbus_apps_QueueMsg(SBUS_INIT_DATA_ID, init), 1u);
    std::uint8_t parts[51];
    for (int i = 0; i < 51; ++i) parts[i] = static_cast<std::uint8_t>(i + 1);
    EXPECT_EQ(sbus_apps_QueueMsg(SBUS_REP_SW_PART_NUM_INFO_ID, parts), 1u);
    const auto got = take(apps_q());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, 0u);
    EXPECT_EQ(got[0].words, 2u);
    EXPECT_EQ(got[0].id, SBUS_INIT_DATA_ID);
    EXPECT_EQ(got[0].data[0], 0xAA);
    EXPECT_EQ(got[1].words, 50u / 4 + 2);
    EXPECT_EQ(std::vector<std::uint8_t>(got[1].data.begin(), got[1].data.begin() + 51),
              std::vector<std::uint8_t>(parts, parts + 51));
    // The bytes behind the frame in its last word are 0.
    EXPECT_EQ(got[1].data[51], 0);
}

TEST_F(AppsQueues, QueueMsgRefusesWhatIsNoSentFrame) {
    const std::uint8_t one[1] = {1};  // under AddressSanitizer a longer copy would be caught
    // None of these ids is a frame the display sends, so the lookup has to refuse them before the
    // payload is read.
    for (std::uint16_t id : {std::uint16_t(0x0000), std::uint16_t(0x4011), std::uint16_t(0x4026),
                             std::uint16_t(0x8078), std::uint16_t(0xC002), std::uint16_t(0xFFFF)})
        EXPECT_EQ(sbus_apps_QueueMsg(id, one), 0u) << std::hex << id;
    EXPECT_EQ(sbus_apps_QueueMsg(SBUS_INIT_DATA_ID, nullptr), 0u);
    EXPECT_TRUE(take(apps_q()).empty());
    // A full queue refuses too.
    os_host_fail_next(OS_HOST_FAIL_QUEUE_SEND);
    // Id and payload are both valid here, so the 0 can only come from the failed send.
    EXPECT_EQ(sbus_apps_QueueMsg(SBUS_INIT_DATA_ID, one), 0u);
}

struct Route {
    std::uint16_t id;
    std::uint32_t apps_type;  // 0: to the logic queue
};

TEST_F(AppsQueues, ReceivedFramesAreRoutedAndAlwaysCopiedForTheTrace) {
    // 0x4015 and 0x401B lie just outside the trace-control range 0x4016 to 0x401A and must reach
    // the logic queue, which checks both ends of the range comparison in RX_CB.
    const Route routes[] = {{0x0000, 4}, {0x0001, 3}, {0x4011, 5}, {0x4016, 6}, {0x4017, 6}, {0x4018, 6},
                            {0x4019, 6}, {0x401A, 6}, {0x0002, 0}, {0x4000, 0}, {0x4015, 0}, {0x401B, 0},
                            {0x4026, 0}};
    for (const Route& r : routes) {
        const std::uint16_t n = nw_sil_frame_length(r.id);
        std::vector<std::uint8_t> data(n);
        // Consecutive values reveal a shifted or truncated copy; the cast lets them wrap in frames
        // too long for one byte to count.
        for (std::uint16_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(0x30 + i);
        RX_CB(r.id, data.data(), n);
        const std::uint32_t words = n == 0 ? 1 : (n - 1) / 4 + 2;
        const auto apps = take(apps_q());
        const auto logic = take(logic_queue_);
        // A frame for the apps task lands in its queue twice, once to be handled and once for the
        // trace. Any other frame leaves only the trace copy there.
        const std::size_t expected_apps = r.apps_type != 0 ? 2 : 1;
        ASSERT_EQ(apps.size(), expected_apps) << std::hex << r.id;
        ASSERT_EQ(logic.size(), r.apps_type != 0 ? 0u : 1u) << std::hex << r.id;
        std::vector<Msg> all = apps;
        // Puts the logic queue's message in front, so that all[0] is the routed message and all[1]
        // the trace copy for both kinds of route.
        if (!logic.empty()) all.insert(all.begin(), logic[0]);
        // Type 1 in the logic queue marks a received frame; in the apps queue the same number
        // means a fatal link error.
        EXPECT_EQ(all[0].type, r.apps_type != 0 ? r.apps_type : 1u);
        EXPECT_EQ(all[1].type, 7u);
        for (const Msg& m : all) {
            EXPECT_EQ(m.words, words);
            EXPECT_EQ(m.id, r.id);
            EXPECT_EQ(std::vector<std::uint8_t>(m.data.begin(), m.data.begin() + n), data) << std::hex << r.id;
        }
    }
    // The largest received frame fills a whole message of 448 bytes.
    EXPECT_EQ(4 * (2 + ((nw_sil_frame_length(0x4026) - 1) / 4 + 2)), 448);
}

TEST_F(AppsQueues, FramesBeforeTheLogicQueueExistAreReported) {
    ulHmiLogicQueueID = INVALID_DYNAMIC_ID;
    const std::uint8_t data[8] = {};
    // Only one line is expected, because the trace copy still fits into the valid apps queue.
    EXPECT_EQ(printed_line([&] { RX_CB(0x4000, data, nw_sil_frame_length(0x4000)); }),
              "t=N : RX_CB: os_message_queue_send(LogicQ) FAILED\n");
    sbus_apps_QueueID = INVALID_DYNAMIC_ID;
    // This id is routed to the apps task, so the request and its trace copy both fail and the same
    // text appears twice.
    EXPECT_EQ(printed_line([&] { RX_CB(0x0001, data, 1); }),
              "t=N : RX_CB: os_message_queue_send(sbus_appQ) FAILED\n"
              "t=N : RX_CB: os_message_queue_send(sbus_appQ) FAILED\n");
}

TEST_F(AppsQueues, ErrorReportsCarryCountAndCode) {
    // The counters are globals that the fixture does not reset, so the checks are relative to
    // their values at the start.
    const std::uint32_t before = ec_cntr.load();
    const std::uint32_t fatal_before = fec_cntr.load();
    ec_event = 0;
    fec_event = 0;
    SBUS_ErrorCallback();
    SBUS_ErrorCallback();
    // The fatal report carries the code passed in, not the count, so its id word must be 2
    // whatever fec_cntr holds.
    FatalErrorCallback(2);
    EXPECT_EQ(ec_event, 1);
    EXPECT_EQ(fec_event, 1);
    EXPECT_EQ(fec_cntr.load(), fatal_before + 1);
    const auto got = take(apps_q());
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ((std::vector<std::uint32_t>{got[0].type, got[0].words, got[0].id}),
              (std::vector<std::uint32_t>{2, 1, before + 1}));
    EXPECT_EQ((std::vector<std::uint32_t>{got[1].type, got[1].words, got[1].id}),
              (std::vector<std::uint32_t>{2, 1, before + 2}));
    EXPECT_EQ((std::vector<std::uint32_t>{got[2].type, got[2].words, got[2].id}),
              (std::vector<std::uint32_t>{1, 1, 2}));
    // Two failures are armed, one for the send of each callback below.
    os_host_fail_next(OS_HOST_FAIL_QUEUE_SEND);
    os_host_fail_next(OS_HOST_FAIL_QUEUE_SEND);
    EXPECT_EQ(printed_line([] {
                  SBUS_ErrorCallback();
                  FatalErrorCallback(1);
              }),
              "t=N : SBUS_ErrorCallback FAILED os_message_queue_send\n"
              "t=N : FatalErrorCallback FAILED os_message_queue_send\n");
}

}  // namespace
