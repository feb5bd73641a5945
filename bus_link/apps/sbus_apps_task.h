// The SBUS Apps Task (module sbus_apps): the program's side of the SBUS above
// the link layer. It starts the link at process start and owns the SBUS
// mutex; its task "SBUS Apps Task" sends every frame the logic side queues
// (sbus_apps_QueueMsg), re-initialises the link after a reported link error,
// answers the vehicle micro's part-number, power-on-state and services
// requests, takes the debug-trace controls, and routes every received frame
// (RX_CB) to the logic task's queue, to its own queue, or both.
//
// INIT_DATA and the part-number reply are never lost: when the link refuses
// one (not yet open, or its ring full) the task sends it again as soon as the
// link can take it, and after every re-initialisation of the link it sends the
// current INIT_DATA state again (with the part-number reply when that state is
// 0xAA). Only the latest INIT_DATA value is kept for this.
#pragma once

#include <atomic>
#include <cstdint>

#include "sbus_apps.h"

// Message types of "SBUS Apps Task Q".
enum SbusAppsMsgType : std::uint32_t {
    SBUS_APPS_MSG_SEND = 0,        // a frame to send (sbus_apps_QueueMsg)
    SBUS_APPS_MSG_FATAL = 1,       // fatal link error, word 2 = code (FatalErrorCallback)
    SBUS_APPS_MSG_ERROR = 2,       // link error, word 2 = count (SBUS_ErrorCallback)
    SBUS_APPS_MSG_PON = 3,         // REQ_PON_STATE received
    SBUS_APPS_MSG_PART_NUM = 4,    // REQ_SW_PART_NUM_INFO received
    SBUS_APPS_MSG_SERVICES = 5,    // VARRO_SERVICES_DATA received
    SBUS_APPS_MSG_TRACE_CTRL = 6,  // one of the trace-control frames 0x4016..0x401A received
    SBUS_APPS_MSG_RX_TRACE = 7,    // a copy of every received frame, for the receive trace
};

// A message of either task queue: word 0 type, word 1 the number of words after
// it, word 2 the frame id (or error code / count), then the frame's data bytes.
// A frame of n data bytes takes 1 word after word 1 when n is 0, else
// (n - 1) / 4 + 2. At most 448 bytes.
inline constexpr std::uint32_t SBUS_APPS_MSG_BYTES = 448;
inline constexpr std::uint32_t SBUS_APPS_MSG_DATA_BYTES = SBUS_APPS_MSG_BYTES - 12;
struct HmiQueueMsg {
    std::uint32_t type;
    std::uint32_t words;
    std::uint32_t id;
    std::uint8_t data[SBUS_APPS_MSG_DATA_BYTES];
};
static_assert(sizeof(HmiQueueMsg) == SBUS_APPS_MSG_BYTES);

// Event bit of the task's retry timer (timer 0).
inline constexpr std::uint32_t SBUS_APPS_RETRY_EVENT = 1u << 1;
// Milliseconds between two attempts at a frame the link refused.
inline constexpr std::uint32_t SBUS_APPS_RETRY_MS = 10;

// The general-purpose I/O block the task drives the power-on line with.
inline constexpr std::uint64_t SBUS_APPS_GPIO_BASE = 0xFFFE9000u;
inline constexpr std::uint32_t SBUS_APPS_GPIO_LENGTH = 0x20;

// Task, queue, SBUS mutex; 0xFFFF until created. The queue id is read by the
// bus threads, hence atomic.
extern std::uint32_t sbus_apps_ThreadID;
extern std::atomic<std::uint32_t> sbus_apps_QueueID;
extern std::uint32_t sbus_apps_MutexID;

// Error counts (they only grow), counted by the bus threads, printed by the task.
extern std::atomic<std::uint32_t> ec_cntr;
extern std::atomic<std::uint32_t> fec_cntr;

// Reply payloads.
extern std::uint8_t sbus_apps_PartNumReply[51];
extern std::uint8_t sbus_apps_PonReply[1];
extern std::uint8_t sbus_apps_ServicesReply[5];
// The boot memory test's result word, byte k = bits 8k..8k+7 (0x55 = passed).
extern std::uint8_t sbus_apps_MemTestResult[4];
// The task's mapping of the I/O block; MAP_DEVICE_FAILED until mapped.
extern std::uintptr_t sbus_apps_GpioBase;

// ROM test: status 0 idle, 1 running, 2 done; the result mask is valid when
// the status is 2 (written before the status, read after it).
extern std::atomic<std::uint32_t> rom_checksum_execution_status;
extern std::atomic<std::uint32_t> rom_test_result;

// Called once by main: the SBUS mutex, then under it the link's start and the
// frame defaults, then the task with its queue.
void sbus_apps_StartTask(void);

// Queues a frame sent by the display: copies the frame's length of payload
// into a message to "SBUS Apps Task Q". 1 when queued; 0 for a null payload, an
// id that is no frame sent by the display, or a full queue.
std::uint32_t sbus_apps_QueueMsg(std::uint16_t id, const std::uint8_t* payload);

// Under the SBUS mutex: the frame's data into its buffer and to the link.
void sbus_apps_send_frame(std::uint16_t id, const std::uint8_t* data);

// The ROM test's completion callback; runs in the test's thread.
void rom_test_callback(std::uint32_t mask);

// The task's entry; never returns.
void sbus_apps_Main(void);
// The task's start (part numbers, memory-test result, I/O mapping, retry
// timer) and one pass of its loop (one wait and all it brings).
void sbus_apps_TaskInit(void);
void sbus_apps_ProcessEvents(void);
