// Keeps a subsystem library valid before its folders add sources.
namespace hmi_build { int empty_translation_unit_marker = 0; }
