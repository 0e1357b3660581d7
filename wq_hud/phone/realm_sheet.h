#pragma once
// The body of the phone's own realm sheet: the realm panel's content, the
// Muster section (the troops slider and "Keep expanding") and the chat line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/phone_record.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;
struct HudInput;

struct RealmSheetRefs {
  Hud& hud;
  const HudInput& input;
  const sim::Match& match;
  u16 realm = 0;
  f32 s = 1;
  f32 width = 0;
  HudActions& actions;
  std::optional<ui::Rect>& chat_row;  // out: the chat line's row
};
void realm_sheet_body(ui::Ui& ui, const RealmSheetRefs& refs);

// The chat field with its "Send"; a sent line becomes an `Emote` order.
void chat_line(ui::Ui& ui, std::vector<GuideAnchor>& elements, std::string& text, f32 s, f32 width, HudActions& actions);
// The line to send: the typed text trimmed at both ends, which empties it;
// nothing (and the text kept) when only blanks are left.
std::optional<std::string> take_chat_send(std::string& text);

// Whether a rectangle lies wholly in the clip rectangle, half a point spared at each corner.
bool wholly_inside(ui::Rect rect, ui::Rect clip);

}  // namespace wq::hud
