#include "wq_hud/cultures/digest.h"

#include <algorithm>
#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::hud {

bool item_is_timed(u8 item_kind) {
  for (u8 id = 1; id <= 6; ++id) {
    const sim::CultureCard* card = sim::culture_by_id(id);
    if (card != nullptr && static_cast<u8>(card->item) == item_kind) return card->item_delay != 0;
  }
  return false;
}

void culture_event_digest(CultureDigest& digest, const sim::Match& match, std::optional<u16> local,
                          std::span<const sim::Event> events, f32 now) {
  const u32 tick = match.tick;
  std::erase_if(digest.events, [tick](const CultureEventEntry& e) {
    return e.start_tick > tick || tick - e.start_tick > CULTURE_ARRIVAL_TICKS;
  });
  const bool has_local = local && *local < match.players.size();
  f64 strength = 0;
  if (has_local) strength = match.players[*local].troops + match.players[*local].workers;
  for (const sim::Event& e : events) {
    if (const auto* used = e.get_if<sim::events::ItemUsed>()) {
      if (!has_local || used->player != *local || digest.burst_text) continue;
      const bool h = digest.had_local_realm;
      const u32 seconds = used->ends_at > tick ? (used->ends_at - tick) / 10 : 0;
      digest.burst_text = item_figure_text(item_is_timed(static_cast<u8>(used->item)), h,
                                           h ? strength - digest.last_strength : 0, seconds);
      digest.burst_time = now;
    } else if (const auto* horse = e.get_if<sim::events::HorseLanded>()) {
      digest.events.push_back({horse->tile, tick, horse->player, CultureArrival::HorseLanded});
    } else if (const auto* struck = e.get_if<sim::events::DeliveryStruck>()) {
      digest.events.push_back({struck->tile, tick, struck->player, CultureArrival::DeliveryStruck});
    } else if (const auto* down = e.get_if<sim::events::DeliveryShotDown>()) {
      digest.events.push_back({down->tile, tick, down->player, CultureArrival::DeliveryShotDown});
    }
  }
  digest.had_local_realm = has_local;
  digest.last_strength = strength;
}

std::string item_figure_text(bool is_duration, bool has_base, f64 gain, u32 seconds) {
  if (is_duration) return std::to_string(seconds) + " s";
  return "+" + game::format_compact_number(has_base && gain > 0 ? gain : 0.0);
}

}  // namespace wq::hud
