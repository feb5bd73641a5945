// SBUS link layer (module "sbus mm"): carries the frames of the signal layer's
// class tables over the word driver (sbus_drvr.h).
//
// Out: two transmit rings of 10 entries (action frames always go before data
// frames), the wire frame with its byte-sum checksum, up to four
// retransmissions when the vehicle micro answers a frame as bad or the
// transfer fails. Each ring entry keeps its own copy of the frame's data, taken
// when the frame is queued, so a frame queued twice goes out with both
// contents. In: type, row and length checks, the data copied into the row's
// frame buffer, the row's receive callback. The link is opened with a
// link-open frame and kept alive with a link-idle frame 10 supervision ticks
// after the last good acknowledgement; the supervision tick comes every 8 ms
// from a pulse timer. Failures it cannot mend go to the SBUS Apps Task
// (sbus_apps.h), which re-initialises and re-opens the link.
//
// Wire frame (16-bit words; L = word 0):
//   0           L = 2 + data bytes rounded up to even (4 for link control)
//   1           type << 8 | (row + 1); type 1 action, 2 data, 3 link control
//   2 .. L/2    data, two bytes per word, the earlier byte in bits 15-8
//   L/2 + 1     sum of both bytes of every word before it (modulo 65536)
//
// Every thread-side entry runs with the SBUS mutex held.
#pragma once

#include <cstdint>

constexpr std::uint16_t MM_STATE_INIT = 1u << 0;
constexpr std::uint16_t MM_STATE_OPEN = 1u << 1;

constexpr unsigned MM_RING_SIZE = 10;
// Frames of this many data bytes or more are refused.
constexpr std::uint16_t MM_MAX_DATA_BYTES = 356;
// The longest frame: 355 data bytes, length word 358, 181 words.
constexpr unsigned MM_WIRE_FRAME_WORDS = 181;

// One queued frame: its row and its data as they were when it was queued.
struct mm_ring_entry {
    std::uint8_t row;
    std::uint16_t length;
    std::uint8_t data[MM_MAX_DATA_BYTES - 1];
};

struct mm_tx_ring {
    std::uint8_t count;
    std::uint8_t tail;
    std::uint8_t head;
    mm_ring_entry rows[MM_RING_SIZE];
};

extern const std::uint16_t mm_link_open_frame[4];  // 0004 0300 0101 0009
extern const std::uint16_t mm_link_idle_frame[4];  // 0004 0300 0000 0007

extern std::uint16_t mm_state;
extern mm_tx_ring mm_action_ring;
extern mm_tx_ring mm_data_ring;
extern std::uint8_t mm_busy;
extern std::uint16_t mm_tx_watchdog;
extern std::uint8_t mm_stopped;
extern std::uint16_t mm_wait_ticks;
extern std::uint8_t mm_open_pending;
extern std::uint8_t mm_link_ctrl_in_flight;
extern std::uint16_t mm_idle_ticks;
extern std::uint16_t mm_wire_frame[MM_WIRE_FRAME_WORDS];
extern std::uint8_t mm_retry_count;
extern std::uint32_t mm_tx_status;
extern std::uint32_t mm_rx_status;
extern const std::uint16_t* mm_rx_frame;
extern std::uint8_t mm_last_error;
extern std::uint32_t mm_rts_enabled;
extern std::uint32_t mm_irq_nest;
// 1 from a transfer report (or a driver error) until mm_process_transfer has
// handled it; mm_open withdraws a report left over from before it.
extern std::uint8_t mm_report_pending;

// ---- called from above, SBUS mutex held ----------------------------------------
// First call: creates the link layer's threads. Every call: drvr_init, link
// initialised and not open.
void mm_init(void);
// Opens the link and sends the link-open frame; frames still queued are
// dropped (each printed with its id) without confirmation.
void mm_open(void);
// Queue row of sbus_tx_action_msgs / sbus_tx_data_msgs, its data taken from
// the row's frame buffer now. 1 queued, 0 refused (link not open, link-open
// not yet acknowledged, row outside its table, too long, empty data frame,
// ring full).
int mm_send_action_frame(std::uint16_t row);
int mm_send_data_frame(std::uint16_t row);
int mm_queue_data_frame(std::uint16_t row, std::uint16_t length);
// Disarms RTS, stops the driver, clears the open bit.
void mm_close(void);

// ---- called by the word driver --------------------------------------------------
void mm_transfer_status(std::uint32_t tx_status, std::uint32_t rx_status, const std::uint16_t* rx_frame);
void mm_driver_error(std::uint8_t code);
void mm_process_transfer(void);

// ---- internal steps ------------------------------------------------------------
void mm_start_next_frame(void);
int mm_tx_confirm(void);
void mm_rts_request(void);
void mm_periodic_tick(void);
void mm_create_threads(void);
