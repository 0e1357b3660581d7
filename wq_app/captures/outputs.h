#pragma once
// The end of a capture run: the drawn frame read back and written at the
// capture path, the report lines around it and the closing line that
// fingerprints the match, and the names of the further files a run writes
// beside the capture.

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "wq_app/captures/capture_world.h"
#include "wq_app/cli/options.h"
#include "wq_base/error.h"

namespace wq::app {

// The capture path's file name without its last extension (a name whose only
// dot is its first character stays whole); "capture" when the path has no
// file name or the stem is not valid UTF-8.
std::string capture_stem(const std::filesystem::path& path);
// "{}_{:02}.png": a backdrop strip's file beside the capture.
std::filesystem::path strip_file_path(const std::filesystem::path& path, u32 index);
// "{}_f{}.png": an animation frame's file beside the capture, from 1.
std::filesystem::path frame_file_path(const std::filesystem::path& path, u32 number);

// "wrote {} ({} players alive, tick {}, hash {:016x})": the path as typed, the
// realms from 1 on that are alive, the tick counter and the state hash.
std::string closing_line(const std::filesystem::path& path, const sim::Match& match);

// "mesh buckets: {}" of the renderer's (mesh kind, instances) pairs in their
// debug form, the kinds by name: "[(City, 2), (Port, 1)]".
std::string mesh_buckets_line(std::span<const std::pair<u32, u32>> buckets);

// The outputs in their order: the instance line, with a close-up
// `--picks-demo` state the mesh buckets' line, the ground line, the PNG
// (its error ends the run); with --press-update-now "wrote {}" and the press's
// line, and nothing more; else the further pictures of `strip` (its error ends
// the run), the closing line, with the interface the air on
// station line, the Wanderburgs' lines when the focus is on one, the animation
// frames of `anim` (its error ends the run); then the broken perf limits'
// error, when there is one.
Result<void> write_capture_outputs(CaptureWorld& world, const Options& options, const std::filesystem::path& path,
                                   bool interface_drawn, const std::optional<std::string>& perf_error,
                                   const std::function<Result<void>()>& strip = {},
                                   const std::function<Result<void>()>& anim = {});

}  // namespace wq::app
