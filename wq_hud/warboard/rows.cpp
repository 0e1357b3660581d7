#include "wq_hud/warboard/rows.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cultures/card_lines.h"
#include "wq_hud/warboard/arrival.h"
#include "wq_hud/warboard/counter.h"
#include "wq_hud/warboard/jam_timers.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/leader.h"
#include "wq_sim/war/fronts.h"
#include "wq_ui/widgets/paint.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {

namespace c = board_colour;

namespace {

u8 channel(f32 v) { return static_cast<u8>(std::clamp(v, 0.0f, 255.0f)); }

const JamTimer* jam_of(std::span<const JamTimer> jams, u16 realm) {
  for (const JamTimer& j : jams)
    if (j.realm == realm) return &j;
  return nullptr;
}

std::string clock_up(u32 ticks) { return game::format_mm_ss(seconds_rounded_up(ticks)); }

void add_note(std::optional<std::string>& note, std::string_view text) {
  if (note) *note += fmt::format(", {}", text);
  else note = std::string(text);
}

}  // namespace

ui::Color32 pulse_colour(f32 time) {
  const f32 p = std::clamp(0.5f + 0.5f * std::sin(4.0f * time), 0.0f, 1.0f);
  return ui::Color32::from_rgb(channel(255 - 13 * p), channel(92 + 152 * p), channel(92 + 156 * p));
}

std::string sent_ago(u32 ticks) { return fmt::format("Sent {}:{:02} ago", ticks / 600, (ticks / 10) % 60); }

ui::Color32 marker_colour(const sim::Match& match, u16 realm) {
  const ui::Rgba rgba = ui::realm_colour(match.players[realm]);
  return ui::Color32::from_rgb(channel(rgba[0] * 255), channel(rgba[1] * 255), channel(rgba[2] * 255));
}

bool wing_supports_attack(const sim::Match& match, u32 attack, u16 realm) {
  for (const sim::StrikeWarning& s : match.space->satellite_aims) {
    if (s.fired || s.attack != attack || s.owner == realm) continue;
    if (sim::realms_allied(match, s.owner, realm) || sim::same_team(match, s.owner, realm)) continue;
    return true;
  }
  return false;
}

bool beam_on_front(const sim::Match& match, u32 attack, u16 realm) { return wing_supports_attack(match, attack, realm); }

bool hussars_lead(const sim::Match& match, u16 realm, u32 attack) { return sim::great_raid_on_attack(match, realm, attack); }

std::optional<u32> breach_ticks(const sim::Match& match, u16 realm, u16 target) {
  std::optional<u32> most;
  for (const sim::Breach& b : match.space->breaches) {
    if (b.realm != realm || b.victim != target || !sim::fortress_command_ready(match, b)) continue;
    const u32 left = b.ends > match.tick ? b.ends - match.tick : 0;
    most = std::max(most.value_or(0), left);
  }
  return most;
}

std::optional<u32> mourning_ticks(const sim::Match& match, u16 target) {
  if (target == 0 || target >= match.players.size() || !sim::leader_protected(match, target)) return std::nullopt;
  const sim::Realm& r = match.players[target];
  const sim::LeaderRecord* e = sim::leader_entry_of(match, target);
  if (!e || !r.seated || !r.alive || r.surrendered_at || e->flag_b || e->mourning_until <= match.tick) return 0;
  return e->mourning_until - match.tick;
}

WarRow incoming_war_row(const sim::Match& match, const sim::AttackState& a, std::span<const JamTimer> jams) {
  const u16 r = a.attacker;
  const sim::Realm& realm = match.players[r];
  WarRow row;
  row.figure = game::format_compact_number(a.troops);
  row.name = realm.name;
  row.front_tiles = static_cast<u32>(a.front.size());
  row.detail = fmt::format("{} is pressing you across {} tiles of your border", realm.name, row.front_tiles);
  row.marker = marker_colour(match, r);
  row.figure_colour = c::WHITE;
  row.name_colour = ui::realm_label_colour(realm);
  const std::optional<std::string> dazed = dazed_label(match, r);
  const bool hussars = hussars_lead(match, r, a.id);
  if (hussars) row.chips.push_back({"HUSSARS", c::RED});
  if (dear_leader_on_attack(a, match)) row.chips.push_back({std::string(DEAR_LEADER), c::GOLD});
  if (dazed) row.chips.push_back({*dazed, c::GREEN});
  if (dazed && hussars) row.note = fmt::format("{}, {}: your posts do not count", *dazed, HUSSARS_UNIT);
  else if (hussars) row.note = fmt::format("{}: your defence posts do not count against it", HUSSARS_UNIT);
  else if (dazed) row.note = *dazed;
  if (const JamTimer* jam = jam_of(jams, r)) {
    const std::string label = jam_label(*jam);
    row.chips.push_back({label, c::GREEN});
    add_note(row.note, label);
  }
  return row;
}

std::string own_pace_word(const sim::Match& match, const sim::AttackState& a, std::string_view view_word) {
  if (a.lead != sim::LEAD_PLAIN && a.front.empty() && a.lead_unit < match.units.size()) {
    const sim::Unit& lead = match.units[a.lead_unit];
    const auto* fort = lead.data.get_if<sim::UnitData::Fortress>();
    if (lead.alive && fort && !fort->path.empty()) return "WAITING · hull rolling";
  }
  return std::string(view_word);
}

WarRow own_war_row(const sim::Match& match, u16 local, const sim::AttackState& a, std::span<const JamTimer> jams,
                   std::string_view pace, f32 time) {
  const u16 t = a.target;
  WarRow row;
  row.figure = game::format_compact_number(a.troops);
  row.front_tiles = static_cast<u32>(a.front.size());
  if (t == 0) {
    row.name = "open land";
    row.marker = c::OPEN_LAND;
    row.name_colour = c::GREY;
  } else {
    row.name = match.players[t].name;
    row.marker = marker_colour(match, t);
    row.name_colour = ui::realm_label_colour(match.players[t]);
  }
  const u32 age = match.tick > a.started_at ? match.tick - a.started_at : 0;
  row.detail = sent_ago(age);
  const bool beam = beam_on_front(match, a.id, local);
  row.figure_colour = beam ? pulse_colour(time) : c::WHITE;
  auto chip = [&](std::string text, ui::Color32 colour, std::optional<std::string> note = std::nullopt,
                  bool display = true) {
    add_note(row.note, note ? *note : text);
    row.chips.push_back({std::move(text), colour, display});
  };
  if (hussars_lead(match, local, a.id)) {
    // The realm's culture colour (orange without a culture), lightened.
    const sim::CultureCard* card = sim::culture_by_id(sim::realm_culture(match, local));
    const ui::Color32 culture =
        card != nullptr ? ui::Color32::from_rgb(card->colour[0], card->colour[1], card->colour[2]) : c::ORANGE;
    chip("HUSSARS", ui::lerp_colour(culture, ui::Color32::from_rgb(255, 255, 255), 0.32f),
         fmt::format("{}: no defence post's bonus", HUSSARS_UNIT));
  }
  if (dear_leader_on_attack(a, match)) row.chips.push_back({std::string(DEAR_LEADER), c::GOLD});
  if (a.lead == sim::LEAD_OWN) chip("SPEARHEAD", c::GREEN);
  else if (a.lead == sim::LEAD_RETAKE) chip("RETAKE", c::GREEN);
  if (const std::optional<u32> breach = breach_ticks(match, local, t)) chip(fmt::format("BREACH {}", clock_up(*breach)), c::GREEN);
  if (beam) chip("UNDER THE BEAM", c::RED);
  if (const std::optional<u32> left = mourning_ticks(match, t)) {
    const std::string clock = clock_up(*left);
    chip(fmt::format("DEFENCE x{} {}", sim::LEADER_PROTECTED_LOSS_SCALE, clock), c::GREEN,
         fmt::format("{} is in mourning: it defends at x{} for {} more", match.players[t].name,
                     sim::LEADER_PROTECTED_LOSS_SCALE, clock));
  }
  if (const std::optional<std::string> dazed = dazed_label(match, local)) chip(*dazed, c::RED);
  if (const JamTimer* jam = jam_of(jams, t)) chip(jam_label(*jam), c::GREEN);
  if (a.retreating) {
    chip("RETREATING", c::GREY, std::nullopt, false);
  } else if (!pace.empty()) {
    const ui::Color32 colour = pace == "FAST" ? c::GREEN : pace == "STALLED" ? c::RED : c::GREY;
    chip(std::string(pace), colour, std::nullopt, false);
  }
  return row;
}

WarshipLine warship_line(const sim::Match& match, u32 slot, f32 time) {
  const sim::Unit& w = match.units[slot];
  const auto& ship = std::get<sim::UnitData::Warship>(w.data.value);
  WarshipLine line;
  line.hull = std::clamp(ship.health / 1000.0 * 100.0, 0.0, 100.0);
  const u32 id = sim::unit_id_of(match, slot);
  const sim::Unit* shell_owner = nullptr;
  for (const sim::Unit& u : match.units) {
    const auto* s = u.data.get_if<sim::UnitData::Shell>();
    if (u.alive && s && s->target == id) {
      shell_owner = &u;
      break;
    }
  }
  const auto* home = std::get_if<sim::ShipMend::Retreat>(&ship.mend.value);
  const auto* docked = std::get_if<sim::ShipMend::Docked>(&ship.mend.value);
  if (shell_owner) {
    line.state = fmt::format("UNDER FIRE from {}", match.players[shell_owner->owner].name);
    line.colour = pulse_colour(time);
  } else if (home) {
    line.state = "HOME TO MEND";
    line.colour = c::GOLD;
  } else if (docked) {
    line.state = "DOCKED, MENDING";
    line.colour = c::GREEN;
  } else if (match.navy->held_ships.contains(slot)) {
    line.state = "HOLD";
    line.colour = c::GREY;
  } else if (ship.target) {
    line.state = "HUNTING";
    line.colour = c::GREEN;
  } else {
    line.state = "PATROL";
    line.colour = c::GREY;
  }
  const u32 tile = home ? home->port : docked ? docked->port : w.tile;
  const u32 width = match.map->width;
  line.point = {static_cast<f32>(tile % width) + 0.5f, static_cast<f32>(tile / width) + 0.5f};
  return line;
}

}  // namespace wq::hud
