// The timing core of the screens: timed animations advanced by the view
// player once per frame, value-carrying event animations, composites that
// group children on one time line, and the finished-callback interface.
// Times are unsigned 64-bit milliseconds of the view player's clock.
#pragma once

#include <atomic>
#include <cstdint>

#include "hm_interpolators.h"

class cHM_ViewAnimation;
class cHM_CompositeAnimation;

// Told, in the player thread after the frame's flush, that an animation it
// listens to has finished; a listener queued twice in one frame runs once,
// with the animation that finished last.
class cHM_ViewAnimationListener {
 public:
  virtual void onAnimationFinished(cHM_ViewAnimation* animation) = 0;
  cHM_ViewAnimationListener* mNext = nullptr;
  cHM_ViewAnimation* mFinished = nullptr;
  bool mQueued = false;

 protected:
  ~cHM_ViewAnimationListener() = default;
};

class cHM_ViewAnimation {
 public:
  enum : uint32_t { statePending = 0, stateRunning = 1, stateFinished = 2 };

  cHM_ViewAnimation(uint64_t duration, uint64_t timeOffset, int32_t repeatCount, uint64_t period);
  virtual ~cHM_ViewAnimation();
  cHM_ViewAnimation(const cHM_ViewAnimation&) = delete;
  cHM_ViewAnimation& operator=(const cHM_ViewAnimation&) = delete;

  virtual uint64_t getEndTime() const;
  virtual void setDuration(uint64_t duration) { mDuration = duration; }
  virtual void setTimeOffset(uint64_t offset) { mTimeOffset = offset; }
  virtual void setRepeatCount(int32_t count) { mRepeatCount = count; }
  virtual void setReverse(bool reverse) {
    if (mReverse != static_cast<uint32_t>(reverse)) mReverse = reverse;
  }
  // Advances to now; false once finished.
  virtual bool update(uint64_t now);
  virtual void stop();
  virtual void reset(bool reversed);
  virtual void dump(int indent);
  virtual void onDetached() {}
  virtual void apply(uint64_t elapsed) = 0;

  // Unschedules, sets reverse, resets and schedules at player time + delay;
  // restarting a running animation begins it again. Returns 1; a composite's
  // child is refused (0, with an error line).
  int start(bool reverse, uint64_t delay);

  uint64_t getRemainingTime() const;
  bool isStopped() const { return mState == stateFinished; }
  bool isPending() const { return mState == statePending; }
  // On the player's play list (or started and not yet removed).
  bool isScheduled() const { return mScheduled; }
  bool isLinked() const { return mNext != nullptr || mPrevious != nullptr; }
  // The composite this animation is a child of, or null.
  const cHM_CompositeAnimation* getParent() const { return mParent; }
  void setListener(cHM_ViewAnimationListener* listener) { mListener = listener; }
  void setState(uint32_t state);
  uint32_t getState() const { return mState; }
  uint64_t getDuration() const { return mDuration; }
  uint64_t getStartTime() const { return mStartTime; }
  uint64_t getTimeOffset() const { return mTimeOffset; }
  bool isReverse() const { return mReverse != 0; }
  bool getDirection() const { return mDirection != 0; }

  // Status (0 pending, 1 running, 2 finished) and elapsed time at now.
  uint32_t computeElapsed(uint64_t now, uint64_t* elapsed) const;

  void insertAfter(cHM_ViewAnimation* animation);
  void unlink();
  cHM_ViewAnimation* next() const { return mNext; }
  cHM_ViewAnimation* previous() const { return mPrevious; }
  void setStartTime(uint64_t t) { mStartTime = t; }

 protected:
  // The logic task sets the timing of an animation the player thread may be running.
  std::atomic<int32_t> mRepeatCount;
  std::atomic<uint64_t> mDuration;
  std::atomic<uint64_t> mStartTime{0};
  std::atomic<uint64_t> mTimeOffset;
  std::atomic<uint64_t> mPeriod;
  uint32_t mReverse = 0;
  uint32_t mDirection = 0;
  cHM_ViewAnimation* mNext = nullptr;
  cHM_ViewAnimation* mPrevious = nullptr;
  std::atomic<uint32_t> mState{stateFinished};
  cHM_ViewAnimationListener* mListener = nullptr;
  // Set while listed; the player and the logic task both read it.
  std::atomic<bool> mScheduled{false};
  // Set while a composite's child: such an animation is never listed itself.
  cHM_CompositeAnimation* mParent = nullptr;

  friend class cHM_ViewPlayer;
  friend class cHM_CompositeAnimation;
};

class cHM_EventAnimation : public cHM_ViewAnimation {
 public:
  cHM_EventAnimation(const IInterpoler* interpoler, int32_t begin, int32_t end, uint64_t duration,
                     uint64_t timeOffset, int32_t repeatCount, uint64_t period);
  void setDuration(uint64_t duration) override;
  void dump(int indent) override;
  virtual void init() { mValue = mBegin.load(); }
  virtual void setBegin(int32_t v) { mBegin = v; }
  virtual void setEnd(int32_t v) { mEnd = v; }
  virtual const IInterpoler* getInterpoler() const { return mInterpoler; }
  virtual void setInterpoler(const IInterpoler* i) { mInterpoler = i; }
  virtual int32_t getValue() const { return mValue; }
  virtual bool isEnabled() const { return true; }
  int32_t getBegin() const { return mBegin; }
  int32_t getEnd() const { return mEnd; }

 protected:
  // The interpolated value at elapsed (begin to end over the duration).
  int32_t interpolateAt(uint64_t elapsed) const;

  // Written by the logic task while the animation may be listed, read by the
  // player (and the value the other way round): the next frame takes the last
  // one written.
  std::atomic<int32_t> mBegin;
  std::atomic<int32_t> mEnd;
  std::atomic<int32_t> mValue;
  const IInterpoler* mInterpoler;
};

class cHM_CompositeAnimation : public cHM_ViewAnimation {
 public:
  cHM_CompositeAnimation(uint64_t timeOffset, int32_t repeatCount, uint64_t period);
  void setDuration(uint64_t) override {}
  void reset(bool reversed) override;
  void dump(int indent) override;
  void apply(uint64_t elapsed) override;
  // Refuses (with an error line) a child that is already a composite's child
  // or on the player's list, or the composite itself; one added while the
  // composite is listed is taken after the same error line.
  virtual bool addAnimation(cHM_ViewAnimation* child);
  virtual void removeAnimation(cHM_ViewAnimation* child);
  virtual bool hasAnimation(const cHM_ViewAnimation* child) const;
  virtual void clear();

 private:
  cHM_ViewAnimation* mFirst = nullptr;
  cHM_ViewAnimation* mLast = nullptr;
};
