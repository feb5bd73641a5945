// State, deck and string animations.
#include <cstdlib>
#include <cstring>

#include "scene_dispatch.h"
#include "scene_geometry.h"
#include "scene_object.h"
#include "scene_tables.h"
#include "scene_target.h"

namespace {

bool func_ok(int16_t row) { return row >= 0 && row < hmi_funcs_count; }

// Objects are popped to the top only by built-in functions, which the engine
// does not have yet: no popped parent's transform is composed in.
void apply_pop_transform(int16_t, SceneTransform*) {}

SceneTransform state_transform(const SceneState& s, int16_t object) {
  SceneTransform t = kSceneTransformIdentity;
  sceneGetTransform(s.baseRow, s.offsetRow, &t);
  apply_pop_transform(object, &t);
  return t;
}

void refresh(int16_t o) {
  sceneRefreshTransform(kSceneDynamic, o);
  sceneRefreshSubtreeTransforms(kSceneDynamic, o);
}

// The parent's bounds are redone after the object's own extent, so that they follow the new one.
void recompute(int16_t o) {
  sceneObjectExtent(kSceneDynamic, o, nullptr);
  const int16_t parent = hmi_dobjs[o].parent;
  if (parent >= 0) sceneObjectBounds(parent);
}

void take_attributes(SceneDynObj& o, const SceneState& s) {
  if ((s.flags & kSceneStateKeepFg) == 0) o.fg = s.fg;
  if ((s.flags & kSceneStateKeepBg) == 0) o.bg = s.bg;
  if ((s.flags & kSceneStateKeepPattern) == 0) o.pattern = s.pattern;
  if ((s.flags & kSceneStateKeepBrush) == 0) o.brush = s.brush;
  if ((s.flags & kSceneStateKeepOpacity) == 0) o.opacity = s.opacity;
  // Visibility has no keep flag, so each state taken sets it.
  o.shown = (s.flags & kSceneStateHide) != 0 ? 0 : 1;
}

// Damage is recorded twice: before the base changes, for the old place, and after the extent is
// recomputed, for the new one. Both calls must stay on their side of the change.
uint8_t apply_exact(int16_t oi, const SceneState& s) {
  SceneDynObj& o = hmi_dobjs[oi];
  const SceneTransform st = state_transform(s, oi);
  sceneObjectDamage(kSceneDynamic, oi);
  sceneTransformCopyComposePivot(&o.base, &st, &o.origin);
  refresh(oi);
  take_attributes(o, s);
  recompute(oi);
  sceneObjectDamage(kSceneDynamic, oi);
  return 1;
}

// The fraction (v - a) / (b - a) in 18.14, refined as the fixed-point division
// of the state values does it.
int32_t fraction(int32_t a, int32_t b, int32_t v) {
  // The shift goes through unsigned so that it is defined for negative values; only the low 18
  // bits of each value survive it.
  const int32_t A = static_cast<int32_t>(static_cast<uint32_t>(a) << 14);
  const int32_t B = static_cast<int32_t>(static_cast<uint32_t>(b) << 14);
  const int32_t V = static_cast<int32_t>(static_cast<uint32_t>(v) << 14);
  // Leaving here when the ends are equal also keeps d below from being zero in the division.
  if (B == A || V == A) return 0;
  const int64_t num = static_cast<int64_t>(V) - A;
  const int64_t den = static_cast<int64_t>(B) - A;
  const int32_t n = static_cast<int32_t>(num < 0 ? -num : num);
  const int32_t d = static_cast<int32_t>(den < 0 ? -den : den);
  // r approximates 1/d and c is what is missing from d * r = 1. For a = 0, b = 100, v = 25: r is
  // 163, f starts at 4075, e is 16300 and c is 84; the correction adds 20, giving 4095, where an
  // exact quarter is 4096.
  const int32_t r = static_cast<int32_t>((int64_t{1} << 28) / d);
  int32_t f = sceneFixedMul(n, r);
  const int32_t e = sceneFixedMul(d, r);
  int32_t c = 0x4000 - e;
  if (c != 0) {
    f += static_cast<int32_t>((static_cast<int64_t>(f) * c) >> 14);
    c = static_cast<int32_t>((static_cast<int64_t>(c) * c) >> 14);
    // Each round multiplies f by 1 + c and squares c, so the error shrinks quickly to 0. Squaring
    // 0x4000 gives 0x4000 again, so the loop has to stop on that value too.
    for (int guard = 0; c != 0x4000 && c != 0 && guard < 64; ++guard) {
      f += static_cast<int32_t>((static_cast<int64_t>(c) * f) >> 14);
      c = static_cast<int32_t>((static_cast<int64_t>(c) * c) >> 14);
    }
  }
  if ((num < 0) != (den < 0)) f = -f;
  return f;
}

// Position and scale are blended at one common angle and the turn is added afterwards. tb is
// turned back by d about the image of the object's centre, blended into ta, and the result turned
// by the share g of d. With angles 10 and 50 and f = 0x2000, both ends are blended at angle 10 and
// then turned by 20.
uint8_t interpolate(int16_t oi, const SceneState& a, const SceneState& b, int32_t v) {
  SceneDynObj& o = hmi_dobjs[oi];
  const int32_t f = fraction(a.value, b.value, v);
  SceneTransform T = o.base;
  SceneTransform ta = state_transform(a, oi);
  SceneTransform tb = state_transform(b, oi);
  const int32_t d = tb.angle - ta.angle;
  sceneObjectDamage(kSceneDynamic, oi);
  if (d == 0) {
    sceneTransformInterpolate(&ta, f, &tb);
  } else {
    int32_t px = 0, py = 0;
    sceneTransformPoint(&tb, o.centreX, o.centreY, &px, &py);
    sceneTransformTranslate(&tb, -px, -py);
    sceneTransformRotate(&tb, -d);
    sceneTransformTranslate(&tb, px, py);
    sceneTransformInterpolate(&ta, f, &tb);
    const int32_t g = sceneFixedMul(d, f);
    if (g != 0) {
      int32_t qx = 0, qy = 0;
      sceneTransformPoint(&ta, o.centreX, o.centreY, &qx, &qy);
      sceneTransformTranslate(&ta, -qx, -qy);
      sceneTransformRotate(&ta, g);
      sceneTransformTranslate(&ta, qx, qy);
    }
  }
  sceneTransformCopyComposePivot(&T, &ta, &o.origin);
  o.base = T;
  refresh(oi);
  const bool keep = ((a.flags | b.flags) & kSceneStateKeepOpacity) != 0;
  // This has to be read before take_attributes overwrites the object's opacity: when either state
  // keeps opacity, the target is the value the object had on entry.
  const int16_t targetOpacity = keep ? o.opacity : b.opacity;
  // Colours, pattern, brush and visibility are not blended; they hold the lower state's values
  // until the next state is reached.
  take_attributes(o, a);
  const int32_t cur = o.opacity == -1 ? 255 : o.opacity;
  const int32_t target = targetOpacity == -1 ? 255 : targetOpacity;
  if (cur != target) {
    // An opacity of -1 counts as 255 and is stored as -1 again. From -1 towards 55 at f = 0x2000
    // the step is -100, giving 155.
    const int32_t next = cur + static_cast<int32_t>((static_cast<int64_t>(f) * (target - cur) + 0x2000) >> 14);
    o.opacity = static_cast<int16_t>(next == 255 ? -1 : next);
  }
  recompute(oi);
  sceneObjectDamage(kSceneDynamic, oi);
  return 1;
}

bool states_ok(const SceneFunc& f) {
  return f.object >= 0 && f.object < hmi_dobjs_count && f.count > 0 && f.first >= 0 &&
         f.first + f.count <= hmi_states_count;
}

}  // namespace

// The scan expects the states in ascending order of value. It returns 0, leaving the object
// untouched, when the value lies outside them and the end state on that side does not clamp.
uint8_t sceneStateAnimation(int16_t funcRow, int32_t value) {
  if (!func_ok(funcRow)) return 0;
  const SceneFunc& f = hmi_funcs[funcRow];
  if (!states_ok(f)) return 0;
  const SceneState* s = &hmi_states[f.first];
  const int32_t n = f.count;
  // A single state applies on an exact match only; its clamp flag is not consulted.
  if (n == 1) return s[0].value == value ? apply_exact(f.object, s[0]) : 0;
  for (int32_t k = 0; k < n; ++k) {
    if (s[k].value == value) return apply_exact(f.object, s[k]);
    if ((s[k].flags & kSceneStateClamp) != 0) {
      if (k == 0 && value < s[k].value) return apply_exact(f.object, s[k]);
      if (k == n - 1 && value > s[k].value) return apply_exact(f.object, s[k]);
    }
    if (s[k].value > value) {
      if (k == 0) return 0;
      // The earlier rounds have shown that s[k - 1].value is below value, so the fraction runs
      // between two different ends. With states at 0 and 100, the value 50 arrives here with k =
      // 1.
      return interpolate(f.object, s[k - 1], s[k], value);
    }
  }
  return 0;
}

// The first card with the value supplies the object's children; without a match the deck is left
// empty. The damage call before the switch still sees the old children, the one after it the new.
uint8_t sceneDeckAnimation(int16_t funcRow, int32_t value) {
  if (!func_ok(funcRow)) return 1;
  const SceneFunc& f = hmi_funcs[funcRow];
  if (f.object < 0 || f.object >= hmi_dobjs_count) return 1;
  SceneDynObj& o = hmi_dobjs[f.object];
  const SceneDeck* card = nullptr;
  for (int32_t k = 0; k < f.count; ++k) {
    const int32_t r = f.first + k;
    if (r < 0 || r >= hmi_decks_count) break;
    if (hmi_decks[r].value == value) {
      card = &hmi_decks[r];
      break;
    }
  }
  sceneObjectDamage(kSceneDynamic, f.object);
  o.firstChild = card != nullptr ? card->firstChild : -1;
  o.childCount = card != nullptr ? card->childCount : 0;
  sceneRefreshSubtreeTransforms(kSceneDynamic, f.object);
  recompute(f.object);
  sceneObjectDamage(kSceneDynamic, f.object);
  return 1;
}

uint8_t sceneStringAnimationChar(int16_t funcRow, int32_t value, uint32_t* attr) {
  if (!func_ok(funcRow)) return 1;
  const SceneFunc& f = hmi_funcs[funcRow];
  if (f.first < 0 || f.first >= hmi_custS_count) return 1;
  SceneCustomString& c = hmi_custS[f.first];
  if (attr != nullptr) *attr = c.attr;
  if ((c.flags & kSceneStringDirect) != 0 || value == -1) return 1;
  // The end of a text only sets the restart flag. The characters stay in the buffer until the next
  // one arrives and replaces them.
  if (value == 0) {
    c.flags |= kSceneStringRestart;
    return 1;
  }
  // Room for one more character and the terminator; an owned buffer is
  // released only when it is replaced.
  const int32_t length = c.text != nullptr ? static_cast<int32_t>(std::wcslen(c.text)) : 0;
  // A capacity of 0 marks a text that this code does not own, so the first character always copies
  // it to a new buffer: a text of 5 characters gets 5 + 16 = 21 places.
  if (c.text == nullptr || c.capacity < length + 2) {
    const int32_t size = (c.text == nullptr ? 0 : (length > c.capacity ? length : c.capacity)) + 16;
    auto* text = static_cast<wchar_t*>(std::calloc(static_cast<size_t>(size), sizeof(wchar_t)));
    if (text == nullptr) {
      HmiCodeGenErrorB(L"Out of memory error");
      return 1;
    }
    if (c.text != nullptr) std::wmemcpy(text, c.text, static_cast<size_t>(length));
    if (c.capacity > 0) std::free(c.text);
    c.text = text;
    c.capacity = size;
  }
  const auto ch = static_cast<wchar_t>(sceneCut18(value));
  if ((c.flags & kSceneStringRestart) != 0) {
    c.text[0] = ch;
    c.text[1] = 0;
    c.flags = static_cast<uint8_t>(c.flags & ~kSceneStringRestart);
    return 1;
  }
  if (c.cursor >= 0 && c.cursor < length) {
    // The move overwrites the old terminator, so a new one is written one place further on.
    // Inserting C into ABD with the cursor at 2 gives ABCD.
    std::wmemmove(c.text + c.cursor + 1, c.text + c.cursor, static_cast<size_t>(length - c.cursor));
  } else {
    c.text[length] = ch;
    c.text[length + 1] = 0;
    return 1;
  }
  c.text[c.cursor] = ch;
  c.text[length + 1] = 0;
  return 1;
}
