#pragma once
// The mode's wishes for one turn of a named nation: a tile to strike now, war
// weights, per-realm factors on the strength an attack needs, attack ratios,
// realms to help, spare or keep to, tiles for a Defense Post, an alliance
// policy and a few flags. The plan only reads the match and is rebuilt on every
// call, so the same match always gives the same plan.

#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// Attack this tile now, while `owner` (0 for free land) still holds it.
struct PlanStrike {
  u32 tile = 0;
  u16 owner = 0;
  f64 ratio = 0.0;
  friend bool operator==(const PlanStrike&, const PlanStrike&) = default;
};

struct PlanGift {
  u16 to = 0;
  f64 troops = 0.0;
  friend bool operator==(const PlanGift&, const PlanGift&) = default;
};

struct PlanLanding {
  u16 realm = 0;
  f64 ratio = 0.0;
  friend bool operator==(const PlanLanding&, const PlanLanding&) = default;
};

// Whom the nation refuses as an ally.
struct AllianceOpen {
  friend bool operator==(const AllianceOpen&, const AllianceOpen&) = default;
};
struct AllianceRefuse {
  std::vector<u16> realms;
  friend bool operator==(const AllianceRefuse&, const AllianceRefuse&) = default;
};
struct AllianceRefuseAll {
  friend bool operator==(const AllianceRefuseAll&, const AllianceRefuseAll&) = default;
};
using AlliancePolicy = std::variant<AllianceOpen, AllianceRefuse, AllianceRefuseAll>;

// `Open` becomes `Refuse` with the realm; `Refuse` gains it unless listed;
// `RefuseAll` stays.
void refuse_alliance_with(AlliancePolicy& policy, u16 realm);
// The same for each realm of the list, in list order.
void refuse_realms(AlliancePolicy& policy, const std::vector<u16>& realms);
// The policy refuses the realm.
bool policy_refuses(const AlliancePolicy& policy, u16 realm);

using RealmFigure = std::pair<u16, f64>;

struct ModePlan {
  std::optional<PlanStrike> strike;
  std::optional<f64> troop_ratio;     // the troop ratio the nation keeps
  std::optional<f64> attack_need;     // replaces the difficulty's war threshold
  std::optional<f64> expand_reserve;  // replaces the 0.15 share of the expansion rule
  std::optional<PlanGift> gift;
  std::optional<PlanLanding> landing;
  std::vector<RealmFigure> war_weights;   // added to a candidate's score
  std::vector<RealmFigure> need_factors;  // multiply the threshold for the realm
  std::vector<RealmFigure> attack_ratios;  // the first entry of a realm is its attack share
  std::vector<RealmFigure> odds_factors;   // the smallest, below 1, lowers the troops needed
  std::vector<u16> support_targets;
  std::vector<u16> not_targets;
  std::optional<std::vector<u16>> only_targets;
  std::optional<std::vector<u32>> post_tiles;
  AlliancePolicy alliance_policy;
  f64 default_attack_ratio = 0.35;
  std::optional<u16> break_with;
  std::optional<u16> hegemon;
  bool doomsday_plan = false;
  bool doom_endgame = false;  // also stops the failing-attack retreats and research
  bool whiteout_plan = false;
  bool needs_sam = false;
  friend bool operator==(const ModePlan&, const ModePlan&) = default;
};

// Adds `weight` to the realm's entry of `war_weights`, or appends one.
void add_war_weight(ModePlan& plan, u16 realm, f64 weight);

// The attack share for a realm: its first `attack_ratios` entry, else the default.
f64 plan_attack_ratio(const ModePlan& plan, u16 realm);
// The realm is in `only_targets` (when present) and not in `not_targets`.
bool plan_allows(const ModePlan& plan, u16 realm);
// The product of the realm's `need_factors` entries (1 with none).
f64 plan_need_factor(const ModePlan& plan, u16 realm);

// The nation's plan for this turn, from its land neighbours.
ModePlan mode_plan_turn(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours);

}  // namespace wq::sim
