#pragma once
// How one realm (the viewer) stands to another, read once from the match: the
// alliance and its clock, the requests and renewals of either side, the
// embargoes, the traitor marks, the team, the war, the air focus and the peace.
// It is the one place the HUD reads these for a pair; the diplomacy panel, the
// cards' relation words and the realm tags read the snapshot.

#include <optional>
#include <string>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

// Tick counts: present only where the thing they count exists.
struct RealmRelation {
  std::optional<u32> alliance_left;       // an alliance joins them: ticks to its end, 0 once past
  std::optional<u32> their_traitor_left;  // the other realm's traitor mark still runs
  std::optional<u32> my_traitor_left;     // the viewer's own mark still runs
  std::optional<u32> my_embargo_left;     // the viewer's embargo on them still runs
  std::optional<u32> my_request_left;     // the viewer's alliance request is listed: its answer window, 0 once past
  std::optional<u32> their_request_left;  // theirs to the viewer, the same
  std::optional<u32> my_renewal_left;     // the viewer asked to renew less than 600 ticks ago
  bool same_team = false;
  bool at_war = false;
  bool they_are_tribe = false;
  bool my_air_on_them = false;
  bool their_air_on_me = false;
  bool they_embargo_me = false;  // listed, whatever its end tick
  bool they_ask_renewal = false;
  bool they_declined_renewal = false;
  bool peace_holds = false;
  bool peace_blocks_renewal = false;
  friend bool operator==(const RealmRelation&, const RealmRelation&) = default;
};

// The ticks a request can be answered for and a renewal ask counts.
inline constexpr u32 REQUEST_ANSWER_TICKS = 300;
inline constexpr u32 RENEWAL_ASK_TICKS = 600;

// Both ids must name realms of the match: another id is a broken invariant.
RealmRelation realm_relation(const sim::Match& match, u16 viewer, u16 other);

// The one-word status of a realm that realm rows, chips and cards show.
struct RelationTag {
  std::string text;
  ui::Color32 colour;
  friend bool operator==(const RelationTag&, const RelationTag&) = default;
};
RelationTag relation_tag(const RealmRelation& relation);

}  // namespace wq::hud
