#pragma once
// The feed's arms for what comes from outside the map: the waves of a match
// against the AI, the stages of a stage race, and the outsiders' warnings,
// arrivals and kits, several of one tick folded into one line.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
class Event;
}

namespace wq::hud {

struct Hud;
struct FeedTurn;

// The names of the realms in the list's order, realm 0 as "unclaimed land":
// the names these arms and the arrival toast join into their lines. Every id
// names a realm of the match.
std::vector<std::string> join_realm_names(const sim::Match& match, std::span<const u16> realms);

// Whether the event was one of these arms' kinds.
bool wave_arm(Hud& hud, const sim::Match& match, FeedTurn& turn, const sim::Event& event, u8 priority);

// The plain outsiders (no invader) warned in the tick's events for the arrival
// tick, in event order: the ones one warning line names together.
std::vector<u16> warned_outsiders_at(const sim::Match& match, std::span<const sim::Event> events, u32 at);

// The plain outsiders that arrived in the tick's events, in event order.
std::vector<u16> arrived_outsiders(const sim::Match& match, std::span<const sim::Event> events);

// The invader an outsider realm plays (0 Atlantis, 1 the Aliens, 2 the Lunar
// Reich, by how its cast entry comes: an island, landings or a drop, whatever
// it is named); none for a neighbour or any other realm.
std::optional<u8> invader_kind_of(const sim::Match& match, u16 realm);

}  // namespace wq::hud
