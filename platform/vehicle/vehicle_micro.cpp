/*
 * Plays the far end of the SBUS wires: it exchanges words with the display in both directions at
 * once, checks and answers the display's frames, sends its own from a queue and can inject faults.
 * A state machine does the work, one small action for each step() call, driven by hand or by the
 * thread that start() launches. A low TIP begins a transfer; a queued frame asks for one by
 * toggling RTS. One mutex guards the engine, queue, logs and fault settings; waiting callers sleep
 * on a condition variable signalled as transfers finish, and fault reports are delivered after
 * that mutex is released.
 */
#include "vehicle/vehicle_micro.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "soc/core/intc.h"
#include "soc/sbus/sbus_wires.h"

namespace vehicle {
namespace {

// The two answers to a frame; on the display's answer only the low byte is compared with the good
// one.
constexpr std::uint16_t kAckGood = 0x5A;
constexpr std::uint16_t kAckBad = 0x5B;
// Largest length word accepted from the display; anything above it is answered with kAckBad.
constexpr std::uint16_t kMaxKeptBytes = 804;
// Completed transfers a frame may take without a good answer before it is dropped.
constexpr int kAttempts = 5;
// Ticks without a word from the display after which a running transfer is given up.
constexpr std::uint64_t kAbandonTicks = 20;
// Ticks to wait after an RTS toggle before toggling again.
constexpr std::uint64_t kRtsRetryTicks = 20;
constexpr std::size_t kDefaultLogLimit = 10000;

// Rounds a byte count up to whole words: 4 stays 4 and 5 becomes 6. The 32-bit type lets 0xFFFF
// become 0x10000 instead of wrapping to 0.
std::uint32_t span_of(std::uint32_t length_word) { return (length_word + 1u) & ~1u; }

// Maps the type and row bytes to a catalogue id: type 1 row 3 is 0x0002, and type 2 row 1 from the
// display is 0xC000. Rows count from 1, so row 0 and types other than 1 and 2 have no id.
std::uint16_t id_of(std::uint8_t type, std::uint8_t row, bool from_display) {
    if ((type != 1 && type != 2) || row == 0) return kNoFrameId;
    std::uint16_t id = static_cast<std::uint16_t>(row - 1);
    if (type == 2) id |= 0x4000;
    if (from_display) id |= 0x8000;
    return id;
}

std::string hex_bytes(const std::vector<std::uint8_t>& b) {
    std::string s;
    char buf[4];
    for (auto v : b) {
        std::snprintf(buf, sizeof buf, "%02X", v);
        if (!s.empty()) s += ' ';
        s += buf;
    }
    return s;
}

std::string hex(std::uint32_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", v);
    return buf;
}

// A frame as a person reads it: its catalogue name, or what link frame it is.
std::string frame_name(const WireFrame& f) {
    // Link frames are of type 3 and have no catalogue id, so they must be recognised by their
    // words first.
    if (f.is_link_open()) return "link_open";
    if (f.is_link_idle()) return "link_idle";
    const sil_codec::FrameInfo* info = f.id == kNoFrameId ? nullptr : sil_codec::find_frame_by_id(f.id);
    if (info != nullptr) return info->name;
    char buf[48];
    std::snprintf(buf, sizeof buf, "frame of type %u row %u", f.type, f.row);
    return buf;
}

// Keeps the newest limit entries; returns how many went.
template <class T>
std::size_t trim(std::vector<T>& log, std::size_t limit) {
    if (log.size() <= limit) return 0;
    const std::size_t n = log.size() - limit;
    // The oldest entries are at the front. The callers that number their entries add the returned
    // count to the number of the first one.
    log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

}  // namespace

// Adds the high and low byte of each word, modulo 65536. For 0004 0101 AA00 that is 4 + 1 + 1 +
// 0xAA = 0x00B0.
std::uint16_t word_sum(std::span<const std::uint16_t> words) {
    std::uint16_t sum = 0;
    for (auto w : words) sum = static_cast<std::uint16_t>(sum + (w >> 8) + (w & 0xFFu));
    return sum;
}

// Builds a complete frame: length, type and row, data with the high byte first, then the checksum
// over all of these.
std::vector<std::uint16_t> frame_words(std::uint8_t type, std::uint8_t row_byte, std::span<const std::uint8_t> bytes) {
    const std::size_t n = bytes.size();
    std::vector<std::uint16_t> w;
    // The length counts the type and row bytes and the data, padded to an even number. One data
    // byte gives 1 + 2 + 1 = 4.
    w.push_back(static_cast<std::uint16_t>(n + 2 + (n & 1u)));
    w.push_back(static_cast<std::uint16_t>((type << 8) | row_byte));
    for (std::size_t i = 0; i < n; i += 2) {
        // An odd last byte goes into the high half, with 0 below it: AA becomes AA00.
        const std::uint16_t lo = i + 1 < n ? bytes[i + 1] : 0;
        w.push_back(static_cast<std::uint16_t>((bytes[i] << 8) | lo));
    }
    w.push_back(word_sum(w));
    return w;
}

// Compares the complete frame, checksum included: 4 + 3 + 1 + 1 = 9.
bool WireFrame::is_link_open() const {
    return words.size() == 4 && words[0] == 4 && words[1] == 0x0300 && words[2] == 0x0101 && words[3] == 0x0009;
}

bool WireFrame::is_link_idle() const {
    return words.size() == 4 && words[0] == 4 && words[1] == 0x0300 && words[2] == 0x0000 && words[3] == 0x0007;
}

// Cuts the padding byte off when the catalogue length is exactly one less than what came: a 1-byte
// frame arrives as 2 bytes. Any other difference is returned uncut, so a wrong length stays
// visible.
std::vector<std::uint8_t> WireFrame::payload() const {
    if (id == kNoFrameId) return bytes;
    const sil_codec::FrameInfo* f = sil_codec::find_frame_by_id(id);
    if (f == nullptr || f->length > bytes.size() || bytes.size() - f->length > 1) return bytes;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + f->length);
}

// All state behind Micro. mu guards the engine, the queue, the logs, the faults and the collected
// notes; run_mu serialises start and stop; wake_mu guards run and woken; listener_mu guards the
// listener.
struct Micro::Impl {
    // Idle waits for TIP to go low, Words exchanges one word at a time, and Hold keeps TIP held
    // after the last word until hold_until.
    enum class State { Idle, Words, Hold };

    struct OutFrame {
        std::uint8_t type = 0;
        std::uint8_t row = 0;
        std::vector<std::uint8_t> bytes;
        // Counted when the words of a transfer are complete; an abandoned transfer does not use up
        // an attempt.
        int attempts = 0;
        std::string fault;     // the fault this attempt carries ("" none)
        bool watched = false;  // a fault hit an earlier attempt: report the outcomes
    };

    // ---- shared with waiters ----
    mutable std::mutex mu;
    mutable std::condition_variable log_cv;

    // ---- engine ----
    State state = State::Idle;
    std::deque<OutFrame> queue;
    // RTS was toggled and the display has not yet started a transfer. begin_transfer clears it, so
    // frames still queued can ask again.
    bool rts_waiting = false;
    std::uint64_t rts_tick = 0;

    // current transfer
    Transfer xfer;
    unsigned j = 0;                   // exchanges done
    std::vector<std::uint16_t> far;   // own frame words for this transfer (empty: none)
    bool far_has_frame = false;
    std::uint32_t far_span = 0;
    std::uint16_t d_len = 0;
    // The display's length word rounded up to even, which gives the position of its checksum.
    std::uint32_t d_span = 0;
    std::uint32_t ack_index = 0;      // word index of the acknowledgements (known after word 1)
    std::vector<std::uint16_t> d_words;
    std::uint16_t d_checksum = 0;
    std::uint16_t far_ack = 0;
    std::uint16_t display_ack = 0;
    // Tick of the last exchanged word, or of the end of a stall; the abandon timeout counts from
    // here.
    std::uint64_t last_progress = 0;
    std::uint64_t hold_until = 0;
    // This transfer is to stall once stall_after exchanges are done.
    bool stall_armed = false;
    std::uint64_t stall_until = 0;
    bool stalling = false;

    // logs
    std::vector<WireFrame> rx_log;
    std::vector<WireFrame> tx_log;
    std::vector<Transfer> xfer_log;
    std::size_t dropped_count = 0;
    std::size_t log_limit = kDefaultLogLimit;
    std::uint64_t rx_first = 0;     // absolute number of rx_log[0]
    std::uint64_t rx_dropped = 0;   // let go by the ring since the last clear
    std::uint64_t tx_first = 0;     // absolute number of tx_log[0]

    // faults
    int nak_count = 0;
    std::uint16_t nak_answer = kAckBad;
    bool silent = false;
    std::uint32_t hold_ticks = 0;
    int hold_transfers = 0;
    int bad_checksum_count = 0;
    int odd_length_count = 0;
    int oversized_count = 0;
    std::uint16_t oversized_word = 0;
    unsigned stall_after = 0;
    std::uint32_t stall_ticks = 0;
    int stall_transfers = 0;
    bool nak_given = false;             // this transfer's display frame took a NAK
    std::vector<std::uint16_t> nak_watch;  // words of the last NAKed frame, until it gets through
    bool silent_noted = false;

    // fault reports: collected under mu, handed to the listener outside it
    std::vector<std::string> notes;
    std::mutex listener_mu;
    std::function<void(const std::string&)> listener;

    void note(std::string line) { notes.push_back(std::move(line)); }

    // Hands the collected reports to the listener; called without mu held.
    void deliver_notes() {
        // The notes are taken out under mu and reported without it, so a listener may call methods
        // that lock mu. It must not call set_fault_listener, because listener_mu is held during
        // the calls.
        std::vector<std::string> out;
        {
            std::lock_guard<std::mutex> lock(mu);
            out.swap(notes);
        }
        if (out.empty()) return;
        std::lock_guard<std::mutex> lock(listener_mu);
        if (listener)
            for (const std::string& line : out) listener(line);
    }

    void keep_rx(WireFrame f) {
        // rx_first grows by what the trim removes, so rx_first plus the log size stays the total
        // number received, on which wait_received relies.
        rx_log.push_back(std::move(f));
        const std::size_t gone = trim(rx_log, log_limit);
        rx_first += gone;
        rx_dropped += gone;
    }

    // ---- free-running ----
    std::mutex run_mu;  // start / stop
    std::thread thread;
    bool run = false;   // guarded by wake_mu
    std::mutex wake_mu;
    std::condition_variable wake_cv;
    bool woken = false;
    bool attached = false;

    static std::uint64_t now() { return soc::clock_ticks(); }

    void wake() {
        {
            // Setting the flag under wake_mu keeps a wake-up that falls between a step and the
            // wait from being lost. mu is not taken, so the wires may call this while the engine
            // holds it.
            std::lock_guard<std::mutex> lock(wake_mu);
            woken = true;
        }
        wake_cv.notify_one();
    }

    // Words of the own frame for one attempt, with the faults that apply.
    std::vector<std::uint16_t> build(OutFrame& f) {
        std::vector<std::uint16_t> w = frame_words(f.type, f.row, f.bytes);
        w.pop_back();  // checksum, recomputed below
        std::uint32_t length_word = w[0];
        f.fault.clear();
        // Counters go down once for each attempt, so a repeated frame uses up another one. An
        // oversized length goes before an odd one, and the two are never combined.
        if (oversized_count > 0) {
            --oversized_count;
            length_word = oversized_word;
            f.fault = "oversized_length: length word " + hex(length_word) + ", " +
                      std::to_string(oversized_count) + " left";
        } else if (odd_length_count > 0) {
            --odd_length_count;
            // The regular length is even, so adding 1 makes it odd: 4 becomes 5.
            length_word = w[0] + 1u;
            f.fault = "odd_length: length word " + hex(length_word) + ", " + std::to_string(odd_length_count) +
                      " left";
        }
        w[0] = static_cast<std::uint16_t>(length_word);
        // The words sent must fit the altered length, or the two ends would disagree on where the
        // checksum is. Length 4 needs 2 words after the length word, length 5 needs 3; missing
        // ones are filled with 0.
        const std::size_t payload_words = span_of(length_word) / 2;  // type/row word and data words
        w.resize(1 + payload_words, 0);
        // Summed after the length was altered, so a length fault carries a matching checksum and
        // is refused, if at all, for its length.
        std::uint16_t sum = word_sum(w);
        if (bad_checksum_count > 0) {
            --bad_checksum_count;
            sum = static_cast<std::uint16_t>(sum + 1);
            if (!f.fault.empty()) f.fault += "; ";
            f.fault += "bad_checksum: checksum " + hex(sum) + ", " + std::to_string(bad_checksum_count) + " left";
        }
        w.push_back(sum);
        return w;
    }

    // Clears what the last transfer left and prepares the own frame, if there is one. The frame
    // stays at the head of the queue until finish_words knows the answer.
    void begin_transfer() {
        xfer = Transfer{};
        xfer.start_tick = now();
        j = 0;
        d_len = 0;
        d_span = 0;
        ack_index = 0;
        d_words.clear();
        d_checksum = 0;
        far_ack = 0;
        display_ack = 0;
        nak_given = false;
        last_progress = now();
        far.clear();
        far_has_frame = !queue.empty();
        if (far_has_frame) far = build(queue.front());
        // 0 when there is nothing to send, so the display's length alone decides how long the
        // transfer is.
        far_span = far_has_frame ? span_of(far[0]) : 0;
        stall_armed = stall_transfers > 0;
        // Used up when the transfer starts, even if it ends before the stall point is reached.
        if (stall_armed) --stall_transfers;
        stalling = false;
        rts_waiting = false;
        // TIP is held from this side too, until end_transfer lets go of it.
        soc::sbus::far_hold_tip(true);
        state = State::Words;
    }

    // Chooses the answer to the display's frame. A length of 0 means it sent none, and the answer
    // is 0.
    std::uint16_t verdict_for_display() {
        if (d_len == 0) return 0;
        // An injected NAK overrides the check, so even a correct frame is refused and has to be
        // repeated.
        if (nak_count > 0) {
            --nak_count;
            nak_given = true;
            return nak_answer;
        }
        // Judged before the checksum, so a frame with a bad length is refused even if its sum is
        // right.
        if ((d_len & 1u) || d_len > kMaxKeptBytes) return kAckBad;
        return word_sum(d_words) == d_checksum ? kAckGood : kAckBad;
    }

    // Swaps one word each way. The first exchange carries no frame data; from then on k = j - 1 is
    // the word index, equal for both frames. Both acknowledgements are exchanged at ack_index, and
    // that ends the transfer.
    void exchange() {
        std::uint16_t far_word = 0;
        if (j == 0) {
            if (soc::sbus::rtr()) soc::sbus::set_rtr(false);  // idle low before the first word
        } else {
            const std::uint32_t k = j - 1;
            if (k == 0 || ack_index == 0 || k < ack_index) {
                // Past the end of the shorter own frame, zeros go out until the longer display
                // frame is through.
                if (k < far.size()) far_word = far[k];
            } else if (k == ack_index) {
                // By now the display's checksum has been read, since it comes at ack_index - 1 at
                // the latest. The call also uses up one injected NAK, so it must be made just once
                // in a transfer.
                far_ack = verdict_for_display();
                far_word = far_ack;
            }
        }
        const std::uint16_t dw = soc::sbus::spi_exchange(far_word);
        // RTR changes level once for every word taken; the level itself carries no meaning beyond
        // the idle low before the first word.
        soc::sbus::set_rtr(!soc::sbus::rtr());
        xfer.display_words.push_back(dw);
        xfer.far_words.push_back(far_word);
        ++xfer.rtr_changes;
        last_progress = now();

        if (j >= 1) {
            const std::uint32_t k = j - 1;
            if (k == 0) {
                d_len = dw;
                d_span = span_of(dw);
                // The longer frame decides. A span of 4 takes words 0 to 3 (length, two payload
                // words, checksum), so the answers come at (4 + 4) / 2 = 4. With spans 4 and 6
                // they come at 5.
                ack_index = ((d_span > far_span ? d_span : far_span) + 4u) / 2u;
                if (d_len != 0) d_words.push_back(dw);
            } else if (d_len != 0 && k <= d_span / 2) {
                // Words 1 to d_span / 2 are type, row and data; the one after them is the
                // checksum, which is kept apart so that the sum can be taken over d_words.
                d_words.push_back(dw);
            } else if (d_len != 0 && k == d_span / 2 + 1) {
                d_checksum = dw;
            }
            if (k == ack_index) {
                display_ack = dw;
                ++j;
                // j is advanced first, so it counts this last exchange too.
                finish_words();
                return;
            }
        }
        ++j;
    }

    // Logs both frames of a finished transfer, settles what happens to the own one and moves on to
    // Hold. Runs with mu held, like the rest of the engine.
    void finish_words() {
        const std::uint64_t t = now();
        if (d_len != 0) {
            WireFrame f;
            f.tick = t;
            f.words = d_words;
            f.words.push_back(d_checksum);
            if (d_words.size() >= 2) {
                f.type = static_cast<std::uint8_t>(d_words[1] >> 8);
                f.row = static_cast<std::uint8_t>(d_words[1] & 0xFFu);
                for (std::size_t i = 2; i < d_words.size(); ++i) {
                    f.bytes.push_back(static_cast<std::uint8_t>(d_words[i] >> 8));
                    f.bytes.push_back(static_cast<std::uint8_t>(d_words[i] & 0xFFu));
                }
                // Drops the fill byte of an odd length: length 5 arrives as three payload words
                // with 4 data bytes, of which 3 count.
                if (d_len >= 2 && f.bytes.size() > d_len - 2u) f.bytes.resize(d_len - 2u);
            }
            f.id = id_of(f.type, f.row, true);
            // Kept apart from delivered: under an injected NAK the checksum is right while the
            // frame still counts as not delivered.
            f.checksum_ok = word_sum(d_words) == d_checksum;
            f.answer = far_ack;
            f.delivered = far_ack == kAckGood;
            if (nak_given) {
                note("nak: answered " + hex(far_ack) + " to " + frame_name(f) + ", " + std::to_string(nak_count) +
                     " left");
                // The words are remembered so that the repeat of exactly this frame can be
                // reported, until it is answered with the good code.
                nak_watch = f.words;
            } else if (!nak_watch.empty() && nak_watch == f.words) {
                note(frame_name(f) + " received again, answered " + hex(far_ack));
                if (f.delivered) nak_watch.clear();
            }
            keep_rx(std::move(f));
        }
        if (far_has_frame && !queue.empty()) {
            // Still the frame that begin_transfer built, because new frames are added only at the
            // back.
            OutFrame& out = queue.front();
            WireFrame f;
            f.tick = t;
            f.words = far;
            f.type = out.type;
            f.row = out.row;
            f.bytes = out.bytes;
            f.id = id_of(out.type, out.row, false);
            // The last word is the checksum itself and is left out of the sum. This is false when
            // the bad_checksum fault was applied.
            f.checksum_ok = word_sum(std::span<const std::uint16_t>(far).first(far.size() - 1)) == far.back();
            f.answer = display_ack;
            // The high byte of the display's answer is ignored.
            f.delivered = (display_ack & 0xFFu) == kAckGood;
            ++out.attempts;
            const bool delivered = f.delivered;
            if (!out.fault.empty() || out.watched) {
                // A fault hit this frame: its outcome, and that of every later attempt.
                std::string line = out.fault.empty() ? frame_name(f) + " sent again"
                                                     : out.fault + ": " + frame_name(f) + " sent";
                line += " (attempt " + std::to_string(out.attempts) + "), answered " + hex(display_ack);
                if (delivered) {
                    line += ", delivered";
                } else if (out.attempts >= kAttempts) {
                    line += ", given up";
                }
                note(line);
                out.watched = true;
            }
            // One entry for each attempt, so a frame delivered at the third try appears three
            // times.
            tx_log.push_back(std::move(f));
            tx_first += trim(tx_log, log_limit);
            // A refused frame with attempts left stays at the head and goes out again in the next
            // transfer, ahead of later ones, which keeps the order.
            if (delivered) {
                queue.pop_front();
            } else if (out.attempts >= kAttempts) {
                queue.pop_front();
                ++dropped_count;
            }
        }
        // Without the hold fault the time is already reached, so the next step releases TIP.
        hold_until = t;
        if (hold_transfers > 0) {
            --hold_transfers;
            hold_until = t + hold_ticks;
            note("hold_tip: TIP held for " + std::to_string(hold_ticks) + " ticks after the last word, " +
                 std::to_string(hold_transfers) + " left");
        }
        state = State::Hold;
        // Wakes callers waiting for a received frame as well as those waiting for the queue to
        // empty.
        log_cv.notify_all();
    }

    // Releases TIP and logs the transfer, complete or not. After an abandoned one the own frame is
    // still queued, and the part of the display's frame that came is kept only in the transfer
    // log.
    void end_transfer(bool abandoned) {
        soc::sbus::far_hold_tip(false);
        xfer.end_tick = now();
        xfer.abandoned = abandoned;
        xfer_log.push_back(xfer);
        trim(xfer_log, log_limit);
        state = State::Idle;
        log_cv.notify_all();
    }

    // Does at most one action and returns its kind; None means there is nothing to do until a wire
    // changes or time passes. The caller holds mu.
    Step step() {
        const std::uint64_t t = now();
        switch (state) {
        case State::Idle:
            // Tested only in Idle, so a transfer already running when silence is switched on is
            // completed. The report is given once until set_silent or reset.
            if (silent) {
                if (!silent_noted && !soc::sbus::tip_level()) {
                    silent_noted = true;
                    note("silent: the display started a transfer, no answer");
                }
                return Step::None;
            }
            // A transfer the display has started goes before the own request, and a queued frame
            // travels along in it.
            if (!soc::sbus::tip_level()) {
                begin_transfer();
                return Step::Start;
            }
            // Toggles RTS at once for a new request and again after 20 ticks without a transfer:
            // asked at tick 100, asked again at 120.
            if (!queue.empty() && (!rts_waiting || t - rts_tick >= kRtsRetryTicks)) {
                rts_waiting = true;
                rts_tick = t;
                soc::sbus::set_rts(!soc::sbus::rts());
                return Step::Rts;
            }
            return Step::None;
        case State::Words:
            // j includes the leading exchange without data, so a stall after 3 comes once words 0
            // and 1 of the frames are through.
            if (stall_armed && j == stall_after && !stalling) {
                stalling = true;
                stall_until = t + stall_ticks;
                note("stall: no clock after " + std::to_string(stall_after) + " words for " +
                     std::to_string(stall_ticks) + " ticks, " + std::to_string(stall_transfers) + " left");
            }
            if (stalling) {
                if (t < stall_until) return Step::None;
                stalling = false;
                stall_armed = false;
                // The stall must not count as silence of the display, or a stall of 20 ticks or
                // more would end in an abandoned transfer.
                last_progress = t;
            }
            if (soc::sbus::spi_loaded()) {
                exchange();
                return Step::Word;
            }
            if (t - last_progress >= kAbandonTicks) {
                end_transfer(true);
                return Step::Abandon;
            }
            return Step::None;
        case State::Hold:
            if (t < hold_until) return Step::None;
            end_transfer(false);
            return Step::Release;
        }
        return Step::None;
    }

    // Steps as long as there is work, then sleeps until a wire change, a new frame or 1 ms has
    // passed.
    void thread_main() {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(wake_mu);
                if (!run) return;
                // Cleared before the step, so a change that arrives during the step leaves the
                // flag set and the wait below returns at once.
                woken = false;
            }
            Step s;
            {
                std::lock_guard<std::mutex> lock(mu);
                s = step();
            }
            deliver_notes();
            if (s != Step::None) continue;
            std::unique_lock<std::mutex> lock(wake_mu);
            // The 1 ms limit is needed because timeouts, stalls and RTS retries depend on the
            // clock, which wakes no one.
            wake_cv.wait_for(lock, std::chrono::milliseconds(1), [&] { return woken || !run; });
        }
    }
};

Micro::Micro() : impl_(new Impl) {}

Micro& Micro::instance() {
    static Micro* m = new Micro;  // never destroyed: the wires call into it until the process ends
    return *m;
}

// May be called repeatedly: the wires are installed each time, but the change listener is
// registered just once.
void Micro::attach() {
    soc::sbus::install();
    std::lock_guard<std::mutex> lock(impl_->mu);
    if (!impl_->attached) {
        impl_->attached = true;
        Impl* impl = impl_;
        soc::sbus::set_change_listener([impl] { impl->wake(); });
    }
}

// Stops the thread first, then puts wires, queue, logs and faults back to their starting state.
// The thread is not restarted, so a free-running user calls start() afterwards. The fault listener
// stays.
void Micro::reset() {
    stop();
    attach();
    std::lock_guard<std::mutex> lock(impl_->mu);
    Impl& m = *impl_;
    soc::sbus::far_hold_tip(false);
    soc::sbus::set_rtr(false);
    soc::sbus::set_rts(false);
    m.state = Impl::State::Idle;
    m.queue.clear();
    m.rts_waiting = false;
    // Numbers go on instead of starting at 0, so a position that a caller noted before the reset
    // cannot match a later frame by mistake.
    m.rx_first += m.rx_log.size();
    m.rx_log.clear();
    m.tx_first += m.tx_log.size();
    m.tx_log.clear();
    m.xfer_log.clear();
    m.dropped_count = 0;
    m.rx_dropped = 0;
    m.log_limit = kDefaultLogLimit;
    m.nak_watch.clear();
    m.notes.clear();
    m.nak_count = 0;
    m.nak_answer = kAckBad;
    m.silent = false;
    m.hold_ticks = 0;
    m.hold_transfers = 0;
    m.bad_checksum_count = 0;
    m.odd_length_count = 0;
    m.oversized_count = 0;
    m.stall_transfers = 0;
    m.stall_armed = false;
    m.stalling = false;
    m.silent_noted = false;
}

// Does nothing if the thread is already running.
void Micro::start() {
    attach();
    std::lock_guard<std::mutex> guard(impl_->run_mu);
    {
        std::lock_guard<std::mutex> lock(impl_->wake_mu);
        if (impl_->run) return;
        impl_->run = true;
    }
    impl_->thread = std::thread([this] { impl_->thread_main(); });
}

// Returns once the thread has ended. It must not be called from the fault listener, which can run
// on that very thread. A transfer in progress keeps its state and goes on with the next step.
void Micro::stop() {
    std::lock_guard<std::mutex> guard(impl_->run_mu);
    {
        std::lock_guard<std::mutex> lock(impl_->wake_mu);
        impl_->run = false;
    }
    impl_->wake_cv.notify_all();
    if (impl_->thread.joinable()) impl_->thread.join();
}

bool Micro::running() const {
    std::lock_guard<std::mutex> lock(impl_->wake_mu);
    return impl_->run;
}

// Drives the engine by one action without the thread; reports are delivered after the lock is
// released.
Step Micro::step() {
    Step s;
    {
        std::lock_guard<std::mutex> lock(impl_->mu);
        s = impl_->step();
    }
    impl_->deliver_notes();
    return s;
}

void Micro::send(std::uint16_t id, std::span<const std::uint8_t> bytes) {
    // The reverse of id_of: 0x4025 becomes type 2, row 0x26. The display bit 0x8000 plays no part.
    const std::uint8_t type = (id & 0x4000) ? 2 : 1;
    send_wire(type, static_cast<std::uint8_t>((id & 0x3FFF) + 1), bytes);
}

void Micro::send(std::uint16_t id, std::initializer_list<std::uint8_t> bytes) {
    send(id, std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
}

// Encodes by signal name. An unknown frame, one the display sends, or a value that cannot be
// encoded returns false and queues nothing; error may be null.
bool Micro::send(std::string_view frame, std::initializer_list<sil_codec::SignalValue> values, std::string* error) {
    const sil_codec::FrameInfo* f = sil_codec::find_frame(frame);
    if (f == nullptr || f->sent_by_display) {
        if (error) *error = "not a frame the vehicle micro sends: " + std::string(frame);
        return false;
    }
    sil_codec::EncodeResult r = sil_codec::encode(*f, std::span<const sil_codec::SignalValue>(values.begin(), values.size()));
    if (!r.ok) {
        if (error) *error = r.error;
        return false;
    }
    send(f->id, r.bytes);
    return true;
}

// Queues a frame with any type and row byte, without looking in the catalogue, so frames the
// catalogue does not know can be sent too. The bytes are copied.
void Micro::send_wire(std::uint8_t type, std::uint8_t row_byte, std::span<const std::uint8_t> bytes) {
    {
        std::lock_guard<std::mutex> lock(impl_->mu);
        Impl::OutFrame f;
        f.type = type;
        f.row = row_byte;
        f.bytes.assign(bytes.begin(), bytes.end());
        impl_->queue.push_back(std::move(f));
    }
    impl_->wake();
}

// Includes the frame being transferred, since it leaves the queue only when delivered or given up.
std::size_t Micro::queued() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->queue.size();
}

std::vector<WireFrame> Micro::received() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->rx_log;
}

// The log and the number of its first entry are read under one lock, so they belong together.
std::vector<WireFrame> Micro::received(std::uint64_t* first) const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    if (first != nullptr) *first = impl_->rx_first;
    return impl_->rx_log;
}

std::uint64_t Micro::received_dropped() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->rx_dropped;
}

// Waits until more than total frames have come since the start of numbering, including those the
// log has let go. With total 12 it returns at the thirteenth.
bool Micro::wait_received(std::uint64_t total, int timeout_ms) const {
    std::unique_lock<std::mutex> lock(impl_->mu);
    return impl_->log_cv.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                  [&] { return impl_->rx_first + impl_->rx_log.size() > total; });
}

void Micro::set_log_limit(std::size_t entries) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    Impl& m = *impl_;
    // At least one entry is kept, so the newest frame can be read even with a limit of 0.
    m.log_limit = entries < 1 ? 1 : entries;
    const std::size_t gone = trim(m.rx_log, m.log_limit);
    m.rx_first += gone;
    m.rx_dropped += gone;
    m.tx_first += trim(m.tx_log, m.log_limit);
    trim(m.xfer_log, m.log_limit);
}

std::size_t Micro::log_limit() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->log_limit;
}

// Waits for a delivery in progress to end. An empty function turns the reports off.
void Micro::set_fault_listener(std::function<void(const std::string&)> listener) {
    std::lock_guard<std::mutex> lock(impl_->listener_mu);
    impl_->listener = std::move(listener);
}

std::vector<WireFrame> Micro::sent() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->tx_log;
}

std::vector<WireFrame> Micro::sent(std::uint64_t* first) const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    if (first != nullptr) *first = impl_->tx_first;
    return impl_->tx_log;
}

std::vector<Transfer> Micro::transfers() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->xfer_log;
}

std::size_t Micro::dropped() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->dropped_count;
}

// Empties the logs but moves the first numbers on, so absolute counts held by waiting callers stay
// valid. The count of dropped own frames is left alone.
void Micro::clear_logs() {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->rx_first += impl_->rx_log.size();
    impl_->rx_dropped = 0;
    impl_->rx_log.clear();
    impl_->tx_first += impl_->tx_log.size();
    impl_->tx_log.clear();
    impl_->xfer_log.clear();
}

// The predicate runs with mu held, at once and then after each wake-up, so it must not call
// methods of this class that lock mu.
bool Micro::wait_until(const std::function<bool(const std::vector<WireFrame>&)>& pred, int timeout_ms) const {
    std::unique_lock<std::mutex> lock(impl_->mu);
    return impl_->log_cv.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return pred(impl_->rx_log); });
}

std::optional<WireFrame> Micro::wait_frame(std::uint16_t id, int timeout_ms, std::size_t from) const {
    std::optional<WireFrame> found;
    wait_until(
        [&](const std::vector<WireFrame>& log) {
            // from is an index into the log as it is now, not an absolute number; it points
            // elsewhere once old entries are trimmed or the logs cleared.
            for (std::size_t i = from; i < log.size(); ++i) {
                if (log[i].id == id) {
                    found = log[i];
                    return true;
                }
            }
            return false;
        },
        timeout_ms);
    return found;
}

bool Micro::expect_frame(std::uint16_t id, const std::vector<std::uint8_t>& bytes, int timeout_ms, std::size_t from,
                         std::string* why) const {
    const bool ok = wait_until(
        [&](const std::vector<WireFrame>& log) {
            for (std::size_t i = from; i < log.size(); ++i) {
                // Compares payload(), so a padding byte does not have to be part of the expected
                // bytes.
                if (log[i].id == id && log[i].payload() == bytes) return true;
            }
            return false;
        },
        timeout_ms);
    if (!ok && why != nullptr) {
        char head[64];
        std::snprintf(head, sizeof head, "no frame 0x%04X [%s]; the display sent:", id, hex_bytes(bytes).c_str());
        *why = head;
        // received() locks mu itself; the wait has released it by now. The list covers the
        // complete log, including entries before from.
        for (const WireFrame& f : received()) {
            char line[32];
            std::snprintf(line, sizeof line, "\n  t=%llu 0x%04X ", static_cast<unsigned long long>(f.tick), f.id);
            *why += line + hex_bytes(f.bytes);
        }
    }
    return ok;
}

// True means the queue is empty, which is also the case when frames were given up; dropped() tells
// the two apart.
bool Micro::wait_sent(int timeout_ms) const {
    std::unique_lock<std::mutex> lock(impl_->mu);
    return impl_->log_cv.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return impl_->queue.empty(); });
}

// Applies to the next count frames from the display and replaces what was left of an earlier
// setting. Transfers without a display frame do not use it up.
void Micro::nak(int count, std::uint16_t answer) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->nak_count = count;
    impl_->nak_answer = answer;
}

// Clears the noted flag too, so each call allows one new report.
void Micro::set_silent(bool silent) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->silent = silent;
    impl_->silent_noted = false;
}

void Micro::hold_tip(std::uint32_t ticks, int transfers) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->hold_ticks = ticks;
    impl_->hold_transfers = transfers;
}

// Counts attempts, not frames: with 5 and a display that refuses each, a single frame uses up all
// its attempts and is dropped.
void Micro::bad_checksum(int count) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->bad_checksum_count = count;
}

void Micro::odd_length(int count) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->odd_length_count = count;
}

// The word is sent as given, and the frame is filled with zeros or cut to fit it.
void Micro::oversized_length(std::uint16_t length_word, int count) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->oversized_word = length_word;
    impl_->oversized_count = count;
}

// Stops taking words after this many exchanges, for the given ticks, in each of the next
// transfers.
void Micro::stall(unsigned after_words, std::uint32_t ticks, int transfers) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->stall_after = after_words;
    impl_->stall_ticks = ticks;
    impl_->stall_transfers = transfers;
}

}  // namespace vehicle
