// The cluster's welcome sequence: a design frame number moved from its start
// value to its end value (played) or back (rewound) at a fixed speed. Its end
// points tell the logic task that the display is up (first arrival at the start
// value) and that the welcome has been shown (every arrival at the end value).
#pragma once

#include <cstdint>

#include "hm_scene_animation.h"

class cHM_Gfx_Welcome : public cHM_ViewAnimationListener, public cHM_ConfigurableAnimation {
 public:
  cHM_Gfx_Welcome(const wchar_t* name, const IInterpoler* interpoler, int32_t startValue, int32_t endValue,
                  uint64_t fullDuration);

  // Jumps to the start value after the delay.
  void showStart(uint64_t delay);
  // Jumps to the end value at once; returns 0.
  uint64_t showEnd(uint64_t delay);
  // Runs from where it stands back to the start value; returns the duration.
  uint64_t rewind(uint64_t delay);
  // Runs from where it stands on to the end value; returns the duration.
  uint64_t play(uint64_t delay);

  void onAnimationFinished(cHM_ViewAnimation* animation) override;

  uint64_t lastDuration() const { return mLastDuration; }
  bool reported() const { return mReported != 0; }

 private:
  uint64_t step() const;
  void post(uint32_t type);

  uint64_t mLastDuration = 0;
  uint64_t mFullDuration;
  int32_t mStartValue;
  int32_t mEndValue;
  uint32_t mReported = 0;
};
