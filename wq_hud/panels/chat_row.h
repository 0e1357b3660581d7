#pragma once
// The match chat row: a one-line field and "Send"; a sent line becomes the
// local realm's Emote order.
#include <limits>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

struct Hud;

// Where the row's field and its "Send" button were drawn.
struct ChatRowRects {
  ui::Rect field;
  ui::Rect send;
};

// Sends on Enter as the field loses focus, or on "Send"; the text is trimmed,
// a blank one sends nothing and stays typed. `touch` takes the touch layout's
// 15 × `scale` text.
ChatRowRects chat_row(ui::Ui& ui, Hud& hud, bool touch, f32 scale, HudActions& actions);

}  // namespace wq::hud
