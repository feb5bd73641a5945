/*
 * Looks up the generated tables of the data model and uses them to copy a received frame's numeric
 * signals into their variables.
 */
#include "hmi_data_model_access.h"

#include <cstring>

const HmiModelFrame* HmiModelFindFrame(nw_sil_frame_id id) {
  // Binary search over the half-open range lo to hi; it relies on the frame table being sorted by
  // rising id.
  std::size_t lo = 0, hi = hmi_model_frame_count;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (hmi_model_frames[mid].id == id) return &hmi_model_frames[mid];
    if (hmi_model_frames[mid].id < id)
      lo = mid + 1;
    else
      hi = mid;
  }
  return nullptr;
}

const HmiModelVariable* HmiModelFindVariable(const char* name) {
  if (name == nullptr) return nullptr;
  for (const HmiModelVariable& v : hmi_model_variables)
    if (std::strcmp(v.name, name) == 0) return &v;
  return nullptr;
}

void HmiModelStoreFrame(nw_sil_frame_id id, const std::uint8_t* data) {
  const HmiModelFrame* frame = HmiModelFindFrame(id);
  if (frame == nullptr || data == nullptr) return;
  const std::size_t length = nw_sil_frame_length(id);
  for (std::uint16_t i = 0; i < frame->count; ++i) {
    const HmiModelBinding& b = hmi_model_bindings[frame->first + i];
    if (b.kind != HMI_MODEL_UNSIGNED) continue;
    std::uint32_t value = 0;
    // A signal that cannot be read leaves its variable at the previous value.
    if (!nw_sil_read_frame_signal(id, data, length, b.row, &value)) continue;
    // The casts keep the low bytes, so 0x1FF stored in one byte becomes 0xFF.
    switch (b.size) {
      case 1: *static_cast<std::uint8_t*>(b.target) = static_cast<std::uint8_t>(value); break;
      case 2: *static_cast<std::uint16_t*>(b.target) = static_cast<std::uint16_t>(value); break;
      case 4: *static_cast<std::uint32_t*>(b.target) = value; break;
      default: break;
    }
  }
}
