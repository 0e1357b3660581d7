#include "wq_hud/warboard/fight_weapons.h"

#include <fmt/format.h>

#include <algorithm>

#include "wq_base/text.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_hud/warboard/laser_hint.h"
#include "wq_sim/game/match.h"
#include "wq_sim/space/space.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hover.h"

namespace wq::hud {

namespace {

namespace act = sim::actions;

constexpr u32 JAM_LEAD_SECONDS = 15;
constexpr u32 FIGHT_JAM_SECONDS = 10;
constexpr std::string_view AIMED_HOVER =
    "Your laser is on its way over this fight; the figure is when it fires. Click to call it off.";

bool owns_propaganda_craft(const sim::Match& m, u16 realm) {
  return std::any_of(m.units.begin(), m.units.end(), [&](const sim::Unit& u) {
    const auto* sat = u.data.get_if<sim::UnitData::Satellite>();
    return u.alive && u.owner == realm && u.kind == sim::UnitKind::Satellite && sat && sat->kind == sim::SatKind::Beam;
  });
}

bool laser_aimed_here(const sim::Match& m, u32 laser, u32 fight) {
  const auto* sat = m.units[laser].data.get_if<sim::UnitData::Satellite>();
  const auto* front = sat ? std::get_if<sim::SatOrder::Front>(&sat->order.value) : nullptr;
  return front && front->attack == fight;
}

void add_hit(const FightWeapons& in, const ui::Ui& ui, ui::Rect r) {
  if (!in.hits) return;
  const ui::Rect visible = ui.clip_rect().expand(0.5f);
  if (visible.contains(r.min) && visible.contains(r.max)) in.hits->push_back(r);
}

ui::ButtonSpec weapon_button(const FightWeapons& in, std::string label, ui::ButtonKind kind) {
  ui::ButtonSpec spec{.label = std::move(label), .kind = kind};
  if (in.width > 0) spec.size = ui::button_size::Fixed{in.width, in.height};
  else spec.size = ui::button_size::Compact{in.height};
  return spec;
}

void jam_button(ui::Ui& ui, const FightWeapons& in) {
  if (in.other == 0 || !owns_propaganda_craft(in.match, in.local)) return;
  if (std::any_of(in.jammed.begin(), in.jammed.end(), [&](const JamTimer& e) { return e.realm == in.other; })) return;
  const auto order = sim::free_propaganda_craft(in.match, in.local, in.other);
  if (!order) return;
  const ui::Response r = ui::lit_button(ui, weapon_button(in, "Jam", ui::ButtonKind::Plain));
  add_hit(in, ui, r.rect());
  const std::string_view name = in.other < in.match.players.size() ? std::string_view(in.match.players[in.other].name) : "";
  ui::hover_text_owned(r, fmt::format("Send your propaganda satellite at {}: it flies to their ground, is told to "
                                      "everyone {} s before it lands, and jams their country {} s.",
                                      name, JAM_LEAD_SECONDS, FIGHT_JAM_SECONDS));
  if (r.clicked()) in.actions.push_back(hud_action::Order{*order});
}

void laser_button(ui::Ui& ui, const FightWeapons& in) {
  const std::optional<u32> laser = sim::laser_satellite_of(in.match, in.local);
  if (!laser) return;
  const bool aimed = laser_aimed_here(in.match, *laser, in.fight);
  const sim::SatOrder here{sim::SatOrder::Front{in.fight}};
  const sim::Refusal refusal = sim::check_beam_order(in.match, in.local, *laser, here);
  const std::string label = laser_button_label(in.match, in.local, in.fight, refusal.has_value());
  ui::Response r;
  if (refusal && !aimed) {
    r = ui.add_enabled_ui(false, [&](ui::Ui& inner) {
            return ui::lit_button(inner, weapon_button(in, label, ui::ButtonKind::Muted));
          }).inner;
  } else {
    r = ui::lit_button(ui, weapon_button(in, label, aimed ? ui::ButtonKind::Primary : ui::ButtonKind::Plain));
  }
  add_hit(in, ui, r.rect());
  const u32 unit = *laser;  // orders name a unit by its slot
  if (aimed) {
    ui::hover_text(r, AIMED_HOVER);
    if (r.clicked()) in.actions.push_back(hud_action::Order{act::HoldFire{unit, true}});
  } else if (refusal) {
    // The greyed button takes its hover as a disabled widget.
    ui::disabled_hover_text(r, capitalize_first(*refusal));
  } else {
    const std::optional<u32> entry = sim::flight_entry_of(in.match, *laser, here);
    const std::optional<u32> ticks =
        entry ? std::optional<u32>{*entry > in.match.tick ? *entry - in.match.tick : 0} : std::nullopt;
    // The hint stands in the laser's own tooltip, one plain label.
    if (r.enabled() && r.should_show_hover_ui()) {
      const std::string hint = laser_over_fight_hint(in.match, in.local, in.fight, ticks);
      ui::show_tooltip_body(ui.ctx(), r.id(), r.rect(), [&](ui::Ui& tip) { laser_fight_tooltip_body(tip, hint); });
    }
    if (r.clicked()) in.actions.push_back(hud_action::Order{act::UnitOrder{unit, here}});
  }
}

}  // namespace

std::string laser_button_label(const sim::Match& match, u16 local, u32 fight, bool refused) {
  const std::optional<u32> laser = sim::laser_satellite_of(match, local);
  if (laser && laser_aimed_here(match, *laser, fight))
    if (const std::optional<u32> entry = sim::flight_entry_of(match, *laser, sim::SatOrder{sim::SatOrder::Front{fight}})) {
      return fmt::format("LASER {}", game::format_clock(*entry > match.tick ? *entry - match.tick : 0));
    }
  if (!refused)
    if (const std::optional<LaserBurn> burn = laser_burn_estimate(match, local, fight))
      return fmt::format("Laser {}", game::format_compact_number(burn->troops));
  return "Laser";
}

void fight_weapon_buttons(ui::Ui& ui, const FightWeapons& in) {
  jam_button(ui, in);
  laser_button(ui, in);
}

}  // namespace wq::hud
