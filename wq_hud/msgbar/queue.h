#pragma once
// The message bar's queue: new messages merge into an older one about the same
// thing or wait for a line by priority; shown lines age and leave, a stronger
// message takes the line of a weaker one that has been on show for a while.

#include <optional>
#include <string>
#include <utility>

#include "wq_hud/msgbar_record.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

struct Hud;

// How long a shown line is safe from a stronger message, and how many may wait.
inline constexpr f32 LINE_PROTECTION_SECONDS = 2.5f;
inline constexpr usize MOST_WAITING = 4;

// Whether the new message N is about what the existing entry E tells.
bool msgbar_same_topic(const MsgBarEntry& existing, const MsgBarEntry& incoming, f32 now);
// Hands a filled message to the bar: the plain text of the message after the
// push, and whether it made a new entry (false: it merged into an older one).
std::pair<std::string, bool> msgbar_push(MsgBarQueue& queue, MsgBarEntry entry, f32 now);
// The upkeep: ages the shown lines (not while hovered), lets go of expired
// ones, then rebalances. A clock that goes back, or is not a number, ages
// nothing.
void msgbar_advance(MsgBarQueue& queue, f32 now, u32 tick);
// Moves messages between the waiting list and the lines.
void msgbar_queue_update(MsgBarQueue& queue);

// The bar notice of an attack on the player by one realm.
MsgBarEntry attack_message(u16 attacker, std::string name, f64 troops, bool plural);
// Two sample messages for a capture: a launch by the standings' leader and a
// defeat of another realm, both fully slid in.
void msgbar_stage_capture(Hud& hud, const sim::Match& match, std::optional<u16> local);

}  // namespace wq::hud
