/*
 * Turns wide texts and integers into the printable pieces of a call line, taking each wchar_t as
 * one whole code point.
 */
#include "standin_format.h"

#include <cstdio>

namespace hmi_standin {

std::string Text(const wchar_t* text, std::size_t max) {
  if (text == nullptr) return "null";
  std::string out = "\"";
  for (std::size_t i = 0; i < max && text[i] != 0; ++i) {
    const std::uint32_t c = static_cast<std::uint32_t>(text[i]);
    char buf[16];
    if (c < 0x20 || c > 0x10FFFF || c == '"' || c == '\\' || (c >= 0xD800 && c <= 0xDFFF)) {
      std::snprintf(buf, sizeof buf, "\\u{%X}", c);
      out += buf;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // For example, U+20AC gives the bytes E2 82 AC.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out + "\"";
}

std::string Num(std::int64_t value) { return std::to_string(value); }

}  // namespace hmi_standin
