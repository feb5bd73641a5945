// What every screen unit shares: its object table with the first-use
// binding, the transition delays of the left-hand pages, the blank text and
// the colour offset of the variant.
//
// Unit objects are built before main in any order: their constructors store
// names and numbers only and touch no engine, driver, thread or other file's
// statics. Binding runs at the unit's first entry call.
#pragma once

#include <cstdint>
#include <cstddef>

#include "hm_scene_animation.h"

// 0 or 10: added to every colour state sent to the design.
extern uint8_t COLOR_OFFSET;

inline int32_t HmViewColor(int32_t state) { return state + COLOR_OFFSET; }

// The one-space text that shows nothing, and its length for setText.
inline constexpr const wchar_t* HMI_BLANK_TEXT = L" ";
inline constexpr int32_t HMI_BLANK_TEXT_LENGTH = 2;
// True only for exactly " " (an empty text is not blank).
bool HmViewIsBlank(const wchar_t* text);

// Transition codes 0..7 of the left-hand pages.
struct tHmTransition {
  int32_t horizontalSlide;  // 0 none, +100 or -100
  int32_t verticalSlide;    // 0 none, +100 or -100
  bool resetSlides;         // 7: both slides to -100 at once
  bool delayedDecks;        // content, arrow and button decks wait 200 ms after a shown page
  uint64_t textDelay;       // delay of the page's own texts
};
inline constexpr uint64_t HMI_TRANSITION_DELAY = 200;
// Code above 7 is taken as 0.
const tHmTransition& HmViewTransition(uint32_t code);
// Delay of the content, arrow and button decks: 200 ms for codes 1-4 when a
// page was shown, else 0.
uint64_t HmViewTransitionDeckDelay(uint32_t code, bool pageWasShown);
// Delay of a page's own texts: 200 ms for codes 1-4, else 0.
uint64_t HmViewTransitionTextDelay(uint32_t code);

// One entry per object of a unit: a forwarder or an event animation.
struct tHmUnitObject {
  cHM_SceneForwardAnimation* forward;
  cHM_EventAnimation* event;
};

// A unit's objects and its initialised flag: init runs every object's init
// at the unit's first entry call and sets the flag; later calls do nothing.
class cHm_UnitKit {
 public:
  constexpr cHm_UnitKit(const tHmUnitObject* objects, size_t count) : mObjects(objects), mCount(count) {}
  // True when this call bound the unit.
  bool init();
  bool isInitialised() const { return mInitialised != 0; }

 private:
  const tHmUnitObject* mObjects;
  size_t mCount;
  uint8_t mInitialised = 0;
};
