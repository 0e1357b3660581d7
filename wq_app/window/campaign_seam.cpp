#include "wq_app/window/campaign_seam.h"

#include "wq_platform/platform.h"

namespace wq::app {

hud::campaign::MusicSlotView music_slot_view(const audio::PlayerMusicSearch& search) {
  using hud::campaign::MusicSlotKind;
  if (const auto* own = std::get_if<audio::PlayerMusic>(&search))
    return {own->has_length ? MusicSlotKind::OwnWithLength : MusicSlotKind::Own, own->name, own->length};
  if (const auto* failed = std::get_if<audio::PlayerMusicFailed>(&search))
    return {MusicSlotKind::Unreadable, failed->name, 0};
  return {};
}

void fill_campaign_seam(hud::campaign::CampaignPageState& page, const std::optional<std::filesystem::path>& roaming) {
  page.roaming = roaming;
  page.persist = roaming.has_value();
  page.find_music_folder = [] { return platform::music_folder(); };
  page.scan_music = [](const std::optional<std::filesystem::path>& folder) {
    if (folder) audio::ensure_music_folder(*folder);
    return music_slot_view(audio::find_player_music(folder));
  };
  page.open_folder = [](const std::filesystem::path& folder) { return audio::open_music_folder(folder); };
}

}  // namespace wq::app
