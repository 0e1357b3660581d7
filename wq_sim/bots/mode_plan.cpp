#include "wq_sim/bots/mode_plan.h"

#include <algorithm>

#include "wq_sim/bots/mode_steps.h"

namespace wq::sim {

namespace {

bool mode_plan_listed(const std::vector<u16>& list, u16 realm) { return std::find(list.begin(), list.end(), realm) != list.end(); }

}  // namespace

void refuse_alliance_with(AlliancePolicy& policy, u16 realm) {
  if (std::holds_alternative<AllianceOpen>(policy)) {
    policy = AllianceRefuse{{realm}};
  } else if (auto* list = std::get_if<AllianceRefuse>(&policy); list != nullptr && !mode_plan_listed(list->realms, realm)) {
    list->realms.push_back(realm);
  }
}

void refuse_realms(AlliancePolicy& policy, const std::vector<u16>& realms) {
  if (std::holds_alternative<AllianceOpen>(policy)) {
    policy = AllianceRefuse{realms};
    return;
  }
  if (auto* list = std::get_if<AllianceRefuse>(&policy)) {
    for (u16 r : realms) {
      if (!mode_plan_listed(list->realms, r)) list->realms.push_back(r);
    }
  }
}

bool policy_refuses(const AlliancePolicy& policy, u16 realm) {
  if (std::holds_alternative<AllianceRefuseAll>(policy)) return true;
  const auto* list = std::get_if<AllianceRefuse>(&policy);
  return list != nullptr && mode_plan_listed(list->realms, realm);
}

void add_war_weight(ModePlan& plan, u16 realm, f64 weight) {
  for (RealmFigure& e : plan.war_weights) {
    if (e.first == realm) {
      e.second += weight;
      return;
    }
  }
  plan.war_weights.emplace_back(realm, weight);
}

f64 plan_attack_ratio(const ModePlan& plan, u16 realm) {
  for (const RealmFigure& e : plan.attack_ratios) {
    if (e.first == realm) return e.second;
  }
  return plan.default_attack_ratio;
}

bool plan_allows(const ModePlan& plan, u16 realm) {
  if (plan.only_targets && !mode_plan_listed(*plan.only_targets, realm)) return false;
  return !mode_plan_listed(plan.not_targets, realm);
}

f64 plan_need_factor(const ModePlan& plan, u16 realm) {
  f64 f = 1.0;
  for (const RealmFigure& e : plan.need_factors) {
    if (e.first == realm) f *= e.second;
  }
  return f;
}

ModePlan mode_plan_turn(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours) {
  ModePlan plan;
  if (match.settings.hegemony && match.hegemony_held) hegemony_response(match, nation, neighbours, plan);
  if (match.settings.vs_ai) {
    versus_ai_step(match, nation, neighbours, plan);
  } else if (match.settings.teams != 0) {
    team_step(match, nation, neighbours, plan);
  }
  switch (match.settings.mode) {
    case Mode::Classic:
      break;
    case Mode::Doomsday:
      doomsday_step(match, nation, neighbours, plan);
      break;
    case Mode::Whiteout:
      whiteout_step(match, nation, neighbours, plan);
      break;
    case Mode::CaptureTheFlag:
      flag_step(match, nation, neighbours, plan);
      break;
    case Mode::TourDeSuisse:
      tour_step(match, nation, neighbours, plan);
      break;
    case Mode::Neighbours:
      neighbours_step(match, nation, neighbours, plan);
      break;
  }
  return plan;
}

}  // namespace wq::sim
