#include "wq_app/captures/card_orders.h"

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_hud/cards/burg_words.h"
#include "wq_hud/hud.h"
#include "wq_hud/prompts/gun_lines.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/intent.h"
#include "wq_sim/game/match.h"

namespace wq::app {
namespace {

bool live_wanderburg(const sim::Match& m, u32 slot) {
  return slot < m.units.size() && m.units[slot].alive && m.units[slot].kind == sim::UnitKind::Fortress;
}

}  // namespace

void give_card_orders(sim::Match& m, hud::Hud& hud, std::optional<u32> selected, std::optional<u16> player,
                      const CardOrderOptions& o, f32 now, const SayLine& say) {
  if (!o.aim && !o.stance && !o.order) return;
  std::optional<u32> hull;
  if (selected && live_wanderburg(m, *selected))
    hull = selected;
  else if (player)
    hull = sim::fortress_of(m, *player);
  if (!hull) {
    say("no Wanderburg to give --aim or --stance to");
    return;
  }
  const u32 slot = *hull;
  const u16 owner = m.units[slot].owner;
  const sim::TileMap& map = *m.map;
  std::vector<sim::Action> orders;
  if (o.stance)
    orders.push_back(sim::Action::FortressStance{
        slot, ascii_iequals(*o.stance, "support") ? sim::GunStance::Support : sim::GunStance::Defend});
  if (o.aim) {
    const auto [x, y] = *o.aim;
    if (x >= 0 && y >= 0 && static_cast<u32>(x) < map.width && static_cast<u32>(y) < map.height)
      orders.push_back(sim::Action::AimFortress{slot, static_cast<u32>(x) + static_cast<u32>(y) * map.width});
    else
      say(fmt::format("--aim {},{} is off the map", x, y));
  }
  if (o.order) {
    const std::string word = ascii_lower(*o.order);
    if (word == "halt")
      orders.push_back(sim::Action::MoveFortress{slot, sim::NO_TILE});
    else if (word == "home")
      orders.push_back(sim::Action::FortressHome{slot});
    else if (word == "follow")
      orders.push_back(sim::Action::FortressFollow{slot, true});
    else
      say(fmt::format("--order {}: halt, home or follow", word));
  }
  // The orders go through the tick's gate now, as the card's buttons do
  // between ticks; the events they add are this step's.
  const usize before = m.events.size();
  for (sim::Action& a : orders) sim::apply_intent(m, sim::Intent{owner, std::move(a)});
  const std::vector<sim::Event> fresh(m.events.begin() + static_cast<std::ptrdiff_t>(before), m.events.end());
  for (const sim::Event& e : fresh) {
    if (const auto* aimed = e.get_if<sim::events::FortressAimed>())
      say(fmt::format("  aimed at ({},{}){}", map.x_of(aimed->tile), map.y_of(aimed->tile),
                      aimed->front ? fmt::format(", snapped to attack {}", *aimed->front) : std::string()));
    else if (const auto* no = e.get_if<sim::events::Refused>(); no != nullptr && no->player == owner)
      say(fmt::format("  refused: {}", no->reason));
  }
  hud::hud_event_feed(hud, m, player, fresh, now);
  if (const std::optional<sim::FortressForecast> forecast = sim::fortress_forecast(m, slot)) {
    const auto last = hud.last_shots.find(owner);
    const std::optional<hud::LastShot> shot = last != hud.last_shots.end() ? std::optional(last->second) : std::nullopt;
    for (const hud::PromptLine& line : hud::aimed_weapon_status(m, hud::gun_forecast_of(m, slot, *forecast), shot)) {
      if (line.text.empty()) break;
      say(fmt::format("  the card: {}", line.text));
    }
  }
  if (const std::optional<hud::BurgLine> task = hud::unit_task_line(m, slot))
    say(fmt::format("  the card: {}", task->text));
  if (const auto* f = m.units[slot].data.get_if<sim::UnitData::Fortress>(); f != nullptr && !f->path.empty())
    say(fmt::format("  its route: {} steps to ({},{})", f->path.size() - 1, map.x_of(f->path.back()),
                    map.y_of(f->path.back())));
  for (const sim::Event& e : fresh)
    if (const auto* halted = e.get_if<sim::events::FortressHalted>())
      say(fmt::format("  halted at ({}, {})", map.x_of(halted->tile), map.y_of(halted->tile)));
}

}  // namespace wq::app
