#include "wq_hud/heritage/offer.h"

#include <algorithm>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/path_effect_line.h"
#include "wq_hud/cards/path_texts.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/research.h"

namespace wq::hud {

namespace {

using sim::PickKind;

// The limit refusal of the simulation for a path, which the card replaces by its own phrase.
std::string_view bare_limit_refusal(PickKind pick) {
  switch (pick) {
    case PickKind::Pyramid:
    case PickKind::WingedArmoury: return "one per realm";
    case PickKind::Seilbahn: return "3 per realm";
    default: return "limited per realm";
  }
}

}  // namespace

bool is_heritage_path(PickKind pick) { return heritage_culture_of(pick) != 0; }

u8 heritage_culture_of(PickKind pick) {
  switch (pick) {
    case PickKind::Pyramid: return static_cast<u8>(sim::Culture::Egypt);
    case PickKind::Seilbahn: return static_cast<u8>(sim::Culture::Switzerland);
    case PickKind::WingedArmoury: return static_cast<u8>(sim::Culture::Poland);
    case PickKind::TriremePens: return static_cast<u8>(sim::Culture::Greece);
    case PickKind::BomberWing: return static_cast<u8>(sim::Culture::Usa);
    case PickKind::ParadeSquare: return static_cast<u8>(sim::Culture::NorthKorea);
    default: return 0;
  }
}

std::optional<u32> heritage_limit_of(PickKind pick) {
  switch (pick) {
    case PickKind::Pyramid:
    case PickKind::WingedArmoury: return 1;
    case PickKind::Seilbahn: return 3;
    default: return std::nullopt;
  }
}

f64 heritage_list_price(PickKind pick) {
  switch (pick) {
    case PickKind::Pyramid: return 300'000;
    case PickKind::Seilbahn: return 100'000;
    case PickKind::WingedArmoury:
    case PickKind::TriremePens: return 150'000;
    case PickKind::BomberWing: return 200'000;
    case PickKind::ParadeSquare: return 400'000;
    default: return 0;
  }
}

std::optional<HeritagePathOffer> path_choices(const sim::Match& m, u32 slot) {
  if (!m.settings.cultures || m.settings.part3_off.heritage || slot >= m.units.size()) return std::nullopt;
  const sim::Unit& u = m.units[slot];
  const u16 owner = u.owner;
  const sim::PickEntry* entry = sim::pick_on(m, u.tile);
  // An entry left by a building that stood here before belongs to no one.
  if (entry != nullptr && !sim::pick_matches_building(m, u.tile, *entry)) entry = nullptr;

  std::optional<PickKind> candidate;
  if (entry != nullptr && is_heritage_path(entry->kind)) {
    candidate = entry->kind;
  } else {
    const sim::HeritageProject* h = sim::culture_heritage(sim::realm_culture(m, owner));
    if (h == nullptr || sim::pick_building(h->path) != u.kind) return std::nullopt;
    candidate = h->path;
  }
  if (!is_heritage_path(*candidate)) return std::nullopt;

  HeritagePathOffer offer;
  offer.path = *candidate;
  offer.culture = heritage_culture_of(*candidate);
  if (entry != nullptr && entry->kind == *candidate) {
    offer.status = HeritagePathStatus::Chosen;
    offer.tarp = entry->tarp;
    if (const std::optional<u32> limit = heritage_limit_of(*candidate);
        limit && sim::part3_pick_live(m, u.tile, *candidate)) {
      const std::vector<u32> counting = sim::picks_of(m, owner, *candidate, *limit);
      offer.not_counting = std::ranges::find(counting, u.tile) == counting.end();
    }
    offer.foreign = offer.culture != static_cast<u8>(sim::realm_culture(m, owner));
    offer.ticks_until_in_force = entry->active_at > m.tick ? entry->active_at - m.tick : 0;
  } else if (owner >= m.players.size() || !sim::has_research(m, owner, sim::TechId::Heritage)) {
    offer.status = HeritagePathStatus::NeedsHeritage;
  } else if (const sim::Refusal no =
                 sim::pick_refusal(m, owner, u.tile, *candidate)) {
    offer.status = HeritagePathStatus::Refused;
    offer.refusal = std::string(*no);
  } else {
    offer.status = HeritagePathStatus::Open;
  }
  offer.effect = path_effect_line(*candidate, false, PATH_LIVE, 0, m, owner);
  offer.price = owner < m.players.size() ? sim::pick_price(m, owner, *candidate) : 0;
  return offer;
}

std::string_view heritage_project_name(u8 culture) {
  switch (culture) {
    case 1: return "Pharaoh's Works";
    case 2: return "Hussar Tradition";
    case 3: return "Alpine Engineering";
    case 4: return "Shipwrights of Salamis";
    case 5: return "Strategic Air Command";
    case 6: return "Juche Rocketry";
    default: return "Heritage";
  }
}

std::string foreign_heritage_text(u8 culture) {
  std::string_view who = "a culture";
  switch (culture) {
    case 1: who = "an Egyptian"; break;
    case 2: who = "a Polish"; break;
    case 3: who = "a Swiss"; break;
    case 4: who = "a Greek"; break;
    case 5: who = "an American"; break;
    case 6: who = "a North Korean"; break;
    default: break;
  }
  return std::string(who) + " Heritage building: you may change it to one of the three";
}

std::string heritage_card_status(const HeritagePathOffer& o) {
  switch (o.status) {
    case HeritagePathStatus::Chosen:
      if (o.ticks_until_in_force == 0) return "CHOSEN";
      return o.tarp ? tarp_label(o.ticks_until_in_force) : fitting_label(o.ticks_until_in_force);
    case HeritagePathStatus::NeedsHeritage: return "needs " + std::string(heritage_project_name(o.culture));
    case HeritagePathStatus::Open: return game::format_compact_number(o.price);
    case HeritagePathStatus::Refused: {
      if (o.refusal == bare_limit_refusal(o.path)) {
        std::string phrase = heritage_limit_text(static_cast<u8>(o.path));
        if (!phrase.empty()) return phrase;
      }
      return o.refusal;
    }
  }
  return {};
}

}  // namespace wq::hud
