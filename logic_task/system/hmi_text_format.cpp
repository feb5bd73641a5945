/*
 * Fills number and character conversions into wide text without calling a printf function. A
 * format is first parsed as a whole and its conversions are counted, and only then is it walked
 * again to write the output, so nothing is written from a format that fails. HmiFormatWide takes
 * the format from its caller; HmiTextFormat takes it from the text table and first compares its
 * conversions with the list the caller expects. Both leave an empty string when they refuse,
 * provided there is a buffer to write to, and cut output that is too long.
 */
#include "hmi_text_format.h"

#include "hmi_text.h"

namespace {

// Widths, precisions and fields are bounded, whatever a format asks for.
constexpr int kMaxField = 255;
// Room for any text of the table: a variant holds fewer than 255 characters.
constexpr std::uint8_t kFetchLimit = 255;

// Only kHH, kH and kNone narrow the argument in Value. The others leave all 64 bits, but still
// count as different when two conversions are compared.
enum class Length : std::uint8_t { kNone, kHH, kH, kL, kLL, kJ, kZ, kT };

// A width or precision of -1 means none was given. For the precision this differs from 0, which
// shows no digit at all for the value 0.
struct Conversion {
  bool left = false;   // '-'
  bool plus = false;   // '+'
  bool space = false;  // ' '
  bool alt = false;    // '#'
  bool zero = false;   // '0'
  int width = -1;
  int precision = -1;
  Length length = Length::kNone;
  char type = 0;  // 'd' (also for 'i'), 'u', 'o', 'x', 'X', 'c'; '%' for "%%"

  // What the conversion takes from its argument: length modifier and type.
  bool SameKind(const Conversion& other) const { return length == other.length && type == other.type; }
};

template <typename C>
bool Digit(C c) {
  return c >= C('0') && c <= C('9');
}

// Reads a decimal field of at most three digits with a value up to kMaxField.
template <typename C>
bool Field(const C*& p, int* value) {
  int v = 0;
  int n = 0;
  // The digit limit is checked before the multiplication, so v stays at 999 or less and cannot
  // overflow. "255" passes, "256" fails on its value and "0255" on its length. On failure the
  // value is left unset.
  while (Digit(*p)) {
    if (++n > 3) return false;
    v = v * 10 + static_cast<int>(*p - C('0'));
    ++p;
  }
  if (v > kMaxField) return false;
  *value = v;
  return true;
}

// Reads the conversion at p (which points at '%'); advances p behind it. False for
// anything but "%%" or a number conversion.
template <typename C>
bool Parse(const C*& p, Conversion* c) {
  *c = Conversion{};
  ++p;  // '%'
  // Only a directly doubled sign is accepted. "%5%" runs on to the type check below and is
  // refused.
  if (*p == C('%')) {
    ++p;
    c->type = '%';
    return true;
  }
  // Flags may come in any order and may repeat. A leading 0 is taken here, so "%05d" gives the
  // zero flag and width 5.
  for (;; ++p) {
    if (*p == C('-')) c->left = true;
    else if (*p == C('+')) c->plus = true;
    else if (*p == C(' ')) c->space = true;
    else if (*p == C('#')) c->alt = true;
    else if (*p == C('0')) c->zero = true;
    else break;
  }
  // A star would take its width from a further argument and break the rule of one argument per
  // conversion.
  if (*p == C('*')) return false;
  if (Digit(*p) && !Field(p, &c->width)) return false;
  if (*p == C('.')) {
    ++p;
    if (*p == C('*')) return false;
    // A point without digits means precision 0, so "%.d" is not the same as "%d".
    c->precision = 0;
    if (Digit(*p) && !Field(p, &c->precision)) return false;
  }
  if (*p == C('h')) {
    ++p;
    c->length = Length::kH;
    if (*p == C('h')) {
      ++p;
      c->length = Length::kHH;
    }
  } else if (*p == C('l')) {
    ++p;
    c->length = Length::kL;
    if (*p == C('l')) {
      ++p;
      c->length = Length::kLL;
    }
  } else if (*p == C('j')) {
    ++p;
    c->length = Length::kJ;
  } else if (*p == C('z')) {
    ++p;
    c->length = Length::kZ;
  } else if (*p == C('t')) {
    ++p;
    c->length = Length::kT;
  }
  // Text, pointer and floating-point conversions end in the default branch. So does a format that
  // stops after '%', because its terminator matches no case and p is not moved past it.
  switch (*p) {
    case C('d'):
    case C('i'): c->type = 'd'; break;
    case C('u'): c->type = 'u'; break;
    case C('o'): c->type = 'o'; break;
    case C('x'): c->type = 'x'; break;
    case C('X'): c->type = 'X'; break;
    case C('c'): c->type = 'c'; break;
    default: return false;
  }
  ++p;
  return true;
}

// The conversions of a zero-terminated format ("%%" left out); false when it holds
// anything else after a '%', or more than max conversions.
template <typename C>
bool Conversions(const C* format, Conversion* out, std::size_t max, std::size_t* count) {
  *count = 0;
  for (const C* p = format; *p != C(0);) {
    if (*p != C('%')) {
      ++p;
      continue;
    }
    Conversion c;
    if (!Parse(p, &c)) return false;
    if (c.type == '%') continue;
    // Checked before the store, so out never receives more than max entries. Exactly max
    // conversions are still accepted.
    if (*count == max) return false;
    out[(*count)++] = c;
  }
  return true;
}

// Keeps one place for the terminator and silently drops what does not fit. Finish returns the
// number of characters written, not the length the full text would have had. A max of 0 would wrap
// room_, so the callers refuse it first.
class Writer {
 public:
  Writer(wchar_t* out, std::size_t max) : out_(out), room_(max - 1) {}
  void Put(wchar_t c) {
    if (n_ < room_) out_[n_++] = c;
  }
  void Repeat(wchar_t c, int count) {
    for (int i = 0; i < count && n_ < room_; ++i) out_[n_++] = c;
  }
  int Finish() {
    out_[n_] = 0;
    return static_cast<int>(n_);
  }

 private:
  wchar_t* out_;
  std::size_t room_;
  std::size_t n_ = 0;
};

// The argument as the conversion's length modifier and signedness see it.
void Value(const Conversion& c, std::int64_t arg, bool* negative, std::uint64_t* magnitude) {
  const bool is_signed = c.type == 'd';
  std::int64_t s = arg;
  std::uint64_t u = static_cast<std::uint64_t>(arg);
  // Narrows as the matching C type would: 300 with "%hhd" becomes 44, and -1 with "%hhu" becomes
  // 255.
  switch (c.length) {
    case Length::kHH:
      s = static_cast<std::int8_t>(arg);
      u = static_cast<std::uint8_t>(arg);
      break;
    case Length::kH:
      s = static_cast<std::int16_t>(arg);
      u = static_cast<std::uint16_t>(arg);
      break;
    case Length::kNone:
      s = static_cast<std::int32_t>(arg);
      u = static_cast<std::uint32_t>(arg);
      break;
    default: break;
  }
  *negative = is_signed && s < 0;
  // Negating in unsigned arithmetic gives the right magnitude even for the lowest 64-bit value,
  // which has no positive signed counterpart.
  if (is_signed)
    *magnitude = *negative ? 0 - static_cast<std::uint64_t>(s) : static_cast<std::uint64_t>(s);
  else
    *magnitude = u;
}

void Fill(Writer& w, const Conversion& c, std::int64_t arg) {
  if (c.type == 'c') {
    const std::uint32_t ch = static_cast<std::uint32_t>(arg);
    // A zero would end the text early, and surrogates or values above 0x10FFFF are not characters.
    // Such an argument shows nothing, but a width above 1 is still filled with blanks.
    const bool shown = ch != 0 && ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF);
    const int pad = c.width > 1 ? c.width - (shown ? 1 : 0) : 0;
    if (!c.left) w.Repeat(L' ', pad);
    if (shown) w.Put(static_cast<wchar_t>(ch));
    if (c.left) w.Repeat(L' ', pad);
    return;
  }
  bool negative = false;
  std::uint64_t v = 0;
  Value(c, arg, &negative, &v);

  const unsigned base = c.type == 'o' ? 8 : (c.type == 'x' || c.type == 'X') ? 16 : 10;
  const char* digits_of = c.type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  // 64 bits need at most 22 octal digits, so 24 are enough. The digits are stored lowest first and
  // written out backwards at the end.
  wchar_t digits[24];
  int n = 0;
  for (std::uint64_t x = v; x != 0; x /= base) digits[n++] = static_cast<wchar_t>(digits_of[x % base]);
  // Precision: the least number of digits; precision 0 with value 0 shows none.
  int zeros = c.precision > n ? c.precision - n : 0;
  // The loop above yields no digit for 0, so a single zero is added unless a precision was given.
  if (v == 0 && c.precision < 0) zeros = 1;
  // The '#' flag ensures one leading zero in octal, so 8 becomes "010". Zeros already added by the
  // precision serve the same purpose.
  if (c.alt && c.type == 'o' && zeros == 0 && (n == 0 || digits[n - 1] != L'0')) zeros = 1;

  wchar_t prefix[2];
  int prefix_n = 0;
  if (negative) prefix[prefix_n++] = L'-';
  else if (c.type == 'd' && c.plus) prefix[prefix_n++] = L'+';
  else if (c.type == 'd' && c.space) prefix[prefix_n++] = L' ';
  if (c.alt && v != 0 && (c.type == 'x' || c.type == 'X')) {
    prefix[0] = L'0';
    prefix[1] = c.type == 'x' ? L'x' : L'X';
    prefix_n = 2;
  }

  const int body = prefix_n + zeros + n;
  int pad = c.width > body ? c.width - body : 0;
  // Zero filling goes between sign and digits: "%05d" with -42 has a body of 3, and the 2 missing
  // places become zeros, giving "-0042". A '-' flag or a precision switches this off and blanks
  // are used.
  if (c.zero && !c.left && c.precision < 0) {
    zeros += pad;
    pad = 0;
  }
  if (!c.left) w.Repeat(L' ', pad);
  for (int i = 0; i < prefix_n; ++i) w.Put(prefix[i]);
  w.Repeat(L'0', zeros);
  while (n > 0) w.Put(digits[--n]);
  if (c.left) w.Repeat(L' ', pad);
}

// Fills a format whose conversions are known to be sound and to match args.
int FillFormat(wchar_t* out, std::size_t max, const wchar_t* format, const HmiFormatArg* args) {
  Writer w(out, max);
  for (const wchar_t* p = format; *p != 0;) {
    if (*p != L'%') {
      w.Put(*p++);
      continue;
    }
    Conversion c;
    // The result can be ignored because the callers have already parsed the same format with
    // success.
    Parse(p, &c);
    if (c.type == '%') w.Put(L'%');
    else Fill(w, c, (args++)->value());
  }
  return w.Finish();
}

int Refuse(wchar_t* out, std::size_t max) {
  if (out != nullptr && max != 0) out[0] = 0;
  return -1;
}

constexpr std::size_t kMaxConversions = 16;

}  // namespace

// The number of conversions must equal the number of arguments, since FillFormat steps through
// args without a bound. Returns the characters written, or -1 when refused.
int HmiFormatWide(wchar_t* out, std::size_t max, const wchar_t* format,
                  std::initializer_list<HmiFormatArg> args) {
  if (out == nullptr || max == 0 || format == nullptr) return Refuse(out, max);
  Conversion convs[kMaxConversions];
  std::size_t count = 0;
  if (!Conversions(format, convs, kMaxConversions, &count) || count != args.size()) return Refuse(out, max);
  return FillFormat(out, max, format, args.begin());
}

bool HmiTextFormat(std::uint32_t id, wchar_t* out, std::uint8_t max, const char* conversions,
                   std::initializer_list<HmiFormatArg> args) {
  if (out == nullptr || max == 0) return false;
  Conversion want[kMaxConversions];
  std::size_t want_n = 0;
  if (conversions == nullptr || !Conversions(conversions, want, kMaxConversions, &want_n) ||
      want_n != args.size()) {
    Refuse(out, max);
    return false;
  }
  // The caller's list holds conversions and blanks only.
  for (const char* p = conversions; *p != 0;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    Conversion c;
    // Each conversion must be followed by a blank or the end, so "%d %u" is accepted while "%d%u",
    // "%%" and plain words are refused.
    if (*p != '%' || !Parse(p, &c) || c.type == '%' || (*p != ' ' && *p != 0)) {
      Refuse(out, max);
      return false;
    }
  }

  wchar_t text[kFetchLimit];
  HmiTextGet(id, text, kFetchLimit);
  Conversion got[kMaxConversions];
  std::size_t got_n = 0;
  if (!Conversions(text, got, kMaxConversions, &got_n)) {
    Refuse(out, max);
    return false;
  }
  // A table text without conversions is valid and leaves the arguments unused. The null argument
  // pointer is never read, and "%%" still becomes a single sign.
  if (got_n == 0) {
    FillFormat(out, max, text, nullptr);
    return true;
  }
  if (got_n != want_n) {
    Refuse(out, max);
    return false;
  }
  // Compared position by position on length and type only. A table text may choose its own width
  // and flags, "%5d" for "%d", but "%u" or "%ld" in that place is refused.
  for (std::size_t i = 0; i < got_n; ++i) {
    if (!got[i].SameKind(want[i])) {
      Refuse(out, max);
      return false;
    }
  }
  FillFormat(out, max, text, args.begin());
  return true;
}
