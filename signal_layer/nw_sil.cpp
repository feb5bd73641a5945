// Signal layer: bit access, signal rows, the send and receive paths and the
// interface record. The per-frame buffers, tables and lookups are generated from
// the frame catalogue (nw_sil_catalogue.cpp).
#include "nw_sil.h"

#include <cstring>

namespace {

// Holds just the end mark, so it reads as an empty list; it serves as both lists of the null mode.
const std::uint16_t kNoFrames[] = {0xFFFF};

std::uint8_t* null_mode_lookup(nw_sil_frame_id) { return nullptr; }

// Storage the marker pointer points at; never read or written.
std::uint8_t not_implemented_marker;

// Byte and bit of a frame bit: byte L - 1 - bit/8, bit bit mod 8.
struct BitPos {
  std::uint16_t byte;
  std::uint8_t bit;
};

// With L = 8, bit 13 is bit 5 of byte 8 - 1 - 1 = 6. The bit must be below 8 * L, or the byte
// index wraps.
BitPos bit_pos(std::uint16_t L, unsigned bit) {
  return BitPos{static_cast<std::uint16_t>(L - 1 - bit / 8), static_cast<std::uint8_t>(bit % 8)};
}

// Guards the tables indexed by row, which have NW_SIL_SIGNAL_COUNT entries; call it before
// indexing them.
bool valid_row(std::uint16_t row) { return row < NW_SIL_SIGNAL_COUNT; }

}  // namespace

const nw_sil_mode nw_sil_NullMode_implementation = {kNoFrames, kNoFrames, null_mode_lookup};
// Stays null until nw_sil_set_null_mode writes it through the interface record's current_mode
// field.
const nw_sil_mode* nw_sil_current_mode = nullptr;
std::uint8_t* const __nw_sil_not_implemented_frame_p = &not_implemented_marker;

nw_sil_interface nw_sil_interface_list[1] = {{
    &nw_sil_current_mode,
    nullptr,
    sil_sbus_transmit,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nw_sil_tx_confirmation,
    nw_sil_rx_indication,
}};

// Starts all zero. The highest bit is row 119 + 2 = 121, in byte 15, so 16 bytes suffice.
std::uint8_t nw_sil_send_flags[NW_SIL_SEND_FLAG_BYTES];

// ---- lifecycle ---------------------------------------------------------------

void nw_sil_set_null_mode(void) { *nw_sil_interface_list[0].current_mode = &nw_sil_NullMode_implementation; }

namespace {
void nw_sil_init_hook(void) {}
}  // namespace

// The null mode is in place before the hook runs and before the frame buffers are filled.
void nw_sil_init(void) {
  nw_sil_set_null_mode();
  nw_sil_init_hook();
  nw_sil_init_frames();
}

// ---- bit access ----------------------------------------------------------------

void nw_sil_put_bits(std::uint8_t* data, std::uint16_t L, std::uint16_t s, std::uint16_t w,
                     std::uint32_t value) {
  // An unsupported width leaves data untouched.
  if (w == 0 || w > 32) return;
  // Cuts excess high bits. Width 32 skips this because shifting a 32-bit number by 32 is
  // undefined.
  if (w < 32) value &= (std::uint32_t{1} << w) - 1;
  // lo is the field's least significant end. More significant bits lie at lower byte indexes, so
  // hi.byte <= lo.byte.
  const BitPos lo = bit_pos(L, s);
  const BitPos hi = bit_pos(L, s + w - 1u);
  if (lo.byte == hi.byte) {
    // Ones from lo.bit to hi.bit: for bits 2 to 5, 0x3F & ~0x03 = 0x3C. Neighbouring signals in
    // the byte keep their bits.
    const unsigned mask = ((1u << (hi.bit + 1)) - 1u) & ~((1u << lo.bit) - 1u);
    data[lo.byte] = static_cast<std::uint8_t>((data[lo.byte] & ~mask) | ((value << lo.bit) & mask));
    return;
  }
  // The bits below lo.bit belong to other signals and are kept. Writing 11 at s = 6, w = 4, L = 2
  // puts its low two bits here as 0xC0 and leaves rest = 2 for byte 0.
  data[lo.byte] = static_cast<std::uint8_t>((data[lo.byte] & ((1u << lo.bit) - 1u)) |
                                            ((value << lo.bit) & 0xFFu));
  // Held in 64 bits so that a 32-bit value spread over five bytes loses nothing.
  std::uint64_t rest = static_cast<std::uint64_t>(value) >> (8 - lo.bit);
  // Bytes strictly between the ends belong wholly to the field and are overwritten without a mask.
  for (int b = lo.byte - 1; b > hi.byte; --b) {
    data[b] = static_cast<std::uint8_t>(rest & 0xFFu);
    rest >>= 8;
  }
  // keep selects the bits above the field in its top byte; with hi.bit = 1 it is 0xFC.
  const unsigned keep = ~((1u << (hi.bit + 1)) - 1u) & 0xFFu;
  data[hi.byte] = static_cast<std::uint8_t>((data[hi.byte] & keep) | (rest & ~keep & 0xFFu));
}

std::uint32_t nw_sil_get_bits(const std::uint8_t* data, std::uint16_t L, std::uint16_t s, std::uint16_t w) {
  if (w == 0) return 0;
  if (w > 32) w = 32;  // the low 32 bits of a wider field
  const BitPos lo = bit_pos(L, s);
  const BitPos hi = bit_pos(L, s + w - 1u);
  const unsigned hi_mask = (1u << (hi.bit + 1)) - 1u;
  if (lo.byte == hi.byte) return (data[lo.byte] & hi_mask) >> lo.bit;
  // Collects from the most significant end down. For bytes 02 C0, s = 6, w = 4: r = 2, then (2 <<
  // 2) | (0xC0 >> 6) = 11.
  std::uint64_t r = data[hi.byte] & hi_mask;
  for (int b = hi.byte + 1; b < lo.byte; ++b) r = (r << 8) | data[b];
  r = (r << (8 - lo.bit)) | (data[lo.byte] >> lo.bit);
  return static_cast<std::uint32_t>(r);
}

// ---- signals by row ------------------------------------------------------------

void nw_sil_write_signal(std::uint8_t* data, std::uint16_t row, std::uint32_t value) {
  if (!valid_row(row) || data == nullptr) return;
  const nw_sil_signal_position& p = nw_sil_signal_position_db[row];
  if (p.bit_length > 32) return;
  nw_sil_put_bits(data, p.frame_length, p.start_bit, p.bit_length, value);
}

std::uint32_t nw_sil_read_signal(const std::uint8_t* data, std::uint16_t row) {
  // A refused read looks the same as a stored 0; nw_sil_read_frame_signal tells them apart.
  if (!valid_row(row) || data == nullptr) return 0;
  const nw_sil_signal_position& p = nw_sil_signal_position_db[row];
  return nw_sil_get_bits(data, p.frame_length, p.start_bit, p.bit_length);
}

std::uint8_t nw_sil_read_bytes(std::uint16_t row, const std::uint8_t* data, std::uint8_t* out) {
  if (!valid_row(row) || data == nullptr || out == nullptr) return 1;
  const nw_sil_signal_position& p = nw_sil_signal_position_db[row];
  // memcpy works only on fields that start and end on byte boundaries. The caller must give out
  // room for bit_length / 8 bytes, which nw_sil_read_frame_bytes checks first.
  if (p.start_bit % 8 != 0 || p.bit_length % 8 != 0 || p.bit_length < 8) return 1;
  const unsigned n = p.bit_length / 8u;
  // With a 12-byte frame, start_bit 16 and 64 bits, the copy starts at 12 - 2 - 8 = 2 and takes
  // bytes 2 to 9.
  std::memcpy(out, data + (p.frame_length - p.start_bit / 8u - n), n);
  return 0;
}

nw_sil_frame_id nw_sil_signal_frame(std::uint16_t row) {
  return valid_row(row) ? nw_sil_signal_frame_ids[row] : NW_SIL_NO_FRAME;
}

namespace {
// The row belongs to the frame and the caller's data holds the whole frame.
bool row_fits(nw_sil_frame_id id, const void* data, std::size_t data_length, std::uint16_t row) {
  // The row is checked before it indexes the table.
  if (data == nullptr || !valid_row(row) || nw_sil_signal_frame_ids[row] != id) return false;
  // Longer data is accepted, but positions still count from the frame's own length, so the frame
  // must begin at data.
  return data_length >= nw_sil_signal_position_db[row].frame_length;
}
}  // namespace

bool nw_sil_write_frame_signal(nw_sil_frame_id id, std::uint8_t* data, std::size_t data_length,
                               std::uint16_t row, std::uint32_t value) {
  // The width is tested here because nw_sil_write_signal refuses wide rows silently; true
  // therefore means the bits were written.
  if (!row_fits(id, data, data_length, row) || nw_sil_signal_position_db[row].bit_length > 32) return false;
  nw_sil_write_signal(data, row, value);
  return true;
}

bool nw_sil_read_frame_signal(nw_sil_frame_id id, const std::uint8_t* data, std::size_t data_length,
                              std::uint16_t row, std::uint32_t* value) {
  if (value == nullptr || !row_fits(id, data, data_length, row)) return false;
  *value = nw_sil_read_signal(data, row);
  return true;
}

bool nw_sil_read_frame_bytes(nw_sil_frame_id id, const std::uint8_t* data, std::size_t data_length,
                             std::uint16_t row, std::uint8_t* out, std::size_t out_length) {
  if (out == nullptr || !row_fits(id, data, data_length, row)) return false;
  // For a row that is not whole bytes this division rounds down, and nw_sil_read_bytes then
  // refuses it.
  if (out_length < nw_sil_signal_position_db[row].bit_length / 8u) return false;
  return nw_sil_read_bytes(row, data, out) == 0;
}

// ---- send path -------------------------------------------------------------------

std::uint16_t nw_sil_write_frame(nw_sil_frame_id id, const std::uint8_t* data, std::uint16_t length,
                                 std::uint16_t* flag) {
  std::uint8_t* start = nullptr;
  std::uint8_t* end = nullptr;
  std::uint16_t bit = 0;
  if (!nw_sil_tx_frame_lookup(id, &start, &end, &bit)) return 0;
  std::uint16_t n = static_cast<std::uint16_t>(end - start);
  // A shorter length replaces only the start of the buffer; the remaining bytes keep their earlier
  // contents.
  if (length != 0xFFFF && length < n) n = length;
  // With null data the buffer keeps its contents, yet the flag is still set and n returned.
  if (data != nullptr) std::memcpy(start, data, n);
  // This read-modify-write shares its byte with other frames' flags, so senders must be
  // serialised.
  nw_sil_send_flags[bit / 8] = static_cast<std::uint8_t>(nw_sil_send_flags[bit / 8] | (1u << (bit % 8)));
  if (flag != nullptr) *flag = bit;
  return n;
}

std::int16_t nw_sil_transmit(const nw_sil_interface* itf, nw_sil_frame_id id, const std::uint8_t* data,
                             std::uint16_t length) {
  // A missing link gives 0, which nw_sil_send_frame treats as not sent.
  if (itf == nullptr || itf->transmit == nullptr) return 0;
  return static_cast<std::int16_t>(itf->transmit(id, data, length));
}

bool nw_sil_send_frame(const nw_sil_interface* itf, nw_sil_frame_id id, const std::uint8_t* data) {
  if (data == nullptr) return false;
  // nw_sil_write_frame changes this only for a sent frame, so 0xFFFF afterwards means the id was
  // not found.
  std::uint16_t flag = 0xFFFF;
  const std::uint16_t n = nw_sil_write_frame(id, data, 0xFFFF, &flag);
  if (flag == 0xFFFF) return false;  // no sent frame has this id
  if ((nw_sil_send_flags[flag / 8] & (1u << (flag % 8))) == 0) return false;
  // The link gets the caller's data, not the buffer. If it refuses, the buffer and send flag stay
  // updated.
  return nw_sil_transmit(itf, id, data, n) == 1;
}

// ---- receive path ------------------------------------------------------------------

void nw_sil_indicate_rx(const nw_sil_interface* itf, nw_sil_frame_id id, std::uint8_t* data,
                        std::uint16_t length) {
  // Without a record or a receive function the frame is dropped silently.
  if (itf != nullptr && itf->rx_indication != nullptr) itf->rx_indication(id, data, length);
}

void nw_sil_rx_indication(nw_sil_frame_id id, std::uint8_t* data, std::uint16_t length) {
  // 0x4030 is the last received data frame, so sent ids, from 0x8000 up, never reach RX_CB.
  if (id <= 0x4030) RX_CB(id, data, length);
}

void nw_sil_tx_confirmation(nw_sil_frame_id, bool) {}
