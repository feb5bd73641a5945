// Values reach the picture: a value sent to an animation (by name or by index)
// is stored as its current value and runs the functions the design attached to
// it in table order (state, deck, string and custom animations, when-functions);
// what changed on screen becomes damage, drawn at the next redraw.
//
// Threads: the engine has no thread and no lock. Sends, the animations and the
// when-functions run on the sender's thread and must not come from two threads
// at once. The name lookups (sceneFindAnimation's search, sceneLookupName) read
// only constant tables; sceneFindAnimation's one-entry cache is an atomic, so
// lookups may come from any thread while another one sends.
#pragma once

#include <cstdint>
#include <cwchar>

// Report hooks, called at the start of every send (by name / by index); null
// when not set.
using SceneReportFunc = void (*)(const wchar_t* name, int32_t value);
using SceneReportFuncId = void (*)(int32_t index, int32_t value);
extern SceneReportFunc SceneReportFuncPtr;
extern SceneReportFuncId SceneReportFuncIdPtr;

// Set while a when-function runs.
extern uint8_t sceneInWhen;

// The low 18 bits of a value, sign-extended from bit 17.
inline int32_t sceneCut18(int32_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(v) << 14) >> 14;
}
// An 18.14 value to an integer: toward minus infinity for x >= 0, one more for x < 0.
inline int32_t sceneFixedToInt(int32_t x) { return x >= 0 ? (x >> 14) : (x >> 14) + 1; }

// ---------------------------------------------------------------------------
// Lookups and reads

// Animation index of a design animation, -1 when none. A hit of the one-entry
// cache answers without a search; a successful search fills the cache.
int16_t sceneFindAnimation(const wchar_t* name);
// Searches sceneFindAnimation has made (the cache did not answer).
uint32_t sceneFindAnimationSearches();
// Animation index (a built-in gives hmi_funcIndex_count + its row); negative
// when neither. Does not use the cache.
int32_t sceneLookupName(const wchar_t* name);
// The animation's current value; 0 for an unknown name.
int32_t sceneGetValue(const wchar_t* name);
// The text of the animation's first string record; "" when none.
const wchar_t* sceneGetStringValue(const wchar_t* name);
// Whether one of the animation's rows is a string (type 3) / float (type 4) row.
uint8_t sceneIsStringAnimation(int32_t index);
uint8_t sceneIsStringAnimationByName(const wchar_t* name);
uint8_t sceneIsFloatAnimation(int32_t index);
uint8_t sceneIsFloatAnimationIndex(int16_t index);
uint8_t sceneIsFloatAnimationByName(const wchar_t* name);
uint8_t sceneIsFloatAnimationNamed(const wchar_t* name);

// ---------------------------------------------------------------------------
// Sends

// The changed flag: whether anything visible may have changed.
uint8_t sceneSendIndexedValue(int32_t index, int32_t value);
uint8_t sceneSendNamedValue(const wchar_t* name, int32_t value);
// One send per character, then 0; the OR of the results. A character above
// U+FFFF is sent as U+FFFD.
uint8_t sceneSendNamedText(const wchar_t* name, const wchar_t* text);
// The target forms: 0 while the target is not open, else the send's flag.
int8_t sceneTargetSendIndexedValue(int32_t index, int32_t value);
int8_t sceneTargetSendNamedValue(const wchar_t* name, int32_t value);

// ---------------------------------------------------------------------------
// Animations

// 1 when the object changed, 0 when the value selects no state.
uint8_t sceneStateAnimation(int16_t funcRow, int32_t value);
// Shows the card of the value (none when no card has it); 1.
uint8_t sceneDeckAnimation(int16_t funcRow, int32_t value);
// Feeds one character to the string record of the row; 1, with the record's
// attribute code.
uint8_t sceneStringAnimationChar(int16_t funcRow, int32_t value, uint32_t* attr);

// Routes a custom value to the owning object by its type; the changed flag.
uint8_t sceneCustomAnimation(int16_t funcRow, int32_t value, uint32_t attr, int16_t record);
// A clip's width (1), height (8), x offset (2) or y offset (4) record; paired
// update (16): with a non-zero paired record both members of a pair must have a
// new value before the clip changes. 1 when the clip changed.
uint8_t sceneClipAnimation(int16_t object, int16_t firstCustom, int16_t customCount, uint32_t attr, int16_t record);
// Records of one attribute in an object's custom run; -1 when none.
int16_t sceneFindCustomInt(uint32_t attr, int16_t first, int16_t count);
int16_t sceneFindCustomString(uint32_t attr, int16_t first, int16_t count);
int16_t sceneFindCustomIntAnimation(uint32_t attr, int16_t first, int16_t count);
int16_t sceneFindCustomFloatAnimation(uint32_t attr, int16_t first, int16_t count);
int16_t sceneFindCustomStringAnimation(uint32_t attr, int16_t first, int16_t count);
// The animation whose rows hold a row of this kind and number; -1 when none.
int16_t sceneAnimationOfFunction(uint8_t kind, int16_t row);

// Control-statement conversions. Scans text with format (at most 12 integer, 12
// float and 6 text conversions, 12 in all; more gives 0) and hands each result to
// its (target, kind) pair: kind 0 an animation name (integers sent, floats
// truncated, texts sent character by character), any other kind a variable
// (int32_t*, or wchar_t[64] for texts). The scan's result.
struct SceneScanTarget {
  void* target;
  int32_t kind;
};
int32_t sceneScanToAnimations(const wchar_t* text, const wchar_t* format, const SceneScanTarget* targets,
                              int32_t targetCount);
// Assignment between animations: a text to a numeric animation (wcstol, base 0),
// a number to a text animation (its "%d" form sent character by character).
uint8_t sceneAssignText(const wchar_t* to, const wchar_t* text);
uint8_t sceneAssignNumberAsText(const wchar_t* to, int32_t value);
// Compares a text with a number through the number's "%d" form (wcscmp result).
int32_t sceneCompareTextNumber(const wchar_t* text, int32_t value);
// A number written as a float text: ".0" appended when it has no decimal point.
void sceneFloatText(const wchar_t* in, wchar_t* out, int32_t size);

// ---------------------------------------------------------------------------
// When-functions

// Runs the when-function at once (0 for a negative row) or, inside a
// when-function, queues it (0). The two trailing arguments are unused.
uint8_t sceneCallWhen(int16_t whenRow, int16_t animation, int32_t unused1 = 0, int32_t unused2 = 0);
// Drains the queue; 1 when any drained when-function reported a change.
uint8_t sceneRunWhenQueue();
// The queue's state (tests and diagnostics).
struct SceneWhenQueueState {
  int32_t head;
  int32_t tail;
  int32_t capacity;
  bool hasBuffer;
};
SceneWhenQueueState sceneWhenQueueState();
// Empties and releases the queue (a design restart).
void sceneResetWhenQueue();
