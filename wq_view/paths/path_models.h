#pragma once
// The small models that building paths add beside their buildings: the City,
// Port, Airport and Missile Silo paths with their cracked look and the reach of
// the Shelter and the Harbour Battery; the Factory, Laboratory and heritage paths
// with the reach of four of them while their building is selected; works or tarp
// marks while a path is not yet in force; and the gold hints on the viewer's
// buildings that can take a path next.

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/instances.h"
#include "wq_view/paths/path_marks.h"

namespace wq::sim {
struct Match;
struct PickEntry;
struct TileMap;
}

namespace wq::view {

struct PathModelFrame {
  std::function<f32(f32, f32)> ground;
  f32 unit_scale = 1;  // S
  f32 far_fade = 0;    // the models fade out as this goes from 0.5 to 1
  f32 stroke = 1;      // W: the width unit of bands and rings
  bool detailed = false;
  std::optional<u32> selected;  // the unit whose card is open
  std::optional<u32> hover;     // the tile under the pointer
};

// The works round a path not yet in force at `at` (raised 0.2 over the
// ground): a dark ring and a yellow band, or a grey disc while it lies under its
// tarp; nothing once the path is in force.
void pick_build_ring(const sim::PickEntry& pick, bool in_force, render::Vec3 at, f32 size, f32 stroke,
                     std::vector<render::Instance>& out);

// A realm's colour for its paths' marks; grey for nobody.
std::array<f32, 4> path_owner_colour(const sim::Match& match, u16 realm);

// A gold ring pulsing (with `now`) at the tile's centre, 0.2 over the ground:
// a building that can take a path now.
void push_hint_ring(const sim::TileMap& map, const std::function<f32(f32, f32)>& ground, u32 tile, f32 radius,
                    f32 now, f32 stroke, std::vector<render::Instance>& out);
// The gold ring on the viewer's building of the kind that should take a path
// next, its radius a factor of the kind (City 2.4; Port, Airport and Missile
// Silo 2.0; others 1.8) times the unit scale. Nothing without a viewer.
void pick_hint_ring(const sim::Match& match, const PickView& frame, std::vector<render::Instance>& out,
                    sim::UnitKind kind);

// The City, Port, Airport and Missile Silo paths in tile order: each model
// beside its building (by detail and the building's level), its works or tarp,
// the orange ring of a cracked building, once in force the Shelter's and the
// Harbour Battery's reach (the battery facing its nearest water within 8
// tiles), and its tag in `marks.path_tags`; then the gold hints on the
// viewer's City, Port, Airport and Missile Silo that can take a path next.
void pick_marks(EventMarks& marks, const sim::Match& match, const PickView& frame,
                              std::vector<render::Instance>& out);

// Heritage paths (Pyramid, Winged Armoury, Trireme Pens, Bomber Wing, Parade
// Square) first, then the Factory and Laboratory paths, each in tile order;
// each path drawn adds its tag to `tags`.
void draw_heritage_models(const sim::Match& match, const PathModelFrame& frame, std::vector<render::Instance>& out,
                          std::vector<PickMark>& tags);

}  // namespace wq::view
