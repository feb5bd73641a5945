/*
 * Splits a dash-separated font name into fields and turns the given ones into a SceneFontQuery.
 * sceneParseFontName clears the query, lets parse choose a field list by the number of dashes and
 * fill a Parsed, and then maps the texts to attribute ids and values. A name that breaks a field
 * rule is rejected as a whole, before any attribute is set.
 */
#include "scene_font_name.h"

#include <climits>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

enum Field { prefix, foundry, family, weight, slant, setWidth, addStyle, pixelSize, pointSize, xRes, yRes, spacing,
             avgWidth, registry, encoding, fieldCount };

bool numeric(Field f) { return f == pixelSize || f == pointSize || f == xRes || f == yRes || f == avgWidth; }

// The longest text a field may have; parse rejects a longer one instead of cutting it, so a slant
// of "ita" fails the whole name.
size_t room(Field f) {
  if (f == slant) return 2;
  if (f == spacing) return 1;
  return 255;
}

// The fields of each short form, by the number of dashes in the name.
const Field kForm6[] = {foundry, family, weight, slant, setWidth, pointSize};
// No short form has a prefix: the first character already belongs to the foundry, and a leading
// dash means an empty foundry.
const Field kForm7[] = {foundry, family, weight, slant, setWidth, pixelSize, pointSize};
const Field kForm8[] = {foundry, family, weight, slant, setWidth, addStyle, pixelSize, pointSize};
const Field kForm10[] = {foundry, family, weight, slant, setWidth, addStyle, pixelSize, pointSize, xRes, yRes};
const Field kForm12[] = {foundry, family, weight, slant, setWidth, addStyle, pixelSize, pointSize, xRes, yRes,
                         spacing, avgWidth};
const Field kForm13[] = {foundry, family, weight, slant, setWidth, addStyle, pixelSize, pointSize, xRes, yRes,
                         spacing, avgWidth, registry};
const Field kFull[] = {prefix, foundry, family, weight, slant, setWidth, addStyle, pixelSize, pointSize, xRes, yRes,
                       spacing, avgWidth, registry, encoding};

// A field that is "*" or not in the form stays not given, with empty text and number 0; an empty
// field is given.
struct Parsed {
  bool given[fieldCount] = {};   // specified (anything but "*")
  std::wstring text[fieldCount];
  int32_t number[fieldCount] = {};
};

bool read_number(const std::wstring& s, int32_t* out) {
  int64_t v = 0;
  for (wchar_t c : s) {
    // Only the low 8 bits are tested, so the character 0x137 counts as the digit 7. An empty text
    // skips the loop and yields 0.
    const unsigned low = static_cast<unsigned>(c) & 0xFFu;
    if (low < '0' || low > '9') return false;
    v = v * 10 + (low - '0');
    if (v > INT32_MAX) v = INT32_MAX;  // saturates: sizes are not used beyond the query
  }
  *out = static_cast<int32_t>(v);
  return true;
}

bool parse(const wchar_t* name, Parsed* p) {
  int dashes = 0;
  for (const wchar_t* c = name; *c != 0; ++c) dashes += *c == L'-';
  const Field* form = kFull;
  size_t n = sizeof(kFull) / sizeof(kFull[0]);
  switch (dashes) {
    case 6: form = kForm6; n = 6; break;
    case 7: form = kForm7; n = 7; break;
    case 8: form = kForm8; n = 8; break;
    case 10: form = kForm10; n = 10; break;
    case 12: form = kForm12; n = 12; break;
    case 13: form = kForm13; n = 13; break;
    // Any other count is read as the full form, which fails below when there are too few dashes.
    default: break;
  }
  const wchar_t* c = name;
  bool ended = false;
  for (size_t i = 0; i < n; ++i) {
    const Field f = form[i];
    if (ended) {
      if (f == encoding) break;  // the encoding only when anything follows the registry
      return false;              // the name ends before the last field of its form
    }
    const wchar_t* end = std::wcschr(c, L'-');
    if (end == nullptr) end = c + std::wcslen(c);
    std::wstring s(c, static_cast<size_t>(end - c));
    ended = *end == 0;
    c = ended ? end : end + 1;
    if (s.size() > room(f)) return false;
    if (s == L"*") continue;
    p->given[f] = true;
    p->text[f] = s;
    if (numeric(f) && !read_number(s, &p->number[f])) return false;
  }
  return true;
}

// cap counts the terminator: a room of 80 keeps 79 characters.
void copy_cut(wchar_t* dst, size_t cap, const std::wstring& s) {
  const size_t k = s.size() < cap - 1 ? s.size() : cap - 1;
  std::wmemcpy(dst, s.data(), k);
  dst[k] = 0;
}

}  // namespace

SceneFontNameResult sceneParseFontName(const wchar_t* name, SceneFontQuery* q) {
  std::memset(q, 0, sizeof(*q));
  if (name == nullptr) return SceneFontNameResult::unparsable;
  Parsed p;
  if (!parse(name, &p)) return SceneFontNameResult::unparsable;
  // Either of the two is enough, and an empty text counts. On this result the query stays all
  // zero.
  if (!p.given[family] && !p.given[foundry]) return SceneFontNameResult::noFamily;

  // Comparisons are exact, so "Bold" gets weight 0 like any unknown or missing weight.
  q->weight = p.text[weight] == L"bold" ? 50 : p.text[weight] == L"demibold" ? 25 : 0;
  q->slant = (p.text[slant] == L"i" || p.text[slant] == L"o") ? 2 : 1;
  // Each attribute has its own slot, and a skipped one keeps the 0 from the memset.
  if (p.given[pixelSize] && p.number[pixelSize] != 0) {
    q->attrs[0] = kSceneFontAttrPixelSize;
    q->pixelSize = p.number[pixelSize];
  }
  q->attrs[1] = kSceneFontAttrWeight;
  q->attrs[2] = kSceneFontAttrSlant;
  const std::wstring& sp = p.text[spacing];
  if (p.given[spacing] && (sp == L"m" || sp == L"c" || sp == L"p")) {
    q->attrs[3] = kSceneFontAttrSpacing;
    q->spacing = sp == L"p" ? 4 : 3;
  }
  if (p.given[registry]) {
    q->attrs[4] = kSceneFontAttrCharset;
    const std::wstring& r = p.text[registry];
    q->charset = (r == L"unicode" || r == L"Unicode" || r == L"UNICODE") ? 6 : 5;
  }
  if (p.given[foundry]) {
    q->attrs[5] = kSceneFontAttrFoundry;
    copy_cut(q->foundry, sizeof(q->foundry) / sizeof(wchar_t), p.text[foundry]);
  }
  if (p.given[family]) {
    q->attrs[6] = kSceneFontAttrFamily;
    copy_cut(q->family, sizeof(q->family) / sizeof(wchar_t), p.text[family]);
  }
  return SceneFontNameResult::ok;
}
