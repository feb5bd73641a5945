// What the entertainment interface code asks of the chart's state.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hmi_ent_chart {

// Running in shown (the entertainment screen is on).
bool Shown();
// The pop-up region is in its CD error state.
bool InCdError();
// The pop-up region is in the please-wait pop-up, waiting (not cancelled).
bool PleaseWaitWaiting();

}  // namespace hmi_ent_chart

namespace hmi_ent_text {

inline constexpr std::uint8_t kField = 30;

// The text of id into a field of 30 characters.
void Get(std::uint32_t id, wchar_t* field);
// A text of at most size characters (terminated earlier or not) into a field of 30
// characters: at most 29 and the terminator; text 7 when it is empty.
void Copy(wchar_t* field, const wchar_t* text, std::size_t size);
template <std::size_t N>
void Copy(wchar_t* field, const wchar_t (&text)[N]) {
  Copy(field, text, N);
}

}  // namespace hmi_ent_text
