#pragma once
// The feed's passes after its event loop: the chronicle's land samples and
// moments, the roll-ups of fallen realms, ended pushes and level-ups, and the
// once-a-minute digests of the local realm's minute and of what others did to it.

#include <optional>
#include <span>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
class Event;
}

namespace wq::hud {

struct Hud;

void chronicle_sample_pass(Hud& hud, const sim::Match& match);
void chronicle_moment_pass(Hud& hud, const sim::Match& match, std::span<const sim::Event> events);
void fallen_realms_rollup(Hud& hud, std::optional<u16> local, f32 now);
void ended_pushes_rollup(Hud& hud, f32 now);
void this_minute_digest(Hud& hud, f32 now);
void against_you_digest(Hud& hud, const sim::Match& match, f32 now);
void level_up_rollup(Hud& hud, f32 now);

}  // namespace wq::hud
