// The link against a vehicle micro put on the wires before main, as the hmi
// process does it: the micro's wake-up on display-side changes must survive the
// static initialisation of the wire models, so that a word costs an interrupt
// and a thread hand-over and not a poll of the clock. This unit's objects are
// linked before the libraries, so its constructor runs before theirs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "link_fixture.h"

namespace {

struct AttachBeforeMain {
    AttachBeforeMain() { vehicle::Micro::instance().attach(); }
} attach_before_main;

// Data row 2 of the test tables: 433 bytes, the size of the catalogue's
// longest received frame.
constexpr std::uint16_t kLongestRow = 2;
constexpr std::size_t kLongestBytes = 433;

TEST_F(FreeLink, LongestReceivedFrameIsDeliveredAndAcknowledgedOnce) {
    ASSERT_TRUE(poll_until([] { return link_read(mm_open_pending) == 0; }));
    std::vector<std::uint8_t> bytes(kLongestBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const std::uint16_t id = 0x4000 | kLongestRow;

    vm.send(id, bytes);
    // At a poll of the clock per word its 222 words outlast the link's
    // supervision, which abandons every attempt: the frame would never leave.
    ASSERT_TRUE(vm.wait_sent(kWaitMs)) << vm.transfers().size() << " transfers, none delivered it";
    ASSERT_TRUE(poll_until([] { return !tables::indications().empty(); }));

    const auto sent = vm.sent();
    const auto attempts = std::count_if(sent.begin(), sent.end(), [&](const vehicle::WireFrame& f) { return f.id == id; });
    EXPECT_EQ(attempts, 1);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().id, id);
    EXPECT_EQ(sent.back().answer & 0xFFu, 0x5Au);
    EXPECT_EQ(vm.dropped(), 0u);

    EXPECT_EQ(tables::indications(), (std::vector<tables::Call>{{tables::kData, kLongestRow, 0}}));
    const std::uint8_t* got = tables::rx_data_buffer(kLongestRow);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), got));
}

}  // namespace
