// Font names of the design (dash-separated: foundry, family, weight, slant, set
// width, add style, pixel size, point size, x and y resolution, spacing, average
// width, registry, encoding) turned into a font query for the render layer's
// font listing.
#pragma once

#include <cstdint>

// Attribute ids of a font query.
constexpr int32_t kSceneFontAttrCharset = 1;
constexpr int32_t kSceneFontAttrFamily = 2;
constexpr int32_t kSceneFontAttrSlant = 3;
constexpr int32_t kSceneFontAttrWeight = 4;
constexpr int32_t kSceneFontAttrSpacing = 5;
constexpr int32_t kSceneFontAttrPixelSize = 6;
constexpr int32_t kSceneFontAttrFoundry = 7;

// The query handed to egl_ListFonts: the attribute ids in the order pixel size,
// weight, slant, spacing, character set, foundry, family (an absent one is 0),
// and their values.
struct SceneFontQuery {
  int32_t attrs[7];
  int32_t pixelSize;
  int32_t weight;   // 50 bold, 25 demibold, 0 other
  int32_t slant;    // 2 italic or oblique, 1 other
  int32_t spacing;  // 3 fixed pitch, 4 proportional
  int32_t charset;  // 6 unicode, 5 other
  wchar_t foundry[80];
  wchar_t family[40];
};

enum class SceneFontNameResult { ok, unparsable, noFamily };

// Parses a font name; on ok the query is filled.
SceneFontNameResult sceneParseFontName(const wchar_t* name, SceneFontQuery* query);
