// Decoder of the language text table and the current text language.
#include "hmi_text.h"

#include "hmi_text_decoder.h"

std::uint8_t u8HmiTextLanguage = 0;

namespace hmi_text {
namespace {

constexpr std::uint8_t kCountMask = 0x1F;
constexpr std::uint8_t kReference = 31;
constexpr std::uint8_t kLongOffset = 0x20;  // reference: 3-byte offset
constexpr std::uint8_t kMore = 0x80;        // another segment follows
// A variant walk whose 8-bit length sum brings it back to a header it has read
// already would never end; a variant has at most 255 bytes, so at most 255 headers.
constexpr int kMaxHeadersPerVariant = 255;

// Bytes a segment occupies, from its header.
std::uint32_t segment_length(std::uint8_t header) {
  const std::uint8_t count = header & kCountMask;
  if (count == kReference) return (header & kLongOffset) ? 4u : 3u;
  return 1u + count;
}

// Skips the variants before language's variant at offset. Returns false when the
// walk leaves the table or does not end.
bool skip_variants(Table table, std::uint32_t& offset, std::uint8_t language) {
  for (std::uint8_t k = 0; k < language; ++k) {
    std::uint8_t sum = 0;  // variant lengths add up in 8 bits
    bool last = false;
    for (int headers = 0; !last; ++headers) {
      if (headers == kMaxHeadersPerVariant) return false;
      const std::uint32_t at = offset + sum;
      if (at >= table.size || at < offset) return false;
      const std::uint8_t header = table.bytes[at];
      sum = static_cast<std::uint8_t>(sum + segment_length(header));
      last = (header & kMore) == 0;
    }
    offset += sum;
  }
  return true;
}

}  // namespace

template <class CharT>
std::uint32_t decode(Table table, std::uint32_t offset, CharT* out, std::uint8_t max,
                     std::uint8_t language) {
  if (out == nullptr || max == 0) return offset;
  std::uint32_t written = 0;
  const auto finish = [&]() {
    out[written] = 0;
    return HMI_TEXT_COMPLETE;
  };

  std::uint32_t at = offset;
  if (at >= HMI_TEXT_FIRST_MULTI && language != 0 && !skip_variants(table, at, language))
    return finish();

  std::uint32_t room = static_cast<std::uint32_t>(max) - 1u;
  for (;;) {
    if (at >= table.size) return finish();
    const std::uint8_t header = table.bytes[at];
    const std::uint8_t count = header & kCountMask;

    if (count == kReference) {
      const std::uint32_t bytes = (header & kLongOffset) ? 3u : 2u;
      if (table.size - at - 1u < bytes) return finish();
      std::uint32_t target = 0;
      for (std::uint32_t i = 1; i <= bytes; ++i) target = (target << 8) | table.bytes[at + i];
      out[written] = 0;
      return target;
    }

    std::uint32_t high = 0;
    std::uint32_t codes = at + 1;
    std::uint32_t n = count;
    switch ((header >> 5) & 3) {
      case 0: high = 0x00; break;
      case 1: high = 0x01; break;
      case 2: high = 0x04; break;
      default:
        // The count includes the page byte: a count of 0 leaves nothing to read.
        if (count == 0 || codes >= table.size) return finish();
        high = table.bytes[codes];
        ++codes;
        n = count - 1u;
        break;
    }
    if (table.size - codes < n) return finish();

    bool last;
    if (room < n) {
      n = room;
      room = 0;
      last = true;
    } else {
      room -= n;
      last = room == 0;
    }
    for (std::uint32_t i = 0; i < n; ++i)
      out[written++] = static_cast<CharT>((high << 8) | table.bytes[codes + i]);
    at = codes + n;
    if ((header & kMore) == 0 || last) return finish();
  }
}

template <class CharT>
std::uint32_t get(Table table, std::uint32_t id, CharT* out, std::uint8_t max,
                  std::uint8_t language) {
  if (out == nullptr || max == 0) return id;
  const std::uint32_t r = decode(table, id, out, max, language);
  if (r == HMI_TEXT_COMPLETE) return r;
  // A reference outside the table ends the text at the reference.
  if (r >= table.size) return HMI_TEXT_COMPLETE;
  // The referenced entry is taken in its variant 0, from the start of out.
  return decode(table, r, out, max, 0);
}

template std::uint32_t decode<std::uint32_t>(Table, std::uint32_t, std::uint32_t*,
                                             std::uint8_t, std::uint8_t);
template std::uint32_t decode<wchar_t>(Table, std::uint32_t, wchar_t*, std::uint8_t,
                                       std::uint8_t);
template std::uint32_t get<std::uint32_t>(Table, std::uint32_t, std::uint32_t*, std::uint8_t,
                                          std::uint8_t);
template std::uint32_t get<wchar_t>(Table, std::uint32_t, wchar_t*, std::uint8_t,
                                    std::uint8_t);

}  // namespace hmi_text

static_assert(sizeof(wchar_t) == sizeof(std::uint32_t), "wide characters are 32 bits");

namespace {
hmi_text::Table compiled_table() { return {HmiTextTable, HmiTextTableSize}; }
}  // namespace

std::uint32_t HmiTextGet(std::uint32_t id, std::uint32_t* out, std::uint8_t max) {
  return hmi_text::get(compiled_table(), id, out, max, u8HmiTextLanguage);
}

std::uint32_t HmiTextGet(std::uint32_t id, wchar_t* out, std::uint8_t max) {
  return hmi_text::get(compiled_table(), id, out, max, u8HmiTextLanguage);
}

std::uint32_t HmiTextDecode(std::uint32_t offset, std::uint32_t* out, std::uint8_t max,
                            std::uint8_t language) {
  return hmi_text::decode(compiled_table(), offset, out, max, language);
}

bool HmiTextSetLanguage(std::uint8_t index) {
  if (index >= HMI_TEXT_LANGUAGE_COUNT) return false;
  u8HmiTextLanguage = index;
  return true;
}

std::uint8_t HmiTextGetLanguage() { return u8HmiTextLanguage; }

void HmiTextResetLanguage() { u8HmiTextLanguage = 0; }

std::uint32_t* HmiTextToWide(const char* text) {
  static std::uint32_t buffer[20];
  std::uint32_t n = 0;
  if (text != nullptr) {
    for (; n < 19 && text[n] != '\0'; ++n)
      buffer[n] = static_cast<unsigned char>(text[n]);
  }
  buffer[n] = 0;
  return buffer;
}
