#pragma once
// The campaign page's link to the disk and the audio: where `campaign.json`
// lives, whether the page keeps it, and the music folder's scan and opening.

#include <optional>
#include <filesystem>

#include "wq_audio/music_file.h"
#include "wq_hud/campaign_page_record.h"

namespace wq::app {

// `persist` set when the roaming data folder is known; the music hooks on the audio.
void fill_campaign_seam(hud::campaign::CampaignPageState& page, const std::optional<std::filesystem::path>& roaming);

// What the options block shows for a search of the player's own song.
hud::campaign::MusicSlotView music_slot_view(const audio::PlayerMusicSearch& search);

}  // namespace wq::app
