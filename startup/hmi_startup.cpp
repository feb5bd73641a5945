/*
 * Keeps one OS mutex behind a global id: create stores the id, lock and unlock pass it on, and a
 * successful delete resets it. Lock and unlock therefore need a successful create first.
 */
#include "hmi_startup.h"

#include "osal/osal.h"

uint32_t ulHmiGlobalMutexID = INVALID_DYNAMIC_ID;

uint32_t HmiOsInitHook(uint32_t arg, void* context) {
  (void)context;
  return arg;
}

bool HmiGlobalMutexCreate(void) {
  ulHmiGlobalMutexID = os_mutex_create();
  return ulHmiGlobalMutexID != INVALID_DYNAMIC_ID;
}

bool HmiGlobalMutexDelete(void) {
  if (os_mutex_delete(ulHmiGlobalMutexID) != 1) return false;
  ulHmiGlobalMutexID = INVALID_DYNAMIC_ID;
  return true;
}

bool HmiGlobalMutexLock(void) { return os_mutex_lock(ulHmiGlobalMutexID) == 1; }

bool HmiGlobalMutexUnlock(void) { return os_mutex_unlock(ulHmiGlobalMutexID) == 1; }

int HmiGlobalMutexStub(void) { return 0; }
