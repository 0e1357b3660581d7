#pragma once
// What the campaign page keeps between frames, in the `Hud`: the cached
// progress and whether it comes from `campaign.json`, the time of the last
// drawn frame, and the music slot as last scanned. The window fills the folder
// and the music hooks (the HUD does not reach the audio itself).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "wq_platform/platform.h"
#include "wq_base/types.h"
#include "wq_game/campaign/progress.h"

namespace wq::hud::campaign {

inline constexpr std::string_view LOG_PAGE = "wq_app::campaign::page";
// The page reads its file again when it comes back after this long away.
inline constexpr f64 CAMPAIGN_RELOAD_SECONDS = 0.75;

// The player's own song as the options block shows it.
enum class MusicSlotKind : u8 { None = 0, Own = 1, OwnWithLength = 2, Unreadable = 3 };
struct MusicSlotView {
  MusicSlotKind kind = MusicSlotKind::None;
  std::string name;
  f64 length = 0;  // seconds, OwnWithLength only
};

struct CampaignPageState {
  std::optional<game::CampaignProgress> progress;
  f64 load_time = 0;
  // Read `campaign.json` and write it back on changes; cleared by a failed save.
  bool persist = false;
  // The roaming data folder that holds `campaign.json`; none when unknown.
  std::optional<std::filesystem::path> roaming;

  bool music_checked = false;
  f64 music_check_time = 0;
  MusicSlotView music;
  std::optional<std::filesystem::path> music_folder;
  // The window's music seam: the device's music folder, the folder made ready
  // and scanned, and the folder opened in the file browser (the opener's run,
  // none when none could start; the page does not watch it).
  std::function<std::optional<std::filesystem::path>()> find_music_folder;
  std::function<MusicSlotView(const std::optional<std::filesystem::path>&)> scan_music;
  std::function<std::optional<platform::ProgramRun>(const std::filesystem::path&)> open_folder;
};

// The progress the page works on: `campaign.json` when `persist` is set and
// the folder is known, else fresh progress.
game::CampaignProgress campaign_page_load(const CampaignPageState& state);
// The reload rule of every drawn frame: read when nothing is cached; read
// again, with `persist`, after more than 0.75 s away or when the clock went
// back; the load time becomes `now`.
void campaign_progress_reload(CampaignPageState& state, f64 now);
// Writes the cached progress when `persist` is set and the folder known; a
// failure is logged and clears `persist`.
void campaign_page_save(CampaignPageState& state);

}  // namespace wq::hud::campaign
