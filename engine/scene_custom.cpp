// Custom animations: the routing of custom values by object type, the clip
// animation, the lookups of an object's custom records, and the conversions of
// the design's control statements.
#include <cstdio>
#include <cwchar>
#include <cstring>
#include <iterator>

#include "scene_dispatch.h"
#include "scene_geometry.h"
#include "scene_object.h"
#include "scene_tables.h"

namespace {

// Attribute values of a clip's custom integers. Width and height form one pair and the two offsets
// the other. A nonzero value in the kClipPaired integer makes each half wait until its partner has
// changed too.
constexpr uint32_t kClipWidth = 1;
constexpr uint32_t kClipXOffset = 2;
constexpr uint32_t kClipYOffset = 4;
constexpr uint32_t kClipHeight = 8;
constexpr uint32_t kClipPaired = 16;

// The hmi_funcs row of the first row of this type in the run whose record has
// the attribute; -1 when none.
int16_t find_func(int16_t type, uint32_t attr, int16_t first, int16_t count) {
  for (int32_t k = 0; k < count; ++k) {
    const int32_t r = first + k;
    // A run that starts at -1 or reaches the end of hmi_funcs ends the search, so the caller gets
    // -1.
    if (r < 0 || r >= hmi_funcs_count) break;
    const SceneFunc& f = hmi_funcs[r];
    if (f.type != type) continue;
    int32_t n = 0;
    uint32_t a = 0;
    switch (type) {
      case kSceneFuncInt:
        n = hmi_custI_count;
        if (f.first >= 0 && f.first < n) a = hmi_custI[f.first].attr;
        break;
      case kSceneFuncFloat:
        n = hmi_custF_count;
        if (f.first >= 0 && f.first < n) a = hmi_custF[f.first].attr;
        break;
      default:
        n = hmi_custS_count;
        if (f.first >= 0 && f.first < n) a = hmi_custS[f.first].attr;
        break;
    }
    // The range test is needed again here: a row with a bad record index leaves a at 0 and would
    // otherwise match a search for attribute 0.
    if (f.first >= 0 && f.first < n && a == attr) return static_cast<int16_t>(r);
  }
  return -1;
}

// Pre-multiplies the base transform by a shift in whole units. The conversion to 18.14 shifts as
// unsigned so that negative offsets work: -3 becomes -49152.
void translate_base(SceneDynObj& o, int32_t x, int32_t y) {
  SceneTransform t = kSceneTransformIdentity;
  t.tx = static_cast<int32_t>(static_cast<uint32_t>(x) << 14);
  t.ty = static_cast<int32_t>(static_cast<uint32_t>(y) << 14);
  sceneTransformPreMultiply(&o.base, &t);
}

// Closes a clip change in a fixed order: the object's extent, then the bounds of its parent, then
// the damage, which so covers the new geometry. The area occupied before the change is damaged by
// the dispatcher, which saved it before the call.
void settle(int16_t object) {
  sceneObjectExtent(kSceneDynamic, object, nullptr);
  const int16_t parent = hmi_dobjs[object].parent;
  if (parent >= 0) sceneObjectBounds(parent);
  sceneObjectDamage(kSceneDynamic, object);
}

}  // namespace

// Routes by the type of the object that owns the row. The value parameter has no name because the
// clip code reads the value from the custom record, where the dispatcher stored it before the
// call. A result of 0 makes the dispatcher skip its damage step.
uint8_t sceneCustomAnimation(int16_t funcRow, int32_t, uint32_t attr, int16_t record) {
  if (funcRow < 0 || funcRow >= hmi_funcs_count) return 0;
  const int16_t object = hmi_funcs[funcRow].object;
  if (object < 0 || object >= hmi_dobjs_count) return 0;
  const SceneDynObj& o = hmi_dobjs[object];
  switch (o.type) {
    case kSceneTypeClip:
      return sceneClipAnimation(object, o.firstCustom, o.customCount, attr, record);
    // Text fields, image objects and skin objects take their values with their
    // own code, which joins the engine later; until then they change nothing.
    default:
      return 0;
  }
}

// Applies a changed size or offset to a clip. attr only selects which pair is handled and record
// is the hmi_custI row that was just written; the numbers themselves come from the custom records.
// A size changes only the rectangle, while an offset also moves the object's base transform and
// refreshes its subtree.
uint8_t sceneClipAnimation(int16_t object, int16_t firstCustom, int16_t customCount, uint32_t attr, int16_t record) {
  if (object < 0 || object >= hmi_dobjs_count || record < 0 || record >= hmi_custI_count) return 0;
  SceneDynObj& o = hmi_dobjs[object];
  if (o.type != kSceneTypeClip || o.typeIndex < 0 || o.typeIndex >= hmi_clips_count) return 0;
  SceneClip& clip = hmi_clips[o.typeIndex];
  const int16_t pairedRow = sceneFindCustomInt(kClipPaired, firstCustom, customCount);
  // A clip without a kClipPaired record counts as unpaired, so each value takes effect at once.
  const int32_t paired = pairedRow >= 0 ? hmi_custI[pairedRow].value : 0;
  // Falls back to the clip's present value, so a design may drive only one half of a pair and the
  // other half stays as it is.
  auto value_of = [&](uint32_t a, int32_t fallback) {
    const int16_t r = sceneFindCustomInt(a, firstCustom, customCount);
    return r >= 0 ? hmi_custI[r].value : fallback;
  };
  uint32_t partnerAttr = 0;
  if (attr == kClipWidth || attr == kClipHeight) {
    partnerAttr = attr == kClipWidth ? kClipHeight : kClipWidth;
  } else if (attr == kClipXOffset || attr == kClipYOffset) {
    partnerAttr = attr == kClipXOffset ? kClipYOffset : kClipXOffset;
  } else {
    return 0;
  }
  const int16_t partner = sceneFindCustomInt(partnerAttr, firstCustom, customCount);
  // The dispatcher sets the changed flag whenever it stores a value, so a set flag on the partner
  // means its new value is still waiting to be applied.
  const bool partnerChanged = partner >= 0 && (hmi_custI[partner].flags & kSceneCustomChanged) != 0;
  // Leaving here keeps this record's own flag set, which is what the other half looks for. With
  // pairing on, width 200 arrives and waits; height 100 then finds the width flagged, and 200 by
  // 100 is applied in one step.
  if (paired != 0 && !partnerChanged) return 0;
  // Both flags are cleared together, so the next paired update again needs two new values.
  if (partner >= 0) hmi_custI[partner].flags = static_cast<uint8_t>(hmi_custI[partner].flags & ~kSceneCustomChanged);
  hmi_custI[record].flags = static_cast<uint8_t>(hmi_custI[record].flags & ~kSceneCustomChanged);
  if (partnerAttr == kClipWidth || partnerAttr == kClipHeight) {
    clip.w = static_cast<int16_t>(value_of(kClipWidth, clip.w));
    clip.h = static_cast<int16_t>(value_of(kClipHeight, clip.h));
    settle(object);
    return 1;
  }
  // The old offset has to be read before clip.x and clip.y are overwritten, because it is needed
  // to undo the earlier shift.
  const int32_t ox = clip.x, oy = clip.y;
  const int32_t nx = value_of(kClipXOffset, clip.x), ny = value_of(kClipYOffset, clip.y);
  // The base transform already contains the negated old offset. Adding it back and then
  // subtracting the new one leaves the difference: going from 10 to 25 shifts by +10 and then by
  // -25, which is -15 in all.
  if (ox != 0 || oy != 0) translate_base(o, ox, oy);
  clip.x = static_cast<int16_t>(nx);
  clip.y = static_cast<int16_t>(ny);
  if (nx != 0 || ny != 0) translate_base(o, -nx, -ny);
  // Transforms come first, the object's own before its subtree's, since settle measures the extent
  // after them.
  sceneRefreshTransform(kSceneDynamic, object);
  sceneRefreshSubtreeTransforms(kSceneDynamic, object);
  settle(object);
  return 1;
}

// Returns the row in hmi_custI, not the hmi_funcs row. The lookups ending in Animation use the
// same search but return an animation index.
int16_t sceneFindCustomInt(uint32_t attr, int16_t first, int16_t count) {
  const int16_t r = find_func(kSceneFuncInt, attr, first, count);
  return r < 0 ? -1 : hmi_funcs[r].first;
}

int16_t sceneFindCustomString(uint32_t attr, int16_t first, int16_t count) {
  const int16_t r = find_func(kSceneFuncString, attr, first, count);
  return r < 0 ? -1 : hmi_funcs[r].first;
}

// Goes from an attribute to the animation that drives it: find_func gives the function row, and
// sceneAnimationOfFunction searches backwards from there.
int16_t sceneFindCustomIntAnimation(uint32_t attr, int16_t first, int16_t count) {
  const int16_t r = find_func(kSceneFuncInt, attr, first, count);
  return r < 0 ? -1 : sceneAnimationOfFunction(kSceneFuncRow, r);
}

int16_t sceneFindCustomFloatAnimation(uint32_t attr, int16_t first, int16_t count) {
  const int16_t r = find_func(kSceneFuncFloat, attr, first, count);
  return r < 0 ? -1 : sceneAnimationOfFunction(kSceneFuncRow, r);
}

int16_t sceneFindCustomStringAnimation(uint32_t attr, int16_t first, int16_t count) {
  const int16_t r = find_func(kSceneFuncString, attr, first, count);
  return r < 0 ? -1 : sceneAnimationOfFunction(kSceneFuncRow, r);
}

// Reverse lookup in two linear steps: the first position in hmi_funcFIndexs that refers to this
// row, then the animation whose run contains that position. Position 7 belongs to an animation
// with first 5 and count 3, which covers 5 to 7. When several animations refer to the row, the
// first reference decides.
int16_t sceneAnimationOfFunction(uint8_t kind, int16_t row) {
  int32_t at = -1;
  for (int32_t i = 0; i < hmi_funcFIndexs_count; ++i) {
    if (hmi_funcFIndexs[i].kind == kind && hmi_funcFIndexs[i].row == row) {
      at = i;
      break;
    }
  }
  if (at < 0) return -1;
  for (int32_t a = 0; a < hmi_funcIndex_count; ++a) {
    const SceneFuncIndexEntry& e = hmi_funcIndex[a];
    if (at >= e.first && at < e.first + e.count) return static_cast<int16_t>(a);
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Control-statement conversions

namespace {

enum class Conv { Int, Float, Text };

}  // namespace

// Rebuilds the format while noting the class of each conversion, scans the text into local
// buffers, then hands the values that were read to their targets in order. Returns the result of
// swscanf, which can be negative, or 0 without sending anything when an argument is null or the
// format is refused.
int32_t sceneScanToAnimations(const wchar_t* text, const wchar_t* format, const SceneScanTarget* targets,
                              int32_t targetCount) {
  if (text == nullptr || format == nullptr) return 0;
  Conv convs[12];
  int32_t n = 0, ints = 0, floats = 0, texts = 0;
  // The format handed to swscanf: every text conversion reads wide characters
  // into its 64-character buffer, at most 63 of them; integers read int and
  // floats float whatever length the design wrote.
  wchar_t scan[512];
  size_t used = 0;
  bool fits = true;
  auto put = [&](wchar_t ch) {
    if (used + 1 < std::size(scan)) {
      scan[used++] = ch;
    } else {
      // A shortened format could break off inside a conversion, so an overflow refuses the whole
      // format after the loop.
      fits = false;
    }
  };
  for (const wchar_t* p = format; *p != 0; ++p) {
    put(*p);
    if (*p != L'%') continue;
    const wchar_t* q = p + 1;
    while (*q != 0 && std::wcschr(L"doxXucneEfgGs%", *q) == nullptr) ++q;
    // No conversion letter follows the percent sign: the rest is copied unchanged and the scan of
    // the format ends.
    if (*q == 0) {
      for (const wchar_t* r = p + 1; *r != 0; ++r) put(*r);
      break;
    }
    const wchar_t* mods = p + 1;
    const wchar_t* modsEnd = q;
    p = q;
    // A literal percent sign reads no value, so it takes neither a slot nor a target.
    if (*q == L'%') {
      for (const wchar_t* r = mods; r != modsEnd; ++r) put(*r);
      put(L'%');
      continue;
    }
    Conv c = Conv::Int;
    if (std::wcschr(L"eEfgG", *q) != nullptr) {
      c = Conv::Float;
      ++floats;
    } else if (*q == L's') {
      c = Conv::Text;
      ++texts;
    } else {
      ++ints;
    }
    // These limits match the sizes of ivals, fvals, tvals and args below.
    if (ints > 12 || floats > 12 || texts > 6 || n >= 12) return 0;
    convs[n++] = c;
    if (c == Conv::Text) {
      // Limits the field width to 63, which leaves room for the terminator: "%s" becomes "%63ls",
      // "%200s" also becomes "%63ls", and "%8s" becomes "%8ls".
      long width = 0;
      for (const wchar_t* r = mods; r != modsEnd; ++r) {
        if (*r >= L'0' && *r <= L'9') width = width * 10 + (*r - L'0');
        if (width > 63) width = 63;
      }
      if (width == 0) width = 63;
      if (width >= 10) put(static_cast<wchar_t>(L'0' + width / 10));
      put(static_cast<wchar_t>(L'0' + width % 10));
      put(L'l');
      put(L's');
    } else {
      for (const wchar_t* r = mods; r != modsEnd; ++r) {
        // Length modifiers are dropped to fit the slots; with its l kept, "%lf" would write a
        // double into a float.
        if (std::wcschr(L"lLhjzt", *r) == nullptr) put(*r);
      }
      // Without the l, swscanf would store a narrow character for %c.
      if (*q == L'c') put(L'l');
      put(*q);
    }
  }
  if (!fits) return 0;
  scan[used] = 0;
  // Every conversion reads into a slot of its own; the slots are handed to
  // swscanf in order. Integers are read as int, floats as float.
  int ivals[12] = {};
  float fvals[12] = {};
  wchar_t tvals[6][64] = {};
  void* args[12] = {};
  int32_t ii = 0, fi = 0, ti = 0;
  for (int32_t k = 0; k < n; ++k) {
    switch (convs[k]) {
      // Each class takes the next free slot of its own array, so "%d %s %f" uses ivals[0],
      // tvals[0] and fvals[0].
      case Conv::Int: args[k] = &ivals[ii++]; break;
      case Conv::Float: args[k] = &fvals[fi++]; break;
      case Conv::Text: args[k] = tvals[ti++]; break;
    }
  }
  // All twelve pointers are passed whatever the format holds; swscanf ignores surplus arguments.
  const int result = std::swscanf(text, scan, args[0], args[1], args[2], args[3], args[4], args[5], args[6],
                                  args[7], args[8], args[9], args[10], args[11]);
  const int32_t assigned = result < 0 ? 0 : result;
  // Only values really read are passed on: scanning "12 abc" with "%d %d" assigns one value, and
  // the second target stays untouched.
  for (int32_t k = 0; k < n && k < assigned && k < targetCount; ++k) {
    const SceneScanTarget& t = targets[k];
    if (t.target == nullptr) continue;
    // With kind 0 the target is the name of an animation or built-in; otherwise it is the address
    // of an int32_t or of a 64-character buffer.
    if (t.kind == 0) {
      const auto* name = static_cast<const wchar_t*>(t.target);
      switch (convs[k]) {
        case Conv::Int: sceneSendNamedValue(name, *static_cast<int*>(args[k])); break;
        // The cast cuts towards zero, so 2.9 is sent as 2 and -2.9 as -2.
        case Conv::Float: sceneSendNamedValue(name, static_cast<int32_t>(*static_cast<float*>(args[k]))); break;
        case Conv::Text: sceneSendNamedText(name, static_cast<const wchar_t*>(args[k])); break;
      }
    } else {
      switch (convs[k]) {
        case Conv::Int: *static_cast<int32_t*>(t.target) = *static_cast<int*>(args[k]); break;
        case Conv::Float:
          *static_cast<int32_t*>(t.target) = static_cast<int32_t>(*static_cast<float*>(args[k]));
          break;
        // All 64 elements of the target are written, since wcsncpy pads short texts with zeros.
        case Conv::Text: std::wcsncpy(static_cast<wchar_t*>(t.target), static_cast<const wchar_t*>(args[k]), 63);
          static_cast<wchar_t*>(t.target)[63] = 0;
          break;
      }
    }
  }
  return result;
}

// Base 0 lets the prefix choose the number system: "0x1F" gives 31, "010" gives 8 and "10" gives
// 10. Text that holds no number sends 0.
uint8_t sceneAssignText(const wchar_t* to, const wchar_t* text) {
  const long v = text != nullptr ? std::wcstol(text, nullptr, 0) : 0;
  return sceneSendNamedValue(to, static_cast<int32_t>(v));
}

// The longest result, "-2147483648", needs 12 characters with its terminator.
uint8_t sceneAssignNumberAsText(const wchar_t* to, int32_t value) {
  wchar_t buf[16];
  std::swprintf(buf, 16, L"%d", value);
  return sceneSendNamedText(to, buf);
}

// The order is that of the texts, not of the numbers: "007" differs from 7, and "10" sorts before
// 9. A null text compares as an empty one.
int32_t sceneCompareTextNumber(const wchar_t* text, int32_t value) {
  wchar_t buf[16];
  std::swprintf(buf, 16, L"%d", value);
  return std::wcscmp(text != nullptr ? text : L"", buf);
}

// Appends ".0" when the text has no point, so "5" becomes "5.0" while "5.25" is copied unchanged.
void sceneFloatText(const wchar_t* in, wchar_t* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  const wchar_t* src = in != nullptr ? in : L"";
  std::swprintf(out, static_cast<size_t>(size), L"%ls%ls", src, std::wcschr(src, L'.') != nullptr ? L"" : L".0");
}
