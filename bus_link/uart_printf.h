// The bus side's print: every line begins with "t=%d : " and the OS tick count.
#pragma once

#include <cstdint>

// "t=%d : " followed by text.
void uart_printf_text(const char* text);
// "t=%d : " followed by format, formatted with value.
void uart_printf_value(const char* format, std::uint32_t value);
