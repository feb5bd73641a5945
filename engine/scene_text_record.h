// The text record of a text field: the object's string custom record, whose
// text the field edits at its cursor.
#pragma once

#include <cstdint>

struct SceneCustomString;

// Room for n characters (terminator not counted): a text the record does not
// own (capacity 0) is copied into a buffer of max(n, length) + 16 characters; a
// smaller owned buffer is replaced by one of max(n, length) + 16. 1, or 0 when
// memory runs out (the record is then unchanged).
int32_t sceneTextReserve(SceneCustomString* record, int32_t n);

// Puts c at the cursor, moving the rest of the text right (the cursor stays), or
// appends it when the cursor is -1 or at the end. 1, or 0 when the record cannot
// grow (the text is then unchanged).
int32_t sceneTextInsertChar(SceneCustomString* record, wchar_t c);
