#include "wq_hud/campaign_page_record.h"

#include "wq_base/log.h"

namespace wq::hud::campaign {

game::CampaignProgress campaign_page_load(const CampaignPageState& state) {
  if (!state.persist) return game::CampaignProgress{};
  return game::campaign_progress_in(state.roaming);
}

void campaign_progress_reload(CampaignPageState& state, f64 now) {
  if (!state.progress)
    state.progress = campaign_page_load(state);
  else if (state.persist && (now - state.load_time > CAMPAIGN_RELOAD_SECONDS || now < state.load_time))
    state.progress = campaign_page_load(state);
  state.load_time = now;
}

void campaign_page_save(CampaignPageState& state) {
  if (!state.persist || !state.roaming || !state.progress) return;
  const std::filesystem::path path = *state.roaming / "campaign.json";
  if (auto saved = game::save_campaign_progress(*state.progress, path); !saved) {
    log::warn(LOG_PAGE, "could not save {}: {}", path.string(), saved.error().chained());
    state.persist = false;
  }
}

}  // namespace wq::hud::campaign
