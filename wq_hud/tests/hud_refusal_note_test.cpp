// The local realm's refused orders through the feed: the red line and the
// refusal note with the peace and jam clocks, the invaders' wording, the cable
// tool given up on a refusal, the air focus notices with a nation's cooldown;
// and the note as the click prompt's refusal chip shows it (widget-info log).
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "wq_hud/clicks/click_prompt.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/feed/refusal_arms.h"
#include "wq_hud/frame/run.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/event.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud::refusal_note_test {
namespace {

namespace ev = sim::events;

constexpr u32 NOTE_RED = feed_rgba(0xFF, 0x5C, 0x5C);

void at_peace_for(sim::Match& m, u16 realm, u32 ticks_left) {
  m.players[realm].kind = sim::RealmKind::Player;
  m.players[realm].entered_at = m.tick + ticks_left - m.settings.early_grace_ticks;
}

struct NoteCase {
  std::string name;
  std::function<void(sim::Match&)> stage;
  std::string reason;
  std::optional<std::string> note;  // none: the note is left alone
  std::optional<std::string> line;  // none: no line
};

// Zug (1) and Bern (2), 3,000 ticks of arrival peace, at tick 6,000; Bern and
// Uri are AI realms unless a case seats them as players.
class RefusalNote : public ::testing::Test {
 public:
  RefusalNote() {
    for (u16 r : {1, 2, 3}) m_.players[r].name = std::array{"", "Zug", "Bern", "Uri"}[r];
    m_.players[2].kind = sim::RealmKind::Nation;
    m_.players[3].kind = sim::RealmKind::Tribe;
    m_.settings.early_grace_ticks = 3000;
    m_.tick = 6000;
  }
  sim::Match m_ = test_support::three_realms_in_a_row();
  Hud hud_ = new_hud({}, {}, false);
};

TEST_F(RefusalNote, TheNoteAndTheLineOfEachRefusal) {
  const auto none = [](sim::Match&) {};
  const std::vector<NoteCase> cases{
      {"your own peace, 1,201 ticks left", [](sim::Match& m) { at_peace_for(m, 1, 1201); },
       "nations and you are at peace", "nations and you are at peace for 2:01 more",
       "At peace with nations until 12:00"},
      {"two others at peace", [](sim::Match& m) {
         m.players[1].entered_at = 0;
         at_peace_for(m, 2, 300);
         at_peace_for(m, 3, 1250);
       },
       "nations and you are at peace", "they are in their start grace for at most 2:05 more",
       "They are at peace until 12:05"},
      {"one other at peace", [](sim::Match& m) {
         m.players[1].entered_at = 0;
         at_peace_for(m, 3, 295);
       },
       "nations and you are at peace", "they are in their start grace for 0:30 more", "They are at peace until 10:29"},
      {"no one at peace", [](sim::Match& m) { m.players[1].entered_at = 0; }, "nations and you are at peace",
       "nations and you are at peace", "nations and you are at peace"},
      {"at peace with them", none, "you are at peace with them", "you are at peace with them",
       "you are at peace with them · right-click their land: Embargo and burn"},
      {"jammed", [](sim::Match& m) { m.jam_ends[1] = m.tick + 451; }, "your country is jammed",
       "your country is jammed · 0:46", "your country is jammed · 0:46"},
      {"a jam just over", [](sim::Match& m) { m.jam_ends[1] = m.tick; }, "your country is jammed",
       "your country is jammed · 0:00", "your country is jammed · 0:00"},
      {"a plain refusal", none, "not enough gold", "not enough gold", "not enough gold"},
      {"the neighbours' land without invaders", none, "the neighbours' land cannot be taken yet",
       "the neighbours' land cannot be taken yet", "the neighbours' land cannot be taken yet"},
      {"the neighbours' land with invaders",
       [](sim::Match& m) {
         m.settings.outsiders.emplace();
         m.settings.outsiders->cast.push_back(sim::Outsider{.how = sim::Entry::Island{}});
         m.players[3].outsider = true;
         m.players[3].seated = true;
       },
       "the neighbours' land cannot be taken yet", "the invaders' land cannot be taken yet",
       "the invaders' land cannot be taken yet"},
      {"the neighbours' land with outsiders behind their doors",
       [](sim::Match& m) {
         m.settings.outsiders.emplace();
         m.settings.outsiders->cast.push_back(sim::Outsider{.how = sim::Entry::Door{}});
         m.players[3].outsider = true;
         m.players[3].seated = true;
       },
       "the neighbours' land cannot be taken yet", "the neighbours' land cannot be taken yet",
       "the neighbours' land cannot be taken yet"},
      {"the culture already chosen", none, "your culture is already chosen", std::nullopt, std::nullopt},
      // Keep expanding's own refusal, every two seconds with no land left: the
      // list tells it, the pointer's chip does not.
      {"no free land for Keep expanding", none, "no free land", std::nullopt, "no free land"},
  };
  for (const NoteCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_ = sim::Match(test_support::three_realms_in_a_row());
    for (u16 r : {1, 2, 3}) m_.players[r].name = std::array{"", "Zug", "Bern", "Uri"}[r];
    m_.players[2].kind = sim::RealmKind::Nation;
    m_.players[3].kind = sim::RealmKind::Tribe;
    m_.settings.early_grace_ticks = 3000;
    m_.tick = 6000;
    c.stage(m_);
    hud_ = new_hud({}, {}, false);
    hud_event_feed(hud_, m_, 1, std::vector<sim::Event>{ev::Refused{1, c.reason}}, 8);
    EXPECT_EQ(hud_.refusal_caption.transform([](const RefusalCaption& r) { return r.text; }), c.note);
    if (c.note) {
      EXPECT_EQ(hud_.refusal_caption->time, 8);
    }
    ASSERT_EQ(hud_.messages.size(), c.line ? 1u : 0u);
    if (c.line) {
      EXPECT_EQ(hud_.messages[0].text, *c.line);
      EXPECT_EQ(hud_.messages[0].colour, NOTE_RED);
      EXPECT_EQ(hud_.messages[0].priority, FeedPriority::Yours);
      EXPECT_FALSE(hud_.messages[0].place);
      EXPECT_FALSE(hud_.messages[0].target);
    }
  }
}

TEST_F(RefusalNote, OthersRefusalsAndAChosenCultureChangeNothing) {
  set_refusal_caption(hud_, "earlier", 2);
  hud_event_feed(hud_, m_, 1,
                 std::vector<sim::Event>{ev::Refused{2, "not enough gold"}, ev::Refused{1, "your culture is already chosen"}},
                 8);
  hud_event_feed(hud_, m_, std::nullopt, std::vector<sim::Event>{ev::Refused{1, "not enough gold"}}, 9);
  EXPECT_EQ(hud_.refusal_caption->text, "earlier");
  EXPECT_TRUE(hud_.messages.empty());
}

TEST_F(RefusalNote, ARepeatedRefusalCountsAndRenewsTheNote) {
  hud_event_feed(hud_, m_, 1, std::vector<sim::Event>{ev::Refused{1, "not enough gold"}}, 8);
  hud_event_feed(hud_, m_, 1, std::vector<sim::Event>{ev::Refused{1, "not enough gold"}}, 9);
  ASSERT_EQ(hud_.messages.size(), 1u);
  EXPECT_EQ(hud_.messages[0].count, 2u);
  EXPECT_EQ(hud_.refusal_caption->time, 9);
}

TEST_F(RefusalNote, OthersArrivalPeaceInRealmOrder) {
  m_.players[1].entered_at = 0;
  at_peace_for(m_, 3, 40);
  at_peace_for(m_, 2, 900);
  EXPECT_EQ(others_arrival_peace(m_, 1), (std::vector<u32>{900, 40}));
  EXPECT_EQ(others_arrival_peace(m_, 2), (std::vector<u32>{40}));
  m_.settings.early_grace_ticks = 0;
  EXPECT_TRUE(others_arrival_peace(m_, 1).empty());
}

TEST_F(RefusalNote, TheCableToolEndsOnItsRefusal) {
  struct Case {
    std::string name;
    bool waiting;
    u16 refused;
    std::optional<u16> local;
    bool ends;
  };
  const std::vector<Case> cases{{"the local realm's refusal", true, 1, 1, true},
                                {"another realm's", true, 2, 1, false},
                                {"not waiting", false, 1, 1, false},
                                {"no local realm", true, 1, std::nullopt, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hud_ = new_hud({}, {}, false);
    hud_.aim_mode = static_cast<u8>(AimMode::Cable);
    hud_.cable_anchor = 40;
    hud_.cable_anchor_unit = 3;
    hud_.cable_needs_pick = c.waiting;
    hud_.cable_preview.state = 0;
    hud_event_feed(hud_, m_, c.local, std::vector<sim::Event>{ev::Refused{c.refused, "not enough gold"}}, 8);
    EXPECT_EQ(hud_.aim_mode == static_cast<u8>(AimMode::Cable), !c.ends);
    EXPECT_EQ(hud_.cable_needs_pick, c.waiting && !c.ends);
    EXPECT_EQ(hud_.cable_preview.state, c.ends ? 2 : 0) << "the hover comes back to its rest";
    EXPECT_EQ(hud_.cable_anchor.has_value(), !c.ends);
    EXPECT_EQ(hud_.cable_anchor_unit.has_value(), !c.ends);
  }
}

TEST_F(RefusalNote, AirFocusNoticesWithANationsCooldown) {
  const auto focus = [&](u32 tick, ev::AirFocused e, std::optional<u16> local = 1) {
    m_.tick = tick;
    hud_event_feed(hud_, m_, local, std::vector<sim::Event>{e}, static_cast<f32>(tick) / 10);
  };
  const auto texts = [&] {
    std::vector<std::pair<std::string, u32>> out;
    for (const FeedMessage& f : hud_.messages) out.emplace_back(f.text, f.count);
    return out;
  };
  focus(1000, {2, 1, std::nullopt});
  focus(1599, {2, std::nullopt, 1});  // released within the minute: nothing
  focus(1600, {2, 1, std::nullopt});
  focus(1601, {3, std::nullopt, 1});  // a tribe: no cooldown
  focus(1602, {3, 1, 1});
  focus(1603, {3, 1, 1});
  focus(1604, {2, 3, std::nullopt});  // not about the local realm
  focus(1605, {3, 1, std::nullopt}, std::nullopt);
  EXPECT_EQ(texts(), (std::vector<std::pair<std::string, u32>>{{"Bern's air force is focused on you", 2},
                                                               {"Uri released its air focus on you", 1},
                                                               {"Uri's air force is focused on you", 2}}));
  EXPECT_EQ(hud_.messages[0].colour, feed_rgba(0xFF, 0xCD, 0x52));
  EXPECT_EQ(hud_.messages[0].priority, FeedPriority::Alarm);
  EXPECT_EQ(hud_.messages[1].colour, feed_rgba(0x84, 0x8E, 0xA6));
  EXPECT_EQ(hud_.messages[1].priority, FeedPriority::Yours);
  // A rewind starts the cooldown afresh.
  focus(1000, {2, 1, std::nullopt});
  EXPECT_EQ(hud_.messages[0].count, 3u);
}

// The refusal note as the click prompt's chip shows it, by its text.
class RefusalNoteChip : public RefusalNote {
 protected:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frame() {
    h_.frame_ctx([&](ui::Context& ctx) {
      HudInput in;
      in.match = &m_;
      in.local_realm = 1;
      in.anim_time = 8;
      run_hud(ctx, hud_, in);
    });
  }
  ui::testing::Harness h_{ui::Vec2{1280, 720}};
};

TEST_F(RefusalNoteChip, TheChipShowsTheDecoratedNote) {
  struct Case {
    std::string name;
    std::function<void(sim::Match&)> stage;
    std::string reason;
    std::string chip;
  };
  const std::vector<Case> cases{
      {"own peace", [](sim::Match& m) { at_peace_for(m, 1, 1201); }, "nations and you are at peace",
       "nations and you are at peace for 2:01 more"},
      {"others' peace", [](sim::Match& m) {
         m.players[1].entered_at = 0;
         at_peace_for(m, 2, 300);
         at_peace_for(m, 3, 1250);
       },
       "nations and you are at peace", "they are in their start grace for at most 2:05 more"},
      {"at peace with them", [](sim::Match&) {}, "you are at peace with them", "you are at peace with them"},
      {"jammed", [](sim::Match& m) { m.jam_ends[1] = m.tick + 451; }, "your country is jammed",
       "your country is jammed · 0:46"},
  };
  h_.move({300, 200});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.stage(m_);
    hud_event_feed(hud_, m_, 1, std::vector<sim::Event>{ev::Refused{1, c.reason}}, 8);
    frame();
    frame();
    EXPECT_TRUE(h_.report(ui::WidgetType::Label, c.chip)) << c.chip;
  }
  // A chosen culture leaves the chip as it was.
  hud_event_feed(hud_, m_, 1, std::vector<sim::Event>{ev::Refused{1, "your culture is already chosen"}}, 8);
  frame();
  EXPECT_TRUE(h_.report(ui::WidgetType::Label, cases.back().chip));
}

}  // namespace
}  // namespace wq::hud::refusal_note_test
