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
#include <string_view>
#include <utility>
#include <vector>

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

// A file a run will write beside the paths its options name, and the option
// that makes the run write it.
struct PlannedOutput {
  std::string_view option;
  std::filesystem::path path;
};
// Every file the run the options ask for will write, in the run's order: the
// pictures the options name themselves (whose own paths `check_run_files` has
// looked at; here for their temporary names), the showcase's eighteen, the
// animation frames, the backdrop strip, the closing film's moments, the nuke
// trace's frames and table, the online pages and the window demos' shots.
// The showcase's own folder holds nothing to look at while it is missing.
std::vector<PlannedOutput> planned_outputs(const Options& options);
// A picture the run will write: a regular file or a path where one can be
// made (`check_output_path`), and no folder at its temporary name
// ("--anim cannot write x_f2.png: x_f2.png.part is a folder").
Result<void> check_picture_path(std::string_view option, const std::filesystem::path& path);
// The showcase's own folder, when no --capture names where its pictures go:
// missing (it is made) or a folder; a link or anything else is refused.
std::optional<std::string> showcase_folder_refusal();
// Every planned output looked at before the run starts, so that a run never
// does its work to stop at a picture it cannot write.
Result<void> check_planned_outputs(const Options& options);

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
