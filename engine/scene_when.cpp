// When-functions and their queue: a when-function reached while another one
// runs waits in a ring and runs after it, from the send that started the chain.
#include <cstdlib>

#include "scene_dispatch.h"
#include "scene_draw.h"
#include "scene_object.h"
#include "scene_tables.h"
#include "scene_target.h"

namespace {

// A postponed call. It holds the animation's index and not its value, which run looks up when the
// call's turn comes.
struct Entry {
  int16_t row;
  int16_t animation;
};

constexpr int32_t kStep = 256;
// Growing by 256 from 256, the ring reaches this after nine steps; the next entry that finds it
// full is refused.
constexpr int32_t kMax = 2560;

Entry* g_queue = nullptr;
// Equal head and tail mean an empty ring, so one slot stays unused: a capacity of 256 holds 255
// entries.
int32_t g_head = 0;
int32_t g_tail = 0;
int32_t g_capacity = 0;

bool create(int32_t capacity) {
  g_queue = static_cast<Entry*>(std::malloc(sizeof(Entry) * static_cast<size_t>(capacity)));
  if (g_queue == nullptr) {
    g_capacity = 0;
    g_head = g_tail = 0;
    return false;
  }
  g_capacity = capacity;
  g_head = g_tail = 0;
  return true;
}

bool grow() {
  auto* bigger = static_cast<Entry*>(std::malloc(sizeof(Entry) * static_cast<size_t>(g_capacity + kStep)));
  if (bigger == nullptr) return false;
  int32_t n = 0;
  // Entries are copied oldest first, which unrolls the ring: with head 250 and tail 249 of 256,
  // 255 entries move to 0 to 254 and the tail becomes 255. The old capacity must stand until the
  // copy ends, as the indices wrap by it.
  for (int32_t i = g_head; i != g_tail; i = (i + 1) % g_capacity) bigger[n++] = g_queue[i];
  std::free(g_queue);
  g_queue = bigger;
  g_capacity += kStep;
  g_head = 0;
  g_tail = n;
  return true;
}

uint8_t run(int16_t row, int16_t animation) {
  if (row < 0 || row >= hmi_whenFuncs_count || hmi_whenFuncs[row] == nullptr) return 0;
  const int32_t value = animation >= 0 && animation < hmi_funcIndex_count ? hmi_curValue[animation] : 0;
  return hmi_whenFuncs[row](value);
}

}  // namespace

uint8_t sceneCallWhen(int16_t whenRow, int16_t animation, int32_t, int32_t) {
  if (whenRow < 0) return 0;
  // Only the outermost call runs at once and reports a change; a nested one is queued and returns
  // 0.
  if (sceneInWhen == 0) {
    sceneInWhen = 1;
    const uint8_t changed = run(whenRow, animation);
    sceneInWhen = 0;
    return changed;
  }
  if (g_queue == nullptr && !create(kStep)) {
    HmiCodeGenErrorB(L"Out of memory error");
    return 0;
  }
  const int32_t next = (g_tail + 1) % g_capacity;
  if (next == g_head) {
    if (g_capacity >= kMax) {
      HmiCodeGenErrorB(L"control queue overflow");
      return 0;
    }
    if (!grow()) {
      HmiCodeGenErrorB(L"Out of memory error");
      return 0;
    }
  }
  g_queue[g_tail] = {whenRow, animation};
  g_tail = (g_tail + 1) % g_capacity;
  if (sceneInitializingDesign == 0) sceneThrottledPoll();
  return 0;
}

uint8_t sceneRunWhenQueue() {
  if (g_queue == nullptr) return 0;
  uint8_t result = 0;
  while (g_head != g_tail) {
    // The entry is copied and the head moved before the run, because a when-function can queue
    // more and make grow free this array.
    const Entry e = g_queue[g_head];
    g_head = (g_head + 1) % g_capacity;
    // Set during the run and the poll, so calls reached from either join the tail and this same
    // loop gets to them.
    sceneInWhen = 1;
    result |= run(e.row, e.animation);
    if (sceneInitializingDesign == 0) sceneThrottledPoll();
    sceneInWhen = 0;
  }
  // The ring is empty here, so a grown one can be replaced by one of the starting size without
  // losing entries.
  if (g_capacity != kStep) {
    std::free(g_queue);
    g_queue = nullptr;
    if (!create(kStep)) {
      HmiCodeGenErrorB(L"Out of memory error");
      return 0;
    }
  }
  return result;
}

SceneWhenQueueState sceneWhenQueueState() { return {g_head, g_tail, g_capacity, g_queue != nullptr}; }

void sceneResetWhenQueue() {
  std::free(g_queue);
  g_queue = nullptr;
  // With the pointer null and the capacity 0, the next nested call creates the ring anew.
  g_head = g_tail = g_capacity = 0;
}
