// Test doubles of the SBUS Apps Task for the logic task's unit tests:
// sbus_apps_QueueMsg records every frame the logic side queues; RX_CB and
// sil_sbus_transmit (which the signal layer calls) do nothing. Also a fixture
// helper that brings up the OS library with the logic task created but not
// running, so that a test drives the loop itself, one pass at a time.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

struct QueuedFrame {
  std::uint16_t id;
  std::vector<std::uint8_t> data;
};

// Frames passed to sbus_apps_QueueMsg, in order.
std::vector<QueuedFrame> LogicTestQueuedFrames();
void LogicTestClearQueuedFrames();
// The same frames as text, each "0xID BB BB ..." (id and bytes in hex).
std::vector<std::string> LogicTestQueuedFrameTexts();
// The same frames as text, "0xID [01 02]" each.
std::vector<std::string> LogicTestQueuedFramesText();

// Puts the logic side back to its state at process start: every data-model
// variable zero, the task, queue and timer ids 0xFFFF, no soft timer running,
// the start-up animation not begun, the completion not run; clears the queued
// frames and the stand-ins' call record.
void LogicTestReset();

// A logic-queue message of type 1 for a received frame (words as RX_CB builds it).
std::vector<std::uint32_t> LogicTestFrameMessage(std::uint16_t id, const std::vector<std::uint8_t>& data);
// The same frame built by name with signal values (the vehicle micro's codec); the
// other signals are 0.
std::vector<std::uint32_t> LogicTestFrameMessage(const char* frame,
                                                 std::initializer_list<std::pair<const char*, std::int64_t>> values);
// A type-0 or type-2 message of the start-up animation.
std::vector<std::uint32_t> LogicTestWelcomeMessage(std::uint32_t type);
// Sends the message to "HMI Logic Task Q"; true when queued.
bool LogicTestPost(const std::vector<std::uint32_t>& message);
// Every one of the 34 initialisation frames, all signals 0.
void LogicTestPostAllInitFrames();

// Offers the driver-assist settings menu through one of its items, or fits none
// of them.
void LogicTestOfferDriverAssistMenu(bool offered);
