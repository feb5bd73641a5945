// The gear indicator: the letters P, R, N, D and S, each off (design value 0)
// or lit in one of two forms (100, 200), stepping through the middle form in
// 167 ms steps; the manual gear 1 to 6 or a dash; and its visibility.
#pragma once

#include <cstdint>

#include "hm_scene_animation.h"
#include "hmi_view_entry.h"

class cHm_PrndsToggle {
 public:
  static constexpr uint64_t kStep = 167;
  explicit cHm_PrndsToggle(const wchar_t* name);
  void init();
  // 0 off, 1 and 2 the lit forms; any other state is ignored.
  void setState(int8_t state);
  int8_t getState() const { return mState; }

 private:
  cHM_SceneEventAnimation* mOff;
  cHM_SceneEventAnimation* mOn;
  int8_t mState = 1;
};

class cHm_PrndsSelector {
 public:
  static constexpr int kGears = 7;
  explicit cHm_PrndsSelector(const wchar_t* const names[kGears]);
  void init();
  // 0 none, 1..7; other values are ignored.
  void select(int8_t gear);
  int8_t getGear() const { return mGear; }

 private:
  cHM_SceneEventAnimation* mGearAnimation[kGears];
  int8_t mGear = 0;
};

class cHm_PrndsIndicator {
 public:
  cHm_PrndsIndicator();
  void init();
  void update(const tGfxPrnds* prnds);
  cHm_PrndsToggle& letter(int i) { return mLetters[i]; }
  cHm_PrndsSelector& selector() { return mSelector; }

 private:
  cHm_PrndsToggle mLetters[5];
  cHm_PrndsSelector mSelector;
  cHM_SceneForwardAnimation mOpacity;
};
