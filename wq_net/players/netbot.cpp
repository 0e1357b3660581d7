#include "wq_net/players/netbot.h"

#include <utility>

#include "wq_game/setup/culture_hand.h"
#include "wq_net/client/online.h"
#include "wq_net/client/teamlobby.h"
#include "wq_net/lockstep/applier.h"
#include "wq_sim/bots/bots.h"

namespace wq::net {

namespace {

constexpr u32 SETUP_RETRY_STEPS = 30;

// Where the bot looks for a start tile, as fractions of the map, by attempt.
constexpr std::pair<f64, f64> SPAWN_TARGETS[] = {{0.3, 0.3}, {0.7, 0.7}, {0.3, 0.7},
                                                 {0.7, 0.3}, {0.5, 0.2}, {0.5, 0.8}};

bool retry_due(const std::optional<u32>& guard, u32 step) {
  return !guard || u64{step} >= u64{*guard} + SETUP_RETRY_STEPS;
}

}  // namespace

NetBot new_net_bot(u16 realm, u64 start_offset, bool deal3, u64 seed) {
  NetBot bot;
  bot.realm = realm;
  bot.start_offset = start_offset;
  // The same deal as the culture screen's, from the match seed and the realm.
  if (deal3) bot.cultures = game::culture_hand(seed ^ realm);
  return bot;
}

sim::Culture net_bot_culture(const NetBot& bot) {
  if (bot.cultures[0] == 255) return static_cast<sim::Culture>(bot.realm % 6 + 1);
  return static_cast<sim::Culture>(bot.cultures[bot.realm % 3]);
}

std::vector<ScriptPlay> ai_order_entries(std::vector<sim::Action> advice) {
  std::vector<ScriptPlay> out;
  for (usize i = 0; i < advice.size() && out.size() < 2; ++i) {
    if (advice[i].is<sim::Action::SetAttackRatio>() && i + 1 < advice.size() &&
        advice[i + 1].is<sim::Action::Attack>()) {
      out.emplace_back(std::vector<sim::Action>{std::move(advice[i]), std::move(advice[i + 1])});
      ++i;
    } else {
      out.emplace_back(std::move(advice[i]));
    }
  }
  return out;
}

std::vector<ScriptPlay> net_bot_orders(NetBot& bot, sim::Match& m, const PauseControl* pause, u64 queued_orders) {
  std::vector<ScriptPlay> out;
  if (pause) out = pause_plan_plays(bot.pause, bot.realm, *pause, m);
  bot.orders_produced += out.size();
  const usize before = out.size();
  const u32 step = match_step_count(m);
  if (bot.step_guard == step) return out;
  bot.step_guard = step;
  const u16 own = bot.realm;
  if (own == 0 || own >= m.players.size()) return out;
  const sim::Realm& me = m.players[own];
  if (!me.seated || me.surrendered_at) return out;
  const auto choose_culture = [&] {
    if (me.culture == sim::Culture::None && retry_due(bot.culture_guard, step)) {
      bot.culture_guard = step;
      out.emplace_back(sim::Action::ChooseCulture{net_bot_culture(bot)});
    }
  };

  if (m.gate) {
    const u8 phase = m.gate->phase;
    if (phase == 0 && loaded_nudge_due(m, own, true, true, bot.loaded_guard)) out.emplace_back(sim::Action::Loaded{});
    if (phase == 1) choose_culture();
  } else if (m.spawn_phase) {
    if (!me.start && retry_due(bot.spawn_guard, step)) {
      const auto [x, y] = SPAWN_TARGETS[(bot.start_offset + bot.spawn_attempts) % std::size(SPAWN_TARGETS)];
      if (const std::optional<u32> tile = pick_spawn_tile(m, own, x, y)) {
        bot.spawn_asked = tile;
        out.emplace_back(sim::Action::Spawn{*tile});
      }
      ++bot.spawn_attempts;
      bot.spawn_guard = step;
    } else if (m.settings.cultures && me.start) {
      choose_culture();
    }
  } else if (queued_orders <= 3 && sim::nation_turn_due(m.tick, own)) {
    for (ScriptPlay& entry : ai_order_entries(sim::bot_orders_for(m, own))) {
      if (auto* one = std::get_if<sim::Action>(&entry)) {
        std::vector<sim::Action> single{std::move(*one)};
        unit_refs_to_ids(single, m);
        out.emplace_back(std::move(single[0]));
      } else {
        unit_refs_to_ids(std::get<std::vector<sim::Action>>(entry), m);
        out.push_back(std::move(entry));
      }
    }
  }
  bot.orders_produced += out.size() - before;
  return out;
}

}  // namespace wq::net
