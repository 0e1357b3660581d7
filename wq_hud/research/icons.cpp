#include "wq_hud/research/icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "wq_base/panic.h"
#include "wq_sim/kinds.h"

namespace wq::hud::research {

namespace {

constexpr std::array<u8, 16> PROJECT_ICONS{8, 10, 7, 6, 13, 19, 5, 21, 24, 14, 22, 23, 11, 3, 9, 0};

}  // namespace

u8 project_icon_ids(u8 project) {
  WQ_ASSERT(project < PROJECT_ICONS.size(), "no such research project");
  return PROJECT_ICONS[project];
}

std::optional<u8> kind_icon_ids(u8 kind) {
  using sim::UnitKind;
  switch (static_cast<UnitKind>(kind)) {
    case UnitKind::City: return 1;
    case UnitKind::Port: return 2;
    case UnitKind::DefensePost: return 3;
    case UnitKind::MissileSilo: return 4;
    case UnitKind::SamLauncher: return 5;
    case UnitKind::Factory: return 6;
    case UnitKind::Airport: return 7;
    case UnitKind::Reactor: return 8;
    case UnitKind::Laboratory: return 9;
    case UnitKind::LaunchPad: return 10;
    case UnitKind::Fortress: return 11;
    default: return std::nullopt;
  }
}

std::vector<ui::Pos2> collect_index_range(f64 p, u32 n, ui::Pos2 centre, f32 radius) {
  const f64 progress = std::clamp(p, 0.0, 1.0);
  std::vector<ui::Pos2> points;
  points.reserve(n + 1);
  for (u32 i = 0; i <= n; ++i) {
    const f64 theta = n == 0 ? -std::numbers::pi / 2
                             : progress * 2.0 * std::numbers::pi * static_cast<f64>(i) / static_cast<f64>(n) -
                                   std::numbers::pi / 2;
    points.push_back({centre.x + radius * static_cast<f32>(std::cos(theta)),
                      centre.y + radius * static_cast<f32>(std::sin(theta))});
  }
  return points;
}

}  // namespace wq::hud::research
