#pragma once
// The feed's passes after its event loop: the chronicle's land samples and
// moments, the roll-ups of fallen realms, ended pushes and level-ups, and the
// once-a-minute digests of the local realm's minute and of what others did to it.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/lists/lent_helpers.h"

namespace wq::sim {
struct Match;
class Event;
}

namespace wq::hud {

struct Hud;

void chronicle_sample_pass(Hud& hud, const sim::Match& match);
void chronicle_moment_pass(Hud& hud, const sim::Match& match, std::span<const sim::Event> events);
// A per-realm tally (realm id to name and count) as rows, one for every entry,
// in realm id order.
std::vector<RealmTallyRow> realm_tally_list(std::map<u16, std::pair<std::string, u32>> tally);
void fallen_realms_rollup(Hud& hud, std::optional<u16> local, f32 now);
void ended_pushes_rollup(Hud& hud, f32 now);
void this_minute_digest(Hud& hud, f32 now);
void against_you_digest(Hud& hud, const sim::Match& match, f32 now);
void level_up_rollup(Hud& hud, f32 now);

}  // namespace wq::hud
