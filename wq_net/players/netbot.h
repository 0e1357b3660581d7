#pragma once
// The test player's seat: the windowless online player that a lobby's host
// starts (`--netbot`) plays its realm with the nation AI's decisions. Each frame
// it asks `net_bot_orders` for the orders to send: `Loaded` behind the start
// gate, its culture, a start tile in the spawn phase, then the nation AI's
// orders at the nations' pace while few of its orders wait to be sent. Setup
// orders repeat every 20 (loaded) or 30 (culture, start tile) steps until the
// match shows that they took effect, so a lost or refused one is given again.

#include <array>
#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_net/client/online_session.h"
#include "wq_net/lockstep/pause.h"
#include "wq_net/players/netscript.h"
#include "wq_sim/game/match.h"

namespace wq::net {

struct NetBot {
  PausePlan pause;           // the pause requests read on standard input
  u16 realm = 0;
  std::array<u8, 3> cultures{255, 255, 255};  // the dealt hand; 255 first: none
  u64 start_offset = 0;
  u32 spawn_attempts = 0;
  std::optional<u32> step_guard;
  NudgeMemory loaded_guard;
  std::optional<u32> culture_guard;
  std::optional<u32> spawn_guard;
  std::optional<u32> spawn_asked;  // the last start tile it asked for
  u64 orders_produced = 0;
};

// The bot of a realm. With the culture deal (`deal3`) its three cultures are
// the hand the deal gives the realm: the six shuffled by SplitMix64 draws from
// the seed XOR the realm, Fisher-Yates from the end, the first three kept.
NetBot new_net_bot(u16 realm, u64 start_offset, bool deal3, u64 seed);

// The culture the bot chooses: entry (realm mod 3) of its hand, or without a
// hand (realm mod 6) + 1.
sim::Culture net_bot_culture(const NetBot& bot);

// The nation AI's orders as at most two entries, in its order: a
// `SetAttackRatio` directly followed by an `Attack` travels as one pair.
std::vector<ScriptPlay> ai_order_entries(std::vector<sim::Action> advice);

// The orders for this frame: the pause plan's orders and vote (when a pause
// view is given), then once per step the setup order or the nation AI's orders
// (at most two entries, a ratio and its attack travelling as one pair) when at
// most 3 of its orders are still queued. Unit references are already ids.
// The match is left as it was found.
std::vector<ScriptPlay> net_bot_orders(NetBot& bot, sim::Match& match, const PauseControl* pause, u64 queued_orders);

}  // namespace wq::net
