#pragma once
// The player's side of a nuclear strike (`--demo-nuked KIND`): a realm is
// seated, a hostile realm far off is given a silo with a bomb on it aimed at
// the seat's land nearest the framed spot, the launch is told to the view and
// to the HUD's feed as the seat sees it, and the match plays on until the bomb
// is well under way. The camera is left over the bomb's target, or with a
// "-jump" value on the silo, as the launch line's Go button puts it.

#include <optional>
#include <string_view>
#include <utility>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
}
namespace wq::hud {
struct Hud;
}

namespace wq::app {

struct CaptureWorld;

// The kind and the jump of a value: the jump when it is at least 5 bytes long
// and ends with "-jump"; every trailing "-jump" cut off, "mirv" is a MIRV,
// "hydrogen" a Hydrogen Bomb and any other text an Atom Bomb.
struct NukedValue {
  sim::NukeKind kind = sim::NukeKind::Atom;
  bool jump = false;
  friend bool operator==(const NukedValue&, const NukedValue&) = default;
};
NukedValue nuked_value(std::string_view value);

// The realm the scene seats: the HUD player when set; else the owner of the
// land nearest the framed spot (x, z) when it is seated and alive; else the
// seated, alive realm with the most tiles (the later of equals); none when
// there is none of the three.
std::optional<u16> nuked_seat(const sim::Match& match, std::optional<u16> hud_player, f32 x, f32 z);

// The seat's tile whose centre lies nearest the point (the first of equals);
// none when the seat holds no land.
std::optional<u32> nuked_aim_tile(const sim::Match& match, u16 seat, f32 x, f32 z);

// The Go point of the newest line of the HUD that is about the realm (the
// message bar's notices, then the feed's lines); none when no line is about
// it, a line without a point when the newest carries none.
std::optional<std::optional<std::pair<f32, f32>>> realm_line_go_point(const hud::Hud& hud, u16 realm);

// The scene, with its lines: "{} launched {} at the seat from its silo at
// ({},{}), aimed at ({:.0},{:.0}); {} ticks on", with the jump "went to the
// silo at ({:.0},{:.0}) as the feed's Go does", or one of its refusals.
void stage_nuked(CaptureWorld& world, std::string_view value, bool focus_given);

}  // namespace wq::app
