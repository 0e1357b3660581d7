#include "wq_hud/status/status_lines.h"

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/marks/aim_marks.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/fronts.h"

namespace wq::hud {
namespace {

constexpr u32 STATUS_AMBER = 0xFF47B3FFu;  // #FFB347
constexpr u32 STATUS_WHITE = 0xFFF8F4F2u;  // #F2F4F8
// Wanderburgs keep this many tiles between their hulls.
constexpr u32 HULL_GAP_TILES = 24;

const std::string& status_realm_name(const sim::Match& m, u16 realm) {
  if (realm >= m.players.size()) panic("a Wanderburg's words name a realm outside the match");
  return m.players[realm].name;
}

std::string_view weapon_noun(u8 kind) {
  switch (kind) {
    case 0: return "atom bomb";
    case 1: return "hydrogen bomb";
    case 2:
    case 3: return "MIRV warhead";
    case 4: return "warships";
    case 5: return "laser satellite";
    default: return "Wanderburg";
  }
}

}  // namespace

std::optional<std::string> wanderburg_halt_text(const sim::Match& m, const sim::Unit& unit) {
  const auto* hull = unit.data.get_if<sim::UnitData::Fortress>();
  if (hull == nullptr || !hull->halted_by || !hull->path.empty()) return std::nullopt;
  const u32 slot = *hull->halted_by;
  if (slot >= m.units.size()) return std::nullopt;
  const sim::Unit& other = m.units[slot];
  if (!other.alive || other.kind != sim::UnitKind::Fortress) return std::nullopt;
  const std::string by = other.owner == unit.owner ? std::string("your own") : status_realm_name(m, other.owner) + "'s";
  return fmt::format("HALTED by {} Wanderburg \u00b7 hulls keep {} tiles apart", by, HULL_GAP_TILES);
}

CourseRow wanderburg_course_row(const sim::Match& m, const sim::Unit& unit, bool under_way, bool going_home, u8 stance,
                                std::string_view halt_note) {
  if (under_way)
    return {game::format_clock(sim::fortress_arrival_ticks(m, unit.index)), "ARRIVES", STATUS_AMBER,
            fmt::format("When it reaches {}.{}", going_home ? "home" : "where it is headed", halt_note)};
  const bool support = stance == 1;
  const std::string_view why =
      support ? "Left to choose, it counts your own push double, an attack on you once, others' fights half."
              : "Left to choose, it counts an attack on you double, your own push once, others' fights half.";
  return {support ? "SUPPORT" : "DEFEND", "STANCE", STATUS_WHITE, fmt::format("{}{}", why, halt_note)};
}

std::string disc_words(const sim::Match& m, const sim::WanderburgCard& s, u16 owner, std::optional<u16> local) {
  const sim::DiscEntry* named = nullptr;
  if (s.top)
    for (const sim::DiscEntry& e : s.entries)
      if (e.realm == *s.top) {
        named = &e;
        break;
      }
  if (named == nullptr)
    for (const sim::DiscEntry& e : s.entries)
      if (e.share > 0 && (named == nullptr || e.share > named->share)) named = &e;
  if (named == nullptr) return {};
  const bool mine = local && named->realm == *local;
  if (named->pressure > 0)
    return fmt::format(" \u00b7 {} assault at {:.1f} to 1",
                       mine ? std::string("your") : status_realm_name(m, named->realm) + "'s", sim::disc_odds(s));
  const std::string_view whose = local && *local == owner ? "your" : "their";
  const std::string place = s.foreign ? fmt::format("off {} ground", whose) : fmt::format("behind {} push", whose);
  const std::string holder =
      mine ? std::string("You hold") : fmt::format("{} holds", status_realm_name(m, named->realm));
  std::string taker;
  if (s.top && *s.top != named->realm && !s.refit_pending)
    taker = local && *s.top == *local ? std::string(" \u00b7 you would take it")
                                      : fmt::format(" \u00b7 {} would take it", status_realm_name(m, *s.top));
  return fmt::format(" \u00b7 {} \u00b7 {} {:.0f}% of the land round it{}", place, holder, named->share * 100.0, taker);
}

std::string shot_target_words(const sim::Match& m, const ShotTarget& t) {
  if (t.kind != 0) {
    const std::string_view name = t.realm < m.players.size() ? std::string_view(m.players[t.realm].name) : "?";
    return fmt::format("{}'s Wanderburg, {} of its plating", name, game::format_compact_number(t.plating));
  }
  return aim_target_text(m, t.realm, t.front != 0, t.attack, t.side == 1, t.relation);
}

std::string forecast_target_text(const sim::Match& m, u16 realm, const sim::FortressForecast& forecast) {
  const sim::ShotPlan& plan = forecast.brief.plan;
  if (plan.gun && plan.unit < m.units.size()) {
    const sim::Unit& enemy = m.units[plan.unit];
    const sim::UnitData::Fortress* hull = enemy.data.get_if<sim::UnitData::Fortress>();
    return shot_target_words(m, {.kind = 1, .plating = hull ? hull->health : 0.0, .realm = enemy.owner});
  }
  const bool front = plan.target.kind == sim::TARGET_FRONT;
  u8 relation = 255;
  if (const sim::AttackState* a = front ? sim::attack_by_id(m, plan.target.attack) : nullptr)
    relation = sim::side_role(sim::front_side(m, realm, *a, false, 0));
  return shot_target_words(m, {.realm = plan.target.foe,
                               .front = front ? 1u : 0u,
                               .attack = plan.target.attack,
                               .side = plan.target.side,
                               .relation = relation});
}

u64 wanderburg_gun_state(const sim::Match& m, u32 slot) {
  if (slot >= m.units.size() || !m.units[slot].alive) return 255;
  const auto* f = m.units[slot].data.get_if<sim::UnitData::Fortress>();
  if (f == nullptr) return 255;
  const u32 now = m.tick;
  const auto state = [&](u64 code, u32 end) { return code | u64{end > now ? end - now : 0} << 32; };
  for (const sim::Sweep& s : m.space->orbital_strikes)
    if (!s.from_high && s.gun == slot) return state(0, now);
  if (f->scuttle_at) return state(1, now);
  // Held on its yard, then by a running refit: both count down to the later of the two.
  if (now < f->ready_at) return state(2, sim::fortress_held_until(m, slot));
  if (now < f->refit_until) return state(3, sim::fortress_held_until(m, slot));
  if (f->charge_from) return state(4, std::max(*f->charge_from + sim::CHARGE_TICKS, f->next_shot));
  if (const u32 cold = sim::fortress_reload_until(m, slot); cold > now) return state(5, cold);
  // Only the wait on the next shot carries the hold-fire flag.
  if (now < f->next_shot) return state(6, f->next_shot) | (f->hold ? u64{1} << 8 : 0);
  return state(f->hold ? 7 : 8, now);
}

std::string wanderburg_stats_line(u32 level) {
  return fmt::format("{} plating, {} s reload", game::format_compact_number(sim::wanderburg_full_health(level)),
                     sim::level_period(level) / 10);
}

std::string weapon_phrase(u8 kind, std::string_view prefix) { return fmt::format("{} {}", prefix, weapon_noun(kind)); }

std::string owned_weapon_phrase(u8 kind, std::string_view owner, u64 count) {
  const std::string_view word = weapon_noun(kind);
  if (count < 2) return fmt::format("{} {}", owner, word);
  if (word.ends_with('s')) return fmt::format("{} {} {}", owner, count, word);
  return fmt::format("{} {} {}s", owner, count, word);
}

}  // namespace wq::hud
