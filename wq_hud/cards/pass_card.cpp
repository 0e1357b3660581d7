#include "wq_hud/cards/pass_card.h"

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_game/texts/teamsides.h"
#include "wq_hud/cards/relation_word.h"
#include "wq_hud/cards/siege_cards.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr u32 PASS_TICKS_PER_SECOND = 10;
constexpr usize PASS_CLOCK_NAME_CHARS = 20;
constexpr usize PASS_CLOCK_LINES = 3;
constexpr ui::Color32 PASS_BRIGHT = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 PASS_DIM = ui::Color32::from_rgb(132, 142, 166);

std::string pass_clock(u32 ticks, u32 per_second) {
  const u32 s = ticks / std::max<u32>(per_second, 1);
  return game::format_mm_ss(s);
}

std::string_view pass_realm_name(const sim::Match& m, u16 realm) {
  return realm < m.players.size() ? std::string_view(m.players[realm].name) : std::string_view("?");
}

}  // namespace

const std::vector<std::string>& pass_rule_lines() {
  static const std::vector<std::string> lines{
      "The Pass is a keep in the middle; bombs cannot break it; it changes owner after enemies besiege it 2:1 for 20 "
      "seconds.",
      "Every second you own it adds to your clock; your clock never resets but stops while the Pass is under siege.",
      "First clock to 5:00 wins (6:00 with 5 or 6 players); at the 30:00 bell the longest clock wins."};
  return lines;
}

std::vector<ui::StatRow> pass_clock_rows(const sim::Match& m, std::optional<u16> viewer, u32 per_second) {
  std::vector<ui::StatRow> rows;
  if (viewer && *viewer < m.players.size())
    rows.push_back({.value = pass_clock(sim::flag_held_ticks(m, *viewer), per_second),
                    .hover = "Every second you hold the Pass and it is not under siege.",
                    .label = "YOUR CLOCK",
                    .colour = PASS_BRIGHT});
  rows.push_back({.value = pass_clock(sim::flag_hold_target(m), per_second),
                  .hover = "The first clock to reach this wins.",
                  .label = "WINS",
                  .colour = PASS_BRIGHT});
  const auto held = sim::flag_held_sorted(m);
  rows.push_back({.value = pass_clock(held.empty() ? 0 : held.front().second, per_second),
                  .hover = "The longest clock. At the bell it wins.",
                  .label = "LONGEST",
                  .colour = PASS_BRIGHT});
  return rows;
}

std::vector<std::string> pass_clock_lines(const sim::Match& m, u32 per_second) {
  std::vector<std::string> lines;
  for (const auto& [realm, ticks] : sim::flag_held_sorted(m)) {
    if (lines.size() == PASS_CLOCK_LINES) break;
    lines.push_back(fmt::format("{} {}", game::cut_with_ellipsis(pass_realm_name(m, realm), PASS_CLOCK_NAME_CHARS), pass_clock(ticks, per_second)));
  }
  return lines;
}

void pass_holder_row(ui::Ui& ui, const sim::Match& m, u16 owner, std::optional<u16> viewer) {
  const auto [word, colour] =
      sim::is_wardens(m, owner) ? std::pair<std::string_view, ui::Color32>{"Wardens", PASS_DIM} : relation_of(m, viewer, owner);
  ui::Label(ui::LayoutJob::simple_singleline(fmt::format("Held by {}", pass_realm_name(m, owner)), ui::body_font(12), PASS_DIM))
      .ui(ui);
  ui::section_heading(ui, word, colour);
}

void pass_card_body(ui::Ui& ui, HudActions& actions, Hud& hud, const sim::Match& m, u32 per_second,
                    std::optional<u16> viewer, u32 slot) {
  const std::vector<std::string>& rules = pass_rule_lines();
  const ui::HeaderClicks clicks =
      ui::header_with_chips(ui, "The Pass", fmt::format("{} {}", rules[0], rules[1]), std::nullopt, {});
  if (clicks.help) {
    hud.open_sheet = 4;
    hud.help_target = "Modes";
  }
  if (clicks.close) actions.push_back(hud_action::Select{std::nullopt});

  const std::vector<ui::StatRow> rows = pass_clock_rows(m, viewer, per_second);
  ui::child_ui_scope(ui, rows);
  if (const std::optional<SiegeCardData> siege = stronghold_card_data(m, viewer)) {
    const u32 c = siege->colour;
    ui::ladder_label(ui, siege->text,
                     ui::Color32::from_rgba_unmultiplied(static_cast<u8>(c >> 24), static_cast<u8>(c >> 16),
                                                         static_cast<u8>(c >> 8), static_cast<u8>(c)));
  }
  for (const std::string& line : pass_clock_lines(m, per_second)) ui::ladder_label(ui, line, PASS_DIM);
  ui.horizontal([&](ui::Ui& row) { pass_holder_row(row, m, m.units[slot].owner, viewer); });
}

void pass_card(ui::Ui& ui, Hud& hud, const HudInput& in, u32 slot, HudActions& actions) {
  pass_card_body(ui, actions, hud, *in.match, PASS_TICKS_PER_SECOND, in.local_realm, slot);
}

}  // namespace wq::hud
