#include "sbus_apps_task.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hmi_logic.h"
#include "hmi_part_number.h"
#include "kernel/hwi/hwi.h"
#include "kernel/kernel.h"
#include "nw_sil.h"
#include "osal/osal.h"
#include "sbus_mm.h"
#include "self_test.h"
#include "uart_printf_trace.h"

std::uint32_t sbus_apps_ThreadID = INVALID_DYNAMIC_ID;
std::atomic<std::uint32_t> sbus_apps_QueueID{INVALID_DYNAMIC_ID};
std::uint32_t sbus_apps_MutexID = INVALID_DYNAMIC_ID;

std::uint8_t ec_event = 0;
std::uint8_t fec_event = 0;
std::atomic<std::uint32_t> ec_cntr{0};
std::atomic<std::uint32_t> fec_cntr{0};

std::uint8_t sbus_apps_PartNumReply[51] = {};
std::uint8_t sbus_apps_PonReply[1] = {};
std::uint8_t sbus_apps_ServicesReply[5] = {};
std::uint8_t sbus_apps_MemTestResult[4] = {};
std::uintptr_t sbus_apps_GpioBase = MAP_DEVICE_FAILED;

std::atomic<std::uint32_t> rom_checksum_execution_status{0};
std::atomic<std::uint32_t> rom_test_result{0};

namespace {

constexpr std::uint16_t kInitData = SBUS_INIT_DATA_ID;              // 0x8000
constexpr std::uint16_t kPartNumReply = SBUS_REP_SW_PART_NUM_INFO_ID;  // 0xC000
constexpr std::uint16_t kPonReply = SBUS_REP_PON_STATE_ID;          // 0xC001
constexpr std::uint16_t kServicesReply = SBUS_VARRO_SERVICES_RESP_ID;  // 0x8007
constexpr std::uint8_t kInitStarted = 0xAA;  // INIT_DATA: the start-up animation has begun
constexpr std::uint8_t kRomTestRequest = 0x85;
constexpr std::uint8_t kMemTestPassed = 0x55;
constexpr std::uint32_t kPonLine = 1u << 4;

const char* const kPartNumberFiles[3] = {"/part_number/ifs1_part_number.txt", "/part_number/ifs2_part_number.txt",
                                         "/part_number/ifs3_part_number.txt"};

// The task's own part numbers (the logic side keeps its own copies).
char* sbus_apps_SwPartNumber[3] = {nullptr, nullptr, nullptr};
char* sbus_apps_RomPartNumber[3] = {nullptr, nullptr, nullptr};

std::uint32_t sbus_apps_RetryTimerID = INVALID_DYNAMIC_ID;

// Frames that must reach the vehicle micro in the order they were queued:
// every INIT_DATA value, and the part-number reply after 0xAA (or when asked
// for). Only the first is with the link at a time (the link sends action frames
// before data frames, so a second one could overtake it); it leaves the list
// once the vehicle micro has acknowledged it. A re-open of the link empties the
// link's rings, so it hands the first back: every value not acknowledged goes
// out again after the re-open, once each, in order. Guarded by the SBUS mutex:
// the link's confirmations come in the bus threads with the mutex held.
struct Outgoing {
    std::uint16_t id;
    std::uint8_t init[SBUS_INIT_DATA_LENGTH];  // INIT_DATA's bytes
    bool tried;                                // refused once already: not reported again
};
constexpr std::size_t kOutboxSize = 16;
Outgoing g_outbox[kOutboxSize] = {};
std::size_t g_outbox_count = 0;
bool g_outbox_in_link = false;  // g_outbox[0] has been taken by the link
// While set, a refused frame is not reported again (it was reported when it
// was first refused).
bool g_retrying = false;

std::uint32_t words_for(std::uint32_t n) { return n == 0 ? 1 : (n - 1) / 4 + 2; }

// A message of type with id and n data bytes (cut to what a message holds).
HmiQueueMsg make_msg(std::uint32_t type, std::uint16_t id, const std::uint8_t* data, std::uint32_t n) {
    HmiQueueMsg m;
    if (n > SBUS_APPS_MSG_DATA_BYTES) n = SBUS_APPS_MSG_DATA_BYTES;
    m.type = type;
    m.words = words_for(n);
    m.id = id;
    std::memset(m.data, 0, 4 * (m.words - 1));
    if (data != nullptr && n != 0) std::memcpy(m.data, data, n);
    return m;
}

HmiQueueMsg make_report(std::uint32_t type, std::uint32_t value) {
    HmiQueueMsg m;
    m.type = type;
    m.words = 1;
    m.id = value;
    return m;
}

// The SBUS mutex is held by the caller.
bool send_locked(std::uint16_t id, const std::uint8_t* data) {
    return nw_sil_send_frame(nw_sil_interface_list, id, data);
}

bool send_frame(std::uint16_t id, const std::uint8_t* data) {
    sbus_apps_lock();
    const bool taken = send_locked(id, data);
    sbus_apps_unlock();
    return taken;
}

void arm_retry() {
    if (sbus_apps_RetryTimerID == INVALID_DYNAMIC_ID) return;
    const std::uint32_t ticks = SBUS_APPS_RETRY_MS * os_get_system_tick_frequency() / 1000;
    os_timer_start_one_shot(sbus_apps_RetryTimerID, ticks == 0 ? 1 : ticks, SBUS_APPS_RETRY_EVENT);
}

// Hands the first waiting frame to the link unless one is with it already or a
// re-open is coming (it hands everything back). True while a frame waits
// that the link has refused. The SBUS mutex is held.
bool outbox_pump_locked() {
    if (g_outbox_count == 0 || g_outbox_in_link || fec_event != 0 || ec_event != 0) return false;
    Outgoing& first = g_outbox[0];
    g_retrying = first.tried;
    first.tried = true;
    g_outbox_in_link = send_locked(first.id, first.id == kInitData ? first.init : sbus_apps_PartNumReply);
    g_retrying = false;
    return !g_outbox_in_link;
}

void outbox_add_locked(std::uint16_t id, const std::uint8_t* init) {
    if (g_outbox_count == kOutboxSize) {
        uart_printf_value("sbus_apps: frame 0x%X lost, too many frames wait for the link\n", id);
        return;
    }
    Outgoing& o = g_outbox[g_outbox_count++];
    o.id = id;
    std::memset(o.init, 0, sizeof o.init);
    if (init != nullptr) std::memcpy(o.init, init, sizeof o.init);
    o.tried = false;
}

// Tries the first waiting frame; the retry timer comes back for a refused one.
void outbox_pump() {
    sbus_apps_lock();
    const bool refused = outbox_pump_locked();
    sbus_apps_unlock();
    if (refused) arm_retry();
}

void send_init_data(const std::uint8_t* data) {
    sbus_apps_lock();
    outbox_add_locked(kInitData, data);
    // The part numbers go out unasked when the start-up animation has begun.
    if (data[0] == kInitStarted) outbox_add_locked(kPartNumReply, nullptr);
    const bool refused = outbox_pump_locked();
    sbus_apps_unlock();
    if (refused) arm_retry();
}

void send_part_numbers() {
    sbus_apps_lock();
    // A reply that still waits goes out with the same bytes: nothing to add.
    bool waiting = false;
    for (std::size_t k = g_outbox_in_link ? 1 : 0; k < g_outbox_count; ++k) waiting |= g_outbox[k].id == kPartNumReply;
    if (!waiting) outbox_add_locked(kPartNumReply, nullptr);
    const bool refused = outbox_pump_locked();
    sbus_apps_unlock();
    if (refused) arm_retry();
}

// The link's verdict on a sent frame (bus threads, SBUS mutex held). An
// acknowledged first frame leaves the list and the next one is sent from the
// task; one that failed stays first: the fatal error that follows re-opens the
// link, and it goes out again after that.
void outbox_confirmation(nw_sil_frame_id id, bool ok) {
    if (!g_outbox_in_link || g_outbox_count == 0 || g_outbox[0].id != id) return;
    g_outbox_in_link = false;
    if (!ok) return;
    --g_outbox_count;
    std::memmove(g_outbox, g_outbox + 1, g_outbox_count * sizeof g_outbox[0]);
    if (g_outbox_count != 0 && sbus_apps_RetryTimerID != INVALID_DYNAMIC_ID)
        os_timer_start_one_shot(sbus_apps_RetryTimerID, 1, SBUS_APPS_RETRY_EVENT);
}

void reopen_link(std::uint8_t* flag) {
    sbus_apps_lock();
    mm_init();
    mm_open();
    *flag = 0;
    // The rings are empty now: the frame the link had goes out again.
    g_outbox_in_link = false;
    const bool waiting = g_outbox_count != 0;
    sbus_apps_unlock();
    // Refused until the link-open has been acknowledged; the timer tries again.
    if (waiting) arm_retry();
}

void read_part_numbers() {
    for (int k = 0; k < 3; ++k) {
        std::free(sbus_apps_SwPartNumber[k]);
        std::free(sbus_apps_RomPartNumber[k]);
        sbus_apps_SwPartNumber[k] = nullptr;
        sbus_apps_RomPartNumber[k] = nullptr;
    }
    for (int k = 0; k < 3; ++k)
        get_part_numbers_from_file(kPartNumberFiles[k], &sbus_apps_SwPartNumber[k], &sbus_apps_RomPartNumber[k]);

    const std::uint16_t length = nw_sil_frame_length(kPartNumReply);
    std::uint32_t w = length / 3;
    if (3 * w != length) uart_printf_text("ERROR sw part num frame size not multiple of 3\n");
    if (w > 20) {
        w = 20;
        uart_printf_text("ERROR sw part num frame size too large\n");
    }
    if (3 * w > sizeof sbus_apps_PartNumReply) w = sizeof sbus_apps_PartNumReply / 3;

    char line[64];
    for (int k = 0; k < 3; ++k) {
        const int image = k + 1;
        std::uint8_t* field = sbus_apps_PartNumReply + k * w;
        std::memset(field, 0, w);
        const char* sw = sbus_apps_SwPartNumber[k];
        if (sw == nullptr) {
            std::snprintf(line, sizeof line, "ifs%d sw part num FAILED\n", image);
            uart_printf_text(line);
        } else {
            std::size_t n = std::strlen(sw);
            if (n > w) {
                n = w;
                std::snprintf(line, sizeof line, "ERROR ifs%d sw part num too many chars\n", image);
                uart_printf_text(line);
            }
            std::memcpy(field, sw, n);
            std::snprintf(line, sizeof line, "ifs%d sw pn = ", image);
            flockfile(stdout);
            uart_printf_text(line);
            std::printf("%s\n", sw);
            std::fflush(stdout);
            funlockfile(stdout);
        }
        const char* rom = sbus_apps_RomPartNumber[k];
        if (rom != nullptr) {
            std::snprintf(line, sizeof line, "ifs%d rom pn= ", image);
            flockfile(stdout);
            uart_printf_text(line);
            std::printf("%s\n", rom);
            std::fflush(stdout);
            funlockfile(stdout);
        } else {
            std::snprintf(line, sizeof line, "ifs%d rom partnum FAILED\n", image);
            uart_printf_text(line);
        }
    }
}

void read_mem_test_result() {
    const unsigned item = hwi_find_item(HWI_NULL_OFF, "ItemVFE");
    const unsigned tag = item == HWI_NULL_OFF ? HWI_NULL_OFF : hwi_find_tag(item, "tag2vfe");
    const void* p = tag == HWI_NULL_OFF ? nullptr : hwi_off2tag(tag);
    if (p == nullptr) {
        // No result from the boot code: every byte stays 0, which the services
        // reply reports as four failed tests.
        std::memset(sbus_apps_MemTestResult, 0, sizeof sbus_apps_MemTestResult);
        uart_printf_text("sbus_apps_Main, memory test results not found\n");
        return;
    }
    std::uint32_t word = 0;
    std::memcpy(&word, static_cast<const std::uint8_t*>(p) + sizeof(hwi_tag_header), sizeof word);
    for (int k = 0; k < 4; ++k) sbus_apps_MemTestResult[k] = static_cast<std::uint8_t>(word >> (8 * k));
    uart_printf_value("sbus_apps_Main, memory test results = 0x%X\n", word);
}

void handle_pon_request(const std::uint8_t* data) {
    const std::uint32_t v = nw_sil_read_signal(data, SIG_REQ_PON_STATE_ponRequest);
    if (sbus_apps_GpioBase != MAP_DEVICE_FAILED) {
        out32(sbus_apps_GpioBase + 0x14, in32(sbus_apps_GpioBase + 0x14) | kPonLine);
        const std::uint32_t level = in32(sbus_apps_GpioBase + 0x04);
        out32(sbus_apps_GpioBase + 0x04, v != 0 ? level & ~kPonLine : level | kPonLine);
    }
    std::memset(sbus_apps_PonReply, 0, sizeof sbus_apps_PonReply);
    nw_sil_write_signal(sbus_apps_PonReply, SIG_REP_PON_STATE_value, v != 0 ? 1 : 0);
    sbus_apps_send_frame(kPonReply, sbus_apps_PonReply);
}

void handle_services_request(const std::uint8_t* data) {
    const std::uint8_t c = data[0];
    // The status first: a status of 2 always comes with its result.
    std::uint32_t status = rom_checksum_execution_status.load(std::memory_order_acquire);
    const std::uint32_t result = rom_test_result.load(std::memory_order_relaxed);
    std::uint32_t word = 0x000F0000u;
    for (int k = 0; k < 4; ++k)
        if (sbus_apps_MemTestResult[k] != kMemTestPassed) word |= 1u << k;
    if (status == 2) word |= (result & 0x1Fu) << 4 | 0x01F00000u;

    std::uint8_t answer = c;
    if (c == kRomTestRequest) {
        if (status > 2) {
            rom_checksum_execution_status.store(0);
            std::printf("ERROR! invalid rom_checksum_execution_status\n");
            std::fflush(stdout);
            return;  // no reply to this request
        }
        if (status == 0) {
            // Running before the thread exists, so that its callback's 2 is never overwritten.
            rom_checksum_execution_status.store(1);
            const int r = start_rom_test(9, rom_test_callback);
            if (r == 0) {
                std::printf("ROM test starting\n");
                answer = 0xAA;
            } else {
                std::uint32_t running = 1;
                rom_checksum_execution_status.compare_exchange_strong(running, 0);
                if (r == 1) std::printf("ROM test start failed: thread init\n");
                if (r == 2) std::printf("ROM test start failed: invalid callback\n");
                if (r == 3) std::printf("ROM test start failed: unknown error\n");
                answer = 0x55;
            }
            std::fflush(stdout);
        } else {
            answer = 0x55;
        }
    }
    std::memset(sbus_apps_ServicesReply, 0, sizeof sbus_apps_ServicesReply);
    nw_sil_write_signal(sbus_apps_ServicesReply, SIG_VARRO_SERVICES_RESP_statusWord, word);
    nw_sil_write_signal(sbus_apps_ServicesReply, SIG_VARRO_SERVICES_RESP_answerByte, answer);
    sbus_apps_send_frame(kServicesReply, sbus_apps_ServicesReply);
}

void read_selection(const std::uint8_t* data, std::uint16_t first_row, std::uint16_t* out) {
    for (unsigned k = 0; k < UART_PRINTF_SELECTIONS; ++k)
        out[k] = static_cast<std::uint16_t>(nw_sil_read_signal(data, static_cast<std::uint16_t>(first_row + k)));
}

void handle_trace_controls(std::uint16_t id, const std::uint8_t* data) {
    switch (id) {
        case SBUS_PRINTF_ON_OFF_DATA_ID:
            uart_printf_rx_ctrl = static_cast<std::uint8_t>(nw_sil_read_signal(data, SIG_PRINTF_ON_OFF_DATA_rxTraceCtrl));
            uart_printf_tx_ctrl = static_cast<std::uint8_t>(nw_sil_read_signal(data, SIG_PRINTF_ON_OFF_DATA_txTraceCtrl));
            break;
        case SBUS_PRINTF_RX_MSG_SEL_DATA_ID:
            read_selection(data, SIG_PRINTF_RX_MSG_SEL_DATA_entry0, uart_printf_rx_msg_selected);
            break;
        case SBUS_PRINTF_TX_MSG_SEL_DATA_ID:
            read_selection(data, SIG_PRINTF_TX_MSG_SEL_DATA_entry0, uart_printf_tx_msg_selected);
            break;
        case SBUS_PRINTF_RX_SIG_SEL_DATA_ID:
            read_selection(data, SIG_PRINTF_RX_SIG_SEL_DATA_entry0, uart_printf_rx_sig_selected);
            break;
        case SBUS_PRINTF_TX_SIG_SEL_DATA_ID:
            read_selection(data, SIG_PRINTF_TX_SIG_SEL_DATA_entry0, uart_printf_tx_sig_selected);
            break;
        default:
            uart_printf_value("sbus_apps_drain_msg_queue, Unrecognized Msg[2] = 0x%x\n", id);
            break;
    }
}

void handle(const HmiQueueMsg& m) {
    const std::uint16_t id = static_cast<std::uint16_t>(m.id);
    switch (m.type) {
        case SBUS_APPS_MSG_SEND:
            if (id == kInitData) send_init_data(m.data);
            else sbus_apps_send_frame(id, m.data);
            break;
        case SBUS_APPS_MSG_FATAL:
            std::printf("sbus_apps_drain_msg_queue: FatalErrorCallback Id = 0x%x, Count = %d\n",
                        static_cast<unsigned>(m.id), static_cast<int>(fec_cntr.load()));
            std::fflush(stdout);
            reopen_link(&fec_event);
            break;
        case SBUS_APPS_MSG_ERROR:
            uart_printf_value("sbus_apps_drain_msg_queue: ErrorCallback  Count = %d\n", m.id);
            reopen_link(&ec_event);
            break;
        case SBUS_APPS_MSG_PON:
            handle_pon_request(m.data);
            break;
        case SBUS_APPS_MSG_PART_NUM:
            send_part_numbers();
            break;
        case SBUS_APPS_MSG_SERVICES:
            handle_services_request(m.data);
            break;
        case SBUS_APPS_MSG_TRACE_CTRL:
            handle_trace_controls(id, m.data);
            break;
        case SBUS_APPS_MSG_RX_TRACE: {
            std::uint16_t length = nw_sil_frame_length(id);
            if (length > SBUS_APPS_MSG_DATA_BYTES) length = SBUS_APPS_MSG_DATA_BYTES;
            uart_printf_rx_msg(id, length, m.data);
            break;
        }
        default:
            uart_printf_value("sbus_apps_drain_msg_queue, Unrecognized Msg[0] = %d\n", m.type);
            break;
    }
}

void sbus_apps_drain_msg_queue() {
    alignas(4) HmiQueueMsg m;
    while (os_message_queue_get(sbus_apps_QueueID.load(), &m) == 1) handle(m);
}

void post_to_apps(const HmiQueueMsg& m, const char* failure) {
    if (os_message_queue_send(sbus_apps_QueueID.load(), &m) != 1) uart_printf_text(failure);
}

}  // namespace

bool sbus_apps_lock(void) { return os_mutex_lock(sbus_apps_MutexID) == 1; }

bool sbus_apps_unlock(void) { return os_mutex_unlock(sbus_apps_MutexID) == 1; }

void sbus_apps_send_frame(std::uint16_t id, const std::uint8_t* data) { send_frame(id, data); }

void sbus_apps_StartTask(void) {
    sbus_apps_MutexID = os_mutex_create();
    // The link's verdicts on sent frames: the task keeps INIT_DATA and the part
    // numbers until the vehicle micro has acknowledged them.
    nw_sil_interface_list[0].tx_confirmation = outbox_confirmation;

    sbus_apps_lock();
    mm_init();
    mm_open();
    nw_sil_init();
    sbus_apps_unlock();

    sbus_apps_ThreadID = os_task_create(0x7FFF, 12, sbus_apps_Main, 0);
    if (sbus_apps_ThreadID == INVALID_DYNAMIC_ID) {
        uart_printf_text("sbus_apps_StartTask, os_task_create() FAILED\n");
    } else {
        sbus_apps_QueueID = os_message_queue_create("SBUS Apps Task Q", sbus_apps_ThreadID, 768, 4);
        os_task_name_set(sbus_apps_ThreadID, "SBUS Apps Task");
        if (sbus_apps_QueueID.load() == INVALID_DYNAMIC_ID) {
            uart_printf_text("sbus_apps_StartTask, queue_create, INVALID_DYNAMIC_ID Failed\n");
        } else if (sbus_apps_MutexID == INVALID_DYNAMIC_ID) {
            uart_printf_text("sbus_apps_StartTask, os_mutex_create() FAILED\n");
        } else if (os_task_start(sbus_apps_ThreadID) != 1) {
            uart_printf_text("sbus_apps_StartTask, os_task_start() FAILED\n");
        }
    }
    std::printf("sbus_apps_StartTask complete: sbus_apps_ThreadID=%d, sbus_apps_QueueID=%d\n",
                static_cast<int>(sbus_apps_ThreadID), static_cast<int>(sbus_apps_QueueID.load()));
    std::fflush(stdout);
}

std::uint32_t sbus_apps_QueueMsg(std::uint16_t id, const std::uint8_t* payload) {
    std::uint8_t* start = nullptr;
    std::uint8_t* end = nullptr;
    std::uint16_t flag = 0;
    // Only frames the display sends; every one of them is at most 51 bytes.
    if (payload == nullptr || !nw_sil_tx_frame_lookup(id, &start, &end, &flag)) return 0;
    const std::uint32_t n = nw_sil_frame_length(id) & 0xFFu;
    const HmiQueueMsg m = make_msg(SBUS_APPS_MSG_SEND, id, payload, n);
    return os_message_queue_send(sbus_apps_QueueID.load(), &m) == 1 ? 1 : 0;
}

void RX_CB(std::uint16_t id, const std::uint8_t* data, std::uint16_t length) {
    HmiQueueMsg m = make_msg(HMI_LOGIC_MSG_RX_FRAME, id, data, length);
    std::uint32_t apps_type = 0;
    if (id == SBUS_REQ_SW_PART_NUM_INFO_ID) apps_type = SBUS_APPS_MSG_PART_NUM;
    else if (id == SBUS_REQ_PON_STATE_ID) apps_type = SBUS_APPS_MSG_PON;
    else if (id == SBUS_VARRO_SERVICES_DATA_ID) apps_type = SBUS_APPS_MSG_SERVICES;
    else if (id >= SBUS_PRINTF_ON_OFF_DATA_ID && id <= SBUS_PRINTF_TX_SIG_SEL_DATA_ID) apps_type = SBUS_APPS_MSG_TRACE_CTRL;

    if (apps_type != 0) {
        m.type = apps_type;
        post_to_apps(m, "RX_CB: os_message_queue_send(sbus_appQ) FAILED\n");
    } else if (os_message_queue_send(ulHmiLogicQueueID.load(), &m) != 1) {
        uart_printf_text("RX_CB: os_message_queue_send(LogicQ) FAILED\n");
    }
    m.type = SBUS_APPS_MSG_RX_TRACE;
    post_to_apps(m, "RX_CB: os_message_queue_send(sbus_appQ) FAILED\n");
}

std::int16_t sil_sbus_transmit(std::uint16_t id, const std::uint8_t* data, std::uint16_t length) {
    const bool data_frame = (id & 0xC000u) == 0xC000u;
    const int taken = data_frame ? mm_send_data_frame(id & 0x3FFFu) : mm_send_action_frame(id & 0x3FFFu);
    if (taken != 0) uart_printf_tx_msg(id, length, data);
    else if (!g_retrying) uart_printf_value("sil_sbus_transmit: FAILED  FrameID = 0x%X\n", id);
    return static_cast<std::int16_t>(taken);
}

void SBUS_ErrorCallback(void) {
    ec_event = 1;
    const std::uint32_t count = ++ec_cntr;
    const HmiQueueMsg m = make_report(SBUS_APPS_MSG_ERROR, count);
    post_to_apps(m, "SBUS_ErrorCallback FAILED os_message_queue_send\n");
}

void FatalErrorCallback(std::uint8_t code) {
    ++fec_cntr;
    fec_event = 1;
    const HmiQueueMsg m = make_report(SBUS_APPS_MSG_FATAL, code);
    post_to_apps(m, "FatalErrorCallback FAILED os_message_queue_send\n");
}

void rom_test_callback(std::uint32_t mask) {
    if (mask == 0) std::printf("ROM test callback executed, all tests passed! (status==0x%x)\n", mask);
    else std::printf("ROM test callback executed, test failed (status==0x%x)\n", mask);
    std::fflush(stdout);
    rom_test_result.store(mask, std::memory_order_relaxed);
    rom_checksum_execution_status.store(2, std::memory_order_release);
}

void sbus_apps_TaskInit(void) {
    read_part_numbers();
    read_mem_test_result();
    sbus_apps_GpioBase = mmap_device_io(SBUS_APPS_GPIO_LENGTH, SBUS_APPS_GPIO_BASE);
    sbus_apps_RetryTimerID = os_timer_create(sbus_apps_ThreadID);
}

void sbus_apps_ProcessEvents(void) {
    const std::uint32_t mask = os_event_wait(sbus_apps_ThreadID);
    if (mask & 1u) sbus_apps_drain_msg_queue();
    if ((mask & 1u) == 0 && (mask & SBUS_APPS_RETRY_EVENT) == 0)
        uart_printf_value("sbus_apps_Main, Event Not Found = %d\n", mask);
    // Also after every drain: a frame the link refused may now be taken.
    outbox_pump();
}

void sbus_apps_Main(void) {
    sbus_apps_TaskInit();
    for (;;) sbus_apps_ProcessEvents();
}
