/*
 * Turns byte fields of received frames into wide texts that end with 0. For a list of fields, the
 * binding supplies the target buffer and its size, and the coding is either fixed or taken from a
 * flag in the same frame; the field's bytes are then copied out and decoded one character at a
 * time. A field that cannot be read counts as zero bytes long, so its buffer is cleared and keeps
 * no old text.
 */
#include "hmi_rx_text.h"

#include <cstring>

#include "hmi_rx_store.h"

HmiBusTextCoding HmiRxTextCodingOf(std::uint32_t flag) { return flag != 0 ? HMI_TEXT_ISO8859_15 : HMI_TEXT_UTF16BE; }

wchar_t HmiRxIso8859_15(std::uint8_t byte) {
  // The eight places where ISO 8859-15 differs from ISO 8859-1.
  switch (byte) {
    case 0xA4: return 0x20AC;
    case 0xA6: return 0x0160;
    case 0xA8: return 0x0161;
    case 0xB4: return 0x017D;
    case 0xB8: return 0x017E;
    case 0xBC: return 0x0152;
    case 0xBD: return 0x0153;
    case 0xBE: return 0x0178;
    default: return static_cast<wchar_t>(byte);
  }
}

void HmiRxDecodeText(const std::uint8_t* field, std::size_t field_bytes, HmiBusTextCoding coding,
                     wchar_t* out, std::size_t n) {
  if (out == nullptr || n == 0) return;
  if (field == nullptr) field_bytes = 0;
  const std::size_t chars = n - 1;
  for (std::size_t i = 0; i < chars; ++i) {
    wchar_t c = 0;
    if (coding == HMI_TEXT_UTF16BE) {
      // Both bytes of a unit must lie inside the field: with 3 bytes, i = 0 reads bytes 0 and 1,
      // while i = 1 would need byte 3 and yields 0.
      if (2 * i + 1 < field_bytes) c = static_cast<wchar_t>((field[2 * i] << 8) | field[2 * i + 1]);
    } else if (i < field_bytes) {
      c = coding == HMI_TEXT_ISO8859_15 ? HmiRxIso8859_15(field[i]) : static_cast<wchar_t>(field[i]);
    }
    out[i] = c;
  }
  out[chars] = 0;
}

void HmiRxReadText(nw_sil_frame_id id, const std::uint8_t* data, std::uint16_t row, HmiBusTextCoding coding,
                   wchar_t* out, std::size_t n) {
  // The widest text field of the catalogue has 130 bytes.
  std::uint8_t field[256] = {};
  std::size_t bytes = 0;
  if (row < NW_SIL_SIGNAL_COUNT && nw_sil_signal_frame(row) == id) {
    bytes = nw_sil_signal_position_db[row].bit_length / 8u;
    // A field larger than the local buffer is dropped whole, not cut short.
    if (bytes > sizeof field ||
        !nw_sil_read_frame_bytes(id, data, nw_sil_frame_length(id), row, field, sizeof field))
      bytes = 0;
  }
  HmiRxDecodeText(field, bytes, coding, out, n);
}

void HmiRxDecodeFrameTexts(nw_sil_frame_id id, const std::uint8_t* data, const HmiRxTextField* fields,
                           std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const HmiModelBinding* b = HmiRxFindBinding(id, fields[i].row);
    if (b == nullptr || b->kind != HMI_MODEL_TEXT) continue;
    const HmiBusTextCoding coding = fields[i].flag_row == HMI_TEXT_NO_FLAG
                                        ? fields[i].fixed
                                        : HmiRxTextCodingOf(nw_sil_read_signal(data, fields[i].flag_row));
    // The size of a text binding is passed on as a count of characters, terminator included, not
    // of bytes.
    HmiRxReadText(id, data, fields[i].row, coding, static_cast<wchar_t*>(b->target), b->size);
  }
}
