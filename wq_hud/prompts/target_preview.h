#pragma once
// Fills the attack preview of the hovered tile from the match, each frame.

#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/prompts/target_prompt.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

// What a click of the local realm at the tile would send and meet, with the
// share of its troops that an attack carries; `by_sea` for a landing boat.
// None over our own land, and over unheld land unless by sea.
//
// The rules the record's fields are filled by:
// - with a running attack of ours on that realm the click reinforces it
//   (`Reinforce`, "there" its troops); else with one of theirs on us it
//   counters it (`Counter`): the sent troops first cancel the inbound ones, the
//   rest reaches their land; `by_sea` is always a landing boat;
// - the defenders are the holder's troops, its defence factor 0.75 while it
//   mourns its Leader;
// - the front is the running attack's front when reinforcing, else their tiles
//   along our border;
// - their SAMs are their finished launchers whose reach covers the tile, with
//   the ticks until their next shot is ready, nearest the tile first;
// - the posts flag: one of their Defense Posts covers the tile;
// - their silos: the three finished Missile Silos of theirs nearest the tile (a
//   warhead reaches any tile), each with its loaded warheads and the ticks of
//   its cooldown;
// - the Wanderburgs: the share by which the ready Wanderburgs within reach of
//   the tile change our loss there, weighed on an even fight over plain land;
//   "leads" when ours leads the running attack we would reinforce;
// - a Breach of ours over the tile: its change of our loss and of the time per
//   tile, weighed the same way, and the ticks until the last one closes;
// - the air factor: our air focus on the running attack we would reinforce
//   (only above 1); the air detail: the air balance over that attack's front
//   (while the air war keeps one for it) and its change of our losses and of
//   theirs per tile, weighed the same way, with the part of ours that the cap on
//   the combined factors takes back.
std::optional<TargetPreview> build_target_preview(const sim::Match& match, u16 local, u32 tile, f64 share,
                                                  bool by_sea);

// A finished silo of the target realm: its distance to the aimed tile, its
// loaded warheads and the ticks of its cooldown.
struct SiloDefence {
  f64 distance = 0;
  u32 loaded = 0;
  u32 reload_ticks = 0;
};
// The figures of the first three silos of the list (sorted nearest first).
std::vector<SiloThreat> first_silo_figures(std::span<const SiloDefence> silos);

}  // namespace wq::hud
