#include "wq_hud/panels/relation_tags.h"

#include "wq_game/texts/numbers.h"

#include <fmt/format.h>

namespace wq::hud {


std::vector<RelationTag> realm_requests_tag(const RealmRelation& r, bool target) {
  std::vector<RelationTag> tags;
  auto add = [&](std::string text, ui::Color32 colour) { tags.push_back({std::move(text), colour}); };
  if (r.my_air_on_them) add("AIR FOCUS", TAG_AMBER);
  if (r.their_air_on_me) add("FOCUSES YOU", TAG_RED);
  if (r.same_team) add("TEAM", TAG_BLUE);
  else if (r.alliance_left) add(fmt::format("ALLY {}", game::format_clock(*r.alliance_left)), TAG_BLUE);
  if (r.at_war) add("WAR", TAG_RED);
  if (r.their_request_left) add(fmt::format("ASKS YOU {}", game::format_clock(*r.their_request_left)), TAG_BLUE);
  if (r.they_ask_renewal && r.alliance_left) add("ASKS TO RENEW", TAG_BLUE);
  if (r.my_request_left) add(fmt::format("ASKED {}", game::format_clock(*r.my_request_left)), TAG_BLUE);
  if (r.their_traitor_left) add(fmt::format("TRAITOR {}", game::format_clock(*r.their_traitor_left)), TAG_RED);
  if (r.my_embargo_left) add("EMBARGO", TAG_AMBER);
  if (r.they_embargo_me) add("EMBARGOES YOU", TAG_RED);
  if (target) add("TARGET", TAG_RED);
  return tags;
}

}  // namespace wq::hud
