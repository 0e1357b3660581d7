// The notes a tick's trench events place on the map for the local realm: a
// cut line named by where its cut post lies, and the trenches dug.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "wq_hud/feed_record.h"
#include "wq_hud/status/line_words.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/event.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"

namespace wq::hud {
namespace {

namespace ev = sim::events;

constexpr u32 NOTE_RED_INK = feed_rgba(255, 92, 92);
constexpr u32 NOTE_GREEN_INK = feed_rgba(94, 227, 111);
constexpr u32 NOTE_STEEL_INK = feed_rgba(196, 204, 222);

u32 note_tile(u32 x, u32 y) { return y * 300 + x; }

// Bern (1, local) holds x 0-99, Zug (2) x 100-199 (at war with Bern), Uri (3) x 200-299.
class LineNotes : public ::testing::Test {
 public:
  void link(u32 a, u32 b) {
    const sim::Unit& ua = m_.units[m_.tile_unit[a] - 1];
    const sim::Unit& ub = m_.units[m_.tile_unit[b] - 1];
    m_.trenches.push_back({.a = std::min(a, b), .b = std::max(a, b), .owner_a = ua.owner, .owner_b = ub.owner});
  }
  std::vector<LineNote> notes(std::vector<sim::Event> events, std::optional<u16> local = 1) {
    std::vector<LineNote> out;
    line_notes(m_, local, events, out);
    return out;
  }
  sim::Match m_ = test_support::three_named_realms();
};

// A west-east line of three of Zug's posts at x 110, 130 and 150.
TEST_F(LineNotes, ALineCutByYourNukeIsToldInGreenByWhereTheCutPostLies) {
  for (u32 x : {110u, 130u, 150u}) sim::testing::put_post(m_, 2, note_tile(x, 10));
  link(note_tile(130, 10), note_tile(150, 10));
  struct Case {
    std::string name;
    u32 cut_at;
    u32 far_end;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"the western end", note_tile(110, 10), note_tile(130, 10), "Zug's line is cut at the west post"},
      {"the middle of the line", note_tile(130, 10), note_tile(110, 10), "Zug's line is cut at the middle post"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<LineNote> got =
        notes({ev::TrenchCut{.a = std::min(c.cut_at, c.far_end), .b = std::max(c.cut_at, c.far_end), .owner = 2, .at = c.cut_at},
               ev::NukeExploded{.owner = 1, .tile = c.cut_at, .radius = 3}});
    const auto x = static_cast<f32>(c.cut_at % 300) + 0.5f;
    EXPECT_EQ(got, (std::vector<LineNote>{{c.text, x, 10.5f, NOTE_GREEN_INK, LINE_NOTE_CUT}}));
  }
}

TEST_F(LineNotes, YourOwnLineIsRedAndOthersCutsWithoutYouAreSkipped) {
  for (u32 x : {10u, 30u, 50u}) sim::testing::put_post(m_, 1, note_tile(x, 20));
  link(note_tile(10, 20), note_tile(30, 20));
  const u32 east = note_tile(50, 20), middle = note_tile(30, 20);
  // Zug took the eastern post: the link from the middle post to it was cut there.
  m_.units[m_.tile_unit[east] - 1].owner = 2;
  EXPECT_EQ(notes({ev::TrenchCut{.a = middle, .b = east, .owner = 1, .at = east}}),
            (std::vector<LineNote>{{"Your line is cut at the east post", 50.5f, 20.5f, NOTE_RED_INK, LINE_NOTE_CUT}}));
  // Uri's line cut by Zug is none of Bern's business.
  for (u32 x : {210u, 230u}) sim::testing::put_post(m_, 3, note_tile(x, 20));
  EXPECT_TRUE(notes({ev::TrenchCut{.a = note_tile(210, 20), .b = note_tile(230, 20), .owner = 3, .at = note_tile(230, 20)},
                     ev::NukeExploded{.owner = 2, .tile = note_tile(230, 20), .radius = 3}})
                  .empty());
  EXPECT_TRUE(notes({ev::TrenchCut{.a = middle, .b = east, .owner = 1, .at = east}}, std::nullopt).empty());
}

TEST_F(LineNotes, DugTrenchesCountYourDistinctPosts) {
  for (u32 x : {10u, 20u, 30u, 40u}) sim::testing::put_post(m_, 1, note_tile(x, 5));
  sim::testing::put_post(m_, 2, note_tile(110, 5));
  EXPECT_EQ(notes({ev::TrenchDug{.a = note_tile(10, 5), .b = note_tile(20, 5), .owner = 1},
                   ev::TrenchDug{.a = note_tile(20, 5), .b = note_tile(30, 5), .owner = 1},
                   ev::TrenchDug{.a = note_tile(30, 5), .b = note_tile(40, 5), .owner = 1}}),
            (std::vector<LineNote>{{"Trench dug \u00B7 4 posts linked", 10.5f, 5.5f, NOTE_STEEL_INK, LINE_NOTE_DUG}}));
  EXPECT_EQ(notes({ev::TrenchDug{.a = note_tile(40, 5), .b = note_tile(110, 5), .owner = 1}}),
            (std::vector<LineNote>{{"Trench dug \u00B7 1 post linked", 40.5f, 5.5f, NOTE_STEEL_INK, LINE_NOTE_DUG}}));
  EXPECT_TRUE(notes({ev::TrenchDug{.a = note_tile(110, 5), .b = note_tile(110, 6), .owner = 2}}).empty());
}

}  // namespace
}  // namespace wq::hud
