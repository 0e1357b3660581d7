#include "wq_hud/research/tiles.h"

#include <algorithm>
#include <array>

#include "wq_hud/lists/entry_builders.h"
#include "wq_hud/research/lanes.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/research.h"

namespace wq::hud::research {

namespace {

// The building kinds with paths, in the order a card lists them.
constexpr std::array<sim::UnitKind, 8> TILE_PATH_KINDS{
    sim::UnitKind::DefensePost, sim::UnitKind::SamLauncher, sim::UnitKind::City,        sim::UnitKind::Port,
    sim::UnitKind::Factory,     sim::UnitKind::Airport,     sim::UnitKind::MissileSilo, sim::UnitKind::Laboratory};

// The project whose knowledge opens the kind's paths under the match's rules,
// as the simulation names it for a path; none for paths that need no one
// project or that the match switches off.
std::optional<u8> paths_opener(const sim::Match& match, sim::UnitKind kind) {
  const std::array<u8, 3> all = sim::all_kind_picks(kind);
  if (all[0] == sim::NO_BYTE) return std::nullopt;
  const i32 shown = sim::pick_research_shown(static_cast<sim::PickKind>(all[0]), match.settings.part3_off);
  if (shown < 0 || shown >= static_cast<i32>(sim::TECH_COUNT)) return std::nullopt;
  return static_cast<u8>(shown);
}

f32 progress_ratio(const sim::Match& match, u16 realm, u8 project) {
  const u32 base = std::max(sim::research_project_info(static_cast<sim::TechId>(project)).ticks, 1u);
  return static_cast<f32>(static_cast<f64>(match.realm_rules[realm].progress) / static_cast<f64>(base));
}

}  // namespace

ProjectTile build_project_tile(const sim::Match& match, u16 realm, u8 project, ProjectState state,
                               std::string description, bool focus, bool fresh) {
  WQ_ASSERT(realm < match.realm_rules.size(), "a realm without a research record");
  const sim::RealmRules& r = match.realm_rules[realm];
  const sim::Culture culture = sim::realm_culture(match, realm);
  const auto tech = static_cast<sim::TechId>(project);
  ProjectTile t;
  t.project = project;
  t.state = state;
  t.name = std::string(sim::research_project_name(tech, culture));
  t.description = std::move(description);
  t.focus = focus;
  t.fresh = fresh;
  if (project == HERITAGE) {
    t.culture = static_cast<u8>(culture);
    t.culture_colour = culture_colour(t.culture);
  }
  const auto place = std::find(r.queue.begin(), r.queue.end(), project);
  if (place != r.queue.end()) {
    t.queued = true;
    t.queue_place = static_cast<u64>(place - r.queue.begin()) + 1;
  }
  switch (state) {
    case ProjectState::Locked: {
      for (u8 need : project_prereqs(project, static_cast<u8>(culture))) {
        if (((r.research >> need) & 1u) == 0) t.missing.push_back(need);
      }
      if (project == HERITAGE && sim::own_research_count(match, realm) == 0) {
        const sim::HeritageProject* h = sim::culture_heritage(culture);
        const u32 granted = sim::culture_unique_mask(static_cast<u8>(culture));
        t.own_first = h == nullptr || ((r.research >> static_cast<u32>(h->opens_after)) & 1u) != 0 ||
                      ((granted >> static_cast<u32>(h->opens_after)) & 1u) != 0;
      }
      break;
    }
    case ProjectState::Blocked:
      if (match.settings.instant_research) break;
      if (sim::count_labs(match, realm) > 0) {
        const f64 price = sim::research_fee(match, realm, tech);
        const f64 gold = match.players[realm].gold;
        if (gold < price) {
          t.shortage = Shortage::Gold;
          t.gold_missing = price - gold;
        }
      } else {
        t.shortage = Shortage::NoLab;
      }
      break;
    case ProjectState::Running:
      t.time_left = sim::research_time_for(match, realm, tech);
      t.progress = progress_ratio(match, realm, project);
      break;
    default: break;
  }
  t.paths = paths_opened_by(match, realm, project);
  t.launch_price = launch_price_for(match, realm, project);
  t.fee_note = match.settings.cultures && !match.settings.instant_research && culture == sim::Culture::NorthKorea &&
               (tech == sim::TechId::Mirv || tech == sim::TechId::Thermonuclear);
  if (t.fee_note) {
    t.fee = sim::research_fee(match, realm, tech);
    t.fee_colour = culture_colour_light(static_cast<u8>(culture));
  }
  return t;
}

ProjectStates collect_project_states(const sim::Match& match, u16 realm) {
  const bool heritage =
      !match.settings.part3_off.heritage && sim::culture_heritage(sim::realm_culture(match, realm)) != nullptr;
  ProjectStates states;
  for (u8 p : PROJECT_LIST) {
    if (p == HERITAGE && !heritage) continue;
    states.push_back({p, project_state(match, realm, p)});
  }
  return states;
}

ProjectState state_in(const ProjectStates& states, u8 project) {
  for (const ProjectStateEntry& e : states) {
    if (e.project == project) return e.state;
  }
  return ProjectState::Locked;
}

std::vector<OpenedPath> paths_opened_by(const sim::Match& match, u16 realm, u8 project) {
  std::vector<OpenedPath> out;
  for (sim::UnitKind kind : TILE_PATH_KINDS) {
    if (paths_opener(match, kind) != project) continue;
    const bool fixed = sim::realm_pick_choice(match, realm, kind) != sim::NO_BYTE;
    const std::array<u8, 3> paths = sim::kind_picks_in_match(match, kind);
    u8 status = fixed ? 2 : 0;
    if (paths[0] != sim::NO_BYTE && !fixed) {
      const bool open = std::any_of(paths.begin(), paths.end(), [&](u8 p) {
        return p != sim::NO_BYTE && !sim::pick_open_for(match, realm, static_cast<sim::PickKind>(p));
      });
      status = open ? 1 : 0;
    }
    out.push_back({static_cast<u8>(kind), status});
  }
  return out;
}

std::vector<SourceProgress> arrow_source_progress(const sim::Match& match, u16 realm, const ProjectStates& states,
                                                  const std::vector<u8>& sources) {
  std::vector<SourceProgress> out;
  for (u8 p : sources) out.push_back({state_in(states, p), progress_ratio(match, realm, p)});
  return out;
}

std::vector<SourceProgress> road_project_states(const std::vector<u8>& projects, const ProjectStates& states,
                                                const sim::Match& match, u16 realm) {
  return arrow_source_progress(match, realm, states, projects);
}

}  // namespace wq::hud::research
