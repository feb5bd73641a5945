// The text fields of the received frames: each decoded in the coding its flag
// selects, in both phases, and always ended by its terminator.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rx_fixture.h"

namespace {

// One text signal and the data-model buffer it is decoded into. FIELD fills the members by
// position, so their order here and in the macro must stay the same.
struct TextField {
  const char* frame;
  const char* signal;
  const char* flag;  // "" for a field of one fixed coding
  // Picks the second half of the test: 16-bit text when true, bytes of the fixed coding when
  // false. In the table it is true exactly where a flag is named.
  bool fixed_16bit_capable;
  const wchar_t* buffer;
  // Size of the buffer in characters, terminator included, so a text may have n - 1 at most.
  std::size_t n;
};

// The buffer's name also becomes the signal's name, so variable and signal must be called the
// same. The size calculation needs a real array; a pointer would give a wrong count.
#define FIELD(frame, buffer, flag, utf16) \
  TextField { frame, #buffer, flag, utf16, buffer, sizeof buffer / sizeof buffer[0] }

// The position in this table is the test parameter and also the index into kChars, so a new field
// needs its size added at the same place there.
const TextField kFields[] = {
    FIELD("ENTERTAIN_RADIO_DATA", strRadioProgramStationNameText, "", false),
    FIELD("ENTERTAIN_CD_DATA", strCDTrackNameString, "u8CDTrackNameStringType", true),
    FIELD("ENTERTAIN_CD_DATA", strCDArtistNameString, "u8CDArtistNameStringType", true),
    FIELD("ENTERTAIN_CD_DATA", strCDFileNameString, "u8CDFileNameStringType", true),
    FIELD("ENTERTAIN_CD_DATA", strCDFolderNameString, "u8CDFolderNameStringType", true),
    FIELD("ENTERTAIN_DAB_DATA", strDABLongRadioStationNameString, "u8DABLongRadioStationNameStringType", true),
    FIELD("ENTERTAIN_SDARS_DATA", strSDARSChannelNameString, "channelNameStringType", true),
    FIELD("ENTERTAIN_SDARS_DATA", strSDARSSongTitleString, "u8SDARSSongTitleStringType", true),
    FIELD("ENTERTAIN_SDARS_DATA", strSDARSArtistNameString, "u8SDARSArtistNameStringType", true),
    FIELD("ENTERTAIN_OVANTA_DATA", strOvantaMetaData1String, "u8OvantaStringType", true),
    FIELD("ENTERTAIN_OVANTA_DATA", strOvantaMetaData2String, "u8OvantaStringType", true),
    FIELD("ENTERTAIN_OVANTA_DATA", strOvantaSourceNameString, "u8OvantaStringType", true),
    FIELD("ENTERTAIN_HD_RADIO_DATA", strHDRadioShortStationNameString, "", false),
    FIELD("ENTERTAIN_HD_RADIO_DATA", strHDRadioSongTitleString, "u8HDRadioSongTitleStringType", true),
    FIELD("ENTERTAIN_HD_RADIO_DATA", strHDRadioArtistNameString, "u8HDRadioArtistNameStringType", true),
    FIELD("NAV_DATA", strNavStreetNameText, "u8NavStreetNameStringType", true),
    FIELD("NAV_REACHED", strNavDestinationNameText, "u8NavReachedStringType", true),
    FIELD("CALL_STATUS_DATA", strCallerIDNameText, "u8CallerIDStringType", true),
    FIELD("CALL_STATUS_DATA", strCallerIDNumberText, "", false),
};

// Each buffer holds the characters the field's frame carries.
const std::size_t kChars[] = {9, 20, 20, 20, 20, 17, 21, 37, 37, 20, 20, 20, 5, 65, 65, 21, 21, 18, 25};

// Starts again at A after 26 letters, so any length can be filled. WLetters must follow the same
// cycle, as it gives the expected text for what this sends.
std::string Letters(std::size_t count) {
  std::string s;
  for (std::size_t i = 0; i < count; ++i) s.push_back(static_cast<char>('A' + i % 26));
  return s;
}
std::wstring WLetters(std::size_t count) {
  std::wstring s;
  for (std::size_t i = 0; i < count; ++i) s.push_back(static_cast<wchar_t>(L'A' + i % 26));
  return s;
}

class TextFields : public RxHandlers, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(TextFields, DecodedInBothPhasesAndAlwaysTerminated) {
  const TextField& f = kFields[GetParam()];
  // Catches a buffer whose size changed and a table entry without its partner in kChars before any
  // text is compared.
  ASSERT_EQ(f.n, kChars[GetParam()]) << f.signal;
  const sil_codec::FrameInfo* frame = sil_codec::find_frame(f.frame);
  ASSERT_NE(frame, nullptr);
  const std::size_t field_bytes = sil_codec::find_signal(*frame, f.signal)->bit_length / 8u;
  // The field must be able to carry at least one character more than the buffer can show, or the
  // cut below would not be tested. For a buffer of 9, at least 9 letters are sent and ABCDEFGH is
  // expected.
  ASSERT_GE(field_bytes, f.n);
  // 8-bit coding (flag 1), more characters than the buffer holds: the first N - 1.
  std::vector<sil_codec::SignalValue> eight = {Text8(f.signal, Letters(std::min(field_bytes, f.n + 3)))};
  if (f.flag[0] != '\0') eight.emplace_back(f.flag, 1);
  Send(f.frame, eight);
  EXPECT_EQ(std::wstring(f.buffer), WLetters(f.n - 1)) << f.signal << " before the initialisation";
  EXPECT_EQ(f.buffer[f.n - 1], 0);

  CompleteInit();
  if (f.fixed_16bit_capable) {
    // 16-bit coding (flag 0): UTF-16 units, big-endian.
    Send(f.frame, {Text16(f.signal, U"A\u20AC\u0160z")});
    // The first phase filled the buffer with letters. The comparison reads up to the first
    // terminator, so it also fails if the four new characters are not followed by one and old
    // letters show through. No flag was sent, which leaves it at 0.
    EXPECT_EQ(std::wstring(f.buffer), std::wstring(L"A\u20AC\u0160z").substr(0, f.n - 1)) << f.signal;
  } else {
    // The fixed codings ignore the bytes beyond their characters.
    Send(f.frame, {Text8(f.signal, "\xA4" "b" + Letters(field_bytes - 2))});
    // Byte 0xA4 tells the two fixed codings apart: the euro sign for the caller's number, as in
    // ISO 8859-15, and the currency sign for the others, as in ISO 8859-1. The literal is split
    // after it because b would otherwise be read as another hex digit.
    const wchar_t first = std::string(f.signal) == "strCallerIDNumberText" ? 0x20AC : 0xA4;
    EXPECT_EQ(f.buffer[0], first) << f.signal;
    EXPECT_EQ(f.buffer[1], L'b');
  }
  // Needed besides the comparisons above, which stop at the first terminator and would not notice
  // a write to the last element.
  EXPECT_EQ(f.buffer[f.n - 1], 0) << f.signal << " after the initialisation";
}

// The end of the range is excluded, so the last index is the last table entry.
INSTANTIATE_TEST_SUITE_P(Frames, TextFields, ::testing::Range<std::size_t>(0, std::size(kFields)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           // Test names must be unique and may hold only letters, digits and
                           // underscores, which the signal names fulfil.
                           return std::string(kFields[info.param].signal);
                         });

using Texts = RxHandlers;

TEST_F(Texts, ACdTitleCodedSixteenBitGivesItsCharacters) {
  // The bytes are written out to fix their order: 0x00 0x41 is A and 0x20 0xAC is U+20AC, high
  // byte first.
  Send("ENTERTAIN_CD_DATA",
       {sil_codec::SignalValue::Bytes("strCDTrackNameString", {0x00, 0x41, 0x20, 0xAC}), {"u8CDTrackNameStringType", 0}});
  EXPECT_EQ(std::wstring(strCDTrackNameString), L"A\u20AC");
  EXPECT_EQ(u8CDTrackNameStringType, 0);
}

TEST_F(Texts, ItsNinthByteDoesNotLengthenAStationName) {
  // Nine characters meet a buffer of nine, whose last place belongs to the terminator, so the X is
  // dropped.
  Send("ENTERTAIN_RADIO_DATA", {Text8("strRadioProgramStationNameText", "RADIO 12X")});
  EXPECT_EQ(std::wstring(strRadioProgramStationNameText), L"RADIO 12");
}

TEST_F(Texts, EveryListEntryEndsWithinItself) {
  std::vector<sil_codec::SignalValue> values = {{"u8InfotainListBrowserListStringType", 1},
                                                {"u8InfotainListBrowserListEntries", 8}};
  for (int k = 0; k < 8; ++k) {
    // The entries lie back to back in one array, 27 characters each, so entry 3 starts at 81.
    // Forty letters would run into the next entry, and a different letter for each makes such a
    // spill visible.
    const std::string name = "u8InfotainListBrowserStrings_entry" + std::to_string(k);
    values.push_back(Text8(name.c_str(), std::string(40, static_cast<char>('a' + k))));
  }
  Send("LIST_BROWSER_DATA", values);
  for (int k = 0; k < 8; ++k) {
    const wchar_t* entry = &u8InfotainListBrowserStrings[27 * k];
    EXPECT_EQ(std::wstring(entry), std::wstring(26, static_cast<wchar_t>(L'a' + k))) << "entry " << k;
  }
  // The 16-bit coding, one entry short.
  CompleteInit();
  // Entry 4 held 26 times the letter e after the first frame and must now read as empty, so an
  // entry that comes without text doesn't keep its old one.
  Send("LIST_BROWSER_DATA", {Text16("u8InfotainListBrowserStrings_entry3", U"\u0416x"),
                             {"u8InfotainListBrowserListEntries", 4}});
  EXPECT_EQ(std::wstring(&u8InfotainListBrowserStrings[27 * 3]), L"\u0416x");
  EXPECT_EQ(std::wstring(&u8InfotainListBrowserStrings[27 * 4]), L"");
}

}  // namespace
