// The phone area redrawn from the stored phone values (the system model calls it
// when the phone area must be shown anew).
#pragma once

// Tells the phone model the network and mute states, makes the call decision on
// the stored phone status (incoming call, call waiting, or the end of the call
// pop-up with the status passed on), then the call count, the navigation model's
// refresh and the call duration.
void HmiPhoneRefresh(void);
