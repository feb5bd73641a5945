// Entry functions of the message centre's general pop-up: a frame (background,
// headline, content, icon and a segmented or continuous progress bar) and the
// list of up to five lines with its cursor and check mark. Every entry runs in
// the HMI Logic Task and reads its records during the call only.
#pragma once

#include <cstdint>

struct tGfxPopupProgress {
  std::uint32_t duration;      // ms; the bar runs 300 ms less, at least 1 ms
  std::uint32_t progressDeck;  // 2 segmented bar, 4 continuous bar, other: the deck without a bar
};

struct tGfxPopupDecks {
  std::uint32_t backgroundDeck;
  std::uint32_t headlineDeck;
  std::uint32_t contentDeck;
};

struct tGfxPopupList {
  wchar_t headline[30];
  wchar_t line[5][30];  // " " is a blank line
  std::uint32_t cursor;     // 0: no cursor
  std::uint32_t check;
  std::uint32_t checkDeck;  // 1: the list has a check mark
  tGfxPopupProgress progress;
};

void HmiViewPopupInit(void);
// 1 while the pop-up is shown (declared with the cluster's queries too).
std::int32_t HmiViewPopupIsShown(void);
// headline and progress may be null; animate 0 sets the decks without playing them.
void HmiViewPopupShow(const wchar_t* headline, const tGfxPopupProgress* progress, const tGfxPopupDecks* decks,
                      std::uint8_t animate);
void HmiViewPopupHide(void);
void HmiViewPopupCursorSet(std::uint32_t cursor, std::int32_t delayMs);
void HmiViewPopupCursorUpdate(std::uint32_t cursor);
void HmiViewPopupListShow(const tGfxPopupList* list, std::uint8_t animate);
void HmiViewPopupListHide(void);
