#pragma once
// The body of one help page: the table pages' sections of rows, and the
// Modes, Cultures, Why not and culture pages. The entry a "?" opened the help
// at is outlined and scrolled to.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

using ModeNote = std::pair<u8, std::string>;

// Draws the page of `topic`; on the Cultures page the culture page of a card
// clicked this frame.
std::optional<u8> help_page_body(ui::Ui& ui, u8 topic, std::optional<std::string_view> target,
                                 std::span<const ModeNote> mode_notes);

// "Classic only. Hegemony: hold the top spot for 5 minutes and you win. Monument: Coming soon."
std::string extra_win_rule_text();

// One culture's page.
void culture_help_page(ui::Ui& ui, u8 culture, std::optional<std::string_view> target);

// The realms of each culture in the match, kept in the context for the culture
// pages: the HUD frame stores them every frame of a match (nothing with
// cultures off), and the pages read what was stored last.
using CultureNations = std::vector<std::pair<u8, std::vector<std::string>>>;
void publish_culture_nations(ui::Context& ctx, CultureNations nations);
CultureNations stored_culture_nations(const ui::Context& ctx);
// "In this match: …": eight names, then "and {} more"; empty for none.
std::string in_this_match_text(const std::vector<std::string>& names);
// The culture's road: "1 Logistics · 2 Engineering …", the Heritage step apart.
struct RoadPart {
  std::string text;
  bool heritage = false;
};
std::vector<RoadPart> culture_road_parts(u8 culture);

}  // namespace wq::hud

namespace wq::hud {
// The culture page's item, unique and nations texts; empty when it has none.
std::string culture_item_help_text(u8 culture);
std::string culture_unique_help_text(u8 culture);
std::string culture_nations_help_text(u8 culture);
}  // namespace wq::hud
