// The mission reader over a fixture that uses every form, the errors that name
// the field, and the search for a chapter's last paper or poster.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "wq_game/campaign/mission.h"

namespace wq::game {
namespace {

std::string fixture(const char* name) {
  std::ifstream in(std::string(WQ_TEST_DATA) + "/campaign/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(CampaignMission, ReadsEveryFormOfTheFixture) {
  const Result<Mission> m = read_mission(fixture("every_form.json"));
  ASSERT_TRUE(m) << m.error().message();
  EXPECT_EQ(m->id, "ch1");
  EXPECT_EQ(m->number, 1);
  ASSERT_EQ(m->cast.size(), 2u);
  EXPECT_EQ(m->cast[1], (CastEntry{"agreer", "Deputy Nod, Minister of Agreement"}));
  const auto& line = std::get<StoryLineSpec>(m->intro_story[0].value);
  EXPECT_EQ(line.touch_text, "Today, this valley.");
  EXPECT_EQ(line.sound, "sting_propaganda");
  EXPECT_EQ(line.mood, 2);
  EXPECT_EQ(line.layout, 2) << "both layouts by default";
  ASSERT_EQ(m->triggers.size(), 13u);
  // The trigger tests in their variant order.
  for (usize i = 0; i < m->triggers.size(); ++i) {
    static constexpr usize order[] = {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0};
    EXPECT_EQ(m->triggers[i].when.index(), order[i]) << m->triggers[i].id;
  }
  EXPECT_EQ(std::get<EventPattern>(m->triggers[1].when),
            (EventPattern{.kind = EventKind::UnitBuilt, .actor = {RealmMatch::Player, 0}, .unit_kind = 1}));
  const auto& any = std::get<when::AnyEvent>(m->triggers[6].when);
  EXPECT_EQ(any.patterns[0].other, (RealmMatch{RealmMatch::Seat, 1}));
  EXPECT_EQ(any.patterns[1].near, (PatternNear{10, -4, 30}));
  EXPECT_EQ(m->triggers[11].lesson, "attack");
  ASSERT_EQ(m->lessons.size(), 9u);
  const UiCheck& look = std::get<UiCheck>(*m->lessons[0].done_when);
  EXPECT_EQ(look.kind, UiCheck::All);
  ASSERT_EQ(look.all.size(), 2u);
  EXPECT_EQ(look.all[1].kind, UiCheck::Zoom);
  EXPECT_EQ(m->lessons[1].allowed, std::vector<u8>{2});
  EXPECT_EQ(m->lessons[1].area, (LessonArea{400, 400, 40}));
  EXPECT_EQ(m->lessons[1].modal, 0);
  EXPECT_EQ(std::get<UiCheck>(*m->lessons[3].done_when).target, "dock.attack");
  EXPECT_EQ(std::get<UiCheck>(*m->lessons[4].done_when).max, 4u);
  EXPECT_TRUE(std::holds_alternative<done::Spawned>(*m->lessons[6].done_when));
  const LessonStep& click = m->lessons[3];
  EXPECT_EQ(click.guide, (GuideTarget{guide::Control{guide::Fixed::DockAttack}}));
  EXPECT_EQ(click.phone_guide, (GuideTarget{guide::Element{{27, 0, 0, 0}}}));
  EXPECT_EQ(click.hints, (std::vector<LessonHint>{{"Drag the bar.", "Slide the bar.", true, 2}, {"Hidden.", {}, false, 0}}));
  EXPECT_EQ(click.goal_targets, (std::vector<std::string>{"dock.attack", "clock.pause"}));
  EXPECT_EQ(m->lessons[7].guide, GuideTarget{guide::Named{"realm.card"}});
  EXPECT_EQ(m->lessons[7].phone_guide, GuideTarget{guide::DockTile{0}});
  EXPECT_EQ(m->lessons[8].guide, (GuideTarget{guide::TileArea{10, 20, 3}}));
  EXPECT_EQ(m->lessons[8].phone_guide, GuideTarget{guide::DockArms{2}});
  EXPECT_FALSE(m->lessons[0].guide) << "a step without a guide points at nothing";
  EXPECT_EQ(m->goals[0].medal, "Valley Star");
  EXPECT_TRUE(m->goals[0].required);
  EXPECT_FALSE(m->goals[1].required);
  EXPECT_EQ(m->win_when, sim::Cond(sim::Cond::Tick{900}));
  EXPECT_EQ(m->beat_story.at("border").size(), 1u);
  EXPECT_EQ(m->barred_projects, std::vector<u8>{3});
  ASSERT_TRUE(m->scenario);
  EXPECT_EQ(m->scenario->human.name, "Bogdan");
  EXPECT_EQ(m->seed, 77u);
  EXPECT_EQ(m->bots, 4u);
  EXPECT_FALSE(m->nations) << "left to the default settings";
  EXPECT_EQ(std::get<cards::Election>(std::get<CardContent>(m->lost_story[0].value)).rows[0].second, "99%");
}

TEST(CampaignMission, RefusalsNameTheField) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (const Case& c : {
           Case{R"({"title":"t"})", "mission: missing field `id`"},
           Case{R"({"id":"a","title":"t","titel":"u"})", "mission: unknown field `titel`"},
           Case{R"({"id":"a","title":"t","id":"b"})", "mission: duplicate field `id`"},
           Case{R"({"id":"a","title":"t","number":256})",
                "mission field `number`: expected a whole number from 0 to 255, found integer `256`"},
           Case{R"({"id":"a","title":"t","triggers":[{"when":"Reminder"},{"when":"Soon"}]})",
                "mission field `triggers[1].when`: unknown variant `Soon`, expected one of `Cond`, `Event`, `AtSecs`, "
                "`LandBelowBeat`, `LastStandOpen`, `Refused`, `Reminder`, `AnyEvent`, `AttackStalled`, `AttackWeak`, "
                "`AtLeast`, `HeldFor`, `ArmyFull`"},
           Case{R"({"id":"a","title":"t","triggers":[{"when":{"AtSecs":-1}}]})",
                "mission field `triggers[0].when.AtSecs`: expected a whole number from 0 to 4294967295, found integer `-1`"},
           Case{R"({"id":"a","title":"t","goals":[{"text":"g","when":{"Event":{"kind":"Built"}}}]})",
                "mission field `goals[0].when.Event.kind`: unknown event kind `Built`"},
           Case{R"({"id":"a","title":"t","win_when":{"Tick":1.5}})",
                "mission field `win_when`: invalid type: floating point `1.5`, expected u32"},
           Case{R"({"id":"a","title":"t","lessons":[{"area":{"x":1,"y":2}}]})",
                "mission field `lessons[0].area`: missing field `radius`"},
           Case{R"({"id":"a","title":"t","intro_story":[{"card":"movie"}]})",
                "mission field `intro_story[0].card`: unknown card `movie`, expected one of `medal`, `intertitle`, "
                "`paper`, `poster`, `election`, `still`"},
           Case{R"({"id":"a","title":"t","intro_story":[{"speaker":"x","text":"y","layout":3}]})",
                "mission field `intro_story[0].layout`: expected 0 (desktop), 1 (touch) or 2 (both)"},
           Case{R"({"id":"a","title":"t","lessons":[{"done_when":{"Ui":"Page"}}]})",
                "mission field `lessons[0].done_when.Ui`: `Page` needs a value"},
           Case{R"({"id":"a","title":"t","lessons":[{"guide":"ClockStop"}]})",
                "mission field `lessons[0].guide`: unknown variant `ClockStop`, expected one of `Named`, `DockTile`, "
                "`DockArms`, `Element`, `BuildKind`, `TileSpot`, `TileArea`, `UnitSpot` or a fixed control such as "
                "`ClockPause`"},
           Case{R"({"id":"a","title":"t","lessons":[{"phone_guide":{"DockArms":7}}]})",
                "mission field `lessons[0].phone_guide.DockArms`: an arms kind runs from 0 to 6"},
           Case{R"({"id":"a","title":"t","lessons":[{"guide":{"TileArea":[1,2,0]}}]})",
                "mission field `lessons[0].guide.TileArea`: the radius is at least 1 tile"},
           Case{R"({"id":"a","title":"t","lessons":[{"guide":{"Element":[1,2]}}]})",
                "mission field `lessons[0].guide.Element`: expected [code, index, 16-bit value, 32-bit value]"},
           Case{R"({"id":"a","title":"t","lessons":[{"hints":[{"text":"x","layout":5}]}]})",
                "mission field `lessons[0].hints[0]`: `layout` is 0 (desktop), 1 (touch) or 2 (both)"},
           Case{R"({"id":"a","title":"t","lessons":[{"hints":[{"shown":true}]}]})",
                "mission field `lessons[0].hints[0]`: missing field `text`"},
       }) {
    const Result<Mission> m = read_mission(c.text);
    ASSERT_FALSE(m) << c.text;
    EXPECT_EQ(m.error().message(), c.error) << c.text;
  }
  const Result<Mission> not_json = read_mission("{");
  ASSERT_FALSE(not_json);
  EXPECT_TRUE(not_json.error().message().starts_with("the mission is not JSON: ")) << not_json.error().message();
}

TEST(CampaignMission, TheLastStoryCardIsTheLastOfItsKindOverTheFiveLists) {
  const auto paper = [](const char* headline) { return StorySpec{CardContent{cards::Paper{"M", headline, "d", {}}}}; };
  const auto poster = [](const char* text) { return StorySpec{CardContent{cards::Poster{text}}}; };
  const StorySpec line{StoryLineSpec{.speaker = "marshal", .text = "paper"}};
  Mission m;
  EXPECT_FALSE(last_story_card(m, StoryCardKind::Paper)) << "no paper at all";
  m.intro_story = {paper("intro"), poster("intro poster")};
  m.won_closing = {paper("won 1"), paper("won 2"), line};
  m.lost_story = {poster("lost poster")};
  EXPECT_EQ(std::get<cards::Paper>(*last_story_card(m, StoryCardKind::Paper)).headline, "won 2");
  EXPECT_EQ(std::get<cards::Poster>(*last_story_card(m, StoryCardKind::Poster)).text, "lost poster");
  m.lost_closing = {poster("last")};
  EXPECT_EQ(std::get<cards::Poster>(*last_story_card(m, StoryCardKind::Poster)).text, "last");
}

}  // namespace
}  // namespace wq::game
