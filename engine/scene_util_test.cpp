// The wide formatter (format rewriting, the build-time check of formats against
// their arguments, the output bounded by the caller's buffer) and the number
// parse.
#include "scene_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <cwchar>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using scene_format_detail::CheckFor;

// Runs one formatting call on a 64-character buffer and hands back its text; the call's own return
// value goes to result when that is given.
std::wstring Formatted(const std::function<int(wchar_t*, std::size_t)>& run, int* result = nullptr) {
  wchar_t out[64];
  const int n = run(out, 64);
  if (result != nullptr) *result = n;
  return out;
}

TEST(SceneWsprintf, FormatsWithTheNarrowConventions) {
  struct Case {
    const char* name;
    std::function<int(wchar_t*, std::size_t)> run;
    std::wstring want;
  };
  // Each call sits in its own lambda because a SceneFormat is built from a constant at compile
  // time, so a format read from a table at run time could not be passed.
  const Case cases[] = {
      {"number and text", [](wchar_t* o, std::size_t n) { return sceneWsprintf(o, n, L"%d %s", 5, L"ab"); }, L"5 ab"},
      {"doubled percent", [](wchar_t* o, std::size_t n) { return sceneWsprintf(o, n, L"%%"); }, L"%"},
      {"no conversion", [](wchar_t* o, std::size_t n) { return sceneWsprintf(o, n, L"plain"); }, L"plain"},
      {"padded text", [](wchar_t* o, std::size_t n) { return sceneWsprintf(o, n, L"[%-4s]", L"ab"); }, L"[ab  ]"},
      {"text given as wide", [](wchar_t* o, std::size_t n) { return sceneWsprintf(o, n, L"%ls", L"xy"); }, L"xy"},
      {"character", [](wchar_t* o, std::size_t n) { return sceneWsprintf(o, n, L"<%c>", L'\u00e9'); }, L"<\u00e9>"},
      {"colour", [](wchar_t* o, std::size_t n) { return sceneWsprintf(o, n, L"#%06lx", 0xABCUL); }, L"#000abc"},
      {"precision argument", [](wchar_t* o, std::size_t n) { return sceneWsprintf(o, n, L"%.*d", 3, 7); }, L"007"},
      {"floating", [](wchar_t* o, std::size_t n) { return sceneWsprintf(o, n, L"%5.2f", 3.14159); }, L" 3.14"},
      {"text buffer", [](wchar_t* o, std::size_t n) {
         // The array is passed by value as a template argument and so arrives as a wchar_t
         // pointer, which counts as a wide text.
         wchar_t name[8] = L"speed";
         return sceneWsprintf(o, n, L"%s=%u%%", name, 120u);
       }, L"speed=120%"},
  };
  for (const Case& c : cases) {
    int n = 0;
    EXPECT_EQ(Formatted(c.run, &n), c.want) << c.name;
    // The return value counts the characters without the terminator.
    EXPECT_EQ(n, static_cast<int>(c.want.size())) << c.name;
  }
}

TEST(SceneWsprintf, NeverWritesPastTheCallersCapacity) {
  // Room for three characters and the terminator, followed by guards.
  wchar_t out[8];
  // The guard characters fill the whole buffer first, so a write past the stated capacity of 4
  // would show from index 4 on.
  std::wmemset(out, L'#', 8);
  EXPECT_EQ(sceneWsprintf(out, 4, L"%s", L"abcdefg"), -1);
  EXPECT_EQ(std::wstring(out), L"abc");
  EXPECT_EQ(std::wstring(out + 4, 4), L"####");

  std::wmemset(out, L'#', 8);
  // Three digits and the terminator fill the capacity exactly, which still counts as fitting and
  // returns 3, not -1.
  EXPECT_EQ(sceneWsprintf(out, 4, L"%d", 123), 3);
  EXPECT_EQ(std::wstring(out), L"123");
  EXPECT_EQ(out[4], L'#');

  std::wmemset(out, L'#', 8);
  // With no room even for a terminator, nothing may be written, so the first guard stays.
  EXPECT_EQ(sceneWsprintf(out, 0, L"%d", 1), -1);
  EXPECT_EQ(out[0], L'#');
  EXPECT_EQ(sceneWsprintf(nullptr, 8, L"%d", 1), -1);

  // A buffer larger than the formatter's limit gets at most 32766 characters.
  const std::wstring longText(40000, L'x');
  std::vector<wchar_t> big(40001, L'#');
  EXPECT_EQ(sceneWsprintf(big.data(), big.size(), L"%s", longText.c_str()), -1);
  // The limit of 32767 includes the terminator, which stands at index 32766; index 32767 is the
  // first one left alone.
  EXPECT_EQ(std::wcslen(big.data()), 32766u);
  EXPECT_EQ(big[32767], L'#');
}

// The rewriter is called directly, since formats such as "%ws" or "%I64d" would be refused by the
// build-time check before reaching it.
TEST(SceneWsprintf, RewritesTextAndCharacterConversions) {
  struct Case {
    const wchar_t* format;
    const wchar_t* want;
  };
  // An l or w given in the format suppresses the added l. Flags, widths and a position such as
  // "1$" are carried over, and the l goes right before the letter.
  const Case cases[] = {
      {L"%s", L"%ls"},
      {L"%-10s", L"%-10ls"},
      {L"%c and %s", L"%lc and %ls"},
      {L"%ls %lc", L"%ls %lc"},
      {L"%ws", L"%ws"},
      {L"%%s", L"%%s"},
      {L"%d%s", L"%d%ls"},
      {L"%5.2f%%%s", L"%5.2f%%%ls"},
      {L"%I64d", L"%I64d"},
      {L"%1$s", L"%1$ls"},
      {L"100%", L"100%"},
      {L"% s", L"% s"},  // a space ends the conversion
  };
  for (const Case& c : cases) EXPECT_STREQ(sceneWideFormat(c.format), c.want) << c.format;

  const wchar_t* plain = L"no conversion";
  // Pointers are compared here, not texts: a format without a percent sign comes back as the same
  // pointer and leaves the thread's buffer alone.
  EXPECT_EQ(sceneWideFormat(plain), plain);
  const wchar_t* empty = L"";
  EXPECT_EQ(sceneWideFormat(empty), empty);
  EXPECT_EQ(sceneWideFormat(nullptr), nullptr);

  // The buffer grows for a long format and is reused for shorter ones.
  std::wstring many;
  std::wstring manyWide;
  for (int i = 0; i < 300; ++i) {
    many += L"%s.";
    manyWide += L"%ls.";
  }
  // The 300 pieces of "%s." count 4 characters each, so the rewrite needs 1200 and the terminator,
  // far more than the short formats above.
  EXPECT_EQ(std::wstring(sceneWideFormat(many.c_str())), manyWide);
  // The short result is written over the long one, so its terminator must hide what is left of it.
  EXPECT_STREQ(sceneWideFormat(L"%c"), L"%lc");
  // The long format fits the buffer grown before, and must come out complete after the short one.
  EXPECT_EQ(std::wstring(sceneWideFormat(many.c_str())), manyWide);
}

// Two threads format different texts at the same time; with a shared buffer one could read the
// other's half-written format.
TEST(SceneWsprintf, EachThreadFormatsWithItsOwnBuffer) {
  auto work = [](int id, bool* ok) {
    wchar_t out[32];
    for (int i = 0; i < 2000; ++i) {
      sceneWsprintf(out, 32, L"%d:%s", id, id == 0 ? L"left" : L"right");
      *ok = *ok && std::wstring(out) == (id == 0 ? L"0:left" : L"1:right");
    }
  };
  // Each thread writes only its own flag, and the flags are read after both joins, so they need no
  // lock.
  bool ok0 = true, ok1 = true;
  std::thread t0(work, 0, &ok0);
  std::thread t1(work, 1, &ok1);
  t0.join();
  t1.join();
  EXPECT_TRUE(ok0);
  EXPECT_TRUE(ok1);
}

// Formats are checked against their arguments when the program is built; a call
// whose format does not fit its arguments does not compile.
TEST(SceneWsprintf, FormatsAreCheckedAgainstTheirArguments) {
  // These are settled while compiling: a mismatch here stops the build instead of failing a run.
  static_assert(CheckFor<int, const wchar_t*>(L"%d %s") == nullptr);
  static_assert(CheckFor<>(L"%% done") == nullptr);
  static_assert(CheckFor<unsigned long>(L"#%06lx") == nullptr);
  static_assert(CheckFor<int, int>(L"%.*d") == nullptr);
  // The '*' takes an int of its own before the value, so one conversion uses two arguments.
  static_assert(CheckFor<int, double>(L"%*.2f") == nullptr);
  // wchar_t is an integer type of at most 4 bytes here, so it falls under the same kind as int,
  // the kind "%c" takes.
  static_assert(CheckFor<wchar_t, wchar_t*>(L"%lc%-10ls") == nullptr);
  // A float counts as a double because a variadic call promotes it to one; a short counts as an
  // int for the same reason.
  static_assert(CheckFor<int64_t, short, float>(L"%lld %hd %g") == nullptr);
  static_assert(CheckFor<const void*>(L"%p") == nullptr);

  struct Refused {
    const char* got;
    const char* why;
  };
  // Called as an ordinary function, CheckFor returns its reason as a text, so refused formats can
  // be tested without breaking the build. The rows with "%ld" and with long rely on a long of 8
  // bytes; with 4 bytes it would be the same kind as int.
  const Refused refused[] = {
      {CheckFor<const wchar_t*>(L"%d"), "an argument of the wrong type"},
      {CheckFor<int>(L"%s"), "an argument of the wrong type"},
      {CheckFor<const char*>(L"%s"), "an argument of the wrong type"},
      {CheckFor<int>(L"%ld"), "an argument of the wrong type"},
      {CheckFor<long>(L"%d"), "an argument of the wrong type"},
      {CheckFor<double>(L"%Lf"), "an argument of the wrong type"},
      {CheckFor<int, int>(L"%d"), "more arguments than conversions"},
      {CheckFor<int>(L"%d %d"), "more conversions than arguments"},
      {CheckFor<int>(L"%*d"), "more conversions than arguments"},
      {CheckFor<int*>(L"%n"), "an unknown conversion"},
      {CheckFor<const wchar_t*>(L"%ws"), "an unknown conversion"},
      {CheckFor<const wchar_t*>(L"% s"), "an unknown conversion"},
      {CheckFor<const wchar_t*>(L"%hs"), "a text conversion with a length other than l"},
      {CheckFor<int>(L"%hhc"), "a character conversion with a length other than l"},
      {CheckFor<>(nullptr), "no format"},
  };
  for (const Refused& r : refused) {
    ASSERT_NE(r.got, nullptr) << r.why;
    EXPECT_STREQ(r.got, r.why);
  }
}

// Both parse functions run on every row: they must agree on the verdict and differ only in what
// they leave in value for a refused text.
TEST(SceneParseNumber, AcceptsOnlyAWholeNumber) {
  struct Case {
    const wchar_t* text;
    int32_t ok;
    int32_t value;  // what the plain form leaves
  };
  // In "0x" only the 0 is read as a number and the x is left over, so the text is refused with
  // value 0. Values beyond 32 bits are accepted and clamped.
  const Case cases[] = {
      {L" 42 ", 1, 42},
      {L"0x1F", 1, 31},
      {L"-7", 1, -7},
      {L"+5", 1, 5},
      {L"010", 1, 8},
      {L"\t12\n", 1, 12},
      {L"99999999999", 1, INT32_MAX},
      {L"-99999999999", 1, INT32_MIN},
      {L"", 0, 0},
      {L"   ", 0, 0},
      {L"abc", 0, 0},
      {L"12ab", 0, 12},
      {L"0x", 0, 0},
      {L"1 2", 0, 1},
      {nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    // A std::wstring cannot be built from a null pointer, so the failure message gets a substitute
    // text.
    const std::wstring text = c.text != nullptr ? c.text : L"(null)";
    // No row yields -12345, so finding it afterwards proves that value was not written.
    int32_t plain = -12345;
    EXPECT_EQ(sceneParseNumber(c.text, &plain), c.ok) << text;
    EXPECT_EQ(plain, c.value) << text;
    int32_t ifValid = -12345;
    EXPECT_EQ(sceneParseNumberIfValid(c.text, &ifValid), c.ok) << text;
    EXPECT_EQ(ifValid, c.ok != 0 ? c.value : -12345) << text;
  }
}

}  // namespace
