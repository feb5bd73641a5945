// Signal layer: bit access, signal rows, initialisation, send and receive paths.
#include "nw_sil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "apps_stand_in.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Independent reference: bit n of a frame of L bytes is bit n mod 8 of byte L-1-n/8.
bool ref_bit(const Bytes& d, unsigned n) { return (d[d.size() - 1 - n / 8] >> (n % 8)) & 1u; }
// Collects the value one bit at a time from its least significant bit up, sharing no code with the
// signal layer, so an error in the layer's shifting cannot hide in the expected value. w must not
// exceed 64.
std::uint64_t ref_read(const Bytes& d, unsigned s, unsigned w) {
  std::uint64_t v = 0;
  for (unsigned k = 0; k < w; ++k) v |= std::uint64_t{ref_bit(d, s + k)} << k;
  return v;
}

// Returns a copy, so a result taken earlier can be compared with the buffer after later calls have
// changed it.
Bytes frame_of(nw_sil_frame_id id) {
  const std::uint8_t* b = nw_sil_frame_buffer(id);
  return Bytes(b, b + nw_sil_frame_length(id));
}

// Every frame id of the four class tables.
std::vector<nw_sil_frame_id> all_frame_ids() {
  // The first ids and row counts repeat those of the catalogue test, 177 ids in all, and must be
  // changed together with them.
  std::vector<nw_sil_frame_id> ids;
  for (auto [first, n] : {std::pair<unsigned, unsigned>{0x0000, 6}, {0x4000, 49}, {0x8000, 120}, {0xC000, 2}})
    for (unsigned r = 0; r < n; ++r) ids.push_back(static_cast<nw_sil_frame_id>(first + r));
  return ids;
}

// The frame buffers, the send flags and the recorder g_apps are global, so each test starts by
// clearing the recorder and the flags and then letting nw_sil_init() put the default images back.
// Tests may therefore rely on default contents but not on each other.
class NwSil : public ::testing::Test {
 protected:
  void SetUp() override {
    g_apps.reset();
    std::memset(nw_sil_send_flags, 0, sizeof nw_sil_send_flags);
    nw_sil_init();
  }
};

TEST_F(NwSil, InitCopiesEveryDefaultImageOverWhateverArrived) {
  // 0xA5 occurs in none of the default images, so a byte that initialisation leaves out is certain
  // to show. The mode pointer is cleared for the same reason: its value afterwards can come from
  // nw_sil_init() alone.
  for (nw_sil_frame_id id : all_frame_ids()) std::memset(nw_sil_frame_buffer(id), 0xA5, nw_sil_frame_length(id));
  nw_sil_current_mode = nullptr;
  nw_sil_init();

  EXPECT_EQ(nw_sil_current_mode, &nw_sil_NullMode_implementation);
  EXPECT_EQ(frame_of(SBUS_RBM_DATA_ID), (Bytes{0x00, 0x01, 0x00, 0x80, 0x50}));
  EXPECT_EQ(frame_of(SBUS_RBM_W298_NEW_CMD_ID), (Bytes{0x01, 0x00, 0x80, 0x50}));
  EXPECT_EQ(frame_of(SBUS_ETM_AFE_BIAS_CMD_ID), (Bytes{0x03, 0x20}));
  EXPECT_EQ(frame_of(SBUS_LIST_ENTRY_REQUEST_CMD_ID), (Bytes{0x01, 0x00}));
  Bytes etm_static(57, 0);
  // Seven bytes, 50 to 56, hold 0x20 and the 50 before them stay zero.
  std::fill(etm_static.begin() + 50, etm_static.end(), 0x20);
  EXPECT_EQ(frame_of(SBUS_ETM_STATIC_DATA_ID), etm_static);
  Bytes etm_dyn1(34, 0);
  etm_dyn1[25] = 0x19;
  EXPECT_EQ(frame_of(SBUS_ETM_DYNAMIC1_DATA_ID), etm_dyn1);

  const nw_sil_frame_id with_defaults[] = {SBUS_RBM_DATA_ID,         SBUS_RBM_W298_NEW_CMD_ID,
                                           SBUS_ETM_AFE_BIAS_CMD_ID, SBUS_LIST_ENTRY_REQUEST_CMD_ID,
                                           SBUS_ETM_STATIC_DATA_ID,  SBUS_ETM_DYNAMIC1_DATA_ID};
  // The remaining frames have no default image, and initialisation must still overwrite them with
  // zeros instead of leaving the 0xA5 bytes.
  for (nw_sil_frame_id id : all_frame_ids()) {
    if (std::find(std::begin(with_defaults), std::end(with_defaults), id) != std::end(with_defaults)) continue;
    EXPECT_EQ(frame_of(id), Bytes(nw_sil_frame_length(id), 0)) << std::hex << id;
  }
}

TEST_F(NwSil, TpmsWarningLiesAcrossBytes34To36) {
  Bytes d(SBUS_WARNING_DATA_LENGTH, 0);
  nw_sil_write_signal(d.data(), SIG_WARNING_DATA_u16TPMSWrn, 0xABC);
  Bytes want(SBUS_WARNING_DATA_LENGTH, 0);
  want[34] = 0x05;  // bits 2-0: value bits 11-9
  want[35] = 0x5E;  // value bits 8-1
  want[36] = 0x00;  // bit 7: value bit 0
  EXPECT_EQ(d, want);
  EXPECT_EQ(nw_sil_read_signal(d.data(), SIG_WARNING_DATA_u16TPMSWrn), 0xABCu);
  // The signals next to it in bytes 34 and 36 still read 0, so the write has not spilled over its
  // ends.
  EXPECT_EQ(nw_sil_read_signal(d.data(), SIG_WARNING_DATA_u8PerimeterAlarmWrn), 0u);
  EXPECT_EQ(nw_sil_read_signal(d.data(), SIG_WARNING_DATA_u8CheckBrakeSysWrn), 0u);

  // Over a background of ones the neighbours keep their bits.
  Bytes ones(SBUS_WARNING_DATA_LENGTH, 0xFF);
  // 0xABD differs from 0xABC in value bit 0, which now lands as a one in bit 7 of byte 36 and
  // leaves that byte at 0xFF. Byte 34 keeps its upper five ones and takes 101 in bits 2-0, giving
  // 0xFD.
  nw_sil_write_signal(ones.data(), SIG_WARNING_DATA_u16TPMSWrn, 0xABD);
  EXPECT_EQ(ones[34], 0xFD);
  EXPECT_EQ(ones[35], 0x5E);
  EXPECT_EQ(ones[36], 0xFF);
  EXPECT_EQ(nw_sil_read_signal(ones.data(), SIG_WARNING_DATA_u8PerimeterAlarmWrn), 1u);
  EXPECT_EQ(nw_sil_read_signal(ones.data(), SIG_WARNING_DATA_u8CheckBrakeSysWrn), 1u);
}

TEST_F(NwSil, BitNumberingStartsAtTheLastByte) {
  // 1-bit signal at start bit 0 of a 1-byte frame: bit 0 of byte 0.
  std::uint8_t lh = 0x11;
  // 0x11 has just bits 0 and 4 set. Numbering from the top of the byte would look at bits 7 and 3
  // instead, which are both zero.
  EXPECT_EQ(nw_sil_read_signal(&lh, SIG_LH_BUTTON_DATA_u8SysLHBtnUp), 1u);
  EXPECT_EQ(nw_sil_read_signal(&lh, SIG_LH_BUTTON_DATA_u8SysLHBtnOk), 1u);
  EXPECT_EQ(nw_sil_read_signal(&lh, SIG_LH_BUTTON_DATA_u8SysLHBtnDown), 0u);
  // 16 bits at start bit 0 of a 2-byte frame: byte 0 * 256 + byte 1.
  const std::uint8_t two[2] = {0x12, 0x34};
  EXPECT_EQ(nw_sil_read_signal(two, SIG_REQ_SW_PART_NUM_INFO_request), 0x1234u);
  // Start bit 24 of the 4-byte LAST_SCREEN_CMD is byte 0, start bit 0 is byte 3.
  const std::uint8_t ls[4] = {0xA1, 0, 0, 0xB2};
  EXPECT_EQ(nw_sil_read_signal(ls, SIG_LAST_SCREEN_CMD_u8LastMainMenuPageStatus), 0xA1u);
  EXPECT_EQ(nw_sil_read_signal(ls, SIG_LAST_SCREEN_CMD_u8LastActiveScreenStatus), 0xB2u);
}

TEST_F(NwSil, ThirtyTwoBitsOverFiveBytesKeepTheirNeighbours) {
  std::uint8_t d[5] = {0x5A, 0x5A, 0x5A, 0x5A, 0x5A};
  // The field covers bits 4 to 35, so it touches all five bytes and its parts do not fit one
  // 32-bit word. Shifted up by 4 bits the value fills DEADBEEF between the background nibbles 5
  // and A, which gives 5D EA DB EE FA.
  nw_sil_put_bits(d, 5, 4, 32, 0xDEADBEEF);
  EXPECT_EQ(nw_sil_get_bits(d, 5, 4, 32), 0xDEADBEEFu);
  EXPECT_EQ(d[0] >> 4, 0x5);    // the 4 bits above
  EXPECT_EQ(d[4] & 0x0F, 0xA);  // the 4 bits below
  const std::uint8_t want[5] = {0x5D, 0xEA, 0xDB, 0xEE, 0xFA};
  EXPECT_EQ(0, std::memcmp(d, want, 5));
}

TEST_F(NwSil, ValueIsCutToTheSignalWidth) {
  std::uint8_t d = 0x30;  // compass status 3 in bits 5-4
  // Of 0x1FF just the low four bits fit the signal. They turn 0x30 into 0x3F, and the higher bits
  // are dropped instead of running into the status in bits 5-4.
  nw_sil_write_signal(&d, SIG_COMPASS_DATA_u8compass_value, 0x1FF);
  EXPECT_EQ(d, 0x3F);
  EXPECT_EQ(nw_sil_read_signal(&d, SIG_COMPASS_DATA_u8compass_status), 3u);
}

// Every row of 32 bits or fewer over random background bytes: the written value
// reads back (by the layer and by the reference) and no other bit changes.
TEST_F(NwSil, EveryRowRoundTripsAgainstAReference) {
  // The fixed seed makes a failure repeat with the same bytes on the next run.
  std::mt19937 rng(12345);
  int checked = 0;
  for (std::uint16_t row = 0; row < NW_SIL_SIGNAL_COUNT; ++row) {
    const nw_sil_signal_position& p = nw_sil_signal_position_db[row];
    // Wider rows cannot be written as a number; ReadBytesCopiesWholeByteFields and
    // OutOfRangeAndWideRowsAreRefused deal with them.
    if (p.bit_length > 32) continue;
    for (int round = 0; round < 4; ++round) {
      Bytes d(p.frame_length);
      for (auto& b : d) b = static_cast<std::uint8_t>(rng());
      const Bytes before = d;
      // Reading is compared with the reference on random bytes first, before any write, so a read
      // and a write that share the same mistake cannot cancel each other out.
      EXPECT_EQ(nw_sil_read_signal(d.data(), row), ref_read(d, p.start_bit, p.bit_length)) << "row " << row;
      std::uint32_t v = static_cast<std::uint32_t>(rng());
      // Round 0 writes all ones and round 1 all zeros, which shows bits that fail to be set or
      // cleared; the other two rounds use random values.
      if (round == 0) v = 0xFFFFFFFFu;
      if (round == 1) v = 0;
      nw_sil_write_signal(d.data(), row, v);
      // The value is written uncut, so the layer itself has to reduce it to the signal's width.
      // For a 12-bit row the mask is 0xFFF, and all ones must read back as 0xFFF.
      const std::uint64_t mask = p.bit_length == 32 ? 0xFFFFFFFFull : (1ull << p.bit_length) - 1;
      ASSERT_EQ(ref_read(d, p.start_bit, p.bit_length), v & mask) << "row " << row;
      ASSERT_EQ(nw_sil_read_signal(d.data(), row), v & mask) << "row " << row;
      // Goes through the bits outside the signal and compares them with the copy taken before the
      // write.
      for (unsigned n = 0; n < 8u * p.frame_length; ++n) {
        if (n >= p.start_bit && n < p.start_bit + p.bit_length) continue;
        ASSERT_EQ(ref_bit(d, n), ref_bit(before, n)) << "row " << row << " bit " << n;
      }
    }
    ++checked;
  }
  // Guards against a loop that skips most rows and passes without testing much; the table has 868
  // rows in total.
  EXPECT_GT(checked, 800);
}

TEST_F(NwSil, SentFrameByteVectors) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::uint16_t, std::uint32_t>> values;
    Bytes want;
  };
  // The expected bytes are written out by hand. In the first case the fuel page value 3 lands in
  // bits 5-4 of byte 2, and in the last 800 is 0x320 and is stored high byte first as 03 20.
  const Case cases[] = {
      {"last screen",
       {{SIG_LAST_SCREEN_CMD_u8LastActiveScreenStatus, 2},
        {SIG_LAST_SCREEN_CMD_u8LastTripPageStatus, 1},
        {SIG_LAST_SCREEN_CMD_u8LastFuelPageStatus, 3},
        {SIG_LAST_SCREEN_CMD_u8LastDriverPageStatus, 0},
        {SIG_LAST_SCREEN_CMD_u8LastSettingsPageStatus, 1},
        {SIG_LAST_SCREEN_CMD_u8LastMainMenuPageStatus, 4}},
       {0x04, 0x10, 0x31, 0x02}},
      {"trip B reset", {{SIG_TRIP_RESET_DATA_tripBReset, 1}}, {0x08}},
      {"trip A reset", {{SIG_TRIP_RESET_DATA_tripAReset, 1}}, {0x01}},
      {"AFE bias", {{SIG_ETM_AFE_BIAS_CMD_afeBias, 800}}, {0x03, 0x20}},
  };
  for (const Case& c : cases) {
    // The buffer is sized from the expected bytes, so want has to list the whole frame, including
    // bytes that stay zero.
    Bytes d(c.want.size(), 0);
    for (auto [row, v] : c.values) nw_sil_write_signal(d.data(), row, v);
    EXPECT_EQ(d, c.want) << c.what;
  }
}

TEST_F(NwSil, ReadBytesCopiesWholeByteFields) {
  Bytes radio(SBUS_ENTERTAIN_RADIO_DATA_LENGTH);
  // Byte i holds i + 1, so a copy from the wrong offset shows in the values. The nine bytes of the
  // text field start at index 5 and must read 6 to 14.
  for (std::size_t i = 0; i < radio.size(); ++i) radio[i] = static_cast<std::uint8_t>(i + 1);
  std::uint8_t out[9] = {};
  EXPECT_EQ(nw_sil_read_bytes(SIG_ENTERTAIN_RADIO_DATA_strRadioProgramStationNameText, radio.data(), out), 0);
  EXPECT_EQ(Bytes(out, out + 9), Bytes(radio.begin() + 5, radio.end()));

  std::uint8_t untouched[4] = {7, 7, 7, 7};
  // The result is 0 for a copy and 1 for a refusal. A numeric row and the first row number past
  // the table are both refused, and the destination must then keep its bytes.
  EXPECT_EQ(nw_sil_read_bytes(SIG_ENTERTAIN_RADIO_DATA_u16FMFrequency, radio.data(), untouched), 1);
  EXPECT_EQ(nw_sil_read_bytes(NW_SIL_SIGNAL_COUNT, radio.data(), untouched), 1);
  EXPECT_EQ(Bytes(untouched, untouched + 4), (Bytes{7, 7, 7, 7}));
}

TEST_F(NwSil, FrameLengthOfEveryClassAndOfUnknownIds) {
  EXPECT_EQ(nw_sil_frame_length(0x4026), 433);
  EXPECT_EQ(nw_sil_frame_length(0xC000), 51);
  EXPECT_EQ(nw_sil_frame_length(0x0005), 4);
  EXPECT_EQ(nw_sil_frame_length(0x8077), 1);
  // The first four ids are one row past the end of each table: rows 6, 49, 120 and 2. The last two
  // have the highest row number that 14 bits can hold. For all of them the length is 0 and the
  // buffer null, which callers can test for.
  for (nw_sil_frame_id id : {0x0006, 0x4031, 0x8078, 0xC002, 0x3FFF, 0xFFFF}) {
    EXPECT_EQ(nw_sil_frame_length(static_cast<nw_sil_frame_id>(id)), 0) << std::hex << id;
    EXPECT_EQ(nw_sil_frame_buffer(static_cast<nw_sil_frame_id>(id)), nullptr);
  }
}

// Rows out of range and rows wider than 32 bits: reads give 0 or the low 32
// bits, writes change nothing.
TEST_F(NwSil, OutOfRangeAndWideRowsAreRefused) {
  Bytes d(SBUS_ENTERTAIN_RADIO_DATA_LENGTH, 0x11);
  const Bytes before = d;
  // NW_SIL_SIGNAL_COUNT is the first invalid row and 0xFFFF the largest a 16-bit row number can
  // hold; neither may reach the position table.
  nw_sil_write_signal(d.data(), NW_SIL_SIGNAL_COUNT, 0xFFFFFFFF);
  nw_sil_write_signal(d.data(), 0xFFFF, 0xFFFFFFFF);
  nw_sil_write_signal(d.data(), SIG_ENTERTAIN_RADIO_DATA_strRadioProgramStationNameText, 0xFFFFFFFF);
  EXPECT_EQ(d, before);
  EXPECT_EQ(nw_sil_read_signal(d.data(), NW_SIL_SIGNAL_COUNT), 0u);
  d[10] = 0xA1;
  d[11] = 0xB2;
  d[12] = 0xC3;
  d[13] = 0xD4;
  // The field ends with the frame's last byte, so its low 32 bits are bytes 10 to 13, with byte 10
  // the most significant.
  EXPECT_EQ(nw_sil_read_signal(d.data(), SIG_ENTERTAIN_RADIO_DATA_strRadioProgramStationNameText), 0xA1B2C3D4u);
  // The widest row (1040 bits) reads its low 32 bits too.
  Bytes hd(SBUS_ENTERTAIN_HD_RADIO_DATA_LENGTH, 0);
  hd[127] = 1;
  hd[130] = 2;
  // Byte 127 is the top byte of the low 32 bits and byte 130 the lowest, hence 0x01000002.
  EXPECT_EQ(nw_sil_read_signal(hd.data(), SIG_ENTERTAIN_HD_RADIO_DATA_strHDRadioArtistNameString), 0x01000002u);
}

TEST_F(NwSil, CheckedFormsKnowTheFrameOfEachRow) {
  Bytes warning(SBUS_WARNING_DATA_LENGTH, 0);
  // Unlike nw_sil_write_signal(), this form takes the frame id and the buffer size and returns
  // false if the row does not belong to that frame or the buffer is too small for it.
  EXPECT_TRUE(nw_sil_write_frame_signal(SBUS_WARNING_DATA_ID, warning.data(), warning.size(),
                                        SIG_WARNING_DATA_u16TPMSWrn, 0xABC));
  std::uint32_t v = 0;
  EXPECT_TRUE(nw_sil_read_frame_signal(SBUS_WARNING_DATA_ID, warning.data(), warning.size(),
                                       SIG_WARNING_DATA_u16TPMSWrn, &v));
  EXPECT_EQ(v, 0xABCu);

  // A row of another frame, a buffer too short, a row out of range, a wide row.
  Bytes small(SBUS_INIT_DATA_LENGTH, 0);
  EXPECT_FALSE(nw_sil_write_frame_signal(SBUS_INIT_DATA_ID, small.data(), small.size(),
                                         SIG_WARNING_DATA_u16TPMSWrn, 0xABC));
  // Here the id and the row match, and it is the size of the small buffer that causes the refusal.
  EXPECT_FALSE(nw_sil_write_frame_signal(SBUS_WARNING_DATA_ID, small.data(), small.size(),
                                         SIG_WARNING_DATA_u16TPMSWrn, 0xABC));
  EXPECT_FALSE(nw_sil_write_frame_signal(SBUS_WARNING_DATA_ID, warning.data(), warning.size(),
                                         NW_SIL_SIGNAL_COUNT, 1));
  Bytes nav(SBUS_NAV_DATA_LENGTH, 0);
  EXPECT_FALSE(nw_sil_write_frame_signal(SBUS_NAV_DATA_ID, nav.data(), nav.size(),
                                         SIG_NAV_DATA_strNavStreetNameText, 1));
  // A refused write must leave the caller's buffer as it was.
  EXPECT_EQ(small, Bytes(SBUS_INIT_DATA_LENGTH, 0));
  EXPECT_EQ(nav, Bytes(SBUS_NAV_DATA_LENGTH, 0));
  // The buffer is long enough and does hold the signal, but the id given is another frame's, and
  // that alone is enough to refuse the read.
  EXPECT_FALSE(nw_sil_read_frame_signal(SBUS_INIT_DATA_ID, warning.data(), warning.size(),
                                        SIG_WARNING_DATA_u16TPMSWrn, &v));

  std::uint8_t name[42];
  EXPECT_TRUE(nw_sil_read_frame_bytes(SBUS_NAV_DATA_ID, nav.data(), nav.size(), SIG_NAV_DATA_strNavStreetNameText,
                                      name, sizeof name));
  // The text field has 42 bytes. With room for 41 the call fails instead of returning a shortened
  // text.
  EXPECT_FALSE(nw_sil_read_frame_bytes(SBUS_NAV_DATA_ID, nav.data(), nav.size(), SIG_NAV_DATA_strNavStreetNameText,
                                       name, sizeof name - 1));
  EXPECT_EQ(nw_sil_signal_frame(SIG_NAV_DATA_strNavStreetNameText), SBUS_NAV_DATA_ID);
  EXPECT_EQ(nw_sil_signal_frame(NW_SIL_SIGNAL_COUNT), NW_SIL_NO_FRAME);
}

TEST_F(NwSil, NavDistanceKeepsAllSeventeenBits) {
  Bytes nav(SBUS_NAV_DATA_LENGTH, 0);
  // 0x1ABCD has bit 16 set, so a value cut to 16 bits would read back as 0xABCD.
  nw_sil_write_signal(nav.data(), SIG_NAV_DATA_u32NavDistance, 0x1ABCD);
  EXPECT_EQ(nw_sil_read_signal(nav.data(), SIG_NAV_DATA_u32NavDistance), 0x1ABCDu);
}

TEST_F(NwSil, SendFrameCopiesSetsTheFlagAndTransmits) {
  const std::uint8_t payload[1] = {0xAA};
  EXPECT_TRUE(nw_sil_send_frame(nw_sil_interface_list, SBUS_INIT_DATA_ID, payload));
  EXPECT_EQ(SBUS_INIT_DATA_FrmPtr[0], 0xAA);
  // INIT_DATA is row 0 of the sent action frames, whose flags start at bit 2, so the flag is bit 2
  // of byte 0.
  EXPECT_EQ(nw_sil_send_flags[0], 1u << 2);
  ASSERT_EQ(g_apps.tx.size(), 1u);
  EXPECT_EQ(g_apps.tx[0].id, 0x8000);
  EXPECT_EQ(g_apps.tx[0].length, 1);
  // The recorder holds the frame as it was passed to the link, which shows that the payload was
  // copied into the buffer before the transmit call.
  EXPECT_EQ(g_apps.tx[0].data, Bytes{0xAA});

  // The part-number reply (first sent data frame) and the power-on reply (second).
  Bytes part(51, 0x31);
  EXPECT_TRUE(nw_sil_send_frame(nw_sil_interface_list, SBUS_REP_SW_PART_NUM_INFO_ID, part.data()));
  const std::uint8_t pon[1] = {1};
  EXPECT_TRUE(nw_sil_send_frame(nw_sil_interface_list, SBUS_REP_PON_STATE_ID, pon));
  // The two sent data frames add bits 0 and 1, and the flag set by the first send stays, since
  // sending does not clear flags.
  EXPECT_EQ(nw_sil_send_flags[0], (1u << 2) | 0x3u);
  EXPECT_EQ(frame_of(0xC000), part);
  ASSERT_EQ(g_apps.tx.size(), 3u);
  EXPECT_EQ(g_apps.tx[1].length, 51);
  EXPECT_EQ(g_apps.tx[2].id, 0xC001);

  // The last sent action frame is bit 121.
  const std::uint8_t one[1] = {1};
  EXPECT_TRUE(nw_sil_send_frame(nw_sil_interface_list, SBUS_WRN_FOH_STOP_RUNNING_CMD_ID, one));
  // Bit 121 is 15 * 8 + 1, hence bit 1 of byte 15.
  EXPECT_EQ(nw_sil_send_flags[15], 1u << 1);

  // The link refusing the frame: false, but the buffer and the flag are written.
  g_apps.transmit_result = 0;
  const std::uint8_t chime[1] = {3};
  // The return value reports what the link answered. The copy comes first and is not undone, so
  // false does not mean that the buffer still has its old contents.
  EXPECT_FALSE(nw_sil_send_frame(nw_sil_interface_list, SBUS_WARNING_PLAY_CHIME_CMD_ID, chime));
  EXPECT_EQ(SBUS_WARNING_PLAY_CHIME_CMD_FrmPtr[0], 3);
}

TEST_F(NwSil, SendFrameOfAnIdThatIsNoSentFrameDoesNothing) {
  const Bytes before = frame_of(SBUS_POWER_DATA_ID);
  const std::uint8_t payload[2] = {0xFF, 0xFF};
  // 0x4000 and 0x0001 are received frames, 0x8078 and 0xC002 lie one row past the sent tables, and
  // 0xFFFF belongs to no frame. Nothing may be transmitted, copied or flagged for any of them.
  for (nw_sil_frame_id id : {0x4000, 0x0001, 0x8078, 0xC002, 0xFFFF})
    EXPECT_FALSE(nw_sil_send_frame(nw_sil_interface_list, static_cast<nw_sil_frame_id>(id), payload));
  EXPECT_TRUE(g_apps.tx.empty());
  EXPECT_EQ(frame_of(SBUS_POWER_DATA_ID), before);
  for (std::uint8_t b : nw_sil_send_flags) EXPECT_EQ(b, 0);
}

TEST_F(NwSil, WriteFrameCopiesAtMostTheFrameLength) {
  const std::uint8_t payload[4] = {9, 8, 7, 6};
  std::uint16_t flag = 0x1234;
  // The caller's length is an upper limit: 2 copies the first two bytes and leaves the other two
  // at their initial zeros, while 0xFFFF below is reduced to the frame's 4 bytes. The return value
  // is the number of bytes copied.
  EXPECT_EQ(nw_sil_write_frame(SBUS_LAST_SCREEN_CMD_ID, payload, 2, &flag), 2);
  EXPECT_EQ(flag, SBUS_LAST_SCREEN_CMD_SEND_FLAG_BIT);
  EXPECT_EQ(frame_of(SBUS_LAST_SCREEN_CMD_ID), (Bytes{9, 8, 0, 0}));
  EXPECT_EQ(nw_sil_write_frame(SBUS_LAST_SCREEN_CMD_ID, payload, 0xFFFF, &flag), 4);
  flag = 0x1234;
  // For a frame that may not be written the result is 0 and the flag variable keeps its marker
  // value, so callers have to check the result before using the flag.
  EXPECT_EQ(nw_sil_write_frame(SBUS_GAUGE_DATA_ID, payload, 0xFFFF, &flag), 0);
  EXPECT_EQ(flag, 0x1234);
}

TEST_F(NwSil, InterfaceRecordConnectsTheLayerToTheLink) {
  const nw_sil_interface& itf = nw_sil_interface_list[0];
  // The record holds the address of the mode pointer and not the mode itself, so a later change of
  // nw_sil_current_mode is seen through the record without updating it.
  EXPECT_EQ(itf.current_mode, &nw_sil_current_mode);
  EXPECT_EQ(*itf.current_mode, &nw_sil_NullMode_implementation);
  EXPECT_EQ(itf.reserved, nullptr);
  EXPECT_EQ(itf.transmit, &sil_sbus_transmit);
  EXPECT_EQ(itf.rx_poll_hook_4, nullptr);
  EXPECT_EQ(itf.rx_poll_hook_8, nullptr);
  EXPECT_EQ(itf.tx_confirmation, &nw_sil_tx_confirmation);
  EXPECT_EQ(itf.rx_indication, &nw_sil_rx_indication);
  // Both id lists of the null mode start with 0xFFFF, which is no frame's id, and its lookup
  // returns null even for the valid id 0x8000.
  EXPECT_EQ(nw_sil_NullMode_implementation.tx_frame_ids[0], 0xFFFF);
  EXPECT_EQ(nw_sil_NullMode_implementation.rx_frame_ids[0], 0xFFFF);
  EXPECT_EQ(nw_sil_NullMode_implementation.frame_lookup(0x8000), nullptr);
  EXPECT_NE(__nw_sil_not_implemented_frame_p, nullptr);
}

// The link layer calls a received frame's indication through its class-table row;
// it reaches RX_CB with the frame's id, buffer and length.
TEST_F(NwSil, ReceivedFramesReachRxCbThroughTheirClassTableRow) {
  SBUS_WARNING_DATA_FrmPtr[36] = 0x42;
  // The callback takes no arguments, so the function in the row has to supply the id, buffer and
  // length itself. Row 0x0A of the received data table is frame 0x400A, and its last byte is index
  // 36.
  sbus_rx_data_msgs[0x0A].callback.rx_indication();
  sbus_rx_action_msgs[5].callback.rx_indication();
  ASSERT_EQ(g_apps.rx.size(), 2u);
  EXPECT_EQ(g_apps.rx[0].id, 0x400A);
  EXPECT_EQ(g_apps.rx[0].length, 37);
  EXPECT_EQ(g_apps.rx[0].data[36], 0x42);
  EXPECT_EQ(g_apps.rx[1].id, 0x0005);
  // Nothing was written to this frame in the test, so RX_CB sees the default image that SetUp()
  // restored.
  EXPECT_EQ(g_apps.rx[1].data, (Bytes{0x01, 0x00, 0x80, 0x50}));

  std::uint8_t d[1] = {0};
  // 0x4031 is one row past the received data table and 0x8000 is a sent frame. Both are dropped,
  // so the count of received frames stays at 2.
  nw_sil_rx_indication(0x4031, d, 1);
  nw_sil_rx_indication(0x8000, d, 1);
  EXPECT_EQ(g_apps.rx.size(), 2u);

  // Confirmations of sent frames end in the layer, good or bad.
  sbus_tx_action_msgs[0].callback.tx_confirmation(1);
  sbus_tx_data_msgs[1].callback.tx_confirmation(2);
  EXPECT_TRUE(g_apps.tx.empty());
  EXPECT_EQ(g_apps.rx.size(), 2u);
}

TEST_F(NwSil, ClassTablesCarryBufferAndLengthInTheirWords) {
  EXPECT_EQ(sbus_rx_action_msgs[0].buffer, SBUS_REQ_SW_PART_NUM_INFO_FrmPtr);
  EXPECT_EQ(sbus_rx_action_msgs[0].length, 2);
  // Row 0x26 is frame 0x4026, whose 433 bytes are also checked through nw_sil_frame_length().
  EXPECT_EQ(sbus_rx_data_msgs[0x26].length, 433);
  EXPECT_EQ(sbus_rx_data_msgs[0x26].data_length, 0);
  EXPECT_EQ(sbus_tx_action_msgs[0x4A].buffer, SBUS_LIST_ENTRY_REQUEST_CMD_FrmPtr);
  EXPECT_EQ(sbus_tx_action_msgs[0x4A].length, 2);
  EXPECT_EQ(sbus_tx_data_msgs[0].buffer, SBUS_REP_SW_PART_NUM_INFO_FrmPtr);
  // For a sent data frame length is 0 and the size is in data_length, so code that walks these
  // tables has to choose the word by class.
  EXPECT_EQ(sbus_tx_data_msgs[0].length, 0);
  EXPECT_EQ(sbus_tx_data_msgs[0].data_length, 51);
  EXPECT_EQ(sbus_tx_data_msgs[1].buffer, SBUS_REP_PON_STATE_FrmPtr);
  EXPECT_EQ(sbus_tx_data_msgs[1].data_length, 1);
  EXPECT_EQ(nw_sil_signal_position_db[SIG_REP_PON_STATE_value].send_flag_bit, 1);
  EXPECT_EQ(nw_sil_signal_position_db[SIG_INIT_DATA_value].send_flag_bit, 2);
  // A received frame has no send flag, so its rows carry the marker value, which must not be used
  // as a bit number.
  EXPECT_EQ(nw_sil_signal_position_db[SIG_WARNING_DATA_u16TPMSWrn].send_flag_bit, NW_SIL_NO_SEND_FLAG);
}

}  // namespace
