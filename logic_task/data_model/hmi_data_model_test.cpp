/*
 * Checks the generated data model against the CSV catalogue it is meant to follow, then checks the
 * code that fills it. The first tests compare names, sizes, addresses and bindings with the
 * catalogue rows. Later ones encode frames with the signal codec, pass them to HmiModelStoreFrame
 * or to the dispatch table's handlers, and read the variables back. The model is global state
 * shared by all tests, so the check for zero at start has to come first, and tests that depend on
 * cleared values call LogicTestReset.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "hmi_data_model.h"
#include "hmi_data_model_access.h"
#include "hmi_rx_dispatch.h"
#include "logic_test_support.h"
#include "nw_sil.h"
#include "sil_codec.h"

namespace {

// A CSV file with a header row, quoted fields allowed.
std::vector<std::map<std::string, std::string>> ReadCsv(const std::string& path) {
  // A file that cannot be opened yields no rows, and the result is then empty.
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    // Starts with one empty field, which characters are appended to; each comma outside quotes
    // opens the next. The quote state begins afresh on every line, so a quoted field must not span
    // lines.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (quoted) {
        // Two quotes in a row inside a quoted field stand for one quote character; the second is
        // skipped so that it does not end the field.
        if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
          fields.back() += '"';
          ++i;
        } else if (c == '"') {
          quoted = false;
        } else {
          fields.back() += c;
        }
      } else if (c == '"') {
        quoted = true;
      } else if (c == ',') {
        fields.emplace_back();
      } else {
        fields.back() += c;
      }
    }
    rows.push_back(fields);
  }
  std::vector<std::map<std::string, std::string>> out;
  // Row 0 is the header and supplies the keys. A row shorter than the header simply lacks the last
  // keys, and reading one of those with at() throws.
  for (std::size_t r = 1; r < rows.size(); ++r) {
    std::map<std::string, std::string> m;
    for (std::size_t c = 0; c < rows[0].size() && c < rows[r].size(); ++c) m[rows[0][c]] = rows[r][c];
    out.push_back(m);
  }
  return out;
}

// The catalogue in memory, with frames and extra variables keyed by name and signals kept in file
// order. The constructor reads all three files.
struct Catalogue {
  std::map<std::string, std::map<std::string, std::string>> frames;  // by name
  std::vector<std::map<std::string, std::string>> signals;
  std::map<std::string, std::map<std::string, std::string>> extras;
  Catalogue() {
    for (auto& f : ReadCsv(std::string(HMI_CATALOGUE_DIR) + "/frames.csv")) frames[f["name"]] = f;
    signals = ReadCsv(std::string(HMI_CATALOGUE_DIR) + "/signals.csv");
    for (auto& e : ReadCsv(HMI_MODEL_EXTRAS)) extras[e["variable"]] = e;
  }
  bool Received(const std::map<std::string, std::string>& s) const {
    // Both lookups use at(), so a signal whose frame is absent from the catalogue throws and fails
    // the test instead of passing as not received.
    return frames.at(s.at("frame")).at("direction") == "rx";
  }
};

const Catalogue& Cat() {
  // Built on the first call and kept, so the files are read once per run.
  static Catalogue c;
  return c;
}

const HmiModelBinding* BindingOfRow(std::uint16_t row) {
  for (const HmiModelBinding& b : hmi_model_bindings)
    if (b.row == row) return &b;
  return nullptr;
}

// Declared first: runs before any other test of this program writes the model.
TEST(DataModel, EveryVariableIsZeroAtStart) {
  for (const HmiModelVariable& v : hmi_model_variables) {
    const auto* bytes = static_cast<const std::uint8_t*>(v.address);
    for (std::size_t i = 0; i < v.size; ++i) ASSERT_EQ(bytes[i], 0) << v.name;
  }
}

TEST(DataModel, AgreesWithTheCatalogueRowByRow) {
  std::set<std::string> catalogue_variables;
  std::size_t rx_rows = 0;
  for (const auto& s : Cat().signals) {
    const std::string& variable = s.at("variable");
    // Signals the display sends, and received ones without a variable, have no binding to compare.
    if (!Cat().Received(s) || variable.empty()) continue;
    ++rx_rows;
    catalogue_variables.insert(variable);
    const std::uint16_t row = static_cast<std::uint16_t>(std::stoi(s.at("row")));
    const int bits = std::stoi(s.at("bit_length"));
    const HmiModelBinding* b = BindingOfRow(row);
    ASSERT_NE(b, nullptr) << "row " << row;
    EXPECT_EQ(b->variable, variable) << "row " << row;
    EXPECT_EQ(b->field, s.at("field")) << "row " << row;
    EXPECT_EQ(b->frame_id, std::stoi(Cat().frames.at(s.at("frame")).at("id"), nullptr, 16)) << "row " << row;
    const HmiModelVariable* v = HmiModelFindVariable(variable.c_str());
    ASSERT_NE(v, nullptr) << variable;
    // The target lies inside its variable.
    const auto* base = static_cast<const std::uint8_t*>(v->address);
    const auto* target = static_cast<const std::uint8_t*>(b->target);
    // The size of a text counts characters, not bytes, so it is scaled before the range check
    // below.
    const std::size_t target_bytes = b->kind == HMI_MODEL_TEXT ? b->size * sizeof(wchar_t) : b->size;
    EXPECT_GE(target, base) << variable;
    EXPECT_LE(target + target_bytes, base + v->size) << variable;
    if (b->kind == HMI_MODEL_UNSIGNED) {
      // A 17-bit signal passes with a 4-byte variable (32 bits) but would fail with a 2-byte one.
      EXPECT_LE(bits, 8 * b->size) << "row " << row << " does not fit " << variable;
      if (s.at("field").empty()) { EXPECT_EQ(target, base) << variable; }
    } else {
      // A text holds N characters: N bytes in the 8-bit coding or N UTF-16 units.
      EXPECT_EQ(bits % 8, 0) << variable;
      const int bytes = bits / 8;
      // With 27 characters, a signal of 216 bits (27 bytes) or 432 bits (54 bytes) is accepted.
      EXPECT_TRUE(bytes == 2 * b->size || bytes == b->size) << variable << " N=" << b->size;
      EXPECT_EQ(std::string(v->element), "wchar");
    }
  }
  // The loop shows that every catalogue row has a binding; equal counts show that the table holds
  // no additional ones.
  EXPECT_EQ(rx_rows, HMI_MODEL_BINDING_COUNT);

  // Every variable once: the catalogue's, then those the catalogue does not give.
  std::set<std::string> names;
  for (const HmiModelVariable& v : hmi_model_variables) {
    // insert reports false for a name already in the set, which exposes duplicates.
    EXPECT_TRUE(names.insert(v.name).second) << v.name << " twice";
    // The flag must be set exactly for the variables met in the received rows above; any other
    // variable has to be listed among the extras.
    EXPECT_EQ(v.from_catalogue, catalogue_variables.count(v.name) == 1) << v.name;
    if (!v.from_catalogue) { EXPECT_EQ(Cat().extras.count(v.name), 1u) << v.name; }
  }
  for (const std::string& name : catalogue_variables) EXPECT_EQ(names.count(name), 1u) << name;
  for (const auto& [name, e] : Cat().extras) {
    const HmiModelVariable* v = HmiModelFindVariable(name.c_str());
    ASSERT_NE(v, nullptr) << name;
    EXPECT_EQ(v->count, static_cast<std::size_t>(std::stoi(e.at("count")))) << name;
  }
}

// The buffers and texts that the models and menus write, at the sizes they
// write: frame build buffers of 16 bytes, the invalid-source text of 27 characters.
TEST(DataModel, BuffersTheModelsWriteHaveTheirSizes) {
  // Sizes are checked when the test is compiled; the loop below then checks that the variables can
  // also be found by name.
  static_assert(sizeof u8FrameLastScreenCmd == 16);
  static_assert(sizeof u8FrameLastInfotainScreenCmd == 16);
  static_assert(std::size(strOvantaInvalidSourceName) == 27);
  static_assert(std::is_same_v<std::remove_extent_t<decltype(strOvantaInvalidSourceName)>, wchar_t>);
  for (const char* name : {"u8FrameLastScreenCmd", "u8FrameLastInfotainScreenCmd", "strOvantaInvalidSourceName"})
    EXPECT_NE(HmiModelFindVariable(name), nullptr) << name;
}

TEST(DataModel, TypesFollowTheNamePrefix) {
  struct Row {
    const char* prefix;
    const char* element;
    std::size_t size;
  };
  const Row rows[] = {{"u8", "uint8_t", 1}, {"u16", "uint16_t", 2}, {"u32", "uint32_t", 4}, {"b", "uint8_t", 1}};
  for (const HmiModelVariable& v : hmi_model_variables) {
    // Arrays, texts and other variables with several elements are left out, since their size is
    // not that of a single element.
    if (v.count != 1) continue;
    for (const Row& r : rows) {
      const std::size_t n = std::strlen(r.prefix);
      // A digit straight after the prefix means the prefix is not a type marker there, so such a
      // name is not judged by this row.
      if (std::strncmp(v.name, r.prefix, n) == 0 && !std::isdigit(static_cast<unsigned char>(v.name[n]))) {
        EXPECT_EQ(std::string(v.element), r.element) << v.name;
        EXPECT_EQ(v.size, r.size) << v.name;
      }
    }
  }
  // A 16-bit variable would cut distances above 65535.
  EXPECT_EQ(sizeof(u32NavDistance), 4u) << "all 17 bits are kept";
  EXPECT_EQ(sizeof(strHDRadioSongTitleString) / sizeof(wchar_t), 65u);
  EXPECT_EQ(sizeof(u8InfotainListBrowserStrings) / sizeof(wchar_t), 8u * 27u);
  EXPECT_EQ(sizeof(u8SysInitMessageStatus), 34u);
}

// Every numeric signal of every frame, stored through the frame's bindings,
// reaches its variable cut to its width.
TEST(DataModel, StoringAFrameFillsEveryVariableOfItsRows) {
  // The fixed seed makes every run use the same values, so a failure can be repeated.
  std::mt19937 random(12345);
  for (const sil_codec::FrameInfo& frame : sil_codec::frames()) {
    // Frames the display sends itself are never stored, and a frame without bindings has nothing
    // to check.
    if (frame.sent_by_display || HmiModelFindFrame(frame.id) == nullptr) continue;
    // Three rounds: every signal at its largest value, then all at 0 to show that old values are
    // overwritten, then random values.
    for (int round = 0; round < 3; ++round) {
      std::vector<sil_codec::SignalValue> values;
      for (const sil_codec::SignalInfo& s : frame.signals()) {
        if (s.is_bytes()) continue;
        // A 9-bit signal gets 511. From 32 bits on the limit is fixed, because the store reads
        // values as 32-bit numbers and a shift by 64 would be undefined.
        const std::uint64_t max = s.bit_length >= 32 ? 0xFFFFFFFFull : (1ull << s.bit_length) - 1;
        const std::uint64_t v = round == 0 ? max : (round == 1 ? 0 : random() & max);
        values.emplace_back(s.name, static_cast<std::int64_t>(v));
      }
      const sil_codec::EncodeResult encoded = sil_codec::encode(frame, values);
      ASSERT_TRUE(encoded.ok) << frame.name << ": " << encoded.error;
      HmiModelStoreFrame(frame.id, encoded.bytes.data());
      std::size_t k = 0;
      for (const sil_codec::SignalInfo& s : frame.signals()) {
        if (s.is_bytes()) continue;
        // values holds one entry per numeric signal in frame order, so k has to advance even for a
        // signal without a variable; otherwise every later comparison would use the wrong value.
        const std::uint32_t sent = static_cast<std::uint32_t>(values[k++].value);
        if (s.variable[0] == '\0') continue;
        const HmiModelBinding* b = BindingOfRow(s.row);
        ASSERT_NE(b, nullptr) << s.name;
        std::uint32_t stored = 0;
        // Copying 1, 2 or 4 bytes to the start of a zeroed word gives the number on a
        // little-endian machine. It is compared with the full value sent, which works because each
        // signal fits its variable.
        std::memcpy(&stored, b->target, b->size);
        EXPECT_EQ(stored, sent) << frame.name << "." << s.name;
      }
    }
  }
}

TEST(DataModel, StoreOnlyHandlersApplyTheModelsValueRules) {
  LogicTestReset();
  // Runs the handler directly, without the queue: word 2 of the message is the frame id and the
  // payload starts at word 3. A failed assertion leaves only this lambda, and the test goes on.
  auto run = [](const char* frame, std::initializer_list<std::pair<const char*, std::int64_t>> values) {
    const std::vector<std::uint32_t> message = LogicTestFrameMessage(frame, values);
    ASSERT_FALSE(message.empty()) << frame;
    const HmiRxDispatchEntry* entry = HmiRxFindHandler(static_cast<nw_sil_frame_id>(message[2]));
    ASSERT_NE(entry, nullptr) << frame;
    entry->handler(reinterpret_cast<const std::uint8_t*>(&message[3]));
  };
  run("GAUGE_DATA", {{"sFuelLevel_value", 700}, {"sFuelLevel_state", 1}, {"sEngineTemp_value", 700},
                     {"u32SysSpeedoGauge", 3000}});
  // 700 is limited to 670 here because the pointer state is 1; the engine temperature below has
  // the same value with state 0 and keeps it.
  EXPECT_EQ(sFuelLevel.value, 670u);
  EXPECT_EQ(sFuelLevel.pointerState, 1u);
  EXPECT_EQ(sFuelLevel.scaleMode, 1u) << "vehicle type 0";
  EXPECT_EQ(sEngineTemp.value, 700u) << "pointer state 0: unlimited";
  EXPECT_EQ(u32SysSpeedoGauge, 3000u) << "before initialisation the speedometer is stored as received";
  EXPECT_EQ(u8SysInitMessageStatus[5], 1);

  run("ENTERTAIN_RADIO_DATA", {});
  // The frame carries 0 for both frequencies, yet the handler stores these lower limits instead.
  EXPECT_EQ(u16FMFrequency, 760);
  EXPECT_EQ(u16AMFrequency, 153);

  run("LIST_BROWSER_DATA", {{"u8InfotainListBrowserListEntries", 15}});
  // 15 entries were sent; the handler limits the count to 9.
  EXPECT_EQ(u8InfotainListBrowserListEntries, 9);

  run("NAV_DATA", {{"u32NavDistance", 70000}});
  // 70000 needs 17 bits; cut to 16 it would read 4464.
  EXPECT_EQ(u32NavDistance, 70000u);

  // A 4-bit signal in an 8-bit variable; the belt minder's values from both frames.
  run("RBM_DATA", {{"u8Beltcountvalue", 15}});
  EXPECT_EQ(u8Beltcountvalue, 15);
  run("RBM_W298_NEW_CMD", {{"u8Beltcountvalue", 4}});
  EXPECT_EQ(u8Beltcountvalue, 4);
}

TEST(DataModel, EachInitialisationHandlerSetsItsOwnFlagOnly) {
  // A flag's index is the position of its frame in the list of initialisation frames.
  for (unsigned flag = 0; flag < NW_SIL_INIT_FRAME_COUNT; ++flag) {
    const nw_sil_frame_id id = nw_sil_init_frame_ids[flag];
    const HmiRxDispatchEntry* entry = HmiRxFindHandler(id);
    if (entry == nullptr) continue;  // POWER_DATA and the buttons: the loop's own
    LogicTestReset();
    // The handler receives only a pointer, so the buffer must have the frame's whole length.
    std::vector<std::uint8_t> data(nw_sil_frame_length(id), 0);
    entry->handler(data.data());
    // All flags are compared, not just the expected one, so a handler that also sets a neighbour's
    // flag fails.
    for (unsigned f = 0; f < NW_SIL_INIT_FRAME_COUNT; ++f)
      EXPECT_EQ(u8SysInitMessageStatus[f], f == flag ? 1 : 0) << "frame 0x" << std::hex << id << " flag " << f;
  }
  // After initialisation the handler sets no flag.
  LogicTestReset();
  // Set after the reset, which returns the logic side to its state before initialisation.
  u8SysInitDataComplete = 1;
  std::vector<std::uint8_t> data(nw_sil_frame_length(0x4007), 0);
  HmiRxFindHandler(0x4007)->handler(data.data());
  EXPECT_EQ(u8SysInitMessageStatus[5], 0);
}

}  // namespace
