#pragma once
// The touch layout's tag cards: the counter card of an attack aim (the odds
// class, the kind, the route and its dangers, the troop counts, the second-tap
// hint) and the general card of every other tag (a refusal, a send that failed
// or went, a note about the ground, the realm that holds it); the size rule of
// every card and how a card is painted into its rectangle. Sizes are points
// times the touch scale s.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "wq_hud/hud.h"
#include "wq_hud/prompts/target_prompt.h"
#include "wq_ui/gui/painter.h"

namespace wq::hud {

// A card before it is placed: its laid-out rows top to bottom, the accent dot
// of its first row, and its outline colour.
struct TagCard {
  std::vector<std::shared_ptr<const ui::Galley>> rows;
  bool accent = false;
  ui::Color32 accent_colour;
  ui::Color32 colour;
};

// The tag chosen for the reticle this frame.
namespace tag {
struct Odds {};
struct Refusal {
  std::string text;
};
struct SendFailed {
  std::string text;
};
struct Sent {
  view::AttackPreview preview;
};
struct Note {
  HoverNote note;
};
struct RealmTag {
  std::string name;
  Comparison strength;
  std::optional<std::string> link;
  ui::Color32 colour;
  u16 realm = 0;
};
}  // namespace tag
using TargetTag = std::variant<tag::Odds, tag::Refusal, tag::SendFailed, tag::Sent, tag::Note, tag::RealmTag>;

// The widest a card's rows run (217 s).
inline constexpr f32 CARD_ROW_WIDTH = 217;

// The counter card of an odds record, with the hovered owner's troop
// comparison line when there is one.
TagCard counter_card(ui::Context& ctx, const TargetPreview& odds, const std::optional<Comparison>& troops,
                     const Hud& hud, f32 s);
// The counter card's count line: "{sent} vs {defenders}", or what a counter cancels.
std::string counter_count_line(const TargetPreview& odds);
// The general card of every tag but `Odds` (which gives an empty card).
TagCard target_tag_lines(ui::Context& ctx, const TargetTag& tag, f32 s);

// The card's size: its rows' width and height with the margins, at least
// 96 s × 44 s (48 s for two rows, 64 s for more), at most 240 s wide.
ui::Vec2 card_size(const TagCard& card, f32 s);
// Paints the card into the rectangle with the outline colour given; the rows
// stand centred above a bottom strip of that height (the AIR strip).
void draw_tag_card(ui::Painter& painter, ui::Rect rect, const TagCard& card, ui::Color32 outline, f32 s,
                   f32 strip = 0);

}  // namespace wq::hud
