// SBUS word driver: the word pump, the word step, the end of the TIP phase,
// the timeouts on the clock tick and the three interrupt threads.
#include "sbus_drvr.h"

#include <chrono>
#include <semaphore>

#include "kernel/kernel.h"
#include "sbus_apps.h"
#include "sbus_mm.h"
#include "uart_printf.h"

// ---- state ----------------------------------------------------------------------

std::uint16_t drvr_state = DRVR_STATE_NONE;
std::uint32_t drvr_xfer_state = 0;
drvr_pump_t drvr_pump = {};
std::uint16_t drvr_rx_frame[DRVR_RX_FRAME_WORDS] = {};

// Clock ticks left until the timeout; 0 means none is running. The clock handler counts it down,
// and the step from 1 to 0 wakes the timer thread.
std::uint32_t drvr_timeout_ticks = 0;
std::uint32_t drvr_ticks_per_ms = 1;
// Software copies of the two interrupt enables. The handlers check them, so an interrupt already
// on its way when its line was disarmed starts no step.
std::uint32_t drvr_rtr_enabled = 0;
std::uint32_t drvr_tip_enabled = 0;
std::uint8_t drvr_rtr_level = 0;
// 1 when a transfer was requested during the ending phase. The pump is then already set up, and
// the end of the TIP phase starts the transfer.
std::uint8_t drvr_phase_pending = 0;
std::uint32_t drvr_irq_nest = 0;

std::uint32_t drvr_rtr_isr_active = 0;
std::uint32_t drvr_timer_thread_active = 0;
std::uint32_t drvr_timer_trig_trans_complete = 0;

namespace {

// Register blocks.
constexpr std::uint64_t kEicPhys = 0xFFFE4000u;
constexpr std::size_t kEicLen = 0xC;
constexpr std::uint64_t kGpioPhys = 0xFFFE9000u;
constexpr std::size_t kGpioLen = 0x2C;
constexpr std::uint64_t kSpiPhys = 0xFFF40000u;
constexpr std::size_t kSpiLen = 0x10;
constexpr std::uint64_t kTipPhys = 0xFFF42000u;
constexpr std::size_t kTipLen = 0xF8;

constexpr std::uint32_t kEicEnable = 0x0, kEicRequest = 0x4, kEicMode = 0x8;
constexpr std::uint32_t kGpioData = 0x00, kGpioDir = 0x10, kGpioCtl = 0x20;
constexpr std::uint32_t kSpiCtl0 = 0x0, kSpiCtl4 = 0x4, kSpiData = 0x8;
constexpr std::uint32_t kTipRequest = 0x18, kTipEnable = 0x1C, kTipRise = 0x20, kTipFall = 0x24,
                        kTipConfig = 0x30;

constexpr std::uint32_t kRtrBit = 1u << 2;
constexpr std::uint32_t kTipBit = 1u << 2;
constexpr std::uint32_t kSpiControl0 = 0x10403u;
constexpr std::uint32_t kSpiControlOn = 0x10000F11u;

constexpr int kRtrIrq = 12;
constexpr int kTipIrq = 7;

// Starting as "failed" makes rd and wr skip the hardware until drvr_create_threads has mapped the
// blocks.
uintptr_t g_eic = MAP_DEVICE_FAILED;
uintptr_t g_gpio = MAP_DEVICE_FAILED;
uintptr_t g_spi = MAP_DEVICE_FAILED;
uintptr_t g_tip = MAP_DEVICE_FAILED;

int g_threads_created = 0;  // -1 once the threads exist

// Each new thread reports here once it has attached its interrupt: a thread of
// higher priority than its creator would have run that far before the creator
// went on, so no arming by the creator is undone by a thread's start-up.
std::counting_semaphore<3> g_thread_ready{0};
void thread_ready() { g_thread_ready.release(); }
// The wait is bounded, so a thread that never reports delays start-up by two seconds at most.
void wait_thread_ready() { (void)g_thread_ready.try_acquire_for(std::chrono::seconds(2)); }

struct sigevent g_rtr_event;
struct sigevent g_timer_event;
struct sigevent g_tip_event;

// A block that failed to map is never accessed.
std::uint32_t rd(uintptr_t base, std::uint32_t off) {
    return base == MAP_DEVICE_FAILED ? 0u : in32(base + off);
}
void wr(uintptr_t base, std::uint32_t off, std::uint32_t value) {
    if (base != MAP_DEVICE_FAILED) out32(base + off, value);
}
// Read-modify-write on registers that the interrupt handlers change as well. Once the threads run,
// call these inside a masked section, or a handler's change between read and write is lost.
void set_bits(uintptr_t base, std::uint32_t off, std::uint32_t bits) { wr(base, off, rd(base, off) | bits); }
void clear_bits(uintptr_t base, std::uint32_t off, std::uint32_t bits) { wr(base, off, rd(base, off) & ~bits); }

// Masked section: IRQ and FIQ masked through the CPU interrupt lock. The lock
// is recursive, so every entry is matched by one release and the CPU is
// unmasked when the outermost section of every module has been left.
void enter() {
    // The counter is touched only while interrupts are masked: raised after the lock is taken,
    // lowered before it is released.
    InterruptDisable();
    ++drvr_irq_nest;
}
void leave() {
    --drvr_irq_nest;
    InterruptEnable();
}

// The extra tick makes up for the first one, which may come right after arming. At 1 tick per ms,
// ticks(5) is 6, so at least five full ticks pass.
std::uint32_t ticks(std::uint32_t ms) { return drvr_ticks_per_ms * ms + 1; }

// Each word is answered by the opposite RTR level, so the level waited for alternates: 1 at the
// start of a transfer, then 0, 1, 0 and so on. The old request is cleared after the level change
// and before the enable, so that an earlier edge is not taken for the next answer. Arm before
// writing the word, since arming afterwards could wipe out its answer.
void arm_rtr(bool transfer_start) {
    enter();
    drvr_rtr_level = transfer_start ? 1 : (drvr_rtr_level == 0 ? 1 : 0);
    wr(g_eic, kEicMode, (rd(g_eic, kEicMode) & ~0x30u) | (static_cast<std::uint32_t>(drvr_rtr_level) << 4));
    clear_bits(g_eic, kEicRequest, kRtrBit);
    drvr_rtr_enabled = 1;
    set_bits(g_eic, kEicEnable, kRtrBit);
    leave();
}

void disarm_rtr() {
    enter();
    clear_bits(g_eic, kEicEnable, kRtrBit);
    drvr_rtr_enabled = 0;
    leave();
}

// Waits for the rising edge of TIP: the line is driven low during a transfer and goes high once it
// is let go.
void arm_tip() {
    enter();
    set_bits(g_tip, kTipRise, kTipBit);
    clear_bits(g_tip, kTipFall, kTipBit);
    drvr_tip_enabled = 1;
    set_bits(g_tip, kTipEnable, kTipBit);
    leave();
}

void disarm_tip() {
    enter();
    clear_bits(g_tip, kTipEnable, kTipBit);
    drvr_tip_enabled = 0;
    leave();
}

void drive_tip() {
    enter();
    set_bits(g_gpio, kGpioDir, kTipBit);
    clear_bits(g_gpio, kGpioData, kTipBit);
    clear_bits(g_gpio, kGpioCtl, kTipBit);
    leave();
}

// TIP becomes an input again rather than being driven high, so its level then shows whether the
// far end still holds it low.
void release_tip() {
    enter();
    clear_bits(g_gpio, kGpioDir, kTipBit);
    clear_bits(g_gpio, kGpioCtl, kTipBit);
    leave();
}

// Runs with interrupts masked, where the thread cannot sleep, hence a busy wait. Its calibration
// is done beforehand in drvr_create_threads.
void spin_2us() {
    struct timespec t = {0, 2000};
    nanospin(&t);
}

void spi_write(std::uint16_t word) { wr(g_spi, kSpiData, word); }

void add_bytes(std::uint16_t w) {
    // Adds the two bytes of the word, not the word itself: 0x1234 adds 0x12 + 0x34 = 0x46. The sum
    // wraps at 16 bits.
    drvr_pump.rx_sum = static_cast<std::uint16_t>(drvr_pump.rx_sum + (w >> 8) + (w & 0xFFu));
}

void store_word(std::uint16_t w) {
    if (drvr_pump.rx_next >= drvr_rx_frame && drvr_pump.rx_next < drvr_rx_frame + DRVR_RX_FRAME_WORDS) {
        *drvr_pump.rx_next++ = w;
    }
}

// Verdict on the received frame, and the acknowledgement word that answers it.
std::uint32_t rx_verdict() {
    // The order matters: a far end that sent length 0 has no frame to judge, and a bad length
    // makes the frame bad whatever its checksum says.
    if (drvr_pump.rx_length == 0) return DRVR_VERDICT_NONE;
    if (drvr_pump.rx_length_bad) return DRVR_VERDICT_BAD;
    return drvr_pump.rx_checksum == drvr_pump.rx_sum ? DRVR_VERDICT_GOOD : DRVR_VERDICT_BAD;
}
std::uint16_t rx_ack_word() {
    switch (rx_verdict()) {
    case DRVR_VERDICT_NONE: return 0;
    case DRVR_VERDICT_GOOD: return DRVR_ACK_GOOD;
    default: return DRVR_ACK_BAD;
    }
}

// Starts a transfer, or queues one during the ending phase; a null frame means receive only.
// Returns 1 when the request was taken and 0 when the driver is not running, a transfer is moving
// or one is already queued.
int start_transfer(const std::uint16_t* frame) {
    int started = 0;
    enter();
    if (drvr_state == DRVR_STATE_RUNNING) {
        switch (drvr_xfer_state) {
        case DRVR_XFER_ENDING:
            if (drvr_phase_pending == 0) {
                drvr_phase_pending = 1;
                // Only the pump is prepared here. The lines stay untouched until drvr_tip_event or
                // drvr_check_timeout closes the ending phase.
                if (frame) drvr_setup_tx(frame);
                else drvr_setup_rx();
                started = 1;
            }
            break;
        case DRVR_XFER_IDLE:
            drvr_xfer_state = DRVR_XFER_MOVING;
            drvr_timeout_ticks = 0;
            if (frame) drvr_setup_tx(frame);
            else drvr_setup_rx();
            drive_tip();
            spin_2us();
            arm_rtr(true);
            drvr_spi_enable();
            // This zero word only sets the exchange going. The frame's first word follows in
            // drvr_spi_word, on the first RTR interrupt.
            spi_write(0);
            drvr_timeout_ticks = ticks(5);
            started = 1;
            break;
        default:  // moving, or never reset
            break;
        }
    }
    leave();
    return started;
}

// ---- handlers and threads ---------------------------------------------------------

const struct sigevent* drvr_rtr_isr(void*, int) {
    enter();
    // The line is disabled first; drvr_spi_word arms it again if another word is to come.
    clear_bits(g_eic, kEicEnable, kRtrBit);
    if (drvr_rtr_enabled == 1) {
        drvr_rtr_isr_active = 1;
        drvr_spi_word();
        drvr_rtr_isr_active = 0;
    }
    const bool ending = drvr_xfer_state == DRVR_XFER_ENDING;
    leave();
    // While words are moving no event is returned, so the thread sleeps through them and wakes
    // when the transfer has reached its ending phase.
    return ending ? &g_rtr_event : nullptr;
}

const struct sigevent* drvr_timer_isr(void*, int) {
    const struct sigevent* ev = nullptr;
    enter();
    if (drvr_timeout_ticks != 0) {
        --drvr_timeout_ticks;
        if (drvr_timeout_ticks == 0) ev = &g_timer_event;
    }
    leave();
    return ev;
}

void* drvr_rtr_isr_thread(void*) {
    // Interrupt calls need I/O privilege, which each thread has to request for itself.
    ThreadCtl(_NTO_TCTL_IO, nullptr);
    SIGEV_INTR_INIT(&g_rtr_event);
    disarm_rtr();
    const int id = InterruptAttach(kRtrIrq, drvr_rtr_isr, nullptr, 0, _NTO_INTR_FLAGS_TRK_MSK);
    if (id == -1) uart_printf_text("sbus drvr rtr InterruptAttach FAILED\n");
    else uart_printf_text("sb drvr rtr Int Attach OK\n");
    // Reported after a failed attach as well, so the creator does not wait in vain.
    thread_ready();
    for (;;) {
        if (InterruptWait(0, nullptr) == -1) continue;
        sbus_apps_lock();
        mm_process_transfer();
        sbus_apps_unlock();
        InterruptUnmask(kRtrIrq, id);
    }
    return nullptr;
}

void* drvr_timer_thread(void*) {
    ThreadCtl(_NTO_TCTL_IO, nullptr);
    SIGEV_INTR_INIT(&g_timer_event);
    const int intr = SYSPAGE_ENTRY(qtime)->intr;
    const int id = InterruptAttach(intr, drvr_timer_isr, nullptr, 0, _NTO_INTR_FLAGS_TRK_MSK);
    thread_ready();
    for (;;) {
        if (InterruptWait(0, nullptr) == -1) continue;
        drvr_timer_thread_active = 1;
        drvr_check_timeout();
        // Looked at after the timeout check, so a completion flagged during that check is handled
        // in the same pass.
        if (drvr_timer_trig_trans_complete == 1) {
            sbus_apps_lock();
            mm_process_transfer();
            sbus_apps_unlock();
            drvr_timer_trig_trans_complete = 0;
        }
        InterruptUnmask(intr, id);
        drvr_timer_thread_active = 0;
    }
    return nullptr;
}

void* drvr_tip_isr_thread(void*) {
    ThreadCtl(_NTO_TCTL_IO, nullptr);
    SIGEV_INTR_INIT(&g_tip_event);
    disarm_tip();
    const int id = InterruptAttachEvent(kTipIrq, &g_tip_event, _NTO_INTR_FLAGS_TRK_MSK);
    if (id == -1) uart_printf_text("sbus drvr tip InterruptAttach FAILED\n");
    else uart_printf_text("sb drvr tip Int Attach OK\n");
    thread_ready();
    for (;;) {
        if (InterruptWait(0, nullptr) == -1) continue;
        enter();
        if (drvr_tip_enabled == 1 && (rd(g_tip, kTipRequest) & kTipBit)) drvr_tip_event();
        // The request is cleared before the interrupt is unmasked below, or the same edge would
        // fire again at once.
        clear_bits(g_tip, kTipRequest, kTipBit);
        leave();
        // InterruptAttachEvent leaves the interrupt masked when it delivers the event, so without
        // this call only the first edge would be seen.
        InterruptUnmask(kTipIrq, id);
    }
    return nullptr;
}

void set_fifo(int tid, int priority) {
    struct sched_param param = {};
    SchedGet(0, tid, &param);
    param.sched_priority = priority;
    SchedSet(0, tid, SCHED_FIFO, &param);
}

uintptr_t map_block(std::size_t len, std::uint64_t phys) {
    const uintptr_t base = mmap_device_io(len, phys);
    if (base == MAP_DEVICE_FAILED) uart_printf_value("sbus drvr mmap_device_io 0x%X FAILED\n", static_cast<std::uint32_t>(phys));
    return base;
}

}  // namespace

// ---- operations -------------------------------------------------------------------

void drvr_init(void) {
    // Has to come first, as it maps the blocks that the writes below go to. The driver ends up
    // stopped, and drvr_reset must follow before a transfer is accepted.
    drvr_create_threads();
    enter();
    wr(g_spi, kSpiCtl0, kSpiControl0);
    wr(g_spi, kSpiCtl4, kSpiControlOn);
    disarm_rtr();
    disarm_tip();
    release_tip();
    drvr_state = DRVR_STATE_STOPPED;
    leave();
}

void drvr_reset(void) {
    enter();
    // Has an effect only from the stopped state, so a call during a running transfer leaves that
    // transfer alone.
    if (drvr_state == DRVR_STATE_STOPPED) {
        drvr_xfer_state = DRVR_XFER_IDLE;
        drvr_state = DRVR_STATE_RUNNING;
        wr(g_spi, kSpiCtl0, kSpiControl0);
        wr(g_spi, kSpiCtl4, kSpiControlOn);
        drvr_phase_pending = 0;
    }
    leave();
}

int drvr_start_transmit(const std::uint16_t* frame) {
    // start_transfer reads null as "receive only", so a missing frame is refused here instead of
    // turning into a receive.
    if (frame == nullptr) return 0;
    return start_transfer(frame);
}

int drvr_start_receive(void) { return start_transfer(nullptr); }

void drvr_stop_transfer(void) {
    enter();
    drvr_clear_timeout();
    wr(g_spi, kSpiCtl4, 0);
    disarm_rtr();
    disarm_tip();
    release_tip();
    // Clears bit 1 alone and leaves drvr_xfer_state as it was; drvr_check_timeout sets that to
    // idle itself after this call.
    drvr_state = static_cast<std::uint16_t>(drvr_state & ~2u);
    drvr_phase_pending = 0;
    leave();
}

// ---- internal steps ---------------------------------------------------------------

namespace {
void reset_pump() {
    // Every transfer writes into the same receive buffer from its start, so the previous frame has
    // to be used before the next setup.
    drvr_pump.rx_next = drvr_rx_frame;
    drvr_pump.end_count = 0xFFFF;
    drvr_pump.rx_sum = 0;
    drvr_pump.rx_checksum = 0;
    drvr_pump.rx_count = 0;
    drvr_pump.word_count = 0;
    drvr_pump.rx_length = 0;
    drvr_pump.rx_span = 0;
    drvr_pump.rx_length_bad = 0;
}
}  // namespace

void drvr_setup_tx(const std::uint16_t* frame) {
    // The frame is not copied: the caller's buffer must stay valid and unchanged until the
    // transfer is over. frame[0] is both the length in bytes and the first word sent.
    drvr_pump.tx_frame = frame;
    drvr_pump.first_word = frame[0];
    drvr_pump.tx_length = frame[0];
    reset_pump();
}

void drvr_setup_rx(void) {
    drvr_pump.tx_frame = nullptr;
    drvr_pump.first_word = 0;
    drvr_pump.tx_length = 0;
    reset_pump();
}

void drvr_spi_enable(void) {
    // The control word is taken to 0 before the setup is rewritten and turned on again last, so
    // each transfer starts from a fresh setup.
    wr(g_spi, kSpiCtl4, 0);
    wr(g_spi, kSpiCtl0, kSpiControl0);
    wr(g_spi, kSpiCtl4, kSpiControlOn);
}

void drvr_clear_timeout(void) { drvr_timeout_ticks = 0; }

// One step per RTR interrupt: takes in the word of the last exchange and writes the next one. Both
// directions move at once, so the word read here was exchanged against the one written a step
// earlier. Both counters count bytes, and rx_count runs 2 behind word_count because the starting
// word is not part of a frame.
void drvr_spi_word(void) {
    if (drvr_state != DRVR_STATE_RUNNING || drvr_xfer_state != DRVR_XFER_MOVING) return;
    drvr_pump_t& p = drvr_pump;
    p.word_count += 2;
    const std::uint16_t w = static_cast<std::uint16_t>(rd(g_spi, kSpiData) & 0xFFFFu);

    if (p.word_count == 2) {  // the word exchanged while the transfer started
        arm_rtr(false);
        drvr_timeout_ticks = ticks(5);
        spi_write(p.tx_length == 0 ? 0 : p.first_word);
        return;
    }

    p.rx_count += 2;
    if (p.rx_count == 2) {  // the far end's length word
        store_word(w);
        add_bytes(w);
        p.rx_length = w;
        // An odd length is rounded up to whole words, 5 to 6, so that both ends stay in step
        // although the frame is judged bad.
        p.rx_span = (static_cast<std::uint32_t>(w) + 1u) & ~1u;
        p.rx_length_bad = ((w & 1u) != 0 || w > DRVR_RX_MAX_BYTES) ? 1 : 0;
        // The stored length is capped, so a reader of the buffer that goes by it stays within the
        // words kept.
        if (w > DRVR_RX_MAX_BYTES) drvr_rx_frame[0] = DRVR_RX_MAX_BYTES;
        // The length leaves out the length word and the checksum word, hence + 4. Sending 10 bytes
        // against 6 gives 10 + 4 = 14: the longer frame decides, and the shorter side fills up
        // with zeros.
        p.end_count = (p.tx_length > p.rx_span ? p.tx_length : p.rx_span) + 4u;
    } else if (p.rx_length != 0) {
        // An overlong frame is pumped through to its end, but only the first DRVR_RX_MAX_BYTES are
        // stored and summed. For length 6 the data words arrive at counts 4, 6 and 8 and the
        // checksum at 10.
        const std::uint32_t kept = p.rx_span < DRVR_RX_MAX_BYTES ? p.rx_span : DRVR_RX_MAX_BYTES;
        if (p.rx_count == p.rx_span + 4u) {
            p.rx_checksum = w;
        } else if (p.rx_count < kept + 3u) {
            store_word(w);
            add_bytes(w);
        }
    }

    if (p.rx_count > p.end_count) {  // w is the far end's acknowledgement
        std::uint32_t tx_status = DRVR_VERDICT_NONE;
        if (p.tx_length != 0) tx_status = (w & 0xFFu) == DRVR_ACK_GOOD ? DRVR_VERDICT_GOOD : DRVR_VERDICT_BAD;
        // Reached from the RTR interrupt handler with interrupts masked, so mm_transfer_status
        // must not block. The slower work follows in the RTR thread through mm_process_transfer.
        mm_transfer_status(tx_status, rx_verdict(), drvr_rx_frame);
        disarm_rtr();
        drvr_timeout_ticks = ticks(100);
        drvr_xfer_state = DRVR_XFER_ENDING;
        drvr_phase_pending = 0;
        arm_tip();
        return;
    }

    // Timeout and RTR are set up before any of the writes below, because the write is what brings
    // on the next interrupt.
    drvr_timeout_ticks = ticks(5);
    arm_rtr(false);
    if (p.rx_count == p.end_count) {  // both frames are through
        // TIP is let go with one exchange still to come, the one that swaps the acknowledgements.
        release_tip();
        spi_write(rx_ack_word());
    } else if (p.tx_length == 0 || p.rx_count >= p.tx_length + 4u) {
        spi_write(0);
    } else {
        // With tx_length 6, counts 2, 4 and 6 send data words 1 to 3 and count 8 sends word 4. The
        // frame must therefore carry its checksum right behind the data.
        spi_write(p.tx_frame[p.rx_count / 2]);
    }
}

void drvr_tip_event(void) {
    enter();
    if (drvr_state == DRVR_STATE_RUNNING && drvr_xfer_state == DRVR_XFER_ENDING) {
        // A queued transfer follows on directly without passing through idle; its pump was set up
        // when it was requested.
        if (drvr_phase_pending == 1) {
            drvr_xfer_state = DRVR_XFER_MOVING;
            drvr_clear_timeout();
            drive_tip();
            spin_2us();
            drvr_spi_enable();
            drvr_timeout_ticks = ticks(5);
            arm_rtr(true);
            spi_write(0);
        } else {
            drvr_clear_timeout();
            drvr_xfer_state = DRVR_XFER_IDLE;
        }
    }
    // Disarmed in every case, so one arming leads to one event at most.
    disarm_tip();
    leave();
}

void drvr_check_timeout(void) {
    enter();
    if (drvr_state != DRVR_STATE_RUNNING) {
        drvr_clear_timeout();
    } else if (drvr_xfer_state == DRVR_XFER_MOVING) {  // no word for 5 ms
        // A stalled transfer counts as bad for the frame received, and for the frame sent if there
        // was one. The ending phase still follows, so the next start waits for TIP.
        mm_transfer_status(drvr_pump.tx_length != 0 ? DRVR_VERDICT_BAD : DRVR_VERDICT_NONE, DRVR_VERDICT_BAD,
                           drvr_rx_frame);
        disarm_rtr();
        drvr_xfer_state = DRVR_XFER_ENDING;
        drvr_phase_pending = 0;
        drvr_timeout_ticks = ticks(100);
        arm_tip();
        release_tip();
    } else if (drvr_xfer_state == DRVR_XFER_ENDING) {  // no TIP interrupt for 100 ms
        // TIP already high means the line was let go without its interrupt being handled, so the
        // phase is closed here just as drvr_tip_event would do it.
        if (rd(g_gpio, kGpioData) & kTipBit) {
            disarm_tip();
            if (drvr_phase_pending == 1) {
                drvr_xfer_state = DRVR_XFER_MOVING;
                drvr_clear_timeout();
                drive_tip();
                spin_2us();
                arm_rtr(true);
                drvr_timeout_ticks = ticks(5);
                drvr_spi_enable();
                spi_write(0);
            } else {
                drvr_clear_timeout();
                drvr_xfer_state = DRVR_XFER_IDLE;
            }
        } else {
            // TIP is still low although this side has released it, so the far end holds it. The
            // driver is stopped before the error is reported.
            drvr_stop_transfer();
            mm_driver_error(2);
            drvr_clear_timeout();
            drvr_xfer_state = DRVR_XFER_IDLE;
        }
    } else {
        drvr_clear_timeout();
    }
    leave();
}

void drvr_create_threads(void) {
    if (g_threads_created == -1) return;
    ThreadCtl(_NTO_TCTL_IO, nullptr);
    if (nanospin_calibrate(1) == 0) uart_printf_text("sbus drvr nanospin cal OK\n");
    else uart_printf_text("sbus drvr nanospin cal FAILED\n");
    const std::uint32_t nsec = SYSPAGE_ENTRY(qtime)->nsec_inc;
    // A tick of 500000 ns gives 2 ticks per ms. A zero tick length, or one above 1 ms, falls back
    // to 1, which keeps the timeouts from becoming too short.
    drvr_ticks_per_ms = nsec != 0 && nsec <= 1000000u ? 1000000u / nsec : 1u;

    g_eic = map_block(kEicLen, kEicPhys);
    g_gpio = map_block(kGpioLen, kGpioPhys);
    g_spi = map_block(kSpiLen, kSpiPhys);
    g_tip = map_block(kTipLen, kTipPhys);
    wr(g_tip, kTipConfig, (rd(g_tip, kTipConfig) & ~0xFu) | 3u);

    int tid = ThreadCreate(0, drvr_timer_thread, nullptr, nullptr);
    if (tid == -1) {
        uart_printf_text("sbus drvr timer_thread create FAILED\n");
    } else {
        uart_printf_value("sbus drvr_timer_thread_id =%d\n", static_cast<std::uint32_t>(tid));
        set_fifo(tid, 60);
        // Each thread has attached its interrupt before the next one is created, and all of them
        // before drvr_init goes on to its register writes.
        wait_thread_ready();
    }
    tid = ThreadCreate(0, drvr_rtr_isr_thread, nullptr, nullptr);
    if (tid == -1) {
        uart_printf_text("sbus drvr rtr_isr_thread create FAILED\n");
    } else {
        uart_printf_value("sb drvr_rtr_isr_thread_id =%d\n", static_cast<std::uint32_t>(tid));
        set_fifo(tid, 63);
        wait_thread_ready();
    }
    tid = ThreadCreate(0, drvr_tip_isr_thread, nullptr, nullptr);
    if (tid == -1) {
        uart_printf_text("sbus drvr tip_isr_thread create FAILED\n");
    } else {
        uart_printf_value("sb drvr_tip_isr_thread_id =%d\n", static_cast<std::uint32_t>(tid));
        set_fifo(tid, 62);
        wait_thread_ready();
    }
    // Set even when a thread could not be created, so a later drvr_init does not try again or
    // start duplicates.
    g_threads_created = -1;
}
