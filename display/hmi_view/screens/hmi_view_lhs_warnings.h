// The message-centre warnings unit's own steps beyond the entries the warning
// logic calls (hmi_view_entry.h) and the queries the cluster layout asks
// (hmi_view_cluster.h). Every function runs in the HMI Logic Task.
#pragma once

#include <cstdint>

#include "hmi_view_entry.h"

// Binds the unit's design names and puts the frame at "not shown".
void HmiViewWrnInit(void);
// The text page: background, icon, the four lines (two lines beside an icon
// move down one row when lines 3 and 4 are blank), then the frame and the
// cluster layout.
void HmiViewWrnPageSet(std::uint32_t backgroundDeck, std::uint32_t icon, std::uint32_t fourLines,
                       const wchar_t* line1, const wchar_t* line2, const wchar_t* line3, const wchar_t* line4);
// Shows the frame: fades in on the first page after a hide, else at once.
void HmiViewWrnFrameShow(void);
// Bottom strip 0 or 1; other values change nothing.
void HmiViewWrnBottomDeckSet(std::uint32_t state);
