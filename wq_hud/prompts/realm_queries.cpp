#include "wq_hud/prompts/realm_queries.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_sim/modes/flag_reach.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr u32 LAST_STAND_PRICE_TICKS = 600;


bool standing(const sim::Match& match, u16 realm) {
  return realm < match.players.size() && match.players[realm].seated && match.players[realm].alive;
}

}  // namespace

std::optional<u32> afford_wait_seconds(const sim::Match& match, u16 realm, f64 price) {
  if (match.settings.infinite_gold || realm >= match.players.size()) return std::nullopt;
  const sim::Realm& r = match.players[realm];
  if (r.last_stand_at && match.tick < *r.last_stand_at + LAST_STAND_PRICE_TICKS) return std::nullopt;
  if (price <= r.gold) return std::nullopt;
  const f64 income = sim::gold_income(match, realm).first;
  if (!(income * 10 > 0)) return std::nullopt;
  const f64 n = std::ceil((price - r.gold) / (income * 10));
  if (std::isnan(n)) return 0;
  constexpr f64 MOST = static_cast<f64>(std::numeric_limits<u32>::max());
  return static_cast<u32>(std::clamp(n, 1.0, MOST));
}

void eta_line(ui::Ui& ui, const sim::Match& match, u16 realm, f64 price) {
  const std::optional<u32> n = afford_wait_seconds(match, realm, price);
  if (!n) return;
  ui::Label(ui::LayoutJob::simple(fmt::format("in {}s", *n), ui::body_font(13), ui::Color32::from_rgb(242, 244, 248),
                                  1e6f))
      .ui(ui);
}

void afford_wait_suffix(const sim::Match& match, u16 realm, f64 price, std::string& text) {
  if (const std::optional<u32> n = afford_wait_seconds(match, realm, price)) text += fmt::format(" \u00b7 in {}s", *n);
}

std::vector<std::string> trade_ship_lines(const sim::Match& match, const sim::UnitData& state) {
  std::vector<std::string> lines;
  const auto* ship = state.get_if<sim::UnitData::TradeShip>();
  if (ship == nullptr) return lines;
  if (match.tick < ship->held_until)
    lines.push_back(fmt::format("Stopped by a warning shot \u00b7 {}", game::format_clock(ship->held_until - match.tick)));
  if (ship->dest_owner != 0 && ship->dest_owner < match.players.size())
    lines.push_back(fmt::format("Bound for {}", match.players[ship->dest_owner].name));
  return lines;
}

f64 distance_to_realm_border(const sim::Match& match, u16 realm, u32 tile) {
  if (tile < match.tile_owner.size() && match.tile_owner[tile] == realm) return 0.0;
  const u32 w = match.map->width;
  const std::optional<u64> sq = sim::nearest_border_distance(match, tile % w, tile / w, realm);
  if (!sq) return std::numeric_limits<f64>::infinity();
  return std::sqrt(static_cast<f64>(*sq));
}

std::optional<Coalition> hegemon_coalition(const sim::Match& match, u16 a, u16 b) {
  const std::vector<u16> order = sim::standings_realm_view(match);
  if (order.empty() || a == order.front()) return std::nullopt;
  const u16 leader = order.front();
  auto against = [&](u16 r) { return standing(match, r) && sim::realms_at_war(match, r, leader); };
  if (!against(a) || b == leader || !against(b)) return std::nullopt;
  std::vector<u16> more;
  for (const u16 side : {a, b}) {
    for (const sim::Alliance& al : sim::alliances_of(match, side)) {
      const u16 other = al.a == side ? al.b : al.a;
      if (other != a && other != b && other != leader && against(other)) more.push_back(other);
    }
  }
  std::ranges::sort(more);
  more.erase(std::unique(more.begin(), more.end()), more.end());
  Coalition c{leader, {a, b}};
  c.realms.insert(c.realms.end(), more.begin(), more.end());
  return c;
}

std::vector<u32> air_strength_by_realm(const sim::Match& match) {
  std::vector<u32> planes(match.players.size(), 0);
  for (const auto& [tile, hangar] : match.air->airport_hangars) {
    const sim::Unit* u = sim::unit_on_tile(match, tile);
    if (u != nullptr && u->owner < planes.size()) planes[u->owner] += hangar.stock;
  }
  for (const sim::Unit& u : match.units) {
    const auto* wing = u.data.get_if<sim::UnitData::Fighter>();
    if (!u.alive || u.kind != sim::UnitKind::Fighter || wing == nullptr || u.owner >= planes.size()) continue;
    planes[u.owner] += wing->planes;
  }
  return planes;
}

f64 troops_out(const sim::Match& match, u16 realm) {
  f64 sum = 0;
  for (const sim::AttackState& a : match.attacks)
    if (!a.finished && a.attacker == realm) sum += a.troops;
  return sum;
}

f64 troops_against(const sim::Match& match, u16 realm) {
  f64 sum = 0;
  for (const sim::AttackState& a : match.attacks)
    if (!a.finished && a.target == realm) sum += a.troops;
  return sum;
}

}  // namespace wq::hud
