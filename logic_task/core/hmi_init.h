// The initialisation handshake: 34 received frames must all have arrived and the
// start-up animation must stand at its start value before the display is
// switched on, the models are started and the vehicle micro is told (INIT_DATA
// 0x55). The handshake's other half, INIT_DATA 0xAA, is sent by the logic loop
// at the first start-up animation message.
#pragma once

#include <cstdint>

// 1 when all 34 flags of u8SysInitMessageStatus are set, else 0.
std::uint8_t HmiSysInitMessagesComplete(void);
// Run by the logic loop after every message it takes: updates
// u8SysInitDataComplete and, once the data are complete and the start-up
// animation has begun, runs HmiLogicInitComplete, exactly once.
void HmiLogicInitCheck(void);
// The completion: applies the stored data to the screens, starts every model,
// switches the display on and sends INIT_DATA 0x55.
void HmiLogicInitComplete(void);
// True once HmiLogicInitComplete has run.
bool HmiLogicInitCompleted(void);

// Sends INIT_DATA with the value (0xAA or 0x55).
void HmiLogicSendInitData(std::uint8_t value);

// Host only, for tests: forgets that the completion ran.
void HmiLogicInitHostReset(void);
