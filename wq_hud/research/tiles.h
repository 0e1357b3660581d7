#pragma once
// The facts a project card shows, gathered from the match for the local realm
// every frame: the project states of the whole tree, each card's tile, the
// building paths a project opens, and the progress behind an arrow.

#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/research/now.h"
#include "wq_hud/research/prices.h"

namespace wq::hud::research {

// Path status: 0 closed, 1 open (no path fixed yet), 2 fixed.
struct OpenedPath {
  u8 kind = 0;
  u8 status = 0;
  friend bool operator==(const OpenedPath&, const OpenedPath&) = default;
};

// What a card of the short of gold / no laboratory kind says.
enum class Shortage : u8 { Gold = 0, NoLab = 1, Neither = 2 };

struct ProjectTile {
  u8 project = 0;
  ProjectState state = ProjectState::Locked;
  std::string name;
  std::string description;
  bool queued = false;
  u64 queue_place = 0;  // from 1; 0 when not queued
  Shortage shortage = Shortage::Neither;
  f64 gold_missing = 0;
  u32 time_left = 0;
  f32 progress = 0;
  std::vector<u8> missing;  // a locked project's unlearnt needs
  bool own_first = false;   // Heritage waits for a first project of the realm's own
  std::vector<OpenedPath> paths;
  LaunchPrice launch_price;
  bool fee_note = false;  // North Korea's half-price projects
  f64 fee = 0;
  ui::Color32 fee_colour;
  u8 culture = 255;  // Heritage: the realm's culture
  ui::Color32 culture_colour;
  bool focus = false;
  bool fresh = false;
};

struct ProjectStateEntry {
  u8 project = 0;
  ProjectState state = ProjectState::Locked;
  friend bool operator==(const ProjectStateEntry&, const ProjectStateEntry&) = default;
};
using ProjectStates = std::vector<ProjectStateEntry>;

ProjectTile build_project_tile(const sim::Match& match, u16 realm, u8 project, ProjectState state,
                               std::string description, bool focus, bool fresh);
// In the tree's order; Heritage only when the realm has it in this match.
ProjectStates collect_project_states(const sim::Match& match, u16 realm);
// A project's state in the list; a project missing from it counts as Locked.
ProjectState state_in(const ProjectStates& states, u8 project);
std::vector<OpenedPath> paths_opened_by(const sim::Match& match, u16 realm, u8 project);

struct SourceProgress {
  ProjectState state = ProjectState::Locked;
  f32 progress = 0;
  friend bool operator==(const SourceProgress&, const SourceProgress&) = default;
};
std::vector<SourceProgress> arrow_source_progress(const sim::Match& match, u16 realm, const ProjectStates& states,
                                                  const std::vector<u8>& sources);
// The phone roads' state and progress of each of `projects`, in their order.
std::vector<SourceProgress> road_project_states(const std::vector<u8>& projects, const ProjectStates& states,
                                                const sim::Match& match, u16 realm);

}  // namespace wq::hud::research
