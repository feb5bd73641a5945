// Formatting of arguments and records for the call record.
#pragma once

#include <cstdint>
#include <string>

namespace hmi_standin {

// A wide text up to its terminator or max characters, quoted, as UTF-8; code
// points below 0x20 and above 0x10FFFF are written as \u{...}.
std::string Text(const wchar_t* text, std::size_t max);
std::string Num(std::int64_t value);

}  // namespace hmi_standin
