// Dispatch of values to animations by index and by name, the name lookups and
// the reads of current values.
#include "scene_dispatch.h"

#include <atomic>

#include "scene_builtins.h"
#include "scene_object.h"
#include "scene_tables.h"
#include "scene_target.h"

// Optional hooks, one for sends by name and one for sends by index. They are called before the
// name or index is checked, so they also see values that reach nothing, and a text shows up as one
// call per character.
SceneReportFunc SceneReportFuncPtr = nullptr;
SceneReportFuncId SceneReportFuncIdPtr = nullptr;
// While this is nonzero, finish leaves the when queue alone.
uint8_t sceneInWhen = 0;

namespace {

// The last successful cached lookup. Lookups come from several threads, so the
// one slot is atomic; a stale slot is harmless because its name is compared.
std::atomic<int16_t> g_lookupCache{-1};
// Counts the lookups that the cached slot could not answer.
std::atomic<uint32_t> g_searches{0};

// True for the design's own animations only; built-in indexes start at hmi_funcIndex_count.
bool anim_ok(int32_t index) { return index >= 0 && index < hmi_funcIndex_count; }

int32_t builtin_row(const wchar_t* name) { return sceneFindBuiltin(name); }
uint8_t call_builtin(int32_t row, int32_t value) {
  return row < 0 ? 0 : static_cast<uint8_t>(sceneCallBuiltinByIndex(static_cast<uint32_t>(row), value));
}

// Damage of the rectangle an object had before its custom animation ran and of
// the one it has now (a text that grew, a field moved on being aligned).
void damage_saved(int16_t object, const SceneRect& saved) {
  if (sceneObjHidden(object, kSceneDynamic)) return;
  // The rectangle carries no layer number, so the shared sceneExtentLayer is set before the
  // rectangle is added.
  sceneExtentLayer = sceneObjExtentLayer(object, kSceneDynamic);
  sceneAddDamageRect(&saved);
  sceneObjectDamage(kSceneDynamic, object);
}

SceneRect bounds_of(int16_t object) {
  SceneRect r{0, 0, 0, 0};
  sceneObjRect(kSceneDynamic, object, &r);
  return r;
}

// A custom integer (type 5) or float (type 4) row with value v.
uint8_t run_custom_number(int16_t funcRow, const SceneFunc& f, int32_t v, bool isFloat) {
  const int32_t count = isFloat ? hmi_custF_count : hmi_custI_count;
  if (f.first < 0 || f.first >= count) return 0;
  SceneCustom& c = isFloat ? hmi_custF[f.first] : hmi_custI[f.first];
  int32_t x = sceneCut18(v);
  // Float records are kept in 18.14, so the stored value is brought back to whole units before it
  // is compared.
  const int32_t present = isFloat ? sceneFixedToInt(c.value) : c.value;
  const bool always = (c.flags & kSceneCustomAlways) != 0;
  // A repeated value stops here, without animation or damage, unless the record asks to run on
  // each send.
  if (!always && present == x) return 0;
  // The order of the three range rules matters. With limits 0 to 100 and a value of 130, ignoring
  // keeps the old value, clamping gives 100 and zeroing gives 0. Ignoring returns before the
  // record is touched, and a clamped value is already inside the limits when the zero rule is
  // tested.
  if ((c.flags & kSceneCustomIgnoreOutside) != 0 && (x < c.minimum || x > c.maximum)) return 0;
  if ((c.flags & kSceneCustomClamp) != 0) x = x < c.minimum ? c.minimum : (x > c.maximum ? c.maximum : x);
  if ((c.flags & kSceneCustomZeroOutside) != 0 && (x < c.minimum || x > c.maximum)) x = 0;
  // Flag and value must be stored before sceneCustomAnimation runs, because the clip code reads
  // both from the record.
  c.flags |= kSceneCustomChanged;
  c.value = isFloat ? static_cast<int32_t>(static_cast<uint32_t>(x) << 14) : x;
  // Taken before the animation, which may move or resize the object; damage_saved needs the old
  // rectangle.
  const SceneRect saved = bounds_of(f.object);
  // The value stays stored even when nothing changed on screen, as with the first half of a paired
  // clip setting.
  if (sceneCustomAnimation(funcRow, v, c.attr, f.first) == 0) return 0;
  damage_saved(f.object, saved);
  return 1;
}

// Runs the rows of a design animation; the changed flag. *last receives v as
// last read.
uint8_t run_rows(int32_t index, int32_t value, int32_t* last) {
  // The old value is kept for the deck rows, because the table entry is overwritten before any row
  // runs.
  const int32_t previous = hmi_curValue[index];
  hmi_curValue[index] = value;
  uint8_t changed = 0;
  const SceneFuncIndexEntry& e = hmi_funcIndex[index];
  int32_t v = value;
  for (int32_t k = 0; k < e.count; ++k) {
    const int32_t r = e.first + k;
    if (r < 0 || r >= hmi_funcFIndexs_count) break;
    v = hmi_curValue[index];  // an earlier when-function may have changed it
    const SceneFuncRef& ref = hmi_funcFIndexs[r];
    if (ref.kind == kSceneWhenRow) {
      if (sceneCallWhen(ref.row, static_cast<int16_t>(index)) != 0) changed = 1;
      continue;
    }
    if (ref.kind != kSceneFuncRow || ref.row < 0 || ref.row >= hmi_funcs_count) continue;
    const SceneFunc& f = hmi_funcs[ref.row];
    switch (f.type) {
      case kSceneFuncState: {
        if (f.object < 0 || f.object >= hmi_dobjs_count) break;
        SceneDynObj& o = hmi_dobjs[f.object];
        // A state is skipped only when the same animation sent the same value last. If another
        // animation has set the object's state in between, the value is applied again.
        if (o.lastStateAnim == index && o.lastStateValue == v) break;
        o.lastStateAnim = static_cast<int16_t>(index);
        o.lastStateValue = v;
        if (sceneStateAnimation(ref.row, v) != 0) changed = 1;
        break;
      }
      case kSceneFuncDeck:
        // Decks compare with the animation's own previous value, not with a record kept in the
        // object.
        if (sceneCut18(v) == sceneCut18(previous)) break;
        if (sceneDeckAnimation(ref.row, v) != 0) changed = 1;
        break;
      case kSceneFuncString: {
        uint32_t attr = 0;
        // The character is taken in first, and this call also supplies the attribute for the
        // custom animation. There is no test for equal values, since a repeated value is a further
        // character, like the second l in "hello".
        sceneStringAnimationChar(ref.row, v, &attr);
        const SceneRect saved = bounds_of(f.object);
        if (sceneCustomAnimation(ref.row, v, attr, f.first) != 0) {
          damage_saved(f.object, saved);
          changed = 1;
        }
        break;
      }
      case kSceneFuncFloat:
        if (run_custom_number(ref.row, f, v, true) != 0) changed = 1;
        break;
      case kSceneFuncInt:
        if (run_custom_number(ref.row, f, v, false) != 0) changed = 1;
        break;
      default:
        break;
    }
  }
  // The last row may have been a when-function that replaced the value, so it is read once more
  // for *last.
  if (e.count > 0) v = hmi_curValue[index];
  if (last != nullptr) *last = v;
  return changed;
}

// Ends a send by running the when queue. A send made while sceneInWhen is set returns without
// doing so, which keeps the queue from being started again from inside itself. The result is 1
// when the queue changed something, otherwise the caller's own flag.
uint8_t finish(uint8_t changed) {
  if (sceneInWhen != 0) return changed;
  return sceneRunWhenQueue() != 0 ? 1 : changed;
}

// Tells whether the animation's run refers to a function row of this type. Negative and built-in
// indexes give false.
bool has_row_type(int32_t index, int16_t type) {
  if (!anim_ok(index)) return false;
  const SceneFuncIndexEntry& e = hmi_funcIndex[index];
  for (int32_t k = 0; k < e.count; ++k) {
    const int32_t r = e.first + k;
    if (r < 0 || r >= hmi_funcFIndexs_count) break;
    const SceneFuncRef& ref = hmi_funcFIndexs[r];
    if (ref.kind == kSceneFuncRow && ref.row >= 0 && ref.row < hmi_funcs_count && hmi_funcs[ref.row].type == type) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Tries the cached index first and searches the table only when the name there differs. Names that
// are not found are not cached, so each such lookup searches again.
int16_t sceneFindAnimation(const wchar_t* name) {
  if (name == nullptr) return -1;
  const int16_t cached = g_lookupCache.load(std::memory_order_relaxed);
  // The range is checked before the name is read. Relaxed ordering is enough because the slot
  // holds just an index, which is verified against the table here.
  if (cached >= 0 && cached < hmi_funcIndex_count && std::wcscmp(hmi_funcIndex[cached].name, name) == 0) return cached;
  g_searches.fetch_add(1, std::memory_order_relaxed);
  const int16_t found = sceneSearchFuncIndex(name);
  if (found >= 0) g_lookupCache.store(found, std::memory_order_relaxed);
  return found;
}

uint32_t sceneFindAnimationSearches() { return g_searches.load(std::memory_order_relaxed); }

// Gives design animations and built-ins one common index range: with 200 animations, built-in row
// 3 gets index 203, and sceneSendIndexedValue subtracts the count again. A design animation hides
// a built-in of the same name.
int32_t sceneLookupName(const wchar_t* name) {
  const int16_t i = sceneSearchFuncIndex(name);
  if (i >= 0) return i;
  const int32_t b = builtin_row(name);
  return b < 0 ? b : hmi_funcIndex_count + b;
}

// An unknown name gives 0, which the caller cannot tell from a stored 0.
int32_t sceneGetValue(const wchar_t* name) {
  const int16_t i = sceneFindAnimation(name);
  return i < 0 ? 0 : hmi_curValue[i];
}

// Uses the first string row of the animation and does not return null; the fallback is an empty
// text. The result points to the record's own text, not to a copy.
const wchar_t* sceneGetStringValue(const wchar_t* name) {
  const int16_t i = sceneFindAnimation(name);
  if (i < 0) return L"";
  const SceneFuncIndexEntry& e = hmi_funcIndex[i];
  for (int32_t k = 0; k < e.count; ++k) {
    const int32_t r = e.first + k;
    if (r < 0 || r >= hmi_funcFIndexs_count) break;
    const SceneFuncRef& ref = hmi_funcFIndexs[r];
    if (ref.kind != kSceneFuncRow || ref.row < 0 || ref.row >= hmi_funcs_count) continue;
    const SceneFunc& f = hmi_funcs[ref.row];
    if (f.type != kSceneFuncString) continue;
    if (f.first < 0 || f.first >= hmi_custS_count || hmi_custS[f.first].text == nullptr) return L"";
    return hmi_custS[f.first].text;
  }
  return L"";
}

uint8_t sceneIsStringAnimation(int32_t index) { return has_row_type(index, kSceneFuncString) ? 1 : 0; }
uint8_t sceneIsStringAnimationByName(const wchar_t* name) { return sceneIsStringAnimation(sceneSearchFuncIndex(name)); }
uint8_t sceneIsFloatAnimation(int32_t index) { return has_row_type(index, kSceneFuncFloat) ? 1 : 0; }
uint8_t sceneIsFloatAnimationIndex(int16_t index) { return sceneIsFloatAnimation(index); }
uint8_t sceneIsFloatAnimationByName(const wchar_t* name) { return sceneIsFloatAnimation(sceneSearchFuncIndex(name)); }
// Differs from sceneIsFloatAnimationByName only in using the cached lookup.
uint8_t sceneIsFloatAnimationNamed(const wchar_t* name) { return sceneIsFloatAnimation(sceneFindAnimation(name)); }

// Indexes from hmi_funcIndex_count upwards address the built-in rows. The when queue is handled at
// the end even if no row changed anything.
uint8_t sceneSendIndexedValue(int32_t index, int32_t value) {
  if (SceneReportFuncIdPtr != nullptr) SceneReportFuncIdPtr(index, value);
  if (index < 0) return 0;
  uint8_t changed = 0;
  if (anim_ok(index)) {
    changed = run_rows(index, value, nullptr);
  } else {
    call_builtin(index - hmi_funcIndex_count, value);  // its result is not a change
  }
  return finish(changed);
}

// A name may belong to both a design animation and a built-in, and then both run, the animation
// first. Here the built-in's flag counts as a change, unlike in the send by index.
uint8_t sceneSendNamedValue(const wchar_t* name, int32_t value) {
  if (SceneReportFuncPtr != nullptr) SceneReportFuncPtr(name, value);
  if (name == nullptr) return 0;
  uint8_t changed = 0;
  int32_t v = value;
  const int16_t index = sceneSearchFuncIndex(name);
  if (index >= 0) changed = run_rows(index, value, &v);
  const int32_t b = builtin_row(name);
  // The built-in receives v, which when-functions of the animation may have altered, not the value
  // originally sent.
  if (b >= 0 && call_builtin(b, v) != 0) changed = 1;
  return finish(changed);
}

// Sends a text as one complete named send per character and then the closing 0: "ab" goes out as
// 97, 98 and 0. A null or empty text sends just the 0. The result is nonzero when at least one of
// the sends changed something.
uint8_t sceneSendNamedText(const wchar_t* name, const wchar_t* text) {
  uint8_t changed = 0;
  if (text != nullptr) {
    for (const wchar_t* p = text; *p != 0; ++p) {
      // A character outside the 16-bit range becomes the replacement character;
      // its low 16 bits would be another character or a terminator.
      const uint32_t c = static_cast<uint32_t>(*p);
      changed |= sceneSendNamedValue(name, static_cast<int32_t>(c > 0xFFFF ? 0xFFFDu : c));
    }
  }
  changed |= sceneSendNamedValue(name, 0);
  return changed;
}

// Passes the value on only while the target is open; otherwise it is dropped before the report
// hook sees it.
int8_t sceneTargetSendIndexedValue(int32_t index, int32_t value) {
  if (sceneTargetState() != kSceneTargetOpen) return 0;
  return static_cast<int8_t>(sceneSendIndexedValue(index, value));
}

int8_t sceneTargetSendNamedValue(const wchar_t* name, int32_t value) {
  if (sceneTargetState() != kSceneTargetOpen) return 0;
  return static_cast<int8_t>(sceneSendNamedValue(name, value));
}
