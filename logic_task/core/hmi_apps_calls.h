// What the logic task calls of the SBUS Apps Task.
#pragma once

#include <cstdint>

// Queues a frame sent by the display (its whole length is copied from payload);
// 1 when queued.
std::uint32_t sbus_apps_QueueMsg(std::uint16_t id, const std::uint8_t* payload);
