// The ring of render lists: reservation of words, the list header and the one-time
// set-up block, hand-over and submission to the drawing engine.
#include <cstring>

#include "drv_display.h"
#include "egl_gc.h"
#include "egl_irq.h"
#include "egl_render.h"
#include "egl_render_internal.h"
#include "egl_video.h"
#include "kernel/kernel.h"
#include "scene_target.h"

EglRenderList eglRender[EGL_LISTS];
std::atomic<uint32_t> eglListBuilding{0};
std::atomic<uint32_t> eglListReady{0};
std::atomic<uint32_t> eglListExecuting{0};
std::atomic<uint32_t> eglListComplete{0};
std::atomic<uint32_t> eglListSync{0};
std::atomic<uint32_t> eglRenderActive{0};
std::atomic<uint8_t> eglUpdateActive{0};
int32_t eglMaxListConsumed = 0;
uint32_t eglInit = 1;

namespace {

// The set-up block stores each size minus one in the upper 16 bits of a word: 1279 << 16 is
// 0x04FF0000 and 421 << 16 is 0x01A50000.
constexpr uint32_t kScreenW = 1280;
constexpr uint32_t kScreenH = 422;

// The drawing engine's one-time set-up block, written once after open.
constexpr uint32_t kSetupBlock[43] = {
    0xF1012010u, 0x60u, 0xC1100000u, 0x40117005u, 0x43000000u,
    0x10000u, 0, 0, 0, 0,
    0x10000u, 0, 0, 0, 0,
    0x10000u, 0, 0, 0, 0,
    0x10000u, 0x44000000u, 0, (kScreenW - 1) << 16, 0, (kScreenH - 1) << 16,
    0x45000000u, 0, 0x7FFF0000u,
    0x41000000u, 0x10000u, 0, 0x10000u, 0,
    0x42000000u, 0x10000u, 0,
    0xF101011Bu, 0,
    0xF1030036u, 0x1000000u, 0, 0,
};

}  // namespace

uint32_t* egl_ListAlloc(EglRenderList* list, uint32_t n) {
  if (list == nullptr) return nullptr;
  // Both sides are widened to 64 bits so that a very large n cannot turn negative. A list at -1
  // refuses every request, even n = 0.
  if (int64_t{list->wordsLeft} < int64_t{n}) {
    HmiCodeGenErrorB(L"ERROR - Out of room in render list -- increase render list size!");
    // Only the first failure is noted. Setting wordsLeft to -1 keeps a later, smaller request from
    // fitting in after a gap, and lets egl_SubmitList recognise the list.
    if (list->wordsLeft >= 0) egl_NoteListOverflow(list);
    list->wordsLeft = -1;
    return nullptr;
  }
  uint32_t* p = list->writePtr;
  list->writePtr += n;
  list->wordsLeft -= static_cast<int32_t>(n);
  return p;
}

int egl_ListHeader(EglRenderList* list, int withSetup) {
  if (list == nullptr || list->target == nullptr) return -1;
  // The register calls below take no list, so eglGC.list points at this one while they run and
  // gets its old value back at the end.
  EglRenderList* const previous = eglGC.list;
  eglGC.list = list;
  const EglLayer* layer = list->target;

  eglRegs.foreground = 0xFFFFFFFFu;
  eglRegs.background = 0xFFFFFFFFu;
  eglRegs.alpha = 0xFFFFFFFFu;
  eglRegs.force = 1;
  int r = 0;
  r |= egl_SetTarget(layer->buffers[list->drawBuffer & 1].physical, static_cast<int>(layer->is16), layer->stride);
  r |= egl_SetModeBits(layer->is16 ? 0x8000u : 0u);
  r |= egl_ClipOff();
  r |= egl_SetReg09(0);
  r |= egl_SetReg0A(0x600);
  r |= egl_SetReg0B(0);
  r |= egl_SetReg0C(0);
  eglRegs.force = 0;

  if (uint32_t* p = egl_ListAlloc(list, 2)) {
    p[0] = 0xF101009Au;
    p[1] = 0;
  } else {
    r = -1;
  }
  if (withSetup) {
    // The count must equal the length of kSetupBlock, because the copy is sized by the array and
    // not by the reservation.
    if (uint32_t* p = egl_ListAlloc(list, 43)) {
      std::memcpy(p, kSetupBlock, sizeof kSetupBlock);
    } else {
      r = -1;
    }
  }
  eglGC.list = previous;
  return r != 0 ? -1 : 0;
}

void egl_SubmitList(uint32_t index) {
  if (index >= EGL_LISTS) return;
  EglRenderList& list = eglRender[index];
  // As unsigned, -1 becomes 0xFFFFFFFF. An untouched count of 10000 is also above 9999 and takes
  // this branch too.
  if (static_cast<uint32_t>(list.wordsLeft) > 9999u) {
    // The list overflowed: it is replaced by an empty list, and its buffer,
    // which holds an older picture, is not flipped to the screen.
    list.overflowed = 1;
    uint32_t* words = reinterpret_cast<uint32_t*>(list.memory.virt);
    words[0] = 0xFF000000u;
    words[1] = 0xFD000000u;
    // 9998 words left makes used 2 below, exactly the two words just written. The peak of 10001 is
    // more than a list that fits can reach, so it marks an overflow.
    list.wordsLeft = 9998;
    eglMaxListConsumed = 10001;
  }
  const int32_t used = EGL_LIST_WORDS - list.wordsLeft;
  if (used > eglMaxListConsumed) eglMaxListConsumed = used;
  if (drv_reg == 0) return;
  out32(drv_reg + DRV_LIST_ADDR, list.memory.physical);
  out32(drv_reg + DRV_LIST_WORDS, static_cast<uint32_t>(used) & 0xFFFFFFu);
  out8(drv_reg + DRV_LIST_START, 1);
}

// Takes the list after the executing one, wrapping from 11 to 0. egl_EndUpdate calls this with its
// own guard held, so EglIrqGuard has to nest.
void egl_StartNextList() {
  EglIrqGuard guard;
  const uint32_t executing = eglListExecuting.load();
  if (executing == eglListReady.load()) {
    eglRenderActive = 0;
    return;
  }
  const uint32_t next = (executing + 1) % EGL_LISTS;
  const EglRenderList& list = eglRender[next];
  if (list.target != nullptr && list.target->displayed.load() == list.drawBuffer) {
    // The list would draw into the buffer still on screen: the retrace starts it.
    eglRenderActive = 2;
    return;
  }
  eglRenderActive = 1;
  eglListExecuting = next;
  egl_SubmitList(next);
}

int egl_BeginUpdate() {
  // The flush comes before the flag is raised; while the flag is 1, a failed drv_video_alloc does
  // not flush.
  egl_FlushDeletedImages();
  eglUpdateActive = 1;
  return 0;
}

int egl_EndUpdate() {
  {
    EglIrqGuard guard;
    const uint32_t building = eglListBuilding.load();
    // If ready already equals building, there is no new list to hand over. The ring is started
    // here only when idle; in states 1 and 2 the interrupt callbacks carry on.
    if (eglListReady.load() != building) {
      eglRender[building].flip = 1;
      eglListReady = building;
      if (eglRenderActive.load() == 0) egl_StartNextList();
    }
  }
  egl_RequestOverflowRedraws();
  eglUpdateActive = 0;
  return 0;
}

bool egl_IsRenderActive() { return eglRenderActive.load() != 0; }

bool egl_IsListRingFull() {
  EglIrqGuard guard;
  // One list is kept free between building and executing: building 11 with executing 0 is full. An
  // idle ring is not full, whatever the indices say.
  return eglRenderActive.load() != 0 && (eglListBuilding.load() + 1) % EGL_LISTS == eglListExecuting.load();
}
