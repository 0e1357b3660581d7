#pragma once
// The showcase run: a small made-up map where one realm builds every structure
// kind at several levels and sets off one atom bomb; five fixed scenes are
// captured at the High and the Low quality, with a caption and a label under
// every structure, then the drop plane from four sides. For reviewing the
// structure models and the two qualities side by side; no window.

#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_app/cli/options.h"
#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_render/camera.h"
#include "wq_render/capture.h"
#include "wq_render/gpu.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
struct Settings;
struct TileMap;
}  // namespace wq::sim

namespace wq::ui {
class Context;
}  // namespace wq::ui

namespace wq::app {

struct MatchSession;

// One structure that stood after building: the level it reached and the centre
// of its tile.
struct ShowcaseLabel {
  u32 level = 1;
  f32 x = 0.0f;
  f32 z = 0.0f;
  sim::UnitKind kind = sim::UnitKind::City;
  friend bool operator==(const ShowcaseLabel&, const ShowcaseLabel&) = default;
};

inline constexpr u32 SHOWCASE_WIDTH = 230;
inline constexpr u32 SHOWCASE_HEIGHT = 132;

// The showcase's terrain bytes: ocean around land blocks of height 3 to 5, the
// land's edge marked as shoreline.
std::vector<u8> showcase_terrain();

// The showcase's match settings: its one human, no bots or nations, no spawn
// phase, seed 1, a win share that is never reached, gold without end and
// instant building.
sim::Settings showcase_settings();

// Gives the land tiles within `radius` of the centre tile to realm 1; water is
// left alone.
void claim_disc(const sim::TileMap& map, u32 centre, u32 radius, sim::Match& match);

// Builds the kind on the tile `wanted` times over (a further build raises it by
// a level), printing the refusals and what stands, and labels what stands.
void place_showcase_structure(sim::Match& match, sim::UnitKind kind, i32 x, i32 y, u32 wanted,
                              std::vector<ShowcaseLabel>& labels, const std::function<void(std::string_view)>& out);

// The labels whose x lies within [lo, hi], in order.
std::vector<ShowcaseLabel> labels_within(const std::vector<ShowcaseLabel>& labels, f32 lo, f32 hi);

// The overlay's painting: the quality caption and one boxed label under every
// structure that projects onto the screen.
void showcase_labels(ui::Context& ctx, bool high, std::span<const ShowcaseLabel> labels, const MatchSession& session,
                     const render::Camera& camera, u32 width, u32 height);

// Draws the caption and the labels over the captured frame, in a GUI context of
// its own, and copies the result to the capture's readback buffer.
void showcase_overlay(const render::GpuHandles& gpu, const render::CaptureTarget& target, const MatchSession& session,
                      const render::Camera& camera, std::span<const ShowcaseLabel> labels, u32 width, u32 height,
                      bool high);

// The eight drop-plane pictures: two airlifter pairs from four sides, high
// detail first; the first failed write ends them with its error. Each goes to
// the path `picture` gives its name ("airlifter_side_high"); without it, to
// "captures/showcase_{name}.png".
Result<void> showcase_airlifter_shots(const render::GpuHandles& gpu, MatchSession& session,
                                      const render::CaptureTarget& target, u32 width, u32 height,
                                      const std::function<void(std::string_view)>& out,
                                      const std::function<std::filesystem::path(std::string_view)>& picture = {});

// The folder of the showcase's pictures when no `--capture` names where they
// go: "captures" in the working folder, made when it is missing.
inline constexpr std::string_view SHOWCASE_FOLDER = "captures";
// Where the showcase's picture `name` ("crater_high", "airlifter_side_low")
// goes: "captures/showcase_{name}.png", or with `--capture FILE` beside FILE as
// "{stem}_{name}.png" (the file name without its extension, as the other
// series of pictures beside a capture are named).
std::filesystem::path showcase_picture_path(const Options& options, std::string_view name);
// The eighteen pictures in the order the run writes them: the five scenes at
// the High and the Low quality, then the drop plane's four sides at each.
std::vector<std::filesystem::path> showcase_picture_paths(const Options& options);

// The run (`--showcase`): the lines go to standard output, the files to
// "captures/" in the working folder or beside `--capture FILE`.
Result<void> run_showcase(const Options& options);
Result<void> run_showcase(const Options& options, const std::function<void(std::string_view)>& out);

}  // namespace wq::app
