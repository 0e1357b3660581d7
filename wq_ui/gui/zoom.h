#pragma once
// The HUD's zoom of painted shapes: a shape moved and scaled about the screen's
// origin, its text laid out afresh at the scaled sizes so that glyphs stay sharp.


#include "wq_ui/gui/context.h"
#include "wq_ui/gui/shapes.h"

namespace wq::ui {

// p' = scale * p + offset. A text is laid out again through the context's fonts
// with every size of its job scaled (font sizes, letter spacing, set line
// heights, leading space, underline and strike widths, a finite wrap width and
// the first row's height); every other shape takes `transform_shape`. Only once
// the fonts exist (after the first frame).
void zoom_shape(Context& ctx, Shape& shape, f32 scale, Vec2 offset);

}  // namespace wq::ui
