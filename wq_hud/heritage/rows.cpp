// The heritage row of a building card: the sigil's legend, the heritage path
// card, what the path replaces and the building's live heritage lines; a click
// on the card orders the path or opens the research screen at Heritage.
#include "wq_hud/cards/path_section.h"

#include "wq_hud/cards/path_texts.h"
#include "wq_hud/clicks/cable_mode.h"
#include "wq_hud/heritage/card.h"
#include "wq_hud/heritage/offer.h"
#include "wq_hud/heritage/status_lines.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders/orders.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/culture_sigil.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr u8 RESEARCH_SCREEN = 2;

void heritage_legend(ui::Ui& ui, u8 culture, f32 s) {
  ui.horizontal([&](ui::Ui& row) {
    auto [square, resp] = row.allocate_exact_size({14 * s, 14 * s}, ui::Sense::hover());
    std::vector<ui::Shape> shapes;
    ui::paint_culture_sigil(shapes, square, culture, heritage_culture_colour(culture));
    row.painter().extend(std::move(shapes));
    ui::Label(ui::LayoutJob::simple("sigil = a Heritage building", ui::body_font(12 * s), ui::DIM_TEXT,
                                    row.available_width()))
        .ui(row);
  });
}

}  // namespace

void path_chooser_rows(ui::Ui& ui, Hud& hud, const HudInput& input, u32 slot, bool enabled, HudActions& actions) {
  if (input.match == nullptr) return;
  const sim::Match& m = *input.match;
  const std::optional<HeritagePathOffer> offer = path_choices(m, slot);
  if (!offer) return;
  const f32 s = hud.touch_scale.value_or(1.0f);
  ui.add_space(4 * s);
  heritage_legend(ui, offer->culture, s);
  const ui::Response card = paint_heritage_path_card(ui, *offer, ui.available_width(), s, false, enabled);
  ui::Label(ui::LayoutJob::simple(path_replacement_note(static_cast<u8>(offer->path)), ui::body_font(12 * s),
                                  ui::DIM_TEXT, ui.available_width()))
      .ui(ui);
  special_cards(ui, hud, input, slot);
  if (!enabled || !card.clicked()) return;
  const u32 tile = m.units[slot].tile;
  switch (offer->status) {
    case HeritagePathStatus::Open:
      hud.shift_preview.reset();
      // A path put on a post is remembered: the next posts are built with it.
      if (sim::pick_building(offer->path) == sim::UnitKind::DefensePost) hud.post_path = static_cast<u8>(offer->path);
      actions.emplace_back(hud_action::Order{sim::actions::PickUpgrade{tile, offer->path}});
      if (offer->path == sim::PickKind::Seilbahn) toggle_cable_anchor(hud, m, tile);
      break;
    case HeritagePathStatus::NeedsHeritage:
      hud.open_sheet = RESEARCH_SCREEN;
      hud.research.selected = static_cast<i8>(HERITAGE_PROJECT);
      break;
    default: break;
  }
}

}  // namespace wq::hud
