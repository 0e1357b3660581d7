// The match state hash: the stream of words, section by section, and the block
// writers of the parts that have a structure of their own.

#include "wq_sim/game/hash.h"

#include <bit>
#include <cstring>
#include <type_traits>

#include "wq_base/panic.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/research_record.h"
#include "wq_sim/game/space_record.h"

namespace wq::sim {

namespace {

constexpr u64 ABSENT = ~u64{0};

template <class T>
constexpr u64 w64(T v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? 1 : 0;
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<u64>(static_cast<std::underlying_type_t<T>>(v));
  } else {
    static_assert(std::is_unsigned_v<T>, "only unsigned values become words as they stand");
    return static_cast<u64>(v);
  }
}

inline u64 bits(f64 v) { return std::bit_cast<u64>(v); }

// A signed 32-bit value as its 32-bit pattern, zero-extended.
inline u64 pattern(i32 v) { return static_cast<u64>(static_cast<u32>(v)); }

// Whether a realm of the outsiders' records stands; its id must be a realm's.
inline bool realm_alive(const Match& m, u16 realm) {
  WQ_ASSERT(realm < m.players.size(), "an outsider record names no realm");
  return m.players[realm].alive;
}

template <class T>
u64 opt(const std::optional<T>& v) {
  return v ? w64(*v) : ABSENT;
}

// Calls `f(t)` for every index t whose element is not zero, passing over blocks
// of 64 zero elements whole. Inlined with its callers' lambdas even in an
// unoptimised build (see fnv_fold_u64).
template <class T, class F>
[[gnu::always_inline]] inline void for_each_set(const std::vector<T>& v, F&& f) {
  constexpr usize BLOCK = 64;
  const usize n = v.size();
  const T* p = v.data();
  usize i = 0;
  for (; i + BLOCK <= n; i += BLOCK) {
    // Eight bytes a step: the unoptimised build then loops an eighth as often.
    u64 any = 0;
    for (usize k = 0; k < BLOCK * sizeof(T); k += 8) {
      u64 w;
      __builtin_memcpy(&w, reinterpret_cast<const unsigned char*>(p + i) + k, 8);
      any |= w;
    }
    if (any == 0) continue;
    for (usize k = 0; k < BLOCK; ++k)
      if (p[i + k] != 0) f(static_cast<u32>(i + k));
  }
  for (; i < n; ++i)
    if (p[i] != 0) f(static_cast<u32>(i));
}

// Runs `f` with a sink that folds into a local copy of a running hash, written
// back at the end: a loop over every owned tile folds hundreds of thousands of
// words, and a state kept in the caller's sink is stored and loaded again for
// each of them, which lengthens the chain of dependent multiplications.
template <class Sink, class F>
void fold_locally(Sink& s, F&& f) {
  if constexpr (std::is_same_v<Sink, HashState>) {
    HashState local{s.state};
    f(local);
    s.state = local.state;
  } else {
    f(s);
  }
}

// A path: its length, then the step, then each tile.
template <class Sink>
void path(Sink& s, const std::vector<u32>& tiles, u64 step) {
  s.word(tiles.size());
  s.word(step);
  for (u32 t : tiles) s.word(t);
}

template <class Sink>
void list(Sink& s, const std::vector<u32>& values) {
  s.word(values.size());
  for (u32 v : values) s.word(v);
}

// ---------------------------------------------------------------- unit data

template <class Sink>
struct UnitDataWords {
  Sink& s;

  void operator()(const UnitData::Structure& d) {
    s.word(1);
    s.word(d.level);
    s.word(d.cooldown_until);
    s.word(d.ready_at);
    s.word(d.pending);
    list(s, d.reloads);
  }
  void operator()(const UnitData::Transport& d) {
    s.word(2);
    path(s, d.path, d.step);
    s.word(bits(d.troops));
    s.word(d.target);
    s.word(d.landing);
    s.word(w64(d.returning));
    if (d.pace) {
      s.word(0x50ACE00000000000);
      s.word(u64{d.pace->second} | u64{d.pace->first} << 32);
    }
    if (d.hits != 0) {
      s.word(0x475245454B484954);
      s.word(d.hits);
    }
  }
  void operator()(const UnitData::Train& d) {
    s.word(3);
    path(s, d.path, d.step);
    s.word(d.dest);
    s.word(d.visited);
    if (d.arms) s.word(1);
    if (d.wing != Wing::None) {
      s.word(0xA2A0000000000000);
      s.word(w64(d.wing));
    }
  }
  void operator()(const UnitData::Satellite& d) {
    s.word(4);
    s.word(w64(d.kind));
    s.word(bits(d.x));
    s.word(bits(d.y));
    s.word(bits(d.vx));
    s.word(bits(d.vy));
    s.word(d.next_act);
    s.word(d.order.value.index() + 1);
    std::visit(
        [this](const auto& o) {
          using T = std::remove_cvref_t<decltype(o)>;
          if constexpr (std::is_same_v<T, SatOrder::Tile>) s.word(o.tile);
          if constexpr (std::is_same_v<T, SatOrder::Realm>) s.word(o.realm);
          if constexpr (std::is_same_v<T, SatOrder::Front>) s.word(o.attack);
        },
        d.order.value);
  }
  void operator()(const UnitData::Fortress& d) {
    s.word(5);
    s.word(bits(d.health));
    path(s, d.path, d.step);
    s.word(d.next_shot);
    s.word(d.stunned_until);
    if (d.blast_cold_until != 0) s.word(d.blast_cold_until);
    s.word(w64(d.hold));
    s.word(d.aim ? u64{d.aim->first} << 32 | d.aim->second : ABSENT);
    s.word(opt(d.charge_from));
    s.word(opt(d.scuttle_at));
    s.word(d.quiet);
    if (d.aim_front) s.word(*d.aim_front | u64{0xA1F0} << 48);
    if (d.stance == GunStance::Support) s.word(0x57A0000000000001);
    if (d.order != FortressOrder::Sent) s.word(w64(d.order) | u64{0x0D0E} << 48);
    if (d.level != 1) s.word(d.level | u64{0x1E7E} << 48);
    if (d.ready_at != 0) s.word(d.ready_at | u64{0x7A4D} << 48);
    if (d.refit_until != 0) s.word(d.refit_until | u64{0x4EF1} << 48);
    if (d.gait != 0) s.word(d.gait | u64{0x6A17} << 48);
    const HullClaim& c = d.claim;
    if (c.taken_from != 0 || c.retake_ticks != 0 || c.doomed_by != 0 || c.douse_ticks != 0) {
      s.word(c.retake_ticks | u64{c.taken_from} << 32 | u64{0xC1A1} << 48);
      s.word(c.douse_ticks | u64{c.doomed_by} << 32 | u64{0xD00E} << 48);
    }
    if (d.struck_until != 0) s.word(d.struck_until | u64{0x57C4} << 48);
    if (d.halted_by) s.word(*d.halted_by | u64{0x4A17} << 48);
  }
  void operator()(const UnitData::Stronghold& d) {
    s.word(13);
    s.word(w64(d.keep) + 1);
    s.word(d.hits);
    s.word(d.next_shell);
    s.word(d.siege | u64{d.told} << 32);
  }
  void operator()(const UnitData::Leader& d) {
    s.word(14);
    s.word(w64(d.sister) << 2 | w64(d.inside) << 1 | w64(d.enter));
    path(s, d.path, d.step);
  }
  void operator()(const UnitData::Convoy& d) {
    s.word(6);
    path(s, d.path, d.step);
    s.word(d.dest);
  }
  void operator()(const UnitData::Fighter& d) {
    s.word(7);
    s.word(d.home);
    s.word(bits(d.x));
    s.word(bits(d.y));
    s.word(d.planes);
    s.word(d.fuel);
    std::visit(
        [this](const auto& job) {
          using T = std::remove_cvref_t<decltype(job)>;
          if constexpr (std::is_same_v<T, FighterJob::Patrol>) s.word(1);
          if constexpr (std::is_same_v<T, FighterJob::Support>) s.word(u64{job.attack} << 8 | 2);
          if constexpr (std::is_same_v<T, FighterJob::Engage>) s.word(3);
          if constexpr (std::is_same_v<T, FighterJob::Intercept>) s.word(4);
          if constexpr (std::is_same_v<T, FighterJob::Return>) s.word(5);
          if constexpr (std::is_same_v<T, FighterJob::Sweep>) s.word(u64{job.target} << 8 | 6);
        },
        d.job.value);
    s.word(bits(d.tx));
    s.word(bits(d.ty));
  }
  void operator()(const UnitData::TradePlane& d) {
    s.word(8);
    s.word(bits(d.x));
    s.word(bits(d.y));
    s.word(d.dest_airport);
    s.word(d.dest_owner);
    s.word(bits(d.route_len));
  }
  void operator()(const UnitData::TradeShip& d) {
    s.word(9);
    path(s, d.path, d.step);
    s.word(d.dest_owner);
    s.word(d.dest_port);
    s.word(bits(d.route_len));
    s.word(d.safe_until);
    if (d.held_until != 0) {
      s.word(0x48454C4400000000);
      s.word(d.held_until);
    }
  }
  void operator()(const UnitData::Warship& d) {
    s.word(10);
    s.word(bits(d.health));
    s.word(d.patrol_center);
    s.word(d.patrol_target);
    s.word(opt(d.target));
    s.word(d.next_shot);
    path(s, d.path, d.step);
    std::visit(
        [this](const auto& m) {
          using T = std::remove_cvref_t<decltype(m)>;
          if constexpr (std::is_same_v<T, ShipMend::Patrol>) s.word(0);
          if constexpr (std::is_same_v<T, ShipMend::Retreat>) s.word(m.port | u64{1} << 32);
          if constexpr (std::is_same_v<T, ShipMend::Docked>) s.word(m.port | u64{2} << 32);
        },
        d.mend.value);
    s.word(d.manual_until);
    if (!d.boat_waits.empty()) {
      s.word(0x52454C4F41440000);
      s.word(d.boat_waits.size());
      for (u64 v : d.boat_waits) s.word(v >> 32 | v << 32);
    }
  }
  void operator()(const UnitData::Nuke& d) {
    s.word(11);
    s.word(w64(d.kind));
    s.word(bits(d.x));
    s.word(bits(d.y));
    s.word(d.target);
    s.word(d.target_owner);
    s.word(d.from);
    s.word(d.launch_at);
    s.word(d.doomed_at);
    s.word(d.doomed_by);
    list(s, d.rolled);
    s.word(bits(d.cost));
  }
  void operator()(const UnitData::Shell& d) {
    // `from` is not part of the state that matters to later ticks' outcome.
    s.word(12);
    s.word(d.target);
    s.word(bits(d.x));
    s.word(bits(d.y));
    s.word(bits(d.speed));
    s.word(d.expires);
    if (d.warning) s.word(0x5741524E00000000);
  }
};

// ---------------------------------------------------------------- sections

// Section 9: one realm (never realm 0).
template <class Sink>
void realm_words(const Realm& r, std::span<const u32> border, Sink& s) {
  s.word(bits(r.troops));
  s.word(bits(r.workers));
  s.word(bits(r.gold));
  s.word(bits(r.troop_ratio));
  s.word(bits(r.attack_ratio));
  s.word(r.tiles);
  s.word(w64(r.seated));
  s.word(w64(r.alive));
  s.word(opt(r.start));
  s.word(r.traitor_until);
  s.word(r.entered_at);
  s.word(w64(r.auto_expand));
  if (r.claim_pause_until != 0) {
    s.word(0xC1A14401);
    s.word(r.claim_pause_until);
  }
  if (r.air_focus) {
    s.word(0xA1F0C005);
    s.word(*r.air_focus);
  }
  if (r.withdrawn) s.word(0x3A2DE400);
  if (r.outsider) s.word(r.outsider_group | u64{0x0000007574530000});
  s.word(r.in_team ? u64{r.team} : ABSENT);
  s.word(opt(r.conquered_by));
  s.word(r.last_attacker ? u64{r.last_attacker->tick} | u64{r.last_attacker->attacker} << 32 : ABSENT);
  s.word(border.size());
  for (u32 t : border) s.word(t);
  bool bought = false;
  for (u32 b : r.bought) bought |= b != 0;
  if (bought) {
    s.word(0xB11D0001);
    for (usize k = 0; k < 21; ++k) s.word(r.bought[k]);
  }
  // The bots read it, so it is part of the state.
  if (r.last_nuked_by) {
    s.word(0x4E554B4544000000 | r.last_nuked_by->attacker);
    s.word(r.last_nuked_by->tick);
  }
}

// Section 11: one attack (see `AttackState` for how its fields fill the words).
template <class Sink>
void attack_words(const AttackState& a, Sink& s) {
  s.word(a.id);
  s.word(bits(a.troops));
  s.word(a.attacker | u64{a.target} << 16);
  s.word(a.retreat_kind != NO_RETREAT ? w64(a.retreat_at) : ABSENT);
  s.word(a.started_at);
  s.word(w64(a.retreating) | w64(a.finished) << 1);
  hash_attack_front(a, s);
}

// Section 31: one pending laser strike (the record's words in order: satellite,
// due; owner, victim; side; order; attack; tile and fired; path).
template <class Sink>
void strike_warning_words(const StrikeWarning& a, Sink& s) {
  s.word((u64{a.satellite} << 32 | a.due) ^ 0x57A1000000000000);
  s.word(a.victim | u64{a.owner} << 32);
  s.word(a.side);
  std::visit(
      [&s](const auto& o) {
        using T = std::remove_cvref_t<decltype(o)>;
        if constexpr (std::is_same_v<T, SatOrder::Auto>) s.word(1);
        if constexpr (std::is_same_v<T, SatOrder::Hold>) s.word(2);
        if constexpr (std::is_same_v<T, SatOrder::Tile>) s.word(u64{o.tile} << 8 | 3);
        if constexpr (std::is_same_v<T, SatOrder::Realm>) s.word(u64{o.realm} << 8 | 4);
        if constexpr (std::is_same_v<T, SatOrder::Front>) s.word(u64{o.attack} << 8 | 5);
      },
      a.order.value);
  s.word(opt(a.attack));
  s.word(u64{a.tile} << 1 | w64(a.fired));
  list(s, a.path);
}

// Section 32: one running sweep.
template <class Sink>
void sweep_words(const Sweep& o, Sink& s) {
  s.word(o.owner);
  s.word(o.victim);
  s.word(o.step);
  s.word(bits(o.from_x));
  s.word(bits(o.from_y));
  s.word(opt(o.satellite));
  s.word(w64(o.from_high));
  if (!o.from_high) s.word(opt(o.gun));
  if (o.attack) s.word(*o.attack | 0xC4AF000000000000);
  s.word(bits(o.planned));
  s.word(bits(o.killed));
  list(s, o.path);
  if (!o.fortresses_hit.empty()) list(s, o.fortresses_hit);
  if (o.flattened != 0 || !o.levelled.empty()) {
    s.word(o.flattened);
    list(s, o.levelled);
  }
}

// Section 44: the culture words of one realm with a culture.
template <class Sink>
void culture_words(const Realm& r, Sink& s) {
  s.word(w64(r.culture) | u64{r.id} << 32 | u64{0xC0} << 48);
  s.word(r.culture_value | u64{r.culture_level} << 32);
  s.word(opt(r.culture_since));
  if (!r.item_running) {
    s.word(ABSENT);
  } else {
    const CultureItem& item = *r.item_running;
    s.word(item.started | w64(item.kind) << 32);
    s.word(item.ends);
    const ItemAim& aim = item.aim;
    const u64 variant = u64{aim.variant} << 60;
    switch (aim.variant) {
      case 0:
        s.word(0);
        break;
      case 1:
        s.word(variant | aim.a);
        break;
      case 2:
        s.word(variant | aim.b);
        s.word(aim.a);
        break;
      default:
        s.word(variant | aim.a);
        s.word(aim.c | u64{aim.d} << 32);
        break;
    }
  }
  for (u64 v : r.culture_stats) s.word(v);
}

// Section 45: the picks.
template <class Sink>
void picks_words(const Match& m, Sink& s) {
  if (m.picks.empty()) return;
  s.word(m.picks.size() | u64{0x91C5} << 48);
  for (const auto& [tile, p] : m.picks) {
    s.word(p.active_at | u64{tile} << 32);
    s.word(w64(p.changed) | w64(p.tarp) << 1 | w64(p.kind) << 8 | u64{p.serial} << 32);
    s.word(opt(p.mines_spent_at));
    if (p.paid > 0.0) {
      s.word(tile | u64{0x9A1D} << 48);
      s.word(bits(p.paid));
    }
  }
}


// Sections 39 and 40: the settings that the state depends on, the flag, the tour
// stages and the outsiders.
template <class Sink>
void settings_words(const Match& m, Sink& s) {
  const Settings& st = m.settings;
  if (st.match_ticks != 0) s.word(st.match_ticks | u64{0xE0} << 32);
  if (st.hegemony) s.word(u64{0xE1} << 32);
  if (st.mode != Mode::Classic) s.word(w64(st.mode) | u64{0x00004D4F44450000});
  if (!st.team_of.empty()) {
    s.word(st.team_of.size() | u64{0x00007EA40F000000});
    for (u8 t : st.team_of) s.word(t);
  }
  if (st.ai_teams == AiTeams::Own) s.word(0x00007EA4A1000001);
  if (st.side_win_percent) {
    s.word(0x00007EA451000000);
    s.word(bits(*st.side_win_percent));
  }
  if (st.vs_ai) {
    s.word(0x0000564149000000);
    hash_waves(m.modes->vs_ai_state, s);
  }
  if (st.starts) hash_starts(*st.starts, s);
  if (m.flag) {
    s.word(m.flag->wardens | u64{m.flag->tile} << 16 | u64{0x9A55} << 48);
    hash_flag_state(m.flag->held, s);
  }
  if (!m.modes->stage_winners.empty()) {
    s.word(m.modes->stage_winners.size() | u64{0x5455520000000000});
    for (u16 r : m.modes->stage_winners) s.word(r);
  }

  if (!st.outsiders) return;
  const Outsiders& outsiders = *st.outsiders;
  hash_outsiders(outsiders, s);
  for (const LiveOutsider& o : m.modes->outsider_state)
    if (o.warned) {
      s.word(o.realm | u64{0x4F555457} << 32);
      s.word(o.arrival_tick);
    }
  for (const OutsiderEvent& e : m.modes->outsider_events) {
    s.word(e.realm | u64{0x4F555446} << 32);
    s.word(e.tiles | u64{e.tick} << 32);
  }
  for (usize k = 0; k < m.modes->outsider_state.size(); ++k) {
    const LiveOutsider& o = m.modes->outsider_state[k];
    if (!o.warned || k >= outsiders.cast.size()) continue;
    const auto& how = outsiders.cast[k].how.value;
    if (!std::holds_alternative<Entry::Landings>(how) && !std::holds_alternative<Entry::Drop>(how)) continue;
    s.word((u64{o.sites.size()} << 16 | o.victims.size()) | 0x4F55544400000000);
    for (u32 v : o.sites) s.word(v);
    for (u16 v : o.victims) s.word(v);
    if (realm_alive(m, o.realm)) {
      s.word(o.home_tiles.size() | u64{0x4F55544C} << 32);
      for (u32 v : o.home_tiles) s.word(v);
    }
  }
  for (const LiveOutsider& o : m.modes->outsider_state) {
    const u64 realm = o.realm;
    if (realm_alive(m, o.realm)) {
      s.word(realm | u64{0x4F555441} << 32);
      s.word(bits(o.troops_at_arrival));
      s.word(bits(o.land_share_at_arrival));
    }
    if (o.target) s.word(*o.target | realm << 16 | u64{0x4F555454} << 32);
    if (o.beaten_since) {
      s.word(realm | u64{0x4F555453} << 32);
      s.word(*o.beaten_since);
    }
    if (o.wave) {
      s.word(realm | u64{0x4F555452} << 32);
      s.word(o.wave->value);
      s.word(o.wave->wide);
    }
    if (!o.boats.empty()) {
      s.word(o.boats.size() | realm << 16 | u64{0x4F555442} << 32);
      for (u32 v : o.boats) s.word(v);
    }
    if (!o.spared.empty()) {
      s.word(o.spared.size() | realm << 16 | u64{0x4F555443} << 32);
      for (const auto& [a, b] : o.spared) s.word(b | u64{a} << 32);
    }
    if (!o.struck.empty()) {
      s.word(o.struck.size() | realm << 16 | u64{0x4F555448} << 32);
      for (u16 v : o.struck) s.word(v);
    }
    if (o.last_strike) {
      s.word(realm | u64{0x4F55544E} << 32);
      s.word(*o.last_strike);
    }
    // An outsider that came and is gone again: its record stays closed to the
    // clock, which its realm alone no longer shows.
    if (o.arrived && !realm_alive(m, o.realm)) s.word(realm | u64{0x4F555447} << 32);
  }
  if (!m.closed_mountains.empty()) s.word(m.closed_mountains.size() | u64{0x4F55545741000000});
}

// Section 43, the settings among the match scalars.
template <class Sink>
void scalar_settings_words(const Match& m, Sink& s) {
  const Settings& st = m.settings;
  s.word(st.early_grace_ticks | u64{0xE6} << 32);
  if (st.strategy_for.empty()) return;
  s.word(u64{0xEE} << 32);
  for (const auto& [name, strategy] : st.strategy_for) {
    s.word(w64(strategy));
    s.word(name.size());
    for (char c : name) s.word(static_cast<u8>(c));
  }
}

// A pair of coordinates or a ring vertex: the second value low, the first high.
inline u64 point_word(i32 first, i32 second) { return pattern(second) | pattern(first) << 32; }

}  // namespace

// ---------------------------------------------------------------- blocks

template <class Sink>
void hash_bytes(std::string_view bytes, Sink& s) {
  s.word(bytes.size());
  usize i = 0;
  while (i < bytes.size()) {
    const usize k = std::min<usize>(8, bytes.size() - i);
    u64 chunk = 0;
    for (usize j = 0; j < k; ++j) chunk = chunk << 8 | static_cast<u8>(bytes[i + j]);
    s.word(chunk);
    i += k;
  }
}

template <class Sink>
void hash_unit_data(const UnitData& data, Sink& s) {
  std::visit(UnitDataWords<Sink>{s}, data.value);
}

template <class Sink>
void hash_scenario_state(const ScenarioState& st, Sink& s) {
  s.word(0x5343454E4152494F);
  s.word(st.seat_realms.size());
  for (u16 r : st.seat_realms) s.word(r);
  s.word(st.tribe_realms.size());
  for (u16 r : st.tribe_realms) s.word(r);
  s.word(st.locked.size());
  for (u8 k : st.locked) s.word(k);
  s.word(static_cast<u64>(static_cast<i64>(st.scale)));
  if (st.has_spawn_ring) {
    s.word(pattern(st.spawn_ring_y) | pattern(st.spawn_ring_x) << 32);
    s.word(st.spawn_ring_r);
  }
  for (u64 w : st.rng.s) s.word(w);
  s.word(st.beat_counts_a.size());
  const usize beats = std::min(st.beat_counts_a.size(), st.beat_counts_b.size());
  for (usize i = 0; i < beats; ++i) s.word(st.beat_counts_b[i] | u64{st.beat_counts_a[i]} << 32);
  for (const SeatFlags& f : st.seat_flags)
    s.word(w64(f.asleep) | w64(f.peaceful) << 1 | w64(f.waiting) << 2 | w64(f.asleep_pending) << 3 |
           w64(f.peaceful_pending) << 4);
  s.word(st.marks.size());
  for (const ScenarioMark& mk : st.marks) {
    s.word(mk.a | u64{mk.d} << 32);
    s.word(mk.c | u64{mk.b} << 32);
  }
  if (!st.wild.empty()) {
    s.word(st.wild.size());
    for (const WildCircle& c : st.wild) {
      s.word(pattern(c.y) | pattern(c.x) << 32);
      s.word(c.radius);
    }
  }
}

template <class Sink>
void hash_attack_front(const AttackState& a, Sink& s) {
  s.word(a.taken);
  s.word(bits(a.committed));
  s.word(a.queue.size());
  for (const auto& [key, tile] : a.queue) {
    s.word(static_cast<u64>(key));
    s.word(tile);
  }
  s.word(a.front.size());
  for (u32 t : a.front) s.word(t);
  for (u64 w : a.rng) s.word(w);
  if (a.lead != LEAD_PLAIN) {
    s.word(0x5EA44EAD);
    s.word(a.lead_unit);
    s.word(a.lead_tile);
    if (a.lead == LEAD_RETAKE) s.word(0x2E7ACE00);
  }
  if (a.retreat_kind != NO_RETREAT) {
    s.word(0x02E72EA7);
    s.word(a.retreat_arg);
    s.word(bits(a.retreat_loss));
  }
  // A NaN counts as not 0.0.
  if (!(a.pace_carry == 0.0)) {
    s.word(0xCA2240);
    s.word(bits(a.pace_carry));
  }
  if (a.flags != 0 || a.origin != 0) {
    s.word(0x1A4D1460);
    s.word(a.origin | u64{a.flags} << 32);
  }
}

template <class Sink>
void hash_peace(const Peace& p, Sink& s) {
  s.word(0x5045414345204F4E);
  s.word(u64{p.ended} | u64{p.until} << 32);
  s.word(p.pairs.size());
  for (const auto& [a, b] : p.pairs) s.word(b | u64{a} << 16);
}

template <class Sink>
void hash_breach_record(const Breach& b, Sink& s) {
  s.word(b.victim | u64{b.realm} << 32);
  s.word(b.ends | u64{b.unit} << 32);
  list(s, b.tiles);
  list(s, b.list);
}

template <class Sink>
void hash_vs_ai(const VsAiState& v, Sink& s) {
  s.word(v.waves_sent | u64{v.next_wave} << 32);
  if (!v.plan) return;
  s.word(v.plan->launch_at | u64{0x57415645} << 32);
  s.word(v.plan->entries.size());
  for (const WaveEntry& e : v.plan->entries) {
    s.word(e.target | u64{e.nation} << 32);
    if (e.through == 1) s.word(e.via | u64{e.nation} << 16 | u64{0x54485255} << 32);
  }
}

template <class Sink>
void hash_flag_state(const std::map<u16, u32>& state, Sink& s) {
  s.word(state.size() | u64{0x401DC10C} << 32);
  for (const auto& [realm, v] : state) s.word(v | u64{realm} << 32);
}

template <class Sink>
void hash_starts(const Starts& st, Sink& s) {
  s.word(0x5354415254000000);
  if (!st.points.empty()) {
    s.word(st.points.size() | u64{0x5354500100000000});
    for (const StartPoint& p : st.points) {
      s.word(point_word(p.x, p.y));
      hash_bytes(p.name, s);
    }
  }
  if (!st.open.empty()) {
    s.word(st.open.size() | u64{0x5354500200000000});
    for (u8 i : st.open) s.word(i);
  }
  if (!st.zones.empty()) {
    s.word(st.zones.size() | u64{0x5354500300000000});
    for (const Zone& z : st.zones) {
      s.word(point_word(z.x, z.y));
      s.word((z.team ? u64{*z.team} : u64{0xFFFF}) | pattern(z.r) << 16);
    }
  }
  if (!st.forbidden.empty()) {
    s.word(st.forbidden.size() | u64{0x5354500400000000});
    for (const auto& c : st.forbidden) {
      s.word(point_word(c.x, c.y));
      s.word(pattern(c.r));
    }
  }
  if (st.objective) {
    s.word(0x5354500500000000);
    s.word(point_word(st.objective->x, st.objective->y));
  }
  if (st.ring_r) s.word(pattern(*st.ring_r) | u64{0x5354500600000000});
  if (!st.stages.empty()) {
    s.word(st.stages.size() | u64{0x5354500700000000});
    for (const Stage& g : st.stages) {
      s.word(point_word(g.x, g.y));
      s.word(pattern(g.r));
      hash_bytes(g.name, s);
    }
  }
}

template <class Sink>
void hash_outsiders_config(const Outsiders& o, Sink& s) {
  auto rings = [&s](const std::vector<std::vector<Position>>& list) {
    for (const auto& ring : list) {
      s.word(ring.size());
      for (const Position& p : ring) s.word(point_word(p.x, p.y));
    }
  };
  s.word(o.arrival_ticks | u64{0x4F555453} << 32);
  s.word(o.cast.size() | w64(o.strength) << 16 | u64{0x4F55545301000000});
  for (const Outsider& c : o.cast) {
    hash_bytes(c.name, s);
    hash_bytes(c.flag, s);
    s.word(c.after_ticks);
    std::visit(
        [&](const auto& how) {
          using T = std::remove_cvref_t<decltype(how)>;
          if constexpr (std::is_same_v<T, Entry::Door>) {
            s.word(how.rings.size() | pattern(how.divisor) << 16 | u64{0x4F55545302000000});
            rings(how.rings);
          } else if constexpr (std::is_same_v<T, Entry::Island>) {
            s.word(pattern(how.divisor) << 16 | u64{0x4F55545303000000});
            s.word(point_word(how.at.x, how.at.y));
            s.word(pattern(how.r));
            s.word(how.seed);
          } else if constexpr (std::is_same_v<T, Entry::Landings>) {
            s.word(0x4F55545304000000);
            s.word(u64{how.count} << 32 | pattern(how.r));
          } else {
            s.word(how.pods | u64{0x4F55545305000000});
            s.word(pattern(how.r) << 32 | pattern(how.ring));
          }
        },
        c.how.value);
  }
  for (usize i = 0; i < o.cast.size(); ++i) {
    const auto& places = o.cast[i].places;
    if (places.empty()) continue;
    s.word(places.size() | u64{i} << 16 | u64{0x4F55545307000000});
    for (const Position& p : places) s.word(point_word(p.x, p.y));
  }
  if (!o.walls.empty()) {
    s.word(o.walls.size() | pattern(o.wall_divisor) << 16 | u64{0x4F55545306000000});
    rings(o.walls);
  }
}

// ---------------------------------------------------------------- the stream

template <class Sink>
void write_match_state(const Match& m, Sink& s) {
  // 1. Header.
  s.word(m.tick);
  s.word(m.next_attack_id);
  s.word(w64(m.spawn_phase));
  if (m.start_now) s.word(0x57474E4F);
  s.word(opt(m.winner));
  if (m.playing_on) s.word(0x0000504C41594F4E);
  if (m.whole_world) s.word(*m.whole_world ^ 0x574F524C44000000);
  if (m.scenario_state) hash_scenario_state(*m.scenario_state, s);
  for (u64 w : m.rng.s) s.word(w);

  // 2. Owners.
  fold_locally(s, [&](auto& h) {
    const u16* owner = m.tile_owner.data();
    for_each_set(m.tile_owner, [&](u32 t) __attribute__((always_inline)) { h.word(owner[t] | u64{t} << 16); });
  });

  // 3, 4, 5. Fallout.
  s.word(m.fallout_tiles);
  s.word(m.mirvs_fired);
  const auto* fallout_since = m.fallout_since.data();
  const auto* fallout_ends = m.fallout_ends.data();
  for_each_set(m.fallout, [&](u32 t) __attribute__((always_inline)) { s.word(fallout_since[t] | u64{t} << 32); });
  for_each_set(m.fallout, [&](u32 t) __attribute__((always_inline)) { s.word(fallout_ends[t] | u64{t} << 32); });
  s.word(m.fallout_queue.size());
  for (const auto& [ends, tile] : m.fallout_queue) s.word(ends | u64{tile} << 32);

  // 6, 7. Scorched ground.
  auto scorch = [&](const std::map<u32, u32>& ticks, const std::deque<std::pair<u32, u32>>& queue) {
    if (ticks.empty() && queue.empty()) return;
    s.word(ticks.size());
    for (const auto& [tile, tick] : ticks) s.word(tick | u64{tile} << 32);
    s.word(queue.size());
    for (const auto& [tile, tick] : queue) s.word(tick | u64{tile} << 32);
  };
  scorch(m.blast_scorch_ticks, m.blast_scorch_queue);
  scorch(m.space_scorch_ticks, m.space_scorch_queue);

  // 8. Closed regions.
  if (m.closed_on != 0) {
    s.word(m.closed_on | 0xC105ED0000000000);
    for_each_set(m.closed_mask, [&](u32 t) { s.word(t); });
  }

  // 9. Realms, from realm 1.
  for (usize r = 1; r < m.players.size(); ++r) {
    realm_words(m.players[r], border_tiles(m, static_cast<u16>(r)), s);
  }

  // 10. Live units.
  for (const Unit& u : m.units) {
    if (!u.alive) continue;
    s.word(u.tile | u64{u.owner} << 24 | w64(u.kind) << 40);
    s.word(u.index);
    hash_unit_data(u.data, s);
  }

  // 11. Attacks.
  for (const AttackState& a : m.attacks) attack_words(a, s);

  // 12. Diplomacy lists.
  for (const Alliance& a : m.diplomacy->alliances) {
    s.word(a.since | u64{a.b} << 32 | u64{a.a} << 48);
    s.word(a.until);
  }
  for (const AllianceRequest& q : m.diplomacy->alliance_requests) s.word(q.tick | u64{q.asked} << 32 | u64{q.asking} << 48);
  for (const RenewalRequest& q : m.diplomacy->renewal_requests) s.word(q.tick | u64{q.asked} << 32 | u64{q.asking} << 48);
  if (!m.diplomacy->declined_renewals.empty()) {
    s.word(0x52454E4557444543);
    s.word(m.diplomacy->declined_renewals.size());
    for (const DeclinedRenewal& d : m.diplomacy->declined_renewals)
      s.word(d.tick | u64{d.asking} << 32 | u64{d.declining} << 48);
  }

  // 13. Peace.
  if (m.diplomacy->peace) hash_peace(*m.diplomacy->peace, s);

  // 14. Realm-pair maps.
  for (const auto& [pair, v] : m.diplomacy->blocked_pairs) s.word(v | u64{pair.second} << 32 | u64{pair.first} << 48);
  for (const auto& [pair, v] : m.diplomacy->opinion) {
    s.word(pair.second | u64{pair.first} << 16);
    s.word(bits(v));
  }
  for (const auto& [pair, tick] : m.early_retreats) {
    s.word(0xF2EECA4C);
    s.word(tick | u64{pair.second} << 32 | u64{pair.first} << 48);
  }

  // 15. Hangars.
  for (const auto& [tile, h] : m.air->airport_hangars) {
    s.word(h.progress | u64{tile} << 32);
    if (h.grounded != 0 || h.stock != 0) {
      s.word(0x57A4CE00);
      s.word(h.stock | u64{h.grounded} << 32);
    }
    if (!h.losses.empty()) {
      s.word(0x5A310550);
      for (const auto& [x, y] : h.losses) s.word(y | u64{x} << 32);
    }
  }

  // 16, 17, 18. Silos and reactors.
  for (const auto& [tile, v] : m.ready_rounds) s.word(v | u64{tile} << 32);
  if (!m.changed_silos.empty()) {
    s.word(m.changed_silos.size() | u64{0xCA97} << 48);
    for (u32 id : m.changed_silos) s.word(id);
  }
  for (const auto& [tile, v] : m.breeding) s.word(v | u64{tile} << 32);

  // 19. Realm rules, from realm 1 (realm 0 is never hashed).
  for (usize r = 1; r < m.realm_rules.size(); ++r) {
    const RealmRules& rules = m.realm_rules[r];
    s.word(rules.research | u64{rules.progress} << 32);
    for (usize slot = 0; slot < rules.picks.size(); ++slot)
      if (rules.picks[slot] != NO_BYTE) s.word(0xC001000000000000 | u64{slot} << 32 | rules.picks[slot]);
    s.word(rules.current == NO_BYTE ? ABSENT : u64{rules.current});
    s.word(rules.queue.size());
    for (u8 b : rules.queue) s.word(b);
  }

  // 20. Culture counters.
  if (!m.research->culture_counts.empty()) {
    s.word(m.research->culture_counts.size() | u64{0xA2C0} << 48);
    for (const auto& [realm, count] : m.research->culture_counts) {
      s.word(realm);
      s.word(count);
    }
  }

  // 21. Air strikes.
  if (!m.air->air_strikes.empty()) {
    s.word(m.air->air_strikes.size() | u64{0xB02B} << 48);
    for (const auto& [realm, st] : m.air->air_strikes) {
      s.word(realm);
      s.word(st.next_strike_at);
      if (!st.strike) {
        s.word(0);
        continue;
      }
      const Strike& k = *st.strike;
      s.word(1);
      s.word(k.from);
      s.word(k.tile);
      s.word(k.at);
      s.word(k.victim);
      s.word(k.aim.value.index() + 1);
      std::visit(
          [&s](const auto& aim) {
            using T = std::remove_cvref_t<decltype(aim)>;
            if constexpr (std::is_same_v<T, StrikeAim::Attack>) s.word(aim.attack);
            if constexpr (std::is_same_v<T, StrikeAim::Structure>) s.word(aim.unit);
          },
          k.aim.value);
    }
  }

  // 22. Research banks.
  if (!m.research->research_banks.empty()) {
    s.word(m.research->research_banks.size() | u64{0x5A1A} << 48);
    for (const auto& [realm, t] : m.research->research_banks) {
      s.word(t.window_start | u64{realm} << 32);
      s.word(t.bank | u64{t.used} << 32);
    }
  }

  // 23 to 38. Air, naval, space and bot tables.
  for (const LaunchEntry& l : m.space->satellite_launches) {
    s.word(l.due | u64{l.pad} << 32);
    s.word(w64(l.kind) | u64{l.owner} << 8);
    s.word(opt(l.toward));
  }
  for (const auto& [realm, tick] : m.jam_ends) s.word(tick | u64{realm} << 32);
  for (u32 v : m.navy->held_ships) s.word(v);
  for (const auto& [tile, realm] : m.navy->blockades) s.word(realm | u64{tile} << 16 | u64{0xB10C} << 48);
  for (const auto& [realm, tick] : m.space->realm_marks) s.word(tick | u64{realm} << 32);
  for (const BeamWarning& b : m.space->beam_assignments) {
    s.word((u64{b.satellite} << 32 | b.due) ^ 0xBEA3000000000000);
    s.word(b.victim | u64{b.owner} << 32);
    s.word(u64{b.tile} << 1 | w64(b.auto_));
  }
  for (const auto& [realm, tick] : m.martial_law_ends) s.word(tick | u64{realm} << 32 | u64{0x3A71} << 48);
  for (const auto& [realm, v] : m.space->realm_link_map_b) s.word(v | u64{realm} << 32 | u64{0xBEA5} << 48);
  for (const StrikeWarning& a : m.space->satellite_aims) strike_warning_words(a, s);
  for (const Sweep& o : m.space->orbital_strikes) sweep_words(o, s);
  if (!m.space->breaches.empty()) {
    s.word(m.space->breaches.size());
    for (const Breach& b : m.space->breaches) hash_breach_record(b, s);
  }
  // A hangar whose grounding never changed has no stamp.
  for (const auto& [tile, h] : m.air->airport_hangars)
    if (h.stamp != 0) s.word(h.stamp | u64{tile} << 32);
  for (const auto& [id, v] : m.air->air_balance) {
    s.word(id);
    s.word(bits(v));
  }
  for (const auto& [realm, v] : m.air_raid) s.word(v | u64{realm} << 32);
  for (const auto& [pair, v] : m.war_cries) s.word(v | u64{pair.second} << 32 | u64{pair.first} << 48);
  if (!m.probes.empty()) {
    s.word(m.probes.size() | u64{0x09B0} << 32);
    for (const auto& [pair, v] : m.probes) s.word(v | u64{pair.second} << 32 | u64{pair.first} << 48);
  }

  // 39, 40. Settings and outsiders.
  settings_words(m, s);

  // 41. Realm ends, from realm 1.
  for (usize i = 1; i < m.players.size(); ++i) {
    const Realm& r = m.players[i];
    if (r.surrendered_at) {
      s.word(*r.surrendered_at | u64{r.id} << 32 | u64{0xE2} << 48);
      s.word(bits(r.troop_ratio));
    }
    if (r.last_stand_at) {
      s.word(*r.last_stand_at | u64{r.id} << 32 | u64{0xE3} << 48);
      s.word(bits(r.troop_ratio));
      s.word(r.saved_troop_ratio ? bits(*r.saved_troop_ratio) : ABSENT);
    }
  }

  // 42. Release queues.
  for (const auto& [realm, q] : m.release_queues) {
    s.word(q.batch | u64{realm} << 32);
    s.word(q.tiles.size());
    if (!q.tiles.empty()) s.word(q.tiles.back() | u64{q.tiles.front()} << 32);
  }

  // 43. Match scalars.
  if (m.hegemony_held) s.word(m.hegemony_since | u64{m.hegemony_holder} << 32 | u64{0xE4} << 48);
  s.word(m.end_reason | u64{0xE5} << 32);
  scalar_settings_words(m, s);

  // 44. Cultures, with the beachhead camps and the leaders.
  if (m.settings.cultures) {
    s.word(u64{0xE8} << 32);
    for (usize i = 1; i < m.players.size(); ++i)
      if (m.players[i].culture != Culture::None) culture_words(m.players[i], s);
    if (!m.beachhead_camps.empty()) {
      s.word(m.beachhead_camps.size() | u64{0xCA3F} << 48);
      for (const CampTrial& c : m.beachhead_camps) {
        s.word(c.ends | u64{c.unit} << 32);
        s.word(c.tile | u64{c.realm} << 32);
      }
    }
    if (!m.leaders.empty()) {
      s.word(m.leaders.size() | u64{0x1EAD} << 48);
      for (const LeaderRecord& l : m.leaders) {
        s.word((l.unit ? u64{*l.unit} : u64{0xFFFF'FFFFu}) | u64{l.realm} << 32);
        s.word(l.mourning_until | u64{l.tick} << 32);
        // The three flags in the order the leader rules declare them (the
        // Sister's line, the bunker's one move, the line's end), then the
        // record's one byte, the warning level (0 to 3) that `shown` holds.
        // The record keeps no third count: the word's high half stays 0.
        s.word(w64(l.flag_a) << 2 | w64(l.flag_c) << 1 | w64(l.flag_b) | u64{static_cast<u8>(l.shown)} << 8);
        s.word(l.alarm_at);
      }
    }
  }

  // 45. Picks.
  picks_words(m, s);

  // 46 to 53. Charges, blasts, the airlift, trenches and cables.
  if (!m.lit_charges.empty()) {
    s.word(m.lit_charges.size() | u64{0xF05E} << 48);
    for (const auto& [tile, c] : m.lit_charges) {
      s.word(c.at | u64{tile} << 32);
      s.word(w64(c.mark2) | u64{c.captor} << 8 | u64{c.old} << 32);
    }
  }
  if (!m.blast_marks.empty()) {
    s.word(m.blast_marks.size() | u64{0xC4AC} << 48);
    for (const auto& [tile, tick] : m.blast_marks) s.word(tick | u64{tile} << 32);
  }
  if (!m.air->drop_records.empty()) {
    s.word(m.air->drop_records.size() | u64{0xA1D2} << 48);
    for (const AirliftFlight& d : m.air->drop_records) {
      s.word(d.victim | u64{d.owner} << 32);
      s.word(d.to | u64{d.from} << 32);
      s.word(bits(d.troops));
      s.word(d.leave | u64{d.launched} << 32);
      s.word(d.sams.size() | u64{d.arrive} << 32);
      for (u32 v : d.sams) s.word(v);
      if (d.reinforce) s.word(0x2E1F0ACE);
    }
  }
  if (!m.air->airheads.empty()) {
    s.word(m.air->airheads.size() | u64{0xA14EAD} << 40);
    for (const Airhead& a : m.air->airheads) {
      s.word(a.victim | u64{a.owner} << 32);
      s.word(a.post | u64{a.tile} << 32);
      list(s, a.attacks);
    }
  }
  if (!m.air->airport_reloads.empty()) {
    s.word(m.air->airport_reloads.size() | u64{0xA12E} << 48);
    for (const auto& [k, v] : m.air->airport_reloads) s.word(v | u64{k} << 32);
  }
  if (!m.air->realm_drop_ready.empty()) {
    s.word(m.air->realm_drop_ready.size() | u64{0xA1EA} << 48);
    for (const auto& [realm, v] : m.air->realm_drop_ready) s.word(v | u64{realm} << 32);
  }
  if (!m.trenches.empty()) {
    s.word(m.trenches.size() | u64{0x7E2C} << 48);
    for (const PostLink& t : m.trenches) {
      s.word(t.b | u64{t.a} << 32);
      s.word(t.owner_b | u64{t.owner_a} << 16 | u64{t.crossed} << 32);
      if (t.cable) s.word(0xCAB1000000000001);
    }
  }
  if (!m.cable_map.empty()) {
    s.word(m.cable_map.size() | u64{0xCAB1} << 48);
    for (const auto& [k, v] : m.cable_map) s.word(v | u64{k} << 32);
  }

  // 54. Bot state.
  if (m.bot_flag != 0 || !m.bot_lists[0].empty() || !m.bot_lists[1].empty()) {
    s.word(m.bot_flag | u64{0x00B0700000000000});
    for (u16 v : m.bot_lists[0]) s.word(v);
    if (!m.bot_lists[1].empty()) {
      s.word(0x00B0730000000000);
      for (u16 v : m.bot_lists[1]) s.word(v);
    }
  }

  // 55. The unit id map.
  if (m.unit_id_base != 0) {
    s.word(m.unit_id_base | u64{0xE7} << 32);
    for (u32 id : m.unit_ids) s.word(id);
  }

  // 56, 57. The start gate.
  if (m.gate) {
    const GateState& g = *m.gate;
    s.word(g.phase | u64{0x4741544500000000});
    s.word(g.elapsed);
    s.word(g.loaded.size());
    for (u16 r : g.loaded) s.word(r);
    s.word(g.dealt.size());
    for (const auto& [a, b] : g.dealt) s.word(b | u64{a} << 8);
  }
  if (m.gate_turns != 0) s.word(m.gate_turns | u64{0x475455524E530000});

  // 58. Rails, every tile of their paths.
  if (!m.rails.empty()) {
    s.word(m.rails.size() | u64{0x2A11} << 48);
    for (const Rail& r : m.rails) {
      s.word(r.to | u64{r.from} << 32);
      list(s, r.path);
    }
  }
  // 59. The SAMs' rests after shots at planes.
  if (!m.air->sam_ready_at.empty()) {
    s.word(m.air->sam_ready_at.size() | u64{0x5A3D} << 48);
    for (const auto& [tile, tick] : m.air->sam_ready_at) s.word(tick | u64{tile} << 32);
  }
}

u64 match_state_hash(const Match& match) {
  HashState h;
  write_match_state(match, h);
  return h.state;
}

#define WQ_HASH_SINK_INSTANTIATE(Sink)                                      \
  template void write_match_state<Sink>(const Match&, Sink&);               \
  template void hash_bytes<Sink>(std::string_view, Sink&);                  \
  template void hash_unit_data<Sink>(const UnitData&, Sink&);               \
  template void hash_scenario_state<Sink>(const ScenarioState&, Sink&);     \
  template void hash_attack_front<Sink>(const AttackState&, Sink&);         \
  template void hash_peace<Sink>(const Peace&, Sink&);                      \
  template void hash_breach_record<Sink>(const Breach&, Sink&);             \
  template void hash_vs_ai<Sink>(const VsAiState&, Sink&);                  \
  template void hash_flag_state<Sink>(const std::map<u16, u32>&, Sink&);    \
  template void hash_starts<Sink>(const Starts&, Sink&);                    \
  template void hash_outsiders_config<Sink>(const Outsiders&, Sink&);
WQ_HASH_SINK_INSTANTIATE(HashState)
WQ_HASH_SINK_INSTANTIATE(WordLog)

}  // namespace wq::sim
