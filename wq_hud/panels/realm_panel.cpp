#include "wq_hud/front/lobby/team_labels.h"
#include "wq_hud/gauges/goal_box.h"
#include "wq_hud/jam/labels.h"
#include "wq_hud/panels/count_chips.h"
#include "wq_hud/panels/realm_panel.h"
#include "wq_hud/panels/realms_sheet.h"
#include "wq_hud/prompts/realm_queries.h"
#include "wq_hud/status/status_lines.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/unit.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "wq_base/utf8.h"
#include "wq_game/texts/numbers.h"
#include "wq_game/texts/teamsides.h"
#include "wq_hud/gauges/goal_gauge.h"
#include "wq_hud/gauges/info_card.h"
#include "wq_hud/marks/tag_text.h"
#include "wq_hud/panels/culture_chip.h"
#include "wq_hud/panels/culture_chips.h"
#include "wq_hud/warboard/counter.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/endgame.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/leader.h"
#include "wq_sim/research.h"
#include "wq_sim/space/space.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/chips.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/words.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {

namespace {

// The bell's countdown turns gold this close.
constexpr u32 BELL_GOLD_TICKS = 3000;
// The Last Stand's tag and its used line last this long from its start.
constexpr u32 LAST_STAND_TICKS = 600;
// The Last Stand's hold and price, in seconds; martial law's growth stop.
constexpr u32 LAST_STAND_SECONDS = 60;
// The defence factor while a realm mourns its Supreme Leader.
constexpr f64 MOURNING_DEFENCE = sim::LEADER_PROTECTED_LOSS_SCALE;

// The slot of the live Airport on the tile.
std::optional<u32> airport_slot_at(const sim::Match& match, u32 tile) {
  for (u32 i = 0; i < match.units.size(); ++i) {
    const sim::Unit& u = match.units[i];
    if (u.alive && u.tile == tile && u.kind == sim::UnitKind::Airport) return i;
  }
  return std::nullopt;
}

std::string upper(std::string_view text) {
  std::string out;
  for (char32_t c : decode_utf8(text)) append_utf8(out, upper_code_point(c));
  return out;
}

const sim::Realm& realm_of(const sim::Match& match, u16 realm) {
  WQ_ASSERT(realm < match.players.size(), "the realm panel's realm is not a realm of the match");
  return match.players[realm];
}

bool last_stand_running(const sim::Match& match, const sim::Realm& r) {
  return r.last_stand_at && match.tick < *r.last_stand_at + LAST_STAND_TICKS;
}

// The fighters chip: the planes ready at the realm's airports and in the air,
// the fronts its wings cover and the fronts it fights on.
EconomyChip fighters_chip(const sim::Match& match, u16 realm) {
  u32 ready = 0, airborne = 0;
  for (const auto& [tile, hangar] : match.air->airport_hangars) {
    const std::optional<u32> slot = airport_slot_at(match, tile);
    if (slot && match.units[*slot].owner == realm) ready += hangar.stock;
  }
  const auto running = [&](const sim::AttackState& a) { return !a.finished && a.troops >= 1 && a.target != 0; };
  std::vector<u16> covered;
  for (const sim::Unit& u : match.units) {
    if (!u.alive || u.owner != realm || u.kind != sim::UnitKind::Fighter) continue;
    const auto* wing = u.data.get_if<sim::UnitData::Fighter>();
    if (!wing) continue;
    airborne += wing->planes;
    const auto* support = std::get_if<sim::FighterJob::Support>(&wing->job.value);
    if (!support) continue;
    for (const sim::AttackState& a : match.attacks)
      if (a.id == support->attack && running(a)) {
        const u16 other = a.attacker != realm ? a.attacker : a.target;
        if (std::ranges::find(covered, other) == covered.end()) covered.push_back(other);
      }
  }
  const auto fronts = static_cast<u32>(fighting_realms(match, realm).size());
  return count_chip(ui::IconKind::Airport, ready + airborne, airborne,
                    fighters_hover(ready, airborne, static_cast<u32>(covered.size()), fronts));
}

}  // namespace

std::vector<u16> fighting_realms(const sim::Match& match, u16 realm) {
  std::vector<u16> out;
  for (const sim::AttackState& a : match.attacks) {
    if (a.finished || !(a.troops >= 1) || a.target == 0 || (a.attacker != realm && a.target != realm)) continue;
    const u16 other = a.attacker == realm ? a.target : a.attacker;
    if (const auto at = std::ranges::lower_bound(out, other); at == out.end() || *at != other) out.insert(at, other);
  }
  return out;
}

EconomyChip count_chip(ui::IconKind kind, u32 count, u32 gain, std::string hover) {
  EconomyChip chip{kind, ui::LIGHT_TEXT, fmt::format("{}", count), std::nullopt, {}, std::move(hover)};
  if (gain > 0) {
    chip.note = fmt::format("\u25b2{}", gain);
    chip.note_colour = PANEL_GREEN;
  }
  return chip;
}

namespace {

ui::Response text_label(ui::Ui& ui, std::string_view text, ui::FontId font, ui::Color32 colour) {
  return ui::Label(ui::LayoutJob::simple_singleline(std::string(text), font, colour)).ui(ui);
}

void draw_clock_line(ui::Ui& ui, const std::optional<ClockLine>& line) {
  if (!line) return;
  const ui::FontId font = line->display ? ui::display_font(11) : ui::body_font(13);
  ui::hover_text(text_label(ui, line->text, font, line->colour), line->hover);
}

void realm_status_row(ui::Ui& ui, const sim::Match& match, u16 id, bool desktop, bool phone) {
  const sim::Realm& r = realm_of(match, id);
  ui.horizontal([&](ui::Ui& row) {
    if (!phone) {
      const ui::Rgba c = ui::realm_colour(r);
      const ui::Color32 colour = ui::opaque_colour(c);
      const ui::Vec2 swatch = desktop ? ui::Vec2{12, 16} : ui::Vec2{14, 20};
      const auto [rect, resp] = row.allocate_exact_size(swatch, ui::Sense::hover());
      row.painter().rect_filled(rect, ui::CornerRadius::same(4), colour);
      text_label(row, r.name, ui::display_font(desktop ? 16 : 20), ui::LIGHT_TEXT);
    }
    bool jam_drawn = false;
    for (const StatusTag& tag : status_tags(match, id)) {
      switch (tag.look) {
        case TagLook::Heading: ui::section_heading(row, tag.text, tag.colour); break;
        case TagLook::TeamChip: team_label(row, match, r.team, true); break;
        case TagLook::Jam:
          // The jam and martial-law headings come together from the jam's own label.
          if (!jam_drawn) jammed_label(row, match, id);
          jam_drawn = true;
          break;
        case TagLook::Chip:
          ui::hover_text(ui::lit_chip(row, {.style = ui::ChipStyle::Tag, .selected = 0, .label = tag.text}), tag.hover);
          break;
      }
    }
  });
}

// The ARMY card: the shared gauge bar, its heading on the left and the value
// on the right, filled by the troops against the cap. Its two painted texts
// are listed in the widget log as labels over their places.
void army_card(ui::Ui& ui, f32 width, f64 troops, f64 out, f64 cap) {
  const std::string value = army_value(troops, out);
  const ui::Response card = info_card(ui, width, 22, army_fill(troops, cap), ARMY_BLUE, realm_text::ARMY, value, false);
  card.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::ProgressIndicator, true, std::string(realm_text::ARMY)));
  const ui::Rect bar = card.rect();
  const ui::Vec2 left = ui.ctx().layout_no_wrap(std::string(realm_text::ARMY), ui::body_font(12), ui::LIGHT_TEXT)->size();
  const ui::Vec2 right = ui.ctx().layout_no_wrap(value, ui::display_font(16), ui::LIGHT_TEXT)->size();
  const f32 cy = bar.center().y;
  const auto listed = [&](std::string_view text, ui::Rect at) {
    ui.interact(at, card.id().with(text), ui::Sense::hover())
        .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(text)));
  };
  listed(realm_text::ARMY, ui::Rect::from_min_size({bar.min.x + 8, cy - left.y / 2}, left));
  listed(value, ui::Rect::from_min_size({bar.max.x - 8 - right.x, cy - right.y / 2}, right));
  ui::hover_text_owned(card, army_hover(troops, cap));
}

void used_last_stand(ui::Ui& ui, const sim::Match& match, u16 realm);

void crisis_row(ui::Ui& ui, HudActions& actions, bool allowed, bool taken, const sim::Match& match, u16 realm) {
  ui.horizontal([&](ui::Ui& row) {
    const ui::Response ask = ui::lit_button(row, {.label = std::string(realm_text::ASK_FOR_ALLIES)});
    ui::hover_text(ask, realm_text::ASK_HOVER);
    ui::register_anchor_rect(row.ctx(), "realm.askallies", ask.rect());
    if (ask.clicked()) actions.push_back(hud_action::Order{sim::actions::AskForAllies{}});
    if (allowed) {
      const ui::Response stand = ui::lit_button(
          row, {.label = std::string(realm_text::LAST_STAND), .kind = ui::ButtonKind::Danger});
      ui::hover_text_owned(stand, last_stand_hover());
      ui::register_anchor_rect(row.ctx(), "realm.laststand", stand.rect());
      if (stand.clicked()) actions.push_back(hud_action::Order{sim::actions::LastStand{}});
    }
  });
  if (taken) used_last_stand(ui, match, realm);
}

void used_last_stand(ui::Ui& ui, const sim::Match& match, u16 realm) {
  const ui::Response used = ui::lit_button(ui, {.label = std::string(LAST_STAND_USED), .kind = ui::ButtonKind::Muted});
  ui::hover_text(used, LAST_STAND_USED_HOVER);
  if (const std::optional<std::string> line = last_stand_price_line(match, realm))
    ui::hover_text(text_label(ui, *line, ui::body_font(12), NOTE_ORANGE), LAST_STAND_PRICE_HOVER);
}

// The used Last Stand alone, while its price runs.
void last_stand_status(ui::Ui& ui, const sim::Match& match, u16 realm) { used_last_stand(ui, match, realm); }

// A hostile Wanderburg's row: its line and "Go", which looks at it.
void threat_go_row(ui::Ui& ui, const std::string& label, ui::Color32 colour, HudActions& actions,
                   const WanderburgThreat& threat) {
  ui.horizontal([&](ui::Ui& row) {
    text_label(row, label, ui::body_font(12), colour);
    if (ui::lit_button(row, {.label = "Go"}).clicked()) actions.push_back(hud_action::LookAt{threat.x, threat.y});
  });
}

}  // namespace

void propaganda_beam_row(ui::Ui& ui, const std::vector<JamTimer>& beams, const sim::Match& match) {
  ui.horizontal_wrapped([&](ui::Ui& row) {
    for (const JamTimer& beam : beams) {
      const std::string_view name = beam.realm < match.players.size() ? std::string_view(match.players[beam.realm].name) : "?";
      ui::hover_text(ui::section_heading(row, realm_jam_label(beam, name), beam.jammed ? PANEL_GREEN : ui::AMBER),
                     beam.jammed ? BEAM_LANDED_HOVER : BEAM_COMING_HOVER);
    }
  });
}

namespace {

void set_item_spacing_x(ui::Ui& ui, f32 x) {
  auto style = std::make_shared<ui::Style>(ui.style());
  style->spacing.item_spacing.x = x;
  ui.set_style(std::move(style));
}

// A button of the forces row: the count chip with the icon, the count and the word.
bool force_button(ui::Ui& ui, ui::IconKind icon, const ForceChip& chip, std::string_view hover) {
  const ui::Response r = count_button(ui, icon, fmt::format("{}", chip.count), chip.label, chip.colour);
  ui::hover_text(r, hover);
  return r.clicked();
}

constexpr std::string_view AIR_FOCUS_NO_REACH_HOVER =
    "None of your finished airports reaches this realm's border: without Aviation fighters reach 150 tiles from "
    "their airports, with it the whole map.";

// The local realm's running air focus as a chip that releases it: the chip
// where the row has room for it, else a wrapping label ending in " ×".
void air_focus_chip(ui::Ui& row, const AirFocusLine& line, HudActions& actions) {
  const ui::Color32 colour =
      ui::Color32::from_rgba_unmultiplied(line.colour[0], line.colour[1], line.colour[2], line.colour[3]);
  const f32 width = row.painter().layout(line.text, ui::display_font(11), colour, 1e6f)->size().x;
  ui::Response r;
  if (row.available_width() >= width + 24) {
    r = close_chip(row, line.text, colour, " \u00d7", colour);
  } else {
    r = ui::Label(ui::LayoutJob::simple(fmt::format("{} \u00d7", line.text), ui::body_font(13), colour,
                                        row.available_width()))
            .sense(ui::Sense::click())
            .ui(row);
  }
  ui::hover_text(r, line.reach ? AIR_FOCUS_EXPLANATION : AIR_FOCUS_NO_REACH_HOVER);
  if (r.clicked()) actions.push_back(hud_action::Order{sim::Action(sim::actions::AirFocus{std::nullopt})});
}

}  // namespace

WanderburgTag wanderburg_tag_of(u64 gun_state, const sim::UnitData::Fortress& hull, f64 full_health, u32 unit) {
  const u32 code = static_cast<u32>(gun_state & 0xff);
  const std::string clock = game::format_clock(static_cast<u32>(gun_state >> 32));
  WanderburgTag tag{.gun_colour = PANEL_RED, .unit = unit};
  switch (code) {
    case 255: tag.gun_colour = ui::LIGHT_TEXT; break;
    case 0: tag.gun = "FIRING"; break;
    case 1: tag.gun = "OFF"; break;
    case 7: tag.gun = "HELD"; break;
    case 8:
      tag.gun = "READY";
      tag.gun_colour = PANEL_GREEN;
      break;
    case 5: tag.gun = fmt::format("COLD {}", clock); break;  // the guns cool after a shot
    default: tag.gun = fmt::format("CHARGING {}", clock); break;
  }
  std::string doing;
  if (hull.hold) {
    doing = "holding fire on your order";
  } else {
    doing = hull.stance == sim::GunStance::Support ? "supporting" : "defending";
    if (hull.order == sim::FortressOrder::Home) doing += ", going home to mend";
    else if (hull.order == sim::FortressOrder::Follow) doing += ", following your main front";
  }
  tag.line = fmt::format("The Wanderburg: {}. Click to open the card and change it.", doing);
  const f64 share = full_health > 0 ? hull.health / full_health : 0.0;
  tag.plating = fmt::format("{}{:.0f}%", tag.gun.empty() ? "" : " ", share * 100.0);
  tag.plating_colour = plating_colour(static_cast<f32>(share));
  return tag;
}

std::optional<WanderburgTag> wanderburg_tag(const sim::Match& match, u16 realm) {
  const std::optional<u32> slot = sim::fortress_of(match, realm);
  if (!slot || *slot >= match.units.size()) return std::nullopt;
  const auto* hull = match.units[*slot].data.get_if<sim::UnitData::Fortress>();
  if (hull == nullptr) return std::nullopt;
  return wanderburg_tag_of(wanderburg_gun_state(match, *slot), *hull, sim::fortress_full_health(match, *slot),
                           sim::unit_id_of(match, *slot));
}

namespace {

void forces_row(ui::Ui& ui, Hud& hud, const sim::Match& match, u16 realm, HudActions& actions) {
  const std::optional<ForceChip> sats = satellite_chip(match, realm);
  const std::optional<ForceChip> ships = warship_chip(match, realm);
  std::optional<AirFocusLine> focus;
  if (const auto live = cached_air_focus(hud.air_focus_cache, match, realm))
    focus = air_focus_line_of(match, live->first, live->second);
  const std::optional<WanderburgTag> burg = wanderburg_tag(match, realm);
  if (!sats && !ships && !focus && !burg) return;
  ui.horizontal_wrapped([&](ui::Ui& row) {
    set_item_spacing_x(row, 5);
    if (focus) air_focus_chip(row, *focus, actions);
    if (sats && force_button(row, ui::IconKind::Satellite, *sats, SATELLITES_HOVER))
      hud.open_sheet = 3;
    if (ships && force_button(row, ui::IconKind::Figure, *ships, WARSHIPS_HOVER)) {
      for (usize i = 0; i < match.units.size(); ++i) {
        const sim::Unit& u = match.units[i];
        if (u.alive && u.owner == realm && u.kind == sim::UnitKind::Warship) {
          actions.push_back(hud_action::Select{sim::unit_id_of(match, static_cast<u32>(i))});
          break;
        }
      }
    }
    if (burg && ui::hover_text_owned(two_tone_tag(row, burg->gun, burg->gun_colour, burg->plating, burg->plating_colour),
                                     burg->line)
                    .clicked())
      actions.push_back(hud_action::Select{burg->unit});
  });
}

// The chips in one row; in the phone layout a row that goes on under itself
// where the sheet ends, so that no chip is cut.
void economy_row(ui::Ui& ui, const Hud& hud, const sim::Match& match, u16 realm, bool desktop, bool wrap) {
  const f32 icon = desktop ? 28.0f : 30.0f;
  const f32 margin = desktop ? 8.0f : 11.0f;
  const auto chips = [&](ui::Ui& row) {
    set_item_spacing_x(row, desktop ? 5 : 6);
    for (const EconomyChip& chip : economy_chips(match, realm, hud.recent_income)) {
      std::optional<ui::StatChange> change;
      if (chip.note) change = ui::StatChange{*chip.note, chip.note_colour};
      const ui::Response r =
          ui::stat_chip(row, icon, margin, chip.icon, chip.ink, chip.value, ui::LIGHT_TEXT, change);
      ui::hover_text_owned(r, chip.hover);
    }
  };
  if (wrap)
    ui.horizontal_wrapped(chips);
  else
    ui.horizontal(chips);
}

// The phone HUD's line of the goal gauge over the header, outside Classic.
void phone_goal_line(ui::Ui& ui, const Hud& hud, const sim::Match& match, u16 realm) {
  const std::optional<std::string> line = phone_goal_text(match, realm);
  if (!line) return;
  const f32 size = hud.phone_layout ? 15 * hud.phone_layout->scale : 13;
  text_label(ui, *line, ui::body_font(size), ui::LIGHT_TEXT);
  ui.add_space(4);
}

// Draws `body` with no vertical spacing between its items.
template <class F>
void without_row_spacing(ui::Ui& ui, F&& body) {
  const std::shared_ptr<const ui::Style> kept = std::make_shared<ui::Style>(ui.style());
  auto tight = std::make_shared<ui::Style>(ui.style());
  tight->spacing.item_spacing.y = 0;
  ui.set_style(std::move(tight));
  body();
  ui.set_style(kept);
}

}  // namespace

std::optional<std::string> phone_goal_text(const sim::Match& match, u16 realm) {
  if (match.settings.mode == sim::Mode::Classic) return std::nullopt;
  return goal_gauge(match, realm).summary;
}

std::string under_attack_chip_text(f64 enemy) {
  return fmt::format("Under attack \u00b7 {}", game::format_compact_number(enemy));
}


std::optional<ClockLine> match_clocks_label(const sim::Match& match, f32 time) {
  if (match.winner || match.settings.mode != sim::Mode::Classic) return std::nullopt;
  const u32 bell = match.settings.match_ticks;
  const std::optional<u32> b = bell != 0 && bell > match.tick ? std::optional<u32>(bell - match.tick) : std::nullopt;
  std::optional<u32> h;
  if (match.hegemony_held) {
    const u32 end = match.hegemony_since + sim::HEGEMONY_TICKS;
    h = end > match.tick ? end - match.tick : 0;
  }
  if (b && (!h || *h > *b)) {
    std::string leader;
    if (const std::optional<u16> l = sim::match_leader(match); l && *l < match.players.size())
      leader = fmt::format(" \u00b7 {} leads", match.players[*l].name);
    const ui::Color32 colour = *b <= BELL_GOLD_TICKS ? PANEL_GOLD : PANEL_PALE;
    return ClockLine{fmt::format("BELL {}{}", game::clock_text_down(*b), leader), colour, realm_text::BELL_HOVER, false};
  }
  if (!h) return std::nullopt;
  const std::string_view holder =
      match.hegemony_holder < match.players.size() ? std::string_view(match.players[match.hegemony_holder].name) : "";
  const f32 v = std::clamp(0.5f + 0.5f * std::sin(4.0f * time), 0.0f, 1.0f);
  auto channel = [](f32 c) { return static_cast<u8>(std::clamp(c, 0.0f, 255.0f)); };
  const ui::Color32 colour =
      ui::Color32::from_rgb(channel(255 - 13 * v), channel(92 + 152 * v), channel(92 + 156 * v));
  return ClockLine{fmt::format("{} HEGEMON {}", upper(holder), game::clock_text_down(*h)), colour, realm_text::HEGEMONY_HOVER,
                   true};
}

void match_clocks(ui::Ui& ui, const sim::Match& match, f32 time) { draw_clock_line(ui, match_clocks_label(match, time)); }

std::optional<ClockLine> spectator_clock_line(const sim::Match& match, f32 time) {
  if (match.settings.mode == sim::Mode::Classic) return match_clocks_label(match, time);
  const u32 bell = match.settings.match_ticks;
  if (match.winner || bell == 0 || bell <= match.tick) return std::nullopt;
  return ClockLine{fmt::format("BELL {}", game::clock_text_down(bell - match.tick)), PANEL_PALE, realm_text::MODE_BELL_HOVER,
                   false};
}

std::string army_value(f64 troops, f64 out) {
  if (out > 0)
    return fmt::format("{} ready \u00b7 {} out", game::format_compact_number(troops), game::format_compact_number(out));
  return game::format_compact_number(troops);
}

std::string army_hover(f64 troops, f64 cap) {
  return fmt::format("Troops {} of a cap of {}. Cities raise the cap.", game::format_compact_number(troops),
                     game::format_compact_number(cap));
}

f32 army_fill(f64 troops, f64 cap) {
  return static_cast<f32>(std::clamp(troops / std::max(cap, 1.0), 0.0, 1.0));
}

std::string under_attack_text(f64 enemy) {
  return fmt::format("UNDER ATTACK \u00b7 {} enemy troops", game::format_compact_number(enemy));
}

std::string last_stand_hover() {
  return fmt::format(
      "Once a match. Every worker takes up arms now and your troop slider goes to 100%; attackers kill half as many "
      "on your ground for {} s, and for {} s you neither grow nor earn gold. Then the slider goes back.",
      LAST_STAND_SECONDS, LAST_STAND_SECONDS);
}

std::string martial_law_hover() {
  return fmt::format("Ends the jam now. Your realm does not grow for {}s. Everyone is told.",
                     sim::MARTIAL_LAW_TICKS / 10);
}

std::vector<StatusTag> status_tags(const sim::Match& match, u16 realm, u32 end_state) {
  const sim::Realm& r = realm_of(match, realm);
  std::vector<StatusTag> tags;
  if (r.in_team)
    tags.push_back({game::team_name(match, r.team), game::team_name_colour(match, r.team), TagLook::TeamChip});
  if (match.tick < r.traitor_until) tags.push_back({"TRAITOR", PANEL_RED});
  if (const auto [asat, end] = sim::realm_mark_until(match, realm); asat && end > match.tick)
    tags.push_back({fmt::format("ASAT {}", game::format_clock(end - match.tick)), PANEL_RED});
  if (const auto [jammed, end] = sim::jammed_until(match, realm); jammed && end > match.tick)
    tags.push_back({fmt::format("JAMMED {}", game::format_clock(end - match.tick)), PANEL_RED, TagLook::Jam});
  if (const auto [law, end] = sim::jam_immune_until(match, realm); law && end > match.tick)
    tags.push_back({fmt::format("MARTIAL LAW {}", game::format_clock(end - match.tick)), PANEL_AMBER, TagLook::Jam});
  if (match.playing_on)
    tags.push_back({"PLAYING ON", PANEL_GREEN});
  else if (r.alive && end_state == 2 && match.winner && !r.surrendered_at)
    tags.push_back({"CAN CONTINUE", ui::LIGHT_TEXT, TagLook::Chip, CAN_CONTINUE_HOVER});
  // In the spawn phase a realm without land has not started yet: nobody is out
  // before the land is claimed.
  if (!r.alive && !match.spawn_phase)
    tags.push_back({"ELIMINATED", PANEL_RED});
  else if (r.surrendered_at)
    tags.push_back({"SURRENDERED", PANEL_RED});
  if (last_stand_running(match, r)) tags.push_back({"LAST STAND", PANEL_RED});
  return tags;
}

CrisisBlock crisis_block(const sim::Match& match, u16 realm) {
  const sim::Realm& r = realm_of(match, realm);
  const bool crisis = sim::attack_troops_total(match, realm) > r.troops;
  if (r.last_stand_at) {
    if (crisis) return CrisisBlock::CrisisAfterLastStand;
    return match.tick + 1 < *r.last_stand_at + LAST_STAND_TICKS ? CrisisBlock::LastStandUsed : CrisisBlock::None;
  }
  return crisis ? CrisisBlock::Crisis : CrisisBlock::None;
}

std::optional<GrowthStopChip> growth_stop_chip(const sim::Match& match, u16 realm) {
  const std::optional<sim::RealmHold> hold = sim::realm_hold_next_tick(match, realm);
  if (!hold || hold->until <= match.tick + 1) return std::nullopt;
  const std::string t = game::format_clock(hold->until - match.tick);
  switch (hold->kind) {
    case sim::HoldKind::LastStand:
      return GrowthStopChip{fmt::format("LAST STAND \u00b7 no growth {}", t),
                            fmt::format("Not growing: your Last Stand's price is no growth and no gold for {} more. "
                                        "Then it grows again and your troop slider goes back.",
                                        t)};
    case sim::HoldKind::MartialLaw:
      return GrowthStopChip{
          fmt::format("MARTIAL LAW \u00b7 no growth {}", t),
          fmt::format("Not growing: martial law holds your realm still for {} more. Then it grows again.", t)};
    case sim::HoldKind::Mourning:
      return GrowthStopChip{fmt::format("MOURNING \u00b7 no growth {}", t),
                            fmt::format("Not growing: your realm mourns its Supreme Leader for {} more, starts no "
                                        "attack and defends at x{}. Then his Sister takes over.",
                                        t, MOURNING_DEFENCE)};
  }
  return std::nullopt;
}

std::pair<std::string, ui::Color32> wanderburg_threat_line(const sim::Match& match, const WanderburgThreat& t) {
  const std::string name = ellipsize(t.owner < match.players.size() ? match.players[t.owner].name : "?", 16);
  const std::string clock = game::format_clock(t.ticks);
  if (t.burning) {
    std::string text = fmt::format("{}'s Wanderburg is burning you", name);
    if (t.ticks > 0) text += fmt::format(" \u00b7 next shot in {}", clock);
    return {text, PANEL_RED};
  }
  if (!t.shot_planned) {
    // No shot planned at the realm: how far it is from reach, then, once in
    // reach, its gun's timer.
    if (!t.in_reach) return {fmt::format("{}'s Wanderburg \u00b7 {}", name, t.reach), PANEL_LIME};
    if (t.gun_ready) return {fmt::format("{}'s Wanderburg \u00b7 {} \u00b7 gun ready", name, t.reach), PANEL_RED};
    return {fmt::format("{}'s Wanderburg \u00b7 {} \u00b7 fires in {}", name, t.reach, clock),
            t.ticks < 151 ? PANEL_RED : PANEL_LIME};
  }
  const std::string target =
      t.at_your_wanderburg ? "at your Wanderburg" : fmt::format("about {} troops", game::format_compact_number(t.troops));
  if (t.firing) return {fmt::format("{}'s Wanderburg \u00b7 fires in {} \u00b7 {}", name, clock, target), PANEL_RED};
  if (t.gun_ready) return {fmt::format("{}'s Wanderburg \u00b7 gun ready \u00b7 {}", name, target), PANEL_RED};
  return {fmt::format("{}'s Wanderburg \u00b7 fires in {} \u00b7 {}", name, clock, target),
          t.ticks < 151 ? PANEL_RED : PANEL_LIME};
}

std::vector<std::pair<std::string, ui::Color32>> threat_rows(const sim::Match& match,
                                                             const std::vector<WanderburgThreat>& threats, f32 clock) {
  std::vector<std::pair<std::string, ui::Color32>> rows;
  for (usize i = 0; i < std::min<usize>(threats.size(), 2); ++i) {
    auto [text, colour] = wanderburg_threat_line(match, threats[i]);
    const WanderburgThreat& t = threats[i];
    if (t.burning || (t.gun_ready && (t.shot_planned || t.in_reach)) || t.firing) {
      const f32 p = std::clamp(std::sin(4 * clock) * 0.5f + 0.5f, 0.0f, 1.0f);
      auto pull = [p](u8 c, u8 light) { return static_cast<u8>(std::clamp(c + (light - c) * p, 0.0f, 255.0f)); };
      colour = ui::Color32::from_rgb(pull(colour.r, ui::LIGHT_TEXT.r), pull(colour.g, ui::LIGHT_TEXT.g),
                                     pull(colour.b, ui::LIGHT_TEXT.b));
    }
    rows.emplace_back(std::move(text), colour);
  }
  return rows;
}

std::string realm_jam_label(const JamTimer& beam, std::string_view realm) {
  if (beam.jammed) return fmt::format("{} jammed \u00b7 {}", realm, game::format_clock(beam.ticks));
  return fmt::format("{} jammed in {}", realm, game::format_clock(beam.ticks));
}

std::string fighters_hover(u32 ready, u32 airborne, u32 covered, u32 fronts) {
  const u32 total = ready + airborne;
  if (fronts > 0)
    return fmt::format("{} fighters: {} over {} of {} fronts, {} ready.", total, airborne, covered, fronts, ready);
  return fmt::format("{} fighters, {} ready.", total, ready);
}

std::string gold_hover(bool in_play, f64 rate) {
  if (!in_play) return "Gold. Workers, trade ships and trains earn it.";
  return fmt::format("Gold. Workers, trade ships and trains earn it: about +{}/s now.", game::format_compact_number(rate));
}

std::string population_hover(f64 ready, f64 workers, f64 out, f64 cap) {
  using game::format_compact_number;
  const f64 army = ready + out;
  return fmt::format("Population {}: {} workers, {} army ({} ready, {} out). Max {}.",
                     format_compact_number(army + workers), format_compact_number(workers), format_compact_number(army),
                     format_compact_number(ready), format_compact_number(out), format_compact_number(cap));
}

std::pair<std::string_view, bool> growth_sentence(f64 ready, f64 workers, f64 cap) {
  const f64 fill = (ready + workers) / std::max(cap, 1.0);
  if (1 - fill > 0.25) return {"Population is growing freely.", true};
  return {"Still growing, but the cap is slowing it. Build cities.", false};
}

std::string city_hover(u32 levels, u32 cities, f64 per_level, u32 building) {
  std::string text = fmt::format("City levels: {} in {} {}. Each level raises your population cap by {}.", levels,
                                 cities, cities == 1 ? "city" : "cities", game::format_compact_number(per_level));
  if (building > 0) text += fmt::format(" {} more building.", building);
  return text;
}

f64 gold_rate(const sim::Match& match, u16 realm, std::span<const std::pair<u32, f64>> recent_income) {
  const sim::Realm& r = realm_of(match, realm);
  const f64 workers = last_stand_running(match, r) ? 0.0 : sim::gold_income(match, realm).first * 10;
  f64 income = 0;
  for (const auto& [tick, amount] : recent_income) income += amount;
  return workers + income / 10;
}

std::vector<EconomyChip> economy_chips(const sim::Match& match, u16 realm,
                                       std::span<const std::pair<u32, f64>> recent_income) {
  using game::format_compact_number;
  const sim::Realm& r = realm_of(match, realm);
  const bool in_play = r.alive && !r.surrendered_at;
  std::vector<EconomyChip> chips;
  chips.push_back({ui::IconKind::Coin, PANEL_GOLD, format_compact_number(r.gold), std::nullopt, {},
                   gold_hover(in_play, gold_rate(match, realm, recent_income))});

  const f64 out = troops_out(match, realm);
  const f64 cap = sim::realm_troop_cap(match, realm);
  EconomyChip people{ui::IconKind::Person, POPULATION_BLUE, format_compact_number(r.troops + out + r.workers),
                     std::nullopt, {}, population_hover(r.troops, r.workers, out, cap)};
  const f64 rate = sim::population_growth(match, realm) * 10;
  if (const std::optional<GrowthStopChip> stop = growth_stop_chip(match, realm); stop && in_play) {
    people.note = stop->label;
    people.note_colour = NOTE_ORANGE;
    people.hover += fmt::format("\n{}", stop->hover);
  } else if (rate > 0 && in_play) {
    const auto [sentence, free] = growth_sentence(r.troops, r.workers, cap);
    people.note = fmt::format("+{}/s", format_compact_number(rate));
    people.note_colour = free ? PANEL_GREEN : NOTE_ORANGE;
    people.hover += fmt::format("\n{}", sentence);
  }
  chips.push_back(std::move(people));

  u32 cities = 0, levels = 0;
  for (const sim::Unit& u : match.units)
    if (u.alive && u.owner == realm && u.kind == sim::UnitKind::City) {
      ++cities;
      levels += sim::city_cap_levels(u);
    }
  const u32 all_levels = sim::city_levels_total(match, realm);
  const u32 building = all_levels > levels ? all_levels - levels : 0;
  // A tenth more a level where the culture's heritage strengthens its cities.
  const f64 base = r.culture == sim::Culture::Egypt ? 275000.0 : 250000.0;
  const f64 per_level = base + (sim::heritage_strengthens(match, realm, sim::UnitKind::City) ? base / 10 : 0.0);
  chips.push_back({ui::IconKind::City, ui::LIGHT_TEXT, fmt::format("{}", levels), std::nullopt, {},
                   city_hover(levels, cities, per_level, building)});
  chips.push_back({ui::IconKind::Warship, ui::LIGHT_TEXT,
                   fmt::format("{}", sim::count_realm_units(match, realm, sim::UnitKind::Warship)), std::nullopt, {},
                   "Warships"});
  if (sim::count_realm_units(match, realm, sim::UnitKind::Airport) > 0) chips.push_back(fighters_chip(match, realm));
  if (in_play && realm < match.realm_rules.size() && match.realm_rules[realm].current != sim::NO_BYTE) {
    const auto tech = static_cast<sim::TechId>(match.realm_rules[realm].current);
    const f32 duration = static_cast<f32>(std::max<u32>(sim::research_project_info(tech).ticks, 1));
    const f32 pct = static_cast<f32>(match.realm_rules[realm].progress) / duration * 100.0f;
    const f32 secs = static_cast<f32>(sim::research_time_for(match, realm, tech)) / 10.0f;
    chips.push_back({ui::IconKind::Laboratory, ui::LIGHT_TEXT, fmt::format("{:.0f}%", pct), std::nullopt, {},
                     fmt::format("{}: {:.0f} s left at your labs. Press T.",
                                 sim::research_project_name(tech, r.culture), secs)});
  }
  const u32 warheads = sim::ready_rounds_total(match, realm);
  if (in_play && (warheads > 0 || sim::count_realm_units(match, realm, sim::UnitKind::Reactor) > 0))
    chips.push_back({ui::IconKind::Reactor, WARHEAD_LIME, fmt::format("{}", warheads), std::nullopt, {},
                     std::string(WARHEADS_HOVER)});
  return chips;
}

std::optional<ForceChip> satellite_chip(const sim::Match& match, u16 realm) {
  u32 count = 0, aimed = 0, held = 0;
  for (const sim::Unit& u : match.units) {
    if (!u.alive || u.owner != realm || u.kind != sim::UnitKind::Satellite) continue;
    const auto* sat = u.data.get_if<sim::UnitData::Satellite>();
    if (!sat) continue;
    ++count;
    const usize mode = sat->order.value.index();
    if (mode > 1) ++aimed;
    if (mode == 1) ++held;
  }
  if (count == 0) return std::nullopt;
  if (aimed > 0) return ForceChip{count, fmt::format("{} AIMED", aimed), ui::AMBER};
  if (held == count) return ForceChip{count, "HELD", ui::DIM_TEXT};
  if (held > 0) return ForceChip{count, fmt::format("{} HELD", held), ui::DIM_TEXT};
  return ForceChip{count, "AUTO", ui::DIM_TEXT};
}

std::optional<ForceChip> warship_chip(const sim::Match& match, u16 realm) {
  u32 count = 0, held = 0;
  for (usize i = 0; i < match.units.size(); ++i) {
    const sim::Unit& u = match.units[i];
    if (!u.alive || u.owner != realm || u.kind != sim::UnitKind::Warship) continue;
    ++count;
    if (match.navy->held_ships.contains(static_cast<u32>(i))) ++held;
  }
  if (count == 0) return std::nullopt;
  if (held == count) return ForceChip{count, "HELD", ui::DIM_TEXT};
  if (held > 0) return ForceChip{count, fmt::format("{} HELD", held), ui::DIM_TEXT};
  return ForceChip{count, "PATROL", PANEL_GREEN};
}


std::vector<IncomingBeam> incoming_beams(const sim::Match& match, u16 realm) {
  std::vector<IncomingBeam> out;
  const u32 now = match.tick;
  auto name = [&](u16 owner) { return owner < match.players.size() ? match.players[owner].name : std::string("?"); };
  auto seconds = [&](u32 due) { return (due - now + 9) / 10; };
  for (const sim::BeamWarning& b : match.space->beam_assignments)
    if (b.victim == realm && b.due > now) out.push_back({name(b.owner), true, seconds(b.due)});
  for (const sim::StrikeWarning& s : match.space->satellite_aims)
    if (s.victim == realm && !s.fired && s.due > now) out.push_back({name(s.owner), false, seconds(s.due)});
  std::stable_sort(out.begin(), out.end(), [](const IncomingBeam& a, const IncomingBeam& b) { return a.seconds < b.seconds; });
  return out;
}

std::pair<std::string, ui::Color32> incoming_beam_line(const IncomingBeam& e) {
  return {fmt::format("{}'s {} over you in {}:{:02}", e.attacker, e.beam ? "beam" : "laser", e.seconds / 60,
                      e.seconds % 60),
          e.seconds < 30 ? PANEL_RED : PANEL_LIME};
}

std::optional<std::string> last_stand_price_line(const sim::Match& match, u16 realm) {
  const sim::Realm& r = realm_of(match, realm);
  if (!r.last_stand_at || match.tick + 1 >= *r.last_stand_at + LAST_STAND_TICKS) return std::nullopt;
  return fmt::format("no growth or gold {}", game::format_clock(*r.last_stand_at + LAST_STAND_TICKS - match.tick));
}

void realm_panel(ui::Ui& ui, Hud& hud, const HudInput& input, HudActions& actions) {
  WQ_ASSERT(input.match != nullptr, "the realm panel reads a match");
  const sim::Match& match = *input.match;
  const bool phone = hud.layout_class == 2;
  const bool desktop = !hud.touch_scale && !phone && !hud.phone_layout;
  if (!input.local_realm) {
    text_label(ui, realm_text::SPECTATING, ui::display_font(desktop ? 16 : 20), ui::LIGHT_TEXT);
    ui::touch_hint_text(ui, realm_text::SPECTATOR_HINT);
    draw_clock_line(ui, spectator_clock_line(match, input.anim_time));
    return;
  }
  const u16 id = *input.local_realm;
  const sim::Realm& r = realm_of(match, id);

  if (phone) {
    phone_goal_line(ui, hud, match, id);
    without_row_spacing(ui, [&] { realm_status_row(ui, match, id, desktop, phone); });
  } else {
    realm_status_row(ui, match, id, desktop, phone);
  }
  if (!hud.own_jam_timer_list.empty()) propaganda_beam_row(ui, hud.own_jam_timer_list, match);
  // The culture chip's click opens the help sheet at the culture's page.
  if (std::optional<std::string> page = realm_culture_chip(ui, match, id))
    actions.push_back(hud_action::OpenGlossary{std::move(*page)});
  match_clocks(ui, match, input.anim_time);
  if (!sim::check_martial_law(match, id)) {
    const ui::Response law = ui::lit_button(ui, {.label = std::string(realm_text::MARTIAL_LAW)});
    ui::hover_text_owned(law, martial_law_hover());
    if (law.clicked()) actions.push_back(hud_action::Order{sim::actions::MartialLaw{}});
  }

  const bool playing = r.seated && !r.surrendered_at;
  const f64 out = troops_out(match, id);
  const f64 enemy = troops_against(match, id);
  economy_row(ui, hud, match, id, desktop, hud.layout_class == 2);
  const f32 card_width = phone ? ui.available_width() : hud.phone_layout ? 356.0f : 316.0f;
  army_card(ui, card_width, r.troops, out, sim::realm_troop_cap(match, id));
  if (const std::optional<std::pair<f32, f32>> at = goal_gauge_card(ui, match, id, card_width))
    actions.push_back(hud_action::LookAt{at->first, at->second});

  if (playing && r.alive) forces_row(ui, hud, match, id, actions);
  if (enemy > 0 && phone) {
    const std::string chip = under_attack_chip_text(enemy);
    ui::lit_chip(ui, {.scale = hud.phone_layout ? std::optional<f32>(hud.phone_layout->scale) : std::nullopt,
                      .label = chip});
  } else if (enemy > 0) {
    text_label(ui, under_attack_text(enemy), ui::body_font(12), PANEL_RED);
  }

  if (playing && r.alive && !match.winner) {
    const CrisisBlock block = crisis_block(match, id);
    if (block == CrisisBlock::Crisis || block == CrisisBlock::CrisisAfterLastStand)
      crisis_row(ui, actions, !sim::last_stand_refusal(match, id), block == CrisisBlock::CrisisAfterLastStand, match,
                 id);
    else if (block == CrisisBlock::LastStandUsed)
      last_stand_status(ui, match, id);
  }
  const std::vector<std::pair<std::string, ui::Color32>> threats =
      threat_rows(match, hud.wanderburg_threats, input.anim_time);
  for (usize i = 0; i < threats.size(); ++i) {
    threat_go_row(ui, threats[i].first, threats[i].second, actions, hud.wanderburg_threats[i]);
    const WanderburgThreat& t = hud.wanderburg_threats[i];
    if (t.beam_retreat == 1 && !t.burning && (t.gun_ready || t.firing))
      text_label(ui, "a retreat before its beam loses 25% after a push's first 3 s, under it nothing", ui::body_font(12),
                 ui::DIM_TEXT);
  }
  const std::vector<IncomingBeam> beams = incoming_beams(match, id);
  for (usize i = 0; i < std::min<usize>(beams.size(), 2); ++i) {
    const auto [text, colour] = incoming_beam_line(beams[i]);
    text_label(ui, text, ui::body_font(12), colour);
  }
}

}  // namespace wq::hud
