/*
 * Runs the welcome frame number between its two ends and reports arrivals to the logic task. Each
 * run stops the old one, sets duration, begin and end, and starts; the end of the run comes back
 * through onAnimationFinished, which posts the message. The logic queue must be linked before the
 * first run ends.
 */
#include "hm_gfx_welcome.h"

#include <cstdio>

#include "hmi_view_entry.h"
#include "osal/osal.h"
#include "view_call_log.h"

cHM_Gfx_Welcome::cHM_Gfx_Welcome(const wchar_t* name, const IInterpoler* interpoler, int32_t startValue,
                                 int32_t endValue, uint64_t fullDuration)
    : cHM_ConfigurableAnimation(name, interpoler, startValue, endValue, fullDuration),
      mFullDuration(fullDuration),
      mStartValue(startValue),
      mEndValue(endValue) {
  // The object listens to its own animation.
  setListener(this);
}

uint64_t cHM_Gfx_Welcome::step() const {
  // Time per frame: 2000 / 60 = 33 ms, fraction dropped. An end value of 0 or less would make the
  // division meaningless, so the whole duration is used.
  return mEndValue > 0 ? mFullDuration / static_cast<uint64_t>(mEndValue) : mFullDuration;
}

void cHM_Gfx_Welcome::showStart(uint64_t delay) {
  stop();
  setDuration(1);
  // Begin and end are equal, so the value jumps, yet the run still ends like any other.
  setBegin(mStartValue);
  setEnd(mStartValue);
  start(false, delay);
}

uint64_t cHM_Gfx_Welcome::showEnd(uint64_t) {
  stop();
  setDuration(1);
  setBegin(mEndValue);
  setEnd(mEndValue);
  start(false, 0);
  return 0;
}

uint64_t cHM_Gfx_Welcome::rewind(uint64_t delay) {
  stop();
  const int32_t c = getValue();
  // From frame 30 to 0 this gives 31 frames, 1023 ms. At the start value it still gives one frame,
  // so the duration never drops to zero frames.
  const uint64_t frames = c >= mStartValue ? static_cast<uint64_t>(c - mStartValue) + 1 : 1;
  const uint64_t d = frames * step();
  mLastDuration = d;
  setDuration(d);
  beginFromCurrent();
  setEnd(mStartValue);
  start(false, delay);
  return d;
}

uint64_t cHM_Gfx_Welcome::play(uint64_t delay) {
  stop();
  const int32_t c = getValue();
  const uint64_t frames = c <= mEndValue ? static_cast<uint64_t>(mEndValue + 1 - c) : 1;
  const uint64_t d = frames * step();
  mLastDuration = d;
  setDuration(d);
  beginFromCurrent();
  setEnd(mEndValue);
  start(false, delay);
  return d;
}

void cHM_Gfx_Welcome::post(uint32_t type) {
  const uint32_t message[5] = {type, 0, 0, 0, 0};
  if (HmiLogicQID == INVALID_DYNAMIC_ID || os_message_queue_send(HmiLogicQID, message) != 1) {
    // The logic task waits for these: a lost one would stall the start-up unseen.
    std::fprintf(stderr, "welcome: cannot post message %u to the logic task\n", type);
  }
}

void cHM_Gfx_Welcome::onAnimationFinished(cHM_ViewAnimation*) {
  const int32_t value = getValue();
  if (value == mEndValue) post(2);
  // Reported once; later rewinds to the start value stay silent.
  if (value == mStartValue && mReported == 0) {
    mReported = 1;
    hmi_view_calls::StartValueReached();
    post(0);
  }
}
