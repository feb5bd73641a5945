// Every received frame that reaches the logic task, once before and once after
// the initialisation completes: each time every value of the frame lands in its
// data-model variable; the models and screens hear of it only after, except for
// the frames that act at once.
#include <gmock/gmock.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "hmi_data_model_access.h"
#include "rx_fixture.h"

namespace {

// Frames whose handlers act at once, also before the initialisation completes.
const std::set<std::string> kActAtOnce = {"GAUGE_XY_OFFSET_DATA", "EOL_TEST_AND_CAL_DATA", "RBM_W297_NEW_CMD",
                                          "RBM_W298_NEW_CMD",     "ETM_DYNAMIC1_DATA",     "ETM_DYNAMIC2_DATA",
                                          "ETM_DYNAMIC3_DATA",    "ETM_DYNAMIC4_DATA"};
// Frames that store silently in both phases (after the initialisation, for the
// end-of-line frame).
// The end-of-line frame's second values make command 0, the exit, which the
// end-of-line model ignores while the normal screens show.
const std::set<std::string> kSilent = {"ETM_STATIC_DATA", "LAST_SCREEN_DATA", "MINI_SPI_DATA",
                                       "EOL_TEST_AND_CAL_DATA"};

std::uint32_t Mask(unsigned width) { return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u; }

// Two values per signal that differ from each other; the second is 0 only for
// one-bit signals.
std::uint32_t ValueA(const sil_codec::SignalInfo& s) {
  if (s.bit_length == 1) return 1;
  return 1 + static_cast<std::uint32_t>((s.row * 2654435761ull) % Mask(s.bit_length));
}
std::uint32_t ValueB(const sil_codec::SignalInfo& s) {
  if (s.bit_length == 1) return 0;
  return 1 + ValueA(s) % Mask(s.bit_length);
}

struct Built {
  std::vector<std::uint8_t> bytes;
  std::vector<std::pair<const sil_codec::SignalInfo*, std::uint32_t>> values;  // numbers with a variable
};

// A frame with every numeric signal that fills a variable set (signals without
// one, such as the end-of-line command and the gauge offsets, stay 0).
Built Build(const sil_codec::FrameInfo& frame, bool second) {
  Built b;
  std::vector<sil_codec::SignalValue> values;
  for (const sil_codec::SignalInfo& s : frame.signals()) {
    if (s.is_bytes() || s.variable[0] == '\0') continue;
    const std::uint32_t v = second ? ValueB(s) : ValueA(s);
    values.emplace_back(s.name, v);
    b.values.emplace_back(&s, v);
  }
  const sil_codec::EncodeResult e = sil_codec::encode(frame, values);
  EXPECT_TRUE(e.ok) << frame.name << ": " << e.error;
  b.bytes = e.bytes;
  return b;
}

std::uint32_t ValueOf(const Built& b, const char* signal) {
  for (const auto& [s, v] : b.values)
    if (std::strcmp(s->name, signal) == 0) return v;
  return 0;
}

// What the data model holds for a signal after the frame, by the model's rules.
std::uint32_t Expected(const Built& b, const sil_codec::SignalInfo& s, std::uint32_t raw, bool after_init) {
  const std::string name = s.name;
  if (name == "u16FMFrequency") return (raw + 760) & 0xFFFF;
  if (name == "u16AMFrequency") return (raw + 153) & 0xFFFF;
  if (name == "u8InfotainListBrowserListEntries") return raw > 9 ? 9 : raw;
  if (name == "sFuelLevel_value" && ValueOf(b, "sFuelLevel_state") == 1) return raw > 670 ? 670 : raw;
  if (name == "sEngineTemp_value" && ValueOf(b, "sEngineTemp_state") == 1) return raw > 685 ? 685 : raw;
  if (after_init && name == "u32SysSpeedoGauge") return raw > 2500 ? 2500 : raw;
  if (after_init && name == "u32SysTachGauge") return raw > 1500 ? 1500 : raw;
  return raw;
}

std::uint32_t Stored(const HmiModelBinding& binding) {
  switch (binding.size) {
    case 1: return *static_cast<const std::uint8_t*>(binding.target);
    case 2: return *static_cast<const std::uint16_t*>(binding.target);
    default: return *static_cast<const std::uint32_t*>(binding.target);
  }
}

void ExpectStored(const sil_codec::FrameInfo& frame, const Built& b, bool after_init) {
  for (const auto& [s, raw] : b.values) {
    const HmiModelFrame* f = HmiModelFindFrame(frame.id);
    ASSERT_NE(f, nullptr) << frame.name;
    const HmiModelBinding* binding = nullptr;
    for (std::uint16_t i = 0; i < f->count; ++i)
      if (hmi_model_bindings[f->first + i].row == s->row) binding = &hmi_model_bindings[f->first + i];
    ASSERT_NE(binding, nullptr) << s->name;
    const std::uint32_t width_mask = binding->size >= 4 ? 0xFFFFFFFFu : (1u << (8 * binding->size)) - 1u;
    EXPECT_EQ(Stored(*binding), Expected(b, *s, raw, after_init) & width_mask)
        << frame.name << " " << s->name << (after_init ? " after" : " before") << " the initialisation";
  }
}

std::vector<std::string> LogicFrames() {
  std::vector<std::string> names;
  for (const sil_codec::FrameInfo& f : sil_codec::frames()) {
    const bool received = !f.sent_by_display;
    const bool to_logic = (f.handler[0] != '\0') || f.init_flag >= 0 || std::string(f.name) == "MINI_SPI_DATA";
    if (received && to_logic) names.push_back(f.name);
  }
  return names;
}

class EveryFrame : public RxHandlers, public ::testing::WithParamInterface<std::string> {};

TEST_P(EveryFrame, StoresBeforeAndAfterTheInitialisationAndNotifiesOnlyAfter) {
  const sil_codec::FrameInfo* frame = sil_codec::find_frame(GetParam());
  ASSERT_NE(frame, nullptr);

  const Built first = Build(*frame, false);
  PostAndDrain(LogicTestFrameMessage(frame->id, first.bytes));
  ExpectStored(*frame, first, false);
  if (frame->init_flag >= 0) {
    EXPECT_EQ(u8SysInitMessageStatus[frame->init_flag], 1);
  }
  EXPECT_EQ(u8SysInitDataComplete, 0);
  if (kActAtOnce.count(frame->name) != 0) {
    EXPECT_THAT(Notes(), ::testing::Not(::testing::IsEmpty())) << "acts at once";
  } else {
    EXPECT_THAT(Notes(), ::testing::IsEmpty()) << "tells nobody before the initialisation";
  }

  // Every other initialisation frame, then the start-up animation: completion.
  for (nw_sil_frame_id id : nw_sil_init_frame_ids)
    if (id != frame->id) LogicTestPost(LogicTestFrameMessage(id, std::vector<std::uint8_t>(nw_sil_frame_length(id), 0)));
  Drain();
  PostAndDrain(LogicTestWelcomeMessage(0));
  ASSERT_TRUE(HmiLogicInitCompleted());
  hmi_standin::Clear();

  const Built second = Build(*frame, true);
  PostAndDrain(LogicTestFrameMessage(frame->id, second.bytes));
  ExpectStored(*frame, second, true);
  if (kSilent.count(frame->name) != 0) {
    EXPECT_THAT(Notes(), ::testing::IsEmpty());
  } else {
    EXPECT_THAT(Notes(), ::testing::Not(::testing::IsEmpty())) << "tells its models after the initialisation";
  }
}

INSTANTIATE_TEST_SUITE_P(ReceivedFrames, EveryFrame, ::testing::ValuesIn(LogicFrames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
