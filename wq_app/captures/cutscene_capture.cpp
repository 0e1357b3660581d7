#include <fmt/format.h>

#include "wq_app/captures/sheets.h"
#include "wq_audio/music_file.h"
#include "wq_hud/areas/frame_areas.h"
#include "wq_hud/campaign/scenes/cutscene.h"
#include "wq_platform/platform.h"

namespace wq::app {

SheetFrame capture_cutscene_frame(const render::GpuHandles& g, const Options& o, std::optional<f32> ppp,
                                  hud::Cutscene& scene, bool phone) {
  return gui_capture_frame(o, g, ppp ? GuiScale::Given : GuiScale::PhoneAndTouch, ppp.value_or(1.0f),
                           [&](ui::Context& ctx) { hud::capture_cutscene_closure(scene, phone, ctx); });
}

std::filesystem::path cutscene_moment_path(const std::filesystem::path& path, const hud::campaign::CutsceneMoment& moment) {
  return path.parent_path() / fmt::format("{}_{}.png", path.stem().string(), hud::campaign::end_scene_capture_label(moment));
}

Result<void> capture_cutscene(const render::GpuHandles& g, const Options& o, const std::filesystem::path& path,
                              const std::function<void(std::string_view)>& out) {
  // No run stands behind the capture: no colours, the one medal of the bunker,
  // no seconds held, and the player's own song as the music slot finds it.
  const bool own = std::holds_alternative<audio::PlayerMusic>(audio::find_player_music(platform::music_folder()));
  for (const std::string& item : o.cutscene_at) {
    const std::optional<hud::campaign::CutsceneMoment> moment = hud::campaign::read_cutscene_moment(item);
    if (!moment) return fail(hud::campaign::cutscene_moment_refusal(item));
    hud::Cutscene scene = hud::campaign::build_end_scene({.medals = 1, .seconds_held = 0, .own_music = own});
    hud::campaign::cutscene_seek(scene.player, *moment);
    const SheetFrame frame = capture_cutscene_frame(g, o, std::nullopt, scene, o.phone.has_value());
    const std::filesystem::path file = cutscene_moment_path(path, *moment);
    WQ_CHECK(render::read_capture(frame.target, g, file));
    out(fmt::format("captured the bunker at {} to {} ({}x{})", item, file.string(), frame.target.width,
                    frame.target.height));
  }
  return {};
}

}  // namespace wq::app
