// The realms' labels over a staged match in a headless GUI: which realms get a
// label, in which style and order, where none may go; the marks of a label; the
// tour's leading side and its jersey.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "wq_hud/frame/run.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/labels/jersey.h"
#include "wq_hud/labels/realm_labels.h"
#include "wq_hud/prompts/cursor_chip.h"
#include "wq_hud/prompts/realm_queries.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/leader.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

constexpr f32 SCREEN_H = 720;
constexpr f32 FOCAL = SCREEN_H / 0.82842714f;

// The tile count whose disc looks `radius` points wide from the distance.
u32 tiles_for_radius(f32 radius, f32 distance) {
  const f32 r = radius * distance / FOCAL;
  return static_cast<u32>(std::ceil(r * r * std::numbers::pi_v<f32>));
}

// The leader tags painted in the last run, as (sister, value).
std::vector<std::pair<bool, u32>> g_leader_marks;
void note_leader_mark(ui::Painter&, ui::Pos2, f32, bool sister, u32 value) { g_leader_marks.emplace_back(sister, value); }

class RealmLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    for (u16 r = 1; r <= 3; ++r) m_.players[r].troops = 1000.0 * r;
  }
  RealmLabelInputs inputs() {
    return {.match = m_,
            .anchors = anchors_,
            .local = local_,
            .camera_distance = distance_,
            .pointer = pointer_,
            .avoid = avoid_,
            .occupied = occupied_,
            .targets = targets_,
            .leader_mark = &note_leader_mark};
  }
  std::vector<LabelHit> run(f32 zoom = 1) {
    std::vector<LabelHit> hits;
    for (int i = 0; i < 2; ++i) {
      h_.frame_ctx([&](ui::Context& ctx) {
        ui::set_hud_zoom(ctx, zoom);
        ui::Painter p = ctx.layer_painter({ui::Order::Background, ui::Id::make("labels")});
        g_leader_marks.clear();
        hits = realm_labels(p, ctx, inputs());
        texts_.clear();
        for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Background, ui::Id::make("labels")}))
          if (const auto* t = std::get_if<ui::TextShape>(&s.shape)) {
            const Color32 c = t->override_text_color.value_or(
                t->galley->job->sections.empty() ? t->fallback_color : t->galley->job->sections[0].format.color);
            texts_.emplace_back(t->galley->text(), c);
          }
      });
    }
    return hits;
  }
  std::optional<LabelHit> hit_of(const std::vector<LabelHit>& hits, u16 realm) {
    for (const LabelHit& h : hits)
      if (h.realm == realm) return h;
    return std::nullopt;
  }
  // The last colour a text was painted in (the shadows come first).
  std::optional<Color32> colour_of(std::string_view text) {
    std::optional<Color32> c;
    for (const auto& [t, colour] : texts_)
      if (t == text) c = colour;
    return c;
  }
  ui::Rect measure(u16 realm, LabelStyle style) {
    ui::Rect r;
    for (int i = 0; i < 2; ++i)
      h_.frame_ctx([&](ui::Context& ctx) {
        for (const LabelCandidate& c : label_candidates(inputs(), SCREEN_H))
          if (c.realm == realm) r = measure_label(ctx, m_, c, style);
      });
    return r;
  }

  ui::testing::Harness h_{ui::Vec2{1280, SCREEN_H}};
  sim::Match m_ = test_support::three_named_realms();
  std::vector<RealmAnchor> anchors_{{200, 1, 300}, {640, 2, 300}, {1000, 3, 300}};
  std::optional<u16> local_;
  f32 distance_ = 700;
  std::optional<ui::Pos2> pointer_;
  ui::PanelRects avoid_;
  std::vector<ui::Rect> occupied_;
  std::vector<u16> targets_;
  std::vector<std::pair<std::string, Color32>> texts_;
};

TEST(RealmLabelSizes, BySizeAndForYou) {
  struct Case {
    f32 radius;
    bool you;
    LabelSizes sizes;
  } cases[] = {
      {1, false, {12, 12, 12}},
      {20, false, {13, 13, 12}},         // ln 20 · 1.7 + 7.8 = 12.89
      {1000, false, {18, 18, 16}},
      {1, true, {12, 19, 17.5f}},        // 12 · 1.4 = 16.8 → 19; 12 · 1.4 = 16.8 → 17.1 → 17.5
      {1000, true, {18, 25.5f, 22.5f}},  // 25.2 → 25.5; 22.4 → 22.5
  };
  for (const Case& c : cases) EXPECT_EQ(label_sizes(c.radius, c.you), c.sizes) << c.radius << (c.you ? " you" : "");
}

TEST_F(RealmLabels, StylesAndPrioritiesOfTheCandidates) {
  struct Case {
    std::string_view name;
    f32 distance;
    u32 tiles;
    bool tribe = false;
    bool fought = false;
    std::optional<LabelStyle> style;  // none: no candidate
    u8 priority = 4;
  };
  const f32 near = 700, far = 1200;
  const Case cases[] = {
      {"near, small", near, tiles_for_radius(5, near), false, false, LabelStyle::Dot},
      {"near, 9 points", near, tiles_for_radius(9.01f, near), false, false, LabelStyle::Chip},
      {"301 tiles, however small", 4000, 301, false, false, LabelStyle::Full},
      {"300 tiles and small", 4000, 300, false, false, LabelStyle::Dot},
      {"near, 16 points", near, tiles_for_radius(16.01f, near), false, false, LabelStyle::Full},
      {"near, a tribe", near, tiles_for_radius(12, near), true, false, LabelStyle::Dot, 5},
      {"far, 9.2 points", 901, tiles_for_radius(9.2f, 901), false, false, LabelStyle::Chip},
      {"far, big", far, tiles_for_radius(12, far), false, false, LabelStyle::Full},
      {"0 tiles as 1", near, 0, false, false, LabelStyle::Dot},
  };
  for (const Case& c : cases) {
    m_.players[2].tiles = c.tiles;
    m_.players[2].kind = c.tribe ? sim::RealmKind::Tribe : sim::RealmKind::Nation;
    distance_ = c.distance;
    const std::vector<LabelCandidate> list = label_candidates(inputs(), SCREEN_H);
    const auto it = std::find_if(list.begin(), list.end(), [](const LabelCandidate& l) { return l.realm == 2; });
    ASSERT_EQ(it != list.end(), c.style.has_value()) << c.name;
    if (it == list.end()) continue;
    EXPECT_EQ(it->style, *c.style) << c.name;
    EXPECT_EQ(it->priority, c.priority) << c.name;
    if (c.tiles == 0) {
      EXPECT_FLOAT_EQ(it->radius, std::sqrt(1 / std::numbers::pi_v<f32>) * FOCAL / near) << c.name;
    }
  }
}

TEST_F(RealmLabels, TheFarViewKeepsTheTop12) {
  m_ = sim::testing::arms_match(300, 100, 15);
  std::vector<RealmAnchor> anchors;
  for (u16 r = 1; r <= 15; ++r) {
    m_.players[r].name = "R" + std::to_string(r);
    m_.players[r].tiles = 1000 - r;  // tiny at this distance
    anchors.push_back({static_cast<f32>(r * 80), r, 300});
  }
  anchors_ = anchors;
  distance_ = 20000;
  auto listed = [&] {
    std::vector<u16> ids;
    for (const LabelCandidate& c : label_candidates(inputs(), SCREEN_H)) ids.push_back(c.realm);
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  EXPECT_EQ(listed(), (std::vector<u16>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  local_ = 15;
  sim::AttackState a;
  a.attacker = 13;
  a.target = 15;
  m_.attacks.push_back(a);
  EXPECT_EQ(listed(), (std::vector<u16>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15})) << "you and who fights you";
}

TEST_F(RealmLabels, WithoutALocalRealmTargetsStillComeFirst) {
  sim::testing::ally(m_, 1, 3);
  targets_ = {3};
  const std::vector<LabelCandidate> list = label_candidates(inputs(), SCREEN_H);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].realm, 3);
  EXPECT_EQ(list[0].priority, 3);
  for (const LabelCandidate& c : list) EXPECT_FALSE(c.you || c.friends || c.fought || c.team) << c.realm;
}

TEST_F(RealmLabels, YourLabelIsForcedButNeverOverAPanel) {
  local_ = 1;
  m_.players[1].tiles = 5;
  anchors_ = {{-50, 1, 300}};  // off screen
  std::vector<LabelHit> hits = run();
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].style, LabelStyle::Full) << "your own label is placed off screen too";

  anchors_ = {{200, 1, 300}};
  // Panels just over and just under the anchor: no height clears both.
  avoid_ = {{"realm", ui::Rect{{150, 200}, {250, 295}}}, {"dock", ui::Rect{{150, 305}, {250, 400}}}};
  EXPECT_TRUE(run().empty()) << "every style touches a panel wherever it stands";

  avoid_ = {{"realm", ui::Rect{{190, 290}, {210, 310}}}};
  EXPECT_TRUE(run().empty()) << "an anchor inside a panel has no label, not even yours";
}

// The player's own label is never moved off its anchor: a panel that its Full
// label would touch makes it try the smaller styles, and with none that keeps
// off the panel it has no label; a panel beside it leaves it as it is.
TEST_F(RealmLabels, YourLabelTriesSmallerStylesBesideAPanel) {
  local_ = 1;
  m_.players[1].tiles = 400;
  const ui::Rect full = measure(1, LabelStyle::Full);  // at (200, 300)
  anchors_ = {{200, 1, 300}};
  const ui::Rect below{{0, full.max.y - 4}, {1280, SCREEN_H}};
  const ui::Rect beside{{full.max.x + 1, 0}, {1280, SCREEN_H}};
  avoid_ = {{"phone_bar", beside}};
  std::vector<LabelHit> hits = run();
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].style, LabelStyle::Full);
  EXPECT_EQ(hits[0].rect, full) << "in its place";
  avoid_ = {{"phone_bar", below}};
  hits = run();
  for (const LabelHit& h : hits) {
    EXPECT_NE(h.style, LabelStyle::Full) << "the Full label touches the bar";
    EXPECT_FALSE(h.rect.min.x <= below.max.x && h.rect.max.x >= below.min.x && h.rect.min.y <= below.max.y &&
                 h.rect.max.y >= below.min.y)
        << "no label runs under a panel";
    EXPECT_GE(h.rect.max.y, 300.0f) << "not raised over the bar";
  }
}

// The chip that follows the pointer is drawn over the labels: the player's
// own label keeps its Full place under it, also with the chip over its
// anchor, where another realm's label keeps off it as off a panel.
TEST_F(RealmLabels, YourLabelKeepsItsPlaceUnderThePointersChip) {
  local_ = 1;
  m_.players[1].tiles = 400;
  m_.players[2].tiles = 400;
  const ui::Rect full = measure(1, LabelStyle::Full);  // at (200, 300)
  const ui::Rect other = measure(2, LabelStyle::Full);  // at (640, 300)
  anchors_ = {{200, 1, 300}, {640, 2, 300}};
  const ui::Rect over_theirs{{other.min.x, other.min.y - 30}, {other.max.x, other.min.y + 2}};
  avoid_ = {{"realm", over_theirs}};
  const std::optional<LabelHit> beside_a_panel = hit_of(run(), 2);
  ASSERT_NE(beside_a_panel.transform([](const LabelHit& h) { return h.style; }), LabelStyle::Full);
  for (const ui::Rect chip : {ui::Rect{{full.min.x, full.max.y - 4}, {full.max.x + 200, full.max.y + 30}},
                              ui::Rect{{190, 290}, {300, 320}}}) {
    avoid_ = {{std::string(POINTER_CHIP_AREA), chip}, {std::string(POINTER_CHIP_AREA), over_theirs}};
    const std::vector<LabelHit> hits = run();
    const std::optional<LabelHit> you = hit_of(hits, 1);
    ASSERT_TRUE(you);
    EXPECT_EQ(you->style, LabelStyle::Full);
    EXPECT_EQ(you->rect, full) << "in its place";
    EXPECT_EQ(hit_of(hits, 2), beside_a_panel) << "another realm's label keeps off the chip";
  }
}

TEST_F(RealmLabels, TheHoverPromotesATinyRealm) {
  m_.players[2].tiles = 1;
  pointer_ = ui::Pos2{646.9f, 300};
  EXPECT_EQ(hit_of(run(), 2)->style, LabelStyle::Full);
  EXPECT_EQ(label_candidates(inputs(), SCREEN_H)[0].priority, 2);
  pointer_ = ui::Pos2{647, 300};
  EXPECT_EQ(hit_of(run(), 2)->style, LabelStyle::Dot);
}

TEST_F(RealmLabels, LabelsKeepMoreThan3PointsApartAndMayTouchTheEdge) {
  m_.players[2].tiles = 1;
  m_.players[3].tiles = 1;
  anchors_ = {{640, 2, 300}, {656, 3, 300}};  // two dots 16 apart: 2 points between them
  std::vector<LabelHit> hits = run();
  ASSERT_EQ(hits.size(), 1u);
  anchors_ = {{640, 2, 300}, {658.1f, 3, 300}};  // 4.1 points between
  EXPECT_EQ(run().size(), 2u);
  anchors_ = {{7, 2, 300}};  // the dot's left edge on the screen's edge
  EXPECT_EQ(run().size(), 1u);
  anchors_ = {{6.9f, 2, 300}};
  EXPECT_TRUE(run().empty());
}

TEST_F(RealmLabels, AtHudZoom2TheScreenIsTwiceAsBig) {
  m_.players[2].tiles = 1;
  anchors_ = {{2000, 2, 1000}};  // outside the GUI's screen, inside the zoomed one
  EXPECT_TRUE(run(1).empty());
  EXPECT_EQ(run(2).size(), 1u);
}

TEST_F(RealmLabels, TheMarksOfAFullLabel) {
  local_ = 1;
  for (u16 r = 1; r <= 3; ++r) m_.players[r].tiles = 5000;
  m_.players[2].surrendered_at = 10;
  sim::testing::ally(m_, 1, 3);
  run();
  EXPECT_TRUE(colour_of("FALLEN"));
  EXPECT_NE(*colour_of("Zug"), Color32::from_rgb(242, 244, 248)) << "a fallen realm's name is dimmed";
  EXPECT_EQ(*colour_of("Zug"), Color32::from_rgb(193, 198, 211));
  EXPECT_EQ(*colour_of("Uri"), Color32::from_rgb(92, 196, 255)) << "a friend's name";
  EXPECT_TRUE(colour_of("ALLY"));
  EXPECT_EQ(*colour_of("Bern"), Color32::from_rgb(242, 244, 248));

  // Fought and a friend: hostile wins.
  sim::AttackState a;
  a.attacker = 3;
  a.target = 1;
  m_.attacks.push_back(a);
  run();
  EXPECT_EQ(*colour_of("Uri"), Color32::from_rgb(255, 92, 92));
}

TEST_F(RealmLabels, RoomKeptForTheMarks) {
  local_ = 1;
  for (u16 r = 1; r <= 3; ++r) m_.players[r].tiles = 5000;
  const ui::Rect plain = measure(3, LabelStyle::Chip);
  sim::testing::ally(m_, 1, 3);
  const ui::Rect ally = measure(3, LabelStyle::Chip);
  EXPECT_FLOAT_EQ(ally.max.x - plain.max.x, 40) << "an ally's tag";
  targets_ = {3};
  EXPECT_FLOAT_EQ(plain.min.x - measure(3, LabelStyle::Chip).min.x, 22) << "the reticle";
  m_.players[3].name = "Appenzell Innerrhoden";  // a name wider than the pill
  m_.players[2].air_focus = 3;
  const ui::Rect focused = measure(3, LabelStyle::Full);
  m_.players[2].air_focus.reset();
  EXPECT_FLOAT_EQ(focused.max.x - measure(3, LabelStyle::Full).max.x, 14) << "one plane beside the name";
  EXPECT_EQ(measure(3, LabelStyle::Dot), ui::Rect::from_center_size({1000, 300}, {14, 14}))
      << "a dot keeps no room for marks";
}

TEST_F(RealmLabels, ATribesFullLabelHasNoPill) {
  m_.players[2].kind = sim::RealmKind::Tribe;
  m_.players[2].tiles = 5000;
  pointer_ = ui::Pos2{640, 300};
  EXPECT_EQ(hit_of(run(), 2)->style, LabelStyle::Full);
  EXPECT_TRUE(colour_of("Zug"));
  EXPECT_FALSE(colour_of("2.0K")) << "no troop pill";
  EXPECT_EQ(*colour_of("Zug"), Color32::from_rgb(132, 142, 166));
}

TEST_F(RealmLabels, TheReticleOnATargetButNeverOnADot) {
  targets_ = {2};
  auto reticle_arms = [&] {
    usize arms = 0;
    for (int i = 0; i < 2; ++i)
      h_.frame_ctx([&](ui::Context& ctx) {
        ui::Painter p = ctx.layer_painter({ui::Order::Background, ui::Id::make("labels")});
        realm_labels(p, ctx, inputs());
        arms = 0;
        for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Background, ui::Id::make("labels")}))
          if (const auto* l = std::get_if<ui::LineSegmentShape>(&s.shape))
            arms += l->stroke.color == Color32::from_rgb(255, 92, 92) ? 1 : 0;
      });
    return arms;
  };
  m_.players[2].tiles = 5000;
  EXPECT_EQ(reticle_arms(), 4u) << "four red arms round the reticle";
  m_.players[2].tiles = 1;
  EXPECT_EQ(hit_of(run(), 2)->style, LabelStyle::Dot);
  EXPECT_EQ(reticle_arms(), 0u);
}

TEST(TourJersey, TheLeadingSide) {
  struct Case {
    std::string_view name;
    std::vector<u16> winners;
    std::optional<u16> leader;  // the leading side's solo realm
  } cases[] = {
      {"no winners yet", {0, 0}, std::nullopt},
      {"one win", {0, 2}, 2},
      {"most wins", {1, 2, 1}, 1},
      {"a tie goes to the latest win", {1, 2, 2, 1}, 1},
      {"a tie, the other way", {2, 1, 1, 2, 0}, 2},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.modes->stage_winners = c.winners;
    const std::optional<sim::Side> side = side_result(m);
    ASSERT_EQ(side.has_value(), c.leader.has_value()) << c.name;
    if (side) {
      EXPECT_EQ(*side, sim::realm_side(m, *c.leader)) << c.name;
    }
  }
}

TEST(TourJersey, TheBadgeAndItsOutline) {
  ui::testing::Harness h;
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  for (const auto& [outline, width] : {std::pair{Color32{}, 0.0f}, std::pair{Color32::from_rgb(14, 16, 22), 1.0f}}) {
    std::vector<f32> widths;
    usize texts = 0;
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Painter p = ctx.layer_painter({ui::Order::Background, ui::Id::make("jersey")});
      jersey_badge(p, 100, 100, 20, Color32::from_rgb(255, 205, 82), outline, true, 3);
      for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Background, ui::Id::make("jersey")})) {
        if (const auto* path = std::get_if<ui::PathShape>(&s.shape)) widths.push_back(path->stroke.width);
        texts += std::holds_alternative<ui::TextShape>(s.shape);
      }
    });
    EXPECT_EQ(widths, std::vector<f32>(3, width)) << "two sleeves and the body";
    EXPECT_EQ(texts, 1u);
  }
}

TEST_F(RealmLabels, TheJerseyOnTheLeadersStageWinner) {
  m_.settings.mode = sim::Mode::TourDeSuisse;
  for (u16 r = 1; r <= 3; ++r) m_.players[r].tiles = 5000;
  m_.modes->stage_winners = {3, 1, 3};
  run();
  EXPECT_TRUE(colour_of("2")) << "Uri wears the jersey with its two wins";
  m_.modes->stage_winners = {};
  run();
  EXPECT_FALSE(colour_of("2"));
}

TEST_F(RealmLabels, TheLeaderTagsMourningTheSisterAndTheEndOfTheLine) {
  for (u16 r = 1; r <= 3; ++r) m_.players[r].tiles = 5000;
  m_.leaders.push_back(sim::LeaderRecord{.realm = 2});
  sim::raise_leader(m_, 2, 150, true);  // the Sister stands on the map
  const u32 rose = 1000;
  struct Case {
    std::string_view name;
    u32 tick;
    u32 mourning_until;
    bool line_ended;
    std::vector<std::pair<bool, u32>> marks;
    bool fallen;
    bool dimmed;
  } cases[] = {
      {"in mourning, 100 ticks left", rose + 20, rose + 120, false, {{false, 100}}, false, true},
      {"the Sister rules from her rise", rose, 0, false, {{true, 0}}, false, false},
      {"49 ticks after her rise", rose + 49, 0, false, {{true, 49}}, false, false},
      {"50 ticks after: told no more", rose + 50, 0, false, {}, false, false},
      {"the line has ended", rose + 10, 0, true, {}, true, true},
  };
  for (const Case& c : cases) {
    sim::LeaderRecord& record = m_.leaders[0];
    record.tick = rose + 600;  // her protection runs 600 ticks from her rise
    record.mourning_until = c.mourning_until;
    record.flag_b = c.line_ended;
    m_.tick = c.tick;
    const std::optional<LabelHit> hit = hit_of(run(), 2);
    ASSERT_TRUE(hit) << c.name;
    EXPECT_EQ(hit->style, LabelStyle::Full) << c.name;
    EXPECT_EQ(g_leader_marks, c.marks) << c.name;
    EXPECT_EQ(colour_of("FALLEN").has_value(), c.fallen) << c.name;
    EXPECT_EQ(*colour_of("Zug") != Color32::from_rgb(242, 244, 248), c.dimmed) << c.name;
  }
}

// The culture sigil beside a name takes its culture's colour moved 32 % toward
// white; an ally's pill wears a ring wholly outside it.
TEST_F(RealmLabels, TheSigilInItsCulturesColourAndTheAllysRing) {
  local_ = 1;
  for (u16 r = 1; r <= 3; ++r) m_.players[r].tiles = 5000;
  m_.settings.cultures = true;
  m_.players[2].culture = sim::Culture::Switzerland;
  sim::testing::ally(m_, 1, 3);
  const sim::CultureCard* swiss = sim::culture_by_id(sim::Culture::Switzerland);
  ASSERT_TRUE(swiss);
  const Color32 tone =
      ui::lerp_colour(Color32::from_rgb(swiss->colour[0], swiss->colour[1], swiss->colour[2]), Color32::from_rgb(255, 255, 255), 0.32f);
  bool sigil = false, ring = false;
  for (int i = 0; i < 2; ++i)
    h_.frame_ctx([&](ui::Context& ctx) {
      ui::Painter p = ctx.layer_painter({ui::Order::Background, ui::Id::make("labels")});
      realm_labels(p, ctx, inputs());
      for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Background, ui::Id::make("labels")})) {
        if (const auto* path = std::get_if<ui::PathShape>(&s.shape))
          sigil = sigil || path->fill == tone || path->stroke.color == tone;
        if (const auto* c = std::get_if<ui::CircleShape>(&s.shape)) sigil = sigil || c->fill == tone || c->stroke.color == tone;
        if (const auto* r = std::get_if<ui::RectShape>(&s.shape))
          ring = ring || (r->stroke.color == Color32::from_rgb(92, 196, 255) && r->stroke_kind == ui::StrokeKind::Outside);
      }
    });
  EXPECT_TRUE(sigil) << "the Swiss sigil's tone";
  EXPECT_TRUE(ring) << "the ally's ring outside its pill";
}

TEST_F(RealmLabels, ATeammatesTeamTagAndAnAllysTag) {
  local_ = 1;
  for (u16 r = 1; r <= 3; ++r) m_.players[r].tiles = 5000;
  for (const u16 r : {u16{1}, u16{3}}) {
    m_.players[r].in_team = true;
    m_.players[r].team = 1;
  }
  m_.settings.team_of = {0, 1, 0};
  run();
  EXPECT_FALSE(colour_of("Blue")) << "explicit seats alone make no team match";
  m_.settings.teams = 2;
  const ui::Rect teammate = measure(3, LabelStyle::Chip);
  run();
  EXPECT_EQ(colour_of("Blue"), Color32::from_rgb(18, 20, 28)) << "the team's name tag in ink";
  EXPECT_FALSE(colour_of("ALLY"));
  m_.players[3].in_team = false;
  sim::testing::ally(m_, 1, 3);
  EXPECT_FLOAT_EQ(teammate.max.x - measure(3, LabelStyle::Chip).max.x, 18) << "58 points for a team tag, 40 for ALLY";
  run();
  EXPECT_TRUE(colour_of("ALLY"));
  EXPECT_FALSE(colour_of("Blue"));
}

TEST_F(RealmLabels, TheFighterCountUnderTheLabel) {
  for (u16 r = 1; r <= 3; ++r) m_.players[r].tiles = 5000;
  const u32 airport = 150;
  sim::testing::put_structure(m_, 2, sim::UnitKind::Airport, airport);
  m_.air->airport_hangars[airport].stock = 25;
  EXPECT_EQ(realm_fighter_counts(m_), (std::vector<u32>{0, 0, 25, 0}));
  const u32 wing = sim::testing::put_unit(m_, 2, sim::UnitKind::Fighter, 160, sim::UnitData::Fighter{.planes = 5});
  EXPECT_EQ(realm_fighter_counts(m_), (std::vector<u32>{0, 0, 30, 0})) << "a wing's planes count, on a sweep or not";
  EXPECT_EQ(realm_fighter_counts(m_), air_strength_by_realm(m_));
  m_.units[wing].alive = false;
  const ui::Rect with_count = measure(2, LabelStyle::Full);
  run();
  EXPECT_TRUE(colour_of("25")) << "the count in the realm's colour";
  EXPECT_FALSE(colour_of("0")) << "a realm without fighters shows none";

  // A tribe's count sits under its name, and from afar only while it fights the player.
  m_.players[2].kind = sim::RealmKind::Tribe;
  pointer_ = ui::Pos2{640, 300};
  distance_ = 600;
  run();
  EXPECT_EQ(colour_of("25"), Color32::from_rgb(132, 142, 166));
  distance_ = 650;
  run();
  EXPECT_FALSE(colour_of("25"));
  local_ = 1;
  sim::AttackState a;
  a.attacker = 1;
  a.target = 2;
  m_.attacks.push_back(a);
  run();
  EXPECT_TRUE(colour_of("25"));

  m_.air->airport_hangars[airport].stock = 0;
  m_.players[2].kind = sim::RealmKind::Player;
  pointer_.reset();
  distance_ = 700;
  EXPECT_GT(with_count.max.y, measure(2, LabelStyle::Full).max.y) << "room kept under the pill";
}

TEST_F(RealmLabels, YourNameIsOutlinedWiderThanTheOthers) {
  local_ = 1;
  for (u16 r = 1; r <= 3; ++r) m_.players[r].tiles = 5000;
  // The farthest dark copy of each name from the name itself.
  auto outline_reach = [&](std::string_view name) {
    f32 reach = 0;
    for (int i = 0; i < 2; ++i)
      h_.frame_ctx([&](ui::Context& ctx) {
        ui::Painter p = ctx.layer_painter({ui::Order::Background, ui::Id::make("labels")});
        realm_labels(p, ctx, inputs());
        std::vector<ui::Pos2> at;
        for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Background, ui::Id::make("labels")}))
          if (const auto* t = std::get_if<ui::TextShape>(&s.shape); t && t->galley->text() == name) at.push_back(t->pos);
        reach = 0;
        for (const ui::Pos2 q : at) reach = std::max(reach, std::abs(q.x - at.back().x));
      });
    return reach;
  };
  EXPECT_NEAR(outline_reach("Bern"), 2.0f, 1e-3f) << "your own name";
  EXPECT_NEAR(outline_reach("Zug"), 1.2f, 1e-3f);
}

// The realms the player marked with "Target" in the diplomacy panel carry the
// reticle on their labels in the match HUD's frame; an unmarked realm none.
TEST(RealmLabelTargets, TheDiplomacyPanelsMarksCarryTheReticle) {
  ui::testing::Harness h{ui::Vec2{1280, SCREEN_H}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  sim::Match m = test_support::three_named_realms();
  for (u16 r = 1; r <= 3; ++r) m.players[r].troops = 1000.0 * r;
  const std::vector<RealmAnchor> anchors{{200, 1, 300}, {640, 2, 300}, {1000, 3, 300}};
  for (const bool marked : {false, true}) {
    Hud hud = new_hud({}, {}, false);
    if (marked) hud.marked_realms = {2};
    usize reticles = 0;
    for (int i = 0; i < 2; ++i)
      h.frame_ctx([&](ui::Context& ctx) {
        HudInput in;
        in.match = &m;
        in.local_realm = 1;
        in.camera_distance = 700;
        in.realm_anchors = anchors;
        run_hud(ctx, hud, in);
        reticles = 0;
        for (const ui::LayerId& layer : ctx.graphics().layer_ids())
          for (const ui::ClippedShape& s : ctx.graphics().list(layer))
            if (const auto* c = std::get_if<ui::CircleShape>(&s.shape);
                c && c->radius == 6.5f && c->stroke.color == ui::ALERT_RED && c->stroke.width == 2.0f)
              ++reticles;
      });
    EXPECT_EQ(reticles, marked ? 1u : 0u) << marked;
  }
}

}  // namespace
}  // namespace wq::hud
