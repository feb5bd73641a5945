// Internal: the register bus attaches the GPIO block on first use.
#pragma once

namespace soc::detail {
void attach_gpio_device();
}
