#pragma once
// What the hostile SAM launchers would do to a bomb the realm aims at a tile:
// their discs, the flight line split where the first ready one can strike, and
// the chip that says how many ready SAMs the flight crosses and how many bombs
// get through. Recomputed every frame while a bomb is armed over the map;
// nothing here changes the match.

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"
#include "wq_sim/nukes/nukes.h"

namespace wq::sim {
struct Match;
}
namespace wq::view {
struct View;
}

namespace wq::hud {

using ThreatColour = std::array<f32, 4>;
inline constexpr ThreatColour SAM_DISC_READY{1.0f, 0.3608f, 0.3608f, 0.55f};
inline constexpr ThreatColour SAM_DISC_RELOADING{1.0f, 0.3608f, 0.3608f, 0.22f};
inline constexpr ThreatColour FLIGHT_CLEAR{0.3686f, 0.8902f, 0.4353f, 0.55f};
inline constexpr ThreatColour FLIGHT_STRUCK{1.0f, 0.3608f, 0.3608f, 0.55f};
inline constexpr ThreatColour MARKER_ALLY{1.0f, 0.3608f, 0.3608f, 1.0f};
inline constexpr ThreatColour MARKER_FOE{0.3686f, 0.8902f, 0.4353f, 1.0f};
inline constexpr ThreatColour MARKER_REFUSED{0.6f, 0.2f, 0.2f, 0.5f};

struct SamDisc {
  f32 x = 0, z = 0;  // the launcher's tile centre
  f32 reach = 0;
  ThreatColour colour{};
  friend bool operator==(const SamDisc&, const SamDisc&) = default;
};
struct ThreatSegment {
  std::array<f32, 2> from{}, to{};
  ThreatColour colour{};
  friend bool operator==(const ThreatSegment&, const ThreatSegment&) = default;
};
// A launch the target check accepts, with the target owner's name when that
// owner is an ally of the attacker.
struct AcceptedLaunch {
  sim::LaunchPlan plan;
  std::optional<std::string> ally_name;
  friend bool operator==(const AcceptedLaunch&, const AcceptedLaunch&) = default;
};
using LaunchVerdict = std::variant<AcceptedLaunch, std::string>;  // the refusal text

struct SamThreatEstimate {
  std::vector<SamDisc> discs;  // every hostile SAM, in unit order
  std::vector<ThreatSegment> lines;
  std::vector<std::array<f32, 2>> guards;  // a MIRV's guarding ready SAMs
  std::optional<std::string> chip;         // none for a refused aim
  LaunchVerdict verdict;
  u32 flight = 0;  // 1: a flight from a silo
  std::array<f32, 4> from_to{};
  f32 window = 1.0f;  // the share of the flight that 150 tiles make
  u32 intercepted = 0;
  std::array<f32, 2> interception{};
  std::array<f32, 2> target{};
  f32 blast_radius = 0, reach_radius = 0;
  ThreatColour marker{};
  sim::NukeKind kind = sim::NukeKind::Atom;
};

// The blast and reach radii of a bomb kind, in tiles.
std::array<f32, 2> bomb_radii(sim::NukeKind kind);

SamThreatEstimate sam_threat_estimate(const sim::Match& match, u16 attacker, sim::NukeKind kind, u32 tile);

// The estimate as the pointer shows it: its discs, a MIRV's guard rings and
// the flight line added to the view's marks; the chip's text (none for a
// refused aim).
std::optional<std::string> sam_threat_chip(const SamThreatEstimate& threat, view::View& view);

}  // namespace wq::hud
