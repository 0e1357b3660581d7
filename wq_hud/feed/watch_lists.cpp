#include "wq_hud/feed/watch_lists.h"

#include <algorithm>

#include "wq_game/frame_profile.h"
#include "wq_hud/hud.h"
#include "wq_hud/orders/list_orders.h"
#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/space_record.h"

namespace wq::hud {

namespace ev = sim::events;

namespace {

void threat_lists(Hud& hud, const sim::Match& m, u16 local) {
  game::ScopeTimer stage(game::FrameStage::HudThreats);
  hud.threat_realms = sim::bot_postures(m, local);
  hud.threat_fronts = sim::human_postures(m, local);
}

void overhead_strikes(Hud& hud, const sim::Match& m, u16 local) {
  game::ScopeTimer stage(game::FrameStage::HudOverhead);
  std::vector<OverheadStrike> found;
  std::vector<StrikeEntry> order;
  for (const sim::Unit& u : m.units) {
    if (!u.alive || u.kind != sim::UnitKind::Satellite || u.owner == local) continue;
    if (!sim::realms_at_war(m, u.owner, local)) continue;
    if (std::optional<OverheadStrike> item = satellite_strike_item(m, local, u)) {
      // The entry's unit is the strike's place in `found`.
      order.push_back({.seconds = item->seconds, .unit = static_cast<u32>(found.size())});
      found.push_back(std::move(*item));
    }
  }
  satellite_strike_order(order);
  std::vector<OverheadStrike> list;
  list.reserve(found.size());
  for (const StrikeEntry& e : order) list.push_back(std::move(found[e.unit]));
  hud.overhead_strikes = std::move(list);
}

// The gold of the tick's trade, train deliveries and conquests that reaches the realm.
f64 tick_income(const sim::Match& m, u16 local, std::span<const sim::Event> events) {
  f64 sum = 0.0;
  for (const sim::Event& e : events) {
    if (const auto* t = e.get_if<ev::TradeCompleted>(); t && (t->from == local || t->to == local)) {
      sum += sim::trade_income_factor(m, local, t->gold).first;
    } else if (const auto* a = e.get_if<ev::TrainArrived>(); a && (a->owner == local || a->station_owner == local)) {
      sum += sim::trade_income_factor(m, local, a->gold).first;
    } else if (const auto* c = e.get_if<ev::PlayerConquered>(); c && c->by == local) {
      sum += c->gold;
    }
  }
  return sum;
}

void recent_income(Hud& hud, const sim::Match& m, u16 local, std::span<const sim::Event> events) {
  const f64 sum = tick_income(m, local, events);
  if (sum > 0.0) hud.recent_income.emplace_back(m.tick, sum);
  const u32 now = m.tick;
  std::erase_if(hud.recent_income,
                [&](const std::pair<u32, f64>& p) { return p.first > now || now - p.first >= RECENT_INCOME_TICKS; });
}

}  // namespace

std::optional<OverheadStrike> satellite_strike_item(const sim::Match& m, u16 local, const sim::Unit& satellite) {
  const auto* sat = satellite.data.get_if<sim::UnitData::Satellite>();
  if (sat == nullptr) return std::nullopt;
  for (const sim::StrikeWarning& s : m.space->satellite_aims) {
    if (s.fired || s.satellite != satellite.index) continue;
    if (s.victim != local) return std::nullopt;
    const u32 seconds = (s.due > m.tick ? s.due - m.tick : 0) / 10;
    if (seconds > OVERHEAD_HORIZON_SECONDS) return std::nullopt;
    const std::string owner = satellite.owner < m.players.size() ? m.players[satellite.owner].name : std::string();
    return OverheadStrike{.owner = owner, .kind = static_cast<u8>(sat->kind), .seconds = seconds};
  }
  return std::nullopt;
}

void watch_list_pass(Hud& hud, const sim::Match& match, u16 local, std::span<const sim::Event> events) {
  threat_lists(hud, match, local);
  overhead_strikes(hud, match, local);
  recent_income(hud, match, local, events);
}

}  // namespace wq::hud
