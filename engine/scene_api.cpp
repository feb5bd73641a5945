// The engine API: connection 0, output caching and flushes, sends by index and
// by name, the event ring and the selection.
#include "scene_api.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scene_dispatch.h"
#include "scene_draw.h"
#include "scene_tables.h"
#include "scene_target.h"

void (*_AtCleanupFunc)(int32_t connection) = nullptr;

namespace {

constexpr int32_t kRing = 100;
constexpr int32_t kSelection = 100;
constexpr int32_t kPollEvery = 50;

// Written by the connect (before the player thread starts) and the disconnect
// (after it has ended); read by every call, lookups included.
std::atomic<int32_t> g_atConnected{0};
// Tells whether the target is open, while g_atConnected tells whether the caller has connected.
// After sceneApiShutdown the two differ, and the next send goes through ensure_connection.
uint8_t g_engineConnected = 0;
int32_t g_breakLoop = 0;
uint8_t g_stayAlive = 1;
uint32_t g_retryCount = 1;
uint32_t g_attempts = 0;
uint8_t g_cleaning = 0;
int32_t g_debugLevel = 0;
int32_t g_caching = 0;
int32_t g_needUpdate = 0;
uint32_t g_sendCounter = 0;
uint32_t g_polls = 0;

// The send in progress, so that the engine's report of it is not queued.
struct Echo {
  // Borrowed from the caller for one send; every way out of send_one clears the record.
  const wchar_t* name = nullptr;
  int32_t index = -1;
  int32_t value = 0;
} g_echo;

struct Event {
  // Clearing this leaves a hole in the ring. The name stays in place, which keeps the pointer
  // handed out by sceneApiNextEvent readable until the slot is used again.
  bool used = false;
  std::wstring name;
  int32_t value = 0;
};
Event g_ring[kRing];
// Head and tail are both -1 when the ring is empty; otherwise the tail is the last slot taken, not
// the one after it.
int32_t g_head = -1;
int32_t g_tail = -1;

std::wstring g_selection[kSelection];
int32_t g_lastSlot = -1;

bool connected(int32_t connection) { return connection == 0 && g_atConnected.load() != 0; }

// Sceneapi stores the wildcard alone in slot 0, so this one test is enough.
bool all_selected() { return g_lastSlot == 0 && g_selection[0] == L"*"; }

int32_t slot_of(const wchar_t* name) {
  for (int32_t i = 0; i <= g_lastSlot; ++i) {
    // Slots emptied by an unselect can lie between used ones and are passed over.
    if (!g_selection[i].empty() && g_selection[i] == name) return i;
  }
  return -1;
}

bool selected(const wchar_t* name) { return all_selected() || slot_of(name) >= 0; }

void ring_clear() {
  for (Event& e : g_ring) e.used = false;
  g_head = g_tail = -1;
}

// Moves head and tail inwards past holes.
void ring_trim() {
  // When only holes are left, both ends become -1 here. Otherwise at least one used slot remains,
  // which is what ends the second loop.
  while (g_head >= 0 && !g_ring[g_head].used) {
    if (g_head == g_tail) {
      g_head = g_tail = -1;
      return;
    }
    g_head = (g_head + 1) % kRing;
  }
  while (g_tail >= 0 && !g_ring[g_tail].used) g_tail = (g_tail + kRing - 1) % kRing;
}

// Calls f for the used slots from head to tail, both included, until f returns false. f may clear
// a slot's used flag, but ring_trim has to wait until the walk is over, because the walk ends on
// g_tail.
template <typename F>
void ring_each(F f) {
  if (g_head < 0) return;
  for (int32_t i = g_head;; i = (i + 1) % kRing) {
    if (g_ring[i].used && !f(i)) return;
    if (i == g_tail) return;
  }
}

int32_t ring_count() {
  int32_t n = 0;
  ring_each([&](int32_t) {
    ++n;
    return true;
  });
  return n;
}

int32_t queue_event(const wchar_t* name, int32_t value) {
  if (name == nullptr || name[0] == 0) return 0;
  // The ring is full when the tail stands just before the head, for example tail 4 and head 5.
  // Holes between them still take up room, and an event that finds no room is dropped.
  if (g_head >= 0 && (g_tail + 1) % kRing == g_head) return 0;
  if (!selected(name)) return 0;
  const int32_t at = g_head < 0 ? 0 : (g_tail + 1) % kRing;
  if (g_head < 0) g_head = 0;
  g_tail = at;
  g_ring[at].used = true;
  g_ring[at].name = name;
  g_ring[at].value = value;
  return 1;
}

void drop_events(const wchar_t* name) {
  ring_each([&](int32_t i) {
    if (g_ring[i].name == name) g_ring[i].used = false;
    return true;
  });
  ring_trim();
}

void report_name(const wchar_t* name, int32_t value) {
  // Name and value must both match, so a report of the same animation with another value is still
  // queued.
  if (g_echo.name != nullptr && name != nullptr && std::wcscmp(g_echo.name, name) == 0 && g_echo.value == value) return;
  queue_event(name, value);
}

void report_index(int32_t index, int32_t value) {
  if (g_echo.index == index && g_echo.value == value) return;
  queue_event(sceneAnimationName(index), value);
}

void cleanup_data_structs(int32_t connection) {
  if (connection == 0) g_atConnected.store(0);
}

void reset_state() {
  // While the target is open the state is kept, unless the caller has set g_cleaning to force the
  // reset.
  if (g_engineConnected != 0 && g_cleaning == 0) return;
  for (int32_t i = 0; i < kSelection; ++i) g_selection[i].clear();
  g_lastSlot = -1;
  g_caching = 0;
  g_needUpdate = 0;
  g_attempts = 0;
  g_sendCounter = 0;
  ring_clear();
  for (Event& e : g_ring) e.name = std::wstring();
}

void close_target() {
  g_engineConnected = 0;
  g_needUpdate = 0;
  sceneTargetClose();
}

int32_t poll() {
  ++g_polls;
  uint32_t event = 0;
  return sceneTargetPoll(&event);
}

// Redraws and polls; -1 (and the loop broken) when the target is gone.
int32_t redraw_and_poll() {
  sceneTargetRedrawDamage();
  // The poll that follows makes the periodic one in send_one unnecessary for now, so its count
  // starts again.
  g_sendCounter = 0;
  g_needUpdate = 0;
  if (poll() < 0) {
    g_breakLoop = 1;
    return -1;
  }
  return 0;
}

// Makes sure of the connection: 0, or -1 when it cannot be made.
int32_t ensure_connection() {
  if (g_engineConnected != 0 && g_breakLoop == 0) return 0;
  // With stay-alive on, a broken target remains an error for the callers; it is not reopened from
  // here.
  if (g_engineConnected != 0 && g_stayAlive != 0) return -1;
  const uint32_t before = g_attempts++;
  // The first open counts as an attempt too. With a count of 3, the connect uses attempt 0, two
  // reopenings use 1 and 2, and the next is refused; a count of 0 sets no limit. A disconnect
  // resets g_attempts.
  if (g_retryCount != 0 && before >= g_retryCount) {
    if (g_stayAlive == 0) {
      g_cleaning = 1;
      reset_state();
      g_cleaning = 0;
    }
    // The installed clean-up clears g_atConnected, so from here on the calls that check the
    // connection return -1.
    if (_AtCleanupFunc != nullptr) _AtCleanupFunc(0);
    close_target();
    if (g_stayAlive != 0) return -1;
    // The engine cannot be reached again and the caller asked not to stay
    // alive: the process ends with a failure status.
    std::fprintf(stderr, "scene api: the graphics target cannot be reopened\n");
    std::exit(1);
  }
  g_engineConnected = 1;
  g_needUpdate = 0;
  g_breakLoop = 0;
  // A reopened target starts with no selection and no queued events, so callers have to select
  // their names again.
  for (int32_t i = 0; i < kSelection; ++i) g_selection[i].clear();
  g_lastSlot = -1;
  ring_clear();
  SceneReportFuncPtr = report_name;
  SceneReportFuncIdPtr = report_index;
  if (sceneTargetOpen() != 1) {
    g_engineConnected = 0;
    return -1;
  }
  return 0;
}

// Steps 3 to 6 of a send; the changed flag came from send().
template <typename Send>
int32_t send_one(Send send) {
  const int8_t changed = send();
  if (changed > 0) {
    // With caching on, the change is only noted and is drawn by a flush or when caching is turned
    // off.
    if (g_caching != 0) {
      g_needUpdate = 1;
    } else if (redraw_and_poll() < 0) {
      g_echo = Echo{};
      return -1;
    }
  }
  // Only a run of 50 sends without a redraw gets this far, since redraw_and_poll sets the count
  // back to 0. A send that failed is counted as well.
  if (++g_sendCounter >= kPollEvery) {
    g_sendCounter = 0;
    if (poll() < 0) {
      g_breakLoop = 1;
      g_echo = Echo{};
      return -1;
    }
  }
  g_echo = Echo{};
  // No change (0) is a success; only a negative result of the send is passed on as -1.
  return changed < 0 ? -1 : 0;
}

int32_t send_index(int32_t index, int32_t value) {
  g_echo = Echo{nullptr, index, value};
  return send_one([&] { return sceneTargetSendIndexedValue(index, value); });
}

int32_t send_name(const wchar_t* name, int32_t value) {
  g_echo = Echo{name, -1, value};
  return send_one([&] { return sceneTargetSendNamedValue(name, value); });
}

int32_t text_char(wchar_t c) {
  const auto u = static_cast<uint32_t>(c);
  return static_cast<int32_t>(u > 0xFFFF ? 0xFFFDu : u);
}

// Sends every character and the terminator with caching on for the duration.
template <typename Send>
int32_t send_text(int32_t connection, const wchar_t* text, Send send) {
  // Without caching, each character that changes something would cause a redraw of its own.
  // Caching that was already on is left on, and the change then waits for the caller's flush.
  const bool wasOff = g_caching == 0;
  if (wasOff) {
    const int32_t r = sceneApiSetCaching(connection, 1);
    if (r < 0) return r;
  }
  int32_t result = 0;
  for (const wchar_t* p = text; *p != 0; ++p) {
    if (send(text_char(*p)) < 0) {
      result = -1;
      break;
    }
  }
  if (result == 0 && send(0) < 0) result = -1;
  // Turning caching off draws the whole text once, also after a failed character, and a failure of
  // that redraw fails the send.
  if (wasOff && sceneApiSetCaching(connection, 0) < 0) result = -1;
  return result;
}

// Reads leading digits and ignores what follows them, so "5x" gives 5, while null or "abc" gives
// the fallback.
int32_t parse_int(const wchar_t* s, int32_t fallback) {
  int v = 0;
  return s != nullptr && std::swscanf(s, L"%d", &v) == 1 ? v : fallback;
}

}  // namespace

int32_t sceneApiConnect(uint32_t, uint32_t, int32_t argc, const wchar_t* const* argv) {
  uint32_t retries = 1;
  g_debugLevel = 0;
  // Options are read in pairs, so an odd count leaves the last argument over. For "-retry", "3",
  // "-debug" the loop sets 3 retries and the test after it sets debug level 1.
  for (int32_t i = 0; argv != nullptr && i + 1 < argc; i += 2) {
    const wchar_t* option = argv[i];
    if (option == nullptr) continue;
    if (std::wcscmp(option, L"-retry") == 0) {
      retries = static_cast<uint32_t>(parse_int(argv[i + 1], 1));
    } else if (std::wcscmp(option, L"-debug") == 0) {
      g_debugLevel = parse_int(argv[i + 1], 1);
    }
  }
  if (argv != nullptr && argc > 0 && argc % 2 == 1 && argv[argc - 1] != nullptr &&
      std::wcscmp(argv[argc - 1], L"-debug") == 0) {
    g_debugLevel = 1;  // a trailing "-debug" without a level
  }
  // A count of 0 keeps ensure_connection from refusing this open because of earlier attempts; the
  // count asked for takes effect afterwards.
  g_retryCount = 0;
  const int32_t r = ensure_connection();
  g_retryCount = retries;
  if (r < 0) {
    g_cleaning = 1;
    reset_state();
    g_cleaning = 0;
    return -1;
  }
  // This has to come before the select below, which refuses to work without a connection.
  g_atConnected.store(1);
  _AtCleanupFunc = cleanup_data_structs;
  if (g_debugLevel > 2) sceneApiSelect(0, L"*");
  return 0;
}

// The values read back are not looked at. What counts is that sceneApiGetValue polls the target
// and fails when it is gone.
int32_t sceneApiConnectChecked(uint32_t a, uint32_t b, int32_t argc, const wchar_t* const* argv) {
  if (sceneApiConnect(a, b, argc, argv) < 0) return -1;
  int32_t value = 0;
  sceneApiSendNamedValue(0, L"sceneTeStEvEnT", 0);
  if (sceneApiGetValue(0, L"sceneTeStEvEnT", &value) < 0) {
    sceneApiDisconnect(0);
    return -1;
  }
  if (sceneApiGetValue(0, L"sceneDesignLoaded", &value) < 0) return -1;
  return 0;
}

int32_t sceneApiConnectCheckedOptions(const wchar_t* options) {
  const wchar_t* debug[] = {L"-debug", L"1"};
  // Only the first six characters are compared, so "-debug 3" also gives level 1.
  const bool on = options != nullptr && std::wcsncmp(options, L"-debug", 6) == 0;
  return sceneApiConnectChecked(0, 0, on ? 2 : 0, on ? debug : nullptr);
}

int32_t sceneApiSetCaching(int32_t connection, int32_t on) {
  if (!connected(connection)) return -1;
  g_caching = on;
  // Changes noted while caching was on are drawn now, as no later send is bound to draw them.
  if (on == 0 && g_needUpdate != 0) return redraw_and_poll();
  return 0;
}

int32_t sceneApiFlush(int32_t connection) {
  if (!connected(connection)) return -1;
  // With nothing pending this succeeds without asking whether the target is still there.
  if (g_caching == 0 || g_needUpdate == 0) return 0;
  if (ensure_connection() < 0) return -1;
  return redraw_and_poll();
}

void sceneApiDisconnect(int32_t connection) {
  if (connection != 0) return;
  if (g_atConnected.load() == 0) {
    g_breakLoop = 0;
    return;
  }
  // A count of 0 means no limit, so the flush below cannot reach the branch of ensure_connection
  // that ends the process. The flush comes before reset_state, which would discard the pending
  // change.
  g_retryCount = 0;
  sceneApiFlush(0);
  // The target is still open here, and without this flag reset_state would return at once.
  g_cleaning = 1;
  reset_state();
  if (_AtCleanupFunc != nullptr) _AtCleanupFunc(0);
  close_target();
  g_cleaning = 0;
  g_breakLoop = 0;
}

int32_t sceneApiLookupIndex(int32_t connection, const wchar_t* name) {
  if (!connected(connection) || name == nullptr) return -1;
  const int32_t i = sceneLookupName(name);
  return i < 0 ? -1 : i;
}

int32_t sceneApiSendValue(int32_t connection, int32_t index, int32_t value) {
  if (!connected(connection)) return -1;
  // The index that sceneApiLookupIndex gives for a built-in lies at or above hmi_funcIndex_count
  // and is refused here.
  if (index < 0 || index >= hmi_funcIndex_count) return -1;
  if (ensure_connection() < 0) return -1;
  return send_index(index, value);
}

int32_t sceneApiSendText(int32_t connection, int32_t index, const wchar_t* text) {
  if (!connected(connection)) return -1;
  if (index < 0 || index >= hmi_funcIndex_count) return -1;
  // A null text sends the terminator alone.
  if (text == nullptr) return sceneApiSendValue(connection, index, 0);
  if (ensure_connection() < 0) return -1;
  return send_text(connection, text, [&](int32_t c) { return send_index(index, c); });
}

int32_t sceneApiSendNamedValue(int32_t connection, const wchar_t* name, int32_t value) {
  if (!connected(connection) || name == nullptr) return -1;
  if (ensure_connection() < 0) return -1;
  return send_name(name, value);
}

int32_t sceneApiSendNamedText(int32_t connection, const wchar_t* name, const wchar_t* text) {
  if (!connected(connection) || name == nullptr) return -1;
  if (text == nullptr) return sceneApiSendNamedValue(connection, name, 0);
  if (ensure_connection() < 0) return -1;
  return send_text(connection, text, [&](int32_t c) { return send_name(name, c); });
}

int32_t sceneApiSetTextDirection(uint32_t direction) {
  sceneTargetSetTextDirection(direction & 0xFF);
  return 0;
}

// ---------------------------------------------------------------------------
// Events

int32_t sceneApiSelect(int32_t connection, const wchar_t* name) {
  if (!connected(connection) || name == nullptr) return -1;
  if (std::wcscmp(name, L"*") == 0) {
    // all_selected recognises the wildcard only when it is the sole entry, so the other names are
    // removed.
    for (int32_t i = 0; i < kSelection; ++i) g_selection[i].clear();
    g_selection[0] = L"*";
    g_lastSlot = 0;
    return 1;
  }
  // Under the wildcard a single name is reported as selected but not stored, so it is not
  // remembered once the wildcard is removed.
  if (all_selected() || slot_of(name) >= 0) return 1;
  // Holes are filled first, so 0 is returned only when all 100 slots are taken.
  for (int32_t i = 0; i <= g_lastSlot; ++i) {
    if (g_selection[i].empty()) {
      g_selection[i] = name;
      return 1;
    }
  }
  if (g_lastSlot + 1 >= kSelection) return 0;
  g_selection[++g_lastSlot] = name;
  return 1;
}

int32_t sceneApiUnselect(int32_t connection, const wchar_t* name) {
  if (!connected(connection) || name == nullptr) return -1;
  if (std::wcscmp(name, L"*") == 0) {
    for (int32_t i = 0; i < kSelection; ++i) g_selection[i].clear();
    g_lastSlot = -1;
    ring_clear();
    return 1;
  }
  // Under the wildcard this is the only effect: the name has no slot of its own and remains
  // selected.
  drop_events(name);
  const int32_t slot = slot_of(name);
  if (slot >= 0) {
    // A slot in the middle stays as a hole, while empty ones at the end are cut off. With names in
    // slots 0 to 2, removing slot 1 leaves g_lastSlot at 2, and removing slot 2 then lowers it to
    // 0.
    g_selection[slot].clear();
    while (g_lastSlot >= 0 && g_selection[g_lastSlot].empty()) --g_lastSlot;
  }
  return 1;
}

int32_t sceneApiIsSelected(int32_t connection, const wchar_t* name) {
  if (!connected(connection)) return -1;
  return name != nullptr && selected(name) ? 1 : 0;
}

int32_t sceneApiSelectAllButClose(int32_t connection) {
  if (!connected(connection)) return -1;
  const bool wasSelected = slot_of(L"sceneCloseViewPending") >= 0 || all_selected();
  sceneApiSelect(connection, L"*");
  // This removes only events already in the ring; the wildcard covers later reports of this name
  // too.
  if (!wasSelected) drop_events(L"sceneCloseViewPending");
  return 1;
}

int32_t sceneApiNextEvent(int32_t connection, const wchar_t** name, int32_t* value) {
  if (!connected(connection)) return -1;
  while (g_head < 0) {
    // A pending change is drawn before the wait, which could otherwise hold it back for as long as
    // no event arrives.
    if (g_needUpdate != 0) redraw_and_poll();
    uint32_t event = 0;
    if (sceneTargetWaitEvent(&event) == 0) {
      g_breakLoop = 1;
      return -1;
    }
    if (g_head < 0) sceneTargetSleep(1);
  }
  // The slot is read before ring_trim moves the head away from it.
  Event& e = g_ring[g_head];
  e.used = false;
  if (name != nullptr) *name = e.name.c_str();
  if (value != nullptr) *value = e.value;
  ring_trim();
  return 1;
}

int32_t sceneApiPending(int32_t connection) {
  if (!connected(connection)) return -1;
  return ring_count();
}

int32_t sceneApiPoll(int32_t connection) {
  if (!connected(connection)) return -1;
  const int32_t n = ring_count();
  // Events already queued are reported without polling the target or drawing a pending change.
  if (n > 0) return n;
  if (g_needUpdate != 0) sceneTargetRedrawDamage();
  g_needUpdate = 0;
  if (poll() < 0) {
    g_breakLoop = 1;
    return -1;
  }
  return ring_count();
}

int32_t sceneApiCheckEvent(int32_t connection, const wchar_t* name, int32_t* value) {
  if (sceneApiPoll(connection) < 0 || name == nullptr) return -1;
  int32_t found = 0;
  ring_each([&](int32_t i) {
    if (g_ring[i].name != name) return true;
    if (value != nullptr) *value = g_ring[i].value;
    // Only the first match is taken; later events of the name stay queued in their order.
    g_ring[i].used = false;
    found = 1;
    return false;
  });
  ring_trim();
  return found;
}

// Looks at the ring as it stands, without polling. A queued value of -1 cannot be told from having
// no event.
int32_t sceneApiTakeLatest(int32_t connection, const wchar_t* name) {
  if (!connected(connection) || name == nullptr) return -1;
  int32_t last = -1;
  ring_each([&](int32_t i) {
    if (g_ring[i].name == name) {
      last = g_ring[i].value;
      g_ring[i].used = false;
    }
    return true;
  });
  ring_trim();
  return last;
}

int32_t sceneApiGetValue(int32_t connection, const wchar_t* name, int32_t* value) {
  if (!connected(connection) || name == nullptr) return -1;
  if (g_needUpdate != 0) sceneTargetRedrawDamage();
  g_needUpdate = 0;
  if (poll() < 0) {
    g_breakLoop = 1;
    return -1;
  }
  bool queued = false;
  int32_t v = 0;
  // The walk goes from oldest to newest, so with 3 and 7 queued the result is 7 and both are
  // removed.
  ring_each([&](int32_t i) {
    if (g_ring[i].name == name) {
      v = g_ring[i].value;
      queued = true;
      g_ring[i].used = false;
    }
    return true;
  });
  ring_trim();
  if (value != nullptr) *value = queued ? v : sceneGetValue(name);
  return 0;
}

int32_t sceneApiGetText(int32_t connection, const wchar_t* name, const wchar_t* request, wchar_t* buffer,
                        int32_t size) {
  if (!connected(connection) || name == nullptr || request == nullptr || buffer == nullptr || size <= 0) return -1;
  const bool wasSelected = selected(name);
  // queue_event drops reports of names that are not selected, so the name is selected for the
  // duration of the request.
  sceneApiSelect(connection, name);
  send_name(request, -1);
  int32_t n = 0;
  bool ended = false;
  ring_each([&](int32_t i) {
    if (g_ring[i].name != name) return true;
    g_ring[i].used = false;
    if (g_ring[i].value == 0) {
      ended = true;
      return false;
    }
    buffer[n++] = static_cast<wchar_t>(g_ring[i].value);
    return n < size - 1;
  });
  ring_trim();
  buffer[n] = 0;
  // Unselecting also drops events of the name that are still queued because the buffer filled up
  // first.
  if (!wasSelected) sceneApiUnselect(connection, name);
  (void)ended;
  return n;
}

int32_t sceneApiSetStayAlive(int32_t connection, int32_t on) {
  if (!connected(connection)) return -1;
  // When this is 0, ensure_connection tries to reopen a broken target and ends the process once
  // the attempts are used up.
  g_stayAlive = on != 0 ? 1 : 0;
  return 0;
}

int32_t sceneApiSetRetryCount(int32_t connection, int32_t count) {
  if (!connected(connection)) return -1;
  g_retryCount = static_cast<uint32_t>(count < 0 ? 0 : count);
  return 0;
}

int32_t sceneApiShutdown(int32_t connection) {
  if (!connected(connection)) return -1;
  if (g_needUpdate != 0) sceneTargetRedrawDamage();
  // g_atConnected stays set, so a later send may open the target again if attempts are left.
  close_target();
  return 0;
}

SceneApiStats sceneApiStats() { return {g_polls, g_sendCounter, g_needUpdate, g_breakLoop, ring_count()}; }
