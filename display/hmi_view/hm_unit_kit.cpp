/*
 * Looks up page transition delays by code, recognises the blank text and binds a unit's objects
 * once. The delays come from one constant table, so the slides and waits of a code stay together.
 */
#include "hm_unit_kit.h"

uint8_t COLOR_OFFSET = 0;

// The second character is read only after a space was found, so an empty text is not read past its
// terminator.
bool HmViewIsBlank(const wchar_t* text) { return text != nullptr && text[0] == L' ' && text[1] == 0; }

namespace {
// The row number is the transition code. Codes 5 and 6 slide like 3 and 4 but without delays.
constexpr tHmTransition kTransitions[8] = {
    {0, 0, false, false, 0},
    {100, 0, false, true, HMI_TRANSITION_DELAY},
    {-100, 0, false, true, HMI_TRANSITION_DELAY},
    {0, -100, false, true, HMI_TRANSITION_DELAY},
    {0, 100, false, true, HMI_TRANSITION_DELAY},
    {0, -100, false, false, 0},
    {0, 100, false, false, 0},
    {0, 0, true, false, 0},
};
}  // namespace

const tHmTransition& HmViewTransition(uint32_t code) { return kTransitions[code < 8 ? code : 0]; }

// With no page shown before, code 2 gives 0 here, while its text delay is still 200.
uint64_t HmViewTransitionDeckDelay(uint32_t code, bool pageWasShown) {
  return HmViewTransition(code).delayedDecks && pageWasShown ? HMI_TRANSITION_DELAY : 0;
}

uint64_t HmViewTransitionTextDelay(uint32_t code) { return HmViewTransition(code).textDelay; }

bool cHm_UnitKit::init() {
  if (mInitialised != 0) return false;
  for (size_t i = 0; i < mCount; ++i) {
    if (mObjects[i].forward != nullptr) mObjects[i].forward->init();
    if (mObjects[i].event != nullptr) mObjects[i].event->init();
  }
  // Set after the loop, so the unit counts as initialised only when its objects have been through
  // init().
  mInitialised = 1;
  return true;
}
