// The vehicle data model by table: every variable by name, and for every
// received signal that fills one, the address it fills. Generated with the
// variables (hmi_data_model.cpp) from the frame catalogue.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hmi_data_model.h"
#include "nw_sil.h"

struct HmiModelVariable {
  const char* name;
  const void* address;
  std::size_t size;      // bytes
  const char* element;   // "uint8_t", "uint16_t", "uint32_t", "int16_t", "wchar" or the record type
  std::size_t count;     // elements (characters of a text buffer)
  bool from_catalogue;   // a catalogue row names it
};

enum HmiModelTargetKind : std::uint8_t {
  HMI_MODEL_UNSIGNED = 0,  // an unsigned integer of `size` bytes
  HMI_MODEL_TEXT = 1,      // a text of `size` wide characters (decoded by the frame's handler)
};

struct HmiModelBinding {
  std::uint16_t row;          // signal row
  nw_sil_frame_id frame_id;   // the frame that carries it
  HmiModelTargetKind kind;
  void* target;
  std::uint16_t size;         // bytes (unsigned) or characters (text)
  const char* variable;
  const char* field;          // record field or list entry, "" for a whole variable
};

// The bindings of one frame: hmi_model_bindings[first .. first + count).
struct HmiModelFrame {
  nw_sil_frame_id id;
  std::uint16_t first;
  std::uint16_t count;
};

extern const HmiModelVariable hmi_model_variables[HMI_MODEL_VARIABLE_COUNT];
extern const HmiModelBinding hmi_model_bindings[HMI_MODEL_BINDING_COUNT];
extern const HmiModelFrame hmi_model_frames[];
extern const std::size_t hmi_model_frame_count;

// The bindings of a received frame; null for a frame without any.
const HmiModelFrame* HmiModelFindFrame(nw_sil_frame_id id);
// A variable by name; null when there is none.
const HmiModelVariable* HmiModelFindVariable(const char* name);

// Stores every numeric signal of the frame into its variable, the raw value cut
// to the variable's width. data must hold the frame's whole length. Text fields
// are left to the frame's handler, which decodes them.
void HmiModelStoreFrame(nw_sil_frame_id id, const std::uint8_t* data);
