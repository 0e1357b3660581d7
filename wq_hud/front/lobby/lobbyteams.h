#pragma once
// Pieces the set-up pages share: the note that a map is heavy for a phone, with
// the lightening of a phone's set-up when a too heavy map is chosen, and the two
// fixed rule cards of Outside Threat (the world with its three invaders, and
// Switzerland with its neighbours).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_game/setup/lobby_setup.h"

namespace wq::hud {

// Device tiers: 2 a phone, 3 a budget phone; 0 and 1 are not phones.
inline constexpr u8 TIER_PHONE = 2;
inline constexpr u8 TIER_BUDGET_PHONE = 3;

// The note for a map of `weight` tiles at the set-up's detail: phones above 3
// million tiles, budget phones above 1.5 million; a desktop only when
// `show_on_desktop` and above 3 million. Nothing otherwise.
std::optional<std::string> heavy_map_note(u8 tier, u64 weight, bool show_on_desktop);

// A map's weight: its width times its height in tiles at a detail (0 full, 1
// quarter, 2 sixteenth), from its manifest; 0 when unknown.
using MapWeight = std::function<u64(std::string_view map, u8 detail)>;
u64 map_weight(std::string_view map, u8 detail);

// On a phone whose set-up's map is too heavy (the thresholds of the note), the
// set-up becomes the light first game (Europe at quarter detail, 100 tribes, 12
// nations, easy, Classic, free for all, no extra win, starting protection,
// scaled invaders arriving at 15) and the answer is true.
bool lighten_for_phone(u8 tier, game::LobbySetup& setup, const MapWeight& weight = map_weight);

// A fixed rule card of Outside Threat.
struct ThreatCard {
  std::string lede;
  std::string body;
  std::string rule;  // `invader_rule_line` of the card's event and place
};
const ThreatCard& world_threat_card();
const ThreatCard& switzerland_threat_card();

}  // namespace wq::hud
