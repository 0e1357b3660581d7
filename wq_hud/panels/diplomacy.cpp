#include "wq_hud/panels/diplomacy.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/realm_relation.h"
#include "wq_hud/hud.h"
#include "wq_hud/hud_rects.h"
#include "wq_hud/panels/realm_panel.h"
#include "wq_hud/warboard/counter.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

namespace act = sim::actions;

// The alliance's length and the traitor mark's, as the hints write them.
constexpr std::string_view ALLIANCE_CLOCK = "5:00";
constexpr std::string_view TRAITOR_CLOCK = "0:30";
constexpr u64 DIPLO_CONTROL_KIND = 42;

DiploButton fixed(std::string_view label, std::string_view hint, std::optional<sim::Action> action, bool enabled) {
  return {std::string(label), std::string(hint), std::move(action), enabled, false};
}
DiploButton made(std::string label, std::string hint, std::optional<sim::Action> action, bool enabled) {
  return {std::move(label), std::move(hint), std::move(action), enabled, false};
}

bool touch_layout(const Hud& hud) { return hud.layout_class == 1 || hud.layout_class == 2; }

void push_diplo_order(HudActions& actions, const DiploButton& b) {
  if (b.action) actions.push_back(hud_action::Order{*b.action});
}

// In the touch layouts a control of the panel that lies inside the region's
// clip rectangle (half a point of slack) joins the HUD's controls.
void note_touch_control(ui::Ui& ui, Hud& hud, const ui::Rect& rect) {
  if (!touch_layout(hud)) return;
  const ui::Rect clip = ui.clip_rect();
  constexpr f32 SLACK = 0.5f;
  if (rect.min.x >= clip.min.x - SLACK && rect.min.y >= clip.min.y - SLACK && rect.max.x <= clip.max.x + SLACK &&
      rect.max.y <= clip.max.y + SLACK)
    hud.touch_zones.push_back({DIPLO_CONTROL_KIND, rect});
}

// A share chip of the gift row: a compact button of the metrics' chip size
// (24 without metrics), in the selected style when it is the stored share.
bool share_chip(ui::Ui& row, Hud& hud, f32 share) {
  const std::string label = fmt::format("{}%", static_cast<int>(std::lround(share * 100)));
  const bool selected = std::abs(hud.give_share - share) < 0.001f;
  const std::optional<ui::UiMetrics> metrics = ui::ui_metrics(row.ctx());
  const f32 size = metrics ? metrics->small_button_size : 24.0f;
  const ui::Response chip = ui::lit_button(
      row, {.label = label, .size = ui::button_size::Compact{size}, .kind = selected ? ui::ButtonKind::Gold : ui::ButtonKind::Plain});
  // Reported as a choice with its state, as the chips of a row are.
  chip.widget_info(ui::WidgetInfo::selected_state(ui::WidgetType::SelectableLabel, row.is_enabled(), selected, label));
  note_touch_control(row, hud, chip.rect());
  return chip.clicked();
}

}  // namespace

NationCheck nation_check(Hud& hud, const sim::Match& m, u16 viewer, u16 other, const RealmRelation& r) {
  const sim::Realm& b = m.players[other];
  if (b.kind != sim::RealmKind::Nation) return {};
  if (b.outsider || r.alliance_left || r.their_request_left || r.my_request_left) return {.nation = !b.outsider};
  Hud::RefusalCache& cache = hud.refusal_cache;
  if (!(cache.set && cache.tick == m.tick && cache.other == other && cache.viewer == viewer)) {
    std::optional<std::string> refusal;
    if (const std::optional<std::string_view> why = sim::alliance_refusal(m, other, viewer)) refusal = std::string(*why);
    cache = {.set = true, .tick = m.tick, .other = other, .viewer = viewer, .refusal = std::move(refusal)};
  }
  return {.refusal = cache.refusal, .nation = true};
}

std::vector<DiploButton> alliance_buttons(const RealmRelation& r, u16 other, bool outsider, const NationCheck& check) {
  if (outsider || r.same_team) return {};
  if (!r.alliance_left) {
    if (r.their_request_left) {
      DiploButton accept = made("Accept alliance",
                                fmt::format("They asked: {} left to answer", game::format_clock(*r.their_request_left)),
                                sim::Action{act::AcceptAlliance{other}}, true);
      accept.primary = true;
      return {std::move(accept), fixed("Decline", "", sim::Action{act::RejectAlliance{other}}, true)};
    }
    if (r.my_request_left)
      return {made("Requested", fmt::format("Waiting for their answer, {}", game::format_clock(*r.my_request_left)),
                   std::nullopt, false)};
    if (r.they_are_tribe) return {fixed("Request alliance", "Tribes do not make alliances", std::nullopt, false)};
    if (r.my_traitor_left)
      return {made("Request alliance", fmt::format("Nobody trusts a traitor: {} yet", game::format_clock(*r.my_traitor_left)),
                   std::nullopt, false)};
    if (check.refusal)
      return {made("Request alliance", fmt::format("Would refuse: {}", *check.refusal), std::nullopt, false)};
    const std::string hint = check.nation ? fmt::format("They would accept: allied for {}", ALLIANCE_CLOCK)
                                          : fmt::format("They have {} to answer", game::format_clock(REQUEST_ANSWER_TICKS));
    return {made("Request alliance", hint, sim::Action{act::RequestAlliance{other}}, true)};
  }
  if (r.peace_blocks_renewal) return {fixed("Renew", "The peace cannot be renewed", std::nullopt, false)};
  if (r.they_ask_renewal && !r.my_renewal_left) {
    DiploButton renew = made("Renew", fmt::format("They asked: the clock goes back to {}", ALLIANCE_CLOCK),
                             sim::Action{act::ExtendAlliance{other}}, true);
    renew.primary = true;
    return {std::move(renew), fixed("Decline", "", sim::Action{act::DeclineRenewal{other}}, true)};
  }
  if (r.they_declined_renewal) return {fixed("Declined", "They declined to renew", std::nullopt, false)};
  if (r.my_renewal_left)
    return {made("Renewal asked", fmt::format("Waiting for them, {}", game::format_clock(*r.my_renewal_left)), std::nullopt,
                 false)};
  return {made("Renew", fmt::format("Asks them to put the clock back to {}", ALLIANCE_CLOCK),
               sim::Action{act::ExtendAlliance{other}}, true)};
}

GiftAmounts gift_amounts(const sim::Match& m, u16 viewer, f32 share) {
  const f64 s = static_cast<f64>(share);
  const sim::Realm& a = m.players[viewer];
  return {std::floor(a.troops * s), std::floor(s * a.gold)};
}

std::vector<DiploButton> gift_buttons(const sim::Match& m, u16 viewer, u16 other, f32 share) {
  const GiftAmounts g = gift_amounts(m, viewer, share);
  return {made(fmt::format("Send {} troops", game::format_compact_number(g.troops)), "",
               sim::Action{act::DonateTroops{other, g.troops}}, g.troops >= 1),
          made(fmt::format("Send {} gold", game::format_compact_number(g.gold)), "",
               sim::Action{act::DonateGold{other, g.gold}}, g.gold >= 1)};
}

DiploButton embargo_button(const RealmRelation& r, u16 other) {
  if (r.my_embargo_left)
    return made("Lift embargo", fmt::format("No trade between you, {} left", game::format_clock(*r.my_embargo_left)),
                sim::Action{act::Embargo{other, false}}, true);
  return made("Embargo", fmt::format("Stops trade between you for {}", ALLIANCE_CLOCK), sim::Action{act::Embargo{other, true}},
              true);
}

DiploButton target_button(const Hud& hud, u16 other) {
  const bool marked = std::find(hud.marked_realms.begin(), hud.marked_realms.end(), other) != hud.marked_realms.end();
  return fixed(marked ? "Untarget" : "Target", "Marks them on your map and in Realms; only you see it", std::nullopt, true);
}

void toggle_target_mark(Hud& hud, u16 other) {
  const auto it = std::find(hud.marked_realms.begin(), hud.marked_realms.end(), other);
  if (it != hud.marked_realms.end())
    hud.marked_realms.erase(it);
  else
    hud.marked_realms.push_back(other);
}

bool break_confirming(const Hud& hud, u16 other, f32 time) {
  const Hud::BreakConfirm& c = hud.break_confirm;
  const f32 since = time - c.time;
  return c.armed && c.realm == other && since >= 0 && since < BREAK_CONFIRM_SECONDS;
}

DiploButton break_button(const RealmRelation& r, u16 other, bool confirming) {
  if (r.peace_holds) return fixed("Break alliance", "Not during the peace", std::nullopt, false);
  const std::string hint = fmt::format(
      "Breaking makes you a traitor for {}: attacks on you cost half and go faster, and nobody will ally with you.",
      TRAITOR_CLOCK);
  if (confirming) return made("Confirm: break", hint, sim::Action{act::BreakAlliance{other}}, true);
  return made("Break alliance", hint, std::nullopt, true);
}

bool diplo_button(ui::Ui& ui, Hud& hud, const DiploButton& b, bool danger) {
  ui::ButtonKind kind = ui::ButtonKind::Muted;
  if (b.enabled) kind = b.primary ? ui::ButtonKind::Primary : danger ? ui::ButtonKind::Danger : ui::ButtonKind::Plain;
  const ui::Response r = ui.add_enabled_ui(b.enabled, [&](ui::Ui& inner) {
    return ui::lit_button(inner, {.label = b.label, .size = ui::button_size::Standard{}, .kind = kind});
  }).inner;
  note_touch_control(ui, hud, r.rect());
  record_hud_anchor(ui.ctx(), fmt::format("diplo.{}", b.label), r.rect());
  return r.clicked() && b.enabled;
}

bool diplo_button_row(ui::Ui& ui, Hud& hud, const DiploButton& b, bool danger, ui::Color32 hint_colour) {
  bool clicked = false;
  ui.horizontal([&](ui::Ui& row) {
    clicked = diplo_button(row, hud, b, danger);
    if (b.hint.empty()) return;
    const ui::Wording hint = ui::touch_wording(touch_layout(hud), b.hint);
    ui::Label(ui::LayoutJob::simple_singleline(std::string(hint.text()), ui::body_font(12), hint_colour)).ui(row);
  });
  return clicked;
}

void diplomacy_panel(ui::Ui& ui, Hud& hud, const sim::Match& m, u16 viewer, u16 other, f32 time, HudActions& actions) {
  const RealmRelation r = realm_relation(m, viewer, other);
  const bool outsider = m.players[other].outsider;
  const NationCheck check = nation_check(hud, m, viewer, other, r);
  const bool allied = r.alliance_left.has_value();
  ui.add_space(4);

  const std::vector<DiploButton> alliance = alliance_buttons(r, other, outsider, check);
  if (alliance.size() == 1) {
    const DiploButton& b = alliance.front();
    if (diplo_button_row(ui, hud, b, false, b.enabled ? DIPLO_DIM : DIPLO_LIGHT)) push_diplo_order(actions, b);
  } else if (alliance.size() == 2) {
    ui.horizontal([&](ui::Ui& row) {
      for (const DiploButton& b : alliance)
        if (diplo_button(row, hud, b, false)) push_diplo_order(actions, b);
    });
    ui::touch_hint_text(ui, alliance.front().hint);
  }

  if (!outsider && (allied || r.same_team)) {
    ui.horizontal_wrapped([&](ui::Ui& row) {
      ui::dim_caption(row, "Give", touch_layout(hud), hud.touch_scale.value_or(1.0f));
      for (const f32 share : GIFT_SHARES)
        if (share_chip(row, hud, share)) hud.give_share = share;
    });
    ui.horizontal_wrapped([&](ui::Ui& row) {
      for (const DiploButton& b : gift_buttons(m, viewer, other, hud.give_share))
        if (diplo_button(row, hud, b, false)) push_diplo_order(actions, b);
    });
  }

  const DiploButton embargo = embargo_button(r, other);
  if (diplo_button_row(ui, hud, embargo, false, DIPLO_DIM)) push_diplo_order(actions, embargo);

  if (!allied && !r.same_team) {
    if (diplo_button_row(ui, hud, target_button(hud, other), false, DIPLO_DIM)) toggle_target_mark(hud, other);
  }

  const AirFocusButton air = air_focus_button(m, viewer, other);
  const DiploButton air_button{air.label, air.explanation, air.order, air.enabled, false};
  if (diplo_button_row(ui, hud, air_button, false, DIPLO_DIM)) push_diplo_order(actions, air_button);

  if (allied && !r.same_team) {
    const bool confirming = break_confirming(hud, other, time);
    const DiploButton b = break_button(r, other, confirming);
    ui.add_space(2);
    if (diplo_button_row(ui, hud, b, confirming, confirming ? DIPLO_RED : DIPLO_LIGHT)) {
      if (b.action) {
        push_diplo_order(actions, b);
        hud.break_confirm = {};
      } else {
        hud.break_confirm = {.armed = true, .realm = other, .time = time};
      }
    }
    // The label goes back by itself when the four seconds run out.
    if (confirming) ui.ctx().request_repaint_after(BREAK_CONFIRM_SECONDS - (time - hud.break_confirm.time));
  }
}

std::vector<std::string> ally_name_list(const sim::Match& m, std::optional<u16> viewer, std::span<const u16> ids) {
  std::vector<std::string> names;
  names.reserve(ids.size());
  for (const u16 id : ids) names.push_back(viewer && *viewer == id ? std::string("you") : m.players[id].name);
  return names;
}

}  // namespace wq::hud
