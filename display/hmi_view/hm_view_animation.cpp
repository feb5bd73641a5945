/*
 * Turns the player's clock into animation states and elapsed times. start() puts an animation on
 * the play list; update() then computes where it stands, applies that and records the state, which
 * queues the listener on finishing. A composite passes its own elapsed time to its children as
 * their clock, so child times are relative to the composite. List membership is kept in links
 * inside each animation, which therefore can be in one list at a time.
 */
#include "hm_view_animation.h"

#include "hm_trace_logger.h"
#include "hm_view_player.h"

namespace {
constexpr uint32_t kModuleViewAnimation = 705;
constexpr uint32_t kModuleEventAnimation = 713;
}  // namespace

cHM_ViewAnimation::cHM_ViewAnimation(uint64_t duration, uint64_t timeOffset, int32_t repeatCount, uint64_t period)
    : mRepeatCount(repeatCount), mDuration(duration), mTimeOffset(timeOffset), mPeriod(period) {}

cHM_ViewAnimation::~cHM_ViewAnimation() {
  // A listed animation leaves the play list before it goes.
  cHM_ViewPlayer* player = __atomic_load_n(&cHM_ViewPlayer::mSingleton, __ATOMIC_ACQUIRE);
  // The null test allows an animation to be destroyed when no player exists.
  if (player != nullptr && mScheduled) player->unschedule(this);
}

// Repeats after the first add one period each; a count of 1 or less adds none. Start 1000, offset
// 50, duration 200, three runs and period 300 end at 1850.
uint64_t cHM_ViewAnimation::getEndTime() const {
  const int64_t extraRuns = mRepeatCount > 1 ? int64_t{mRepeatCount} - 1 : 0;
  return mTimeOffset + mStartTime.load() + mDuration + mPeriod * static_cast<uint64_t>(extraRuns);
}

uint32_t cHM_ViewAnimation::computeElapsed(uint64_t now, uint64_t* elapsed) const {
  const uint64_t begin = mStartTime.load() + mTimeOffset;
  const uint64_t end = getEndTime();
  // True when the clock itself falls, as for the children of a composite started in reverse. An
  // animation then begins at its end time and finishes on reaching its begin time.
  const bool backwards = mDirection != mReverse;
  uint32_t status;
  // The begin time itself already counts as running when the clock rises, so the first frame can
  // be applied exactly then.
  if (now <= begin) {
    *elapsed = mReverse != 0 ? end - begin : 0;
    if (backwards) return stateFinished;
    return now == begin ? stateRunning : statePending;
  }
  if (now < end) {
    *elapsed = mReverse != 0 ? end - now : now - begin;
    status = stateRunning;
  } else {
    *elapsed = mReverse != 0 ? 0 : end - begin;
    // With a falling clock, times beyond the end are still ahead of the animation, hence pending.
    status = !backwards ? stateFinished : (now == end ? stateRunning : statePending);
  }
  // Folds the total into one run: begin 1050, end 1850 and period 300 give 400 at time 1450, which
  // becomes 100 into the second run. At the end 800 becomes 200, the full duration.
  if (mRepeatCount > 1 && mPeriod != 0) *elapsed %= mPeriod;
  return status;
}

bool cHM_ViewAnimation::update(uint64_t now) {
  if (mState == stateFinished) return false;
  uint64_t elapsed = 0;
  const uint32_t status = computeElapsed(now, &elapsed);
  // Applied on the finishing frame as well: elapsed is held at the limit, so the last value is
  // sent even if no frame hit the end time. It precedes setState(), so the value is out before the
  // listener is queued.
  if (status != statePending) apply(elapsed);
  setState(status);
  return mState != stateFinished;
}

void cHM_ViewAnimation::stop() { cHM_ViewPlayer::getInstance()->unschedule(this); }

void cHM_ViewAnimation::reset(bool reversed) {
  setState(statePending);
  // Set so that comparing mDirection with mReverse gives back the argument: reset(false) makes
  // them equal, reset(true) makes them differ, whatever mReverse is.
  mDirection = mReverse != static_cast<uint32_t>(reversed);
}

int cHM_ViewAnimation::start(bool reverse, uint64_t delay) {
  if (mParent != nullptr) {
    // A composite's child runs on the composite's time line only.
    HM_TRACE_ERROR(kModuleViewAnimation, "cHM_ViewAnimation::%s(this=%p) assert", "start", static_cast<void*>(this));
    return 0;
  }
  cHM_ViewPlayer* player = cHM_ViewPlayer::getInstance();
  // Taken off the list before its times change, so a running animation restarts from the
  // beginning.
  player->unschedule(this);
  mReverse = reverse;
  // Must follow the assignment of mReverse, from which reset() derives the direction.
  reset(false);
  // Set before schedule(), so the player does not find the animation listed with an old start
  // time.
  mStartTime = player->getTime() + delay;
  player->schedule(this);
  return 1;
}

uint64_t cHM_ViewAnimation::getRemainingTime() const {
  if (!mScheduled) return 0;
  const uint64_t end = getEndTime();
  const uint64_t now = cHM_ViewPlayer::getInstance()->getTime();
  // The comparison keeps the unsigned difference from wrapping once the end has passed.
  return end > now ? end - now : 0;
}

void cHM_ViewAnimation::setState(uint32_t state) {
  // An unchanged state does nothing, so staying finished does not queue the listener again.
  if (state == mState) return;
  mState = state;
  if (state == stateFinished && mListener != nullptr) {
    mListener->mFinished = this;
    cHM_ViewPlayer::getInstance()->queueListener(mListener);
  }
}

// The new animation must not be in a list, since its links are overwritten. First and last
// pointers are left to the caller.
void cHM_ViewAnimation::insertAfter(cHM_ViewAnimation* animation) {
  animation->mPrevious = this;
  animation->mNext = mNext;
  if (mNext != nullptr) mNext->mPrevious = animation;
  mNext = animation;
}

// Also clears the start time and the scheduled flag. A caller that needs the neighbours or the end
// time must read them before.
void cHM_ViewAnimation::unlink() {
  if (mPrevious != nullptr) mPrevious->mNext = mNext;
  if (mNext != nullptr) mNext->mPrevious = mPrevious;
  mNext = nullptr;
  mPrevious = nullptr;
  mStartTime = 0;
  mScheduled = false;
}

void cHM_ViewAnimation::dump(int indent) {
  HM_TRACE_INFO(kModuleViewAnimation, "%*s%s duration=%d, timeoffset=%d, endtime=%d", indent, "", "ViewAnimation",
                static_cast<int>(mDuration), static_cast<int>(mTimeOffset), static_cast<int>(getEndTime()));
}

// ---- event animation ------------------------------------------------------------

cHM_EventAnimation::cHM_EventAnimation(const IInterpoler* interpoler, int32_t begin, int32_t end,
                                       uint64_t duration, uint64_t timeOffset, int32_t repeatCount,
                                       uint64_t period)
    : cHM_ViewAnimation(duration == 0 ? 1 : duration, timeOffset, repeatCount, period),
      mBegin(begin),
      mEnd(end),
      mValue(begin),
      mInterpoler(interpoler) {}

// An interpolating animation lasts at least 1 ms: it divides by its duration.
void cHM_EventAnimation::setDuration(uint64_t duration) { mDuration = duration == 0 ? 1 : duration; }

int32_t cHM_EventAnimation::interpolateAt(uint64_t elapsed) const {
  const IInterpoler* interpoler = mInterpoler != nullptr ? mInterpoler : &ILinearInterpoler::mInstance;
  // Begin and end are read at each call, so a change during a run shows in the next frame. From 10
  // to 50 over 100 ms, the linear default gives 20 at 25 ms.
  return interpoler->interpolate(mBegin.load(), mEnd.load(), static_cast<int32_t>(elapsed),
                                 static_cast<int32_t>(mDuration));
}

void cHM_EventAnimation::dump(int indent) {
  HM_TRACE_INFO(kModuleEventAnimation, "%*s%s:%p (begin=%d, end=%d, value=%d)", indent, "", "EventAnimation",
                static_cast<void*>(this), mBegin.load(), mEnd.load(), mValue.load());
  cHM_ViewAnimation::dump(indent);
}

// ---- composite ------------------------------------------------------------------

cHM_CompositeAnimation::cHM_CompositeAnimation(uint64_t timeOffset, int32_t repeatCount, uint64_t period)
    : cHM_ViewAnimation(0, timeOffset, repeatCount, period) {}

bool cHM_CompositeAnimation::addAnimation(cHM_ViewAnimation* child) {
  const bool childTaken =
      child == nullptr || child == this || child->mParent != nullptr || child->mScheduled || child->isLinked();
  // A child that is null, the composite itself, owned or listed is refused. If only the composite
  // is in a list, that is logged and the child is still added.
  if (childTaken || isLinked()) {
    HM_TRACE_ERROR(kModuleViewAnimation, "cHM_CompositeAnimation::%s(this=%p) assert", "addAnimation",
                   static_cast<void*>(this));
    if (child != nullptr) child->dump(0);
    // A child is never in two lists at once.
    if (childTaken) return false;
  }
  if (mLast == nullptr) {
    mFirst = child;
  } else {
    mLast->insertAfter(child);
  }
  mLast = child;
  child->mParent = this;
  const uint64_t childEnd = child->getEndTime();
  // The composite lasts until its latest child ends: ends of 300 and 500 give 500. This is worked
  // out on adding, so a child's duration should be set before.
  if (childEnd > mDuration) mDuration = childEnd;
  return true;
}

void cHM_CompositeAnimation::removeAnimation(cHM_ViewAnimation* child) {
  if (!hasAnimation(child)) return;
  // First and last move on before unlink() clears the child's links, and the end time is read
  // before its start time is cleared.
  if (mFirst == child) mFirst = child->mNext;
  if (mLast == child) mLast = child->mPrevious;
  const uint64_t childEnd = child->getEndTime();
  child->unlink();
  child->mParent = nullptr;
  // Only a child that ended last can shorten the composite: of 300 and 500, removing 500 leaves
  // 300, removing 300 changes nothing.
  if (childEnd == mDuration) {
    uint64_t longest = 0;
    for (cHM_ViewAnimation* c = mFirst; c != nullptr; c = c->mNext) {
      if (c->getEndTime() > longest) longest = c->getEndTime();
    }
    mDuration = longest;
  }
}

bool cHM_CompositeAnimation::hasAnimation(const cHM_ViewAnimation* child) const {
  if (child == nullptr || child->mParent != this) return false;
  for (const cHM_ViewAnimation* c = mFirst; c != nullptr; c = c->mNext) {
    if (c == child) return true;
  }
  return false;
}

void cHM_CompositeAnimation::clear() {
  if (isLinked()) dump(0);
  cHM_ViewAnimation* c = mFirst;
  while (c != nullptr) {
    // Saved first because unlink() clears it; the child is not touched again after onDetached().
    cHM_ViewAnimation* next = c->mNext;
    c->unlink();
    c->mParent = nullptr;
    c->onDetached();
    c = next;
  }
  mFirst = nullptr;
  mLast = nullptr;
  mDuration = 0;
  mStartTime = 0;
  mTimeOffset = 0;
}

void cHM_CompositeAnimation::reset(bool reversed) {
  // Comes first, as it computes the direction passed on to the children. Nested composites pass it
  // further down.
  cHM_ViewAnimation::reset(reversed);
  for (cHM_ViewAnimation* c = mFirst; c != nullptr; c = c->mNext) c->reset(mDirection != 0);
}

void cHM_CompositeAnimation::apply(uint64_t elapsed) {
  for (cHM_ViewAnimation* c = mFirst; c != nullptr; c = c->mNext) {
    // In a repeating composite the elapsed time starts over with each period. A finished child
    // must be made pending again, or update() would return without applying anything.
    if (c->mState == stateFinished && mRepeatCount > 1) c->reset(false);
    c->update(elapsed);
  }
}

void cHM_CompositeAnimation::dump(int indent) {
  HM_TRACE_INFO(kModuleViewAnimation, "%*s%s:%p", indent, "", "CompositeAnimation", static_cast<void*>(this));
  cHM_ViewAnimation::dump(indent);
  for (cHM_ViewAnimation* c = mFirst; c != nullptr; c = c->mNext) c->dump(indent + 3);
}
