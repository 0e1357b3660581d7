#include "wq_net/lockstep/applier.h"

#include <algorithm>
#include <type_traits>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_net/wire/game_over.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/step.h"

namespace wq::net {

namespace {

using sim::Action;

constexpr u32 HASH_EVERY = 10;
constexpr u32 HASH_LAG_LIMIT = 14;

bool is_pause_order(const Action& a) {
  return a.is<Action::AskPause>() || a.is<Action::VotePause>() || a.is<Action::ResumePlay>();
}

std::optional<Action> decode(net::StampedAction& stamped) {
  auto action = sim::read_action_value(std::move(stamped.action));
  if (!action) return std::nullopt;
  return std::move(*action);
}

// Whether turn n reports its hash: every tenth turn, unless the client is more
// than 14 turns behind the newest it holds.
bool reports_hash(const Lockstep& ls, u32 n) {
  return n % HASH_EVERY == 0 && (!ls.newest_received || u64{*ls.newest_received} <= u64{n} + HASH_LAG_LIMIT);
}

void close_replay_after(Lockstep& ls, const Result<void>& r) {
  if (r) return;
  log::warn("wq_app::lockstep", "could not write to the online replay file: {}", r.error().chained());
  ls.online_replay.reset();
}

struct RefCheck {
  const sim::Match& m;
  bool tile(u32 t) const { return u64{t} < u64{m.map->width} * m.map->height; }
  bool tile_or_none(u32 t) const { return t == sim::NO_TILE || tile(t); }
  bool unit(u32 slot) const { return slot < m.units.size(); }
  bool realm(u16 r) const { return r < m.players.size(); }
  bool post(u32 t) const {
    if (!tile(t)) return false;
    const std::optional<u32> u = unit_at_tile(m, t);
    return u && *u < m.units.size() && m.units[*u].kind == sim::UnitKind::DefensePost;
  }
};

template <class T>
bool refs_valid(const T& a, const RefCheck& c) {
  using A = Action;
  if constexpr (std::is_same_v<T, A::Spawn> || std::is_same_v<T, A::Attack> || std::is_same_v<T, A::Boat> ||
                std::is_same_v<T, A::Build> || std::is_same_v<T, A::BuyWarship> || std::is_same_v<T, A::Nuke> ||
                std::is_same_v<T, A::MoveLeader> || std::is_same_v<T, A::MoveBunker> ||
                std::is_same_v<T, A::RecallHorse>) {
    return c.tile(a.tile);
  } else if constexpr (std::is_same_v<T, A::LaunchToward>) {
    return c.tile(a.toward);
  } else if constexpr (std::is_same_v<T, A::AirStance>) {
    return c.tile(a.airport);
  } else if constexpr (std::is_same_v<T, A::ShipStance> || std::is_same_v<T, A::RetreatBoat> ||
                       std::is_same_v<T, A::HoldFire> || std::is_same_v<T, A::FortressStance> ||
                       std::is_same_v<T, A::FortressHome> || std::is_same_v<T, A::FortressFollow> ||
                       std::is_same_v<T, A::Scuttle> || std::is_same_v<T, A::RefitFortress> ||
                       std::is_same_v<T, A::Demolish> || std::is_same_v<T, A::AbortNuke>) {
    return c.unit(a.unit);
  } else if constexpr (std::is_same_v<T, A::RequestAlliance>) {
    return c.realm(a.to);
  } else if constexpr (std::is_same_v<T, A::AcceptAlliance> || std::is_same_v<T, A::RejectAlliance>) {
    return c.realm(a.from);
  } else if constexpr (std::is_same_v<T, A::BreakAlliance> || std::is_same_v<T, A::ExtendAlliance> ||
                       std::is_same_v<T, A::DeclineRenewal>) {
    return c.realm(a.with);
  } else if constexpr (std::is_same_v<T, A::Embargo>) {
    return c.realm(a.target);
  } else if constexpr (std::is_same_v<T, A::DonateTroops> || std::is_same_v<T, A::DonateGold>) {
    return c.realm(a.to);
  } else if constexpr (std::is_same_v<T, A::UnitOrder>) {
    if (!c.unit(a.unit)) return false;
    if (const auto* t = std::get_if<sim::SatOrder::Tile>(&a.order.value)) return c.tile(t->tile);
    if (const auto* r = std::get_if<sim::SatOrder::Realm>(&a.order.value)) return c.realm(r->realm);
    return true;
  } else if constexpr (std::is_same_v<T, A::AimFortress> || std::is_same_v<T, A::MoveFortress>) {
    return c.unit(a.unit) && c.tile_or_none(a.tile);
  } else if constexpr (std::is_same_v<T, A::AimLaser>) {
    return c.tile_or_none(a.tile);
  } else if constexpr (std::is_same_v<T, A::Spearhead> || std::is_same_v<T, A::MoveWarship>) {
    return c.unit(a.unit) && c.tile(a.tile);
  } else if constexpr (std::is_same_v<T, A::SendFleet>) {
    return std::all_of(a.units.begin(), a.units.end(), [&](u32 u) { return c.unit(u); }) && c.tile(a.tile);
  } else if constexpr (std::is_same_v<T, A::AirFocus>) {
    return !a.target || c.realm(*a.target);
  } else if constexpr (std::is_same_v<T, A::UseItem>) {
    if (const auto* s = std::get_if<sim::ItemTarget::SiloAt>(&a.target.value)) return c.unit(s->silo) && c.tile(s->tile);
    if (const auto* t = std::get_if<sim::ItemTarget::Tile>(&a.target.value)) return c.tile(t->tile);
    return true;
  } else if constexpr (std::is_same_v<T, A::PickUpgrade>) {
    if (!c.tile(a.tile)) return false;
    const std::optional<u32> u = unit_at_tile(c.m, a.tile);
    return !u || (*u < c.m.units.size() && c.m.units[*u].kind == sim::pick_building(a.pick));
  } else if constexpr (std::is_same_v<T, A::Airlift>) {
    return c.tile(a.tile) && c.m.map->is_land(a.tile);
  } else if constexpr (std::is_same_v<T, A::AimCable>) {
    return c.post(a.post) && c.post(a.partner);
  } else if constexpr (std::is_same_v<T, A::AskPause>) {
    return std::all_of(a.away.begin(), a.away.end(), [&](u16 r) {
      return c.realm(r) && c.m.players[r].kind == sim::RealmKind::Player;
    });
  } else {
    return true;
  }
}

}  // namespace

std::optional<u32> unit_at_tile(const sim::Match& match, u32 tile) {
  if (tile >= match.tile_unit.size() || match.tile_unit[tile] == 0) return std::nullopt;
  return match.tile_unit[tile] - 1;
}

std::vector<u32*> order_unit_refs(Action& action) {
  return std::visit(
      [](auto& a) -> std::vector<u32*> {
        using T = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<T, Action::SendFleet>) {
          std::vector<u32*> refs;
          for (u32& u : a.units) refs.push_back(&u);
          return refs;
        } else if constexpr (std::is_same_v<T, Action::UseItem>) {
          if (auto* s = std::get_if<sim::ItemTarget::SiloAt>(&a.target.value)) return {&s->silo};
          return {};
        } else if constexpr (requires { requires std::is_same_v<decltype(a.unit), u32>; }) {
          return {&a.unit};
        } else {
          return {};
        }
      },
      action.value);
}

bool order_refs_valid(const Action& action, const sim::Match& match) {
  const RefCheck check{match};
  return std::visit([&](const auto& a) { return refs_valid(a, check); }, action.value);
}

TurnApplied apply_online_turn(Lockstep& ls, sim::Match& match) {
  const u32 n = ls.next_turn;
  const auto entry = ls.turn_store.find(n);
  if (entry == ls.turn_store.end()) return NoTurnReady{};
  const u32 s = match_step_count(match);
  if (u64{s} + ls.paused_turns != n)
    return fmt::format("the game has run {} turns and held {} but the next turn is {}: something else ticked it", s,
                       ls.paused_turns, n);
  std::vector<net::StampedAction> actions = std::move(entry->second);
  ls.turn_store.erase(entry);
  for (const net::StampedAction& a : actions)
    if (const std::optional<u16> realm = seat_realm(ls.seats, a.player)) ls.pause.last_heard[*realm] = n;

  // First pass: the pause orders leave the turn.
  std::vector<PauseOrder> pause_orders;
  std::vector<std::pair<u16, std::optional<Action>>> rest;  // (player, the order when it decoded)
  for (net::StampedAction& a : actions) {
    if (net::is_unreadable_order(a.action))
      log::warn("wq_app::lockstep", "turn {}: an order of player {} was nested too deep to read; every client drops it", n,
                a.player);
    std::optional<Action> decoded = decode(a);
    if (!decoded || !is_pause_order(*decoded)) {
      rest.emplace_back(a.player, std::move(decoded));
      continue;
    }
    const std::optional<u16> realm = seat_realm(ls.seats, a.player);
    if (!realm) {
      ++ls.stranger_orders;
    } else if (!order_refs_valid(*decoded, match)) {
      ++ls.refused_orders;
    } else {
      ++ls.pause_orders;
      pause_orders.push_back({*realm, std::move(*decoded)});
    }
  }
  const usize events_before = ls.pause.events.size();
  const auto [pause_turn, ignored] = pause_turn_step(ls.pause, n, pause_orders, match);
  ls.ignored_pause_orders += ignored;
  for (usize i = events_before; i < ls.pause.events.size(); ++i)
    log::info("wq_app::lockstep", "pause: {} at turn {}", pause_event_text(ls.pause.events[i].kind), n);

  if (pause_turn) {
    for (const auto& [player, decoded] : rest) {
      if (!seat_realm(ls.seats, player)) {
        ++ls.stranger_orders;
        continue;
      }
      ++ls.paused_drops;
      if (ls.own_player && player == *ls.own_player) ++ls.own_paused_drops;
    }
    ++ls.paused_turns;
    ++ls.next_turn;
    ls.last_turn_paused = true;
    if (reports_hash(ls, n)) {
      if (!ls.hash_cache || ls.hash_cache->first != s) ls.hash_cache = std::pair{s, sim::match_state_hash(match)};
      ls.outbox.push_back(net::client::Hash{n, ls.hash_cache->second});
    }
    return n;
  }

  ls.last_turn_paused = false;
  std::vector<sim::Intent> intents;
  intents.reserve(rest.size());
  for (auto& [player, decoded] : rest) {
    const std::optional<u16> realm = seat_realm(ls.seats, player);
    if (!realm) {
      ++ls.stranger_orders;
      continue;
    }
    if (!decoded) {
      ++ls.refused_orders;
      continue;
    }
    Action& action = *decoded;
    bool missing = false;
    for (u32* ref : order_unit_refs(action)) {
      const sim::UnitSlot slot = sim::unit_slot_index(match, *ref);
      if (!slot.found) {
        missing = true;
        break;
      }
      *ref = slot.slot;
    }
    if (missing) {
      ++ls.missing_unit_orders;
      continue;
    }
    if (action.is<Action::AutoExpand>()) {
      ++ls.game_only_orders;
      continue;
    }
    if (!order_refs_valid(action, match)) {
      ++ls.refused_orders;
      continue;
    }
    ++ls.realm_order_counts[*realm];
    intents.push_back({*realm, std::move(action)});
  }

  if (ls.online_replay) close_replay_after(ls, game::append_replay_lines(*ls.online_replay, s + 1, intents));
  sim::step_match(match, intents);
  ++ls.next_turn;

  const bool send = reports_hash(ls, n);
  if (send || ls.hash_log) {
    const u64 h = sim::match_state_hash(match);
    if (ls.hash_log) ls.hash_log->emplace_back(match_step_count(match), h);
    if (send) ls.outbox.push_back(net::client::Hash{n, h});
  }

  if (match.winner && !ls.game_over_sent) {
    ls.game_over_sent = true;
    if (ls.report_result && ls.own_player) {
      if (std::optional<GameOverReport> report = game_over_report(match, ls.seats.players, n, ls.rated_min_ticks)) {
        if (ls.false_winner_test) claim_false_winner(report->winners, ls.seats.players, *ls.own_player);
        ls.outbox.push_back(net::client::Result{report->turn, report->rated, std::move(report->winners)});
      }
    }
    ls.outbox.push_back(net::client::GameOver{n});
    if (ls.online_replay) close_replay_after(ls, game::write_replay_end(*ls.online_replay, match_step_count(match)));
  }
  return n;
}

}  // namespace wq::net
