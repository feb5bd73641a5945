/*
 * Turns the gear data into design animations for five letters, one manual gear and the overall
 * visibility. init must come before update, as it initialises the animations and brings the
 * letters to off. Each part remembers its state and starts an animation when the state changes; a
 * negative state stands for "leave as is".
 */
#include "hm_prnds.h"

namespace {
// Entry 0 belongs to gear 1 and entry 6, the dash, to gear 7.
const wchar_t* const kGearNames[cHm_PrndsSelector::kGears] = {L"PRNDS_1", L"PRNDS_2", L"PRNDS_3", L"PRNDS_4",
                                                              L"PRNDS_5", L"PRNDS_6", L"PRNDS_DASH"};

cHM_SceneEventAnimation* Linear(const wchar_t* name, int32_t begin, int32_t end, uint64_t duration) {
  // Built once before main and kept for the life of the process.
  return new cHM_SceneEventAnimation(name, &ILinearInterpoler::mInstance, begin, end, duration, 0, 1, duration);
}
}  // namespace

// The two halves meet at 100, the middle form, so chaining them gives 0 to 200.
cHm_PrndsToggle::cHm_PrndsToggle(const wchar_t* name)
    : mOff(Linear(name, 0, 100, kStep)), mOn(Linear(name, 100, 200, kStep)) {}

void cHm_PrndsToggle::init() {
  mOff->init();
  mOn->init();
}

void cHm_PrndsToggle::setState(int8_t state) {
  // The bus field has two bits; a state above 2 keeps the letter as it is.
  if (state < 0 || state > 2 || state == mState) return;
  switch (mState) {
    case 0:
      mOff->start(false, 0);
      // From 0 to 2 the second half waits 167 ms, until the first has reached 100.
      if (state == 2) mOn->start(false, kStep);
      break;
    case 1:
      if (state == 2) {
        mOn->start(false, 0);
      } else {
        mOff->start(true, 0);
      }
      break;
    case 2:
      mOn->start(true, 0);
      if (state == 0) mOff->start(true, kStep);
      break;
    default:
      break;
  }
  mState = state;
}

cHm_PrndsSelector::cHm_PrndsSelector(const wchar_t* const names[kGears]) {
  for (int i = 0; i < kGears; ++i) mGearAnimation[i] = Linear(names[i], 0, 200, cHm_PrndsToggle::kStep);
}

void cHm_PrndsSelector::init() {
  for (cHM_SceneEventAnimation* a : mGearAnimation) a->init();
}

void cHm_PrndsSelector::select(int8_t gear) {
  if (gear < 0 || gear > kGears || gear == mGear) return;
  // From gear 3 to 5, entry 2 runs backwards at once and entry 4 forwards 167 ms later.
  if (mGear != 0) mGearAnimation[mGear - 1]->start(true, 0);
  if (gear != 0) mGearAnimation[gear - 1]->start(false, mGear != 0 ? cHm_PrndsToggle::kStep : 0);
  mGear = gear;
}

cHm_PrndsIndicator::cHm_PrndsIndicator()
    : mLetters{cHm_PrndsToggle(L"PRNDS_P"), cHm_PrndsToggle(L"PRNDS_R"), cHm_PrndsToggle(L"PRNDS_N"),
               cHm_PrndsToggle(L"PRNDS_D"), cHm_PrndsToggle(L"PRNDS_S")},
      mSelector(kGearNames),
      mOpacity(L"PRNDS_opacity", 0) {}

void cHm_PrndsIndicator::init() {
  for (cHm_PrndsToggle& l : mLetters) l.init();
  mSelector.init();
  mOpacity.init();
  // A new toggle holds state 1, so this is a real change that runs the letter down to 0.
  for (cHm_PrndsToggle& l : mLetters) l.setState(0);
  mSelector.select(0);
}

void cHm_PrndsIndicator::update(const tGfxPrnds* p) {
  if (p == nullptr) return;
  const uint32_t states[5] = {p->pState, p->rState, p->nState, p->dState, p->sState};
  // Checked before the cast: 256 cut to eight bits would read as 0 and switch the letter off.
  for (int i = 0; i < 5; ++i) mLetters[i].setState(states[i] > 2 ? static_cast<int8_t>(-1) : static_cast<int8_t>(states[i]));
  mSelector.select(p->manualGear > 7 ? static_cast<int8_t>(-1) : static_cast<int8_t>(p->manualGear));
  mOpacity.setValue(p->visible != 0 ? 100 : 0);
  mOpacity.start(false, 0);
}
