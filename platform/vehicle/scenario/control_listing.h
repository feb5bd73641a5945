// The listings of the control socket: frames on the bus one a line, the frame
// catalogue and a frame's signals.
#pragma once

#include <string>
#include <vector>

#include "scenario.h"

namespace vehicle::scenario {

// "t=<ms> hmi>vm FRAME signal=value ..." (from_display) or "t=<ms> vm>hmi ...";
// numbers in decimal, texts as text ("..." for 8-bit, u"..." for UTF-16), link
// control frames as link_open, link_idle or their words.
std::string FrameLine(const DisplayFrame& frame, bool from_display);
bool IsLinkControl(const DisplayFrame& frame);

// Listing lines, each starting with "| ", then the status line; joined by line
// ends.
std::string ListFrames();
std::string ListSignals(const std::string& frame_name);

// "received [--all] --last N [FRAME]": the newest N display frames.
std::string ListReceived(const std::vector<DisplayFrame>& received, const std::string& arguments);

}  // namespace vehicle::scenario
