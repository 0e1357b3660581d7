#include "wq_hud/clicks/cable_mode.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_hud/feed/map_messages.h"
#include "wq_hud/hud.h"
#include "wq_hud/labels/message_texts.h"
#include "wq_hud/prompts/aim_lines.h"
#include "wq_sim/event.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/war/trench.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hover.h"
#include "wq_view/view.h"

namespace wq::hud {

namespace {

constexpr u8 CABLE_MODE = static_cast<u8>(AimMode::Cable);
constexpr std::array<f32, 4> CABLE_REFUSED{1.0f, 0.3608f, 0.3608f, 0.65f};
constexpr std::array<f32, 4> CABLE_ACCEPTED{0.3686f, 0.8902f, 0.4353f, 0.65f};

// The match's switch that turns cables off: the Seilbahn is the Swiss
// heritage path, and with the heritage layer off no post carries one.
bool cables_off(const sim::Match& match) { return match.settings.part3_off.heritage; }

bool seilbahn_on(const sim::Match& match, u32 tile) {
  const sim::PickEntry* pick = sim::pick_on(match, tile);
  return pick != nullptr && pick->kind == sim::PickKind::Seilbahn;
}

// The post on the tile changed hands in the last tick (the event carries its tile).
bool captured_last_tick(const sim::Match& match, u32 tile) {
  return std::ranges::any_of(match.events, [&](const sim::Event& e) {
    const auto* captured = e.get_if<sim::events::UnitCaptured>();
    return captured != nullptr && captured->tile == tile;
  });
}

// The Seilbahn on the tile is still being set up: not yet ready, or its post
// changed hands in the last tick.
bool under_tarp(const sim::Match& match, u32 tile) {
  const sim::PickEntry* pick = sim::pick_on(match, tile);
  if (pick != nullptr && match.tick < pick->active_at) return true;
  return captured_last_tick(match, tile);
}

std::optional<u32> slot_on(const sim::Match& match, u32 tile) {
  const sim::Unit* u = sim::unit_on_tile(match, tile);
  if (u == nullptr) return std::nullopt;
  return static_cast<u32>(u - match.units.data());
}

bool trenched(const sim::Match& match, u32 a, u32 b) {
  const u32 lo = std::min(a, b), hi = std::max(a, b);
  return std::ranges::any_of(match.trenches, [&](const sim::PostLink& t) { return t.a == lo && t.b == hi; });
}

void hide(view::WorldMarks& marks) {
  marks.cable_ring.reset();
  marks.cable_lines.clear();
}

}  // namespace

void cable_button(ui::Ui& ui, Hud& hud, const sim::Match& match, std::optional<u32> selected_unit) {
  if (cables_off(match) || !selected_unit || *selected_unit >= match.units.size()) return;
  const sim::Unit& post = match.units[*selected_unit];
  if (!post.alive || post.kind != sim::UnitKind::DefensePost || !seilbahn_on(match, post.tile)) return;
  const bool disabled = under_tarp(match, post.tile);
  const bool active = hud.aim_mode == CABLE_MODE && hud.cable_anchor == post.tile;
  const bool phone_hud = hud.layout_class == 2;
  ui::ButtonSpec spec;
  spec.label = "Aim cable";
  spec.kind = active ? ui::ButtonKind::Primary : ui::ButtonKind::Plain;
  if (phone_hud) {
    const f32 s = hud.touch_scale.value_or(1.0f);
    spec.size = ui::button_size::Fixed{64 * s, 64 * s};
  }
  bool clicked = false;
  ui.add_enabled_ui(!disabled, [&](ui::Ui& inner) {
    const ui::Response r = ui::hover_text(ui::lit_button(inner, spec),
                                          "Choose your post with a path or a teammate's across the water.");
    clicked = r.clicked();
  });
  if (!clicked || disabled) return;
  toggle_cable_anchor(hud, match, post.tile);
  // On the phone the post stays selected, its card narrowed to leave the map to the aim.
  if (phone_hud) {
    hud.phone_selected_unit = sim::unit_id_of(match, *selected_unit);
    hud.narrow_card = *selected_unit;
  }
}

bool toggle_cable_anchor(Hud& hud, const sim::Match& match, u32 tile) {
  bool lacks = false;
  if (hud.aim_mode == CABLE_MODE && hud.cable_anchor == tile) {
    leave_cable_mode(hud);
  } else {
    hud.aim_mode = CABLE_MODE;
    hud.cable_anchor = tile;
    hud.cable_anchor_unit = slot_on(match, tile);
    lacks = !seilbahn_on(match, tile);
  }
  hud.cable_needs_pick = lacks;
  hud.cable_preview.state = 2;
  return lacks;
}

void cable_mode_upkeep(view::WorldMarks& marks, Hud& hud, const sim::Match& match, std::optional<u16> local,
                       std::optional<u32> pointer_tile) {
  hud.cable_preview.state = 2;
  if (hud.aim_mode != CABLE_MODE || !local || !hud.cable_anchor) {
    hide(marks);
    return;
  }
  const u32 anchor = *hud.cable_anchor;
  const sim::Unit* post = anchor < match.tile_owner.size() ? sim::unit_on_tile(match, anchor) : nullptr;
  const bool valid = post != nullptr && post->alive && post->kind == sim::UnitKind::DefensePost &&
                     post->owner == *local && hud.cable_anchor_unit == slot_on(match, anchor);
  if (valid && seilbahn_on(match, anchor)) hud.cable_needs_pick = false;
  const bool pick_gone = !hud.cable_needs_pick && (!seilbahn_on(match, anchor) || under_tarp(match, anchor));
  if (captured_last_tick(match, anchor) || !valid || cables_off(match) || pick_gone) {
    leave_cable_mode(hud);
    hide(marks);
    return;
  }
  CablePreview preview{std::nullopt, anchor, 0, 2};
  if (pointer_tile && *pointer_tile < match.tile_owner.size()) preview = cable_verdict(match, *local, anchor, *pointer_tile);
  show_cable_aim(marks, match, preview);
  hud.cable_preview = std::move(preview);
}

CablePreview cable_verdict(const sim::Match& match, u16 local, u32 anchor, u32 partner) {
  CablePreview preview{std::nullopt, anchor, partner, trenched(match, anchor, partner) ? u8{1} : u8{0}};
  if (const sim::Refusal no = sim::defence_post_cable_refusal(match, local, anchor, partner))
    preview.refusal = std::string(*no);
  return preview;
}

void show_cable_aim(view::WorldMarks& marks, const sim::Match& match, const CablePreview& preview) {
  const bool refused = preview.state != 2 && preview.refusal.has_value();
  const std::array<f32, 4> colour = refused ? CABLE_REFUSED : CABLE_ACCEPTED;
  const auto [ax, az] = tile_centre_point(match, preview.anchor);
  marks.cable_ring = view::WorldMarks::RangeRing{ax, az, CABLE_REACH, colour, 1};
  marks.cable_lines.clear();
  if (preview.state != 2) {
    const auto [px, pz] = tile_centre_point(match, preview.partner);
    marks.cable_lines.push_back(view::WorldMarks::OrderPath{ax, az, px, pz, colour});
  }
}

CableClick cable_partner_order(Hud& hud, const sim::Match& match, u16 local, u32 tile) {
  if (!hud.cable_anchor) return std::string(CHOOSE_ANCHOR_FIRST);
  const u32 anchor = *hud.cable_anchor;
  const std::optional<u32> there = anchor < match.tile_owner.size() ? slot_on(match, anchor) : std::nullopt;
  if (there != hud.cable_anchor_unit) {
    leave_cable_mode(hud);
    return std::string(CHOOSE_ANCHOR_FIRST);
  }
  if (const sim::Refusal no = sim::defence_post_cable_refusal(match, local, anchor, tile)) return std::string(*no);
  leave_cable_mode(hud);
  return sim::Action{sim::actions::AimCable{anchor, tile}};
}

PointerLine cable_prompt_line(const Hud& hud, bool touch) {
  const CablePreview& p = hud.cable_preview;
  if (p.state == 2)
    return {touch ? "Cable: tap partner post \u00b7 Cancel stops" : "Cable: choose the partner post \u00b7 Esc cancels",
            LINE_AMBER};
  if (p.refusal)
    return {cable_aim_prompt(*p.refusal), LINE_RED};
  if (p.state == 1) return {"Already trenched: the cable adds nothing", LINE_PALE};
  return {"Cable ready: confirm the partner", LINE_GREEN};
}

}  // namespace wq::hud
