#include "wq_hud/campaign/story/guide.h"

#include <algorithm>

namespace wq::hud::story {

namespace {

using game::GuideTarget;
using game::guide::ElementKey;
using game::guide::Fixed;

constexpr u8 DOCK_TILE_CODE = 255;

// A place to look for the target in the phone layout, and the hint it gives.
struct HintRule {
  ElementKey key;
  std::optional<std::string_view> hint;
};

HintRule rule_code(u8 c, std::optional<std::string_view> hint = std::nullopt) { return {{c, 0, 0, 0}, hint}; }

std::vector<HintRule> hint_rules(const GuideTarget& target) {
  namespace g = game::guide;
  if (const auto* t = std::get_if<g::DockTile>(&target))
    return {{{DOCK_TILE_CODE, t->kind, 0, 0}, std::nullopt}, rule_code(25, "Open Build first.")};
  if (const auto* b = std::get_if<g::BuildKind>(&target))
    return {{{DOCK_TILE_CODE, b->kind, 0, 0}, std::nullopt}, rule_code(25, "Open Build first.")};
  if (std::holds_alternative<g::DockArms>(target)) return {rule_code(26, "Open Arms first.")};
  if (const auto* e = std::get_if<g::Element>(&target)) return {{e->key, std::nullopt}};
  const auto* c = std::get_if<g::Control>(&target);
  if (!c) return {};
  switch (c->which) {
    case Fixed::DockTroops: return {rule_code(38), rule_code(21, "Tap your realm at the top first.")};
    case Fixed::DockAttack: return {rule_code(27)};
    case Fixed::DockKeep: return {rule_code(39), rule_code(21, "Tap your realm at the top first.")};
    case Fixed::ClockMinimap: return {rule_code(17)};
    case Fixed::ClockPause: return {rule_code(19), rule_code(21)};
    case Fixed::ClockSpeed: return {{{20, 1, 0, 0}, std::nullopt}, rule_code(19)};
    case Fixed::ClockRealms: return {rule_code(4), rule_code(21)};
    case Fixed::ClockResearch: return {rule_code(5), rule_code(3, "Open the menu first.")};
    case Fixed::RealmLastStand:
    case Fixed::RealmAskAllies:
    case Fixed::WarboardRetaliate:
    case Fixed::WarboardFocusAir: return {rule_code(29, "Open War first.")};
    case Fixed::WarboardRetreat: return {rule_code(14), rule_code(29, "Open War first.")};
    case Fixed::Requests:
    case Fixed::Hand: return {};
  }
  return {};
}

bool element_matches(const ElementKey& want, const ElementKey& have) {
  if (want.code != have.code) return false;
  switch (want.code) {
    case 13: return want.value32 == have.value32;
    case 15:
    case 36:
    case 37:
    case 42: return want.value16 == have.value16;
    case 20:
    case 30: return want.index == have.index;
    default: return true;
  }
}

std::optional<ui::Rect> named(const ui::PanelRects& list, const std::string& name) {
  for (const ui::NamedRect& r : list)
    if (r.name == name) return r.rect;
  return std::nullopt;
}

GuideSpot found(ui::Rect r, std::optional<std::string_view> hint = std::nullopt) {
  return {r, hint ? std::optional<std::string>(*hint) : std::nullopt, 0};
}

}  // namespace

GuideSpot guide_prerequisite_hint(const GuideTarget& target, const GuideScene& scene) {
  if (game::is_map_target(target)) {
    if (!scene.world_spot) return {};
    const ui::Vec2 r{scene.world_spot->radius, scene.world_spot->radius};
    return {{scene.world_spot->centre - r, scene.world_spot->centre + r}, std::nullopt, 1};
  }
  const std::optional<std::string> name = game::guide_target_name(target);
  auto by_name = [&]() -> std::optional<ui::Rect> {
    if (!name) return std::nullopt;
    if (auto r = named(scene.panel_rects, *name)) return r;
    return named(scene.hud_rects, *name);
  };
  if (!scene.phone) {
    const std::optional<ui::Rect> r = by_name();
    return r ? found(*r) : GuideSpot{};
  }
  const bool realm_sheet_button =
      std::any_of(scene.elements.begin(), scene.elements.end(), [](const GuideAnchor& e) { return e.key.code == 21; });
  if (const std::optional<ui::Rect> r = by_name(); r && !realm_sheet_button) return found(*r);
  for (const HintRule& rule : hint_rules(target)) {
    if (rule.key.code == DOCK_TILE_CODE) {
      for (const DockTileRect& t : scene.dock_tiles)
        if (t.kind == rule.key.index) return found(t.rect, rule.hint);
      continue;
    }
    for (const GuideAnchor& e : scene.elements)
      if (element_matches(rule.key, e.key)) return found(e.rect, rule.hint);
  }
  const bool requests = std::holds_alternative<game::guide::Control>(target) &&
                        std::get<game::guide::Control>(target).which == Fixed::Requests;
  if (std::holds_alternative<game::guide::Named>(target) || requests)
    if (const std::optional<ui::Rect> r = named(scene.hud_rects, *name)) return found(*r);
  return {};
}

std::optional<ui::NamedRect> first_pointable_control(std::span<const std::string> names, const GuideScene& scene) {
  for (const std::string& name : names) {
    const GuideSpot spot = guide_prerequisite_hint(game::guide::Named{name}, scene);
    if (spot.kind != 2 && !spot.hint) return ui::NamedRect{name, spot.rect};
  }
  return std::nullopt;
}

}  // namespace wq::hud::story
