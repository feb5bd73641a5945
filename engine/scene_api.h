// The engine API: the only way the screens and the view framework reach the
// graphics engine. It has the shape of a client of a graphics server (a
// connection id, values sent to named animations as events, received events
// that can be selected and read back, cached output and flushes), but the
// engine runs in this process: there is one connection, id 0, and to connect
// is to open the target.
//
// Every call except sceneApiSetTextDirection returns -1 (all bits set) for a
// connection other than 0 or before a connect.
//
// Threads. The engine has no thread of its own and takes no lock; it runs on
// the calling thread.
// - sceneApiConnect (every form) and sceneApiSetCaching: the graphics-init task,
//   before the view player thread starts.
// - sceneApiSendValue, sceneApiSendText, the named sends, sceneApiFlush and the
//   event calls: the view player thread only (under its "Animation" and
//   "SceneCache" mutexes); no two threads may send or flush at once.
// - sceneApiDisconnect and sceneApiShutdown: the caller of the player's stop,
//   after the player thread has ended.
// - sceneApiLookupIndex: any thread, also while the player sends (the graphics-
//   init task and the logic task use it); it reads only constant tables.
// - sceneApiSetTextDirection: any thread; it stores one byte that the next text
//   shaping reads.
#pragma once

#include <cstdint>
#include <cwchar>

// Connects with (unused, unused, argument count, arguments): "-retry N" sets the
// retry count, "-debug [N]" the debug level. 0, or a negative value when the
// target did not open.
int32_t sceneApiConnect(uint32_t, uint32_t, int32_t argc, const wchar_t* const* argv);
// The ordinary connect, then a check that the engine answers; -1 on failure.
int32_t sceneApiConnectChecked(uint32_t, uint32_t, int32_t argc, const wchar_t* const* argv);
// The checked connect with one option string ("-debug" at its start only).
int32_t sceneApiConnectCheckedOptions(const wchar_t* options);
// Output caching: with it on, sends only mark a change that the next flush draws.
int32_t sceneApiSetCaching(int32_t connection, int32_t on);
// Draws a pending change (caching on); 0, or -1 when the target is gone.
int32_t sceneApiFlush(int32_t connection);
void sceneApiDisconnect(int32_t connection);
// Animation index of a name (a built-in: hmi_funcIndex_count + its row), -1
// when unknown.
int32_t sceneApiLookupIndex(int32_t connection, const wchar_t* name);
// 0, or -1 for an index outside the design's animations or a target gone.
int32_t sceneApiSendValue(int32_t connection, int32_t index, int32_t value);
// Each character, then 0; a character above U+FFFF goes as U+FFFD.
int32_t sceneApiSendText(int32_t connection, int32_t index, const wchar_t* text);
int32_t sceneApiSendNamedValue(int32_t connection, const wchar_t* name, int32_t value);
int32_t sceneApiSendNamedText(int32_t connection, const wchar_t* name, const wchar_t* text);
// 0 left-to-right, else right-to-left (low 8 bits); no connection needed.
int32_t sceneApiSetTextDirection(uint32_t direction);

// Events: the engine's reports of sends to selected names (other than the send
// in progress itself) queue in a ring of 100.
int32_t sceneApiSelect(int32_t connection, const wchar_t* name);    // 1, 0 when full
int32_t sceneApiUnselect(int32_t connection, const wchar_t* name);  // 1
int32_t sceneApiIsSelected(int32_t connection, const wchar_t* name);
int32_t sceneApiSelectAllButClose(int32_t connection);
// Waits for an event: 1 with its name (valid until the ring changes) and value.
int32_t sceneApiNextEvent(int32_t connection, const wchar_t** name, int32_t* value);
int32_t sceneApiPending(int32_t connection);
int32_t sceneApiPoll(int32_t connection);
// 1 and the value of the first queued event of the name, else 0.
int32_t sceneApiCheckEvent(int32_t connection, const wchar_t* name, int32_t* value);
// Removes the name's queued events; the last one's value, -1 when none.
int32_t sceneApiTakeLatest(int32_t connection, const wchar_t* name);
// The last queued value of the name (its events removed), else its current value.
int32_t sceneApiGetValue(int32_t connection, const wchar_t* name, int32_t* value);
// Sends -1 to request and collects the answering events of name as a text.
int32_t sceneApiGetText(int32_t connection, const wchar_t* name, const wchar_t* request, wchar_t* buffer,
                        int32_t size);
int32_t sceneApiSetStayAlive(int32_t connection, int32_t on);
int32_t sceneApiSetRetryCount(int32_t connection, int32_t count);
int32_t sceneApiShutdown(int32_t connection);

// Called with connection 0 at disconnect and when the retries run out; the
// connect installs the API's own clean-up.
extern void (*_AtCleanupFunc)(int32_t connection);

// Counters for tests and diagnostics.
struct SceneApiStats {
  uint32_t polls;        // polls of the target made by the API
  uint32_t sendCounter;  // sends since the last poll
  int32_t needUpdate;
  int32_t breakLoop;
  int32_t events;        // queued events
};
SceneApiStats sceneApiStats();
