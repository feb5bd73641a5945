// The bus side's text output (module uart_printf): the prints of the bus
// modules, which begin every line with "t=%d : " and the OS tick count, and
// the trace of sent and received frames and of selected signals, as the
// vehicle micro sets it with the five trace-control frames (stored by the SBUS
// Apps Task).
//
// Trace controls, one set per direction (rx received frames, tx sent frames):
//   control byte, 0x81 at start:
//     bit 7    frame trace on
//     bits 3-5 must be 0 for the frame trace
//     bits 1-2 selection: 0 the listed ids only, 1 all but the listed ids,
//              2 every id, 3 none
//     bit 0    with the frame trace, also the data bytes
//     bit 6    signal trace on (whatever bits 0-5 and 7 say)
//   eight listed frame ids and eight signal numbers (rows of the signal
//   table), all 0xFFFF at start. Signal numbers 866 and above are never traced.
//
// Text handed to the prints is printed as it stands; it is never used as a
// printf format. A format or text of 76 characters or more is announced by
// "t=%d : uart_value_printf string too long\n" (or uart_text_printf) and cut
// to its first 76 characters (never inside a conversion).
#pragma once

#include <cstdint>

#include "uart_printf.h"

inline constexpr unsigned UART_PRINTF_MAX_FORMAT = 76;
inline constexpr std::uint16_t UART_PRINTF_SIGNAL_COUNT = 866;  // signals 0..865 can be traced
inline constexpr unsigned UART_PRINTF_SELECTIONS = 8;

extern std::uint8_t uart_printf_rx_ctrl;
extern std::uint8_t uart_printf_tx_ctrl;
extern std::uint16_t uart_printf_rx_msg_selected[UART_PRINTF_SELECTIONS];
extern std::uint16_t uart_printf_tx_msg_selected[UART_PRINTF_SELECTIONS];
extern std::uint16_t uart_printf_rx_sig_selected[UART_PRINTF_SELECTIONS];
extern std::uint16_t uart_printf_tx_sig_selected[UART_PRINTF_SELECTIONS];

// "t=%d : " and format, formatted with the tick and value, when on is not 0.
void uart_value_printf(int on, const char* format, std::uint32_t value);
// "t=%d : " and text, when on is not 0.
void uart_text_printf(int on, const char* text);
// Without the prefix, when on is not 0: format with value / the text.
void uart_printf_cond_value(int on, const char* format, std::uint32_t value);
void uart_printf_cond_text(int on, const char* text);

// Trace of a frame that the link layer took (tx) / that was received (rx);
// data holds length bytes laid out as the frame.
void uart_printf_tx_msg(std::uint16_t id, std::uint16_t length, const std::uint8_t* data);
void uart_printf_rx_msg(std::uint16_t id, std::uint16_t length, const std::uint8_t* data);

// Controls back to their values at start.
void uart_printf_reset_controls(void);
