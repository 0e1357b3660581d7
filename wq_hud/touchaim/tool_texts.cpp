#include "wq_hud/touchaim/tool_texts.h"

#include <algorithm>
#include <array>
#include <limits>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/hud.h"
#include "wq_hud/lists/list_builders.h"
#include "wq_hud/paths/post_path.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/picks/picks.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr std::array<ArmedToolRow, 11> ARMED_TOOLS{{
    {1, "Build", "", true, "Build here"},
    {2, "Nuke", "", true, "Launch"},
    {3, "Warship purchase", "Buy a warship near a port", true, "Buy the warship"},
    {4, "Jam", "Choose a realm to jam", false, "Jam"},
    {5, "Laser", "Aim the laser", false, "Fire"},
    {6, "Wanderburg gun", "Aim the Wanderburg", false, "Aim here"},
    {7, "Landing", "Landing: tap a coast", false, "Send"},
    {8, "Card", "A card in hand: tap the target", false, std::nullopt},
    {9, "Airlift", "Airlift: tap enemy land", false, "Drop"},
    {10, "Cable", "Cable: tap partner post \u00b7 Cancel stops", false, "Link"},
    {11, "Bunker", "Move the Bunker to a City", false, "Move here"},
}};
constexpr u8 BUILD_TOOL = 1, NUKE_TOOL = 2, WARSHIP_TOOL = 3, CABLE_TOOL = 10;
constexpr std::string_view CABLE_MOUSE_HINT = "Cable: choose the partner post \u00b7 Esc cancels";

constexpr std::array<std::string_view, 4> WEAPON_NAMES{"Atom Bomb", "Hydrogen Bomb", "MIRV", "Warhead"};
bool realm_known(const sim::Match& m, std::optional<u16> realm) { return realm && *realm < m.players.size(); }

std::string owner_name(const sim::Match& m, u16 owner) {
  return owner < m.players.size() ? m.players[owner].name : std::string();
}

}  // namespace

std::optional<ArmedToolRow> armed_tool_row(u8 kind) {
  if (kind == 0 || kind > ARMED_TOOLS.size()) return std::nullopt;
  return ARMED_TOOLS[kind - 1];
}

std::string_view weapon_name(u8 weapon) { return weapon < WEAPON_NAMES.size() ? WEAPON_NAMES[weapon] : "Warhead"; }

std::optional<ArmedToolHint> armed_tool_hint(const sim::Match& match, std::optional<u16> local, u8 kind, u8 choice) {
  const bool touch = ui::touch_layout_flag();
  const std::optional<ArmedToolRow> row = armed_tool_row(kind);
  if (!row) return std::nullopt;
  const bool known = realm_known(match, local);
  switch (kind) {
    case BUILD_TOOL: {
      const auto structure = static_cast<sim::UnitKind>(std::min<usize>(choice, sim::UNIT_KIND_COUNT - 1));
      const std::string_view name =
          known ? sim::unit_kind_name_for(match, *local, structure) : sim::unit_kind_display_name(structure);
      return ArmedToolHint{fmt::format("Place {}", name), true, known ? sim::build_price(match, *local, structure) : 0};
    }
    case NUKE_TOOL: {
      const auto weapon = static_cast<sim::NukeKind>(std::min<usize>(choice, sim::NUKE_KIND_COUNT - 1));
      return ArmedToolHint{std::string(weapon_name(choice)), true, known ? sim::nuke_price(match, *local, weapon) : 0};
    }
    case WARSHIP_TOOL:
      // The price before a port is chosen: no port's discount.
      return ArmedToolHint{std::string(row->hint), true,
                           known ? sim::warship_price(match, *local, std::numeric_limits<u32>::max()) : 0};
    case CABLE_TOOL: return ArmedToolHint{std::string(touch ? row->hint : CABLE_MOUSE_HINT), false, 0};
    default: return ArmedToolHint{std::string(row->hint), false, 0};
  }
}

BuildPricePair target_build_price(const Hud& hud, const sim::Match& match, u16 realm, sim::UnitKind kind,
                                  const BuildSite& site) {
  if (site.upgrade_slot && *site.upgrade_slot < match.units.size())
    return {sim::upgrade_price(match, realm, *site.upgrade_slot), sim::build_price(match, realm, kind)};
  f64 path = 0;
  if (paths::post_path_applies(hud, match, realm, static_cast<u8>(kind), true))
    path = sim::pick_price(match, realm, static_cast<sim::PickKind>(hud.post_path));
  return {sim::discounted_build_price(match, realm, kind, site.tile, false) + path,
          sim::build_price(match, realm, kind) + path};
}

std::optional<ArmedToolHint> armed_hint_override(const Hud& hud, const sim::Match& match, std::optional<u16> local,
                                                 u8 kind, u8 choice) {
  // An upgrade takes no path: the path goes with a new post only.
  if (kind != BUILD_TOOL || (hud.build_site && hud.build_site->upgrade_slot)) return std::nullopt;
  paths::BuildHoverState hover{.tag = 1};
  if (hud.build_site) hover = {.tag = 0, .tile = hud.build_site->tile, .placeable = hud.build_site->placeable};
  const auto label = paths::post_path_label(hud, match, local, choice, hover);
  if (!label) return std::nullopt;
  return ArmedToolHint{label->first, true, label->second};
}

TouchBarHint touch_bar_hint(const Hud& hud, const sim::Match& match, u16 local, u8 kind, u8 choice) {
  TouchBarHint out;
  out.hint = armed_hint_override(hud, match, local, kind, choice);
  if (!out.hint) out.hint = armed_tool_hint(match, local, kind, choice);
  if (kind != BUILD_TOOL || !out.hint || !hud.build_site || choice >= sim::UNIT_KIND_COUNT ||
      local >= match.players.size())
    return out;
  const BuildPricePair pair =
      target_build_price(hud, match, local, static_cast<sim::UnitKind>(choice), *hud.build_site);
  out.hint->has_price = true;
  out.hint->price = pair.price;
  if (pair.list > pair.price) out.next_price = game::format_compact_number(pair.list);
  return out;
}

std::optional<SiloRowText> silo_row_text(const sim::Match& match, std::optional<u16> local) {
  if (!realm_known(match, local)) return std::nullopt;
  SiloRowText row;
  for (const sim::Unit& u : match.units) {
    const auto* nuke = std::get_if<sim::UnitData::Nuke>(&u.data.value);
    if (!u.alive || u.owner != *local || !nuke || nuke->launch_at <= match.tick || nuke->kind == sim::NukeKind::Warhead)
      continue;
    row.nukes.push_back(u.index);
  }
  if (row.nukes.empty()) return std::nullopt;
  const auto [left, kind] = soonest_waiting_warhead(match, *local, {std::numeric_limits<u32>::max(), 0});
  row.text = fmt::format("{} on its silo \u00b7 flies in {:.1f} s", weapon_name(kind), static_cast<f64>(left) / 10.0);
  return row;
}

std::string touch_unit_caption(const sim::Match& match, std::optional<u16> local, u32 unit_slot) {
  if (unit_slot >= match.units.size()) return {};
  const sim::Unit& u = match.units[unit_slot];
  const std::string_view name = sim::unit_kind_display_name(u.kind);
  const bool own = local && u.owner == *local;
  const bool in_hand = u.kind == sim::UnitKind::Warship || u.kind == sim::UnitKind::Fortress ||
                       u.kind == sim::UnitKind::Leader;
  if (own && in_hand) return fmt::format("{} in hand \u00b7 tap the target", name);
  if (const auto* keep = std::get_if<sim::UnitData::Stronghold>(&u.data.value); keep && keep->keep == sim::KeepKind::Pass)
    return fmt::format("The Pass \u00b7 {}", own ? std::string("yours") : owner_name(match, u.owner));
  if (own) return fmt::format("Your {}", name);
  return fmt::format("{}'s {}", owner_name(match, u.owner), name);
}

}  // namespace wq::hud
