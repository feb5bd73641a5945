// The "HMI Logic Task", in which the whole logic side runs, and the "HMI Gfx Init
// Task", which starts the view side and then only waits.
//
// The logic task is fed by one queue, "HMI Logic Task Q": received frames from
// the bus side (type 1) and the start-up animation's two messages from the view
// side (types 0 and 2); and by the event bits of its ten OS timers (timer n sets
// bit n + 1; bit 0 means the queue holds messages).
#pragma once

#include <atomic>
#include <cstdint>

// Message types of "HMI Logic Task Q".
enum HmiLogicMsgType : std::uint32_t {
  HMI_LOGIC_MSG_WELCOME_START = 0,  // the start-up animation stands at its start value
  HMI_LOGIC_MSG_RX_FRAME = 1,       // a received frame: id, then its data bytes
  HMI_LOGIC_MSG_WELCOME_END = 2,    // the start-up animation reached its end value
};

// Byte offsets in a queue message: word 0 type, word 1 number of words after
// it, word 2 frame id, then the data bytes.
inline constexpr std::uint32_t HMI_QUEUE_MSG_HEADER_BYTES = 12;
inline constexpr std::uint32_t HMI_QUEUE_MSG_MAX_BYTES = 448;

// Task ids, 0xFFFF until created.
extern std::uint32_t ulHmiLogicTaskID;
extern std::uint32_t ulHmiGfxTaskID;
// Id of "HMI Logic Task Q", 0xFFFF until created. Read by the bus threads
// (RX_CB), hence atomic.
extern std::atomic<std::uint32_t> ulHmiLogicQueueID;
// 1 from the first type-0 message on.
extern std::uint8_t u8SysWelcomeStarted;

// Called once by main: the part-number files, the models' reset and
// initialisation, the logic task and its queue. Fails silently.
void HmiLogicStart(void);

// Task entries; they never return.
void HmiLogicTaskEntry(void);
void HmiGfxInitTaskEntry(void);

// The loop: HmiLogicProcessEvents for ever.
void HmiLogicLoop(void);
// One pass: one wait for the task's events and the handling of all of them.
void HmiLogicProcessEvents(void);
// The handling of one pass's event bits: with bit 0 the queue is drained (each
// message handled, then the initialisation check); then the timer bits 2 to 10
// in rising order.
void HmiLogicHandleEvents(std::uint32_t mask);

void HmiGfxTaskStart(void);
void HmiGfxTaskIdle(void);
void HmiGfxTaskWaitEvent(void);

// Sends the message to the logic queue when the pointer is not null.
void HmiLogicQueuePost(const void* message);
