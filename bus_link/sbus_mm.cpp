// SBUS link layer: transmit rings, wire frames, completion of transfers, RTS,
// link-open and link-idle, and the supervision tick.
#include "sbus_mm.h"

#include <cerrno>
#include <chrono>
#include <semaphore>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/kernel.h"
#include "nw_sil.h"
#include "sbus_apps.h"
#include "sbus_drvr.h"
#include "uart_printf.h"

// The last word is the byte sum worked out by hand: 00+04 + 03+00 + 01+01 = 9, and 7 for the idle
// frame below. These frames are copied as they stand, so a changed word needs its sum changed too.
const std::uint16_t mm_link_open_frame[4] = {0x0004, 0x0300, 0x0101, 0x0009};
const std::uint16_t mm_link_idle_frame[4] = {0x0004, 0x0300, 0x0000, 0x0007};

std::uint16_t mm_state = 0;
mm_tx_ring mm_action_ring = {};
mm_tx_ring mm_data_ring = {};
// 1 while a transfer owns the driver and mm_wire_frame; ring frames wait and RTS requests are
// ignored until it is 0 again.
std::uint8_t mm_busy = 0;
std::uint16_t mm_tx_watchdog = 0;
// 1 after the driver refused or overran a transfer; the supervision tick brings the driver up
// again once mm_wait_ticks has run out.
std::uint8_t mm_stopped = 0;
std::uint16_t mm_wait_ticks = 0;
std::uint8_t mm_open_pending = 0;
std::uint8_t mm_link_ctrl_in_flight = 0;
std::uint16_t mm_idle_ticks = 0;
// Stays unchanged until the transfer is reported: a retry sends it again as it is, and
// mm_tx_confirm reads the type and row back from it.
std::uint16_t mm_wire_frame[MM_WIRE_FRAME_WORDS] = {};
std::uint8_t mm_retry_count = 0;
std::uint32_t mm_tx_status = 0;
std::uint32_t mm_rx_status = 0;
const std::uint16_t* mm_rx_frame = nullptr;
std::uint8_t mm_last_error = 0;
std::uint32_t mm_rts_enabled = 0;
std::uint32_t mm_irq_nest = 0;
std::uint8_t mm_report_pending = 0;

namespace {

constexpr std::uint64_t kEicPhys = 0xFFFE4000u;
constexpr std::size_t kEicLen = 0xC;
constexpr std::uint32_t kEicEnable = 0x0, kEicRequest = 0x4, kEicMode = 0x8;
constexpr std::uint32_t kRtsBit = 1u << 3;
constexpr std::uint32_t kRtsModeMask = 3u << 6;
constexpr std::uint32_t kRtsModeBothEdges = 2u << 6;
constexpr int kRtsIrq = 13;

constexpr std::uint8_t kTypeAction = 1;
constexpr std::uint8_t kTypeData = 2;

// Six ticks count this down to 0 and the next tick that still finds the link busy abandons the
// transfer.
constexpr std::uint16_t kWatchdogTicks = 6;
constexpr std::uint16_t kStopWaitTicks = 2;
constexpr std::uint16_t kIdleTicks = 10;
// Retries after the first sending, so a frame goes out at most five times before it is given up.
constexpr std::uint8_t kMaxRetries = 4;

uintptr_t g_eic = MAP_DEVICE_FAILED;
int g_threads_created = 0;  // -1 once the threads exist

// The RTS thread reports here once it has attached its interrupt: at its higher
// priority it would have run that far before its creator went on, so its
// start-up never disarms the RTS that mm_open arms.
std::binary_semaphore g_rts_thread_ready{0};

// Without a register mapping reads give 0 and writes do nothing, so the link layer runs on without
// touching the device.
std::uint32_t rd(std::uint32_t off) { return g_eic == MAP_DEVICE_FAILED ? 0u : in32(g_eic + off); }
void wr(std::uint32_t off, std::uint32_t value) {
    if (g_eic != MAP_DEVICE_FAILED) out32(g_eic + off, value);
}

// Masked section of the link layer (its own nesting counter, the same CPU lock
// as the driver's sections).
void enter() {
    // The counter changes only under the lock: it is raised after the disable and lowered before
    // the enable.
    InterruptDisable();
    ++mm_irq_nest;
}
void leave() {
    --mm_irq_nest;
    InterruptEnable();
}

bool link_usable() { return (mm_state & (MM_STATE_INIT | MM_STATE_OPEN)) == (MM_STATE_INIT | MM_STATE_OPEN); }

void rts_disarm() {
    enter();
    wr(kEicEnable, rd(kEicEnable) & ~kRtsBit);
    mm_rts_enabled = 0;
    leave();
}

// After a completion: the request bit is left alone, so an RTS change that
// came while RTS was disarmed is served now.
void rts_rearm() {
    // The line is disabled while its mode field changes, and mm_rts_enabled is set before the
    // enable bit because the handler ignores a change while that flag is 0.
    enter();
    wr(kEicEnable, rd(kEicEnable) & ~kRtsBit);
    wr(kEicMode, (rd(kEicMode) & ~kRtsModeMask) | kRtsModeBothEdges);
    mm_rts_enabled = 1;
    wr(kEicEnable, rd(kEicEnable) | kRtsBit);
    leave();
}

void rts_arm_fresh() {
    // Used when the link is opened: taking the request bit out first keeps an RTS change from
    // before the opening from starting a receive.
    enter();
    wr(kEicRequest, rd(kEicRequest) & ~kRtsBit);
    wr(kEicMode, (rd(kEicMode) & ~kRtsModeMask) | kRtsModeBothEdges);
    mm_rts_enabled = 1;
    wr(kEicEnable, rd(kEicEnable) | kRtsBit);
    leave();
}

void ring_clear(mm_tx_ring& ring) {
    ring.count = 0;
    ring.tail = 0;
    ring.head = 0;
}

// Index 9 is followed by 0.
void ring_advance(std::uint8_t& index) { index = static_cast<std::uint8_t>((index + 1) % MM_RING_SIZE); }

// Appends a copy of the row's current data; false when the ring is full.
bool ring_append(mm_tx_ring& ring, std::uint16_t row, const std::uint8_t* buffer, std::uint16_t length) {
    // The length must be below MM_MAX_DATA_BYTES, which both queueing functions check, since an
    // entry holds 355 bytes. The full test, the copy and the count change share one masked
    // section.
    bool ok = false;
    enter();
    if (ring.count < MM_RING_SIZE) {
        mm_ring_entry& e = ring.rows[ring.tail];
        e.row = static_cast<std::uint8_t>(row);
        e.length = length;
        // A row without a buffer is sent as zeros, so the frame keeps its length.
        if (buffer != nullptr) std::memcpy(e.data, buffer, length);
        else std::memset(e.data, 0, length);
        ring_advance(ring.tail);
        ++ring.count;
        ok = true;
    }
    leave();
    return ok;
}

// Prints every frame a re-open drops.
void report_dropped(const mm_tx_ring& ring, std::uint16_t id_base) {
    // Walks a copy of the head index and leaves the ring as it is. A frame being sent is printed
    // too, because it leaves the ring only in mm_tx_confirm. Row 3 of the action ring prints as
    // 0x8003.
    std::uint8_t index = ring.head;
    for (unsigned i = 0; i < ring.count && i < MM_RING_SIZE; ++i) {
        uart_printf_value("sbus mm open: frame 0x%X dropped\n", id_base | ring.rows[index].row);
        ring_advance(index);
    }
}

void build_wire_frame(const mm_ring_entry& e, std::uint8_t type) {
    // Example: type 1, row 0, data 11 22 33 (hex) gives n = 3, length word 3+2+1 = 6, then 0101,
    // 1122, 3300. The checksum goes to index 2+4/2 = 4 and is 06+01+01+11+22+33 = 6E.
    const std::uint16_t n = e.length;
    mm_wire_frame[0] = static_cast<std::uint16_t>(n + 2 + (n & 1u));
    mm_wire_frame[1] = static_cast<std::uint16_t>((type << 8) | ((e.row + 1) & 0xFFu));
    for (std::uint16_t i = 0; i < n; i += 2) {
        const std::uint16_t hi = e.data[i];
        // An odd last byte is paired with 0; reading e.data[i + 1] there would send a byte that is
        // not part of the frame.
        const std::uint16_t lo = i + 1 < n ? e.data[i + 1] : 0;
        mm_wire_frame[2 + i / 2] = static_cast<std::uint16_t>((hi << 8) | lo);
    }
    // For the longest frame, 355 bytes, this is 2+178 = 180, the last word of mm_wire_frame.
    const unsigned checksum_index = 2u + (n + 1u) / 2u;
    std::uint16_t sum = 0;
    for (unsigned i = 0; i < checksum_index; ++i) {
        sum = static_cast<std::uint16_t>(sum + (mm_wire_frame[i] >> 8) + (mm_wire_frame[i] & 0xFFu));
    }
    mm_wire_frame[checksum_index] = sum;
}

void start_link_control(const std::uint16_t* frame) {
    // Only fills the buffer; the caller has to hold mm_busy and start the transfer itself.
    std::memcpy(mm_wire_frame, frame, 4 * sizeof(std::uint16_t));
}

// The received frame of a good transfer into its row's buffer.
void deliver_received(const std::uint16_t* f) {
    if (f == nullptr) return;
    const std::uint8_t type = static_cast<std::uint8_t>(f[1] >> 8);
    const std::uint8_t r = static_cast<std::uint8_t>(f[1] & 0xFFu);
    const sbus_msg_entry* table = nullptr;
    std::size_t rows = 0;
    if (type == kTypeAction) {
        table = sbus_rx_action_msgs;
        rows = sbus_rx_action_msgs_count;
    } else if (type == kTypeData) {
        table = sbus_rx_data_msgs;
        rows = sbus_rx_data_msgs_count;
    } else {
        return;  // not a frame of the tables
    }
    // The row on the wire counts from 1, so 0 must be refused before r - 1 is used as an index.
    if (r < 1 || r > rows) return;
    const sbus_msg_entry& e = table[r - 1];
    const std::uint16_t n = e.length;
    // A row of 5 bytes expects 5+2+1 = 8. A frame with any other length is dropped without a
    // callback, and the 804 limit keeps the copy below inside the words the driver stores.
    const std::uint32_t expected = n + 2u + (n & 1u);
    if (f[0] != expected || expected > DRVR_RX_MAX_BYTES) return;
    if (e.buffer != nullptr) {
        for (std::uint16_t i = 0; i < n; ++i) {
            const std::uint16_t w = f[2 + i / 2];
            // Even offsets come from the high byte of a word and odd offsets from the low byte,
            // the reverse of build_wire_frame.
            e.buffer[i] = static_cast<std::uint8_t>((i & 1u) ? (w & 0xFFu) : (w >> 8));
        }
    }
    // Comes after the whole copy, so the callback finds the complete new contents in the buffer.
    if (e.callback.rx_indication != nullptr) e.callback.rx_indication();
}

// Whoever must finish a report: the RTR thread after the word step, the
// timer thread after its timeout check.
void route_report() {
    // Nothing has to be flagged here: the RTR thread looks for a report after its word step. The
    // timer thread needs the flag to know that its timeout check produced one.
    if (drvr_rtr_isr_active == 1) return;
    if (drvr_timer_thread_active == 1) drvr_timer_trig_trans_complete = 1;
}

const struct sigevent* mm_rts_isr(void*, int) {
    enter();
    // Cleared before the request is served, so a change that arrives during the handling is not
    // wiped out with this one.
    wr(kEicRequest, rd(kEicRequest) & ~kRtsBit);
    if (mm_rts_enabled == 1) mm_rts_request();
    leave();
    return nullptr;
}

void* mm_rts_isr_thread(void*) {
    ThreadCtl(_NTO_TCTL_IO, nullptr);
    // RTS is off before the handler is attached, so no receive can start before mm_open arms it.
    rts_disarm();
    const int id = InterruptAttach(kRtsIrq, mm_rts_isr, nullptr, 0, _NTO_INTR_FLAGS_TRK_MSK);
    if (id == -1) uart_printf_text("sbus mm rts InterruptAttach FAILED\n");
    else uart_printf_text("sbus mm rts Int Attach OK\n");
    // Released after a failed attach as well, so the creator does not sit out its two seconds.
    g_rts_thread_ready.release();
    for (;;) {
        InterruptWait(0, nullptr);
        InterruptUnmask(kRtsIrq, id);
    }
    return nullptr;
}

void arm_timer(timer_t timer, long ms) {
    // The interval stays 0, so the timer fires once and has to be armed again for each tick. 8 ms
    // becomes 0 s and 8000000 ns.
    struct itimerspec it = {};
    it.it_value.tv_sec = ms / 1000;
    it.it_value.tv_nsec = (ms % 1000) * 1000000L;
    timer_settime(timer, 0, &it, nullptr);
}

void* mm_periodic_thread(void*) {
    const int chid = ChannelCreate(0);
    // Without the channel or the connection there would be no supervision at all, so the whole
    // process ends.
    if (chid == -1) {
        std::fprintf(stderr, " pt_timer ChannelCreate failed: %s\n", std::strerror(errno));
        std::exit(1);
    }
    const int coid = ConnectAttach(ND_LOCAL_NODE, 0, chid, _NTO_SIDE_CHANNEL, 0);
    if (coid == -1) {
        std::fprintf(stderr, " pt_timer ConnectAttach failed: %s\n", std::strerror(errno));
        std::exit(1);
    }
    struct sigevent event;
    SIGEV_PULSE_INIT(&event, coid, getprio(0), 7, 0);
    timer_t timer = {};
    if (timer_create(CLOCK_REALTIME, &event, &timer) == -1) uart_printf_text("sbus mm create pt_timer FAILED\n");
    arm_timer(timer, 1);
    for (;;) {
        struct _pulse pulse;
        const int rcvid = MsgReceive(chid, &pulse, sizeof pulse, nullptr);
        if (rcvid == -1) {
            std::fprintf(stderr, " pt_timer MsgReceive failed: %s\n", std::strerror(errno));
            continue;
        }
        // MsgReceive returns 0 for a pulse; anything above 0 is a message and must not count as a
        // tick.
        if (rcvid != 0) continue;  // not a pulse
        // Armed again before the mutex is taken, so time spent waiting for the mutex is not added
        // to the period.
        arm_timer(timer, 8);
        sbus_apps_lock();
        // While a reported error waits for its recovery the tick is skipped, so it does not work
        // on a link about to be initialised again. The flags are read under the mutex.
        if (fec_event == 0 && ec_event == 0) mm_periodic_tick();
        sbus_apps_unlock();
    }
    return nullptr;
}

}  // namespace

// ---- operations from above ------------------------------------------------------

void mm_init(void) {
    mm_create_threads();
    drvr_init();
    enter();
    // A plain assignment, so the open bit of an earlier opening is dropped and frames are refused
    // until mm_open.
    mm_state = MM_STATE_INIT;
    leave();
}

void mm_open(void) {
    if ((mm_state & MM_STATE_INIT) == 0) return;
    // The driver must be stopped at this point, as drvr_init or drvr_stop_transfer leaves it.
    drvr_reset();

    // Printed before the rings are cleared, since clearing sets the counts to 0, and outside the
    // masked section.
    report_dropped(mm_action_ring, 0x8000);
    report_dropped(mm_data_ring, 0xC000);
    enter();
    // An error left standing would make mm_process_transfer close the new link at its first
    // report.
    mm_last_error = 0;
    ring_clear(mm_action_ring);
    ring_clear(mm_data_ring);
    mm_stopped = 0;
    mm_wait_ticks = 0;
    mm_tx_watchdog = 0;
    mm_retry_count = 0;
    mm_report_pending = 0;  // a report from before the re-open answers nothing
    leave();

    // The RTS handler reads the bookkeeping below: one masked section.
    enter();
    rts_disarm();
    rts_arm_fresh();

    // Refuses new frames until the first good acknowledgement.
    mm_open_pending = 1;
    mm_idle_ticks = kIdleTicks;
    mm_busy = 1;
    start_link_control(mm_link_open_frame);
    if (drvr_start_transmit(mm_wire_frame)) {
        mm_link_ctrl_in_flight = 1;
        mm_tx_watchdog = kWatchdogTicks;
    } else {
        mm_link_ctrl_in_flight = 0;
        // With no idle wait and mm_busy at 0, the next tick sends the link-open frame again,
        // because mm_open_pending is still 1.
        mm_idle_ticks = 0;
        mm_busy = 0;
    }
    mm_state |= MM_STATE_OPEN;
    leave();
}

int mm_send_action_frame(std::uint16_t row) {
    if (!link_usable()) return 0;
    if (row >= sbus_tx_action_msgs_count) return 0;
    const sbus_msg_entry& e = sbus_tx_action_msgs[row];
    if (e.length >= MM_MAX_DATA_BYTES) return 0;
    if (mm_open_pending == 1) return 0;
    if (!ring_append(mm_action_ring, row, e.buffer, e.length)) return 0;
    // Sends at once if the link is free; otherwise the completion of the running transfer or a
    // later tick picks the frame up. The result 1 therefore means queued, not sent.
    mm_start_next_frame();
    return 1;
}

int mm_send_data_frame(std::uint16_t row) {
    if (row >= sbus_tx_data_msgs_count) return 0;
    // The row is checked before the table is read. Data rows go out with data_length, while action
    // rows use length.
    return mm_queue_data_frame(row, sbus_tx_data_msgs[row].data_length);
}

int mm_queue_data_frame(std::uint16_t row, std::uint16_t length) {
    if (!link_usable()) return 0;
    if (row >= sbus_tx_data_msgs_count) return 0;
    if (length == 0 || length >= MM_MAX_DATA_BYTES) return 0;
    if (mm_open_pending == 1) return 0;
    // The caller's length decides how many bytes are copied, so it must not exceed the row's
    // buffer.
    if (!ring_append(mm_data_ring, row, sbus_tx_data_msgs[row].buffer, length)) return 0;
    mm_start_next_frame();
    return 1;
}

void mm_close(void) {
    enter();
    rts_disarm();
    drvr_stop_transfer();
    // The initialised bit stays, but with the open bit gone ticks, RTS requests and new frames do
    // nothing until mm_open. The rings keep their frames for mm_open to print and drop.
    mm_state = static_cast<std::uint16_t>(mm_state & ~MM_STATE_OPEN);
    leave();
}

// ---- called by the word driver -----------------------------------------------------

void mm_transfer_status(std::uint32_t tx_status, std::uint32_t rx_status, const std::uint16_t* rx_frame) {
    enter();
    // RTS stays off until mm_process_transfer has dealt with this report, so no receive starts in
    // between.
    wr(kEicEnable, rd(kEicEnable) & ~kRtsBit);
    mm_rts_enabled = 0;
    mm_tx_status = tx_status;
    mm_rx_status = rx_status;
    // Only the pointer is kept, so the words must stay in place until mm_process_transfer has
    // delivered them.
    mm_rx_frame = rx_frame;
    mm_report_pending = 1;
    route_report();
    leave();
}

void mm_driver_error(std::uint8_t code) {
    enter();
    // The code must not be 0: mm_process_transfer tells an error from an ordinary report by this
    // value alone.
    mm_last_error = code;
    mm_report_pending = 1;
    route_report();
    leave();
}

void mm_process_transfer(void) {
    enter();
    // The flag is taken and the verdicts are copied in one masked section, so one report is
    // handled once and its values belong together.
    const bool pending = mm_report_pending == 1;
    mm_report_pending = 0;
    const std::uint32_t tx_status = mm_tx_status;
    const std::uint32_t rx_status = mm_rx_status;
    const std::uint16_t* rx_frame = mm_rx_frame;
    leave();
    if (!pending) return;  // already handled, or withdrawn by a re-open
    if (!link_usable()) return;

    if (mm_last_error != 0) {
        mm_close();
        FatalErrorCallback(mm_last_error);
        return;
    }

    // Comes before the switch because a transfer started there may receive into the same driver
    // buffer.
    if (rx_status == DRVR_VERDICT_GOOD) deliver_received(rx_frame);

    switch (tx_status) {
    case DRVR_VERDICT_GOOD:
        // Link-control frames have no ring entry to confirm. A 0 from mm_tx_confirm means it has
        // closed the link, so RTS must not be armed again.
        if (mm_link_ctrl_in_flight != 1 && mm_tx_confirm() == 0) return;
        mm_link_ctrl_in_flight = 0;
        // Has to be 0 before mm_start_next_frame, which otherwise leaves the frame waiting. RTS is
        // armed after that call, so a queued frame goes ahead of a request from the far end.
        mm_busy = 0;
        mm_start_next_frame();
        rts_rearm();
        mm_open_pending = 0;
        mm_idle_ticks = kIdleTicks;
        break;
    case DRVR_VERDICT_BAD:
        // mm_busy stays 1 through the retries, so the frame in mm_wire_frame cannot be replaced.
        // The fifth bad verdict takes the other branch.
        if (mm_retry_count < kMaxRetries) {
            ++mm_retry_count;
            if (drvr_start_transmit(mm_wire_frame)) {
                mm_tx_watchdog = kWatchdogTicks;
            } else {
                // The frame has not been confirmed, so a ring frame is still at the head and is
                // sent again after the restart.
                drvr_stop_transfer();
                mm_stopped = 1;
                mm_wait_ticks = kStopWaitTicks;
                mm_tx_watchdog = 0;
                mm_busy = 0;
            }
        } else {
            // Giving up still confirms the frame, with the bad verdict, and removes it so that it
            // does not block its ring.
            if (mm_link_ctrl_in_flight != 1) mm_tx_confirm();
            mm_busy = 0;
            mm_link_ctrl_in_flight = 0;
            FatalErrorCallback(1);
            mm_start_next_frame();
        }
        break;
    default:  // a receive: nothing was sent
        mm_busy = 0;
        mm_start_next_frame();
        rts_rearm();
        break;
    }
}

// ---- internal steps -----------------------------------------------------------------

void mm_start_next_frame(void) {
    mm_tx_ring* ring = nullptr;
    std::uint8_t type = 0;
    // The frame is only looked at here; it stays at the head until mm_tx_confirm removes it.
    if (mm_action_ring.count != 0) {
        ring = &mm_action_ring;
        type = kTypeAction;
    } else if (mm_data_ring.count != 0) {
        ring = &mm_data_ring;
        type = kTypeData;
    } else {
        if (mm_link_ctrl_in_flight == 0 && mm_busy == 1) {
            mm_busy = 0;
            mm_tx_watchdog = 0;
        }
        return;
    }

    enter();
    // Test and claim are one masked step because the RTS handler claims mm_busy too. Once claimed,
    // the wire frame can be built with interrupts enabled.
    if (mm_busy == 1 || mm_stopped == 1) {
        leave();
        return;  // the frame waits
    }
    mm_busy = 1;
    leave();

    build_wire_frame(ring->rows[ring->head], type);
    mm_retry_count = 0;
    enter();
    if (drvr_start_transmit(mm_wire_frame)) {
        mm_tx_watchdog = kWatchdogTicks;
    } else {
        drvr_stop_transfer();
        mm_tx_watchdog = 0;
        mm_stopped = 1;
        mm_wait_ticks = kStopWaitTicks;
        mm_busy = 0;
    }
    leave();
}

int mm_tx_confirm(void) {
    const std::uint8_t type = static_cast<std::uint8_t>(mm_wire_frame[1] >> 8);
    // Undoes the row + 1 of build_wire_frame: word 0x0103 is type 1, row 2.
    const int row = static_cast<int>(mm_wire_frame[1] & 0xFFu) - 1;
    mm_tx_ring* ring = nullptr;
    const sbus_msg_entry* entry = nullptr;
    if (type == kTypeAction) {
        ring = &mm_action_ring;
        if (row >= 0 && static_cast<std::size_t>(row) < sbus_tx_action_msgs_count) entry = &sbus_tx_action_msgs[row];
    } else if (type == kTypeData) {
        ring = &mm_data_ring;
        if (row >= 0 && static_cast<std::size_t>(row) < sbus_tx_data_msgs_count) entry = &sbus_tx_data_msgs[row];
    } else {
        return 1;
    }
    // Runs while the sent frame still occupies its slot, so a callback that queues into a full
    // ring is refused.
    if (entry != nullptr && entry->callback.tx_confirmation != nullptr) {
        entry->callback.tx_confirmation(static_cast<std::uint8_t>(mm_tx_status));
    }
    // A sent frame must still be in its ring. If the ring is empty the bookkeeping no longer
    // matches, and the link is closed and reported for recovery.
    if (ring->count == 0) {
        mm_close();
        SBUS_ErrorCallback();
        return 0;
    }
    --ring->count;
    ring_advance(ring->head);
    return 1;
}

void mm_rts_request(void) {
    // Called from the RTS handler inside its masked section, so testing and claiming mm_busy
    // cannot be split by another claim.
    if (!link_usable() || mm_busy != 0 || mm_stopped != 0) return;
    mm_busy = 1;
    mm_tx_watchdog = kWatchdogTicks;
    if (!drvr_start_receive()) {
        drvr_stop_transfer();
        mm_stopped = 1;
        mm_tx_watchdog = 0;
        mm_wait_ticks = kStopWaitTicks;
        mm_busy = 0;
    }
}

namespace {
// One supervision tick; the caller holds the link layer's masked section.
void periodic_tick_masked() {
    if (!link_usable()) return;

    if (mm_stopped == 1) {
        // With a wait of 2, two ticks only count and the third restarts the driver.
        if (mm_wait_ticks != 0) {
            --mm_wait_ticks;
            return;
        }
        drvr_init();
        drvr_reset();
        mm_stopped = 0;
        mm_start_next_frame();
        // If no queued frame was started, this same tick goes on to send a link-control frame.
        mm_idle_ticks = 0;
    }

    if (mm_busy == 1) {
        // Each started transfer sets the count afresh, retries included, so this catches a
        // transfer that is never reported.
        if (mm_tx_watchdog != 0) {
            --mm_tx_watchdog;
        } else {
            mm_busy = 0;
            mm_stopped = 1;
            drvr_stop_transfer();
            mm_wait_ticks = kStopWaitTicks;
            return;
        }
    }

    if (mm_idle_ticks != 0) {
        --mm_idle_ticks;
        return;
    }

    if (mm_busy == 1 || mm_stopped == 1) return;
    mm_busy = 1;
    mm_retry_count = 0;
    // Until the opening has been acknowledged the link-open frame is repeated in place of the idle
    // frame.
    start_link_control(mm_open_pending == 1 ? mm_link_open_frame : mm_link_idle_frame);
    if (drvr_start_transmit(mm_wire_frame)) {
        mm_link_ctrl_in_flight = 1;
        mm_tx_watchdog = kWatchdogTicks;
    } else {
        // mm_idle_ticks is still 0, so a refused start is tried again at the next tick without
        // stopping the driver.
        mm_link_ctrl_in_flight = 0;
        mm_busy = 0;
    }
}
}  // namespace

// The whole tick runs masked: the RTS handler shares mm_busy, mm_stopped and
// the watchdog with it.
void mm_periodic_tick(void) {
    enter();
    periodic_tick_masked();
    leave();
}

void mm_create_threads(void) {
    // The mark is set at the end whether or not the creations worked, so a failed thread is not
    // tried again by a later mm_init.
    if (g_threads_created == -1) return;
    ThreadCtl(_NTO_TCTL_IO, nullptr);
    uart_printf_text("\n");
    // Mapped before the threads exist, because the RTS thread writes the enable register as soon
    // as it runs.
    g_eic = mmap_device_io(kEicLen, kEicPhys);
    if (g_eic == MAP_DEVICE_FAILED) uart_printf_text("sbus mm mmap_device_io FAILED\n");

    struct sched_param param = {};
    int tid = ThreadCreate(0, mm_periodic_thread, nullptr, nullptr);
    if (tid == -1) {
        uart_printf_text("sbus mm periodic_thread create FAILED\n");
    } else {
        uart_printf_value("sbus    mm_prdc_thread_id =%d\n", static_cast<std::uint32_t>(tid));
        // Reads the thread's parameters and sets them back, so the priority stays and only the
        // policy becomes FIFO.
        SchedGet(0, tid, &param);
        SchedSet(0, tid, SCHED_FIFO, &param);
    }
    tid = ThreadCreate(0, mm_rts_isr_thread, nullptr, nullptr);
    if (tid == -1) {
        uart_printf_text("sbus mm rts_isr_thread create FAILED\n");
    } else {
        uart_printf_value("sbus mm_rts_isr_thread_id =%d\n", static_cast<std::uint32_t>(tid));
        SchedGet(0, tid, &param);
        // Lies between the driver's TIP thread (62) and its timer thread (60).
        param.sched_priority = 61;
        SchedSet(0, tid, SCHED_FIFO, &param);
        (void)g_rts_thread_ready.try_acquire_for(std::chrono::seconds(2));
    }
    g_threads_created = -1;
}
