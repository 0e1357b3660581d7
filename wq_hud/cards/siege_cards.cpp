#include "wq_hud/cards/siege_cards.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_game/texts/modewords.h"
#include "wq_game/texts/teamsides.h"
#include "wq_hud/feed/wave_arms.h"
#include "wq_hud/hud.h"
#include "wq_hud/labels/count_labels.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_hud/marks/tag_text.h"
#include "wq_hud/msgbar/placement.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {

namespace {

constexpr u32 SIEGE_CARD_LIGHT = 0xF2F4F8FF;
constexpr u32 SIEGE_CARD_GREEN = 0x5EE36FFF;
constexpr u32 SIEGE_CARD_RED = 0xFF5C5CFF;
constexpr u32 ARRIVAL_SHARE_TICKS = 300;  // the last 30 s
constexpr usize PASS_NAME_CHARS = 16;

u32 whole_seconds_up(u32 ticks) { return ticks / 10 + (ticks % 10 != 0 ? 1 : 0); }

}  // namespace

bool besieger_present(const std::vector<std::pair<u16, f64>>& besiegers, u16 realm) {
  return std::any_of(besiegers.begin(), besiegers.end(),
                     [&](const std::pair<u16, f64>& b) { return b.first == realm && b.second > 0; });
}

std::optional<SiegeCardData> stronghold_card_data(const sim::Match& m, std::optional<u16> local) {
  const std::optional<sim::StrongholdView> view = sim::flag_stronghold_view(m);
  if (!view || view->siege == 0) return std::nullopt;
  const f64 defence = std::max(view->defenders, 1.0);
  const f32 ratio = static_cast<f32>(view->besieging_troops / defence);
  const u32 left = view->siege_needed > view->siege ? view->siege_needed - view->siege : 0;
  SiegeCardData d{.text = siege_label(ratio, whole_seconds_up(left)), .colour = SIEGE_CARD_LIGHT};
  if (local) {
    const u16 r = *local;
    const bool holds = m.flag && m.flag->tile < m.tile_owner.size() && m.tile_owner[m.flag->tile] == r;
    if (r != 0 && holds)
      d.colour = SIEGE_CARD_RED;
    else if (besieger_present(view->besiegers, r))
      d.colour = SIEGE_CARD_GREEN;
  }
  return d;
}

std::string siege_label(f32 ratio, u32 seconds) { return game::siege_text(ratio, seconds); }

std::string pass_title(const sim::Match& m, u16 realm) {
  const std::string_view name = realm < m.players.size() ? std::string_view(m.players[realm].name) : std::string_view();
  return fmt::format("THE PASS \u00b7 {}", ellipsize(name, PASS_NAME_CHARS));
}

std::optional<ArrivalCardData> arrival_card_data(const sim::Match& m, std::optional<u16> local) {
  const std::optional<sim::Wave>& plan = m.modes->vs_ai_state.plan;
  if (!plan) return std::nullopt;
  const u32 remaining = plan->launch_at > m.tick ? plan->launch_at - m.tick : 0;
  ArrivalCardData d;
  d.seconds = whole_seconds_up(remaining);
  d.share = std::min(1.0f, static_cast<f32>(remaining) / static_cast<f32>(ARRIVAL_SHARE_TICKS));
  // A realm that names no realm of the match is left out of the names.
  d.arriving = realm_names_of(m, arrival_list_realms(*plan));
  d.wave = arrival_wave_names(m, plan->launch_at);
  d.colour = SIEGE_CARD_LIGHT;
  if (local && *local < m.players.size() && m.players[*local].in_team && m.settings.vs_ai)
    d.colour = m.players[*local].team != 0 ? SIEGE_CARD_GREEN : SIEGE_CARD_RED;
  return d;
}

std::vector<u16> arrival_list_realms(const sim::Wave& arrival) {
  std::vector<u16> out;
  out.reserve(arrival.entries.size());
  for (const sim::WaveEntry& e : arrival.entries) out.push_back(e.nation);
  return out;
}

std::vector<std::string> arrival_wave_names(const sim::Match& m, u32 arrival_tick) {
  const std::optional<sim::Wave>& plan = m.modes->vs_ai_state.plan;
  if (!plan || plan->launch_at != arrival_tick) return {};
  std::vector<u16> firsts;
  for (const sim::WaveEntry& e : plan->entries)
    if (e.through != 0 && e.via < m.players.size() && std::find(firsts.begin(), firsts.end(), e.via) == firsts.end())
      firsts.push_back(e.via);
  return realm_name_list(m, firsts);
}

}  // namespace wq::hud
