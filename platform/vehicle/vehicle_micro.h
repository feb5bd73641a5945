// The vehicle micro's end of the SBUS, at the wires.
//
// Word engine. The far end clocks every word of a transfer: when the display
// drives TIP low it holds TIP low too, and for each word waits until the
// display has loaded its next word into the SPI controller, exchanges one word
// and changes RTR once (so the display gets one RTR interrupt per word). Word 0
// of a transfer is the word the display loaded when it started, exchanged
// against a 0 and dropped by both ends; from word 1 on each end sends its frame
// (length word first), then words of 0 until the longer frame's checksum word,
// then its acknowledgement word: 0x5A good, 0x5B bad checksum, 0 nothing
// received. A length word is counted as the next even number when it is odd.
// After the exchange of the acknowledgement words it releases TIP (the display
// has released its side before loading its acknowledgement), so the display's
// TIP interrupt ends the transfer. RTR idles low: if it is high when a transfer
// starts, the engine lowers it before the first word (the display then waits
// for a rising edge, so that change is no word). A transfer whose display side
// loads no word for 20 clock ticks is abandoned: TIP released.
//
// Link endpoint. Frames queued with send() go out one per transfer, in queue
// order, with their byte sum; a frame the display answers with anything but
// 0x5A is sent again, five times in all, and then dropped. When a frame waits
// and no transfer runs the engine changes RTS (each change is one request);
// when no transfer has started 20 ticks later it changes RTS again.
//
// Time is the simulated SoC's clock: soc::clock_ticks(), 1 ms per tick. The
// log's times and every duration of the fault injection are in those ticks, so
// they count exactly as the display's timeouts count.
//
// Modes. Step mode (the default): nothing moves until a test calls step(),
// which performs at most one action of the engine. Free-running mode (start()):
// the engine runs on its own thread, woken by every display-side change of the
// wires.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sil_codec.h"

namespace vehicle {

constexpr std::uint16_t kNoFrameId = 0xFFFF;  // link control, or a type outside the tables

// One frame as it crossed the wires.
struct WireFrame {
    std::uint64_t tick = 0;          // clock tick when its transfer's words ended
    std::uint16_t id = kNoFrameId;   // frame id from type and row; kNoFrameId for link control
    std::uint8_t type = 0;           // bits 15-8 of word 1
    std::uint8_t row = 0;            // bits 7-0 of word 1 (the table row + 1)
    std::vector<std::uint8_t> bytes; // the data bytes (length word - 2 of them)
    std::vector<std::uint16_t> words;  // length word to checksum word
    bool checksum_ok = false;
    std::uint16_t answer = 0;        // the acknowledgement the other end gave it
    bool delivered = false;          // sent by this end: answered 0x5A

    bool is_link_open() const;
    bool is_link_idle() const;
    // The data trimmed to the frame's catalogue length (when the id is known).
    std::vector<std::uint8_t> payload() const;
};

// One transfer, word by word.
struct Transfer {
    std::uint64_t start_tick = 0;
    std::uint64_t end_tick = 0;
    std::vector<std::uint16_t> display_words;  // from word 0 (the start word) on
    std::vector<std::uint16_t> far_words;
    unsigned rtr_changes = 0;                  // RTR changes that were words
    bool abandoned = false;
};

// What one step did: nothing; took part in a transfer the display started
// (TIP held); exchanged a word; released TIP after the last word; changed RTS;
// gave up a transfer.
enum class Step { None, Start, Word, Release, Rts, Abandon };

class Micro {
public:
    static Micro& instance();

    // Installs the SBUS device models and listens to the wires (idempotent).
    void attach();
    // Back to idle with nothing queued, no faults and empty logs; releases TIP,
    // lowers RTR and RTS. Stops the free-running thread.
    void reset();

    // ---- modes ---------------------------------------------------------------
    void start();        // free-running
    void stop();
    bool running() const;
    Step step();         // one action (step mode)

    // ---- sending -------------------------------------------------------------
    // A frame this end sends: id 0x0000-0x3FFF is an action frame (type 1),
    // 0x4000-0x7FFF a data frame (type 2); the wire row is id's low bits + 1.
    void send(std::uint16_t id, std::span<const std::uint8_t> bytes);
    void send(std::uint16_t id, std::initializer_list<std::uint8_t> bytes);
    // By the catalogue's frame name with signal values (others 0); false and
    // the reason in *error when the codec refuses it or the frame is not one the
    // vehicle micro sends.
    bool send(std::string_view frame, std::initializer_list<sil_codec::SignalValue> values,
              std::string* error = nullptr);
    // A frame with any type and row byte (for frames outside the tables).
    void send_wire(std::uint8_t type, std::uint8_t row_byte, std::span<const std::uint8_t> bytes);
    std::size_t queued() const;

    // ---- logs ----------------------------------------------------------------
    // Each log keeps the newest log_limit() entries (default 10,000) as a ring,
    // so a long run does not grow; clear_logs() empties them.
    std::vector<WireFrame> received() const;   // the frames the display sent, oldest first
    // The same with the number of frames removed before the first one (dropped
    // by the ring or cleared): the absolute number of received()[0].
    std::vector<WireFrame> received(std::uint64_t* first) const;
    std::vector<WireFrame> sent() const;       // every frame this end sent, each attempt
    // The same with the absolute number of sent()[0], counted like received()'s.
    std::vector<WireFrame> sent(std::uint64_t* first) const;
    std::vector<Transfer> transfers() const;
    std::size_t dropped() const;               // own frames given up after five attempts
    // Frames of the display that the ring let go since the last clear_logs().
    std::uint64_t received_dropped() const;
    // Waits until more than total frames have been received since the start.
    bool wait_received(std::uint64_t total, int timeout_ms) const;
    void set_log_limit(std::size_t entries);   // at least 1; trims at once
    std::size_t log_limit() const;
    void clear_logs();

    // ---- waits and expectations (real time; for free-running mode) -----------
    // Waits until pred holds for the log of received frames.
    bool wait_until(const std::function<bool(const std::vector<WireFrame>&)>& pred, int timeout_ms) const;
    // The first frame with this id at index `from` or later of received().
    std::optional<WireFrame> wait_frame(std::uint16_t id, int timeout_ms, std::size_t from = 0) const;
    // A frame with this id whose payload() equals bytes arrives at index `from`
    // or later; else false with the frames that did arrive in *why.
    bool expect_frame(std::uint16_t id, const std::vector<std::uint8_t>& bytes, int timeout_ms,
                      std::size_t from = 0, std::string* why = nullptr) const;
    // Waits until every queued frame has been sent (or dropped).
    bool wait_sent(int timeout_ms) const;

    // ---- faults (each call replaces the previous setting of its kind) --------
    // Answers the display's next count frames with answer instead of the
    // checksum's verdict (a NAK; 0 says "nothing received").
    void nak(int count, std::uint16_t answer = 0x5B);
    // No answer at all: the engine takes no part in transfers (no words, TIP
    // left alone) until set_silent(false).
    void set_silent(bool silent);
    // Keeps TIP low for ticks after the last word of each of the next
    // `transfers` transfers.
    void hold_tip(std::uint32_t ticks, int transfers = 1);
    // Each attempt of an own frame takes one count: checksum + 1; length word +
    // 1 (odd, with one more word of 0 before the checksum); or length_word
    // itself, the data padded with 0 to the words it announces.
    void bad_checksum(int count);
    void odd_length(int count);
    void oversized_length(std::uint16_t length_word, int count);
    // In each of the next `transfers` transfers: stops clocking for ticks once
    // after_words words have been exchanged (the start word counts), then goes
    // on (or abandons the transfer, see above).
    void stall(unsigned after_words, std::uint32_t ticks, int transfers = 1);
    // Called with one line for every fault that fired and for the outcome of
    // the next attempt of a frame it hit (e.g. "nak: answered 0x5B to
    // INIT_DATA, 2 left"); on the engine's thread, with no lock of the micro
    // held. Empty removes it; reset() keeps it.
    void set_fault_listener(std::function<void(const std::string&)> listener);

    Micro(const Micro&) = delete;
    Micro& operator=(const Micro&) = delete;

private:
    Micro();
    struct Impl;
    Impl* impl_;
};

// The word sum the SBUS uses as a checksum: both bytes of every word.
std::uint16_t word_sum(std::span<const std::uint16_t> words);
// Words of a frame: length word, type and row, data, checksum.
std::vector<std::uint16_t> frame_words(std::uint8_t type, std::uint8_t row_byte, std::span<const std::uint8_t> bytes);

}  // namespace vehicle
