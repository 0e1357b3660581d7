#include "wq_app/captures/outputs.h"

#include <system_error>

#include <fmt/format.h>

#include "wq_app/captures/anim_frames.h"
#include "wq_app/captures/capture_helpers.h"
#include "wq_app/captures/hud_pass.h"
#include "wq_app/captures/nuke_trace.h"
#include "wq_app/captures/option_words.h"
#include "wq_app/captures/phone_net_pages.h"
#include "wq_app/captures/sheets.h"
#include "wq_app/captures/showcase.h"
#include "wq_app/window/demos.h"
#include "wq_base/files.h"
#include "wq_hud/campaign/scenes/cutscene_player.h"
#include "wq_hud/cutscene_record.h"
#include "wq_app/settings/config.h"
#include "wq_base/text.h"
#include "wq_game/texts/unit_names.h"
#include "wq_render/meshes.h"
#include "wq_render/renderer.h"
#include "wq_report/report.h"
#include "wq_sim/game/hash.h"

namespace wq::app {

std::string capture_stem(const std::filesystem::path& path) {
  if (!path.has_filename()) return "capture";
  const std::string name = path.filename().string();
  const usize dot = name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  return stem.empty() || !is_utf8(stem) ? "capture" : stem;
}

std::filesystem::path strip_file_path(const std::filesystem::path& path, u32 index) {
  return sibling_path(path, fmt::format("{}_{:02}.png", capture_stem(path), index));
}

std::filesystem::path frame_file_path(const std::filesystem::path& path, u32 number) {
  return sibling_path(path, fmt::format("{}_f{}.png", capture_stem(path), number));
}

std::vector<PlannedOutput> planned_outputs(const Options& o) {
  std::vector<PlannedOutput> out;
  const auto add = [&out](std::string_view option, std::filesystem::path path) {
    out.push_back({option, std::move(path)});
  };
  if (o.capture)
    add(o.capture_screen && ascii_iequals(*o.capture_screen, "portraits") ? "--portrait-sheet" : "--capture", *o.capture);
  if (o.window_shot) add("--window-shot", *o.window_shot);
  if (o.showcase) {
    std::error_code ec;
    if (o.capture || std::filesystem::is_directory(std::filesystem::symlink_status(SHOWCASE_FOLDER, ec)))
      for (std::filesystem::path& path : showcase_picture_paths(o)) add("--showcase", std::move(path));
  }
  if (o.capture) {
    const std::filesystem::path& path = *o.capture;
    const AnimSettings anim = anim_settings(o);
    for (u32 i = 1; i <= anim.frames; ++i) add("--anim", frame_file_path(path, i));
    for (u32 i = 0; i < o.backdrop_strip; ++i) add("--backdrop-strip", strip_file_path(path, i));
    if (o.cutscene)
      for (const std::string& item : o.cutscene_at)
        if (const std::optional<hud::campaign::CutsceneMoment> moment = hud::campaign::read_cutscene_moment(item))
          add("--cutscene-at", cutscene_moment_path(path, *moment));
    if (o.nuke_trace) {
      for (u32 i = 0; i < NUKE_TRACE_FRAMES; ++i) add("--nuke-trace", frame_file_path(path, i));
      add("--nuke-trace", nuke_trace_table_path(path));
    }
    if (o.net_pages)
      for (std::filesystem::path& page : net_pages_file_paths(path)) add("--net-pages", std::move(page));
  }
  for (std::filesystem::path& shot : demo_shot_paths(o)) add("--window-shot", std::move(shot));
  return out;
}

Result<void> check_picture_path(std::string_view option, const std::filesystem::path& path) {
  WQ_CHECK(check_output_path(option, path));
  if (auto why = temporary_path_refusal(part_file_path(path)))
    return fail(fmt::format("{} cannot write {}: {}", option, path.string(), *why));
  return {};
}

std::optional<std::string> showcase_folder_refusal() {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::symlink_status(SHOWCASE_FOLDER, ec);
  if (!std::filesystem::exists(status) || std::filesystem::is_directory(status)) return std::nullopt;
  const std::string_view what = std::filesystem::is_symlink(status)        ? "a link"
                                : std::filesystem::is_regular_file(status) ? "a file"
                                                                           : "not a folder";
  return fmt::format("--showcase keeps its pictures in the folder {0} of the working folder, and {0} is {1} (--capture "
                     "FILE puts them beside FILE)",
                     SHOWCASE_FOLDER, what);
}

Result<void> check_planned_outputs(const Options& o) {
  if (o.showcase && !o.capture)
    if (auto why = showcase_folder_refusal()) return fail(*why);
  for (const PlannedOutput& planned : planned_outputs(o)) WQ_CHECK(check_picture_path(planned.option, planned.path));
  return {};
}

std::string closing_line(const std::filesystem::path& path, const sim::Match& m) {
  usize alive = 0;
  for (usize id = 1; id < m.players.size(); ++id)
    if (m.players[id].alive) ++alive;
  return fmt::format("wrote {} ({} players alive, tick {}, hash {:016x})", one_line_text(path.string()), alive, m.tick,
                     sim::match_state_hash(m));
}

std::string mesh_buckets_line(std::span<const std::pair<u32, u32>> buckets) {
  std::string out = "mesh buckets: [";
  for (usize i = 0; i < buckets.size(); ++i) {
    const auto [kind, count] = buckets[i];
    const std::optional<render::Mesh> mesh = render::mesh_from_number(kind);
    const std::string name = mesh ? std::string(render::mesh_name(*mesh)) : fmt::format("{}", kind);
    out += fmt::format("{}({}, {})", i == 0 ? "" : ", ", name, count);
  }
  return out + "]";
}

Result<void> write_capture_outputs(CaptureWorld& w, const Options& o, const std::filesystem::path& path,
                                   bool interface_drawn, const std::optional<std::string>& perf_error,
                                   const std::function<Result<void>()>& strip,
                                   const std::function<Result<void>()>& anim) {
  w.say(instance_line(w.view()));
  if (o.picks_demo && is_close_up_scene(*o.picks_demo)) w.say(mesh_buckets_line(w.view().gpu().instance_census()));
  w.say(ground_stats_line(*w.session));
  WQ_CHECK(render::read_capture(*w.target, *w.gpu, path));
  // The banner's Update now, pressed over the written picture, ends the run
  // (a broken perf limit is then not reported).
  if (o.press_update_now) {
    w.say(fmt::format("wrote {}", one_line_text(path.string())));
    w.say(press_update_now(w.hud));
    return {};
  }
  if (strip) WQ_CHECK(strip());
  w.say(closing_line(path, w.match()));
  if (interface_drawn) {
    std::string air;
    report::air_on_station_report(air, w.match());
    if (!air.empty() && air.back() == '\n') air.pop_back();
    if (!air.empty()) w.say(air);
  }
  const bool fortress_focus =
      o.focus_kind && game::unit_kind_from_name(*o.focus_kind) == sim::UnitKind::Fortress;
  if (o.demo_fortress || o.first_shot || fortress_focus)
    for (const std::string& line : wanderburg_status_lines(w.view(), w.match(), 1.0f))
      w.say(fmt::format("  t{}: {}", w.match().tick, line));
  if (o.route)
    for (const std::string& line : route_walk_lines(w.view(), w.match(), 1.0f))
      w.say(fmt::format("  t{} +1.00: {}", w.match().tick, line));
  if (anim) WQ_CHECK(anim());
  if (perf_error) return fail(*perf_error);
  return {};
}

}  // namespace wq::app
