#include <fmt/format.h>

#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/sheets.h"
#include "wq_audio/music_file.h"
#include "wq_hud/campaign/cutscene.h"
#include "wq_platform/platform.h"

namespace wq::app {

Result<void> capture_cutscene(const render::GpuHandles& g, const Options& o, const std::filesystem::path& path,
                              const std::function<void(std::string_view)>& out) {
  const auto [w, h] = capture_size(o);
  const f32 ppp = sheet_interface_scale(o);
  const bool phone = o.phone.has_value();
  // No run stands behind the capture: no colours, the one medal of the bunker,
  // no seconds held, and the player's own song as the music slot finds it.
  const bool own = std::holds_alternative<audio::PlayerMusic>(audio::find_player_music(platform::music_folder()));
  for (const std::string& item : o.cutscene_at) {
    const std::optional<hud::campaign::CutsceneMoment> moment = hud::campaign::read_cutscene_moment(item);
    if (!moment) return fail(hud::campaign::cutscene_moment_refusal(item));
    hud::Cutscene scene = hud::campaign::build_end_scene({.medals = 1, .seconds_held = 0, .own_music = own});
    hud::campaign::cutscene_seek(scene.player, *moment);
    const render::CaptureTarget target = standalone_gui_frame(
        g, w, h, ppp, "cutscene", [&](ui::Context& ctx) { hud::campaign::draw_cutscene(ctx, scene, 0, phone); });
    const std::filesystem::path file =
        path.parent_path() / fmt::format("{}_{}.png", path.stem().string(), hud::campaign::end_scene_capture_label(*moment));
    WQ_CHECK(render::read_capture(target, g, file));
    out(fmt::format("captured the bunker at {} to {} ({}x{})", item, file.string(), target.width, target.height));
  }
  return {};
}

}  // namespace wq::app
