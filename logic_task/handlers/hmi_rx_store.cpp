/*
 * Copies received signals into data-model variables through the generated bindings: a frame id
 * leads to a run of entries in the binding table, and each entry names a signal row, a target and
 * a width. One path updates a single row and reports whether the variable changed; the other
 * stores, without comparing, the rows whose start bits lie in a range. Both skip bindings that are
 * not unsigned numbers and leave the variable as it was when the signal cannot be read.
 */
#include "hmi_rx_store.h"

namespace {

// A width other than 1, 2 or 4 writes nothing. Narrower targets keep the low bits, so 0x1234
// stored in one byte becomes 0x34.
void Store(const HmiModelBinding& b, std::uint32_t value) {
  switch (b.size) {
    case 1: *static_cast<std::uint8_t*>(b.target) = static_cast<std::uint8_t>(value); break;
    case 2: *static_cast<std::uint16_t*>(b.target) = static_cast<std::uint16_t>(value); break;
    case 4: *static_cast<std::uint32_t*>(b.target) = value; break;
    default: break;
  }
}

}  // namespace

const HmiModelBinding* HmiRxFindBinding(nw_sil_frame_id id, std::uint16_t row) {
  const HmiModelFrame* frame = HmiModelFindFrame(id);
  if (frame == nullptr) return nullptr;
  for (std::uint16_t i = 0; i < frame->count; ++i) {
    const HmiModelBinding& b = hmi_model_bindings[frame->first + i];
    if (b.row == row) return &b;
  }
  return nullptr;
}

bool HmiRxUpdateRow(nw_sil_frame_id id, const std::uint8_t* data, std::uint16_t row) {
  const HmiModelBinding* b = HmiRxFindBinding(id, row);
  std::uint32_t value = 0;
  if (b == nullptr || b->kind != HMI_MODEL_UNSIGNED ||
      !nw_sil_read_frame_signal(id, data, nw_sil_frame_length(id), row, &value))
    return false;
  switch (b->size) {
    case 1: return HmiRxUpdate(*static_cast<std::uint8_t*>(b->target), value);
    case 2: return HmiRxUpdate(*static_cast<std::uint16_t*>(b->target), value);
    case 4: return HmiRxUpdate(*static_cast<std::uint32_t*>(b->target), value);
    default: return false;
  }
}

void HmiRxStoreBits(nw_sil_frame_id id, const std::uint8_t* data, std::uint16_t first_bit,
                    std::uint16_t last_bit) {
  const HmiModelFrame* frame = HmiModelFindFrame(id);
  if (frame == nullptr || data == nullptr) return;
  const std::size_t length = nw_sil_frame_length(id);
  for (std::uint16_t i = 0; i < frame->count; ++i) {
    const HmiModelBinding& b = hmi_model_bindings[frame->first + i];
    if (b.kind != HMI_MODEL_UNSIGNED || b.row >= NW_SIL_SIGNAL_COUNT) continue;
    const std::uint16_t start = nw_sil_signal_position_db[b.row].start_bit;
    // Only the start bit decides, so a signal that begins at last_bit is still stored whole.
    if (start < first_bit || start > last_bit) continue;
    std::uint32_t value = 0;
    if (nw_sil_read_frame_signal(id, data, length, b.row, &value)) Store(b, value);
  }
}
