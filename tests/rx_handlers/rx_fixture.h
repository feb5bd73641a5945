// Fixture of the receive-handler tests: the logic task created with its queue
// (not running); each test posts received frames to "HMI Logic Task Q" as
// type-1 messages, exactly as RX_CB builds them, and drives the logic loop
// itself, then checks the data model and the calls the neighbours' recording
// stand-ins saw.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hmi_data_model.h"
#include "hmi_init.h"
#include "logic_fixture.h"
#include "sil_codec.h"

class RxHandlers : public LogicTask {
 protected:
  // Posts one frame built by name (other signals 0) and runs the loop over it.
  static void Send(const char* frame, const std::vector<sil_codec::SignalValue>& values = {}) {
    const sil_codec::EncodeResult encoded = sil_codec::encode(frame, values);
    ASSERT_TRUE(encoded.ok) << frame << ": " << encoded.error;
    PostAndDrain(LogicTestFrameMessage(sil_codec::find_frame(frame)->id, encoded.bytes));
  }
  // The initialisation completed the ordinary way: every initialisation frame
  // (all signals 0) and the start-up animation at its start value. Forgets the
  // calls made so far.
  static void CompleteInit() {
    LogicTestPostAllInitFrames();
    Drain();
    PostAndDrain(LogicTestWelcomeMessage(0));
    ASSERT_TRUE(HmiLogicInitCompleted());
    hmi_standin::Clear();
  }
  // The calls since the last Clear, without the availability queries the
  // handlers make, and with the status texts named by what they show whether
  // the status-text module or its stand-in answered them.
  static std::vector<std::string> Notes() {
    std::vector<std::string> out;
    for (const std::string& call : Calls()) {
      if (call.find("Available()") != std::string::npos) continue;
      out.push_back(StatusName(call));
    }
    return out;
  }
  static std::string StatusName(const std::string& call) {
    static const std::pair<const char*, const char*> kinds[] = {
        {"HmiSysShowOdometer(", "<odometer>"}, {"HmiViewOdometerSet(", "<odometer>"},
        {"HmiSysShowOat(", "<oat>"},           {"HmiViewOatSet(", "<oat>"},
        {"HmiSysShowCompass(", "<compass>"},   {"HmiViewCompassTextSet(", "<compass>"},
        {"HmiSysShowDte(", "<dte>"},           {"HmiViewDteSet(", "<dte>"},
        {"HmiSysShowRedline(", "<redline>"},   {"HmiViewRedlineDeckSet(", "<redline>"}};
    for (const auto& [prefix, name] : kinds)
      if (call.rfind(prefix, 0) == 0) return name;
    return call;
  }
  static sil_codec::SignalValue Text8(const char* signal, const std::string& text) {
    return sil_codec::SignalValue::Bytes(signal, sil_codec::text_8bit(text));
  }
  static sil_codec::SignalValue Text16(const char* signal, const std::u32string& text) {
    return sil_codec::SignalValue::Bytes(signal, sil_codec::text_utf16be(text));
  }
};
