// Received texts into page records: the models copy a text of the data model as
// text, never as a format, and never read past the receive buffer, whose last
// character need not be followed by a 0.
#pragma once

#include <cstddef>

namespace hmi_model {

// Copies at most limit characters of source (up to its first 0) and at most
// max - 1 in all into out, and terminates it; max must be at least 1. Returns the
// number of characters copied.
inline std::size_t CopyReceivedText(const wchar_t* source, std::size_t limit, wchar_t* out, std::size_t max) {
  std::size_t n = 0;
  while (n < limit && n + 1 < max && source[n] != 0) {
    out[n] = source[n];
    ++n;
  }
  out[n] = 0;
  return n;
}

}  // namespace hmi_model
