#include "wq_app/captures/outputs.h"

#include <fmt/format.h>

#include "wq_app/captures/anim_frames.h"
#include "wq_app/captures/capture_helpers.h"
#include "wq_app/captures/hud_pass.h"
#include "wq_app/captures/option_words.h"
#include "wq_app/settings/config.h"
#include "wq_base/text.h"
#include "wq_game/texts/unit_names.h"
#include "wq_render/meshes.h"
#include "wq_render/renderer.h"
#include "wq_report/report.h"
#include "wq_sim/game/hash.h"
#include "wq_view/orbit/orbit.h"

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
    for (const std::string& line : view::wanderburg_aim_lines(w.view().orbit, w.match(), 1.0f))
      w.say(fmt::format("  t{}: {}", w.match().tick, line));
  if (o.route)
    for (const std::string& line : route_walk_lines(w.view(), w.match(), 1.0f))
      w.say(fmt::format("  t{} +1.00: {}", w.match().tick, line));
  if (anim) WQ_CHECK(anim());
  if (perf_error) return fail(*perf_error);
  return {};
}

}  // namespace wq::app
