/*
 * Defines the four message tables that the link layer works from, each row tying a buffer and a
 * length to a callback. A callback appends a Call to one of two lists, received or confirmed, in
 * the order the calls arrive. Tests fill or read the buffers through row pointers, take snapshots
 * of the lists, and call reset() to start afresh. One mutex guards both lists.
 */
#include "test_tables.h"

#include <cstring>
#include <mutex>

namespace tables {
namespace {

// Must be at least the longest row, which is 433 bytes (receive data row 2).
constexpr unsigned kBuf = 440;

std::uint8_t g_txa[sbus_tx_action_msgs_count][kBuf];
std::uint8_t g_txd[sbus_tx_data_msgs_count][kBuf];
std::uint8_t g_rxa[sbus_rx_action_msgs_count][kBuf];
std::uint8_t g_rxd[sbus_rx_data_msgs_count][kBuf];

std::mutex g_mu;
std::vector<Call> g_ind;
std::vector<Call> g_conf;

// The callback receives no row number, so type and row are template arguments: each table row gets
// its own function, and receive action row 2 records {1, 2, 0}.
template <std::uint8_t T, unsigned R>
void rx_cb() {
    std::lock_guard<std::mutex> lock(g_mu);
    g_ind.push_back({T, R, 0});
}

template <std::uint8_t T, unsigned R>
void tx_cb(std::uint8_t status) {
    std::lock_guard<std::mutex> lock(g_mu);
    g_conf.push_back({T, R, status});
}

constexpr std::uint16_t txa_len(unsigned r) {
    switch (r) {
    case 0: return 1;
    case 1: return 3;
    case 2: return 355;
    case 3: return 356;
    case 4: return 2;
    case 5: return 4;
    default: return 1;
    }
}
constexpr std::uint16_t rxa_len(unsigned r) { return r == 0 ? 2 : r == 2 ? 3 : 1; }
constexpr std::uint16_t rxd_len(unsigned r) { return r == 0 ? 3 : r == 1 ? 4 : r == 2 ? 433 : 2; }

}  // namespace
}  // namespace tables

using namespace tables;

#define TXA(r) sbus_msg_entry{g_txa[r], sbus_msg_callback{.tx_confirmation = &tx_cb<kAction, (r)>}, txa_len(r), 0}
#define RXA(r) sbus_msg_entry{g_rxa[r], sbus_msg_callback{.rx_indication = &rx_cb<kAction, (r)>}, rxa_len(r), 0}
#define RXD(r) sbus_msg_entry{g_rxd[r], sbus_msg_callback{.rx_indication = &rx_cb<kData, (r)>}, rxd_len(r), 0}
// The row ends up as a template argument, so b must be a compile-time constant; a runtime loop
// could not fill these tables.
#define REP10(M, b) M((b) + 0), M((b) + 1), M((b) + 2), M((b) + 3), M((b) + 4), \
                    M((b) + 5), M((b) + 6), M((b) + 7), M((b) + 8), M((b) + 9)

const sbus_msg_entry sbus_tx_action_msgs[sbus_tx_action_msgs_count] = {
    REP10(TXA, 0),  REP10(TXA, 10), REP10(TXA, 20), REP10(TXA, 30),  REP10(TXA, 40),  REP10(TXA, 50),
    REP10(TXA, 60), REP10(TXA, 70), REP10(TXA, 80), REP10(TXA, 90), REP10(TXA, 100), REP10(TXA, 110)};

// Here the length sits in the fourth field and the third is 0, the reverse of the other three
// tables.
const sbus_msg_entry sbus_tx_data_msgs[sbus_tx_data_msgs_count] = {
    sbus_msg_entry{g_txd[0], sbus_msg_callback{.tx_confirmation = &tx_cb<kData, 0>}, 0, 51},
    sbus_msg_entry{g_txd[1], sbus_msg_callback{.tx_confirmation = &tx_cb<kData, 1>}, 0, 1}};

const sbus_msg_entry sbus_rx_action_msgs[sbus_rx_action_msgs_count] = {RXA(0), RXA(1), RXA(2),
                                                                       RXA(3), RXA(4), RXA(5)};

const sbus_msg_entry sbus_rx_data_msgs[sbus_rx_data_msgs_count] = {
    REP10(RXD, 0), REP10(RXD, 10), REP10(RXD, 20), REP10(RXD, 30), RXD(40), RXD(41), RXD(42),
    RXD(43),       RXD(44),        RXD(45),        RXD(46),        RXD(47), RXD(48)};

namespace tables {

void reset() {
    std::lock_guard<std::mutex> lock(g_mu);
    std::memset(g_txa, 0, sizeof g_txa);
    std::memset(g_txd, 0, sizeof g_txd);
    std::memset(g_rxa, 0, sizeof g_rxa);
    std::memset(g_rxd, 0, sizeof g_rxd);
    g_ind.clear();
    g_conf.clear();
}

std::vector<Call> indications() {
    // The return value is copied before the lock is released, so a callback on another thread
    // cannot change the list midway.
    std::lock_guard<std::mutex> lock(g_mu);
    return g_ind;
}

std::vector<Call> confirmations() {
    std::lock_guard<std::mutex> lock(g_mu);
    return g_conf;
}

// The row is not range-checked; it must be below the table's count.
std::uint8_t* tx_action_buffer(unsigned row) { return g_txa[row]; }
std::uint8_t* tx_data_buffer(unsigned row) { return g_txd[row]; }
std::uint8_t* rx_action_buffer(unsigned row) { return g_rxa[row]; }
std::uint8_t* rx_data_buffer(unsigned row) { return g_rxd[row]; }

}  // namespace tables
