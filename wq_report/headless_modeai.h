#pragma once
// The mode-AI census of a headless run: how the computer nations behave under
// each match mode. Every push and its share of the army, every new pact, team
// mates at war side by side, answers to a hegemony, hits on the humans, labs in
// a doomsday match, moves toward a whiteout storm's eye, the race for the Pass
// and for a tour stage, and the nations warned of invaders. Fed before and
// after every step of every run; printed once at the end as the wars, pacts
// and "mode ai: " lines. It only reads the match.

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::report {

// ---------------------------------------------------------------- realm terms

bool is_invader(const sim::Match& match, u16 realm);
// A nation that is not an invader.
bool census_nation(const sim::Match& match, u16 realm);
// Seated, and clear of the bot stage's hold-off: alive and not surrendered.
bool in_play(const sim::Match& match, u16 realm);
// Not benched, not an invader, and no tribe unless the match is Classic.
bool eligible(const sim::Match& match, u16 realm);

// ---------------------------------------------------------------- geometry and realm sets

std::optional<i64> front_distance_sq(const sim::Match& match, u16 a, u16 b, u32 tile);
std::optional<i64> border_distance_sq(const sim::Match& match, u16 realm, u32 tile);
bool borders_realm(const sim::Match& match, u16 a, u16 b);

// A side key: a team number for a realm in a team, else the realm itself.
struct SideKey {
  bool team = false;
  u16 value = 0;
  friend bool operator==(const SideKey&, const SideKey&) = default;
};
SideKey side_key_of(const sim::Match& match, u16 realm);

std::set<u16> realms_in_reach(const sim::Match& match, std::optional<SideKey> side, i32 cx, i32 cy, i64 reach);
std::set<u16> realms_beside(const sim::Match& match, u16 realm);
std::set<u16> realms_not_beside(const sim::Match& match, u16 realm, const std::set<u16>& beside);
std::set<u16> live_attack_targets(const sim::Match& match, u16 realm);
std::set<std::pair<u16, u16>> allied_pairs(const sim::Match& match);

// ---------------------------------------------------------------- the census

struct WarPush {
  f64 share = 0.0;
  u32 tick = 0;
  u16 attacker = 0;
  u16 target = 0;
  bool on_hegemony_holder = false;
  friend bool operator==(const WarPush&, const WarPush&) = default;
};

struct PactRecord {
  u32 tick = 0;
  u16 a = 0;
  u16 b = 0;
  bool across_sides = false;
  bool with_pass_holder = false;
  friend bool operator==(const PactRecord&, const PactRecord&) = default;
};

struct HegemonyClock {
  bool ended = false;
  u32 end_tick = 0;
  std::set<u16> answered;
  u32 start_tick = 0;
  u16 holder = 0;
  bool broken_early = false;
  friend bool operator==(const HegemonyClock&, const HegemonyClock&) = default;
};

struct WarnedNation {
  u32 tick = 0;
  u16 realm = 0;
  i64 distance_sq = 0;
  friend bool operator==(const WarnedNation&, const WarnedNation&) = default;
};

struct WhiteoutEnd {
  u16 realm = 0;
  u32 tick = 0;
  friend bool operator==(const WhiteoutEnd&, const WhiteoutEnd&) = default;
};

struct RaceWindow {
  i32 centre_x = 0;
  i32 centre_y = 0;
  std::set<u16> in_reach;
  u32 stage = 0;
  i32 radius = 0;
  bool held = false;
  u16 leader = 0;
  bool pushed = false;
  friend bool operator==(const RaceWindow&, const RaceWindow&) = default;
};

struct DoorWatch {
  std::vector<u16> warned;
  std::vector<u32> door_tiles;
  i32 radius = 0;
  u16 invader = 0;
  friend bool operator==(const DoorWatch&, const DoorWatch&) = default;
};

struct FirstHolder {
  u16 holder = 0;
  std::set<u16> beside;
  friend bool operator==(const FirstHolder&, const FirstHolder&) = default;
};

struct ModeAiCensus {
  std::vector<WarPush> wars;
  std::vector<PactRecord> pacts;
  std::vector<WarnedNation> warned;
  std::vector<WhiteoutEnd> whiteout_ends;
  std::vector<DoorWatch> door_watches;
  std::vector<HegemonyClock> clocks;
  std::optional<RaceWindow> race_window;
  std::optional<FirstHolder> first_holder;
  std::set<std::pair<u16, u16>> allied;  // allied at the end of the previous tick
  std::set<u16> hit_human_land, hit_human_boat, hit_human_wave, wave_through_neighbour, not_beside, laid_siege_since;
  i32 stage_runner_up_pct = 0;
  u32 max_attack_id = 0;
  bool warning_was_on = false;

  u32 minutes_two_at_war = 0, minutes_shared_target = 0, minutes_common_enemy = 0, minutes_shared_there = 0;
  u32 gifts = 0, labs = 0, projects = 0, leader_pushes = 0;
  u32 warned_count = 0, moved_inward = 0;
  u32 road_wars = 0, relaxed_sieges = 0, sieges_not_beside = 0;
  u32 stage_wins = 0, contested_stages = 0, race_windows = 0, windows_held = 0, windows_in_reach = 0, windows_pushed = 0;
  u32 warned_nations = 0, posts_by_door = 0, sliders_at_07 = 0;
  friend bool operator==(const ModeAiCensus&, const ModeAiCensus&) = default;
};

// Before a step.
void record_runner_up_share(ModeAiCensus& census, const sim::Match& match);
// After a step, with its events.
void mode_ai_census_tick(ModeAiCensus& census, const sim::Match& match, std::span<const sim::Event> events);
// The hegemony clocks that lasted 300 ticks or more: to their end, or to the
// match's tick while they run (a clock that ended before it started lasted 0).
std::vector<HegemonyClock> long_clocks(const ModeAiCensus& census, const sim::Match& match);
// Per nation that is neither an outsider nor benched, in realm order: the tick
// of its first whiteout end, or the match's tick while it stands.
std::vector<u32> nation_ends(const ModeAiCensus& census, const sim::Match& match);
// The wars and pacts lines, then the "mode ai: " lines.
void print_mode_ai_report(std::string& out, const ModeAiCensus& census, const sim::Match& match);

}  // namespace wq::report
