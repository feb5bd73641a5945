// Signal layer nw_sil: the frame buffers of the SBUS frame catalogue, the four
// class tables through which the link layer finds a frame's buffer, length and
// callback, the signal table that places every signal in its frame, and the
// operations that read and write signals by row number and send and receive
// frames.
//
// Frame id (nw_sil_frame_id): bit 15 set = sent by the display, bit 14 set = data
// class (clear: action class), bits 13-0 = the frame's row in its class table.
// Received action frames are 0x0000-0x0005, received data frames 0x4000-0x4030,
// sent action frames 0x8000-0x8077, sent data frames 0xC000-0xC001.
//
// Bit numbering: a frame's data bytes are one big-endian number (byte 0 most
// significant); bit 0 is the least significant bit of the frame's last byte.
//
// The per-frame names and numbers come from the frame catalogue
// (signal_layer/catalogue/*.csv) through the generated header included below:
//   SBUS_<NAME>_ID            frame id, e.g. SBUS_INIT_DATA_ID = 0x8000
//   SBUS_<NAME>_LENGTH        data length in bytes
//   SBUS_<NAME>_FrmPtr        the frame's buffer, SBUS_<NAME>_FrmPtr_backup its default image
//   SBUS_<NAME>_SEND_FLAG_BIT sent frames: its bit in nw_sil_send_flags
//   SBUS_<NAME>_INIT_FLAG     initialisation frames: the index of its initialisation flag
//   SIG_<NAME>_<signal>       signal row numbers, e.g. SIG_WARNING_DATA_u16TPMSWrn = 781
//
// Functions of the SBUS Apps Task that this layer calls (defined in bus_link/, not
// here): RX_CB and sil_sbus_transmit. A test that links this layer without the apps
// task must define both itself.
#pragma once

#include <cstddef>
#include <cstdint>

using nw_sil_frame_id = std::uint16_t;

// Receive indication of a received frame (no arguments) and transmit confirmation
// of a sent frame (the link layer's verdict: 1 good, 2 bad).
using nw_sil_rx_indication_fn = void (*)(void);
using nw_sil_tx_confirmation_fn = void (*)(std::uint8_t status);

// The callback field of a class-table row: the indication in the rows of the two
// received tables, the confirmation in the rows of the two sent tables. Either
// may be null.
union sbus_msg_callback {
  nw_sil_rx_indication_fn rx_indication;
  nw_sil_tx_confirmation_fn tx_confirmation;
};

// One row of a class table.
struct sbus_msg_entry {
  std::uint8_t* buffer;        // the frame's buffer SBUS_<NAME>_FrmPtr
  sbus_msg_callback callback;  // indication (received) or confirmation (sent)
  std::uint16_t length;        // data length in bytes; 0 in the rows of sbus_tx_data_msgs
  std::uint16_t data_length;   // data length in the rows of sbus_tx_data_msgs; 0 elsewhere
};

inline constexpr std::size_t sbus_rx_action_msgs_count = 6;   // 0x0000-0x0005
inline constexpr std::size_t sbus_rx_data_msgs_count = 49;    // 0x4000-0x4030
inline constexpr std::size_t sbus_tx_action_msgs_count = 120; // 0x8000-0x8077
inline constexpr std::size_t sbus_tx_data_msgs_count = 2;     // 0xC000-0xC001

// The class tables, one row per frame in the order of the frame id's low bits.
extern const sbus_msg_entry sbus_rx_action_msgs[sbus_rx_action_msgs_count];
extern const sbus_msg_entry sbus_rx_data_msgs[sbus_rx_data_msgs_count];
extern const sbus_msg_entry sbus_tx_action_msgs[sbus_tx_action_msgs_count];
extern const sbus_msg_entry sbus_tx_data_msgs[sbus_tx_data_msgs_count];

// One signal row.
struct nw_sil_signal_position {
  std::uint8_t* frame_buffer;   // buffer of the frame that holds the signal
  std::uint16_t frame_length;   // that frame's data length in bytes
  std::uint16_t start_bit;      // position of the signal's least significant bit
  std::uint16_t bit_length;     // width in bits (1 to 1040)
  std::uint16_t send_flag_bit;  // the frame's bit in nw_sil_send_flags, 0xFFFF for a received frame
};

inline constexpr std::uint16_t NW_SIL_SIGNAL_COUNT = 868;
inline constexpr std::uint16_t NW_SIL_FRAME_COUNT = 177;
inline constexpr std::uint16_t NW_SIL_INIT_FRAME_COUNT = 34;
inline constexpr std::uint16_t NW_SIL_NO_SEND_FLAG = 0xFFFF;
inline constexpr nw_sil_frame_id NW_SIL_NO_FRAME = 0xFFFF;
inline constexpr std::size_t NW_SIL_SEND_FLAG_BYTES = 16;

extern const nw_sil_signal_position nw_sil_signal_position_db[NW_SIL_SIGNAL_COUNT];

// For every signal row the id of the frame that carries it (the bus trace uses it).
extern const nw_sil_frame_id nw_sil_signal_frame_ids[NW_SIL_SIGNAL_COUNT];

// The 34 initialisation frames, by initialisation flag number.
extern const nw_sil_frame_id nw_sil_init_frame_ids[NW_SIL_INIT_FRAME_COUNT];

// One bit per sent frame: bit k is bit k mod 8 of byte k/8; k = 0 for 0xC000, 1 for
// 0xC001 and row + 2 for the sent action frame 0x8000 + row. Set at a frame's first
// send and never cleared.
extern std::uint8_t nw_sil_send_flags[NW_SIL_SEND_FLAG_BYTES];

// Mode descriptor: the lists of sent and received frame ids (each ended by 0xFFFF)
// and a frame lookup (frame id -> buffer).
struct nw_sil_mode {
  const std::uint16_t* tx_frame_ids;
  const std::uint16_t* rx_frame_ids;
  std::uint8_t* (*frame_lookup)(nw_sil_frame_id id);
};

// The connection of this layer to the link: ten pointer fields.
struct nw_sil_interface {
  const nw_sil_mode** current_mode;  // 1: the current-mode holder
  void* reserved;                    // 2: null
  std::int16_t (*transmit)(std::uint16_t id, const std::uint8_t* data, std::uint16_t length);  // 3
  void (*rx_poll_hook_4)(void);      // 4 to 8: null, no receive polling
  void (*rx_poll_hook_5)(void);
  void (*rx_poll_hook_6)(void);
  void (*rx_poll_hook_7)(void);
  void (*rx_poll_hook_8)(void);
  void (*tx_confirmation)(nw_sil_frame_id id, bool ok);  // 9
  void (*rx_indication)(nw_sil_frame_id id, std::uint8_t* data, std::uint16_t length);  // 10
};

extern nw_sil_interface nw_sil_interface_list[1];
extern const nw_sil_mode* nw_sil_current_mode;
extern const nw_sil_mode nw_sil_NullMode_implementation;
// Returned by a mode's lookup for a frame that has no buffer in that mode.
extern std::uint8_t* const __nw_sil_not_implemented_frame_p;

// ---- lifecycle -----------------------------------------------------------------
// Null mode, then every frame's default image into its buffer (all 177 frames).
void nw_sil_init(void);
void nw_sil_set_null_mode(void);
void nw_sil_init_frames(void);

// ---- signals by row (the caller's own frame data; no shared state) ------------
// Writes the value (cut to the row's width) into the row's bits of data, which is
// laid out as the row's frame. Refused (nothing changes) for a row of 868 or more
// or wider than 32 bits.
void nw_sil_write_signal(std::uint8_t* data, std::uint16_t row, std::uint32_t value);
// The row's value; 0 for a row of 868 or more; the low 32 bits of a wider row.
std::uint32_t nw_sil_read_signal(const std::uint8_t* data, std::uint16_t row);
// Copies a whole-byte field (bit_length / 8 bytes, in frame order) to out and
// returns 0; returns 1 and copies nothing for a row that is not a whole-byte field
// or is 868 or more.
std::uint8_t nw_sil_read_bytes(std::uint16_t row, const std::uint8_t* data, std::uint8_t* out);

// Checked forms, which know the frame of each row: they refuse (return false and
// touch nothing) a row that does not belong to frame id, or data shorter than the
// frame (data_length bytes are available at data).
bool nw_sil_write_frame_signal(nw_sil_frame_id id, std::uint8_t* data, std::size_t data_length,
                               std::uint16_t row, std::uint32_t value);
bool nw_sil_read_frame_signal(nw_sil_frame_id id, const std::uint8_t* data, std::size_t data_length,
                              std::uint16_t row, std::uint32_t* value);
bool nw_sil_read_frame_bytes(nw_sil_frame_id id, const std::uint8_t* data, std::size_t data_length,
                             std::uint16_t row, std::uint8_t* out, std::size_t out_length);

// The frame that carries a row; NW_SIL_NO_FRAME for a row of 868 or more.
nw_sil_frame_id nw_sil_signal_frame(std::uint16_t row);

// ---- bit access with the bus bit numbering (L = frame length) ------------------
// Widths up to 32 bits; data must hold L bytes and s + w must not exceed 8 * L.
void nw_sil_put_bits(std::uint8_t* data, std::uint16_t L, std::uint16_t s, std::uint16_t w,
                     std::uint32_t value);
std::uint32_t nw_sil_get_bits(const std::uint8_t* data, std::uint16_t L, std::uint16_t s,
                              std::uint16_t w);

// ---- frames ----------------------------------------------------------------
// Data length of a frame; 0 for an id that is none of the 177 frames.
std::uint16_t nw_sil_frame_length(nw_sil_frame_id id);
// Buffer of a frame; null for an id that is none of the 177 frames.
std::uint8_t* nw_sil_frame_buffer(nw_sil_frame_id id);
// A sent frame's buffer start and end and its send-flag bit; false for any other id.
bool nw_sil_tx_frame_lookup(nw_sil_frame_id id, std::uint8_t** start, std::uint8_t** end,
                            std::uint16_t* flag_bit);

// Send path (called by the SBUS Apps Task under the SBUS mutex): copies data into
// the frame's buffer, sets its send flag and hands it to the interface's transmit.
// False for an id that is no sent frame, or when the link did not take the frame.
bool nw_sil_send_frame(const nw_sil_interface* itf, nw_sil_frame_id id, const std::uint8_t* data);
// Copies min(frame length, length) bytes (length 0xFFFF: the whole frame) into a
// sent frame's buffer, sets its send flag, stores the flag bit and returns the
// count; 0 (flag untouched) for an id that is no sent frame.
std::uint16_t nw_sil_write_frame(nw_sil_frame_id id, const std::uint8_t* data, std::uint16_t length,
                                 std::uint16_t* flag);
std::int16_t nw_sil_transmit(const nw_sil_interface* itf, nw_sil_frame_id id, const std::uint8_t* data,
                             std::uint16_t length);

// Receive path: a received frame's indication (called by the link layer through its
// class-table row, under the SBUS mutex) reaches the interface's receive
// indication, which passes ids up to 0x4030 on to RX_CB.
void nw_sil_indicate_rx(const nw_sil_interface* itf, nw_sil_frame_id id, std::uint8_t* data,
                        std::uint16_t length);
void nw_sil_rx_indication(nw_sil_frame_id id, std::uint8_t* data, std::uint16_t length);
// Transmit confirmations end here: it does nothing.
void nw_sil_tx_confirmation(nw_sil_frame_id id, bool ok);

// ---- defined by the SBUS Apps Task -------------------------------------------
void RX_CB(std::uint16_t id, const std::uint8_t* data, std::uint16_t length);
std::int16_t sil_sbus_transmit(std::uint16_t id, const std::uint8_t* data, std::uint16_t length);

#include "nw_sil_catalogue.h"  // generated from signal_layer/catalogue
