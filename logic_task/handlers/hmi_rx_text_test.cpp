// Decoding of the bus text fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hmi_rx_text.h"
#include "sil_codec.h"

namespace {

std::wstring Decode(const std::vector<std::uint8_t>& field, HmiBusTextCoding coding, std::size_t n) {
  std::vector<wchar_t> out(n + 1, L'#');  // one guard character past the buffer
  HmiRxDecodeText(field.data(), field.size(), coding, out.data(), n);
  EXPECT_EQ(out[n], L'#') << "wrote past the buffer";
  if (n > 0) {
    EXPECT_EQ(out[n - 1], 0) << "unterminated";
  }
  return std::wstring(out.data(), n);
}

std::wstring W(std::initializer_list<wchar_t> chars) { return std::wstring(chars); }

TEST(BusText, Iso8859_15DiffersFromLatin1InItsEightPlaces) {
  const std::pair<std::uint8_t, wchar_t> cases[] = {
      {0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D}, {0xB8, 0x017E},
      {0xBC, 0x0152}, {0xBD, 0x0153}, {0xBE, 0x0178}, {0xA5, 0x00A5}, {0x41, 0x0041},
      {0xFF, 0x00FF}, {0x01, 0x0001}};
  for (const auto& [byte, expected] : cases) {
    EXPECT_EQ(HmiRxIso8859_15(byte), expected) << std::hex << int(byte);
    EXPECT_EQ(Decode({byte, 0}, HMI_TEXT_ISO8859_15, 3), W({expected, 0, 0}));
    // Taken as code points, the byte stays what it is.
    EXPECT_EQ(Decode({byte}, HMI_TEXT_LATIN1, 2), W({static_cast<wchar_t>(byte), 0}));
  }
}

TEST(BusText, Utf16BigEndianUnitsWithoutCombiningSurrogates) {
  EXPECT_EQ(Decode({0x00, 0x41, 0x20, 0xAC, 0, 0}, HMI_TEXT_UTF16BE, 4), W({L'A', 0x20AC, 0, 0}));
  EXPECT_EQ(Decode({0xD8, 0x3D, 0xDE, 0x00, 0, 0}, HMI_TEXT_UTF16BE, 3), W({0xD83D, 0xDE00, 0}));
}

TEST(BusText, AlwaysEndsAtItsLastCharacterWhateverTheFieldHolds) {
  // 25 characters in a field of 20 characters: the first 19 are kept.
  const std::vector<std::uint8_t> long_text = sil_codec::text_8bit("ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_EQ(std::wstring(Decode(long_text, HMI_TEXT_ISO8859_15, 20).c_str()), L"ABCDEFGHIJKLMNOPQRS");
  // A field shorter than the buffer fills the rest with 0; an odd byte of UTF-16 is no unit.
  EXPECT_EQ(Decode({'A', 'B'}, HMI_TEXT_ISO8859_15, 5), W({L'A', L'B', 0, 0, 0}));
  EXPECT_EQ(Decode({0x00, 0x41, 0x00}, HMI_TEXT_UTF16BE, 4), W({L'A', 0, 0, 0}));
  // Characters after an earlier 0 are kept.
  EXPECT_EQ(Decode({'A', 0, 'C', 'D'}, HMI_TEXT_ISO8859_15, 4), W({L'A', 0, L'C', 0}));
  EXPECT_EQ(Decode({'A'}, HMI_TEXT_ISO8859_15, 1), W({0}));
  EXPECT_EQ(Decode({}, HMI_TEXT_UTF16BE, 0), W({}));
  std::vector<wchar_t> out(3, L'#');
  HmiRxDecodeText(nullptr, 10, HMI_TEXT_UTF16BE, out.data(), 3);
  EXPECT_EQ(std::wstring(out.data(), 3), W({0, 0, 0}));
}

TEST(BusText, AFieldReadFromItsFrameByRow) {
  const sil_codec::EncodeResult frame = sil_codec::encode(
      "ENTERTAIN_CD_DATA", {sil_codec::SignalValue::Bytes("strCDArtistNameString", sil_codec::text_8bit("Abc\xA4"))});
  ASSERT_TRUE(frame.ok) << frame.error;
  wchar_t out[20];
  HmiRxReadText(SBUS_ENTERTAIN_CD_DATA_ID, frame.bytes.data(), SIG_ENTERTAIN_CD_DATA_strCDArtistNameString,
                HMI_TEXT_ISO8859_15, out, 20);
  EXPECT_EQ(std::wstring(out), W({L'A', L'b', L'c', 0x20AC}));
  // A row of another frame, one that is no text field, or no row at all reads as an empty text.
  for (const std::uint16_t row : {SIG_NAV_DATA_strNavStreetNameText, SIG_ENTERTAIN_CD_DATA_u16CDTrackTotal,
                                  static_cast<std::uint16_t>(0xFFFF)}) {
    out[0] = L'x';
    out[19] = L'x';
    HmiRxReadText(SBUS_ENTERTAIN_CD_DATA_ID, frame.bytes.data(), row, HMI_TEXT_ISO8859_15, out, 20);
    EXPECT_EQ(out[0], 0) << row;
    EXPECT_EQ(out[19], 0) << row;
  }
}

}  // namespace
