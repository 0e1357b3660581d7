#pragma once
// Greece's Trojan Horse: aimed at an enemy beach that one of the realm's ports
// reaches by sea, it comes ashore with a share of the realm's troops when the
// item comes due, and fights inland from there. Also the AI's choice of a beach.

#include <optional>
#include <string_view>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// What a play of the horse may aim at: the beach's owner and the port that
// reaches it; `refusal` set when it may not.
struct HorseAim {
  std::optional<std::string_view> refusal;
  u16 target = 0;
  u32 port = 0;
};

// The beach itself: an enemy shore tile the realm may land on now (`port` 0).
HorseAim check_trojan_horse(const Match& match, u16 realm, u32 tile);
// The beach, and one of the realm's finished ports that reaches it by sea
// within 200 steps ("no port within reach by sea").
HorseAim check_port_reach(Match& match, u16 realm, u32 tile);
// The tile of the first of the ports (unit slots, in order) whose sea route to
// the beach takes at most 200 steps: each port's water neighbours paired with
// the beach's on the same water body, nearest pairs first.
std::optional<u32> sea_reach_port(Match& match, u32 beach, const std::vector<u32>& ports);
// The realm's Wanderburg is ready (past its reload and stun) within 30 tiles.
bool fortress_can_reach(const Match& match, u16 realm, u32 tile);
// A Greek nation's beach for the horse on the realm it fights now; none.
std::optional<u32> pick_horse_beach(Match& match, u16 realm);
// The horse comes due: it lands on the beach (`HorseLanded`) or fizzles
// (`HorseFizzled`).
void land_trojan_horse(Match& match, u16 realm, u16 target, u32 tile);

}  // namespace wq::sim
