#include "wq_app/captures/capture_helpers.h"
#include "wq_sim/game/land_war_record.h"

namespace wq::app {

std::optional<std::pair<u16, u32>> first_live_push(const sim::Match& match, std::optional<u16> realm,
                                                    std::span<const sim::Realm> stretch) {
  const auto push_of = [&match](u16 r) -> std::optional<std::pair<u16, u32>> {
    for (const sim::AttackState& a : match.attacks) {
      if (!a.finished && a.attacker == r && a.troops >= 1.0 && a.target != 0) return std::pair{r, a.id};
    }
    return std::nullopt;
  };
  if (realm) {
    if (auto push = push_of(*realm)) return push;
  }
  for (const sim::Realm& r : stretch) {
    if (!r.seated || !r.alive) continue;
    if (auto push = push_of(r.id)) return push;
  }
  return std::nullopt;
}

Fraction largest_research_factor(std::span<const u8> projects, u8 byte, Fraction start) {
  Fraction best = start;
  for (u8 p : projects) {
    Fraction f{1, 1};
    if (p == 4) f = {9, 10};
    if (p == 6 && (byte == 4 || byte == 9)) f = {3, 1};
    // a/b > c/d when a × d > c × b; the factors are small, so nothing overflows.
    if (static_cast<unsigned __int128>(f.num) * best.den > static_cast<unsigned __int128>(best.num) * f.den) best = f;
  }
  return best;
}

}  // namespace wq::app
