// The vehicle micro's codec: frames by name, checked against the display's
// signal layer, which reads and writes the same frames by row.
#include "sil_codec.h"

#include <gtest/gtest.h>

#include <random>

#include "nw_sil.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using sil_codec::SignalValue;

TEST(SilCodec, EncodesByNameAsTheSignalLayerReadsByRow) {
  // The 12-bit value starts at bit 7 of byte 36 and the brake warning is bit 6 of the same byte.
  // Value bit 0 of 0xABC is zero, so byte 36 comes out as 0x40.
  auto r = sil_codec::encode("WARNING_DATA", {{"u16TPMSWrn", 0xABC}, {"u8CheckBrakeSysWrn", 1}});
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.bytes.size(), 37u);
  EXPECT_EQ(r.bytes[34], 0x05);
  EXPECT_EQ(r.bytes[35], 0x5E);
  EXPECT_EQ(r.bytes[36], 0x40);
  EXPECT_EQ(nw_sil_read_signal(r.bytes.data(), SIG_WARNING_DATA_u16TPMSWrn), 0xABCu);

  // The driver page is not given and stays zero, so the bytes equal those the signal layer writes
  // in SentFrameByteVectors, where it is set to 0 explicitly.
  r = sil_codec::encode("LAST_SCREEN_CMD", {{"u8LastActiveScreenStatus", 2},
                                            {"u8LastTripPageStatus", 1},
                                            {"u8LastFuelPageStatus", 3},
                                            {"u8LastSettingsPageStatus", 1},
                                            {"u8LastMainMenuPageStatus", 4}});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.bytes, (Bytes{0x04, 0x10, 0x31, 0x02}));

  r = sil_codec::encode("RBM_DATA", {{"#47", 9}});  // by row number
  ASSERT_TRUE(r.ok) << r.error;
  // Signals that are not named are encoded as zero. The frame's default image 00 01 00 80 50 is
  // not used as a background.
  EXPECT_EQ(r.bytes, (Bytes{0, 0, 0, 0, 0x09}));
}

TEST(SilCodec, RefusesWhatDoesNotFit) {
  struct Case {
    const char* frame;
    std::vector<SignalValue> values;
    const char* error;
  };
  // Most number cases sit just past a limit: 256 for 8 bits, -129 for 8 signed bits, 43 bytes for
  // a field of 42. Row 505 exists in the catalogue but belongs to another frame, so asking for it
  // in INIT_DATA fails like an unknown name.
  const Case cases[] = {
      {"NO_SUCH_FRAME", {}, "unknown frame NO_SUCH_FRAME"},
      {"INIT_DATA", {{"nothing", 1}}, "INIT_DATA has no signal nothing"},
      {"INIT_DATA", {{"#505", 1}}, "INIT_DATA has no signal #505"},
      {"INIT_DATA", {{"value", 0x100}}, "INIT_DATA.value = 256 does not fit 8 bits"},
      {"INIT_DATA", {{"value", -1}}, "INIT_DATA.value = -1 does not fit 8 bits"},
      {"INIT_DATA", {{"value", 1}, {"value", 2}}, "INIT_DATA: signal value given twice"},
      {"GAUGE_XY_OFFSET_DATA", {{"tachoLayerYOffset", -129}},
       "GAUGE_XY_OFFSET_DATA.tachoLayerYOffset = -129 does not fit 8 signed bits"},
      {"NAV_DATA", {{"strNavStreetNameText", 1}}, "NAV_DATA.strNavStreetNameText is a byte field, not a number"},
      {"NAV_DATA", {SignalValue::Bytes("u8NavFault", {1})}, "NAV_DATA.u8NavFault is a number, not a byte field"},
      {"NAV_DATA", {SignalValue::Bytes("strNavStreetNameText", Bytes(43, 0x41))},
       "NAV_DATA.strNavStreetNameText holds 42 bytes, not 43"},
  };
  for (const Case& c : cases) {
    auto r = sil_codec::encode(c.frame, std::span<const SignalValue>(c.values));
    EXPECT_FALSE(r.ok) << c.error;
    EXPECT_EQ(r.error, c.error);
    // A refusal returns no bytes at all, not a partly filled frame.
    EXPECT_TRUE(r.bytes.empty());
  }
}

TEST(SilCodec, TextFieldsAndSignedValues) {
  auto r = sil_codec::encode(
      "GAUGE_XY_OFFSET_DATA", {{"tachoLayerYOffset", -2}, {"speedoLayerXOffset", 127}, {"#788", 0xFFFF}});
  ASSERT_TRUE(r.ok) << r.error;
  // -2 is stored in byte 8 as its 8-bit two's complement 0xFE, 127 in byte 11 as 0x7F, and row 788
  // fills bytes 0 and 1.
  EXPECT_EQ(r.bytes, (Bytes{0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xFE, 0, 0, 0x7F}));
  auto d = sil_codec::decode(0x4010, r.bytes);
  ASSERT_TRUE(d.ok()) << d.error;
  // Decoding extends the sign of signed signals, so value() gives -2 while raw keeps the unsigned
  // bits 0xFE as they lie in the frame. Row 788 is not signed, and 0xFFFF stays 65535.
  EXPECT_EQ(d.value("tachoLayerYOffset"), -2);
  EXPECT_EQ(d.find("tachoLayerYOffset")->raw, 0xFEu);
  EXPECT_EQ(d.value("speedoLayerXOffset"), 127);
  EXPECT_EQ(d.value("notRead788"), 0xFFFF);

  // The emoji lies above U+FFFF and becomes a surrogate pair: 0x1F600 - 0x10000 is 0xF600, whose
  // upper ten bits give D83D and lower ten bits DE00. With two bytes each for H and ö, the text
  // takes 8 bytes.
  r = sil_codec::encode("NAV_DATA", {{"u8NavStreetNameStringType", 0},
                                     SignalValue::Bytes("strNavStreetNameText", sil_codec::text_utf16be(U"Hö\U0001F600"))});
  ASSERT_TRUE(r.ok) << r.error;
  const Bytes want_text = {0x00, 'H', 0x00, 0xF6, 0xD8, 0x3D, 0xDE, 0x00};
  EXPECT_EQ(Bytes(r.bytes.begin() + 6, r.bytes.begin() + 14), want_text);
  // The text field has 42 bytes. A shorter text is placed at its start and the remaining 34 bytes
  // are zero.
  EXPECT_EQ(Bytes(r.bytes.begin() + 14, r.bytes.end()), Bytes(34, 0));
  std::uint8_t out[42];
  ASSERT_EQ(nw_sil_read_bytes(SIG_NAV_DATA_strNavStreetNameText, r.bytes.data(), out), 0);
  EXPECT_EQ(Bytes(out, out + 8), want_text);

  d = sil_codec::decode(0x4025, r.bytes);
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(Bytes(d.find("strNavStreetNameText")->bytes.begin(), d.find("strNavStreetNameText")->bytes.begin() + 8),
            want_text);
  // A byte field has no numeric value, so value() returns an empty optional and the contents have
  // to be taken from find()->bytes.
  EXPECT_FALSE(d.value("strNavStreetNameText").has_value());
  EXPECT_EQ(sil_codec::text_8bit("AB"), (Bytes{'A', 'B'}));
}

TEST(SilCodec, DecodesWhatTheDisplaySent) {
  const Bytes init = {0xAA};
  auto d = sil_codec::decode(0x8000, init);
  ASSERT_TRUE(d.ok());
  EXPECT_STREQ(d.frame->name, "INIT_DATA");
  EXPECT_EQ(d.value("value"), 0xAA);
  EXPECT_EQ(d.describe(), "INIT_DATA value=0xAA");

  const Bytes services = {0x00, 0x0F, 0x00, 0x03, 0x85};
  d = sil_codec::decode(0x8007, services);
  ASSERT_TRUE(d.ok());
  // The first four bytes are read with the most significant first, giving 0x000F0003. describe()
  // prints the number without leading zeros, as 0xF0003.
  EXPECT_EQ(d.value("statusWord"), 0x000F0003);
  EXPECT_EQ(d.value("answerByte"), 0x85);
  EXPECT_EQ(d.describe(), "VARRO_SERVICES_RESP statusWord=0xF0003 answerByte=0x85");

  // The data must have exactly the frame's length; an empty buffer is reported as an error and not
  // decoded as zeros.
  EXPECT_EQ(sil_codec::decode(0x8000, Bytes{}).error, "INIT_DATA has 1 bytes, not 0");
  EXPECT_EQ(sil_codec::decode(0x8078, init).error, "unknown frame id 0x8078");
  EXPECT_FALSE(sil_codec::decode(0x8078, init).ok());
}

// Random values for every numeric signal of every frame: the codec's bytes read
// back through the signal layer by row, and decode gives the values back.
TEST(SilCodec, EveryFrameRoundTripsThroughTheSignalLayer) {
  // The seed is fixed, so the same values are produced on every run and a failure can be repeated.
  std::mt19937_64 rng(777);
  for (const sil_codec::FrameInfo& f : sil_codec::frames()) {
    std::vector<SignalValue> values;
    for (const sil_codec::SignalInfo& s : f.signals()) {
      if (s.is_bytes()) {
        Bytes b(s.bit_length / 8);
        for (auto& x : b) x = static_cast<std::uint8_t>(rng());
        values.push_back(SignalValue::Bytes(s.name, b));
      } else {
        // The shift needs a width below 64 bits, which holds because wide signals are byte fields
        // and take the branch above.
        const std::uint64_t mask = (std::uint64_t{1} << s.bit_length) - 1;
        std::int64_t v = static_cast<std::int64_t>(rng() & mask);
        // If the top bit of a signed signal is set, 2 to the power of its width is subtracted to
        // get the negative number encode() expects. For 8 bits, 0xFE becomes 254 - 256 = -2.
        if (s.is_signed && (v >> (s.bit_length - 1)) & 1) v -= std::int64_t{1} << s.bit_length;
        values.emplace_back(s.name, v);
      }
    }
    auto r = sil_codec::encode(f, values);
    ASSERT_TRUE(r.ok) << r.error;
    auto d = sil_codec::decode(f.id, r.bytes);
    ASSERT_TRUE(d.ok()) << d.error;
    for (std::size_t k = 0; k < values.size(); ++k) {
      // The values were added in the order of f.signals(), and decode() has to return its signals
      // in the same order for index k to mean the same signal in all three lists.
      const sil_codec::SignalInfo& s = f.signals()[k];
      if (s.is_bytes()) {
        EXPECT_EQ(d.signals[k].bytes, values[k].bytes) << f.name << "." << s.name;
        Bytes out(s.bit_length / 8);
        EXPECT_EQ(nw_sil_read_bytes(s.row, r.bytes.data(), out.data()), 0);
        EXPECT_EQ(out, values[k].bytes) << f.name << "." << s.name;
      } else {
        EXPECT_EQ(d.signals[k].value, values[k].value) << f.name << "." << s.name;
        // The signal layer returns the plain bits without extending the sign, so its result is
        // compared with raw and not with value, which can be negative.
        EXPECT_EQ(nw_sil_read_signal(r.bytes.data(), s.row), d.signals[k].raw) << f.name << "." << s.name;
      }
    }
  }
}

}  // namespace
