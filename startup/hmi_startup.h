// The process-wide mutex and the hook handed to os_init.
#ifndef HMI_STARTUP_HMI_STARTUP_H
#define HMI_STARTUP_HMI_STARTUP_H

#include <stdint.h>

// Id of the process-wide OS mutex; 0xFFFF until created and after deletion.
extern uint32_t ulHmiGlobalMutexID;

// Does nothing; returns its first argument.
uint32_t HmiOsInitHook(uint32_t arg, void* context);

// True unless the mutex could not be created.
bool HmiGlobalMutexCreate(void);
// True when deleted (the id is then 0xFFFF again); else the id stays.
bool HmiGlobalMutexDelete(void);
bool HmiGlobalMutexLock(void);
bool HmiGlobalMutexUnlock(void);
// Returns 0.
int HmiGlobalMutexStub(void);

#endif
