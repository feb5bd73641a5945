// Stand-in font tables for programs that link no design: the seven design fonts
// of the condensed family, their header rows and pixel formats, and the 525
// glyph slots. Every definition is weak: a linked design's tables replace them.
#include "scene_font_tables.h"

#define HMI_NO_DESIGN_FONTS __attribute__((weak))

HMI_NO_DESIGN_FONTS SceneFontEntry hmi_fonts[kSceneFonts] = {
    {L"-hmi-HMI Linked Sans-medium-r-condensed--27-200-72-72-p-0-iso10646-1", 0},
    {L"-hmi-HMI Linked Sans-medium-r-condensed--25-190-72-72-p-0-iso10646-1", 0},
    {L"-hmi-HMI Linked Sans-medium-r-condensed--33-250-72-72-p-0-iso10646-1", 0},
    {L"-hmi-HMI Linked Sans-medium-r-condensed--29-220-72-72-p-0-iso10646-1", 0},
    {L"-hmi-HMI Linked Sans-medium-r-condensed--23-170-72-72-p-0-iso10646-1", 0},
    {L"-hmi-HMI Linked Sans-medium-r-condensed--32-240-72-72-p-0-iso10646-1", 0},
    {L"-hmi-HMI Linked Sans-medium-r-condensed--24-180-72-72-p-0-iso10646-1", 0},
};
HMI_NO_DESIGN_FONTS extern const int32_t hmi_fonts_count = kSceneFonts;

HMI_NO_DESIGN_FONTS extern const SceneFontHeader hmi_fontHeaders[kSceneFonts] = {
    {75, 0, 27, 34, 0},   {75, 75, 25, 32, 1},  {75, 150, 33, 41, 2}, {75, 225, 29, 37, 3},
    {75, 300, 23, 30, 4}, {75, 375, 32, 41, 5}, {75, 450, 24, 30, 6},
};

HMI_NO_DESIGN_FONTS extern const SceneFontFormat sceneFontFormats[kSceneFonts] = {
    {85840, 27u << 16, 27, 26, 0, 12, 0},   {85840, 25u << 16, 25, 24, 34, 12, 0},
    {85840, 33u << 16, 33, 31, 66, 12, 0},  {85840, 29u << 16, 29, 28, 107, 12, 0},
    {85840, 23u << 16, 23, 23, 144, 12, 0}, {85840, 32u << 16, 32, 31, 174, 12, 0},
    {85840, 24u << 16, 24, 23, 215, 12, 0},
};

HMI_NO_DESIGN_FONTS EglGlyphSlot hmi_fontChars[kSceneGlyphSlots] = {};
