#include "wq_report/sweep_log.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/numfmt.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/unit.h"

namespace wq::report {

using sim::Match;
namespace ev = sim::events;

namespace {

constexpr u32 SWEEP_TICKS = 60;

std::string realm(const Match& m, u16 id) {
  return fmt::format("{} ({})", id, id < m.players.size() ? std::string_view(m.players[id].name) : std::string_view("?"));
}

std::string place(const Match& m, u32 tile) {
  const u32 w = m.map->width;
  return fmt::format("{},{}", tile % w, tile / w);
}

std::string_view source(bool from_high) { return from_high ? "satellite" : "wanderburg"; }

std::string target(std::optional<u32> attack) {
  return attack ? fmt::format("carriers of attack {}", *attack) : std::string("ground");
}

}  // namespace

std::string_view hull_cause_text(const sim::FortressHitCause& cause) {
  if (const auto* bomb = std::get_if<sim::FortressHitCause::Bomb>(&cause.value)) {
    switch (bomb->kind) {
      case sim::NukeKind::Atom: return "an atom bomb";
      case sim::NukeKind::Hydrogen: return "a hydrogen bomb";
      default: return "a MIRV warhead";
    }
  }
  if (std::holds_alternative<sim::FortressHitCause::Shell>(cause.value)) return "warships' shells";
  if (std::holds_alternative<sim::FortressHitCause::Orbital>(cause.value)) return "an orbital laser";
  return "another Wanderburg's gun";
}

void append_sweep_log_lines(std::string& out, const Match& m, std::span<const sim::Event> events) {
  const u32 t = m.tick;
  for (const sim::Event& e : events) {
    if (const auto* started = e.get_if<ev::SweepStarted>()) {
      out += fmt::format("t{} start {} {} -> {} {} tiles {} total {} at {}\n", t, source(started->from_high),
                         realm(m, started->owner), realm(m, started->victim), target(started->attack), started->tiles,
                         fmt_fixed(started->total, 0), place(m, started->at));
    } else if (const auto* strike = e.get_if<ev::OrbitalStrike>()) {
      out += fmt::format("t{} end {} {} -> {} {} tiles {} killed {} planned {}\n", t, source(strike->from_high),
                         realm(m, strike->owner), realm(m, strike->victim), target(strike->attack), strike->tiles,
                         fmt_fixed(strike->killed, 0), fmt_fixed(strike->planned, 0));
    } else if (const auto* breach = e.get_if<ev::Breached>()) {
      out += fmt::format("t{} breach {} -> {} tiles {} at {} open to t{}\n", t, realm(m, breach->owner),
                         realm(m, breach->victim), breach->tiles, place(m, breach->at), breach->ends);
    } else if (const auto* flat = e.get_if<ev::BeamFlattened>()) {
      out += fmt::format("t{} flattened {} {} -> {} {} at {}\n", t, source(flat->from_high), realm(m, flat->owner),
                         realm(m, flat->victim), sim::unit_kind_display_name(flat->kind), place(m, flat->tile));
    } else if (const auto* lost = e.get_if<ev::BeamLevelLost>()) {
      out += fmt::format("t{} levelled wanderburg {} -> {} {} at {} down to level {}\n", t, realm(m, lost->owner),
                         realm(m, lost->victim), sim::unit_kind_display_name(lost->kind), place(m, lost->tile),
                         lost->level);
    } else if (const auto* charge = e.get_if<ev::FortressCharging>()) {
      out += fmt::format("t{} charge wanderburg {} at {} fires t{}\n", t, realm(m, charge->owner), place(m, charge->tile),
                         charge->fires_at);
    } else if (const auto* hit = e.get_if<ev::FortressHit>()) {
      out += fmt::format("t{} hull struck {} by {} {} at {}: took {}, {} left, cold to t{}\n", t, realm(m, hit->owner),
                         realm(m, hit->by), hull_cause_text(hit->cause), place(m, hit->tile), fmt_fixed(hit->damage, 0),
                         fmt_fixed(hit->left, 0), hit->cold_until);
    } else if (const auto* down = e.get_if<ev::FortressDestroyed>()) {
      out += fmt::format("t{} hull destroyed {} by {} {} at {}\n", t, realm(m, down->owner), realm(m, down->by),
                         hull_cause_text(down->cause), place(m, down->tile));
    }
  }
  for (const sim::Sweep& s : m.space->orbital_strikes) {
    const usize len = s.path.size();
    const f64 last = len == 0 ? 0.0 : static_cast<f64>(len - 1);
    const f64 walked = std::min(static_cast<f64>(len) * static_cast<f64>(s.step) / SWEEP_TICKS, last);
    out += fmt::format("t{} burn {} {} -> {} age {}/{} walked {}/{} killed {}\n", t, source(s.from_high),
                       realm(m, s.owner), realm(m, s.victim), s.step, SWEEP_TICKS, fmt_fixed(walked, 1), len,
                       fmt_fixed(s.killed, 0));
  }
}

}  // namespace wq::report
