#pragma once
// The local realm's refused orders: the red line and the refusal note, with
// the peace and jam clocks; the cable tool given up when its order comes back
// refused; and the notices of air forces focusing on the local realm.

#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
class Event;
}

namespace wq::hud {

struct Hud;
struct FeedTurn;

// The ticks of arrival peace left to every other human realm, in realm order.
std::vector<u32> others_arrival_peace(const sim::Match& match, u16 local);

void refusal_note_arm(Hud& hud, const sim::Match& match, const FeedTurn& turn, const sim::Event& event);
void cable_refusal_pass(Hud& hud, u16 local, std::span<const sim::Event> events);
void air_focus_pass(Hud& hud, const sim::Match& match, u16 local, std::span<const sim::Event> events, f32 now);

}  // namespace wq::hud
