// Class tables for the link layer's tests, in place of the signal layer's
// generated ones: rows of chosen lengths whose callbacks record their calls.
//
//   sbus_tx_action_msgs: row 0: 1 byte, 1: 3, 2: 355, 3: 356, 4: 2, 5: 4, others 1
//   sbus_tx_data_msgs:   row 0: 51 bytes, row 1: 1
//   sbus_rx_action_msgs: row 0: 2 bytes, 1: 1, 2: 3, others 1
//   sbus_rx_data_msgs:   row 0: 3 bytes, 1: 4, 2: 433, others 2
#pragma once

#include <cstdint>
#include <vector>

#include "nw_sil.h"

namespace tables {

constexpr std::uint8_t kAction = 1;
constexpr std::uint8_t kData = 2;

struct Call {
    std::uint8_t type;    // 1 action, 2 data
    unsigned row;
    std::uint8_t status;  // confirmations: the verdict; indications: 0
    bool operator==(const Call&) const = default;
};

void reset();  // buffers zeroed, calls forgotten
std::vector<Call> indications();
std::vector<Call> confirmations();

std::uint8_t* tx_action_buffer(unsigned row);
std::uint8_t* tx_data_buffer(unsigned row);
std::uint8_t* rx_action_buffer(unsigned row);
std::uint8_t* rx_data_buffer(unsigned row);

}  // namespace tables
