#include "wq_hud/picks/pick_helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "wq_hud/orders/list_orders.h"
#include "wq_sim/event.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/war/defence.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud::paths {
namespace {

constexpr ui::Color32 BADGE_GOLD = ui::Color32::from_rgb(255, 205, 82);
constexpr ui::Color32 BADGE_INK = ui::Color32::from_rgb(18, 20, 28);

bool tone_research(sim::TechId t) {
  using T = sim::TechId;
  return t == T::Heritage || t == T::Thermonuclear || t == T::JetAge || t == T::Fortification || t == T::Engineering;
}

u32 facts_ticks_left(u32 at, u32 now) { return at > now ? at - now : 0; }

}  // namespace

PathCardFacts path_card_facts(const sim::Match& m, const sim::Unit& u) {
  PathCardFacts f;
  f.kind = u.kind;
  f.research_met = sim::pick_research_met(m, u.owner, u.kind);
  if (const sim::PickEntry* e = sim::pick_on(m, u.tile); e != nullptr && e->serial == sim::unit_id_of(m, u.index)) {
    f.entry = *e;
    f.ready_in = facts_ticks_left(e->active_at, m.tick);
  }
  if (const sim::LitCharge* c = sim::lit_charge_at(m, u.tile)) f.fuse = facts_ticks_left(c->at, m.tick);
  f.trial_camp = sim::trial_camp_of(m, u.index).has_value();
  if (const auto* s = u.data.get_if<sim::UnitData::Structure>()) f.pending = s->pending != 0;
  const std::array<u8, 3> picks = sim::kind_picks_in_match(m, u.kind);
  const auto first = static_cast<sim::PickKind>(picks[0] == sim::NO_BYTE ? 0 : picks[0]);
  f.first_path_price = sim::pick_price(m, u.owner, first);
  f.gold = m.settings.infinite_gold ? std::numeric_limits<f64>::infinity()
                                    : (u.owner < m.players.size() ? m.players[u.owner].gold : 0.0);
  f.mark_two = sim::post_mark_two(m, u.tile);
  return f;
}

u32 open_path_slots(const sim::Match& m, u16 realm, sim::UnitKind kind) {
  if (!sim::pick_research_met(m, realm, kind)) return 0;
  u32 n = 0;
  for (usize slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& u = m.units[slot];
    if (!u.alive || u.owner != realm || u.kind != kind) continue;
    if (const auto* s = u.data.get_if<sim::UnitData::Structure>(); s != nullptr && s->pending != 0) continue;
    if (sim::trial_camp_of(m, static_cast<u32>(slot))) continue;
    if (sim::pick_on(m, u.tile) != nullptr) continue;
    ++n;
  }
  return n;
}

std::optional<u8> pick_event_tone(const sim::Event& e, std::optional<u16> local) {
  namespace ev = sim::events;
  if (!local) return std::nullopt;
  const u16 me = *local;
  const auto when = [](bool yes, u8 tone) { return yes ? std::optional<u8>{tone} : std::nullopt; };
  if (const auto* r = e.get_if<ev::ResearchDone>()) return when(r->owner != me && tone_research(r->tech), 2);
  if (const auto* f = e.get_if<ev::FuseLit>()) return when(f->old == me || f->captor == me, 3);
  if (const auto* f = e.get_if<ev::FuseOut>()) return when(f->old == me || f->captor == me, 2);
  if (const auto* c = e.get_if<ev::ChargeBlown>()) {
    if (c->captor == me) return 3;
    return when(c->old == me, 2);
  }
  if (const auto* p = e.get_if<ev::PickFitted>()) return when(p->owner == me, 1);
  if (const auto* c = e.get_if<ev::CableCut>()) return when(c->a_owner == me || c->b_owner == me, 2);
  if (const auto* t = e.get_if<ev::TrenchDug>()) return when(t->owner == me, 1);
  if (const auto* t = e.get_if<ev::TrenchCut>()) return when(t->owner == me, 2);
  if (const auto* c = e.get_if<ev::CrateDelivered>()) return when(c->owner == me && c->crates % 5 == 0, 1);
  if (const auto* a = e.get_if<ev::ArmouryCharged>()) return when(a->owner == me, 2);
  if (const auto* b = e.get_if<ev::BomberDown>()) return when(b->owner == me, 2);
  if (const auto* b = e.get_if<ev::BomberHit>()) return when(b->owner == me, 2);
  if (const auto* b = e.get_if<ev::BomberLaunched>()) return when(b->victim == me, 3);
  return std::nullopt;
}

ui::Rect count_badge(ui::Painter& painter, ui::Pos2 centre, f32 radius, u32 count) {
  painter.circle_filled(centre, radius, BADGE_GOLD);
  painter.circle_stroke(centre, radius, {1, BADGE_INK});
  return painter.text(centre, ui::Align2::center_center(), std::to_string(std::min<u32>(count, 99)), ui::display_font(1.35f * radius),
                      BADGE_INK);
}

std::vector<u32> bulk_pick_tiles(const sim::Match& m, u16 realm, sim::PickKind pick, u32 t0, f32 px, f32 py) {
  std::vector<u32> tiles;
  if (realm >= m.players.size()) return tiles;
  const sim::UnitKind building = sim::pick_building(pick);
  const sim::PickDef def = sim::pick_def_in_match(m, pick);
  for (const sim::Unit& u : m.units) {
    if (!u.alive || u.owner != realm || u.kind != building) continue;
    if (u.tile != t0 && sim::pick_on(m, u.tile) != nullptr) continue;
    const sim::Refusal no = sim::check_pick(m, realm, u.tile, pick, def, true);
    if (no && *no != "not enough gold") continue;
    tiles.push_back(u.tile);
  }
  pick_spot_order(tiles, t0, px, py, m.map->width);
  if (!m.settings.infinite_gold) {
    const f64 price = sim::pick_price(m, realm, pick);
    const f64 n = price > 0 ? std::floor(m.players[realm].gold / price) : static_cast<f64>(tiles.size());
    tiles.resize(n <= 0 ? 0 : std::min(tiles.size(), static_cast<usize>(n)));
  }
  return tiles;
}

}  // namespace wq::hud::paths
