// Skins: the skin object's file restyles design objects at run time. Each line
// of the skin file names one object ("_OBJ=") or a named group ("_NAME=") and
// gives new colours, a brush, a font, a picture or a position by one of nine
// anchor points; every change goes through the built-in functions. The file
// may carry a byte-order mark for UTF-8, UTF-16 or 32-bit units in either
// order; without one each byte is a character.
//
// A line looks like
//   _NAME="Left Dial" _FG="#303840" _POSX="20" _POSY="40" _ANCHOR="TOPLEFT"
// Lines whose first character other than a space is '#' are comments. Values
// stand in double quotes; a quote inside a value is written \" (the backslash
// stays part of the value). Paths (the skin file, the picture prefix and the
// pictures) must be printable ASCII without "..": any other is refused.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cwchar>

// The prepared form of one skin line.
struct SceneSkinEntry {
  int32_t id;               // object id, or the first hmi_children slot when slotCount > 0; < 0 skips
  int16_t slotCount;
  uint8_t flags;
  int32_t brush;
  int16_t x;
  int16_t y;
  int8_t anchor;
  int16_t font;             // row of hmi_fonts, -1 none
  uint32_t fg;              // 0x00RRGGBB
  uint32_t bg;
  const wchar_t* picture;
};

// Apply flags of one line.
constexpr uint8_t kSceneSkinFg = 0x01;
constexpr uint8_t kSceneSkinBg = 0x02;
constexpr uint8_t kSceneSkinBrush = 0x04;
constexpr uint8_t kSceneSkinFont = 0x08;
constexpr uint8_t kSceneSkinImage = 0x10;
constexpr uint8_t kSceneSkinPosition = 0x20;

// Keys of a skin line, by row: value type 0 integer, 1 text.
struct SceneSkinToken {
  uint32_t type;
  const wchar_t* key;
};
constexpr int32_t kSceneSkinTokenCount = 10;
extern const SceneSkinToken stSceneSkinTokens[kSceneSkinTokenCount];
// The anchor names; 6 ("BOTTOMLEFT") stands for any unknown one.
extern const wchar_t* const strAnchorOptions[9];

// Longest line in characters (the rest of a longer line is read as the next).
constexpr int32_t kSceneSkinLineMax = 1023;
extern wchar_t sceneSkinLine[kSceneSkinLineMax + 1];
// Capacity of the value buffers and of the joined picture path.
constexpr int32_t kSceneSkinValueMax = 1025;

// 1; empties the row's prepared list pointer and resolves the built-in rows.
int32_t sceneSkinInit(int16_t skinRow);
// The skin object's custom values: attribute 1 the file name, 4 the picture
// prefix (texts), 2 a non-zero value applies the skin. 1 when it was applied.
uint8_t sceneSkinAnimation(int16_t object, int16_t firstCustom, int16_t customCount, uint32_t attr,
                           int16_t record, int32_t value);
// Opens the file and decides its encoding from its mark; null when it cannot.
std::FILE* sceneSkinOpen(const char* path);
// 0 with the next line in sceneSkinLine; -1 at the end or with no file open.
int32_t sceneSkinReadLine();
// The value of the key of row keyRow in the current line: a text (out holds
// kSceneSkinValueMax characters) or an integer. 0, or -1 when absent.
int32_t sceneSkinGetField(int32_t keyRow, wchar_t* text, int32_t* number);
void sceneSkinClose();
// The object's anchor point (18.14, window offsets added): 1, or 0 when no
// object has the id.
int32_t sceneSkinAnchorPoint(uint32_t id, int8_t anchor, int32_t* x, int32_t* y);
// Moves the object by (dx, dy) (18.14): 1, or 0 when no object has the id.
int32_t sceneSkinMove(uint32_t id, int32_t dx, int32_t dy);
