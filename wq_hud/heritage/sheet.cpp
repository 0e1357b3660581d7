// The phone layout's heritage path sheet: the button on a building card that
// opens it, and the sheet that takes over the card while it is open (its
// title, the path card, the building's live lines, the confirm button and the
// path's explanation). Choosing arms the path; the confirm button orders it.
#include "wq_hud/cards/path_section.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/building_queries.h"
#include "wq_hud/picks/pick_helpers.h"
#include "wq_hud/cards/path_texts.h"
#include "wq_hud/clicks/cable_mode.h"
#include "wq_hud/heritage/card.h"
#include "wq_hud/heritage/offer.h"
#include "wq_hud/heritage/status_lines.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/orders/orders.h"
#include "wq_sim/picks/picks.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr u8 SHEET_RESEARCH = 2;
constexpr ui::Color32 CHANGE_ORANGE = ui::Color32::from_rgb(235, 150, 60);

void close_heritage_sheet(Hud& hud) {
  hud.heritage_sheet.reset();
  hud.armed_pick = NO_PATH;
}

// Gaps snapped to the nearest 1/32 point.
void sheet_gap(ui::Ui& ui, f32 points) { ui.add_space(std::round(points * 32) / 32); }

void sheet_text(ui::Ui& ui, std::string text, f32 s, ui::Color32 colour) {
  ui::Label(ui::LayoutJob::simple(std::move(text), ui::body_font(13 * s), colour, ui.available_width())).ui(ui);
}

}  // namespace

std::string short_by_text(f64 needed, f64 held) {
  return "Short by " + game::format_compact_number(held < needed ? needed - held : 0.0);
}

std::string path_change_note(sim::UnitKind kind) {
  // The price and refit time quoted are those of the kind's first path under the
  // default rules; a kind without paths quotes the Post's first one.
  const u8 first = sim::kind_picks(kind, sim::Part3Off{})[0];
  const sim::PickDef def = sim::pick_def_full(first == sim::NO_BYTE ? sim::PickKind::Bastion : static_cast<sim::PickKind>(first));
  const std::string_view building = building_word(kind);
  return fmt::format("This changes the {}'s path: {} again, fitted again in {} s. A {} takes one change, ever.", building,
                     game::format_compact_number(def.price), def.fit_ticks / 10 + (def.fit_ticks % 10 != 0 ? 1 : 0),
                     building);
}

void heritage_sheet_button(ui::Ui& ui, Hud& hud, const sim::Match& m, u32 slot) {
  const std::optional<HeritagePathOffer> offer = path_choices(m, slot);
  if (!offer) return;
  const ui::Response b = ui::lit_button(ui, {.label = path_display_name(static_cast<u8>(offer->path))});
  if (!b.clicked()) return;
  hud.heritage_sheet = sim::unit_id_of(m, slot);
  hud.armed_pick = NO_PATH;
}

void heritage_path_sheet(ui::Ui& ui, Hud& hud, const HudInput& input, u32 slot, HudActions& actions) {
  if (input.match == nullptr || slot >= input.match->units.size()) return;
  const sim::Match& m = *input.match;
  const sim::Unit& u = m.units[slot];
  if (!building_kind_in_play(m, u.kind)) {
    close_heritage_sheet(hud);
    return;
  }
  if (!input.local_realm || *input.local_realm != u.owner) {
    close_heritage_sheet(hud);
    path_chooser_rows(ui, hud, input, slot, false, actions);
    return;
  }
  const std::optional<HeritagePathOffer> offer = path_choices(m, slot);
  if (!offer) {
    close_heritage_sheet(hud);
    return;
  }
  const f32 s = hud.touch_scale.value_or(1.0f);
  const paths::PathCardFacts facts = paths::path_card_facts(m, u);
  const bool has_path = facts.entry.has_value();
  const f64 gold = facts.gold;
  const u8 pick = static_cast<u8>(offer->path);

  const std::optional<ui::Response> title = sheet_title_bar(ui, "Heritage", true, hud.touch_scale.has_value(), s);
  const bool close = title && title->clicked();
  sheet_gap(ui, 6 * s);
  const ui::Response card =
      paint_heritage_path_card(ui, *offer, ui.available_width(), s, hud.armed_pick == pick, true);
  if (card.clicked()) {
    if (offer->status == HeritagePathStatus::NeedsHeritage) {
      hud.open_sheet = SHEET_RESEARCH;
      hud.research.selected = static_cast<i8>(HERITAGE_PROJECT);
    } else if (offer->status == HeritagePathStatus::Open) {
      hud.armed_pick = pick;
    }
  }
  special_cards(ui, hud, input, slot);

  // The armed path stays armed only while it is the offer's and may still be fitted here.
  if (hud.armed_pick != NO_PATH &&
      (hud.armed_pick != pick ||
       sim::check_pick(m, u.owner, u.tile, offer->path, sim::pick_def_in_match(m, offer->path), false)))
    hud.armed_pick = NO_PATH;

  const bool armed = hud.armed_pick != NO_PATH;
  ui::ButtonSpec spec{.size = ui::button_size::Fixed{ui.available_width(), std::max(52 * s, 48 * s)}};
  if (!armed) {
    spec.label = "Choose a path";
    spec.kind = ui::ButtonKind::Muted;
  } else {
    const f64 price = sim::pick_price(m, u.owner, offer->path);
    const std::string amount = game::format_compact_number(price);
    spec.label = price > gold    ? short_by_text(price, gold)
                 : has_path      ? "Change path for " + amount
                                 : "Path for " + amount;
    spec.kind = ui::ButtonKind::Primary;
  }
  const ui::Response confirm = ui::lit_button(ui, spec);
  if (armed && confirm.clicked()) {
    if (sim::pick_building(offer->path) == sim::UnitKind::DefensePost) hud.post_path = pick;
    close_heritage_sheet(hud);
    actions.emplace_back(hud_action::Order{sim::actions::PickUpgrade{u.tile, offer->path}});
    if (offer->path == sim::PickKind::Seilbahn) toggle_cable_anchor(hud, m, u.tile);
    actions.emplace_back(hud_action::Select{std::nullopt});
  }
  sheet_gap(ui, 8 * s);
  sheet_text(ui, path_description(pick, m, u.owner), s, ui::SOFT_OUTLINE);
  if (armed && has_path) sheet_text(ui, path_change_note(u.kind), s, CHANGE_ORANGE);
  sheet_gap(ui, 6 * s);
  if (close) close_heritage_sheet(hud);
}

}  // namespace wq::hud
