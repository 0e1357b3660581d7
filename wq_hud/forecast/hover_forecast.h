#pragma once
// What an attack on the hovered foreign tile would meet: the troops it would
// send, whether an attack already runs there, the defender's SAM launchers and
// missile silos nearest the tile, whether the defender's Wanderburg covers the
// front, and the losses to expect. Made every frame for the hover chip; it
// only reads the match.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

struct ForecastSam {
  f64 distance = 0;  // to the hovered tile, in tiles
  f64 reach = 0;
  u32 level = 0;
  u32 cooldown = 0;  // ticks until it is ready, 0 when ready
  friend bool operator==(const ForecastSam&, const ForecastSam&) = default;
};
struct ForecastSilo {
  f64 distance = 0;
  u32 load = 0;  // the warheads stocked on its tile
  u32 cooldown = 0;
  friend bool operator==(const ForecastSilo&, const ForecastSilo&) = default;
};

// What the order would do: 0 a fresh attack, 1 it joins the running attack,
// 2 its troops join running attacks, 3 no front (by sea or no shared border).
enum class ForecastState : u8 { Fresh = 0, Running = 1, Joining = 2, NoFront = 3 };

struct HoverForecast {
  std::optional<f64> air_factor;  // the air support of the running attack
  // With a running attack: its factor R (clamped to -1..1), the two shares
  // -30 R and -100 S (S the Wanderburgs' sway) and the losses Q in per cent.
  bool losses_given = false;
  f64 factor = 0, air_share = 0, sway_share = 0, losses = 0;
  // The Wanderburgs' sway at the tile when it was asked and there is one: its
  // loss term S, its lead in ticks, whether the tile lies in a breach that
  // still holds and the ticks until that breach ends (never below 0).
  bool sway_given = false;
  f64 sway_term = 0;
  u32 sway_lead = 0;
  bool sway_holds = false;
  u32 sway_ticks = 0;
  std::string defender_name;
  std::vector<ForecastSam> sams;    // at most 3, nearest first
  std::vector<ForecastSilo> silos;  // at most 3, nearest first
  f64 troops = 0;          // what the order sends (fresh troops unless no front)
  f64 running_troops = 0;  // of the running attack
  f64 joining_troops = 0;  // of the sent troops, what running attacks already cover
  f64 defender_troops = 0;
  f64 troop_weight = 1;  // 0.75 while the defender's leader is protected
  u32 front_tiles = 0;
  u8 pick_cover = 0;  // left for the caller
  bool wanderburg_reach = false;  // the defender's Wanderburg can reach the front
  ForecastState state = ForecastState::Fresh;
  friend bool operator==(const HoverForecast&, const HoverForecast&) = default;
};

// `front` holds the defender's tiles that touch the attacker's border; `share`
// is the order's troop share (0 to 1); `by_sea` marks a landing by boat.
HoverForecast hover_forecast(const sim::Match& match, u16 attacker, u16 defender, u32 tile, std::span<const u32> front,
                             f64 share, bool by_sea);

}  // namespace wq::hud
