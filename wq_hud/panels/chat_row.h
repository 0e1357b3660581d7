#pragma once
// The match chat row: a one-line field and "Send"; a sent line becomes the
// local realm's Emote order.
#include <limits>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

struct Hud;

// The codes of the row's field and of its "Send" button in the HUD's list of
// touch areas.
inline constexpr u64 CHAT_FIELD_TARGET = 40, CHAT_SEND_TARGET = 41;

// Sends on Enter as the field loses focus, or on "Send"; the text is trimmed,
// a blank one sends nothing and stays typed. `touch` takes the touch layout's
// 15 × `scale` text, and the field and the button join the HUD's touch areas.
void chat_row(ui::Ui& ui, Hud& hud, bool touch, f32 scale, HudActions& actions);

}  // namespace wq::hud
