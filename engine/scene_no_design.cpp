// Empty design tables for programs that link no design (the display driver's,
// the render layer's and the logic models' tests, and hmi until it shows one).
// Every definition is weak: a design, which is always linked whole as object
// files, replaces them all, and this file is taken from the library only when
// nothing else defines the tables.
#include "scene_tables.h"

// Supplies a design with nothing in it, so that code reading the design tables links and runs
// without one. Each table has a placeholder entry and, in nearly every case, a count of 0, and
// loops and index checks in the engine go by the count. Nothing here executes; the macro merely
// marks each definition as one that a normal definition elsewhere overrides at link time.
#define HMI_NO_DESIGN __attribute__((weak))

// The extern is needed with const: in C++ a namespace-scope constant is otherwise private to its
// source file, and the linker could not match it with the uses elsewhere.
HMI_NO_DESIGN extern const int32_t hmi_window_width = 0;
HMI_NO_DESIGN extern const int32_t hmi_window_height = 0;
HMI_NO_DESIGN extern const int32_t hmi_window_xoffset = 0;
HMI_NO_DESIGN extern const int32_t hmi_window_yoffset = 0;
// Left writable, unlike the window's size and offset.
HMI_NO_DESIGN uint32_t hmi_window_background = 0;
HMI_NO_DESIGN extern const uint32_t hmi_window_transparent_layers = 0;
// One zeroed entry, because standard C++ has no arrays of length 0. It is not a usable object:
// with a count of 0, an index check such as i >= 0 && i < count refuses index 0 as well.
HMI_NO_DESIGN SceneDynObj hmi_dobjs[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_dobjs_count = 0;
HMI_NO_DESIGN SceneStatObj hmi_sobjs[1] = {};
HMI_NO_DESIGN extern const SceneStatObjConst hmi_sobjsc[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_sobjs_count = 0;
HMI_NO_DESIGN SceneChildSlot hmi_children[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_children_count = 0;
HMI_NO_DESIGN SceneSeqEntry hmi_sequence[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_sequence_count = 0;
// Has its full length and a writable count, unlike the one-entry tables, so entries can be added
// at run time. sceneRedrawRect reads at most kScenePreSeqMax of them.
HMI_NO_DESIGN SceneSeqEntry hmi_preSeq[kScenePreSeqMax] = {};
HMI_NO_DESIGN int32_t hmi_preSeq_count = 0;
HMI_NO_DESIGN extern const SceneFuncIndexEntry hmi_funcIndex[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_funcIndex_count = 0;
HMI_NO_DESIGN extern const SceneFuncRef hmi_funcFIndexs[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_funcFIndexs_count = 0;
HMI_NO_DESIGN extern const SceneFunc hmi_funcs[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_funcs_count = 0;
// Has no count beside it, so a reader gets no bound from this table itself.
HMI_NO_DESIGN int32_t hmi_curValue[1] = {};
HMI_NO_DESIGN extern const SceneState hmi_states[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_states_count = 0;
HMI_NO_DESIGN extern const SceneDeck hmi_decks[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_decks_count = 0;
HMI_NO_DESIGN SceneCustom hmi_custI[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_custI_count = 0;
HMI_NO_DESIGN SceneCustom hmi_custF[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_custF_count = 0;
HMI_NO_DESIGN SceneCustomString hmi_custS[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_custS_count = 0;
HMI_NO_DESIGN extern const SceneWhenFunc hmi_whenFuncs[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_whenFuncs_count = 0;
HMI_NO_DESIGN extern const uint8_t hmi_imageBank0[1] = {};
// A size of 0 makes sceneInitDesign skip the installation of the image bank.
HMI_NO_DESIGN extern const uint32_t hmi_imageBank0_size = 0;
HMI_NO_DESIGN SceneRectObj hmi_rects[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_rects_count = 0;
HMI_NO_DESIGN SceneLabel hmi_labels[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_labels_count = 0;
HMI_NO_DESIGN SceneClip hmi_clips[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_clips_count = 0;
HMI_NO_DESIGN SceneRaster hmi_rasters[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_rasters_count = 0;
HMI_NO_DESIGN SceneImageObj hmi_imageobjs[1] = {};
// With 0 here, the picture loader's state tables are built empty and each image index is refused.
HMI_NO_DESIGN extern const int32_t hmi_imageobjs_count = 0;
HMI_NO_DESIGN SceneTextIO hmi_textios[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_textios_count = 0;
HMI_NO_DESIGN SceneSkin hmi_skins[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_skin_count = 0;
HMI_NO_DESIGN extern const SceneNameEntry hmi_name_data[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_name_count = 0;
HMI_NO_DESIGN extern const SceneBrush hmi_brushes[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_brushes_count = 0;
HMI_NO_DESIGN ScenePattern hmi_patterns[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_patterns_count = 0;
HMI_NO_DESIGN extern const ScenePalette hmi_palettes[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_palettes_count = 0;
HMI_NO_DESIGN extern const SceneBaseTrans hmi_basetrans[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_basetrans_count = 0;
HMI_NO_DESIGN extern const SceneOffTrans hmi_offtrans[1] = {};
HMI_NO_DESIGN extern const int32_t hmi_offtrans_count = 0;
