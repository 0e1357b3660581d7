#include "wq_game/campaign/patterns.h"

#include <array>
#include <string_view>
#include <type_traits>

#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::game {

namespace {

struct Fact {
  EventKind kind = EventKind::SpawnPhaseEnded;
  std::optional<u16> actor;
  std::optional<u16> other;
  std::optional<u32> tile;
  u8 unit_kind = NO_FILTER;
  u8 tech = NO_FILTER;
  std::optional<std::string_view> text;
};

struct Facts {
  std::array<Fact, 2> fact{};
  u8 count = 0;
  void add(Fact f) { fact[count++] = f; }
};

u8 kind_byte(auto k) { return static_cast<u8>(k); }

Facts facts_of(const sim::Event& e) {
  namespace ev = sim::events;
  using K = EventKind;
  Facts out;
  e.visit([&](const auto& x) {
    using T = std::remove_cvref_t<decltype(x)>;
    if constexpr (std::is_same_v<T, ev::SpawnPhaseEnded>) out.add({.kind = K::SpawnPhaseEnded});
    else if constexpr (std::is_same_v<T, ev::AttackStarted>) out.add({.kind = K::AttackStarted, .actor = x.attacker, .other = x.target});
    else if constexpr (std::is_same_v<T, ev::AttackEnded>) out.add({.kind = K::AttackEnded, .actor = x.attacker, .other = x.target});
    else if constexpr (std::is_same_v<T, ev::PlayerConquered>) out.add({.kind = K::PlayerConquered, .actor = x.by, .other = x.victim});
    else if constexpr (std::is_same_v<T, ev::Encircled>) out.add({.kind = K::Encircled, .actor = x.by, .other = x.victim, .tile = x.at});
    else if constexpr (std::is_same_v<T, ev::UnitBuilt>)
      out.add({.kind = K::UnitBuilt, .actor = x.owner, .tile = x.tile, .unit_kind = kind_byte(x.kind)});
    else if constexpr (std::is_same_v<T, ev::UnitUpgraded>)
      out.add({.kind = K::UnitUpgraded, .actor = x.owner, .tile = x.tile, .unit_kind = kind_byte(x.kind)});
    else if constexpr (std::is_same_v<T, ev::UnitCaptured>)
      out.add({.kind = K::UnitCaptured, .actor = x.to, .other = x.from, .tile = x.tile, .unit_kind = kind_byte(x.kind)});
    else if constexpr (std::is_same_v<T, ev::UnitDestroyed>)
      out.add({.kind = K::UnitDestroyed, .actor = x.by, .other = x.owner, .tile = x.tile, .unit_kind = kind_byte(x.kind)});
    else if constexpr (std::is_same_v<T, ev::TrainArrived>)
      out.add({.kind = K::TrainArrived, .actor = x.owner, .other = x.station_owner, .tile = x.tile});
    else if constexpr (std::is_same_v<T, ev::ResearchStarted>) out.add({.kind = K::ResearchStarted, .actor = x.owner, .tech = kind_byte(x.tech)});
    else if constexpr (std::is_same_v<T, ev::WarheadDelivered>) out.add({.kind = K::WarheadDelivered, .actor = x.owner, .tile = x.tile});
    else if constexpr (std::is_same_v<T, ev::FlightHit>) out.add({.kind = K::FlightHit, .actor = x.by, .other = x.owner});
    else if constexpr (std::is_same_v<T, ev::TradeCompleted>)
      out.add({.kind = K::TradeCompleted, .actor = x.from, .other = x.to, .tile = x.tile, .unit_kind = kind_byte(x.by)});
    else if constexpr (std::is_same_v<T, ev::BoatLaunched>)
      out.add({.kind = K::BoatLaunched, .actor = x.owner, .other = x.target_owner, .tile = x.tile});
    else if constexpr (std::is_same_v<T, ev::BoatLanded>) out.add({.kind = K::BoatLanded, .actor = x.owner, .tile = x.tile});
    else if constexpr (std::is_same_v<T, ev::WarshipOrdered>)
      out.add({.kind = K::WarshipOrdered, .actor = x.owner, .tile = x.tile, .unit_kind = kind_byte(sim::UnitKind::Warship)});
    else if constexpr (std::is_same_v<T, ev::ResearchDone>) out.add({.kind = K::ResearchDone, .actor = x.owner, .tech = kind_byte(x.tech)});
    else if constexpr (std::is_same_v<T, ev::NukeLaunched>)
      out.add({.kind = K::NukeLaunched, .actor = x.owner, .other = x.target_owner, .tile = x.target});
    else if constexpr (std::is_same_v<T, ev::NukeExploded>) out.add({.kind = K::NukeExploded, .actor = x.owner, .tile = x.tile});
    else if constexpr (std::is_same_v<T, ev::NukeIntercepted>)
      out.add({.kind = K::NukeIntercepted, .actor = x.by, .other = x.owner, .tile = x.tile});
    else if constexpr (std::is_same_v<T, ev::AllianceRequested>) out.add({.kind = K::AllianceRequested, .actor = x.from, .other = x.to});
    else if constexpr (std::is_same_v<T, ev::AllianceFormed>) {
      out.add({.kind = K::AllianceFormed, .actor = x.a, .other = x.b});
      out.add({.kind = K::AllianceFormed, .actor = x.b, .other = x.a});
    } else if constexpr (std::is_same_v<T, ev::AllianceBroken>) out.add({.kind = K::AllianceBroken, .actor = x.by, .other = x.with});
    else if constexpr (std::is_same_v<T, ev::Embargo>) out.add({.kind = K::Embargo, .actor = x.by, .other = x.target});
    else if constexpr (std::is_same_v<T, ev::Donation>) out.add({.kind = K::Donation, .actor = x.from, .other = x.to});
    else if constexpr (std::is_same_v<T, ev::Surrendered>) out.add({.kind = K::Surrendered, .actor = x.player});
    else if constexpr (std::is_same_v<T, ev::LastStand>) out.add({.kind = K::LastStand, .actor = x.player});
    else if constexpr (std::is_same_v<T, ev::Refused>) out.add({.kind = K::Refused, .actor = x.player, .text = x.reason});
  });
  return out;
}

bool realm_fits(const RealmMatch& want, std::optional<u16> realm, const sim::ScenarioState* seating) {
  if (want.tag == RealmMatch::Any) return true;
  if (!realm || !seating) return false;
  if (want.tag == RealmMatch::Player) return *realm == 1;
  if (want.tag == RealmMatch::Seat)
    return want.seat < seating->seat_realms.size() && seating->seat_realms[want.seat] == *realm;
  return false;
}

}  // namespace

bool match_trigger(const EventPattern& pattern, const sim::Event& event, const sim::Match& match) {
  const sim::ScenarioState* seating = match.scenario_state ? &*match.scenario_state : nullptr;
  const i64 scale = seating && seating->scale >= 2 ? seating->scale : 1;
  const Facts facts = facts_of(event);
  for (u8 i = 0; i < facts.count; ++i) {
    const Fact& f = facts.fact[i];
    if (f.kind != pattern.kind) continue;
    if (!realm_fits(pattern.actor, f.actor, seating) || !realm_fits(pattern.other, f.other, seating)) continue;
    if (pattern.unit_kind != NO_FILTER && pattern.unit_kind != f.unit_kind) continue;
    if (pattern.tech != NO_FILTER && pattern.tech != f.tech) continue;
    if (pattern.text && (!f.text || f.text->find(*pattern.text) == std::string_view::npos)) continue;
    if (pattern.near) {
      if (!f.tile || !match.map || match.map->width == 0) continue;
      const i64 x = static_cast<i64>(*f.tile % match.map->width) * scale;
      const i64 y = static_cast<i64>(*f.tile / match.map->width) * scale;
      const i64 dx = static_cast<i64>(static_cast<i32>(x - pattern.near->x));
      const i64 dy = static_cast<i64>(static_cast<i32>(y - pattern.near->y));
      const u64 r = pattern.near->radius;
      if (static_cast<u64>(dx * dx) + static_cast<u64>(dy * dy) > r * r) continue;
    }
    return true;
  }
  return false;
}

}  // namespace wq::game
