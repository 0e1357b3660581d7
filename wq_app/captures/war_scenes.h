#pragma once
// The staged war scenes of a capture that need no play to reach them: a jet
// crash drawn by the wing overlay alone, and a SAM's shot at a hostile cargo
// plane played tick by tick, the nuclear strikes and a rocket off its pad
// written straight into the match. Each runs once in the staged scenes, on the
// capture's world, and prints its fixed line.

#include <array>
#include <optional>
#include <utility>

#include "wq_base/types.h"
#include "wq_sim/event.h"

namespace wq::sim {
struct Match;
}

namespace wq::app {

struct CaptureWorld;
struct Options;

// ---- the jet crash (`--demo-crash`)

// The first realm from realm 1 on whose alive flag is set; realm 1 when none is.
u16 crash_realm(const sim::Match& match);
// The live SAM Launcher (any owner) nearest the framed tile when one lies
// closer than 40 tiles (the first in the unit list among equals); otherwise the
// first land tile of 16 points on a ring of 13 round the spot; 0 when neither.
u32 crash_sam_tile(const sim::Match& match, std::optional<u32> framed, f64 x, f64 z);
// The made-up shot that downs a wing and the wing's loss, both at the spot.
std::array<sim::Event, 2> crash_events(const sim::Match& match, std::optional<u32> framed, f64 x, f64 z);
// Hands the two events to the view's wing overlay alone (never to the match,
// the feed or the sounds) and prints "staged a SAM shoot-down at (x,z)".
void stage_crash(CaptureWorld& world, const Options& options);

// ---- the SAM shot at a cargo plane (`--demo-sam-plane`)

// A hostile cargo plane over the SAM of the realm nearest the spot, played a
// tick at a time (at most 16 planes) until that SAM fires at it; the seat
// becomes the SAM's realm.
void stage_sam_plane(CaptureWorld& world, f32 x, f32 z);
void stage_sam_plane(CaptureWorld& world, const Options& options);

// ---- the nuclear strikes and the rocket

// Whose ground a staged bomb falls on (the framed tile's owner, realm 1 when
// unowned) and whose bomb it is (the lowest other realm, the victim when none).
struct StrikeRealms {
  u16 victim = 1;
  u16 striker = 1;
  friend bool operator==(const StrikeRealms&, const StrikeRealms&) = default;
};
StrikeRealms strike_realms(const sim::Match& match, u32 framed);
// The silo of the bomb in its hold: 60 columns west of the framed tile (the
// framed tile itself nearer the west edge), then the nearest land to it.
u32 hold_silo_tile(const sim::Match& match, u32 framed);
// The convoy's way along the framed row, from 6 columns west to 26 east; none
// when either end is off the map.
std::optional<std::pair<u32, u32>> convoy_ends(const sim::Match& match, u32 framed);
// After `--demo-sam-plane`, in their order at the framed tile: `--demo-nuke`, `--demo-mirv`, `--demo-nuke-hold`, `--demo-convoy` and
// `--demo-launch`, each with its line.
void stage_strikes(CaptureWorld& world, const Options& options);

}  // namespace wq::app
