#include "wq_hud/heritage/status_lines.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/clicks/cable_mode.h"
#include "wq_hud/heritage/offer.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_sim/air/air.h"
#include "wq_sim/air/air_contest.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/research_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/rules.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

using sim::PickKind;

constexpr std::string_view NOT_COUNTING = "not counting: another counts first";


bool tile_listed(const std::vector<u32>& tiles, u32 tile) { return std::ranges::find(tiles, tile) != tiles.end(); }

u32 structure_level(const sim::Unit& u) {
  const auto* s = u.data.get_if<sim::UnitData::Structure>();
  return s != nullptr ? s->level : 1;
}

void seilbahn_lines(std::vector<std::string>& out, const sim::Match& m, const sim::Unit& u, bool not_counting_shown) {
  const std::vector<u32> counting = sim::picks_of(m, u.owner, PickKind::Seilbahn, SEILBAHNS_COUNTED);
  out.push_back(fmt::format("Seilbahns {} of {}", counting.size(), SEILBAHNS_COUNTED));
  if (!tile_listed(counting, u.tile)) {
    if (not_counting_shown) out.emplace_back(NOT_COUNTING);
    return;
  }
  const auto link = m.cable_map.find(u.tile);
  if (link == m.cable_map.end()) {
    out.emplace_back("No cable yet: aim it");
    return;
  }
  const u32 partner = link->second;
  const u32 lo = std::min(u.tile, partner), hi = std::max(u.tile, partner);
  const auto pair_is = [&](const sim::PostLink& t) { return t.a == lo && t.b == hi; };
  if (std::ranges::any_of(m.trenches, [&](const sim::PostLink& t) { return pair_is(t) && !t.cable; })) {
    out.emplace_back("Already trenched: the cable adds nothing");
  } else if (std::ranges::any_of(m.trenches, [&](const sim::PostLink& t) { return pair_is(t) && t.cable; })) {
    out.push_back(cable_partner_text(static_cast<i32>(m.map->x_of(partner)), static_cast<i32>(m.map->y_of(partner))));
  } else {
    out.emplace_back("Cable aimed: waiting for a valid link");
  }
}

// The Bomber Wing's line: the sortie under way or resting, else the first
// reason the bomber cannot leave, else ready.
std::string bomber_line(const sim::Match& m, u16 owner) {
  if (const auto it = m.air->air_strikes.find(owner); it != m.air->air_strikes.end()) {
    const sim::AirStrikeState& st = it->second;
    if (st.strike) return bomber_in_air_text(st.strike->at > m.tick ? st.strike->at - m.tick : 0);
    if (st.next_strike_at > m.tick) return next_bomber_text(st.next_strike_at - m.tick);
  }
  const std::optional<u16> focus = owner < m.players.size() ? m.players[owner].air_focus : std::nullopt;
  const bool focus_fit = focus && *focus != 0 && *focus != owner && *focus < m.players.size() &&
                         m.players[*focus].seated && m.players[*focus].alive && !m.players[*focus].surrendered_at;
  if (!focus_fit) return "needs an Air focus";
  const u16 f = *focus;
  const bool blocked = sim::realms_at_war(m, owner, f) || sim::embargoed(m, owner, f) || sim::embargoed(m, f, owner);
  if (!blocked || sim::realms_are_friends(m, owner, f))
    return fmt::format("needs war or an embargo with {}", m.players[f].name);
  const std::vector<u32> airports = bomber_wing_airports(m, owner);
  if (airports.empty()) return fmt::format("needs {} fighters here, including those aloft", BOMBER_WING_FIGHTERS);
  if (std::ranges::all_of(airports, [&](u32 tile) { return sim::airport_contested(m, tile); })) return "airport contested";
  if (!sim::air_focus_strike(m, owner)) return fmt::format("no target within {}", BOMBER_TARGET_REACH);
  return "Bomber ready";
}

}  // namespace

std::string bomber_in_air_text(u32 ticks) { return "Bomber in the air: " + game::format_clock(ticks); }
std::string next_bomber_text(u32 ticks) { return "Next bomber " + game::format_clock(ticks); }

std::string cable_partner_text(i32 x, i32 y) {
  return fmt::format("Cable to post ({}, {}) (+{} each)", x, y, CABLE_LINK_GAIN);
}

std::string parade_text(u32 bombs, u32 ticks) {
  return fmt::format("Military Parade from here: {} bombs \u00b7 next refill interval {} min", bombs,
                     ticks / (sim::TICKS_A_SECOND * 60));
}

std::vector<u32> bomber_wing_airports(const sim::Match& m, u16 realm) {
  std::vector<u32> out;
  for (const auto& [tile, entry] : m.picks) {
    if (entry.kind != PickKind::BomberWing || !sim::part3_pick_live(m, tile, PickKind::BomberWing)) continue;
    const sim::Unit* u = sim::unit_on_tile(m, tile);
    if (u == nullptr || !u->alive || u->owner != realm || u->kind != sim::UnitKind::Airport) continue;
    const auto* s = u->data.get_if<sim::UnitData::Structure>();
    // Still being built: it sends nothing yet.
    if (s != nullptr && (s->pending != 0 || s->level == 0)) continue;
    if (sim::airport_fighters(m, realm, tile) >= BOMBER_WING_FIGHTERS) out.push_back(tile);
  }
  return out;
}

std::vector<std::string> heritage_status_lines(const sim::Match& m, u32 slot) {
  std::vector<std::string> out;
  if (slot >= m.units.size()) return out;
  const std::optional<HeritagePathOffer> offer = path_choices(m, slot);
  const bool not_counting_shown = !(offer && offer->status == HeritagePathStatus::Chosen && offer->not_counting);
  const sim::Unit& u = m.units[slot];
  const sim::PickEntry* entry = sim::pick_on(m, u.tile);
  if (entry == nullptr || !is_heritage_path(entry->kind) || !sim::part3_pick_live(m, u.tile, entry->kind)) return out;
  const u16 owner = u.owner;
  const sim::Culture culture = sim::realm_culture(m, owner);
  switch (entry->kind) {
    case PickKind::Pyramid: {
      const std::vector<u32> counting = sim::picks_of(m, owner, PickKind::Pyramid, 1);
      if (tile_listed(counting, u.tile)) {
        out.push_back(fmt::format("Pyramid levels counting {} of {} \u00b7 +{} people",
                                  std::min(structure_level(u), PYRAMID_LEVELS_COUNTED), PYRAMID_LEVELS_COUNTED,
                                  game::format_compact_number(sim::pyramid_bonus(m, owner))));
      } else if (not_counting_shown) {
        out.emplace_back(NOT_COUNTING);
      }
      break;
    }
    case PickKind::Seilbahn: seilbahn_lines(out, m, u, not_counting_shown); break;
    case PickKind::WingedArmoury: {
      const std::vector<u32> counting = sim::picks_of(m, owner, PickKind::WingedArmoury, 1);
      if (!tile_listed(counting, u.tile)) {
        if (not_counting_shown) out.emplace_back(NOT_COUNTING);
      } else if (culture == sim::Culture::Poland) {
        const auto it = m.research->culture_counts.find(owner);
        const u32 crates = it == m.research->culture_counts.end() ? 0 : it->second;
        out.push_back(fmt::format("Hussars: {} of {} crates \u00b7 only the first bay is winged", crates, ARMOURY_CRATES));
      } else {
        out.emplace_back("no Winged Hussars here: crates do nothing");
      }
      break;
    }
    case PickKind::TriremePens:
      out.push_back(fmt::format("Landing boats at sea: up to {} \u00b7 triremes from within {}",
                                sim::landing_boat_limit_of(m, owner), TRIREME_REACH));
      break;
    case PickKind::BomberWing: out.push_back(bomber_line(m, owner)); break;
    case PickKind::ParadeSquare:
      if (culture == sim::Culture::NorthKorea) {
        out.push_back(parade_text(sim::silo_parade_count(m, owner, slot), sim::culture_item_recharge(m, owner)));
      } else {
        out.emplace_back("only North Korea holds parades");
      }
      break;
    default: break;
  }
  return out;
}

void special_cards(ui::Ui& ui, Hud& hud, const HudInput& input, u32 slot) {
  if (input.match == nullptr || slot >= input.match->units.size()) return;
  const sim::Match& m = *input.match;
  const ui::FontId font = ui::body_font(hud.touch_scale ? 13 * *hud.touch_scale : 12);
  for (std::string& line : heritage_status_lines(m, slot))
    ui::Label(ui::LayoutJob::simple(std::move(line), font, ui::SOFT_OUTLINE, ui.available_width())).ui(ui);
  if (input.local_realm && *input.local_realm == m.units[slot].owner) cable_button(ui, hud, m, slot);
}

}  // namespace wq::hud
