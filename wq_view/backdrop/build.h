#pragma once
// The backdrop's two scenes and how a world is made from one: the constant
// catalogue (a map, a crop of its 4× grid, four regions whose seats become the
// realms, a point of interest and a camera turn), `build_world`, which deals
// cultures and regions, grows the territories, places the sites, lays the sea
// routes, launches the opening attack and warms the world up, and
// `build_scene`, which loads the crop, builds the world and checks it (or, in
// the still mode, advances it to its best single picture). The same scene,
// seed, crop and calm flag give the same world, bit for bit.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/error.h"
#include "wq_game/setup/graphics_choices.h"
#include "wq_view/backdrop/record.h"

namespace wq::view::backdrop {

struct CropRect {
  u32 x = 0;
  u32 y = 0;
  u32 width = 0;
  u32 height = 0;
};

struct BackdropScene {
  std::string_view option;  // the value of --backdrop-scene
  std::string_view title;
  std::string_view map;  // the map folder
  std::array<SceneRegion, 4> regions;
  CropRect crop;  // on the map's 4× grid
  Point focus;    // the point of interest, crop tiles
  f32 yaw = 0;    // radians added to the scene camera's turn
};

// 0 the Gulf of Corinth, 1 the Irish Sea.
const std::array<BackdropScene, 2>& backdrop_scenes();
// The scene of an index; only its lowest bit is read.
const BackdropScene& backdrop_scene(u64 index);

// The six culture ids and the four region indices in dealt order.
struct Deal {
  std::array<u8, 6> cultures{};
  std::array<u8, 4> regions{};
};

// The deal state of a scene and seed: mix32(v ^ 0x9E3779B9) with
// v = seed ^ (scene × 0x85EBCA6B), or 0x12345678 where that is 0.
u32 deal_state(u64 scene, u32 seed);
// Shuffles the cultures and the regions with eight draws from the state.
Deal deal_realms(u32& state);

// Three octaves of value noise at (x, y) with cells of c, c/2 and c/4 tiles: [0, 1).
f32 value_noise(f32 x, f32 y, f32 cell, u32 seed);

// The stage's first values: its timers, its rng and the shot director's seed.
BackdropStage new_stage(const BackdropWorld& world);

// Builds the world of a scene from the crop's terrain bytes (width × height,
// row-major). Cannot fail: missing pieces give less content.
BackdropWorld build_world(u64 scene, u32 seed, u32 width, u32 height, std::vector<u8> tiles, u32 map_rows, bool calm);

// The crop of a scene as loaded from its map.
struct Crop {
  std::vector<u8> tiles;
  u32 width = 0;
  u32 height = 0;
  u32 map_rows = 0;  // the whole grid's height
};

// Loads the scene's crop from the 4× grid of its map in the maps folder.
Result<Crop> load_crop(const std::filesystem::path& maps, u64 scene);

// A poor scene's reason, from the first check that fails (land share, seats on
// land, shared water, a landing route); none for a good scene.
std::optional<std::string> poor_scene_reason(const BackdropWorld& world);

// The picture's score at the world's moment: a boat at sea, fronts in their
// middle stage near the focus, attacks with many units.
f32 still_score(const BackdropWorld& world, Point focus, f32 radius);

// Steps the world until the next step would pass `moment` seconds.
void step_to(BackdropWorld& world, f32 moment, const StepInput& input);

// The whole second in 0..90 whose picture scores best for a copy of the world
// stepped there (the earlier second on equal scores; 0 when none beats it).
f32 still_moment(BackdropWorld world, Point focus);

// The built world and the moment its clock starts at (the still moment, else 0).
struct BuiltScene {
  BackdropWorld world;
  f32 moment = 0;
};

// Loads the crop, builds the world and, in Live and Calm, checks it (a poor
// scene is only logged); in Still, returns a fresh world advanced to its still
// moment. A map that cannot be loaded, or a crop that does not fit, is an error.
// (Off never builds a scene; it is taken as Live.)
Result<BuiltScene> build_scene(const std::filesystem::path& maps, u64 scene, u32 seed, game::BackdropMode mode);

}  // namespace wq::view::backdrop
