// The culture powers on the map: the countdown text, where a Réduit's tag
// stands, which running powers get a tag at all, the pulse's reach, the dashed
// links, and what the layer paints for a staged frame.
#include <algorithm>

#include <gtest/gtest.h>

#include "wq_hud/cultures/card_lines.h"
#include "wq_hud/cultures/digest.h"
#include "wq_hud/frame/culture_effects.h"
#include "wq_hud/frame/world_overlay.h"
#include "wq_hud/input.h"
#include "wq_hud/panels/culture_chips.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/event.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

TEST(CultureEffects, TheCountdownText) {
  struct Case {
    u32 ticks;
    const char* text;
  };
  const Case cases[] = {{1, "R\u00e9duit 0:01"}, {10, "R\u00e9duit 0:01"}, {11, "R\u00e9duit 0:02"}, {600, "R\u00e9duit 1:00"}};
  for (const Case& c : cases) EXPECT_EQ(power_countdown_text("R\u00e9duit", c.ticks), c.text) << c.ticks;
}

TEST(CultureEffects, TheReduitTagStandsOverTheMarkNearestTheCentre) {
  const ui::Pos2 centre{640, 360};
  const std::vector<CultureMark> marks = {
      {.kind = 6, .at = {100, 100}, .realm = 1},
      {.kind = 6, .at = {600, 350}, .realm = 2},  // another realm's
      {.kind = 3, .at = {640, 360}, .realm = 1},  // no Réduit mark
      {.kind = 6, .at = {700, 400}, .realm = 1},
      {.kind = 6, .at = {580, 320}, .realm = 1},  // as near as the one before: the first stays
  };
  const std::vector<std::optional<ui::Pos2>> points = reduit_tag_points(marks, 4, centre);
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[1], (ui::Pos2{700, 380}));
  EXPECT_EQ(points[3], std::nullopt);
}

class CultureTags : public ::testing::Test {
 protected:
  void SetUp() override {
    m_.settings.cultures = true;
    m_.tick = 1000;
    sim::set_realm_culture(m_, 1, sim::Culture::Switzerland);
    sim::set_realm_culture(m_, 2, sim::Culture::Poland);
  }
  void run(u16 realm, sim::ItemKind kind, u32 ticks_left, sim::ItemAim aim = {}) {
    m_.players[realm].item_running = sim::CultureItem{m_.tick - 10, kind, m_.tick + ticks_left, aim};
  }
  std::vector<PowerTag> tags() {
    std::vector<PowerTag> out;
    h_.frame_ctx([&](ui::Context& ctx) { out = culture_power_tags(ctx, m_, marks_, fronts_, keeps_, screen_); });
    return out;
  }
  ui::testing::Harness h_{{1280, 720}};
  sim::Match m_ = test_support::three_named_realms();
  std::vector<CultureMark> marks_ = {{.kind = 6, .at = {300, 300}, .realm = 1}};
  std::vector<FrontLabel> fronts_;
  std::vector<StrongholdTag> keeps_;
  ui::Rect screen_{{0, 0}, {1280, 720}};
};

TEST_F(CultureTags, ARunningReduitIsTaggedOverItsLand) {
  EXPECT_TRUE(tags().empty());
  run(1, sim::ItemKind::Reduit, 600);
  ASSERT_EQ(tags().size(), 1u);
  EXPECT_EQ(tags()[0].text, "R\u00e9duit 1:00");
  EXPECT_EQ(tags()[0].at, (ui::Pos2{300, 280}));
  // Without a mark of its land on screen there is no tag; nor after its end or without cultures.
  marks_.clear();
  EXPECT_TRUE(tags().empty());
  marks_ = {{.kind = 6, .at = {300, 300}, .realm = 1}};
  m_.players[1].item_running->ends = m_.tick;
  EXPECT_TRUE(tags().empty());
  run(1, sim::ItemKind::Reduit, 1);
  m_.settings.cultures = false;
  EXPECT_TRUE(tags().empty());
}

TEST_F(CultureTags, TheHussarsStandOverTheirAttacksFrontLabel) {
  sim::AttackState a;
  a.id = 9;
  a.attacker = 2;
  a.target = 1;
  m_.attacks.push_back(a);
  fronts_ = {{.troops = 100, .x = 500, .y = 200, .attacker = 2, .target = 3},
             {.troops = 100, .x = 400, .y = 300, .attacker = 2, .target = 1}};
  run(2, sim::ItemKind::GreatRaid, 95, sim::ItemAim{.variant = 1, .a = 9});
  ASSERT_EQ(tags().size(), 1u);
  EXPECT_EQ(tags()[0].text, "Winged Hussars 0:10");
  EXPECT_EQ(tags()[0].at, (ui::Pos2{400, 274}));
  EXPECT_TRUE(tags()[0].ring);
  // Not yet riding with an attack, or its label off screen: no tag.
  run(2, sim::ItemKind::GreatRaid, 95);
  EXPECT_TRUE(tags().empty());
  run(2, sim::ItemKind::GreatRaid, 95, sim::ItemAim{.variant = 1, .a = 9});
  fronts_.pop_back();
  EXPECT_TRUE(tags().empty());
}

TEST_F(CultureTags, AReduitsTagStandsOverItsRealmsFirstStrongholdTag) {
  run(1, sim::ItemKind::Reduit, 600);
  keeps_ = {{.realm = 2, .rect = {{500, 100}, {560, 116}}},
            {.realm = 1, .rect = {{200, 100}, {300, 118}}},
            {.realm = 1, .rect = {{700, 100}, {760, 118}}}};
  ASSERT_EQ(tags().size(), 1u);
  EXPECT_EQ(tags()[0].at, (ui::Pos2{250, 86})) << "14 above the tag's top, over its middle";
  EXPECT_TRUE(tags()[0].over_stronghold);
  // Only another realm's stronghold on screen: the place nearest the centre.
  keeps_.resize(1);
  ASSERT_EQ(tags().size(), 1u);
  EXPECT_EQ(tags()[0].at, (ui::Pos2{300, 280}));
  EXPECT_FALSE(tags()[0].over_stronghold);
}

TEST_F(CultureTags, TheHussarsRiseAboveTheChipsStackedOnTheirFront) {
  sim::AttackState a;
  a.id = 9;
  a.attacker = 2;
  a.target = 1;
  m_.attacks.push_back(a);
  fronts_ = {{.troops = 100, .x = 400, .y = 300, .attacker = 2, .target = 1}};
  run(2, sim::ItemKind::GreatRaid, 95, sim::ItemAim{.variant = 1, .a = 9});
  ASSERT_EQ(tags().size(), 1u);
  EXPECT_EQ(tags()[0].at.y, 274) << "no chips: 26 above the label";
  // Over open plains the Polish attack wears its cavalry chip: the tag goes just above it.
  for (u32 y = 0; y < 20; ++y) m_.attacks[0].front.insert(y * 300 + 99);
  f32 chip_top = 0, text_height = 0;
  h_.frame_ctx([&](ui::Context& ctx) {
    const std::vector<AttackBadge> chips = front_tag_chips(ctx, m_, m_.attacks[0], front_tag_rect(ctx, fronts_[0]));
    ASSERT_EQ(chips.size(), 1u);
    chip_top = chips[0].rect.min.y;
    text_height = ctx.layout_no_wrap("Winged Hussars 0:10", ui::display_font(11), ui::LIGHT_TEXT)->size().y;
  });
  ASSERT_EQ(tags().size(), 1u);
  EXPECT_LT(tags()[0].at.y, 274);
  EXPECT_FLOAT_EQ(tags()[0].at.y + (text_height + 5) / 2, chip_top - 2) << "the tag's foot 2 above the chip";
  EXPECT_EQ(tags()[0].ring_at, (ui::Pos2{400, 300}));
}

TEST(CultureEffects, ThePulseReachesAsFarAsTheRealmIsLarge) {
  struct Case {
    u32 tiles;
    f32 distance;
    f32 radius;
  };
  const Case cases[] = {
      {1, 1000, 18},          // a realm of one tile still gets a ring of 18
      {0, 1000, 18},          // no tiles counts as one
      {10000, 1000, 49.04f},  // sqrt(10000 / pi) tiles seen from 1000 over a 720-point screen
      {10000, 0, 220},        // a camera at the ground counts as distance 1: the bound holds
      {4000000, 100, 220},    // a huge realm at most 220
  };
  for (const Case& c : cases) EXPECT_NEAR(pulse_ring_radius(c.tiles, 720, c.distance), c.radius, 0.01f) << c.tiles;
}

TEST(CultureEffects, TheLinksDashes) {
  struct Case {
    f32 length;
    usize dashes;
    f32 first_end;  // where the first dash ends, along the line
  };
  const Case cases[] = {
      {0, 1, 0},          // one mark on the other: one dash of no length
      {41.9f, 1, 20.95f}, // closer than 42 points: a single dash, half the way
      {42, 2, 14},        // three pieces of 14, the first and the last drawn
      {140, 5, 14},
      {10000, 40, 125},   // at most 80 pieces, whatever the length
  };
  for (const Case& c : cases) {
    const auto dashes = link_dashes({10, 20}, {10 + c.length, 20});
    ASSERT_EQ(dashes.size(), c.dashes) << c.length;
    EXPECT_EQ(dashes.front().first, (ui::Pos2{10, 20})) << c.length;
    EXPECT_NEAR(dashes.front().second.x, 10 + c.first_end, 0.01f) << c.length;
  }
}

TEST(CultureEffects, WhichMarksStartALink) {
  const std::vector<CultureMark> marks = {
      {.kind = 3, .realm = 1}, {.kind = 2, .realm = 1}, {.kind = 5, .aux = 2}, {.kind = 1, .realm = 2}, {.kind = 0}};
  const auto pairs = mark_link_pairs(marks, MARK_LINKS);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].first, 1u);
  EXPECT_EQ(pairs[0].second.kind, 3);
  EXPECT_EQ(pairs[1].first, 3u);
  EXPECT_EQ(pairs[1].second.kind, 0);
  // A partner of kind 255 gives nothing; a kind-5 key asks for its sub-kind and progress.
  const MarkLinkEntry table[] = {{{2}, {255}}, {{5, 2, 0.5f}, {3}}};
  EXPECT_TRUE(mark_link_pairs(marks, table).empty());
  const std::vector<CultureMark> events = {{.kind = 5, .aux = 2, .progress = 0.5f}, {.kind = 5, .aux = 1, .progress = 0.5f}};
  EXPECT_EQ(mark_link_pairs(events, table).size(), 1u);
}

// The layer painted over a staged match: its texts and its shapes.
class CultureEffectsLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    m_.settings.cultures = true;
    m_.tick = 1000;
    sim::set_realm_culture(m_, 1, sim::Culture::Egypt);
    sim::set_realm_culture(m_, 2, sim::Culture::Usa);
  }
  void paint() {
    texts_.clear();
    shapes_.clear();
    for (int i = 0; i < 2; ++i)  // the first frame bakes the fonts
      h_.frame_ctx([&](ui::Context& ctx) {
        culture_effects_layer(ctx, {.match = &m_,
                                    .marks = marks_,
                                    .fronts = {},
                                    .anchors = anchors_,
                                    .unit_marks = units_,
                                    .avoided = avoided_,
                                    .seconds = 0,
                                    .camera_distance = 1000});
        texts_.clear();
        shapes_.clear();
        for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Background, ui::Id::make("culture_effects")})) {
          if (const auto* t = std::get_if<ui::TextShape>(&s.shape))
            texts_.push_back(t->galley->text());
          else
            shapes_.push_back(s.shape);
        }
      });
  }
  usize count(std::string_view text) const { return static_cast<usize>(std::count(texts_.begin(), texts_.end(), text)); }
  // The shapes of a colour (the links' red, the pulse's green at some alpha ...).
  usize segments_of(ui::Color32 colour) const {
    usize n = 0;
    for (const ui::Shape& s : shapes_)
      if (const auto* l = std::get_if<ui::LineSegmentShape>(&s)) n += l->stroke.color == colour;
    return n;
  }
  usize circles_at(ui::Pos2 at) const {
    usize n = 0;
    for (const ui::Shape& s : shapes_)
      if (const auto* c = std::get_if<ui::CircleShape>(&s)) n += c->center == at;
    return n;
  }
  ui::testing::Harness h_{{1280, 720}};
  sim::Match m_ = test_support::three_named_realms();
  std::vector<CultureMark> marks_;
  std::vector<RealmAnchor> anchors_;
  std::vector<UnitMark> units_;
  std::vector<ui::Rect> avoided_;
  std::vector<std::string> texts_;
  std::vector<ui::Shape> shapes_;
};

TEST_F(CultureEffectsLayer, WithoutCulturesNothingIsPaintedEvenWithMarks) {
  marks_ = {{.kind = 4, .at = {300, 300}, .realm = 1}, {.kind = 6, .at = {200, 200}, .realm = 1}};
  paint();
  EXPECT_EQ(count("SILO"), 1u);
  m_.settings.cultures = false;
  paint();
  EXPECT_TRUE(texts_.empty());
  EXPECT_TRUE(shapes_.empty());
}

TEST_F(CultureEffectsLayer, TheEventsTagsAreToldOncePerRealmAndPower) {
  marks_ = {{.kind = 5, .aux = 2, .progress = 0.2f, .at = {300, 300}, .realm = 2, .item = 4},
            {.kind = 5, .aux = 2, .progress = 0.5f, .at = {500, 300}, .realm = 2, .item = 4},
            {.kind = 5, .aux = 2, .progress = 0.5f, .at = {700, 300}, .realm = 1, .item = 4},
            {.kind = 5, .aux = 0, .at = {300, 500}, .realm = 2, .item = 3},
            {.kind = 5, .aux = 0, .at = {500, 500}, .realm = 2, .item = 3},
            {.kind = 5, .aux = 1, .at = {700, 500}, .realm = 2, .item = 4}};
  paint();
  EXPECT_EQ(count("SHOT DOWN"), 2u) << "one for each realm";
  EXPECT_EQ(count("THE GATES OPEN"), 1u);
  EXPECT_EQ(texts_.size(), 3u) << "a plane's other events carry no tag";
  // Both planes of realm 2 draw their haloed rings.
  EXPECT_EQ(circles_at({300, 300}), 2u);
  EXPECT_EQ(circles_at({500, 300}), 2u);
}

// The tick's arrivals reach the map through the feed's digest: the gates open
// where a horse landed, "SHOT DOWN" where a plane fell, a struck delivery untagged.
TEST_F(CultureEffectsLayer, TheDigestsArrivalsAreMarkedUntilTheyAreFortyTicksOld) {
  CultureDigest digest;
  const std::vector<sim::Event> events = {sim::events::HorseLanded{.player = 1, .victim = 2, .tile = 10 * 300 + 150},
                                          sim::events::DeliveryShotDown{.player = 2, .victim = 1, .tile = 20 * 300 + 50},
                                          sim::events::DeliveryStruck{.player = 2, .victim = 3, .tile = 30 * 300 + 250}};
  culture_event_digest(digest, m_, 1, events, 0);
  const TileProjector project = [](u32 tile) -> std::optional<std::pair<ui::Pos2, f32>> {
    return std::pair(ui::Pos2{static_cast<f32>(tile % 300) * 4, static_cast<f32>(tile / 300) * 4}, 4.0f);
  };
  struct Case {
    u32 age;
    bool marked;
  };
  for (const Case c : {Case{0, true}, Case{39, true}, Case{40, false}}) {
    m_.tick = 1000 + c.age;
    culture_event_digest(digest, m_, 1, {}, 0);
    marks_ = culture_marks(m_, project, {}, culture_strikes(digest), std::nullopt);
    paint();
    EXPECT_EQ(count("THE GATES OPEN"), c.marked ? 1u : 0u) << c.age;
    EXPECT_EQ(count("SHOT DOWN"), c.marked ? 1u : 0u) << c.age;
    EXPECT_EQ(texts_.size(), c.marked ? 2u : 0u) << c.age;
    EXPECT_EQ(circles_at({600, 40}) > 0, c.marked) << c.age << ": the horse's ripples";
  }
}

TEST_F(CultureEffectsLayer, TheTagsTexts) {
  marks_ = {{.kind = 0, .at = {300, 300}, .tile_scale = 1, .seconds = 4.2f, .realm = 2, .item = 4},
            {.kind = 0, .at = {600, 300}, .tile_scale = 1, .seconds = 65, .realm = 99, .item = 4},
            {.kind = 4, .at = {300, 500}, .realm = 1, .item = 5}};
  paint();
  EXPECT_EQ(count("Freedom Delivery \u00b7 Zug 0:05"), 1u);
  EXPECT_EQ(count("Freedom Delivery \u00b7 ? 1:05"), 1u) << "a realm outside the list";
  EXPECT_EQ(count("SILO"), 1u);
}

// A mark near the window's edge (a realm at the top of the view, or one whose
// tag a panel there would push off the screen) keeps its tag whole inside the
// window, never cut by the edge, and clear of the panel.
TEST_F(CultureEffectsLayer, ATagNearAnEdgeStaysWholeInTheWindow) {
  marks_ = {{.kind = 0, .at = {300, 2}, .tile_scale = 1, .seconds = 4.2f, .realm = 2, .item = 4},
            {.kind = 4, .at = {1279, 700}, .realm = 1, .item = 5},
            {.kind = 0, .at = {150, 60}, .tile_scale = 1, .seconds = 9, .realm = 1, .item = 4}};
  avoided_ = {ui::Rect{{12, 12}, {370, 160}}};  // a realm panel in the top-left corner
  std::vector<ui::Rect> boxes;
  for (int i = 0; i < 2; ++i)
    h_.frame_ctx([&](ui::Context& ctx) {
      culture_effects_layer(ctx, {.match = &m_, .marks = marks_, .anchors = anchors_, .unit_marks = units_,
                                  .avoided = avoided_, .seconds = 0, .camera_distance = 1000});
      boxes.clear();
      for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Background, ui::Id::make("culture_effects")}))
        if (const auto* t = std::get_if<ui::TextShape>(&s.shape))
          boxes.push_back(ui::Rect::from_min_size(t->pos, t->galley->size()));
    });
  ASSERT_EQ(boxes.size(), 3u);
  for (const ui::Rect& b : boxes) {
    EXPECT_GE(b.min.x, 0.0f);
    EXPECT_GE(b.min.y, 0.0f);
    EXPECT_LE(b.max.x, 1280.0f);
    EXPECT_LE(b.max.y, 720.0f);
    EXPECT_FALSE(b.intersects(avoided_[0])) << "clear of the panel";
  }
}

TEST_F(CultureEffectsLayer, AReduitsCountdownRoundsUp) {
  struct Case {
    u32 ticks_left;
    const char* text;
  };
  const Case cases[] = {{1, "R\u00e9duit 0:01"}, {600, "R\u00e9duit 1:00"}};
  sim::set_realm_culture(m_, 1, sim::Culture::Switzerland);
  marks_ = {{.kind = 6, .at = {300, 300}, .realm = 1}};
  for (const Case& c : cases) {
    m_.players[1].item_running = sim::CultureItem{m_.tick - 10, sim::ItemKind::Reduit, m_.tick + c.ticks_left, {}};
    paint();
    EXPECT_EQ(texts_, std::vector<std::string>{c.text}) << c.ticks_left;
  }
}

TEST_F(CultureEffectsLayer, AReduitPlaceUnderAPanelIsNotDrawn) {
  marks_ = {{.kind = 6, .at = {300, 300}, .realm = 1}, {.kind = 7, .progress = 0.5f, .at = {500, 300}, .realm = 1}};
  paint();
  EXPECT_EQ(circles_at({300, 300}), 2u);
  EXPECT_EQ(circles_at({500, 300}), 2u);
  // The 4-point margin counts, its edge included.
  avoided_ = {ui::Rect{{304, 250}, {400, 296}}, ui::Rect{{504.1f, 300}, {600, 400}}};
  paint();
  EXPECT_EQ(circles_at({300, 300}), 0u);
  EXPECT_EQ(circles_at({500, 300}), 2u);
}

TEST_F(CultureEffectsLayer, AReduitOverItsStrongholdHidesThePlacesUnderItsTag) {
  sim::set_realm_culture(m_, 1, sim::Culture::Switzerland);
  m_.players[1].item_running = sim::CultureItem{m_.tick - 10, sim::ItemKind::Reduit, m_.tick + 300, {}};
  const u32 keep = sim::testing::put_unit(m_, 1, sim::UnitKind::Stronghold, 50 * 300 + 50,
                                          sim::UnitData::Stronghold{.keep = sim::KeepKind::Gotthard});
  units_ = {{.slot = keep, .level = 1, .x = 400, .y = 300, .owner = 1}};
  ui::Rect keep_tag;
  h_.frame_ctx([&](ui::Context& ctx) { keep_tag = stronghold_tags(ctx, m_, units_).at(0).rect; });
  const ui::Pos2 on_tag{400, keep_tag.min.y - 14}, under_keep{400, 310}, free{100, 600};
  marks_ = {{.kind = 6, .at = on_tag, .realm = 1}, {.kind = 6, .at = under_keep, .realm = 1},
            {.kind = 6, .at = free, .realm = 1}};
  paint();
  EXPECT_EQ(texts_, std::vector<std::string>{"R\u00e9duit 0:30"}) << "the stronghold's own tag is not this layer's";
  EXPECT_EQ(circles_at(on_tag), 0u) << "under the Reduit's tag";
  EXPECT_EQ(circles_at(under_keep), 0u) << "in the room of the stronghold's mark";
  EXPECT_EQ(circles_at(free), 2u);
  // Without the stronghold on screen the tag goes to a place, and the places show.
  units_.clear();
  paint();
  EXPECT_EQ(circles_at(under_keep), 2u);
}

TEST_F(CultureEffectsLayer, TheDatesAndMilkPulse) {
  struct Case {
    const char* name;
    std::optional<u32> fired_ago;
    bool anchored;
    bool pulse;
  };
  const Case cases[] = {
      {"just served", 0, true, true},
      {"29 ticks ago", 29, true, true},
      {"30 ticks ago", 30, true, false},
      {"its label off screen", 5, false, false},
      {"never served", std::nullopt, true, false},
  };
  for (const Case& c : cases) {
    m_.players[1].culture_since = c.fired_ago ? std::optional<u32>(m_.tick - *c.fired_ago) : std::nullopt;
    anchors_.clear();
    if (c.anchored) anchors_ = {{.x = 640, .realm = 1, .y = 360}, {.x = 10, .realm = 1, .y = 10}};
    paint();
    EXPECT_EQ(count("Dates and Milk"), c.pulse ? 1u : 0u) << c.name;
    EXPECT_EQ(circles_at({640, 360}), c.pulse ? 4u : 0u) << c.name << ": three rings and the disc";
  }
  // Another culture's realm never pulses.
  m_.players[2].culture_since = m_.tick;
  m_.players[1].culture_since.reset();
  anchors_ = {{.x = 640, .realm = 2, .y = 360}};
  paint();
  EXPECT_EQ(count("Dates and Milk"), 0u);
}

TEST_F(CultureEffectsLayer, ASiloIsLinkedToItsStrikeAndAnAirportWithoutItsDropIsNot) {
  constexpr ui::Color32 LINK = ui::Color32::from_rgba_premultiplied(170, 61, 61, 170);
  marks_ = {{.kind = 2, .at = {100, 100}, .realm = 2, .item = 5},
            {.kind = 3, .at = {100, 130}, .realm = 2, .item = 5},
            {.kind = 1, .at = {400, 400}, .realm = 2, .item = 4},
            {.kind = 0, .at = {400, 600}, .realm = 1, .item = 4}};  // another realm's drop point
  paint();
  EXPECT_EQ(segments_of(LINK), 1u) << "30 points apart: a single dash";
  marks_[1].at = {100, 240};  // 140 points: ten pieces, five dashes
  paint();
  EXPECT_EQ(segments_of(LINK), 5u);
}

TEST_F(CultureEffectsLayer, AHorseStandsWhereTheTrojanHorseLands) {
  marks_ = {{.kind = 3, .at = {400, 400}, .tile_scale = 10, .seconds = 12, .realm = 1, .item = 3}};
  paint();
  EXPECT_EQ(count("HORSE \u00b7 0:12"), 1u);
  usize closed = 0;
  for (const ui::Shape& s : shapes_)
    if (const auto* p = std::get_if<ui::PathShape>(&s)) closed += p->closed;
  EXPECT_EQ(closed, 2u) << "the neck and the head";
  EXPECT_EQ(segments_of(ui::Color32::from_rgb(255, 92, 92)), 0u) << "no cross under the horse";
}

}  // namespace
}  // namespace wq::hud
