// Re-checks the frame catalogue (catalogue/*.csv) on every build, and checks that
// the generated signal layer and codec tables say what the catalogue says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "nw_sil.h"
#include "sil_codec.h"

namespace {

using Record = std::map<std::string, std::string>;

// Reads a CSV file with a header line; fields may be quoted ("" inside quotes).
std::vector<Record> read_csv(const std::string& path) {
  // A file that cannot be opened is reported without stopping the load: the text stays empty, the
  // result is an empty vector, and the tests that assert 177 frames and 868 signals then fail as
  // well.
  std::ifstream in(path);
  if (!in) ADD_FAILURE() << "cannot open " << path;
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // A doubled quote inside quotes stands for one quote character, so "a""b" yields a"b. This
      // test has to come before the closing-quote branch, and the extra ++i skips the second quote
      // so that it does not end the field.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else if (c == '\n') {
      // A record is stored when a newline outside quotes is met, so the last line of the file
      // needs its newline to be counted. Commas and newlines inside quotes are added to the field
      // by the quoted branch above.
      fields.push_back(field);
      field.clear();
      lines.push_back(fields);
      fields.clear();
    } else {
      field += c;
    }
  }
  std::vector<Record> out;
  if (lines.empty()) return out;
  for (std::size_t l = 1; l < lines.size(); ++l) {
    EXPECT_EQ(lines[l].size(), lines[0].size()) << path << " line " << l + 1;
    Record r;
    // Columns are keyed by their header name, so the column order in the file does not matter. A
    // line that is too short leaves its last keys out, and the loader's r.at() then throws instead
    // of reading an empty value.
    for (std::size_t k = 0; k < lines[0].size() && k < lines[l].size(); ++k) r[lines[0][k]] = lines[l][k];
    out.push_back(r);
  }
  return out;
}

// The frame bytes a signal occupies, written as the catalogue writes them.
std::string byte_span(unsigned L, unsigned s, unsigned w) {
  // Signal bits are counted from bit 0 of the last byte, so a higher start bit means a lower byte
  // index. With L = 37, s = 7 and w = 12 the lowest bit is byte 36 bit 7 and the highest, bit 18,
  // is byte 34 bit 2, which prints as "34 bit 2 - 36 bit 7".
  const unsigned lo = L - 1 - s / 8, lo_bit = s % 8;
  const unsigned hi = L - 1 - (s + w - 1) / 8, hi_bit = (s + w - 1) % 8;
  char buf[64];
  // Whole bytes are written without bit numbers. For L = 4, s = 0, w = 16 this gives lo = 3 and hi
  // = 2, printed as "2-3": the byte with the most significant bits comes first because it has the
  // lower index.
  if (lo_bit == 0 && hi_bit == 7) {
    if (hi == lo) std::snprintf(buf, sizeof buf, "%u", lo);
    else std::snprintf(buf, sizeof buf, "%u-%u", hi, lo);
  } else if (hi == lo) {
    if (w == 1) std::snprintf(buf, sizeof buf, "%u bit %u", lo, lo_bit);
    else std::snprintf(buf, sizeof buf, "%u bits %u-%u", lo, hi_bit, lo_bit);
  } else {
    std::snprintf(buf, sizeof buf, "%u bit %u - %u bit %u", hi, hi_bit, lo, lo_bit);
  }
  return buf;
}

// The top two bits of id choose one of the four class tables and the low 14 bits are the row in
// it. init_flag is -1 for a frame that has none, and defaults is a list of index:value items that
// is empty when the frame starts as all zeros.
struct Frame {
  unsigned id, length;
  std::string name, direction, cls, defaults;
  int init_flag;
};
// row is the index of the signal in the generated position table. start counts from bit 0 of the
// frame's last byte, and bytes is the same position in the text form that byte_span() produces.
struct Signal {
  unsigned row, start, width;
  std::string frame, bytes, name, signedness;
};

// Both CSV files are read once for the whole suite into static vectors. Nothing changes the
// vectors after loading, so the tests can keep pointers to their elements.
class Catalogue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string dir = HMI_SIL_CATALOGUE_DIR;
    for (const Record& r : read_csv(dir + "/frames.csv")) {
      // Ids are parsed as hexadecimal, while lengths, rows and bit positions are decimal. An empty
      // init_flag becomes -1, but an empty or non-numeric value in the other number columns makes
      // std::stoul throw.
      Frame f{static_cast<unsigned>(std::stoul(r.at("id"), nullptr, 16)),
              static_cast<unsigned>(std::stoul(r.at("length"))),
              r.at("name"),
              r.at("direction"),
              r.at("class"),
              r.at("defaults"),
              r.at("init_flag").empty() ? -1 : std::stoi(r.at("init_flag"))};
      frames_.push_back(f);
    }
    for (const Record& r : read_csv(dir + "/signals.csv")) {
      signals_.push_back(Signal{static_cast<unsigned>(std::stoul(r.at("row"))),
                                static_cast<unsigned>(std::stoul(r.at("start_bit"))),
                                static_cast<unsigned>(std::stoul(r.at("bit_length"))), r.at("frame"),
                                r.at("bytes"), r.at("name"), r.at("signedness")});
    }
  }
  // The search compares names one by one and returns a pointer into frames_, or nullptr for a name
  // the catalogue does not have.
  const Frame* frame(const std::string& name) const {
    for (const Frame& f : frames_)
      if (f.name == name) return &f;
    return nullptr;
  }
  static std::vector<Frame> frames_;
  static std::vector<Signal> signals_;
};
std::vector<Frame> Catalogue::frames_;
std::vector<Signal> Catalogue::signals_;

TEST_F(Catalogue, FramesFillTheFourClassTables) {
  ASSERT_EQ(frames_.size(), 177u);
  std::map<unsigned, const Frame*> by_id;
  // emplace() leaves the map unchanged and returns false in second when the id is already present,
  // which is how a duplicate shows.
  for (const Frame& f : frames_) EXPECT_TRUE(by_id.emplace(f.id, &f).second) << "id twice: " << f.name;
  struct Table {
    unsigned first, rows;
    const char* direction;
    const char* cls;
  };
  // The row counts add up to 6 + 49 + 120 + 2 = 177, the total asserted above. Because ids are
  // unique, rows stay below the table size and the count equals that size, each table must be
  // filled without gaps.
  for (const Table& t : {Table{0x0000, 6, "rx", "action"}, Table{0x4000, 49, "rx", "data"},
                         Table{0x8000, 120, "tx", "action"}, Table{0xC000, 2, "tx", "data"}}) {
    unsigned n = 0;
    for (const Frame& f : frames_) {
      if ((f.id & 0xC000) != t.first) continue;
      ++n;
      EXPECT_LT(f.id - t.first, t.rows) << f.name;
      EXPECT_EQ(f.direction, t.direction) << f.name;
      EXPECT_EQ(f.cls, t.cls) << f.name;
    }
    EXPECT_EQ(n, t.rows) << std::hex << t.first;
  }
  EXPECT_EQ(frame("REP_PON_STATE")->id, 0xC001u);
  EXPECT_EQ(frame("REP_PON_STATE")->cls, "data");
}

TEST_F(Catalogue, EveryRowOnceInsideItsFrameWithoutOverlap) {
  ASSERT_EQ(signals_.size(), 868u);
  std::vector<int> seen(868, 0);
  std::map<std::string, std::vector<const Signal*>> per_frame;
  for (const Signal& s : signals_) {
    // This stops the test before a bad row number can index outside seen.
    ASSERT_LT(s.row, 868u);
    ++seen[s.row];
    const Frame* f = frame(s.frame);
    ASSERT_NE(f, nullptr) << "row " << s.row << ": unknown frame " << s.frame;
    EXPECT_GE(s.width, 1u);
    EXPECT_LE(s.width, 1040u);
    EXPECT_LE(s.start + s.width, 8 * f->length) << "row " << s.row << " outside " << f->name;
    EXPECT_EQ(byte_span(f->length, s.start, s.width), s.bytes) << "row " << s.row;
    // A row wider than 32 bits does not fit the 32-bit value of the signal access functions and is
    // handled as a byte field, so it has to start and end on byte boundaries.
    if (s.width > 32) {
      EXPECT_TRUE(s.start % 8 == 0 && s.width % 8 == 0) << "row " << s.row;
    }
    EXPECT_TRUE(s.signedness == "signed" || s.signedness == "unsigned") << "row " << s.row;
    per_frame[s.frame].push_back(&s);
  }
  for (unsigned r = 0; r < 868; ++r) EXPECT_EQ(seen[r], 1) << "row " << r;
  for (const Frame& f : frames_) {
    // The lookup creates an empty vector for a frame that no signal refers to, which the next
    // check then reports.
    auto& v = per_frame[f.name];
    EXPECT_FALSE(v.empty()) << f.name << " has no signal";
    // After sorting by start bit it is enough to compare neighbours: if a signal ends at or before
    // the start of the next one, no two signals of the frame can overlap.
    std::sort(v.begin(), v.end(), [](const Signal* a, const Signal* b) { return a->start < b->start; });
    std::set<std::string> names;
    for (std::size_t k = 0; k < v.size(); ++k) {
      EXPECT_TRUE(names.insert(v[k]->name).second) << f.name << ": " << v[k]->name << " twice";
      if (k + 1 < v.size()) {
        EXPECT_LE(v[k]->start + v[k]->width, v[k + 1]->start) << "rows " << v[k]->row << " and " << v[k + 1]->row;
      }
    }
  }
}

TEST_F(Catalogue, ThirtyFourInitialisationFramesAndSixDefaultImages) {
  std::vector<int> flags;
  int with_defaults = 0;
  for (const Frame& f : frames_) {
    if (f.init_flag >= 0) {
      flags.push_back(f.init_flag);
      EXPECT_EQ(f.direction, "rx") << f.name;
    }
    if (!f.defaults.empty()) ++with_defaults;
  }
  std::sort(flags.begin(), flags.end());
  ASSERT_EQ(flags.size(), 34u);
  // The sorted flags must be exactly 0 to 33, so a duplicate or a gap fails here even if the count
  // is right.
  for (int k = 0; k < 34; ++k) EXPECT_EQ(flags[k], k);
  EXPECT_EQ(with_defaults, 6);
}

// The generated tables agree with the catalogue row by row.
TEST_F(Catalogue, GeneratedTablesMatchTheCatalogue) {
  for (const Frame& f : frames_) {
    const auto id = static_cast<nw_sil_frame_id>(f.id);
    EXPECT_EQ(nw_sil_frame_length(id), f.length) << f.name;
    // The expected image starts as zeros, and the default items are laid over it. An item is a
    // decimal byte index, a colon and a hex value, so "0:03 1:20" gives 03 20. at() throws if an
    // index lies outside the frame.
    std::vector<std::uint8_t> image(f.length, 0);
    std::istringstream items(f.defaults);
    std::string item;
    while (items >> item) {
      const auto colon = item.find(':');
      image.at(std::stoul(item.substr(0, colon))) =
          static_cast<std::uint8_t>(std::stoul(item.substr(colon + 1), nullptr, 16));
    }
    // Restores the default images before the comparison, so that the buffer does not depend on
    // what an earlier test left in it.
    nw_sil_init_frames();
    EXPECT_EQ(std::vector<std::uint8_t>(nw_sil_frame_buffer(id), nw_sil_frame_buffer(id) + f.length), image)
        << f.name;
    const unsigned row = f.id & 0x3FFF;
    const sbus_msg_entry* e = nullptr;
    switch (f.id & 0xC000) {
      case 0x0000: e = &sbus_rx_action_msgs[row]; break;
      case 0x4000: e = &sbus_rx_data_msgs[row]; break;
      case 0x8000: e = &sbus_tx_action_msgs[row]; break;
      default: e = &sbus_tx_data_msgs[row]; break;
    }
    EXPECT_EQ(e->buffer, nw_sil_frame_buffer(id)) << f.name;
    // Sent data frames carry their size in data_length and have length 0; the other three classes
    // do it the other way round.
    const bool tx_data = (f.id & 0xC000) == 0xC000;
    EXPECT_EQ(e->length, tx_data ? 0u : f.length) << f.name;
    EXPECT_EQ(e->data_length, tx_data ? f.length : 0u) << f.name;
    if (f.direction == "rx") {
      EXPECT_NE(e->callback.rx_indication, nullptr);
    } else {
      EXPECT_NE(e->callback.tx_confirmation, nullptr);
    }
    // init_flag is the frame's position in nw_sil_init_frame_ids, so -1 must not be used as an
    // index.
    if (f.init_flag >= 0) {
      EXPECT_EQ(nw_sil_init_frame_ids[f.init_flag], f.id) << f.name;
    }

    const sil_codec::FrameInfo* cf = sil_codec::find_frame(f.name);
    ASSERT_NE(cf, nullptr) << f.name;
    EXPECT_EQ(cf->id, f.id);
    EXPECT_EQ(cf->length, f.length);
    EXPECT_EQ(cf->init_flag, f.init_flag);
  }
  for (const Signal& s : signals_) {
    const Frame* f = frame(s.frame);
    // The table is indexed by the catalogue's row number, not by the order of lines in
    // signals.csv, so the lines may be reordered freely.
    const nw_sil_signal_position& p = nw_sil_signal_position_db[s.row];
    EXPECT_EQ(p.frame_buffer, nw_sil_frame_buffer(static_cast<nw_sil_frame_id>(f->id))) << "row " << s.row;
    EXPECT_EQ(p.frame_length, f->length) << "row " << s.row;
    EXPECT_EQ(p.start_bit, s.start) << "row " << s.row;
    EXPECT_EQ(p.bit_length, s.width) << "row " << s.row;
    // Send flags are numbered with the two sent data frames first, as bits 0 and 1, and the sent
    // action frames after them from bit 2. Frame 0x8077 is row 119 and so gets bit 121. Received
    // frames keep 0xFFFF, meaning no flag.
    unsigned flag = 0xFFFF;
    if ((f->id & 0xC000) == 0x8000) flag = (f->id & 0x3FFF) + 2;
    if ((f->id & 0xC000) == 0xC000) flag = f->id & 0x3FFF;
    EXPECT_EQ(p.send_flag_bit, flag) << "row " << s.row;
    EXPECT_EQ(nw_sil_signal_frame_ids[s.row], f->id) << "row " << s.row;

    // The codec finds the signal by frame and name, while the signal layer uses the row. Comparing
    // both with the same catalogue line ties the two ways of access together.
    const sil_codec::SignalInfo* cs = sil_codec::find_signal(*sil_codec::find_frame(s.frame), s.name);
    ASSERT_NE(cs, nullptr) << s.frame << "." << s.name;
    EXPECT_EQ(cs->row, s.row);
    EXPECT_EQ(cs->start_bit, s.start);
    EXPECT_EQ(cs->bit_length, s.width);
    EXPECT_EQ(cs->is_signed, s.signedness == "signed");
  }
}

}  // namespace
