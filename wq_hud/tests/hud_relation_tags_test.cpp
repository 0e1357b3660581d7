// The realm rows' relation tags from the relation snapshot.
#include <gtest/gtest.h>

#include <functional>

#include "wq_hud/panels/relation_tags.h"

namespace wq::hud {
namespace {

TEST(RelationTags, WhatEachRelationShows) {
  struct Case {
    std::string_view name;
    std::function<void(RealmRelation&)> set;
    bool target;
    std::vector<RelationTag> tags;
  };
  const Case cases[] = {
      {"nothing", [](RealmRelation&) {}, false, {}},
      {"a teammate also allied", [](RealmRelation& r) { r.same_team = true; r.alliance_left = 600; }, false,
       {{"TEAM", TAG_BLUE}}},
      {"ally 95 ticks", [](RealmRelation& r) { r.alliance_left = 95; }, false, {{"ALLY 0:10", TAG_BLUE}}},
      {"ally 6000 ticks", [](RealmRelation& r) { r.alliance_left = 6000; }, false, {{"ALLY 10:00", TAG_BLUE}}},
      {"renewal without an alliance", [](RealmRelation& r) { r.they_ask_renewal = true; }, false, {}},
      {"renewal of an alliance", [](RealmRelation& r) { r.alliance_left = 1; r.they_ask_renewal = true; }, false,
       {{"ALLY 0:01", TAG_BLUE}, {"ASKS TO RENEW", TAG_BLUE}}},
      {"only a target", [](RealmRelation&) {}, true, {{"TARGET", TAG_RED}}},
      {"every one in order",
       [](RealmRelation& r) {
         r.my_air_on_them = r.their_air_on_me = r.at_war = r.they_embargo_me = true;
         r.alliance_left = 600;
         r.their_request_left = 300;
         r.they_ask_renewal = true;
         r.my_request_left = 0;
         r.their_traitor_left = 11;
         r.my_embargo_left = 5;
       },
       true,
       {{"AIR FOCUS", TAG_AMBER}, {"FOCUSES YOU", TAG_RED}, {"ALLY 1:00", TAG_BLUE}, {"WAR", TAG_RED},
        {"ASKS YOU 0:30", TAG_BLUE}, {"ASKS TO RENEW", TAG_BLUE}, {"ASKED 0:00", TAG_BLUE},
        {"TRAITOR 0:02", TAG_RED}, {"EMBARGO", TAG_AMBER}, {"EMBARGOES YOU", TAG_RED}, {"TARGET", TAG_RED}}},
  };
  for (const Case& c : cases) {
    RealmRelation r;
    c.set(r);
    EXPECT_EQ(realm_requests_tag(r, c.target), c.tags) << c.name;
  }
}

}  // namespace
}  // namespace wq::hud
