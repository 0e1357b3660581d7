#pragma once
// Who attacks whom and when in the backdrop's staged war (nobody gives
// orders): boats that reach their landing tile start a landing attack; a
// coalition of the two main neighbours is armed against a realm past 40 % of
// the land; a follow-up realm keeps one attack going; and a small bot keeps
// one or two attacks running, answers the last one now and then, and starts
// extra ones when the camera's view has gone quiet.

#include <array>
#include <vector>

#include "wq_view/backdrop/boats.h"
#include "wq_view/backdrop/record.h"

namespace wq::view::backdrop {

// Lands the arrived boats: a landing mark each, and a landing attack with a
// few units where the boat's realm may take the tile.
void land_boats(BackdropWorld& world, const std::vector<LandingOrder>& orders);

// The coalition, the follow-up realm, retaliation and the bot, in that order.
void launch_new_attacks(BackdropWorld& world);

// The index picked by a roulette over the weights with one draw of `rng`: the
// first entry whose weight exceeds what remains of u × total, else the last.
// The weights are not empty.
usize roulette_pick(const std::vector<f32>& weights, u32& rng);

// A realm's share of the owned land: its tiles / max(all owned tiles, 1).
f32 land_share(const BackdropWorld& world, u16 realm);

// Per realm 1 to 4: may it attack unclaimed land (every other realm holds a
// tenth of the owned land and one tile)?
std::array<bool, 4> unclaimed_permissions(const BackdropWorld& world);

// A weighted choice of an attack.
struct TargetWeight {
  f32 weight = 0;
  u16 attacker = 0;
  u16 target = 0;
  friend bool operator==(const TargetWeight&, const TargetWeight&) = default;
};

// The follow-up realm's targets: realms first, unclaimed land when it has none.
std::vector<TargetWeight> follow_up_weights(const BackdropWorld& world, const ContactTable& contacts,
                                            const std::array<bool, 4>& open_land);
// The bot's pairs of attacker and target; in view mode only those within the focus's reach.
std::vector<TargetWeight> bot_pair_weights(const BackdropWorld& world, const ContactTable& contacts,
                                           const std::array<bool, 4>& open_land, bool view);

}  // namespace wq::view::backdrop
