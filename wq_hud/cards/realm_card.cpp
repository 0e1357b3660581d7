#include "wq_hud/cards/realm_card.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_game/texts/numbers.h"
#include "wq_game/texts/teamsides.h"
#include "wq_hud/cards/realm_card_lines.h"
#include "wq_hud/hud.h"
#include "wq_hud/jam/labels.h"
#include "wq_hud/panels/culture_chip.h"
#include "wq_hud/panels/culture_item.h"
#include "wq_hud/panels/diplomacy.h"
#include "wq_hud/panels/realm_panel.h"
#include "wq_hud/prompts/target_prompt.h"
#include "wq_hud/realm_relation.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/space/space.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/chips.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 RC_LIME = ui::Color32::from_rgb(190, 255, 90);
constexpr ui::Color32 RC_DAZED_GREEN = ui::Color32::from_rgb(94, 227, 111);
constexpr ui::Color32 LEVEL_COLOURS[] = {ui::DIM_TEXT, RC_LIME, ui::ALERT_RED, ui::ALERT_RED};
constexpr std::string_view LEVEL_WORDS[] = {"LOW", "MEDIUM", "HIGH", "WAR"};
constexpr std::string_view SEP = " \u00b7 ";
// The lure bits of an intent record.
constexpr u32 LURE_RING = 1, LURE_WEAK = 2, LURE_GUN = 4;

// A heading that the widget-info log reports by its text.
ui::Response rc_heading(ui::Ui& ui, std::string_view text, ui::Color32 colour) {
  const ui::Response r = ui::section_heading(ui, text, colour);
  r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(text)));
  return r;
}

u8 level_of(u8 level) { return std::min<u8>(level, 3); }


std::vector<std::string> split_parts(std::string_view text) {
  std::vector<std::string> parts;
  for (;;) {
    const usize at = text.find(SEP);
    parts.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + SEP.size());
  }
  return parts;
}

std::string join_parts(std::span<const std::string> parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : std::string(SEP)) + p;
  return out;
}

ui::Response body_label(ui::Ui& ui, std::string text, ui::Color32 colour) {
  return ui::Label(ui::LayoutJob::simple(std::move(text), ui::body_font(12), colour, 300)).ui(ui);
}

ui::Color32 realm_card_colour_of(const Rgba& c) { return ui::Color32::from_rgba_unmultiplied(c[0], c[1], c[2], c[3]); }

void heading_row(ui::Ui& ui, const CardRow& row) {
  const ui::Response r = rc_heading(ui, row.text, row.colour);
  if (!row.hover.empty()) ui::hover_text_owned(r, row.hover);
}

// One row of the card: a heading and the line beside it.
void heading_and_line(ui::Ui& ui, const std::pair<CardRow, CardRow>& rows) {
  ui.horizontal([&](ui::Ui& row) {
    heading_row(row, rows.first);
    body_label(row, rows.second.text, rows.second.colour);
  });
}

}  // namespace

void panel_close_closure(ui::Ui& ui, HudActions& actions) {
  if (ui::close_button(ui, 26).clicked()) actions.push_back(hud_action::HighlightRealm{false, 0});
}

void realm_card_header(ui::Ui& ui, const sim::Realm& r, HudActions& actions) {
  ui.horizontal([&](ui::Ui& row) {
    const ui::Rgba c = ui::realm_colour(r);
    auto [swatch, unused] = row.allocate_exact_size({14, 20}, ui::Sense::hover());
    row.painter().rect(swatch, ui::CornerRadius::same(4), ui::opaque_colour(c),
                       {0, {}});
    ui::Label(ui::LayoutJob::simple_singleline(r.name, ui::display_font(16), ui::realm_label_colour(r))).ui(row);
    // The close control at the row's right end.
    row.with_layout(ui::Layout::right_to_left(ui::Align::Center), [&](ui::Ui& end) { panel_close_closure(end, actions); });
  });
}

bool living_viewer(const sim::Match& m, std::optional<u16> viewer, u16 realm) {
  if (!viewer || *viewer == realm || *viewer >= m.players.size()) return false;
  const sim::Realm& v = m.players[*viewer];
  return v.seated && v.alive;
}

bool realm_card_status_shown(const sim::Match& m, u16 realm, bool living) {
  if (!living || m.players[realm].in_team) return true;
  return sim::realm_mark_until(m, realm).first || sim::jammed_until(m, realm).first || sim::jam_immune_until(m, realm).first;
}

std::vector<CardRow> realm_card_status_items(const sim::Match& m, std::string_view kind, u16 realm, bool living) {
  if (!realm_card_status_shown(m, realm, living)) return {};
  const sim::Realm& r = m.players[realm];
  std::vector<CardRow> chips;
  if (!living) chips.push_back({std::string(kind), ui::DIM_TEXT});
  if (r.in_team) chips.push_back({game::team_name(m, r.team), game::team_name_colour(m, r.team)});
  if (!living && m.tick < r.traitor_until) chips.push_back({"TRAITOR", ui::ALERT_RED});
  if (const auto [shielded, shield_end] = sim::realm_mark_until(m, realm); shielded)
    chips.push_back({fmt::format("ASAT {}", game::format_clock(shield_end - m.tick)), ui::ALERT_RED});
  return chips;
}

void realm_card_status_row(ui::Ui& ui, bool living, std::string_view kind, const sim::Match& m, u16 realm) {
  if (!realm_card_status_shown(m, realm, living)) return;
  const std::vector<CardRow> items = realm_card_status_items(m, kind, realm, living);
  ui.horizontal_wrapped([&](ui::Ui& row) {
    for (const CardRow& item : items) heading_row(row, item);
    // A realm jammed again while its martial law still holds shows both, JAMMED first.
    jammed_label(row, m, realm);
  });
}

void icon_figure(ui::Ui& ui, ui::IconKind icon, ui::Color32 colour, std::string_view text) {
  ui::stat_chip(ui, 24, 6, icon, colour, text, ui::LIGHT_TEXT, std::nullopt, 28);
}

void realm_card_stats_row(ui::Ui& ui, const sim::Match& m, u16 realm) {
  const sim::Realm& r = m.players[realm];
  ui.horizontal([&](ui::Ui& row) {
    const f64 land = sim::realm_land_percent(m, realm).percent;
    icon_figure(row, static_cast<ui::IconKind>(18), ui::AMBER, fmt::format("{:.1f}%", land));
    icon_figure(row, static_cast<ui::IconKind>(17), ui::LIGHT_TEXT, game::format_compact_number(r.troops));
    icon_figure(row, static_cast<ui::IconKind>(15), ui::GOLD, game::format_compact_number(r.gold));
  });
}

CardRow mood_heading_texts(f64 o) {
  std::string_view word = "WARY";
  ui::Color32 colour = ui::DIM_TEXT;
  if (o < -30) {
    word = "HOSTILE";
    colour = ui::ALERT_RED;
  } else if (o > 20) {
    word = "FRIENDLY";
    colour = ui::OK_GREEN;
  }
  const f64 shown = std::round(o);
  return {fmt::format("{} {}{:.0f}", word, shown < 0 ? "-" : "+", std::abs(shown)), colour, std::string(MOOD_HOVER)};
}

std::string war_lure_text(u32 lures) {
  return wanderburg_ring_clause(((lures & LURE_RING) ? RING_ON_YOUR_LAND : 0) | ((lures & LURE_WEAK) ? RING_YOURS_WEAK : 0) |
                                ((lures & LURE_GUN) ? RING_GUN_REACHES : 0));
}

void realm_card_mood_row(ui::Ui& ui, f64 opinion) {
  ui.horizontal([&](ui::Ui& row) { heading_row(row, mood_heading_texts(opinion)); });
}

std::pair<CardRow, CardRow> bot_grace_texts(u32 grace_ticks) {
  return {{"THREAT: NONE", ui::DIM_TEXT}, {fmt::format("start grace {}", game::format_clock(grace_ticks)), ui::DIM_TEXT}};
}

void bot_grace_row(ui::Ui& ui, u32 grace_ticks) { heading_and_line(ui, bot_grace_texts(grace_ticks)); }

std::pair<CardRow, CardRow> bot_threat_texts(const BotPlan& t) {
  std::string kept = war_lure_text(t.lures);
  while (kept.starts_with(SEP)) kept.erase(0, SEP.size());
  if (kept.empty()) kept = NO_LURES;
  const u8 level = level_of(t.threat);
  const u32 decide_seconds = t.decide_ticks / 10 + (t.decide_ticks % 10 != 0 ? 1 : 0);
  std::string_view status = "mustering";
  if (t.grudge)
    status = "grudge";
  else if (t.first_choice)
    status = "first choice";
  else if (t.busy)
    status = "busy";
  else if (t.no_appetite)
    status = "no appetite";
  return {{fmt::format("THREAT: {}", LEVEL_WORDS[level]), LEVEL_COLOURS[level], std::move(kept)},
          {fmt::format("{} \u00b7 decides {}s", status, decide_seconds), LEVEL_COLOURS[level]}};
}

void bot_threat_row(ui::Ui& ui, const BotPlan& plan) { heading_and_line(ui, bot_threat_texts(plan)); }

std::pair<CardRow, CardRow> war_risk_texts(const WarRisk& p) {
  const u8 level = level_of(p.level);
  const std::string ratio = fmt::format("{:.1f}x your army", p.army_ratio);
  const CardLine line = posture_line({.army_ratio = p.army_ratio,
                                       .other_wars = p.other_wars,
                                       .posture = level,
                                       .ring_on_your_land = p.ring_on_your_land,
                                       .embargoes_you = p.embargoes_you});
  // The word heads the row; the factors after it are its hover text.
  const std::vector<std::string> pieces = split_parts(line.text);
  std::string hover = pieces.size() > 1 ? join_parts(std::span(pieces).subspan(1)) : std::string(NO_OTHER_FACTORS);
  return {{pieces.front(), LEVEL_COLOURS[level], std::move(hover)}, {ratio, LEVEL_COLOURS[level]}};
}

void war_risk_row(ui::Ui& ui, const WarRisk& risk) { heading_and_line(ui, war_risk_texts(risk)); }

std::optional<std::string> allied_with_line(const sim::Match& m, std::optional<u16> viewer, u16 realm) {
  std::vector<u16> ids;
  for (const sim::Alliance& a : m.diplomacy->alliances) {
    if (a.a == realm) ids.push_back(a.b);
    if (a.b == realm) ids.push_back(a.a);
  }
  if (ids.empty()) return std::nullopt;
  const std::vector<std::string> names = ally_name_list(m, viewer, ids);
  std::string list;
  for (usize i = 0; i < names.size(); ++i) list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return fmt::format("Allied with {}", list);
}

void refresh_realm_readings(Hud& hud, const sim::Match& m, u16 local) {
  if (hud.readings_tick && m.tick >= *hud.readings_tick && m.tick - *hud.readings_tick < READINGS_TICKS) return;
  hud.readings_tick = m.tick;
  hud.bot_plans.clear();
  hud.war_risks.clear();
  const f64 mine = std::max(m.players[local].troops, 1.0);
  for (const sim::BotPosture& p : sim::bot_postures(m, local)) {
    if (p.realm >= m.players.size() || m.players[p.realm].kind != sim::RealmKind::Nation) continue;
    hud.bot_plans.push_back({.decide_ticks = p.next_turn,
                                 .grace_ticks = p.grace_left,
                                 .grudge = p.struck != 0 || sim::feeling_of(m, p.realm, local) < -10,
                                 .no_appetite = p.ready == 0,
                                 .busy = p.busy != 0,
                                 .first_choice = p.eye != 0,
                                 .lures = (p.marks[2] != 0 ? 1u : 0u) | (p.marks[1] != 0 ? 2u : 0u) | (p.marks[0] != 0 ? 4u : 0u),
                                 .threat = p.posture,
                                 .realm = p.realm});
    // The other realms it fights, each once.
    std::vector<u16> foes;
    for (const sim::AttackState& a : m.attacks) {
      if (a.finished || (a.attacker != p.realm && a.target != p.realm)) continue;
      const u16 foe = a.attacker == p.realm ? a.target : a.attacker;
      if (foe != local && foe != 0 && std::find(foes.begin(), foes.end(), foe) == foes.end()) foes.push_back(foe);
    }
    const u32 wars = static_cast<u32>(foes.size());
    hud.war_risks.push_back({.army_ratio = m.players[p.realm].troops / mine,
                                  .other_wars = wars,
                                  .level = p.posture,
                                  .ring_on_your_land = p.marks[2] != 0,
                                  .embargoes_you = sim::embargoed(m, p.realm, local),
                                  .realm = p.realm});
  }
}

void realm_comparison_rows(ui::Ui& ui, const sim::Match& m, bool living, std::optional<u16> viewer, u16 realm,
                           std::string_view kind) {
  if (!living || !viewer || *viewer == realm) return;
  // Where the realm stands to the viewer, and its strength against theirs.
  const RelationTag tag = relation_tag(realm_relation(m, *viewer, realm));
  ui.horizontal([&](ui::Ui& row) {
    rc_heading(row, kind, ui::DIM_TEXT);
    rc_heading(row, tag.text, tag.colour);
  });
  if (const std::optional<Comparison> strength = their_troops_line(m, viewer, realm))
    body_label(ui, strength->words, realm_card_colour_of(strength->colour));
  if (const std::optional<std::string> allies = allied_with_line(m, viewer, realm)) body_label(ui, *allies, ui::SKY_BLUE);
}

void realm_card(ui::Ui& ui, Hud& hud, const HudInput& in, u16 realm, HudActions& actions) {
  const sim::Match& m = *in.match;
  if (realm >= m.players.size()) panic("the realm card names a realm outside the match");
  const sim::Realm& r = m.players[realm];
  const bool living = living_viewer(m, in.local_realm, realm);

  const std::string_view kind = realm_kind_word(m, realm);

  realm_card_header(ui, r, actions);
  realm_card_status_row(ui, living, kind, m, realm);
  if (const std::optional<std::string> dazed = dazed_line(m, realm)) body_label(ui, *dazed, RC_DAZED_GREEN);
  realm_comparison_rows(ui, m, living, in.local_realm, realm, kind);
  if (!living)
    if (const std::optional<std::string> allies = allied_with_line(m, in.local_realm, realm))
      body_label(ui, *allies, ui::SKY_BLUE);
  for (const CardLine& line : outsider_lines(m, in.local_realm, realm, hud.layout_class == 2))
    body_label(ui, line.text, ui::Color32::from_rgb(line.colour[0], line.colour[1], line.colour[2]));
  // The chip comes with the culture's power: none while it has no state. Its page
  // link asks for the help sheet at the culture's page.
  if (culture_power_state(m, realm))
    if (std::optional<std::string> page = realm_culture_chip(ui, m, realm))
      actions.push_back(hud_action::OpenGlossary{std::move(*page)});
  realm_card_stats_row(ui, m, realm);
  if (!living) return;

  const u16 viewer = *in.local_realm;
  realm_card_mood_row(ui, sim::feeling_of(m, realm, viewer));
  const auto plan = std::find_if(hud.bot_plans.begin(), hud.bot_plans.end(), [&](const BotPlan& t) { return t.realm == realm; });
  if (plan != hud.bot_plans.end()) {
    if (plan->grace_ticks != 0)
      bot_grace_row(ui, plan->grace_ticks);
    else
      bot_threat_row(ui, *plan);
  }
  const auto risk = std::find_if(hud.war_risks.begin(), hud.war_risks.end(), [&](const WarRisk& p) { return p.realm == realm; });
  if (risk != hud.war_risks.end()) war_risk_row(ui, *risk);
  diplomacy_panel(ui, hud, m, viewer, realm, in.anim_time, actions);
}

}  // namespace wq::hud
