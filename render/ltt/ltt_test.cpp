/*
 * Checks the linked-font reader through its public functions, with hand-built images loaded from
 * memory and through a stream. Image and sample build the bytes, load_memory and load_stream hand
 * them to a new LttFont, and the tests compare its fields or the error code. TestEngine supplies
 * the heap and stream callbacks and tracks live blocks, so an empty map after ltt_free means
 * nothing leaked. A font is freed after a failed load too, while its TestEngine still exists. The
 * offsets in the sample's text must agree with where its tables are appended.
 */
#include "ltt/ltt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// A font-engine heap that counts its blocks and can be told to fail the n-th
// allocation, and a stream over a byte vector.
struct TestEngine {
  LttEngine e{};
  // Holds the live blocks only: alloc adds an entry and release erases it. The size is kept for
  // information; the checks use just the keys.
  std::map<void*, uint32_t> blocks;
  int fail_at = -1;  // index of the allocation that fails, -1 none
  int allocations = 0;

  struct Stream {
    std::vector<uint8_t> bytes;
    size_t pos = 0;
  };

  TestEngine() {
    // The callbacks receive only the LttEngine pointer and find their TestEngine through context,
    // so the object must stay where it was constructed; a copy would still point at the original.
    e.context = this;
    e.alloc = [](LttEngine* en, uint32_t size) -> void* {
      auto* self = static_cast<TestEngine*>(en->context);
      // The counter advances on a failed request too, so exactly one allocation fails and later
      // ones succeed again. Index 0 is the first request, and -1 never matches.
      if (self->allocations++ == self->fail_at) return nullptr;
      // malloc(0) may return null, which the reader would take for an exhausted heap, so an empty
      // request gets one byte.
      void* p = malloc(size ? size : 1);
      self->blocks[p] = size;
      return p;
    };
    e.release = [](LttEngine* en, void* p) {
      auto* self = static_cast<TestEngine*>(en->context);
      // erase returns 0 for a pointer that is not live, null included, so the reader must not
      // release null here. The assertion then leaves the lambda before free is reached.
      ASSERT_EQ(self->blocks.erase(p), 1u) << "freed a block twice or one not from the heap";
      free(p);
    };
    e.read = [](LttEngine*, void* stream, void* buf, uint32_t n) -> uint32_t {
      auto* s = static_cast<Stream*>(stream);
      // The comparison comes first because pos is unsigned: subtracting with pos past the end
      // would give a huge count instead of 0.
      size_t left = s->pos < s->bytes.size() ? s->bytes.size() - s->pos : 0;
      size_t k = n < left ? n : left;
      if (k) memcpy(buf, s->bytes.data() + s->pos, k);
      s->pos += k;
      return static_cast<uint32_t>(k);
    };
    e.seek = [](LttEngine*, void* stream, uint32_t off) -> int32_t {
      auto* s = static_cast<Stream*>(stream);
      // An offset equal to the size is accepted, and the next read then returns 0 bytes; only an
      // offset beyond the end makes the seek itself fail.
      if (off > s->bytes.size()) return -1;
      s->pos = off;
      return 0;
    };
  }
  ~TestEngine() {
    // Blocks still listed after a failed check are freed directly, without going through release
    // and its assertion.
    for (auto& b : blocks) free(b.first);
  }
};

// Builds a linked-font image: a header block, component blocks and tables.
struct Image {
  std::vector<uint8_t> bytes;
  // Appends one fixed-size block. Shorter text is padded with 0 bytes, so its last line is
  // followed by 0 rather than by another line; longer text is cut at size.
  void block(const std::string& text, size_t size = LTT_BLOCK_SIZE) {
    size_t at = bytes.size();
    bytes.resize(at + size, 0);
    memcpy(bytes.data() + at, text.data(), text.size() < size ? text.size() : size);
  }
  void be16(uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v >> 8));
    bytes.push_back(static_cast<uint8_t>(v));
  }
};

// Has four positional numbers, so in a version 1 file, which has no fourth, the "0" line falls
// among the key lines. "unknown=5" matches no key and must not stop the load. The offset 1536 is
// absolute and has to match sample.
const char* kComponent =
    "DejaVuSansCondensed.ttf\n"
    "DejaVu Sans Condensed\n"
    "32\n65533\n100\n0\n"
    "ttcindex=2\n"
    "targetdirectory=/fonts\n"
    "boldpercent=6.5\n"
    "italicangle=12.25\n"
    "bold=-1\n"
    "plane1range1=0x10000\n"
    "plane1range2=0x1FFFF\n"
    "unknown=5\n"
    "adjustmentscount=3\n"
    "adjustmentsoffset=1536\n";

// Version 1 has neither a name count nor a second name, so both lines are left out there; the
// remaining text is the same for every version.
Image sample(int version = 6) {
  Image im;
  std::string h = "LTT\n" + std::to_string(version) + "\n";
  if (version != 1) h += "2\n";
  h += "Linked One\n";
  if (version != 1) h += "Second Name\n";
  h += "extra line\n1\n7\nsubfamily=Regular\nsubfamily=Book\nmaxp_offset=99\ngrouptypescount=2\n"
       "grouptypesoffset=1554\n";
  im.block(h, version == 7 ? 1024 : 512);
  im.block(kComponent);
  // adjustments: keys 0x100, 0x200, 0xF8FF
  im.bytes.resize(1536, 0);
  // The tables start at 1536 for every version: 512 + 512 bytes of blocks are padded up to it, and
  // 1024 + 512 for version 7 end exactly there. Three triples take 3 * 3 * 2 = 18 bytes, which
  // puts the group types at 1554, and two pairs take 8 more, so the image ends at 1562.
  for (uint16_t v : {0x100, 1, 2, 0x200, 3, 4, 0xF8FF, 0xFFFD, 1}) im.be16(v);
  for (uint16_t v : {7, 8, 9, 10}) im.be16(v);
  return im;
}

int32_t load_memory(TestEngine& te, const std::vector<uint8_t>& bytes, LttFont** out, uint8_t adj = 1) {
  // An exact-size heap copy so that a read past the image's end is caught.
  uint8_t* copy = static_cast<uint8_t*>(malloc(bytes.size() ? bytes.size() : 1));
  if (!bytes.empty()) memcpy(copy, bytes.data(), bytes.size());
  LttFont* f = ltt_new(&te.e);
  int32_t rc = f ? ltt_load_from_memory(f, copy, static_cast<uint32_t>(bytes.size()), adj) : -1;
  // The image is gone before any field is compared, so the font must own copies of its strings and
  // tables; a pointer kept into the image would be a use after free.
  free(copy);
  *out = f;
  return rc;
}

int32_t load_stream(TestEngine& te, const std::vector<uint8_t>& bytes, LttFont** out, uint8_t adj = 1) {
  TestEngine::Stream s{bytes, 0};
  LttFont* f = ltt_new(&te.e);
  // The value -1 is none of the reader's error codes, so a failed ltt_new cannot pass for an
  // expected refusal.
  int32_t rc = f ? ltt_load_from_file(f, &s, adj) : -1;
  *out = f;
  return rc;
}

using Loader = int32_t (*)(TestEngine&, const std::vector<uint8_t>&, LttFont**, uint8_t);

const char* loader_name(Loader l) { return l == &load_memory ? "memory" : "stream"; }

TEST(LttBothWays, ReadsHeaderComponentsAndTables) {
  for (Loader load : {&load_memory, &load_stream}) {
    SCOPED_TRACE(loader_name(load));

    TestEngine te;
    LttFont* f = nullptr;
    // Default arguments do not carry over to a call through a function pointer, so the adjustments
    // flag is passed explicitly.
    ASSERT_EQ(load(te, sample().bytes, &f, 1), 0);
    EXPECT_EQ(f->version, 6);
    ASSERT_EQ(f->name_count, 2);
    EXPECT_STREQ(f->names[0], "Linked One");
    EXPECT_STREQ(f->names[1], "Second Name");
    EXPECT_STREQ(f->extra_line, "extra line");
    EXPECT_STREQ(f->subfamily, "Book");  // a repeated string key replaces the first
    EXPECT_EQ(f->component_count, 1);
    EXPECT_EQ(f->second_number, 7);
    EXPECT_EQ(f->maxp_offset, 99u);  // version 6 keeps the key
    const LttComponent& c = f->components[0];
    EXPECT_STREQ(c.line1, "DejaVuSansCondensed.ttf");
    EXPECT_STREQ(c.line2, "DejaVu Sans Condensed");
    EXPECT_EQ(c.number1, 32u);
    EXPECT_EQ(c.number2, 65533u);
    EXPECT_EQ(c.number3, 100);
    EXPECT_EQ(c.number4, 0);
    EXPECT_EQ(c.ttc_index, 2);
    EXPECT_STREQ(c.target_directory, "/fonts");
    EXPECT_EQ(c.bold_percent, 425984);  // 6.5
    EXPECT_EQ(c.italic_angle, 802816);  // 12.25
    // The text "-1" is stored in an 8-bit field, which keeps the low byte 0xFF.
    EXPECT_EQ(c.bold, 0xFF);
    EXPECT_EQ(c.plane1_range1, 0x10000u);
    EXPECT_EQ(c.plane1_range2, 0x1FFFFu);
    EXPECT_EQ(c.owner, f);
    // The loaded counts are in records, not in 16-bit values: 3 triples make 9 values, so the
    // third key is at index 3 * 2 = 6.
    ASSERT_EQ(c.adjustments_loaded, 3);
    EXPECT_EQ(c.adjustments[6], 0xF8FF);
    EXPECT_EQ(c.adjustments[7], 0xFFFD);
    ASSERT_EQ(f->group_types_loaded, 2);
    EXPECT_EQ(f->group_types[0], 7);
    EXPECT_EQ(f->group_types[3], 10);
    ltt_free(f);
    EXPECT_TRUE(te.blocks.empty());
  }
}

TEST(LttBothWays, RefusesBadFilesWithTheirCodes) {
  for (Loader load : {&load_memory, &load_stream}) {
    SCOPED_TRACE(loader_name(load));

    struct Case {
      const char* what;
      std::string header;
      int32_t code;
    };
    const Case cases[] = {
        {"bad magic", "LTX\n6\n1\nn\ne\n1\n0\n", LTT_ERR_BAD_MAGIC},
        {"version 8", "LTT\n8\n1\nn\ne\n1\n0\n", LTT_ERR_VERSION},
        {"10 names", "LTT\n6\n10\na\nb\nc\nd\ne\nf\ng\nh\ni\nj\ne\n1\n0\n", LTT_ERR_NAME_COUNT},
        {"0 names", "LTT\n6\n0\ne\n1\n0\n", LTT_ERR_NAME_COUNT},
        {"no components", "LTT\n6\n1\nn\ne\n0\n0\n", LTT_ERR_NO_COMPONENTS},
    };
    for (const Case& k : cases) {
      TestEngine te;
      Image im;
      im.block(k.header);
      // This image ends at 1024 while the component's adjustments start at 1536. A header accepted
      // by mistake would therefore give LTT_ERR_SHORT_READ, which is none of the codes expected
      // here.
      im.block(kComponent);
      LttFont* f = nullptr;
      EXPECT_EQ(load(te, im.bytes, &f, 1), k.code) << k.what;
      ltt_free(f);
      EXPECT_TRUE(te.blocks.empty()) << k.what;
    }
  }
}

TEST(LttBothWays, EveryTableOutsideTheFileIsAShortRead) {
  for (Loader load : {&load_memory, &load_stream}) {
    SCOPED_TRACE(loader_name(load));

    Image base = sample();
    struct Case {
      const char* what;
      std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // The four cuts each end inside a different part: 300 of the 512 header bytes, 188 of the 512
    // component bytes (700 - 512), 4 of the 18 adjustment bytes, and 6 of the 8 group-type bytes.
    cases.push_back({"header cut", std::vector<uint8_t>(base.bytes.begin(), base.bytes.begin() + 300)});
    cases.push_back({"component cut", std::vector<uint8_t>(base.bytes.begin(), base.bytes.begin() + 700)});
    cases.push_back({"adjustments cut", std::vector<uint8_t>(base.bytes.begin(), base.bytes.begin() + 1540)});
    cases.push_back({"group types cut", std::vector<uint8_t>(base.bytes.begin(), base.bytes.end() - 2)});
    {
      // Offsets that wrap around when the length is added.
      Image im;
      im.block("LTT\n6\n1\nn\ne\n1\n0\ngrouptypescount=0xFFFF\ngrouptypesoffset=0x7FFFFFFF\n");
      im.block(kComponent);
      // With 1600 bytes the component's adjustments (1536 to 1554) fit, so only the group types
      // can cause the error.
      im.bytes.resize(1600, 0);
      cases.push_back({"group types far away", im.bytes});
    }
    {
      Image im;
      // A pair takes 4 bytes, and 0x40000001 * 4 = 0x100000004, which is 4 when cut to 32 bits. A
      // size computed that way would fit at offset 0, so the load would wrongly succeed.
      im.block("LTT\n6\n1\nn\ne\n1\n0\ngrouptypescount=0x40000001\ngrouptypesoffset=0\n");
      im.block(kComponent);
      im.bytes.resize(1600, 0);
      cases.push_back({"group count whose bytes overflow", im.bytes});
    }
    {
      Image im;
      // Three components need 512 + 3 * 512 = 2048 bytes, but the image holds 1024.
      im.block("LTT\n6\n1\nn\ne\n3\n0\n");  // three components, one present
      im.block(kComponent);
      cases.push_back({"missing component blocks", im.bytes});
    }
    {
      // The table would take 65535 * 6 = 393210 bytes from 0xFFFFFFF0, so its end does not fit in
      // 32 bits.
      std::string comp = "a\nb\n1\n2\n3\n4\nadjustmentscount=0xFFFF\nadjustmentsoffset=0xFFFFFFF0\n";
      Image im;
      im.block("LTT\n6\n1\nn\ne\n1\n0\n");
      im.block(comp);
      cases.push_back({"adjustments past 4 GiB", im.bytes});
    }
    for (const Case& k : cases) {
      TestEngine te;
      LttFont* f = nullptr;
      EXPECT_EQ(load(te, k.bytes, &f, 1), LTT_ERR_SHORT_READ) << k.what;
      ltt_free(f);
      EXPECT_TRUE(te.blocks.empty()) << k.what;
    }
  }
}

TEST(LttBothWays, EveryFailedAllocationIsReportedAndNothingLeaks) {
  for (Loader load : {&load_memory, &load_stream}) {
    SCOPED_TRACE(loader_name(load));

    const std::vector<uint8_t> bytes = sample().bytes;
    int total = 0;
    {
      TestEngine te;
      LttFont* f = nullptr;
      ASSERT_EQ(load(te, bytes, &f, 1), 0);
      // A clean load gives the number of allocations, which the loop below uses to fail each of
      // them in turn.
      total = te.allocations;
      ltt_free(f);
    }
    // Guards the loop below: with a very small total it would run few or no rounds and still pass.
    ASSERT_GT(total, 10);
    for (int n = 1; n < total; ++n) {  // allocation 0 is the record itself
      TestEngine te;
      te.fail_at = n;
      LttFont* f = nullptr;
      EXPECT_EQ(load(te, bytes, &f, 1), LTT_ERR_NO_MEMORY) << "allocation " << n;
      // The font is only partly filled at this point, so ltt_free has to cope with fields that
      // were never allocated.
      ltt_free(f);
      EXPECT_TRUE(te.blocks.empty()) << "allocation " << n;
    }
    TestEngine te;
    te.fail_at = 0;
    EXPECT_EQ(ltt_new(&te.e), nullptr);
  }
}

TEST(Ltt, VersionRules) {
  {
    // Version 1: one name line without a count.
    TestEngine te;
    LttFont* f = nullptr;
    ASSERT_EQ(load_memory(te, sample(1).bytes, &f), 0);
    ASSERT_EQ(f->name_count, 1);
    EXPECT_STREQ(f->names[0], "Linked One");
    EXPECT_STREQ(f->extra_line, "extra line");
    ltt_free(f);
  }
  {
    // Version 5: the maxp offset follows the component blocks whatever the key said.
    TestEngine te;
    LttFont* f = nullptr;
    ASSERT_EQ(load_memory(te, sample(5).bytes, &f), 0);
    // One header block and one component block make 1024, which replaces the 99 given by the key.
    EXPECT_EQ(f->maxp_offset, 2u * 512u);
    EXPECT_EQ(f->components[0].number4, 0);  // version 5 has a fourth number: "0"
    // The key is found only if the fourth number's line was consumed first.
    EXPECT_EQ(f->components[0].ttc_index, 2);
    ltt_free(f);
  }
  {
    // Version 3: no fourth number; "ttcindex=" is read from the line that
    // would have held it.
    TestEngine te;
    Image im;
    im.block("LTT\n3\n1\nname\nextra\n1\n0\n");
    im.block("a\nb\n1\n2\n3\nttcindex=9\n");
    LttFont* f = nullptr;
    ASSERT_EQ(load_memory(te, im.bytes, &f), 0);
    EXPECT_EQ(f->components[0].number4, 0);
    EXPECT_EQ(f->components[0].ttc_index, 9);
    EXPECT_EQ(f->components[0].bold_percent, 0x60000);  // defaults kept
    EXPECT_EQ(f->components[0].italic_angle, 0xF0000);
    ltt_free(f);
  }
  {
    // Version 7: a 1024-byte header; the component follows it.
    TestEngine te;
    LttFont* f = nullptr;
    Image im;
    std::string h = "LTT\n7\n1\nname\nextra\n1\n0\n";
    // The padding runs past byte 512, so the key after it is seen only if the whole 1024-byte
    // header is parsed.
    h.resize(600, ' ');
    h += "\nsubfamily=Late\n";  // a key in the second half of the header
    im.block(h, 1024);
    im.block("comp\nline\n1\n2\n3\n4\nboldpercent=7\n");
    ASSERT_EQ(load_memory(te, im.bytes, &f), 0);
    EXPECT_STREQ(f->subfamily, "Late");
    EXPECT_STREQ(f->components[0].line1, "comp");
    EXPECT_EQ(f->components[0].bold_percent, 458752);
    ltt_free(f);
    TestEngine te2;
    // The stream way must also take 1024 bytes as the header before it reads the component. The
    // variable f is reused only because the first font has already been freed.
    ASSERT_EQ(load_stream(te2, im.bytes, &f, 1), 0);
    EXPECT_STREQ(f->subfamily, "Late");
    ltt_free(f);
  }
}

TEST(Ltt, NegativeGroupOffsetInMemoryIs447) {
  TestEngine te;
  Image im;
  im.block("LTT\n6\n1\nn\ne\n1\n0\ngrouptypescount=1\ngrouptypesoffset=0xFFFFFFF0\n");
  im.block(kComponent);
  LttFont* f = nullptr;
  // 0xFFFFFFF0 is -16 as a signed number, inside the range that has its own code. The flag is 0
  // because the component's adjustments lie beyond this 1024-byte image and could otherwise end
  // the load with a short read.
  EXPECT_EQ(load_memory(te, im.bytes, &f, 0), LTT_ERR_GROUP_OFFSET);
  ltt_free(f);
}

TEST(Ltt, StringWithoutLineEndIsLeftNull) {
  TestEngine te;
  Image im;
  im.block("LTT\n6\n1\nn\ne\n1\n0\nfileversion=1.0");  // ends without "\n"
  im.block(kComponent);
  LttFont* f = nullptr;
  ASSERT_EQ(load_memory(te, im.bytes, &f, 0), 0);
  EXPECT_EQ(f->file_version, nullptr);
  EXPECT_EQ(f->components[0].adjustments, nullptr);  // not loaded without the flag
  ltt_free(f);
}

TEST(Ltt, FixedPointValues) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"6.5", 425984},    {"12.25", 802816}, {"7", 458752}, {"0.1234567", 8091}, {"1.123456789", 65536 + 8091},
               {"6.5\n9", 425984}, {"3.x", 3 << 16}};
  // Values are rounded, not cut: 0.1234567 * 65536 is about 8090.86 and gives 8091. A fraction
  // without digits, as in "3.x", counts as 0, and the digit after "\n" is ignored.
  for (const Case& c : cases) EXPECT_EQ(ltt_parse_fixed(c.text, c.text + strlen(c.text)), c.value) << c.text;
}

TEST(Ltt, AdjustmentLookup) {
  TestEngine te;
  LttFont* f = nullptr;
  ASSERT_EQ(load_memory(te, sample().bytes, &f), 0);
  const LttComponent* c = &f->components[0];
  // A record applies from its key up to the value before the next key, and end receives the last
  // value with the same answer. For 0x150 the record is the one at 0x100 and end is 0x200 - 1 =
  // 0x1FF. Below the first key the record is all zero.
  struct Case {
    uint16_t v;
    uint16_t rec[3];
    uint16_t end;
  } cases[] = {
      {0x50, {0, 0, 0}, 0xFF},                                                 // below the first key
      {0x100, {0x100, 1, 2}, 0x1FF},   {0x150, {0x100, 1, 2}, 0x1FF},          // between two keys: the lower record
      {0x9000, {0x200, 3, 4}, 0xF8FE}, {0xF8FF, {0xF8FF, 0xFFFD, 1}, 0xFFFF},  // the last record
  };
  for (const Case& k : cases) {
    // The filler 77 occurs in no expected record, so a value the lookup fails to write shows up.
    uint16_t rec[3] = {k.v, 77, 77};
    uint16_t end = 0;
    ASSERT_EQ(ltt_find_adjustment(c, rec, &end), 0);
    EXPECT_EQ(rec[0], k.rec[0]) << k.v;
    EXPECT_EQ(rec[1], k.rec[1]) << k.v;
    EXPECT_EQ(rec[2], k.rec[2]) << k.v;
    EXPECT_EQ(end, k.end) << k.v;
  }
  LttComponent empty;
  ltt_component_init(&empty, f);
  uint16_t rec[3] = {5, 1, 1};
  uint16_t end = 0;
  EXPECT_EQ(ltt_find_adjustment(&empty, rec, &end), 0);
  // The OR is 0 only if all three values are 0, so the 5 passed in must be cleared as well.
  EXPECT_EQ(rec[0] | rec[1] | rec[2], 0);
  EXPECT_EQ(end, 0xFFFF);
  empty.adjustments_count = 2;  // a count but nothing loaded
  EXPECT_EQ(ltt_find_adjustment(&empty, rec, &end), LTT_ERR_NO_ADJUSTMENTS);
  ltt_free(f);
}

TEST(Ltt, ReadsARealFileThroughStdio) {
  std::vector<uint8_t> bytes = sample().bytes;
  // mkstemp writes the final name into this buffer, so it must be a writable array and not a
  // pointer to a literal.
  char path[] = "/tmp/ltt_test_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  FILE* fp = fdopen(fd, "w+b");
  // The file position is now at the end, so the load can succeed only if the reader seeks back
  // before its first read. C also requires a seek or flush between writing and reading the same
  // FILE.
  fwrite(bytes.data(), 1, bytes.size(), fp);
  TestEngine te;
  // Only the stream callbacks are replaced; heap requests still go through TestEngine, while the
  // stream pointer is now a FILE.
  te.e.read = [](LttEngine*, void* s, void* b, uint32_t n) -> uint32_t {
    return static_cast<uint32_t>(fread(b, 1, n, static_cast<FILE*>(s)));
  };
  te.e.seek = [](LttEngine*, void* s, uint32_t off) -> int32_t { return fseek(static_cast<FILE*>(s), off, SEEK_SET); };
  LttFont* f = ltt_new(&te.e);
  EXPECT_EQ(ltt_load_from_file(f, fp, 1), 0);
  EXPECT_EQ(f->components[0].adjustments_loaded, 3);
  ltt_free(f);
  // Closes the descriptor from mkstemp too, since fdopen handed it to the FILE.
  fclose(fp);
  unlink(path);
}

// Random damage to a valid image: every load ends with 0 or an error code,
// never reads outside the image (the image is an exact-size heap block, so
// AddressSanitizer sees any stray read) and leaves nothing behind.
TEST(Ltt, DamagedImagesAreReadSafely) {
  const std::vector<uint8_t> good = sample().bytes;
  // The fixed seed gives the same sequence of damage on every run, so a failing round can be
  // repeated.
  std::mt19937 rng(1234);
  const char alphabet[] = "0123456789x\n=.-LT";
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes = good;
    int edits = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < edits; ++i) {
      size_t at = rng() % bytes.size();
      // Half of the edits use an arbitrary byte and half a character of the text format, which
      // more often leaves a header that still parses. The -1 keeps the literal's closing 0 byte
      // out of the choice.
      bytes[at] =
          (rng() & 1) ? static_cast<uint8_t>(rng()) : static_cast<uint8_t>(alphabet[rng() % (sizeof alphabet - 1)]);
    }
    // About a quarter of the images are also cut, to any length from 0 to one byte less than the
    // whole. This comes after the edits, which need a non-empty image for their modulo.
    if (rng() % 4 == 0) bytes.resize(rng() % bytes.size());
    for (Loader load : {&load_memory, &load_stream}) {
      TestEngine te;
      LttFont* f = nullptr;
      int32_t rc = load(te, bytes, &f, 1);
      // LTT_ERR_NO_ADJUSTMENTS is missing from the list because it is a result of the lookup,
      // which this test does not call.
      EXPECT_TRUE(rc == 0 || rc == LTT_ERR_SHORT_READ || rc == LTT_ERR_NO_MEMORY || rc == LTT_ERR_NO_COMPONENTS ||
                  rc == LTT_ERR_NAME_COUNT || rc == LTT_ERR_VERSION || rc == LTT_ERR_GROUP_OFFSET ||
                  rc == LTT_ERR_BAD_MAGIC)
          << rc;
      ltt_free(f);
      ASSERT_TRUE(te.blocks.empty());
    }
  }
}

}  // namespace
