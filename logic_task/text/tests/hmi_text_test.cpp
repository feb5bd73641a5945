// Decoder of the language text table: hand-made tables for the coding and its
// broken forms, and the compiled table for the system's own texts.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "hmi_text.h"
#include "hmi_text_decoder.h"

namespace {

using Text = std::u32string;

// A table being built: bytes put at chosen offsets, zeros elsewhere.
struct TableBuilder {
  // The vector keeps its size for life: put() writes only inside it, so the pointer that table()
  // hands out holds as long as the builder does.
  std::vector<std::uint8_t> bytes;
  explicit TableBuilder(std::size_t size) : bytes(size, 0) {}
  void put(std::uint32_t at, std::initializer_list<int> data) {
    // at() throws on an offset outside the table, so a layout that does not fit stops the test
    // instead of corrupting memory.
    for (int b : data) bytes.at(at++) = static_cast<std::uint8_t>(b);
  }
  // The table only points into bytes, so the builder must outlive each use of it.
  hmi_text::Table table() const { return {bytes.data(), static_cast<std::uint32_t>(bytes.size())}; }
};

// A segment of page-0 codes holding s; more = another segment follows.
std::vector<std::uint8_t> latin(const std::string& s, bool more = false) {
  std::vector<std::uint8_t> v(1 + s.size());
  // Bit 7 says that another segment follows, bits 5 and 6 (zero here) pick the page and the low
  // five bits hold the count. "Hello" gets 0x05, and "xy" with more set gets 0x82. A count of 31
  // marks a reference, so s may have at most 30 characters.
  v[0] = static_cast<std::uint8_t>((more ? 0x80 : 0) | s.size());
  for (std::size_t i = 0; i < s.size(); ++i) v[1 + i] = static_cast<std::uint8_t>(s[i]);
  return v;
}

void put(TableBuilder& t, std::uint32_t at, const std::vector<std::uint8_t>& data) {
  for (auto b : data) t.bytes.at(at++) = b;
}

struct Out {
  std::array<std::uint32_t, 64> buf;
  // The fill is neither zero nor a character code, so a cell the decoder left alone can be told
  // from a terminator or a letter.
  Out() { buf.fill(0xDEADBEEF); }
  Text text() const {
    Text s;
    // Reads up to the first zero. If none of the 64 cells is zero the test fails, but the
    // collected cells are still returned.
    for (std::uint32_t c : buf) {
      if (c == 0) return s;
      s.push_back(static_cast<char32_t>(c));
    }
    ADD_FAILURE() << "no terminator";
    return s;
  }
};

// Reads an entry of the compiled table in the language now set. The limit counts the terminator,
// so 30 allows 29 characters, and it must not exceed the 64 cells of Out.
Text get(std::uint32_t id, std::uint8_t max = 30) {
  Out o;
  EXPECT_EQ(HmiTextGet(id, o.buf.data(), max), HMI_TEXT_COMPLETE) << "text id " << id;
  return o.text();
}

// The language index is global and outlives a test. Resetting it on both sides keeps a language
// chosen here from leaking into the next test, even when an ASSERT ends this one early.
class CompiledTable : public ::testing::Test {
 protected:
  void SetUp() override { HmiTextResetLanguage(); }
  void TearDown() override { HmiTextResetLanguage(); }
};

}  // namespace

TEST(TextCoding, MaxOneGivesOnlyTheTerminator) {
  TableBuilder t(8);
  put(t, 0, latin("Hello"));
  Out o;
  // A limit of 1 leaves room for the terminator alone, and cutting the whole text away still
  // counts as complete.
  EXPECT_EQ(hmi_text::get(t.table(), 0, o.buf.data(), 1, 0), HMI_TEXT_COMPLETE);
  EXPECT_EQ(o.buf[0], 0u);
  EXPECT_EQ(o.buf[1], 0xDEADBEEFu);

  // A variant that begins with a reference: the decoder hands back its offset.
  TableBuilder r(16);
  // Count 31 on page 0 is a reference with a two-byte offset, high byte first: 0x00, 0x08 points
  // at offset 8.
  r.put(0, {31, 0x00, 0x08});
  put(r, 8, latin("Target"));
  Out p;
  // decode() handles one entry and leaves the following of references to its caller. The offset
  // comes back even though the limit of 1 left no room for any text.
  EXPECT_EQ(hmi_text::decode(r.table(), 0, p.buf.data(), 1, 0), 8u);
  EXPECT_EQ(p.buf[0], 0u);
  EXPECT_EQ(p.buf[1], 0xDEADBEEFu);
}

TEST(TextCoding, FortyCharactersWithMaxThirtyGiveTwentyNine) {
  const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
  TableBuilder t(64);
  // The first segment takes one length byte and 30 codes, offsets 0 to 30, so the second one has
  // to start at 31.
  put(t, 0, latin(forty.substr(0, 30), true));
  put(t, 31, latin(forty.substr(30)));
  Out o;
  // The limit falls inside the first segment: 29 letters go to cells 0 to 28 and the terminator to
  // cell 29.
  EXPECT_EQ(hmi_text::get(t.table(), 0, o.buf.data(), 30, 0), HMI_TEXT_COMPLETE);
  EXPECT_EQ(o.text(), Text(forty.begin(), forty.begin() + 29));
  EXPECT_EQ(o.buf[29], 0u);
  EXPECT_EQ(o.buf[30], 0xDEADBEEFu);  // nothing written past the limit

  // With 41 cells, 40 letters and the terminator, the decoder has to carry on from the first
  // segment into the second.
  Out whole;
  hmi_text::get(t.table(), 0, whole.buf.data(), 41, 0);
  EXPECT_EQ(whole.text(), Text(forty.begin(), forty.end()));
}

TEST(TextCoding, CodePagesGiveTheirCharacters) {
  // The entries lie back to back and each id is simply the offset of its first byte: 0, 3, 7, 11
  // and 13.
  TableBuilder t(32);
  t.put(0, {0x40 | 2, 0x10, 0x41});                // page 2: U+0410 U+0441
  t.put(3, {0x80 | 0x20 | 1, 0x41, 0x00 | 1, 'b'});  // page 1 then page 0
  // On page 3 the first byte after the length is the high byte and is included in the count, so a
  // count of 3 means two characters.
  t.put(7, {0x60 | 3, 0x06, 0x27, 0x44});          // page 3 with high byte 0x06
  // The count of 1 is used up by the high byte, so the text is empty.
  t.put(11, {0x60 | 1, 0x30});                     // page 3 carrying no codes
  t.put(13, {0});                                  // the empty text
  Out a, b, c, d, e;
  hmi_text::get(t.table(), 0, a.buf.data(), 30, 0);
  hmi_text::get(t.table(), 3, b.buf.data(), 30, 0);
  hmi_text::get(t.table(), 7, c.buf.data(), 30, 0);
  hmi_text::get(t.table(), 11, d.buf.data(), 30, 0);
  hmi_text::get(t.table(), 13, e.buf.data(), 30, 0);
  EXPECT_EQ(a.text(), (Text{U'\u0410', U'\u0441'}));
  EXPECT_EQ(b.text(), (Text{U'\u0141', U'b'}));
  EXPECT_EQ(c.text(), (Text{U'\u0627', U'\u0644'}));
  EXPECT_EQ(d.text(), Text());
  EXPECT_EQ(e.text(), Text());
}

TEST(TextCoding, LanguageVariantsAndReferences) {
  // Entry at 500: variant 0 "zero", variant 1 a reference to entry 600, variant 2
  // "two". Entry 600: variant 0 "six", variant 1 "SIX". Entry 700 refers to 800,
  // which ends in a second reference that is not followed.
  TableBuilder t(900);
  // Variants follow each other without gaps. "zero" fills 500 to 504, the reference 505 to 507,
  // and "two" starts at 508.
  put(t, 500, latin("zero"));
  t.put(505, {31, 600 >> 8, 600 & 0xFF});
  put(t, 508, latin("two"));
  put(t, 600, latin("six"));
  put(t, 604, latin("SIX"));
  t.put(700, {31, 800 >> 8, 800 & 0xFF});
  put(t, 800, latin("xy", true));
  // Count 31 with page bits 1 is the long reference, with a three-byte offset: 0x00, 0x03, 0x21
  // gives 0x321, which is 801.
  t.put(803, {0x20 | 31, 0x00, 0x03, 0x21});

  // Each call gets a fresh buffer, so no text from an earlier lookup can pass for the result of
  // this one.
  const auto text = [&](std::uint32_t id, std::uint8_t lang, std::uint32_t want_result) {
    Out o;
    EXPECT_EQ(hmi_text::get(t.table(), id, o.buf.data(), 30, lang), want_result);
    return o.text();
  };
  EXPECT_EQ(text(500, 0, HMI_TEXT_COMPLETE), U"zero");
  EXPECT_EQ(text(500, 2, HMI_TEXT_COMPLETE), U"two");
  // The referenced entry is always taken in its variant 0, whatever the language.
  EXPECT_EQ(text(500, 1, HMI_TEXT_COMPLETE), U"six");
  EXPECT_EQ(text(600, 1, HMI_TEXT_COMPLETE), U"SIX");
  // After one reference get() stops. The text gathered so far stays in the buffer and the offset
  // of the second reference is returned in place of HMI_TEXT_COMPLETE.
  EXPECT_EQ(text(700, 0, 0x321), U"xy");

  // Below 473 an entry has one variant: every language reads it.
  TableBuilder low(16);
  // "same" fills offsets 5 to 9 and zeros follow. If the decoder walked variants here, language 1
  // would land on the zero at 10 and read an empty text.
  put(low, 5, latin("same"));
  for (std::uint8_t lang : {0, 1, 7, 22}) {
    Out o;
    hmi_text::get(low.table(), 5, o.buf.data(), 30, lang);
    EXPECT_EQ(o.text(), U"same") << int(lang);
  }
}

TEST(TextCoding, NothingWrittenWithoutBuffer) {
  TableBuilder t(8);
  put(t, 0, latin("abc"));
  Out o;
  // The character type is spelled out because it cannot be deduced from nullptr.
  EXPECT_EQ(hmi_text::get<std::uint32_t>(t.table(), 0, nullptr, 30, 0), 0u);
  EXPECT_EQ(hmi_text::get(t.table(), 0, o.buf.data(), 0, 0), 0u);
  EXPECT_EQ(o.buf[0], 0xDEADBEEFu);
  // Without a usable buffer the id itself is returned. The id 0 used above could be mistaken for a
  // plain zero result, while 3461 cannot.
  EXPECT_EQ(HmiTextGet(3461, static_cast<std::uint32_t*>(nullptr), 30), 3461u);
  EXPECT_EQ(HmiTextDecode(3461, o.buf.data(), 0, 0), 3461u);
  EXPECT_EQ(o.buf[0], 0xDEADBEEFu);
}

// Broken tables: the text ends instead of anything being read outside the table.
TEST(TextCoding, TextsLeadingOutsideTheTableEnd) {
  // The size of bytes is the size of the table, so a row sets where the table ends simply by how
  // many bytes it lists.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::uint32_t id;
    std::uint8_t language;
    Text want;
  };
  std::vector<std::uint8_t> skip_past_end(480, 0);
  // This segment covers 473 to 478. The zero at 479 then closes variant 0, which puts variant 1 at
  // 480, just past the last byte.
  skip_past_end[473] = 0x80 | 5;  // variant 0 claims more segments than the table holds
  std::vector<std::uint8_t> looping(800, 0);
  // Each 0x80 is an empty segment that announces another, so the search for variant 1 moves on one
  // byte at a time until the table runs out.
  for (std::size_t i = 473; i < looping.size(); ++i) looping[i] = 0x80;  // 1-byte segments, never a last one
  std::vector<std::uint8_t> codes_past_end(480, 0);
  codes_past_end[473] = 3;        // variant 0: three codes
  // Variant 0 fills 473 to 476, so variant 1 starts at 477, and only two bytes are left for the 20
  // codes it claims.
  codes_past_end[473 + 4] = 20;   // variant 1 claims 20 codes
  // Many rows start with a sound segment to show that text decoded before the break is kept. A
  // segment that overruns is dropped whole: 5 codes with only 'b' and 'c' left add nothing, so the
  // result is "a" and not "abc".
  const std::vector<Case> cases = {
      {"id outside the table", {1, 'a'}, 2, 0, U""},
      {"id far outside the table", {1, 'a'}, 0xFFFFFF00u, 0, U""},
      {"segment codes run past the end", {0x80 | 1, 'a', 5, 'b', 'c'}, 0, 0, U"a"},
      {"page segment whose count leaves nothing to read", {0x80 | 1, 'a', 0x60 | 0, 0x04, 'x'}, 0, 0, U"a"},
      {"page byte past the end", {0x80 | 1, 'a', 0x60 | 2}, 0, 0, U"a"},
      {"reference offset bytes past the end", {0x80 | 1, 'a', 31, 0x00}, 0, 0, U"a"},
      {"reference outside the table", {0x80 | 2, 'a', 'b', 31, 0x7F, 0xFF}, 0, 0, U"ab"},
      {"long reference outside the table", {0x20 | 31, 0xFF, 0xFF, 0xFF}, 0, 0, U""},
      {"variant walk past the end", skip_past_end, 473, 3, U""},
      {"variant walk that never ends", looping, 473, 1, U""},
      {"later variant whose codes run past the end", codes_past_end, 473, 1, U""},
  };
  for (const Case& c : cases) {
    const hmi_text::Table table{c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())};
    Out o;
    // A broken entry reports complete just like a good one, so a caller cannot recognise it by the
    // result.
    EXPECT_EQ(hmi_text::get(table, c.id, o.buf.data(), 30, c.language), HMI_TEXT_COMPLETE) << c.what;
    EXPECT_EQ(o.text(), c.want) << c.what;
  }
}

TEST_F(CompiledTable, LanguageIndex) {
  EXPECT_EQ(HmiTextGetLanguage(), 0);
  EXPECT_TRUE(HmiTextSetLanguage(22));
  EXPECT_EQ(HmiTextGetLanguage(), 22);
  // 22 is the last index. A refused value leaves the language set before it in place.
  EXPECT_FALSE(HmiTextSetLanguage(23));
  EXPECT_FALSE(HmiTextSetLanguage(255));
  EXPECT_EQ(HmiTextGetLanguage(), 22);
  HmiTextResetLanguage();
  EXPECT_EQ(u8HmiTextLanguage, 0);
}

TEST_F(CompiledTable, SharedTextsReadTheSameInEveryLanguage) {
  // These ids all lie below 473, where an entry has a single variant, so the language index must
  // make no difference.
  const std::vector<std::pair<std::uint32_t, Text>> shared = {
      {7, U" "}, {36, U"English"}, {125, U"Русский"}, {169, U"العربية"}, {196, U"Français"}, {205, U"Tiếng Việt"}};
  for (std::uint8_t lang = 0; lang < HMI_TEXT_LANGUAGE_COUNT; ++lang) {
    // ASSERT and not EXPECT: if the language were refused, the lookups below would read in the
    // previous one and report misleading failures.
    ASSERT_TRUE(HmiTextSetLanguage(lang));
    for (const auto& [id, want] : shared) EXPECT_EQ(get(id), want) << "text id " << id << ", language " << int(lang);
  }
}

TEST_F(CompiledTable, LanguagesGetTheirOwnWordingOrVariantZero) {
  struct Case {
    std::uint8_t language;
    std::uint32_t id;
    Text want;
  };
  // Id 138848 is a single blank in language 0 but a speed format in language 13, so variant 0 need
  // not hold a usable wording. Placeholders such as %u come back unexpanded.
  const std::vector<Case> cases = {
      {0, 3461, U"Trip A"},     {1, 731, U"O"},          {6, 731, U"В"},
      {9, 731, U"Ö"},           {1, 84347, U"Montag"},   {17, 731, U"E"},
      {20, 194928, U"الذاكرة %u"}, {13, 138848, U"%u km/h"}, {0, 138848, U" "},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(HmiTextSetLanguage(c.language));
    EXPECT_EQ(get(c.id), c.want) << "text id " << c.id << ", language " << int(c.language);
  }
}

TEST_F(CompiledTable, EveryLanguageHasItsOwnWording) {
  // The kilometre word, the trip name, a warning line and a day name in each language.
  const std::uint32_t ids[] = {474, 3461, 85936, 84347};
  struct Row {
    std::uint8_t language;
    // In the order of ids above. The length 4 is repeated in the loop below, so a further id needs
    // all three places changed.
    Text want[4];
  };
  // Rows 11 to 14 repeat the wording of languages 0, 3, 4 and 10, but each is still looked up
  // under its own index.
  const Row rows[] = {
      {0, {U"km", U"Trip A", U"Passenger seat", U"Monday"}},
      {1, {U"km", U"Fahrt A", U"Beifahrersitz", U"Montag"}},
      {2, {U"km", U"Viaggio A", U"Sedile passeggero", U"Lunedì"}},
      {3, {U"km", U"Trajet A", U"Siège passager", U"Lundi"}},
      {4, {U"km", U"Viaje A", U"Asiento acompañante", U"Lunes"}},
      {5, {U"km", U"Podróż A", U"Fotel pasażera", U"Poniedziałek"}},
      {6, {U"км", U"Поездка A", U"Сиденье пассажира", U"Понедельник"}},
      {7, {U"km", U"Rit A", U"Passagiersstoel", U"Maandag"}},
      {8, {U"km", U"Yolculuk A", U"Yolcu koltuğu", U"Pazartesi"}},
      {9, {U"km", U"Resa A", U"Passagerarsäte", U"Måndag"}},
      {10, {U"km", U"Viagem A", U"Banco do passageiro", U"Segunda-feira"}},
      {11, {U"km", U"Trip A", U"Passenger seat", U"Monday"}},
      {12, {U"km", U"Trajet A", U"Siège passager", U"Lundi"}},
      {13, {U"km", U"Viaje A", U"Asiento acompañante", U"Lunes"}},
      {14, {U"km", U"Viagem A", U"Banco do passageiro", U"Segunda-feira"}},
      {15, {U"公里", U"行程A", U"副驾驶座椅", U"星期一"}},
      {16, {U"公里", U"行程A", U"副駕駛座椅", U"星期一"}},
      {17, {U"km", U"トリップA", U"助手席", U"月曜日"}},
      {18, {U"km", U"Perjalanan A", U"Tempat duduk penumpang", U"Isnin"}},
      {19, {U"km", U"트립 A", U"동승석", U"월요일"}},
      {20, {U"كم", U"الرحلة A", U"مقعد الراكب", U"الاثنين"}},
      {21, {U"km", U"Hành trình A", U"Ghế hành khách", U"Thứ Hai"}},
      {22, {U"กม.", U"ทริป A", U"เบาะผู้โดยสาร", U"วันจันทร์"}},
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(HmiTextSetLanguage(r.language));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(get(ids[k]), r.want[k]) << "text id " << ids[k] << ", language " << int(r.language);
  }
}

TEST_F(CompiledTable, WideBuffer) {
  ASSERT_TRUE(HmiTextSetLanguage(1));
  // Left uninitialised, so the wstring built from it depends on the terminator that HmiTextGet
  // writes.
  wchar_t w[30];
  EXPECT_EQ(HmiTextGet(84347, w, 30), HMI_TEXT_COMPLETE);
  EXPECT_EQ(std::wstring(w), L"Montag");
  // Three letters and the terminator fit into 4 cells. The result is still complete, so a
  // shortened text is not reported to the caller.
  EXPECT_EQ(HmiTextGet(84347, w, 4), HMI_TEXT_COMPLETE);
  EXPECT_EQ(std::wstring(w), L"Mon");
}

TEST(TextToWide, CopiesAtMostNineteenBytes) {
  // Each byte becomes one character of the same value: 0xE9 gives U+00E9, with neither UTF-8
  // decoding nor sign extension.
  EXPECT_EQ(std::u32string(reinterpret_cast<const char32_t*>(HmiTextToWide("ab\xE9"))), U"ab\u00E9");
  EXPECT_EQ(std::u32string(reinterpret_cast<const char32_t*>(HmiTextToWide("0123456789ABCDEFGHIJKLMN"))),
            U"0123456789ABCDEFGHI");
  // A null input gives an empty text and not a null pointer, so the result can be read either way.
  EXPECT_EQ(HmiTextToWide(nullptr)[0], 0u);
}
