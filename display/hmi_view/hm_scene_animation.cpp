/*
 * Carries animation values from the time line to the screen design and to the display driver, both
 * through the view player's port. A scene object must first be bound by resolve(), usually from
 * init(); after that apply() sends a number or a text under the index found. Event animations
 * interpolate the number, while forwarders send what was last stored, sharing that storage with
 * the player under its animation mutex. Driver layers need no binding and interpolate x and y
 * separately.
 */
#include "hm_scene_animation.h"

#include <cwchar>

#include "hm_trace_logger.h"
#include "hm_view_player.h"

namespace {
constexpr uint32_t kModuleScene = 706;
}

// An index of -1 means unbound. A failed lookup leaves it so, and a later call tries again.
void cHM_SceneAnimation::resolve() {
  if (mIndex != -1) return;
  cHM_ViewPlayer* player = cHM_ViewPlayer::getInstance();
  mIndex = player->port()->lookupIndex(player->getConnection(), mName);
  if (mIndex == -1) HM_TRACE_WARNING(kModuleScene, "%ls animation is not found in Scene Design", mName);
}

// Without a successful resolve() the value is only logged and nothing reaches the port.
void cHM_SceneAnimation::sendValue(int32_t value) {
  if (mIndex == -1) {
    HmViewSceneLogUnbound(mName);
    return;
  }
  cHM_ViewPlayer* player = cHM_ViewPlayer::getInstance();
  player->port()->sendValue(player->getConnection(), mIndex, value);
  HmViewSceneLogValue(mName, value);
}

void cHM_SceneAnimation::sendText(const wchar_t* text) {
  if (mIndex == -1) {
    HmViewSceneLogUnbound(mName);
    return;
  }
  cHM_ViewPlayer* player = cHM_ViewPlayer::getInstance();
  player->port()->sendText(player->getConnection(), mIndex, text);
  HmViewSceneLogText(mName, text);
}

void cHM_SceneAnimation::dump(int indent) {
  HM_TRACE_INFO(kModuleScene, "%*s%s:%p %ls(%d)", indent, "", "SceneAnimation", static_cast<void*>(this), mName,
                mIndex);
}

void cHM_SceneEventAnimation::init() {
  resolve();
  // Until the first frame the current value is the begin value, which is what beginFromCurrent()
  // would then pick up.
  mValue = mBegin.load();
}

void cHM_SceneEventAnimation::apply(uint64_t elapsed) {
  const int32_t value = interpolateAt(elapsed);
  mValue = value;
  sendValue(value);
}

void cHM_SceneEventAnimation::dump(int indent) {
  // The cast selects the event animation base, so the address matches the one its own dump prints
  // below.
  HM_TRACE_INFO(kModuleScene, "%*s%s:%p (begin=%d, end=%d, value=%d)", indent, "", "SceneEventAnimation",
                static_cast<void*>(static_cast<cHM_EventAnimation*>(this)), mBegin.load(), mEnd.load(), mValue.load());
  cHM_SceneAnimation::dump(indent);
  cHM_EventAnimation::dump(indent);
}

cHM_SceneForwardAnimation::~cHM_SceneForwardAnimation() { delete[] mText; }

// A forwarder carries a number or a text. Once setText() has made a buffer, apply() sends only the
// text, so a number set afterwards is reported as an assertion.
void cHM_SceneForwardAnimation::setValue(int32_t value) {
  if (mText != nullptr) cHmTraceLogger::getInstance()->assertFailed("! mText", __FILE__, __LINE__);
  cHM_ScopedLock lock(cHM_ViewPlayer::getInstance()->animationMutex());
  mValue = value;
}

int32_t cHM_SceneForwardAnimation::getValue() const {
  if (mText != nullptr) cHmTraceLogger::getInstance()->assertFailed("! mText", __FILE__, __LINE__);
  return mValue;
}

void cHM_SceneForwardAnimation::setText(const wchar_t* text, int32_t length) {
  // At least 1 leaves room for the terminator and makes the first call allocate, since the
  // capacity starts at 0.
  if (length < 1) length = 1;
  wchar_t* fresh = nullptr;
  // Allocated before the lock is taken, and the old buffer is freed after its release, so the
  // player does not wait for the heap.
  if (length > mCapacity) fresh = new wchar_t[static_cast<size_t>(length)];
  // The player reads the buffer under this lock: a replaced one is freed only
  // after it has switched over.
  cHM_ViewPlayer* player = cHM_ViewPlayer::getInstance();
  wchar_t* old = nullptr;
  {
    cHM_ScopedLock lock(player->animationMutex());
    if (fresh != nullptr) {
      old = mText;
      mText = fresh;
      mCapacity = length;
    }
    int32_t i = 0;
    // With length 3, "abc" is stored as "ab". A null text stores an empty string.
    for (; text != nullptr && i < length - 1 && text[i] != 0; ++i) mText[i] = text[i];
    // Clears up to the capacity, not just the length, so nothing of a longer earlier text remains.
    for (; i < mCapacity; ++i) mText[i] = 0;
  }
  delete[] old;
}

void cHM_SceneForwardAnimation::apply(uint64_t) {
  if (mText != nullptr) {
    sendText(mText);
  } else {
    sendValue(mValue);
  }
}

// Uses its own two ranges; the base class's begin and end are both 0. With the linear default, x
// from 0 to 100 over 200 ms stands at 25 after 50 ms. The position is handed over by move() before
// the layer update is requested.
void cHm_DriverLayerAnimation::apply(uint64_t elapsed) {
  const IInterpoler* interpoler = mInterpoler != nullptr ? mInterpoler : &ILinearInterpoler::mInstance;
  mX = interpoler->interpolate(mXBegin, mXEnd, static_cast<int32_t>(elapsed), static_cast<int32_t>(mDuration));
  mY = interpoler->interpolate(mYBegin, mYEnd, static_cast<int32_t>(elapsed), static_cast<int32_t>(mDuration));
  move(mX, mY);
  cHM_ViewPlayer::getInstance()->port()->layerUpdate(mLayer, 0);
}

void cHm_DriverLayerCalibration::move(int32_t x, int32_t y) {
  cHM_ViewPlayer::getInstance()->port()->layerSetPosition(mLayer, x, y);
  HmViewSceneLog("layer %u position %d %d", mLayer, x, y);
}

// Shares the interpolation with the calibration but sets the layer's shift, not its position.
void cHm_DriverLayerTranslation::move(int32_t x, int32_t y) {
  cHM_ViewPlayer::getInstance()->port()->layerSetShift(mLayer, x, y);
  HmViewSceneLog("layer %u shift %d %d", mLayer, x, y);
}
