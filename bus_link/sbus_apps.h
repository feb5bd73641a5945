// The SBUS Apps Task as the link layer and the word driver see it: the SBUS
// mutex, the two error reports, and the error flags that pause the link
// supervision while a report is being handled.
#pragma once

#include <cstdint>

// os_mutex_lock / os_mutex_unlock of the SBUS mutex; true when the call
// returned 1. Callers ignore the result.
bool sbus_apps_lock(void);
bool sbus_apps_unlock(void);

// Link error (a confirmation found its ring empty): posts a re-initialisation.
void SBUS_ErrorCallback(void);
// Fatal link error with its code (1 retries used up, 2 TIP held by the vehicle
// micro): posts a re-initialisation.
void FatalErrorCallback(std::uint8_t code);

// Set by the callbacks, cleared once the task has re-initialised the link.
extern std::uint8_t ec_event;
extern std::uint8_t fec_event;
