// The first experiment of the playtest: one fixed attack timed against 0 and
// then 3 defense posts on a synthetic island, beside the per-tile attack cost.
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "wq_app/playtest/playtest.h"
#include "wq_game/texts/numbers.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/step.h"
#include "wq_sim/map.h"
#include "wq_sim/war/attack_cost.h"

namespace wq::app {
namespace {

constexpr u32 ISLAND_WIDTH = 200;
constexpr u32 ISLAND_HEIGHT = 120;
constexpr u16 ATTACKER = 1;
constexpr u16 DEFENDER = 2;
constexpr i32 MEASURED_TICKS_AT_MOST = 3000;

std::vector<sim::Event> step_with(sim::Match& match, std::vector<sim::Intent> intents) {
  return sim::step_match(match, intents);
}

// The defender's border tiles beside the attacker's land.
std::vector<u32> defender_front(const sim::Match& match) {
  const sim::TileMap& map = *match.map;
  std::vector<u32> front;
  for (const u32 t : sim::border_tiles(match, DEFENDER)) {
    const u32 x = map.x_of(t), y = map.y_of(t);
    const bool touches = (x > 0 && match.tile_owner[t - 1] == ATTACKER) ||
                         (x + 1 < map.width && match.tile_owner[t + 1] == ATTACKER) ||
                         (y > 0 && match.tile_owner[t - map.width] == ATTACKER) ||
                         (y + 1 < map.height && match.tile_owner[t + map.width] == ATTACKER);
    if (touches) front.push_back(t);
  }
  return front;
}

bool post_stands(const sim::Match& match, u32 tile) {
  for (const sim::Unit& u : match.units)
    if (u.alive && u.kind == sim::UnitKind::DefensePost && u.tile == tile && u.owner == DEFENDER) return true;
  return false;
}

const sim::AttackState* first_live_attack(const sim::Match& match) {
  for (const sim::AttackState& a : match.attacks)
    if (a.attacker == ATTACKER && !a.finished) return &a;
  return nullptr;
}

std::string tile_pairs(const sim::TileMap& map, std::span<const u32> tiles) {
  std::vector<std::string> parts;
  for (const u32 t : tiles) parts.push_back(fmt::format("({}, {})", map.x_of(t), map.y_of(t)));
  return fmt::format("[{}]", fmt::join(parts, ", "));
}

}  // namespace

std::string defense_post_formula_line(u32 posts) {
  sim::TileAttack tile;
  tile.post_loss_factor = 5.0;
  tile.post_time_factor = 3.0;
  tile.defender_troops = 60000.0;
  tile.defender_tiles = 6000;
  tile.defender_kind = 0;
  tile.defender_state = 0;
  tile.attacker_troops = 150000.0;
  tile.fallout_share = 0.0;
  tile.front_width = 100;
  tile.edge = 0.0;
  tile.air_focus = 1.0;
  tile.attacker_tiles = 6000;
  tile.post_count = posts;
  tile.terrain = 0;
  tile.attacker_kind = 0;
  tile.fallout = 0;
  const sim::TileCost cost = sim::neutral_attack_tile_cost(tile);
  return fmt::format("    formula with {} posts: attacker loses {:.1f}/tile, defender {:.1f}/tile, {:.3f} tick/tile",
                     posts, cost.attacker_loss, cost.defender_loss, cost.ticks_per_tile);
}

Result<void> defense_post_trial(const Print& print, u32 wanted) {
  sim::Settings settings = sim::default_settings();
  settings.humans = {"Attacker", "Defender"};
  settings.seed = 5;
  settings.win_percent = 100.0;
  settings.bots = 0;
  settings.nations = 0;
  settings.spawn_phase_ticks = 3;
  settings.instant_build = true;
  sim::Match match =
      WQ_TRY(sim::build_match(std::make_shared<const sim::TileMap>(sim::synthetic_map(ISLAND_WIDTH, ISLAND_HEIGHT)), settings));
  const sim::TileMap& map = *match.map;

  step_with(match, {sim::Intent{ATTACKER, sim::Action::Spawn{60 * ISLAND_WIDTH + 70}},
                    sim::Intent{DEFENDER, sim::Action::Spawn{60 * ISLAND_WIDTH + 130}}});
  for (int i = 0; i < 3; ++i) step_with(match, {});

  for (int round = 0; round < 12; ++round) {
    for (const u16 realm : {ATTACKER, DEFENDER}) {
      match.players[realm].troops = 50000.0;
      if (const std::optional<u32> tile = border_contact_tile(match, realm, 0)) {
        step_with(match, {sim::Intent{realm, sim::Action::SetAttackRatio{0.5}}, sim::Intent{realm, sim::Action::Attack{*tile}}});
      }
    }
    for (int i = 0; i < 100; ++i) step_with(match, {});
  }
  match.players[DEFENDER].gold = 10000000.0;

  u64 built = 0;
  if (wanted != 0) {
    const std::vector<u32> front = defender_front(match);
    const usize step = std::max<usize>(front.size() / wanted, 1);
    for (usize i = 0; i < front.size(); ++i) {
      const u32 t = front[i];
      const u32 x = map.x_of(t) + 8;
      if (x >= map.width) continue;
      const u32 candidate = map.y_of(t) * map.width + x;
      if (match.tile_owner[candidate] != DEFENDER || i % step != 0 || built >= wanted) continue;
      const std::vector<sim::Event> events =
          step_with(match, {sim::Intent{DEFENDER, sim::Action::Build{sim::UnitKind::DefensePost, candidate}}});
      const bool refused = std::any_of(events.begin(), events.end(), [](const sim::Event& e) {
        const auto* r = e.get_if<sim::events::Refused>();
        return r != nullptr && r->player == DEFENDER;
      });
      if (!refused) ++built;
    }
  }

  match.players[ATTACKER].troops = 300000.0;
  match.players[DEFENDER].troops = 60000.0;
  const u32 start_tiles = match.players[DEFENDER].tiles;

  std::vector<u32> posts;
  for (const sim::Unit& u : match.units)
    if (u.alive && u.kind == sim::UnitKind::DefensePost) posts.push_back(u.tile);
  const std::vector<u32> front = defender_front(match);
  usize near = 0;
  for (const u32 t : front) {
    if (std::any_of(posts.begin(), posts.end(), [&](u32 p) { return sim::tile_distance(map, t, p) <= 30.0; })) ++near;
  }
  print(fmt::format("    posts at {}; front {} tiles, {} within 30 of a post\n", tile_pairs(map, posts), front.size(), near));
  for (const u32 n : {0u, 1u, 3u}) print(defense_post_formula_line(n) + "\n");

  if (!border_touches_land_of(match, sim::border_tiles(match, ATTACKER), DEFENDER)) return fail("share a border");
  const std::optional<u32> target = border_contact_tile(match, ATTACKER, DEFENDER);
  step_with(match, {sim::Intent{ATTACKER, sim::Action::SetAttackRatio{0.5}}, sim::Intent{ATTACKER, sim::Action::Attack{*target}}});

  i32 t = 0;
  bool post_fell = false;
  while (first_live_attack(match) != nullptr) {
    if (t >= MEASURED_TICKS_AT_MOST) break;
    const std::vector<sim::Event> events = step_with(match, {});
    ++t;
    if (!std::all_of(posts.begin(), posts.end(), [&](u32 p) { return post_stands(match, p); })) {
      print(fmt::format("    t={:>4} a post fell: measured to here\n", t));
      post_fell = true;
      break;
    }
    const sim::AttackState* live = first_live_attack(match);
    // A won match steps no further: an attack still listed in it has ended with it.
    const bool over = match.winner && !match.playing_on;
    if (t % 20 == 0 || live == nullptr || over) {
      std::vector<sim::Event> ended;
      for (const sim::Event& e : events)
        if (e.is<sim::events::AttackEnded>()) ended.push_back(e);
      print(fmt::format("    t={:>4} attack troops {:>7} frontier {:>4} | B tiles {:>5} troops {:>7} | ended: {}\n", t,
                        live != nullptr ? game::format_compact_number(live->troops) : std::string("-"),
                        live != nullptr ? live->front.size() : usize{0}, match.players[DEFENDER].tiles,
                        game::format_compact_number(match.players[DEFENDER].troops), sim::event_list_debug_text(ended)));
    }
    if (over) break;
  }

  const u32 now_tiles = match.players[DEFENDER].tiles;
  const u32 taken = start_tiles > now_tiles ? start_tiles - now_tiles : 0;
  f64 home = match.players[ATTACKER].troops;
  for (const sim::AttackState& a : match.attacks)
    if (a.attacker == ATTACKER && !a.finished) home += a.troops;
  print(fmt::format("  posts {}: attack of {} {} after {:.1f}s, took {} tiles ({:.0f}% of the defender), {} troops home or "
                    "still out, defender left with {}\n",
                    built, fmt::format("{:.0f}K", 150.0), post_fell ? "stopped as a post fell" : "ended",
                    static_cast<f64>(t) / 10.0, taken,
                    start_tiles == 0 ? 0.0 : static_cast<f64>(taken) * 100.0 / static_cast<f64>(start_tiles),
                    game::format_compact_number(home), game::format_compact_number(match.players[DEFENDER].troops)));
  return {};
}

}  // namespace wq::app
