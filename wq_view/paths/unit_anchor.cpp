#include "wq_view/paths/unit_anchor.h"

#include <algorithm>
#include <cmath>

#include "wq_sim/game/match.h"

namespace wq::view {

namespace {

// The model's height factor, side offset and lift by its size band.
struct AnchorBand {
  f32 height, side, lift;
};

AnchorBand anchor_band(bool level_size, std::optional<u32> level) {
  if (!level_size) return {2.0f, 0.0f, 0.90f};
  const u32 l = level.value_or(1);
  if (l >= 6) return {1.9f, -0.12f, 1.02f};
  if (l >= 3) return {1.8f, 0.0f, 0.74f};
  return {1.7f, 0.0f, 0.83f};
}

std::optional<u32> anchor_unit_level(const sim::Unit& unit) {
  if (const auto* s = unit.data.get_if<sim::UnitData::Structure>()) return s->level;
  if (const auto* f = unit.data.get_if<sim::UnitData::Fortress>()) return f->level;
  return std::nullopt;
}

}  // namespace

std::optional<render::Vec3> tile_unit_anchor(const TileAnchorContext& c, u32 tile) {
  const sim::Match& m = c.match;
  // 1. The unit linked to the tile.
  if (tile >= m.tile_unit.size() || m.tile_unit[tile] == 0) return std::nullopt;
  const u32 slot = m.tile_unit[tile] - 1;
  if (slot >= m.units.size() || !m.units[slot].alive) return std::nullopt;
  // 2–3. Its level and the model's size.
  const std::optional<u32> level = anchor_unit_level(m.units[slot]);
  const AnchorBand band = anchor_band(c.level_size, level);
  const f32 grown = static_cast<f32>(std::max<u32>(level.value_or(1), 1) - 1);
  const f32 s = c.level_size ? (grown * 0.03f + 1.0f) * c.model_scale : c.model_scale;
  // 4–6. The tile's centre, the facing and the ground there.
  const u32 width = m.map->width;
  const f32 cx = static_cast<f32>(tile % width) + 0.5f, cz = static_cast<f32>(tile / width) + 0.5f;
  f32 yaw = 0;
  if (c.facings)
    if (const auto it = c.facings->find(tile); it != c.facings->end()) yaw = it->second.target;
  const f32 g = c.ground ? c.ground(cx, cz) : 0.0f;
  // 7. Beside and above the model along its facing.
  const f32 v = band.height * s;
  return render::Vec3{cx + band.side * s + 0.79f * std::cos(yaw) * v, g + band.lift * s + 0.21f * v,
                      cz + 0.79f * std::sin(yaw) * v};
}

}  // namespace wq::view
