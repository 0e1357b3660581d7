#include "wq_hud/marks/pending_marks.h"

#include <algorithm>

namespace wq::hud {
namespace {

namespace act = sim::actions;

constexpr f32 MARGIN = 24.0f;

std::optional<ui::IconKind> icon_of(sim::UnitKind kind) {
  using K = sim::UnitKind;
  switch (kind) {
    case K::City:
      return ui::IconKind::City;
    case K::Port:
      return ui::IconKind::Port;
    case K::DefensePost:
      return ui::IconKind::DefensePost;
    case K::MissileSilo:
      return ui::IconKind::MissileSilo;
    case K::SamLauncher:
      return ui::IconKind::SamLauncher;
    case K::Factory:
      return ui::IconKind::Factory;
    case K::Airport:
      return ui::IconKind::Airport;
    case K::Reactor:
      return ui::IconKind::Reactor;
    case K::Laboratory:
      return ui::IconKind::Laboratory;
    case K::LaunchPad:
      return ui::IconKind::LaunchPad;
    case K::Fortress:
      return ui::IconKind::Fortress;
    default: return std::nullopt;
  }
}

}  // namespace

std::vector<PendingMark> pending_marks(std::span<const sim::Intent> pending, u16 realm, u32 tile_count,
                                       const TileProjection& project, f32 width, f32 height) {
  std::vector<PendingMark> out;
  std::vector<u32> marked;
  for (const sim::Intent& i : pending) {
    if (i.player != realm) continue;
    std::optional<u32> tile;
    std::optional<ui::IconKind> icon;
    if (const auto* b = std::get_if<act::Build>(&i.action.value)) {
      tile = b->tile;
      icon = icon_of(b->kind);
    } else if (const auto* m = std::get_if<act::MoveWarship>(&i.action.value)) {
      tile = m->tile;
    } else if (const auto* f = std::get_if<act::SendFleet>(&i.action.value)) {
      tile = f->tile;
    }
    if (!tile || *tile >= tile_count || std::find(marked.begin(), marked.end(), *tile) != marked.end()) continue;
    marked.push_back(*tile);
    const std::optional<render::ScreenPoint> p = project(*tile);
    if (!p || p->x < -MARGIN || p->y < -MARGIN || p->x > width + MARGIN || p->y > height + MARGIN) continue;
    out.push_back(PendingMark{p->x, p->y, icon});
  }
  return out;
}

}  // namespace wq::hud
