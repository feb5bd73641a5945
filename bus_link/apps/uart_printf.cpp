/*
 * Writes text and trace lines to stdout for the bus code and flushes after each. The prefixed
 * prints put the tick in front and shorten overlong input through used_part, while the conditional
 * prints hand their input on as it is. Both trace entry points feed one shared routine with the
 * global controls of their direction, which are read afresh for each frame. That routine decides
 * on the frame line and on the signal lines separately. Output made of several printf calls is
 * held together by the stdout lock.
 */
#include "uart_printf_trace.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "nw_sil.h"
#include "osal/osal.h"

// 0x81 means frame trace on, listed ids only, with data bytes. As the lists start out filled with
// 0xFFFF, ordinary frames print nothing until an id is listed.
std::uint8_t uart_printf_rx_ctrl = 0x81;
std::uint8_t uart_printf_tx_ctrl = 0x81;
std::uint16_t uart_printf_rx_msg_selected[UART_PRINTF_SELECTIONS] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                                                     0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
std::uint16_t uart_printf_tx_msg_selected[UART_PRINTF_SELECTIONS] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                                                     0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
std::uint16_t uart_printf_rx_sig_selected[UART_PRINTF_SELECTIONS] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                                                     0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
std::uint16_t uart_printf_tx_sig_selected[UART_PRINTF_SELECTIONS] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                                                     0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

namespace {

int tick() { return static_cast<int>(os_timer_get_system_tick()); }

// Length of the longest start of format of at most UART_PRINTF_MAX_FORMAT
// characters that does not end inside a conversion.
std::size_t cut_format(const char* format, std::size_t length) {
    if (length <= UART_PRINTF_MAX_FORMAT) return length;
    std::size_t i = 0;
    // i stands on an ordinary character or on the '%' that opens a conversion, so returning i cuts
    // between whole items.
    while (i < UART_PRINTF_MAX_FORMAT) {
        if (format[i] != '%') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        if (format[j] == '%') {
            // A "%%" pair counts as one item: with its first '%' at index 75 the second would fall
            // past the cut, so 75 characters are kept.
            if (j >= UART_PRINTF_MAX_FORMAT) return i;
            i = j + 1;
            continue;
        }
        while (format[j] != '\0' && std::strchr("-+ #0123456789.hlLqjzt", format[j]) != nullptr) ++j;
        if (j >= UART_PRINTF_MAX_FORMAT) return i;  // the conversion would be cut
        i = j + 1;
    }
    return UART_PRINTF_MAX_FORMAT;
}

// The part of text that is used, after the "too long" line when it is cut.
std::string used_part(const char* text, const char* who, bool is_format) {
    const std::size_t length = std::strlen(text);
    // A length of exactly 76 is announced too, although nothing is then removed from it.
    if (length < UART_PRINTF_MAX_FORMAT) return std::string(text, length);
    std::printf("t=%d : %s string too long\n", tick(), who);
    // Plain text has no conversions to protect and is cut at 76 characters flat.
    return std::string(text, is_format ? cut_format(text, length) : UART_PRINTF_MAX_FORMAT);
}

// Frame and signal trace of one direction.
void trace(const char* dir, std::uint8_t ctrl, const std::uint16_t* msg_selected, const std::uint16_t* sig_selected,
           std::uint16_t id, std::uint16_t length, const std::uint8_t* data) {
    if ((ctrl & 0x80) != 0 && (ctrl & 0x38) == 0) {
        // Selection 3 matches none of the terms of go below, so no frame is printed.
        const unsigned selection = (ctrl >> 1) & 3u;
        bool listed = false;
        for (unsigned k = 0; k < UART_PRINTF_SELECTIONS; ++k) listed = listed || msg_selected[k] == id;
        const bool go = selection == 2 || (selection == 0 && listed) || (selection == 1 && !listed);
        if (go) {
            // The frame line and its data line come from several printf calls; holding the stream
            // lock keeps other threads' output from landing between them. The lock is recursive,
            // so the printf calls inside can take it again.
            flockfile(stdout);
            std::printf("t=%d : %s: MSG_ID = 0x%X\n", tick(), dir, static_cast<unsigned>(id));
            if ((ctrl & 0x01) != 0) {
                std::printf("%s_MSG: MsgData[]=", dir);
                // With null data the heading and the newline are still printed, just without
                // bytes.
                for (std::uint16_t i = 0; data != nullptr && i < length; ++i)
                    std::printf("0x%X,", static_cast<unsigned>(data[i]));
                std::printf("\n");
            }
            std::fflush(stdout);
            funlockfile(stdout);
        }
    }
    if ((ctrl & 0x40) != 0) {
        for (unsigned k = 0; k < UART_PRINTF_SELECTIONS; ++k) {
            const std::uint16_t s = sig_selected[k];
            // The range check must come first, as it guards the table index; it also drops the
            // unused 0xFFFF slots. A signal listed in two slots is printed twice.
            if (s >= UART_PRINTF_SIGNAL_COUNT || nw_sil_signal_frame_ids[s] != id) continue;
            std::uint32_t value = 0;
            if (data == nullptr || !nw_sil_read_frame_signal(id, data, length, s, &value)) continue;
            flockfile(stdout);
            std::printf("t=%d : %s: SigNum = %d : ", tick(), dir, static_cast<int>(s));
            std::printf("value = 0x%X\n", static_cast<unsigned>(value));
            std::fflush(stdout);
            funlockfile(stdout);
        }
    }
}

}  // namespace

void uart_value_printf(int on, const char* format, std::uint32_t value) {
    if (on == 0 || format == nullptr) return;
    flockfile(stdout);
    // used_part may print its announcement, so it runs under the lock, directly ahead of the
    // shortened line. The prefix holds the first conversion, which is why the tick is passed
    // before value.
    const std::string fmt = "t=%d : " + used_part(format, "uart_value_printf", true);
    std::printf(fmt.c_str(), tick(), value);
    std::fflush(stdout);
    funlockfile(stdout);
}

void uart_printf_value(const char* format, std::uint32_t value) { uart_value_printf(1, format, value); }

void uart_text_printf(int on, const char* text) {
    if (on == 0 || text == nullptr) return;
    flockfile(stdout);
    const std::string used = used_part(text, "uart_text_printf", false);
    std::printf("t=%d : %s", tick(), used.c_str());
    std::fflush(stdout);
    funlockfile(stdout);
}

void uart_printf_text(const char* text) { uart_text_printf(1, text); }

void uart_printf_cond_value(int on, const char* format, std::uint32_t value) {
    if (on == 0 || format == nullptr) return;
    std::printf(format, value);
    std::fflush(stdout);
}

void uart_printf_cond_text(int on, const char* text) {
    if (on == 0 || text == nullptr) return;
    // fputs leaves any '%' in the text alone and, unlike puts, adds no newline.
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void uart_printf_tx_msg(std::uint16_t id, std::uint16_t length, const std::uint8_t* data) {
    trace("TX", uart_printf_tx_ctrl, uart_printf_tx_msg_selected, uart_printf_tx_sig_selected, id, length, data);
}

void uart_printf_rx_msg(std::uint16_t id, std::uint16_t length, const std::uint8_t* data) {
    trace("RX", uart_printf_rx_ctrl, uart_printf_rx_msg_selected, uart_printf_rx_sig_selected, id, length, data);
}

void uart_printf_reset_controls(void) {
    // These values repeat the initialisers at the top of the file and have to be changed together
    // with them.
    uart_printf_rx_ctrl = 0x81;
    uart_printf_tx_ctrl = 0x81;
    for (unsigned k = 0; k < UART_PRINTF_SELECTIONS; ++k) {
        uart_printf_rx_msg_selected[k] = 0xFFFF;
        uart_printf_tx_msg_selected[k] = 0xFFFF;
        uart_printf_rx_sig_selected[k] = 0xFFFF;
        uart_printf_tx_sig_selected[k] = 0xFFFF;
    }
}
