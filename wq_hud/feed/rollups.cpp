#include "wq_hud/feed/rollups.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "wq_game/texts/numbers.h"
#include "wq_game/texts/unit_names.h"
#include "wq_hud/feed/arm_ink.h"
#include "wq_hud/feed/chronicle.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/hud.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_hud/orders/list_orders.h"
#include "wq_hud/sides/result_lines.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"

namespace wq::hud {

namespace {

namespace ev = sim::events;

constexpr u32 SAMPLE_EVERY_TICKS = 600;
constexpr usize SAMPLES_KEPT = 30;
constexpr usize SAMPLED_REALMS = 5;
constexpr f32 DIGEST_SECONDS = 60.0f;
constexpr f32 ENDED_PUSHES_SECONDS = 15.0f;
constexpr f32 LEVEL_UP_QUIET_SECONDS = 3.0f;
constexpr std::string_view PART_SEP = " · ";
constexpr std::array<std::string_view, 4> BOMB_NAMES{"Atom Bomb", "Hydrogen Bomb", "MIRV", "Warhead"};

std::string joined_parts(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += sep;
    out += p;
  }
  return out;
}

std::string compact(f64 x) { return game::format_compact_number(x); }

// The winner as the chronicle writes the match's end.
std::string game_over_moment(const sim::Match& m, u16 winner) {
  if (m.settings.mode == sim::Mode::Neighbours) return outside_threat_win_line(m, winner);
  std::string who;
  if (m.settings.vs_ai)
    who = winner < m.players.size() && m.players[winner].kind == sim::RealmKind::Player ? "The humans" : "The AI";
  else
    who = realm_name_or_unclaimed(m, winner);
  return fmt::format("{} wins the match", who);
}

}  // namespace

void chronicle_sample_pass(Hud& hud, const sim::Match& m) {
  FeedState& s = hud.feed_state;
  const u32 t = m.tick;
  // A replay taken back to an earlier tick drops the history of the ticks ahead.
  std::erase_if(s.chronicle_samples, [t](const ChronicleSample& x) { return x.tick > t; });
  if (t == 0 || t % SAMPLE_EVERY_TICKS != 0 || s.sampled_tick == t) return;
  s.sampled_tick = t;
  ChronicleSample sample{.tick = t};
  const std::vector<u16> standings = sim::standings_realm_view(m);
  for (usize i = 0; i < standings.size() && i < SAMPLED_REALMS; ++i)
    sample.shares.emplace_back(standings[i], static_cast<f32>(sim::realm_land_percent(m, standings[i]).percent));
  if (s.chronicle_samples.size() >= SAMPLES_KEPT) s.chronicle_samples.erase(s.chronicle_samples.begin());
  s.chronicle_samples.push_back(std::move(sample));
}

void chronicle_moment_pass(Hud& hud, const sim::Match& m, std::span<const sim::Event> events) {
  auto& list = hud.feed_state.chronicle;
  const u32 t = m.tick;
  const auto name = [&](u16 r) { return realm_name_or_unclaimed(m, r); };
  for (const sim::Event& e : events) {
    if (const auto* c = e.get_if<ev::PlayerConquered>()) {
      record_chronicle_moment(list, t, fmt::format("{} conquered {}", name(c->by), name(c->victim)), c->gold + 1000.0,
                              c->by);
    } else if (const auto* u = e.get_if<ev::UnitCaptured>(); u && u->kind == sim::UnitKind::Fortress) {
      record_chronicle_moment(list, t, fmt::format("{} took {}'s Wanderburg", name(u->to), name(u->from)), 250.0, u->to);
    } else if (const auto* n = e.get_if<ev::NukeExploded>()) {
      const auto k = static_cast<usize>(n->kind);
      record_chronicle_moment(list, t,
                              fmt::format("{}'s {} hit {} · {} killed", name(n->owner),
                                          k < BOMB_NAMES.size() ? BOMB_NAMES[k] : BOMB_NAMES.back(),
                                          name(n->aimed.realm), compact(n->aimed.killed)),
                              n->aimed.killed + 300.0, n->owner);
    } else if (const auto* b = e.get_if<ev::AllianceBroken>()) {
      record_chronicle_moment(list, t, fmt::format("{} broke its alliance with {}", name(b->by), name(b->with)), 200.0,
                              b->by);
    } else if (const auto* g = e.get_if<ev::GameOver>()) {
      record_chronicle_moment(list, t, game_over_moment(m, g->winner), 1'000'000'000.0, g->winner);
    }
  }
}

std::vector<RealmTallyRow> realm_tally_list(std::map<u16, std::pair<std::string, u32>> tally) {
  std::vector<RealmTallyRow> rows;
  rows.reserve(tally.size());
  realm_tally_rows(std::move(tally), rows);
  return rows;
}

void fallen_realms_rollup(Hud& hud, std::optional<u16> local, f32 now) {
  FeedState& s = hud.feed_state;
  if (!s.world_deaths_start || now - *s.world_deaths_start < DIGEST_SECONDS) return;
  const f32 start = *s.world_deaths_start;
  const usize n = s.world_deaths.size();
  if (n == 0) {
    s.world_deaths_start.reset();
    return;
  }
  std::map<u16, std::pair<std::string, u32>> by_realm;  // (name, realms taken)
  for (const WorldDeath& d : s.world_deaths)
    if (d.by) {
      auto [it, fresh] = by_realm.try_emplace(*d.by);
      if (fresh) it->second.first = d.eliminator;
      ++it->second.second;
    }
  std::vector<std::string> parts;
  if (local)
    if (const auto yours = by_realm.find(*local); yours != by_realm.end()) {
      parts.push_back(fmt::format("you took {}", yours->second.second));
      by_realm.erase(yours);
    }
  std::vector<ConquerorTally> tally = realm_tally_list(std::move(by_realm));
  conqueror_tally_order(tally);
  if (!tally.empty()) parts.push_back(fmt::format("{} took {}", tally.front().name, tally.front().count));
  const std::string head = n == 1 ? std::string("1 realm fell") : fmt::format("{} realms fell", n);
  std::string text = parts.empty() ? head : fmt::format("{}{}{}", head, PART_SEP, joined_parts(parts, PART_SEP));
  std::vector<std::string> targets;
  for (const WorldDeath& d : s.world_deaths) targets.push_back(fmt::format("{} to {}", d.victim, d.eliminator));
  s.quiet_release_time = now;
  s.quiet_release_tick = s.last_feed_tick;
  if (s.world_deaths_delays) s.world_deaths_delays->push_back(now - start);
  push_feed_message(hud, std::move(text), arms::INK_RED, now, FeedPriority::World, std::nullopt, joined_parts(targets, ", "));
  s.world_deaths.clear();
  s.world_deaths_start.reset();
}

void ended_pushes_rollup(Hud& hud, f32 now) {
  auto& batches = hud.feed_state.attack_ends_batched;
  std::vector<u16> due;
  for (const auto& [target, e] : batches)
    if (now - e.opened >= ENDED_PUSHES_SECONDS) due.push_back(target);
  for (u16 target : due) {
    const EndedPushes e = std::move(batches.at(target));
    batches.erase(target);
    if (e.wiped_out == 0 && e.finished == 0) continue;
    std::vector<std::string> parts;
    if (e.wiped_out == 1) parts.emplace_back("1 push was wiped out");
    else if (e.wiped_out > 1) parts.push_back(fmt::format("{} pushes were wiped out", e.wiped_out));
    if (e.finished == 1) parts.push_back(fmt::format("1 push is over · {} came home", compact(e.survivors)));
    else if (e.finished > 1)
      parts.push_back(fmt::format("{} pushes are over · {} came home", e.finished, compact(e.survivors)));
    const u32 colour = e.finished == 0 ? arms::INK_RED : arms::INK_GREY;
    push_feed_message(hud, fmt::format("On {}: {}", e.target, joined_parts(parts, ", ")), colour, now, FeedPriority::Yours);
  }
}

void this_minute_digest(Hud& hud, f32 now) {
  auto& tally = hud.feed_state.minute_tally;
  if (!tally || now - tally->start < DIGEST_SECONDS) return;
  const MinuteTally t = *tally;
  tally.reset();
  std::vector<std::string> parts;
  if (t.pushes) parts.push_back(fmt::format("{} push{} {}", t.pushes, t.pushes == 1 ? "" : "es", compact(t.push_troops)));
  if (t.reinforced) parts.push_back(fmt::format("{} reinforced", t.reinforced));
  if (t.taken) parts.push_back(fmt::format("{} taken", t.taken));
  if (t.met) parts.push_back(fmt::format("{} met", t.met));
  if (t.landing_boats)
    parts.push_back(fmt::format("{} landing boat{} landed {}", t.landing_boats, t.landing_boats == 1 ? "" : "s",
                                compact(t.landed_troops)));
  if (t.trades) parts.push_back(fmt::format("trade +{}", compact(t.trade_gold)));
  if (parts.empty()) return;
  push_feed_message(hud, "This minute: " + joined_parts(parts, PART_SEP), arms::INK_GREEN, now, FeedPriority::Chatter);
}

void against_you_digest(Hud& hud, const sim::Match& m, f32 now) {
  FeedState& s = hud.feed_state;
  if (!s.against_you_start || now - *s.against_you_start < DIGEST_SECONDS) return;
  s.against_you_start.reset();
  if (s.against_you_batched.empty()) return;
  const std::map<u16, AgainstYou> batch = std::exchange(s.against_you_batched, {});
  bool taken = false;
  std::vector<std::string> lines;
  for (const auto& [realm, a] : batch) {
    std::vector<std::string> parts;
    if (a.met) parts.push_back(fmt::format("{} met", a.met));
    if (a.taken) parts.push_back(fmt::format("{} taken", a.taken));
    taken = taken || a.taken > 0;
    lines.push_back(fmt::format("{} {}", arms::named_realm(m, realm).name, joined_parts(parts, ", ")));
  }
  push_feed_message(hud, "Against you: " + joined_parts(lines, PART_SEP), taken ? arms::INK_RED : arms::INK_WHITE, now,
                    FeedPriority::Chatter);
}

void level_up_rollup(Hud& hud, f32 now) {
  auto& batches = hud.feed_state.level_ups_batched;
  std::vector<u8> due;
  for (const auto& [kind, e] : batches)
    if (now - e.time >= LEVEL_UP_QUIET_SECONDS) due.push_back(kind);
  for (u8 kind : due) {
    const FeedState::LevelUps e = batches.at(kind);
    batches.erase(kind);
    const auto k = static_cast<sim::UnitKind>(kind);
    const std::string_view name = game::unit_kind_display_name(k);
    const u32 gained = e.to > e.from ? e.to - e.from : 0;
    std::string text;
    if (gained > 1) text = fmt::format("{} ▲ {}→{}", name, e.from, e.to);
    else if (k == sim::UnitKind::Reactor || k == sim::UnitKind::LaunchPad) text = fmt::format("{} ▲ {} in {}s", name, e.to, 30);
    else if (k == sim::UnitKind::Laboratory) text = fmt::format("{} ▲ {} in {}s", name, e.to, 20);
    else text = fmt::format("{} ▲ {}", name, e.to);
    push_feed_message(hud, std::move(text), arms::INK_BLUE, now, FeedPriority::Yours);
  }
}

}  // namespace wq::hud
