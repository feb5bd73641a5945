// SBUS word driver (module "sbus drvr"): moves the 16-bit words of one
// full-duplex transfer through the SPI controller and works the RTR and TIP
// handshake lines. One transfer sends at most one frame and receives at most
// one frame; then both ends exchange one acknowledgement word (0x5A good,
// 0x5B bad checksum, 0 nothing received). The driver sums and checks the
// received frame, judges the far end's answer to its own frame, and hands both
// verdicts and the received frame to the link layer (sbus_mm.h).
//
// Almost all of the work runs in interrupt handlers: the RTR handler moves one
// word per RTR change, the clock handler counts the 5 ms word timeout and the
// 100 ms end-of-phase timeout; three threads of fixed FIFO priority own the
// interrupts (RTR 63, TIP 62, timer 60).
//
// A received length word is counted as the next even number when it is odd, so
// both ends agree on where the frame ends; an odd length word or one above 804
// gets the verdict "bad" (answered 0x5B) whatever the sum, and at most 804
// bytes are kept after it.
#pragma once

#include <cstdint>

// Driver states (drvr_state).
constexpr std::uint16_t DRVR_STATE_NONE = 0;     // before drvr_init
constexpr std::uint16_t DRVR_STATE_STOPPED = 1;  // initialised and stopped
constexpr std::uint16_t DRVR_STATE_RUNNING = 3;  // bit 1: running

// Transfer states (drvr_xfer_state); 0 until the first drvr_reset.
constexpr std::uint32_t DRVR_XFER_IDLE = 1;
constexpr std::uint32_t DRVR_XFER_MOVING = 2;  // words are moving
constexpr std::uint32_t DRVR_XFER_ENDING = 3;  // last word exchanged, waiting for the TIP phase to end

// Transfer verdicts (tx status, rx status).
constexpr std::uint32_t DRVR_VERDICT_NONE = 0;  // no frame sent / none received
constexpr std::uint32_t DRVR_VERDICT_GOOD = 1;
constexpr std::uint32_t DRVR_VERDICT_BAD = 2;

constexpr std::uint16_t DRVR_ACK_GOOD = 0x5A;
constexpr std::uint16_t DRVR_ACK_BAD = 0x5B;

// Longest received frame kept after its length word, in bytes.
constexpr std::uint16_t DRVR_RX_MAX_BYTES = 804;
constexpr unsigned DRVR_RX_FRAME_WORDS = 1 + DRVR_RX_MAX_BYTES / 2;

// The current transfer.
struct drvr_pump_t {
    const std::uint16_t* tx_frame;  // the frame being sent (length word first), null when only receiving
    std::uint16_t* rx_next;         // where the next received word goes in drvr_rx_frame
    std::uint32_t end_count;        // byte count after which the acknowledgement is exchanged; 0xFFFF until the length word
    std::uint16_t rx_sum;           // byte sum of the received words so far
    std::uint16_t rx_checksum;      // the received frame's checksum word
    std::uint16_t tx_length;        // the sent frame's length word, 0 when only receiving
    std::uint32_t rx_count;         // bytes received (2 per word from the second word interrupt on)
    std::uint32_t word_count;       // 2 per word interrupt of the transfer
    std::uint16_t first_word;       // the first word to send: the length word, or 0
    std::uint16_t rx_length;        // the far end's length word as it came
    std::uint32_t rx_span;          // that length rounded up to even: where the far end's frame ends
    std::uint8_t rx_length_bad;     // 1 when the length word was odd or above 804
};

extern std::uint16_t drvr_state;
extern std::uint32_t drvr_xfer_state;
extern drvr_pump_t drvr_pump;
// The received frame's words as they came (length word, type and row word,
// data words), without its checksum word.
extern std::uint16_t drvr_rx_frame[DRVR_RX_FRAME_WORDS];

extern std::uint32_t drvr_timeout_ticks;  // clock ticks left; 0 = none armed
extern std::uint32_t drvr_ticks_per_ms;
extern std::uint32_t drvr_rtr_enabled;
extern std::uint32_t drvr_tip_enabled;
extern std::uint8_t drvr_rtr_level;
extern std::uint8_t drvr_phase_pending;
extern std::uint32_t drvr_irq_nest;

// Which thread finishes a reported transfer.
extern std::uint32_t drvr_rtr_isr_active;
extern std::uint32_t drvr_timer_thread_active;
extern std::uint32_t drvr_timer_trig_trans_complete;

// ---- operations for the link layer ------------------------------------------
// First call: creates the driver's threads. Every call: SPI control words,
// RTR and TIP disarmed, TIP released, drvr_state = 1.
void drvr_init(void);
// Only when stopped (1): idle, running (3), nothing pending.
void drvr_reset(void);
// frame: the words of a wire frame, length word first; the caller keeps it
// unchanged until the transfer has been reported. 1 = started or held as
// pending until the current TIP phase ends; 0 = refused.
int drvr_start_transmit(const std::uint16_t* frame);
// A transfer that sends nothing and takes what the far end sends. As above.
int drvr_start_receive(void);
// Abandons the transfer and stops the driver (drvr_state bit 1 cleared).
void drvr_stop_transfer(void);

// ---- internal steps (exported for the threads and handlers) -----------------
void drvr_spi_word(void);
void drvr_tip_event(void);
void drvr_check_timeout(void);
void drvr_setup_tx(const std::uint16_t* frame);
void drvr_setup_rx(void);
void drvr_spi_enable(void);
void drvr_clear_timeout(void);
void drvr_create_threads(void);
