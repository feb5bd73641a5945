// Between the render list ring and the render layers.
#pragma once

struct EglRenderList;

// A list ran out of room: what it drew is lost, so its layer is drawn whole in
// the next redraw and the text-colour bitmap's colour is forgotten.
void egl_NoteListOverflow(EglRenderList* list);
// At the end of a redraw: whole-layer damage for every layer whose list overflowed.
void egl_RequestOverflowRedraws();
