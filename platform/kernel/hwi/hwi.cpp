/*
 * Holds one simulated boot information area per process and answers lookups by walking its tags
 * from the start. A caller goes from hwi_find_item to hwi_find_tag to hwi_off2tag, passing byte
 * offsets, while the helpers count in 32-bit words. The extern "C" functions take the area's mutex
 * and the helpers expect it to be held already. Adding works in order: an item first, then its
 * tags, each of which extends the span of the item added last.
 */
#include "kernel/hwi/hwi.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// 1024 words make 4096 bytes of offsets. Name offsets stay below 2048 and so cannot reach the item
// flag in bit 15.
constexpr unsigned kAreaWords = 1024;
constexpr unsigned kNameBytes = 2048;
constexpr uint32_t kPassed = 0x55555555u;

struct Area {
    std::mutex mu;
    uint32_t words[kAreaWords] = {};
    unsigned used = 0;          // words in use
    char names[kNameBytes] = {};
    unsigned names_used = 1;    // offset 0: the empty name
    // A word index, not a byte offset; HWI_NULL_OFF means there is no item yet for a tag to join.
    unsigned last_item = HWI_NULL_OFF;
};

// Created on first use, so the static initializer below can rely on it, and not destroyed, so
// lookups during process exit still work.
Area& area() {
    static Area* a = new Area;
    return *a;
}

// Copies the header out because the storage is uint32_t; word must lie below a.used.
hwi_tag_header header_at(const Area& a, unsigned word) {
    hwi_tag_header h;
    std::memcpy(&h, &a.words[word], sizeof h);
    return h;
}

const char* name_of(const Area& a, const hwi_tag_header& h) {
    const unsigned at = h.name & ~HWI_ITEM_FLAG;
    return at < a.names_used ? a.names + at : "";
}

// Word index of the tag at byte offset off, or -1 when no tag starts there.
long tag_word(const Area& a, unsigned off) {
    if (off == HWI_NULL_OFF || off % 4 != 0) return -1;
    const unsigned target = off / 4;
    unsigned w = 0;
    while (w < a.used) {
        if (w == target) return static_cast<long>(w);
        const hwi_tag_header h = header_at(a, w);
        // A size of zero would keep the walk on the same word for good.
        if (h.size == 0) return -1;
        w += h.size;
    }
    return -1;
}

// The span in the first data word must at least cover the item's own tag, otherwise stepping by it
// could land inside that tag.
bool is_item(const Area& a, unsigned w) {
    const hwi_tag_header h = header_at(a, w);
    return (h.name & HWI_ITEM_FLAG) != 0 && h.size >= 2 && w + 1 < a.used && a.words[w + 1] >= h.size;
}

// Returns 0, the empty name, when the table has no room. A repeated name is stored again.
unsigned add_name(Area& a, const char* name) {
    const std::size_t n = std::strlen(name ? name : "") + 1;
    if (a.names_used + n > kNameBytes) return 0;
    const unsigned at = a.names_used;
    std::memcpy(a.names + at, name ? name : "", n);
    a.names_used += static_cast<unsigned>(n);
    return at;
}

unsigned add_tag(Area& a, const char* name, const uint32_t* data, unsigned count, bool item) {
    const unsigned size = 1 + count;
    // Checked before the name or any word is stored, so a refused tag leaves the area unchanged.
    if (a.used + size > kAreaWords || size > 0xFFFF) return HWI_NULL_OFF;
    const hwi_tag_header h{static_cast<uint16_t>(size),
                           static_cast<uint16_t>(add_name(a, name) | (item ? HWI_ITEM_FLAG : 0u))};
    const unsigned at = a.used;
    std::memcpy(&a.words[at], &h, sizeof h);
    for (unsigned i = 0; i < count; ++i) a.words[at + 1 + i] = data ? data[i] : 0;
    a.used += size;
    return at;
}

void clear(Area& a) {
    std::memset(a.words, 0, sizeof a.words);
    std::memset(a.names, 0, sizeof a.names);
    a.used = 0;
    a.names_used = 1;
    a.last_item = HWI_NULL_OFF;
}

unsigned add_item(Area& a, const char* name) {
    // A new item spans just its own tag: header and span word.
    const uint32_t size = 2;
    const unsigned at = add_tag(a, name, &size, 1, true);
    if (at != HWI_NULL_OFF) a.last_item = at;
    return at == HWI_NULL_OFF ? HWI_NULL_OFF : at * 4;
}

unsigned add_item_tag(Area& a, const char* name, const uint32_t* data, unsigned count) {
    if (a.last_item == HWI_NULL_OFF) return HWI_NULL_OFF;
    const unsigned at = add_tag(a, name, data, count, false);
    if (at == HWI_NULL_OFF) return HWI_NULL_OFF;
    // For an item with a span of 2, a tag with one data word raises it to 4.
    a.words[a.last_item + 1] += 1 + count;  // the item now spans the new tag too
    return at * 4;
}

void set_default(Area& a, uint32_t result) {
    clear(a);
    add_item(a, "ItemVFE");
    add_item_tag(a, "tag2vfe", &result, 1);
}

// The memory test's result as the process finds it: HMI_MEMTEST_WORD when it
// holds a 32-bit number, else every test passed.
uint32_t result_at_start() {
    const char* text = std::getenv("HMI_MEMTEST_WORD");
    if (text == nullptr || *text == '\0') return kPassed;
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success.
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 0);
    // strtoull accepts a minus sign and wraps the value, so text starting with one is refused
    // here.
    if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFull || *text == '-') {
        std::fprintf(stderr, "HMI_MEMTEST_WORD: not a 32-bit number: %s (using 0x%08X)\n", text, kPassed);
        return kPassed;
    }
    return static_cast<uint32_t>(v);
}

struct DefaultArea {
    DefaultArea() {
        Area& a = area();
        std::lock_guard<std::mutex> lock(a.mu);
        set_default(a, result_at_start());
    }
} g_default_area;

}  // namespace

extern "C" {

unsigned hwi_find_item(unsigned start, const char* name) {
    if (name == nullptr) return HWI_NULL_OFF;
    Area& a = area();
    std::lock_guard<std::mutex> lock(a.mu);
    unsigned w = 0;
    if (start != HWI_NULL_OFF) {
        const long s = tag_word(a, start);
        if (s < 0 || !is_item(a, static_cast<unsigned>(s))) return HWI_NULL_OFF;
        // The result may equal a.used, in which case the loop below does not run.
        w = static_cast<unsigned>(s) + a.words[s + 1];  // past that item and its tags
    }
    while (w < a.used) {
        const hwi_tag_header h = header_at(a, w);
        if (h.size == 0) break;
        if (is_item(a, w)) {
            if (std::strcmp(name_of(a, h), name) == 0) return w * 4;
            // Skips the item's tags as well, so their names are not compared with an item name.
            w += a.words[w + 1];
        } else {
            w += h.size;
        }
    }
    return HWI_NULL_OFF;
}

unsigned hwi_find_tag(unsigned item, const char* tagname) {
    if (tagname == nullptr) return HWI_NULL_OFF;
    Area& a = area();
    std::lock_guard<std::mutex> lock(a.mu);
    const long s = tag_word(a, item);
    if (s < 0 || !is_item(a, static_cast<unsigned>(s))) return HWI_NULL_OFF;
    const unsigned first = static_cast<unsigned>(s);
    unsigned end = first + a.words[first + 1];
    // Keeps the search inside the words in use even if the span claims more.
    if (end > a.used) end = a.used;
    unsigned w = first + header_at(a, first).size;
    while (w < end) {
        const hwi_tag_header h = header_at(a, w);
        if (h.size == 0 || w + h.size > end) break;
        if (std::strcmp(name_of(a, h), tagname) == 0) return w * 4;
        w += h.size;
    }
    return HWI_NULL_OFF;
}

// The pointer leads into the live area, and the lock is released on return; a later clear or reset
// overwrites what it points to.
void* hwi_off2tag(unsigned off) {
    Area& a = area();
    std::lock_guard<std::mutex> lock(a.mu);
    const long w = tag_word(a, off);
    return w < 0 ? nullptr : &a.words[w];
}

void hwi_host_set_mem_test_result(uint32_t result) {
    Area& a = area();
    std::lock_guard<std::mutex> lock(a.mu);
    set_default(a, result);
}

// Takes no lock itself, since the called function locks the mutex and it is not recursive.
// HMI_MEMTEST_WORD is not read again.
void hwi_host_reset(void) { hwi_host_set_mem_test_result(kPassed); }

void hwi_host_clear(void) {
    Area& a = area();
    std::lock_guard<std::mutex> lock(a.mu);
    clear(a);
}

unsigned hwi_host_add_item(const char* name) {
    Area& a = area();
    std::lock_guard<std::mutex> lock(a.mu);
    return add_item(a, name);
}

unsigned hwi_host_add_tag(const char* name, const uint32_t* data, unsigned count) {
    Area& a = area();
    std::lock_guard<std::mutex> lock(a.mu);
    return add_item_tag(a, name, data, count);
}

}  // extern "C"
