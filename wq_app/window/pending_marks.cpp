#include "wq_app/window/pending_marks.h"

#include <algorithm>

#include "wq_app/window/app.h"
#include "wq_app/window/projections.h"

namespace wq::app {
namespace {

namespace act = sim::actions;

constexpr f32 MARGIN = 24.0f;

std::optional<IconKind> icon_of(sim::UnitKind kind) {
  using K = sim::UnitKind;
  switch (kind) {
    case K::City: return IconKind::City;
    case K::Port: return IconKind::Port;
    case K::DefensePost: return IconKind::DefensePost;
    case K::MissileSilo: return IconKind::MissileSilo;
    case K::SamLauncher: return IconKind::SamLauncher;
    case K::Factory: return IconKind::Factory;
    case K::Airport: return IconKind::Airport;
    case K::Reactor: return IconKind::Reactor;
    case K::Laboratory: return IconKind::Laboratory;
    case K::LaunchPad: return IconKind::LaunchPad;
    case K::Fortress: return IconKind::Fortress;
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
    std::optional<IconKind> icon;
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

std::vector<PendingMark> window_pending_marks(const WindowState& w) {
  if (!w.session || !w.session->local_realm || w.session->pending.empty()) return {};
  const MatchSession& s = *w.session;
  const u32 width = w.surface_config.width, height = w.surface_config.height;
  const f32 ppp = std::max(w.gui->pixels_per_point(), 0.1f);
  const TileProjection project = [&](u32 tile) { return tile_to_screen(s.view, w.camera, width, height, tile); };
  std::vector<PendingMark> marks = pending_marks(s.pending, *s.local_realm, s.match.map->tile_count(), project,
                                                 static_cast<f32>(width), static_cast<f32>(height));
  for (PendingMark& m : marks) {
    m.x /= ppp;
    m.y /= ppp;
  }
  return marks;
}

}  // namespace wq::app
