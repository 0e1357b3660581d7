#include "wq_hud/prompts/aim_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/lists/list_builders.h"
#include "wq_hud/prompts/realm_queries.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/unit.h"

namespace wq::hud {

namespace {

std::string_view bomb_weapon_name(sim::NukeKind kind) {
  switch (kind) {
    case sim::NukeKind::Atom: return "Atom Bomb";
    case sim::NukeKind::Hydrogen: return "Hydrogen Bomb";
    default: return "MIRV";
  }
}


u32 ticks_until(u32 now, u32 at) { return at > now ? at - now : 0; }

// The gun of the Wanderburg in the slot: firing, its fuse, its aimed shot,
// cold, reloading or ready.
std::string gun_state(const sim::Match& match, u32 slot, const sim::Unit& u, const sim::UnitData::Fortress& f) {
  const u32 id = sim::unit_id_of(match, slot);
  for (const sim::Sweep& s : match.space->orbital_strikes) {
    if (s.from_high || !s.gun || *s.gun >= match.units.size()) continue;
    const sim::Unit& from = match.units[*s.gun];
    if (from.alive && from.kind == sim::UnitKind::Fortress && from.owner == s.owner &&
        sim::unit_id_of(match, *s.gun) == id)
      return "firing";
  }
  const u32 now = match.tick;
  // A fuse lit by another realm's siege burns; one lit by its owner was scuttled.
  if (f.scuttle_at)
    return fmt::format("{}, goes up in {}", f.claim.doomed_by != 0 ? "on fire" : "scuttled",
                       game::format_clock(ticks_until(now, *f.scuttle_at)));
  if (f.aim) {
    const u32 fires = std::max(f.aim->second + 30, f.next_shot);
    return fmt::format("fires in {}", game::format_clock(ticks_until(now, fires)));
  }
  if (const u32 cold = sim::fortress_reload_until(match, slot); now < cold)
    return fmt::format("guns cold {}", game::format_clock(cold - now));
  if (now < f.next_shot) return fmt::format("reloading {}", game::format_clock(f.next_shot - now));
  (void)u;
  return "gun ready";
}

}  // namespace

std::string cut_hint_tail(std::string text, std::string_view tail, u32 uses) {
  if (uses < HINT_USES_KEPT) return text;
  if (const usize at = text.find(tail); at != std::string::npos) text.resize(at);
  return text;
}

std::optional<PointerLine> silo_countdown_line(const sim::Match& match, u16 realm) {
  constexpr u32 NONE = std::numeric_limits<u32>::max();
  const auto [left, kind] = soonest_waiting_warhead(match, realm, {NONE, 0});
  if (left == NONE) return std::nullopt;
  const f32 seconds = static_cast<f32>(left) / 10.0f;
  return PointerLine{fmt::format("{} on its silo \u00b7 flies in {:.1f} s \u00b7 Esc aborts",
                                 bomb_weapon_name(static_cast<sim::NukeKind>(kind)), seconds),
                     LINE_RED};
}

std::string structure_state_words(const sim::WanderburgCard& s) {
  if (!(s.rate < 0)) return {};
  // The ticks until the plating is gone, rounded up (at least one), as whole seconds.
  constexpr f64 MOST = static_cast<f64>(std::numeric_limits<u32>::max());
  const f64 fall = s.health / -s.rate;
  const u64 ticks = fall > 0 ? static_cast<u64>(std::clamp(std::ceil(fall), 1.0, MOST)) : 1;
  const u64 secs = (ticks + 9) / 10;
  if (secs > 600) return " \u00b7 barely pressed";
  return fmt::format(" \u00b7 {} in {} at this rate", s.refit_pending ? "scrapped" : "falls", game::format_mm_ss(secs));
}

std::string wanderburg_state_suffix(const sim::WanderburgCard& st) {
  switch (st.state) {
    case 3: {
      // The fall forecast without its " at this rate": the time of the fall alone.
      constexpr std::string_view RATE_TAIL = " at this rate";
      std::string words = structure_state_words(st);
      if (words.ends_with(RATE_TAIL)) words.resize(words.size() - RATE_TAIL.size());
      return fmt::format(" \u00b7 pressing at {:.2f}{}", st.pressure, words);
    }
    case 4: {
      if (!(st.rate > 0)) return {};
      constexpr f64 MOST = static_cast<f64>(std::numeric_limits<u32>::max());
      const f64 t = std::clamp(std::ceil((st.full - st.health) / st.rate), 1.0, MOST);
      return fmt::format(" \u00b7 mending, full in {}", game::format_clock(static_cast<u64>(t)));
    }
    case 7: return {};
    default: return " \u00b7 nothing presses it";
  }
}

std::optional<PointerLine> wanderburg_status_line(const sim::Match& match, bool has_realm, u16 realm, u32 slot) {
  if (slot >= match.units.size()) return std::nullopt;
  const sim::Unit& u = match.units[slot];
  const auto* f = u.data.get_if<sim::UnitData::Fortress>();
  if (!u.alive || u.kind != sim::UnitKind::Fortress || f == nullptr) return std::nullopt;
  const std::optional<sim::WanderburgCard> st = sim::wanderburg_state(match, slot);
  if (!st) return std::nullopt;
  const std::string owner = has_realm || u.owner >= match.players.size()
                                ? std::string("their")
                                : fmt::format("{}'s", match.players[u.owner].name);
  const f64 p = st->full > 0 ? std::clamp(st->health / st->full * 100.0, 0.0, 100.0) : 0.0;
  const std::string text = fmt::format("{} Wanderburg {:.0f}%{} \u00b7 {}", owner, p, wanderburg_state_suffix(*st),
                                       gun_state(match, slot, u, *f));
  const bool pressing = has_realm && sim::disc_attacker(*st, realm).has_value();
  return PointerLine{text, pressing ? LINE_GREEN : LINE_AMBER};
}

PointerLine wanderburg_march_prompt() {
  return {"March here \u00b7 5 tiles/s \u00b7 stays on its landmass  \u00b7  Esc lets go", LINE_AMBER};
}
PointerLine leader_walk_prompt() {
  return {"Walk him: click your land  \u00b7  click the bunker to go in  \u00b7  Esc lets go", LINE_AMBER};
}
PointerLine jam_aim_prompt() { return {"Choose a realm to jam  \u00b7  Esc cancels", LINE_LIME}; }
PointerLine laser_aim_prompt() { return {"Aim the laser here  \u00b7  Esc cancels", LINE_LIME}; }
PointerLine wanderburg_aim_prompt() { return {"Aim the Wanderburg  \u00b7  Esc cancels", LINE_LIME}; }

PointerLine build_prompt_line(const sim::Match& match, std::optional<u16> realm, sim::UnitKind kind,
                              const Placing& placing) {
  if (!realm) return {fmt::format("Place a {}  \u00b7  Esc cancels", sim::unit_kind_display_name(kind)), LINE_AMBER};
  const bool instant = match.settings.instant_build;
  const std::string_view name = sim::unit_kind_name_for(match, *realm, kind);
  std::string text;
  if (placing.upgrade_slot && *placing.upgrade_slot < match.units.size()) {
    const sim::Unit& there = match.units[*placing.upgrade_slot];
    const f64 price = sim::upgrade_price(match, *realm, *placing.upgrade_slot);
    const auto* st = there.data.get_if<sim::UnitData::Structure>();
    const u32 level = st != nullptr ? st->level + st->pending + 1 : 2;
    text = fmt::format("Upgrade {} to level {} \u00b7 {}", name, level, game::format_compact_number(price));
    const bool timed = kind == sim::UnitKind::Reactor || kind == sim::UnitKind::Laboratory || kind == sim::UnitKind::LaunchPad;
    if (timed && !instant) text += fmt::format(" \u00b7 {}s", sim::build_ticks(kind) / 10);
    afford_wait_suffix(match, *realm, price, text);
  } else {
    const f64 price = sim::discounted_build_price(match, *realm, kind, placing.tile, false);
    text = fmt::format("{} \u00b7 {}", name, game::format_compact_number(price));
    if (!instant) text += fmt::format(" \u00b7 {}s", sim::build_ticks(kind) / 10);
    afford_wait_suffix(match, *realm, price, text);
    if (placing.ok) text += SHIFT_PLACES_MORE;
  }
  return {std::move(text), placing.ok ? LINE_AMBER : LINE_RED};
}

std::string conqueror_name_text(const sim::Match& match, u16 realm) {
  return realm < match.players.size() ? match.players[realm].name : std::string("?");
}
std::string conqueror_world_text() { return "the world"; }

std::string_view bomb_kind_name(u8 kind) {
  constexpr std::array<std::string_view, 4> names{"Atom Bomb", "Hydrogen Bomb", "MIRV", "Warhead"};
  return kind < names.size() ? names[kind] : names[0];
}

}  // namespace wq::hud
