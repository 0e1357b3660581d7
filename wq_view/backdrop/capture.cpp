#include "wq_view/backdrop/capture.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_view/backdrop/camera.h"
#include "wq_view/backdrop/framing.h"
#include "wq_view/backdrop/stage.h"
#include "wq_view/backdrop/step.h"

namespace wq::view::backdrop {

std::string_view shot_kind_name(u8 kind) {
  static constexpr std::array<std::string_view, 5> names{"establishing", "push", "column", "wide", "event"};
  return names[std::min<usize>(kind, 4)];
}

Result<Backdrop> backdrop_for_capture(const std::filesystem::path& maps, game::BackdropMode mode, u64 scene, u32 seed,
                                      u8 layout_class, u8 machine, const std::optional<StagedBeatAt>& staged) {
  Backdrop b = backdrop_new(maps, mode, scene, seed);
  b.layout_class = layout_class;
  b.machine = machine;
  if (mode == game::BackdropMode::Off) return b;
  Result<BuiltScene> built = b.builder(maps, scene, seed, mode);
  if (!built) return tl::unexpected(std::move(built).error());
  if (staged) schedule_staged_beat(built->world.stage, built->world, staged->kind, staged->variant, staged->peak);
  install_world(b, std::move(built->world), built->moment);
  b.drawn = true;
  b.fade_in = 1;
  return b;
}

void stage_shot(Backdrop& b, u8 kind, f32 at) {
  if (b.state != SceneState::Ready || !b.world) return;
  log::info("wq_app::backdrop", "backdrop: the {} shot staged, fully in at {:.1f} s", shot_kind_name(kind), at);
  b.world->stage.shot.pending_kind = kind;
  b.world->stage.shot.pending_at = at - 2.0f;
}

void backdrop_advance_to(Backdrop& b, f32 t) {
  if (b.mode == game::BackdropMode::Still) {
    camera_upkeep(b, 0);
    return;
  }
  while (b.world_time < t - 0.0001f) {
    const f32 step = std::min(t - b.world_time, 1.0f / 30.0f);
    b.world_time += step;
    if (b.state != SceneState::Ready || !b.world) return;
    const StepInput input{1, b.camera.look, 60.0f};
    for (int i = 0; i < 3 && b.world_time + 0.0001f >= b.world->now() + 0.2f; ++i) step_world(*b.world, input);
    camera_director(b.camera, *b.world, b.world_time, step, b.mode == game::BackdropMode::Calm);
    camera_upkeep(b, step);
  }
  note_launch_shot(b);
}

void settle_framing(Backdrop& b) {
  b.framing_point.reset();
  if (b.free_rect) b.framing_point = std::array<f32, 2>{(b.free_rect->x0 + b.free_rect->x1) / 2, (b.free_rect->y0 + b.free_rect->y1) / 2};
  camera_upkeep(b, 0);
  for (int i = 0; i < 2; ++i) {
    if (const auto p = shot_framing_point(b)) {
      b.framing_point = *p;
      camera_upkeep(b, 0);
    }
  }
}

std::string backdrop_capture_line(const Backdrop& b) {
  if (b.state != SceneState::Ready || !b.world) return fmt::format("backdrop: {}", backdrop_mode_name(b.mode));
  const BackdropWorld& w = *b.world;
  std::string realms;
  for (const BackdropRealm& r : w.realms) {
    if (!realms.empty()) realms += ", ";
    realms += fmt::format("{} ({}) {:.1f}%", sim::culture_name(r.culture), r.region.name,
                          static_cast<f64>(r.tile_count) * 100.0 / std::max<u32>(w.land_tiles, 1));
  }
  usize units = 0;
  for (const Attack& a : w.attacks) units += a.units.size();
  return fmt::format("backdrop: {} seed {} at {:.1f} s ({}), camera at ({:.0f}, {:.0f}); {}; {} fronts, {} shells in the air, {} squads",
                     backdrop_scene(w.scene).title, w.seed, b.world_time, backdrop_mode_name(b.mode), b.camera.look.x,
                     b.camera.look.y, realms, w.attacks.size(), w.shells.size(), units);
}

}  // namespace wq::view::backdrop
