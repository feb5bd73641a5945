// The infotainment frame every right-hand page draws in (headline, page body,
// arrows, bottom strip and the infotainment layout of the cluster), and the
// entries of the entertainment and navigation units beyond those the models
// call (hmi_view_entry.h).
#pragma once

#include <cstdint>

#include "hmi_view_entry.h"

// The right-hand frame: each right-hand unit keeps one, fills it and passes it
// to HmiViewInfoFrameUpdate before playing its own objects.
struct tGfxInfoFrame {
  std::uint32_t headlineDeck;  // 0: no headline (the headline text is blanked)
  // The page body: 0 tray, 1 submenu, 2 entertainment source, 3 phone list and
  // call, 4 navigation guidance, 5 and 6 entertainment messages, 7 compass,
  // 8 entertainment menu.
  std::uint32_t trayContentDeck;
  std::uint32_t leftArrow;
  std::uint32_t rightArrow;
  std::uint32_t upArrow;
  std::uint32_t downArrow;
  std::uint32_t bottomDeck;  // 1: the bottom strip with its text; other values blank the text
  std::uint32_t reserved;
  std::uint32_t layout;  // infotainment layout 1, 2 or 3; any other value selects layout 0
  const wchar_t* headlineText;  // may be null
  const wchar_t* bottomText;    // may be null
};

// Applies the frame: the layout's tray form, the decks, the two texts (30
// characters), then the cluster layout 200 ms later.
void HmiViewInfoFrameUpdate(const tGfxInfoFrame* frame);
// The page body shown, -1 before any right-hand page.
std::int32_t HmiViewInfoTrayContentGet(void);
// Infotainment layout 0 in the tab form, then the cluster layout 200 ms later.
void HmiViewInfoFrameLayoutReset(void);

// First-use preparation of the entertainment unit.
void HmiViewEntInit(void);
// First-use preparation of the navigation unit; returns 1.
std::int32_t HmiViewNavInit(void);
