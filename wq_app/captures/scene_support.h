#pragma once
// The pieces of staging that the captures' scenes share: a scripted pointer,
// marker rings, the report texts of a push, a Wanderburg's disc and a laser's
// beams, the nuked-shot demo's target, a few small list queries, the phones'
// closer framing of `--picks-demo` states, and the match hash as text.

#include <array>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/marks/sam_threat.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_ui/gui/input.h"
#include "wq_view/view.h"

namespace wq::sim {
struct Match;
struct Sweep;
struct TileMap;
}  // namespace wq::sim

namespace wq::app {

// ---- the scripted pointer and marker rings

struct ScriptedPointer {
  u64 state = 0;
  u8 kind = 0;  // 0 press, 1 move, 2 release, 3 nothing
  f32 x = 0, y = 0;
  f64 time = 0;
  friend bool operator==(const ScriptedPointer&, const ScriptedPointer&) = default;
};
// Unless the state is 3, 7, 10, 12 or 27, the pointer's events for (x, y): a
// press (a move, the primary button down), a move, or a release (the button up,
// the pointer gone); the step as a record either way.
ScriptedPointer scripted_pointer_step(u64 state, f64 time, u8 kind, f32 x, f32 y, std::vector<ui::Event>& events);

// One ring at the tile's centre with the two sizes: green (0.3686, 0.8902,
// 0.4353, 0.55) when good, red (1.0, 0.3608, 0.3608, 0.55) otherwise.
struct MarkerRing {
  f32 x = 0, y = 0;
  f32 a = 0, b = 0;
  std::array<f32, 4> colour{};
  friend bool operator==(const MarkerRing&, const MarkerRing&) = default;
};
std::vector<MarkerRing> marker_ring(const sim::TileMap& map, u32 tile, f32 a, f32 b, bool good);
std::vector<MarkerRing> green_marker_ring(const sim::TileMap& map, u32 tile, f32 a, f32 b);

// ---- the armed silo's launch preview

// Hands the launch preview an armed silo's scene prepared (its SAM discs, a
// MIRV's guard rings, the flight line with its stretch and the blast zones at
// the target) to the view's marks, and gives the
// caller the SAM threat text that the report prints (none for a refused aim).
std::optional<std::string> install_scene_state(const hud::SamThreatEstimate& scene, view::View& view);

// ---- report texts

// "{} brings {:.0} to the disc, erodes with {:.1}% of its land, weight {:.3}"
// for each entry of a Wanderburg's disc ("nobody" for realm 0).
std::vector<std::string> siege_contributor_lines(const sim::Match& match, std::span<const sim::DiscEntry> disc);

// What a push beside a hull took: the tiles inside its disc and in the band
// outside, the front tiles inside and outside, the pushing and the other realm.
struct SpearheadTally {
  std::vector<u32> inside;
  std::vector<u32> outside;
  u64 front_in = 0;
  u64 front_out = 0;
  u16 pusher = 0;
  u16 other = 0;
};
// "taken in the disc {} ({:.1} tiles deep over its {} front tiles), outside it
// within {:.0} tiles {} ({:.1} deep over {})".
std::string disc_report(const SpearheadTally& area, std::span<const u16> owners);
// What a push through a breach took: the victim's tiles in the breach and
// those beside it within 90 tiles of its middle tile, the victim's front tiles
// in it and beside it, the pushing realm and the realm pushed into.
struct BreachTally {
  std::vector<u32> in_breach;
  std::vector<u32> beside_breach;
  u64 front_in_breach = 0;
  u64 front_beside_breach = 0;
  u16 pusher = 0;
  u16 victim = 0;
  friend bool operator==(const BreachTally&, const BreachTally&) = default;
};
// "taken in the breach {} ({:.1} tiles deep over its {} front tiles), outside
// it within {:.0} tiles {} ({:.1} deep over {}); the breach {}" against the
// match as it stands: "open" while a breach of the pusher on the victim may
// still act, else "shut".
std::string breach_report(const BreachTally& tally, const sim::Match& match);
// " beam at {}/{}" (its step, its path's length) for each running sweep.
std::string beam_progress_text(std::span<const sim::Sweep> sweeps);

// ---- the nuked-shot demo

// A tile hostile to the seat (owned, not the seat's nor a friend's, placed and
// alive), at least 220 tiles from the point, with no unit on it; with
// `nations_only` of a nation.
bool nuked_shot_ok(const sim::Match& match, u16 seat, std::pair<f32, f32> point, bool nations_only, u32 tile);
// The first such tile of the range, then every later one strictly nearer the point.
std::optional<u32> nuked_shot_target(const sim::Match& match, u16 seat, std::pair<f32, f32> point, bool nations_only,
                                     u32 first, u32 last);

// ---- small list queries

// Appends the code unless it is 5 or already listed.
void push_unique_code(std::vector<u8>& codes, u8 code);
// The tiles of the running attacks on the realm.
std::set<u32> tiles_attacked_in(const sim::Match& match, u16 realm);
// The realms (not 0) the realm's running attacks are aimed at.
std::set<u16> realms_attacked_by(const sim::Match& match, u16 realm);
// The keys whose state is `state`.
std::set<u16> keys_in_state(const std::map<u16, u8>& states, u8 state);

// The camera distance of a `--picks-demo` state after the framing's own
// tables, in two: the trench states are listed ("chain-400" and "chain-far"
// keep the distance, the others come to 0.6 of it when drawn as a phone); every
// other state keeps it, but on a phone the close map states come to 0.45 of it.
struct PicksDemoClose {
  bool listed = false;  // a trench state
  f32 distance = 0;
  friend bool operator==(const PicksDemoClose&, const PicksDemoClose&) = default;
};
PicksDemoClose picks_demo_close_factor(std::string_view state, f32 distance, bool phone);

// One line per entry of a Wanderburg's disc: who brings how many troops to it,
// the share of its land that erodes with them and its weight ("nobody" for
// realm 0).
std::vector<std::string> disc_lines(const sim::Match& match, std::span<const sim::DiscEntry> disc);

// The Multiplayer page's form as a saved form (`net.json`) leaves it: the
// form's texts, no refusal, the Advanced fold shut.
hud::NetFormPage net_form_state(const net::NetForm& saved);

// A state hash in 16 lower-case hexadecimal digits, zero-padded; of the match's.
std::string hash_text(u64 hash);
std::string match_hash_text(const sim::Match& match);

}  // namespace wq::app
