// Fuzz entry of the linked-font reader: the input is a whole linked-font file,
// read once from memory and once through the engine's stream, with the
// adjustments; every lookup of an adjustment the file gave must stay inside
// its records, and freeing the font must return every block to the heap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "ltt/ltt.h"

namespace {

struct Heap {
  LttEngine e{};
  long blocks = 0;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
};

Heap* HeapOf(LttEngine* e) { return static_cast<Heap*>(e->context); }

void SetUp(Heap& h) {
  h.e.context = &h;
  h.e.alloc = [](LttEngine* e, std::uint32_t size) -> void* {
    if (size > (64u << 20)) return nullptr;  // the target's font heap is far smaller
    ++HeapOf(e)->blocks;
    return std::malloc(size ? size : 1);
  };
  h.e.release = [](LttEngine* e, void* p) {
    if (p == nullptr) return;
    --HeapOf(e)->blocks;
    std::free(p);
  };
  h.e.read = [](LttEngine* e, void*, void* buf, std::uint32_t n) -> std::uint32_t {
    Heap* s = HeapOf(e);
    const std::size_t left = s->pos < s->size ? s->size - s->pos : 0;
    const std::size_t k = n < left ? n : left;
    if (k) std::memcpy(buf, s->data + s->pos, k);
    s->pos += k;
    return static_cast<std::uint32_t>(k);
  };
  h.e.seek = [](LttEngine* e, void*, std::uint32_t off) -> std::int32_t {
    Heap* s = HeapOf(e);
    if (off > s->size) return -1;
    s->pos = off;
    return 0;
  };
}

void Exercise(const LttFont* f) {
  for (std::uint16_t k = 0; k < f->component_count; ++k) {
    const LttComponent& c = f->components[k];
    for (std::uint32_t v : {0u, 0x20u, 0x100u, 0xFFFDu, 0xFFFFu}) {
      std::uint16_t record[3] = {static_cast<std::uint16_t>(v), 0, 0};
      std::uint16_t end = 0;
      ltt_find_adjustment(&c, record, &end);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  for (int way = 0; way < 2; ++way) {
    Heap h;
    SetUp(h);
    h.data = data;
    h.size = size;
    LttFont* f = ltt_new(&h.e);
    if (f == nullptr) std::abort();
    const std::int32_t rc = way == 0 ? ltt_load_from_memory(f, data, static_cast<std::uint32_t>(size), 1)
                                     : ltt_load_from_file(f, nullptr, 1);
    if (rc == 0) Exercise(f);
    ltt_free(f);
    if (h.blocks != 0) std::abort();  // a block lost or freed twice
  }
  return 0;
}
