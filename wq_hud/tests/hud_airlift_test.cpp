// The airlift tool over a staged match: what a click would do at the hovered
// tile (the airport, the order's refusals, the SAMs that fire on the way and
// what lands), the prompt's forms, the click, the flight's clock, and the ships'
// health bars with their damage ghost.
#include "wq_hud/air/airlift.h"

#include <gtest/gtest.h>

#include "wq_hud/air/health_bars.h"
#include "wq_hud/prompts/aim_lines.h"
#include "wq_hud/hud.h"
#include "wq_sim/airlift.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using sim::UnitKind;
using sim::testing::at;
using sim::testing::put_structure;

// Realm 1 holds columns 0-99 and realm 2 columns 100-299 of a 300 x 60 plain;
// realm 1's Airport at (99, 30) carries the Airlift path. With 200,000 troops and
// the attack share at a half, a drop carries its 8 % cap: 16,000.
class AirliftAim : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::testing::claim_rect(m_, 1, 0, 0, 99, 59);
    sim::testing::claim_rect(m_, 2, 100, 0, 299, 59);
    airport_ = at(m_, 99, 30);
    sim::testing::fit(m_, put_structure(m_, 1, UnitKind::Airport, airport_), sim::PickKind::Airlift);
    m_.players[1].troops = 200'000.0;
    m_.tick = 1000;
    hud_.aim_mode = AIRLIFT_MODE;
    hud_.attack_share = 0.5f;
  }
  u32 sam(u16 owner, u32 x, u32 y, bool flak = false) {
    const u32 slot = put_structure(m_, owner, UnitKind::SamLauncher, at(m_, x, y));
    if (flak) sim::testing::fit(m_, slot, sim::PickKind::Flak);
    return m_.units[slot].tile;
  }
  const AirliftPreview& aim(u32 x, u32 y) {
    airlift_aim(hud_, overlay_, m_, 1, at(m_, x, y));
    return *hud_.airlift_preview;
  }
  std::string prompt() { return airlift_prompt(hud_, m_, 1).text; }

  sim::Match m_ = sim::testing::arms_match(300, 60, 3);
  Hud hud_ = new_hud({}, {}, false);
  view::AirliftOverlay overlay_;
  u32 airport_ = 0;
};

TEST_F(AirliftAim, OffTheMapTheAirportsShowAndTheLastAimStays) {
  aim(160, 30);
  ASSERT_EQ(overlay_.flight_line.size(), 1u);
  airlift_aim(hud_, overlay_, m_, 1, std::nullopt);
  EXPECT_FALSE(hud_.airlift_preview);
  EXPECT_TRUE(overlay_.active);
  ASSERT_EQ(overlay_.airports.size(), 1u);
  EXPECT_EQ(overlay_.airports[0], (view::AirliftOverlay::Airport{.x = 99.5f, .z = 30.5f, .chosen = false}));
  EXPECT_EQ(overlay_.landing.kind, 2);
  EXPECT_EQ(overlay_.flight_line.size(), 1u) << "the line keeps the last hovered aim";
  EXPECT_EQ(prompt(), "Airlift: aim at enemy land within 200 tiles of your airport  ·  Esc cancels");

  // A spectator makes no preview.
  airlift_aim(hud_, overlay_, m_, std::nullopt, at(m_, 160, 30));
  EXPECT_FALSE(hud_.airlift_preview);
  EXPECT_EQ(airlift_prompt(hud_, m_, std::nullopt).text, "Airlift: choose one of your airports  ·  Esc cancels");
  // Outside the airlift mode nothing is aimed.
  hud_.aim_mode = 0;
  airlift_aim(hud_, overlay_, m_, 1, at(m_, 160, 30));
  EXPECT_FALSE(hud_.airlift_preview);
}

TEST_F(AirliftAim, ARefusedTileDrawsARedLineAndDropsTheRings) {
  sam(2, 200, 30);
  aim(160, 30);
  ASSERT_EQ(overlay_.sam_rings.size(), 1u);
  const AirliftPreview& p = aim(50, 30);
  EXPECT_EQ(p.refusal, "that is your own land");
  EXPECT_FALSE(p.valid);
  EXPECT_EQ(p.troops_sent, 0.0);
  EXPECT_TRUE(overlay_.sam_rings.empty());
  ASSERT_EQ(overlay_.flight_line.size(), 1u);
  EXPECT_EQ(overlay_.flight_line[0].from_x, 99.5f) << "from the airport";
  EXPECT_EQ(overlay_.flight_line[0].colour, (std::array<f32, 4>{1.0f, 0.3608f, 0.3608f, 0.65f}));
  EXPECT_EQ(prompt(), "Airlift: that is your own land  ·  Esc cancels");

  // A realm with no airport at all: a point at the tile.
  const AirliftPreview& none = [&]() -> const AirliftPreview& {
    airlift_aim(hud_, overlay_, m_, 2, at(m_, 50, 30));
    return *hud_.airlift_preview;
  }();
  EXPECT_EQ(none.refusal, "no Airlift airport");
  EXPECT_EQ(overlay_.flight_line[0].from_x, overlay_.flight_line[0].to_x);
  EXPECT_EQ(overlay_.flight_line[0].from_z, 30.5f);
}

TEST_F(AirliftAim, SamsFireInTileOrderOnceEachAndCutWhatLands) {
  const u32 low = sam(2, 200, 30);
  const u32 high = sam(2, 200, 31, true);
  sam(2, 295, 58);  // never in reach of the way to (160, 30)
  const AirliftPreview& p = aim(160, 30);
  ASSERT_TRUE(p.valid);
  EXPECT_EQ(p.cuts, (std::vector<SamCut>{{low, 0.4}, {high, 0.6}}));
  EXPECT_EQ(p.cut_count, 2u);
  EXPECT_DOUBLE_EQ(p.troops_sent, 16'000.0);
  EXPECT_NEAR(p.landing_percent, 24.0, 1e-9);
  EXPECT_EQ(p.airport, airport_);
  EXPECT_EQ(p.target, at(m_, 160, 30));
  ASSERT_EQ(overlay_.cut_markers.size(), 2u);
  EXPECT_EQ(overlay_.cut_markers[1], (view::AirliftOverlay::CutMarker{.x = 200.5f, .z = 31.5f, .cut = 0.6}));
  EXPECT_EQ(overlay_.landing.kind, 0);
  EXPECT_EQ(overlay_.landing.owner, 2);
  EXPECT_EQ(overlay_.landing.sets_up_hub, 1) << "51 tiles from realm 1's land";
  EXPECT_EQ(overlay_.sam_rings.size(), 2u) << "the hostile SAMs whose reach meets the line, not the far one";
  EXPECT_EQ(prompt(), "Airlift 16K · SAM -40% · SAM -60% · lands 3.8K (24%) · sets up a Supply Hub  ·  Esc cancels");
}

TEST_F(AirliftAim, SamsInReachOnTheSameTickFireByTileNotByUnitOrder) {
  // Either side of the way at the same distance: both come into reach together.
  const u32 south = sam(2, 200, 31, true);  // listed first, the higher tile
  const u32 north = sam(2, 200, 29);
  const AirliftPreview& p = aim(160, 30);
  ASSERT_TRUE(p.valid);
  EXPECT_EQ(p.cuts, (std::vector<SamCut>{{north, 0.4}, {south, 0.6}}));
  EXPECT_EQ(prompt(), "Airlift 16K · SAM -40% · SAM -60% · lands 3.8K (24%) · sets up a Supply Hub  ·  Esc cancels");
}

TEST_F(AirliftAim, ASamRestingPastTheFlightOrAFriendsSamDoesNotFire) {
  const u32 resting = sam(2, 200, 30);
  m_.air->sam_ready_at[resting] = 2000;
  sim::testing::ally(m_, 1, 3);
  sam(3, 201, 30);
  const AirliftPreview& p = aim(160, 30);
  EXPECT_TRUE(p.cuts.empty());
  EXPECT_DOUBLE_EQ(p.landing_percent, 100.0);
  EXPECT_EQ(prompt(), "Airlift 16K · no SAM rings · lands 16K (100%) · sets up a Supply Hub  ·  Esc cancels");

  // Ready again before the plane passes: it fires after all.
  m_.air->sam_ready_at[resting] = 1045;
  EXPECT_EQ(aim(160, 30).cuts.size(), 1u);
}

TEST_F(AirliftAim, UnderADefenceRingHalfLandsAfterTheCuts) {
  sam(2, 190, 30);
  put_structure(m_, 2, UnitKind::DefensePost, at(m_, 112, 30));
  const AirliftPreview& p = aim(110, 30);
  ASSERT_TRUE(p.valid);
  EXPECT_TRUE(p.under_post);
  EXPECT_NEAR(p.landing_percent, 30.0, 1e-9);
  EXPECT_FALSE(p.sets_up_hub) << "11 tiles from realm 1's land";
  EXPECT_EQ(prompt(),
            "Airlift 16K · SAM -40% · lands 4.8K (30%) · under a post: half lands · lands as an attack: no Supply Hub "
            "this close to your land  ·  Esc cancels");
}

TEST_F(AirliftAim, TheChosenAirportFliesEvenWhenAnotherIsNearer) {
  const u32 far = at(m_, 20, 30);
  sim::testing::fit(m_, put_structure(m_, 1, UnitKind::Airport, far), sim::PickKind::Airlift);
  hud_.chosen_airport = far;
  aim(150, 30);
  EXPECT_EQ(overlay_.flight_line[0].from_x, 99.5f) << "the order flies from the nearest";
  ASSERT_EQ(overlay_.airports.size(), 2u);
  EXPECT_TRUE(overlay_.airports[1].chosen);
  EXPECT_FALSE(overlay_.airports[0].chosen);
}

TEST_F(AirliftAim, AClickSendsTheFullShareOrKeepsTheModeWithTheRefusal) {
  hud_.chosen_airport = airport_;
  aim(160, 30);
  const auto refused = airlift_click(hud_, m_, 1, at(m_, 50, 30));
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_EQ(std::get<std::string>(refused), "that is your own land");
  EXPECT_EQ(hud_.aim_mode, AIRLIFT_MODE);
  EXPECT_TRUE(hud_.chosen_airport);

  const auto sent = airlift_click(hud_, m_, 1, at(m_, 160, 30));
  ASSERT_TRUE(std::holds_alternative<sim::Action>(sent));
  EXPECT_EQ(std::get<sim::Action>(sent), (sim::Action{sim::Action::Airlift{.tile = at(m_, 160, 30), .troops = 100'000.0}}))
      << "the full share, not the 8 % cap";
  EXPECT_EQ(hud_.aim_mode, 0);
  EXPECT_FALSE(hud_.chosen_airport);
  EXPECT_FALSE(hud_.airlift_preview);
}

TEST_F(AirliftAim, ADropNearAStandingHubJoinsIt) {
  const u32 hub_tile = at(m_, 160, 30);
  m_.tile_owner[hub_tile] = 1;
  const u32 post = put_structure(m_, 1, UnitKind::DefensePost, hub_tile);
  m_.air->airheads.push_back(sim::Airhead{.owner = 1, .victim = 2, .tile = hub_tile, .post = sim::unit_id_of(m_, post)});
  const AirliftPreview& p = aim(165, 32);
  ASSERT_TRUE(p.valid);
  EXPECT_TRUE(p.joins_hub);
  EXPECT_EQ(p.target, hub_tile);
  EXPECT_EQ(overlay_.landing.kind, 1);
  EXPECT_EQ(overlay_.flight_line[0].to_x, 160.5f);
  EXPECT_EQ(prompt(), "Airlift 16K: lands on your Supply Hub · 16K join  ·  Esc cancels");
}

// The prompt's forms from a preview, on the desktop and on the phone.
TEST(AirliftPrompt, FormsByPreviewAndLayout) {
  struct Case {
    const char* name;
    u8 layout;
    std::optional<AirliftPreview> preview;
    bool hubs_off;
    std::string text;
    u32 colour;
  };
  const auto refused = [](const char* why) { return AirliftPreview{.refusal = why}; };
  const AirliftPreview hub{.cuts = {{7, 0.4}}, .troops_sent = 8000, .landing_percent = 60, .valid = true, .joins_hub = true};
  const AirliftPreview land{.troops_sent = 12'345'678, .landing_percent = 100, .valid = true, .sets_up_hub = true};
  const AirliftPreview attack{.troops_sent = 20'000, .landing_percent = 100, .valid = true};
  const Case cases[] = {
      {"aiming, phone", 2, std::nullopt, false, "Aim within 200 tiles", AIRLIFT_BLUE},
      {"stronghold", 0, refused("a stronghold stands there"), false, "Airlift: stronghold blocks the drop  ·  Esc cancels",
       AIRLIFT_RED},
      {"stronghold, phone", 2, refused("a stronghold stands there"), false, "A stronghold is there", AIRLIFT_RED},
      {"too few, phone", 2, refused("too few troops for a drop"), false, "Too few troops", AIRLIFT_RED},
      {"next drop, phone", 2, refused("your next drop is not ready"), false, "Next drop not ready", AIRLIFT_RED},
      {"in the air, phone", 2, refused("a drop is already in the air"), false, "A drop is in the air", AIRLIFT_RED},
      {"planes, phone", 2, refused("enemy planes over the airport"), false, "Enemy planes overhead", AIRLIFT_RED},
      {"three hubs, phone", 2, refused("you hold 3 Supply Hubs already"), false, "3 Supply Hubs already", AIRLIFT_RED},
      {"other, phone", 2, refused("out of reach"), false, "Out of reach", AIRLIFT_RED},
      {"hub", 0, hub, false, "Airlift 8.0K: lands on your Supply Hub · SAM -40% · 4.8K join  ·  Esc cancels", AIRLIFT_GREEN},
      {"hub, phone", 2, hub, false, "Joins your hub · 4.8K", AIRLIFT_GREEN},
      {"land, phone", 2, land, false, "Lands 12M · Supply Hub", AIRLIFT_BLUE},
      {"attack, phone", 2, attack, false, "Lands 20K · no hub", AIRLIFT_BLUE},
      {"no hubs in the match", 0, attack, true,
       "Airlift 20K · no SAM rings · lands 20K (100%) · no Supply Hub in this match  ·  Esc cancels", AIRLIFT_BLUE},
  };
  for (const Case& c : cases) {
    sim::Match m = sim::testing::arms_match(40, 20, 2);
    if (c.hubs_off) m.settings.disabled.push_back(UnitKind::DefensePost);
    Hud hud = new_hud({}, {}, false);
    hud.layout_class = c.layout;
    hud.airlift_preview = c.preview;
    const AirliftLine line = airlift_prompt(hud, m, 1);
    EXPECT_EQ(line.text, c.text) << c.name;
    EXPECT_EQ(line.colour, c.colour) << c.name;
  }
}

// A refusal about the neighbours' land is worded for invaders only when an
// outsider of the match arrives as one; a bordering neighbour keeps the word.
TEST(AirliftPrompt, InvaderWordingOnlyForArrivingInvaders) {
  struct Case {
    const char* name;
    std::optional<sim::Entry> how;  // the outsider's way in, none: no outsider
    std::string text;
  };
  const Case cases[] = {
      {"no outsider", std::nullopt, "Airlift: the neighbours' land  ·  Esc cancels"},
      {"a bordering neighbour", sim::Entry{sim::entries::Door{}}, "Airlift: the neighbours' land  ·  Esc cancels"},
      {"an arriving invader", sim::Entry{sim::entries::Landings{.count = 1, .r = 4}},
       "Airlift: the invaders' land  ·  Esc cancels"},
  };
  for (const Case& c : cases) {
    sim::Match m = sim::testing::arms_match(40, 20, 3);
    if (c.how) {
      m.settings.outsiders = sim::Outsiders{};
      m.settings.outsiders->cast.push_back(sim::Outsider{.name = "Them", .how = *c.how});
      m.players[3].kind = sim::RealmKind::Nation;
      m.players[3].outsider = true;
      m.players[3].outsider_group = 0;
    }
    Hud hud = new_hud({}, {}, false);
    hud.airlift_preview = AirliftPreview{.refusal = "the neighbours' land"};
    EXPECT_EQ(airlift_prompt(hud, m, 1).text, c.text) << c.name;
  }
}

TEST(AirliftPrompt, CutsTextNamesUpToThreeThenTheTotal) {
  const std::vector<SamCut> four = {{1, 0.4}, {2, 0.4}, {3, 0.4}, {4, 0.4}};
  EXPECT_EQ(airlift_cuts_text({}), "no SAM rings");
  EXPECT_EQ(airlift_cuts_text(std::span(four).first(3)), "SAM -40% · SAM -40% · SAM -40%");
  EXPECT_EQ(airlift_cuts_text(four), "4 SAM rings -87%");
  EXPECT_EQ(sam_cut_label(0.6), "SAM -60%");
}

TEST(AirliftFlight, TicksAndPositionsAlongTheWay) {
  const sim::Match m = sim::testing::arms_match(300, 60, 2);
  const sim::TileMap& map = *m.map;
  struct Ticks {
    u32 from_x, from_y, to_x, to_y, ticks;
  };
  for (const Ticks& c : std::vector<Ticks>{{10, 10, 10, 10, 1}, {10, 10, 11, 10, 1}, {10, 10, 13, 14, 3}, {0, 0, 61, 0, 31}})
    EXPECT_EQ(flight_ticks(map, at(m, c.from_x, c.from_y), at(m, c.to_x, c.to_y)), c.ticks)
        << c.from_x << "," << c.from_y << " to " << c.to_x << "," << c.to_y;

  const sim::AirliftFlight f{.from = at(m, 10, 20), .to = at(m, 20, 10), .leave = 100, .arrive = 110};
  struct Position {
    u32 tick;
    std::pair<i32, i32> at;
  };
  for (const Position& c : std::vector<Position>{{90, {10, 20}}, {100, {10, 20}}, {105, {15, 15}}, {101, {11, 19}},
                                                 {110, {20, 10}}, {200, {20, 10}}})
    EXPECT_EQ(flight_position(f, map, c.tick), c.at) << c.tick;
}

// The health bar's fill by the fraction, and a ship's damage ghost fading over six ticks.
class HealthBars : public ::testing::Test {
 protected:
  ui::PaintList paint(const std::function<void(ui::Painter&)>& body) {
    ui::PaintList out;
    const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("bars")};
    h_.frame_ctx([&](ui::Context& ctx) {
      ui::Painter p(ctx, layer, ctx.screen_rect());
      body(p);
      out = ctx.graphics().list(layer);
    });
    return out;
  }
  ui::testing::Harness h_{ui::Vec2{400, 300}};
};

TEST_F(HealthBars, TheFillTakesItsColourAndLengthFromTheFraction) {
  struct Case {
    f32 fraction;
    ui::Color32 colour;
    f32 width;
  };
  const Case cases[] = {{0.61f, ui::Color32::from_rgb(94, 227, 111), 0.61f * 24},
                        {0.6f, ui::Color32::from_rgb(235, 150, 60), 0.6f * 24},
                        {0.31f, ui::Color32::from_rgb(235, 150, 60), 0.31f * 24},
                        {0.3f, ui::Color32::from_rgb(255, 92, 92), 0.3f * 24},
                        {1.5f, ui::Color32::from_rgb(94, 227, 111), 24},
                        {-1.0f, ui::Color32::from_rgb(255, 92, 92), 0}};
  for (const Case& c : cases) {
    const ui::PaintList shapes = paint([&](ui::Painter& p) { mini_health_bar(p, 100, 50, 24, c.fraction); });
    ASSERT_EQ(shapes.size(), 3u) << c.fraction;
    const auto& back = std::get<ui::RectShape>(shapes[0].shape);
    EXPECT_EQ(back.rect, ui::Rect::from_min_max({86.5f, 46.5f}, {113.5f, 53.5f}));
    EXPECT_EQ(back.fill, ui::Color32::from_rgba_premultiplied(0, 0, 0, 210));
    EXPECT_EQ(back.corner_radius, ui::CornerRadius::same(4));
    const auto& fill = std::get<ui::RectShape>(shapes[2].shape);
    EXPECT_EQ(fill.fill, c.colour) << c.fraction;
    EXPECT_NEAR(fill.rect.width(), c.width, 1e-4) << c.fraction;
    EXPECT_FLOAT_EQ(fill.rect.min.x, 88.0f);
  }
}

TEST_F(HealthBars, AShipsLostHealthShowsAsAFadingGhost) {
  sim::Match m = sim::testing::arms_match(40, 20, 2);
  const u32 slot = sim::testing::put_unit(m, 1, UnitKind::Warship, 5, sim::UnitData::Warship{.health = 1000});
  ShipHealthStore store;
  const auto bars = [&](u32 tick, f32 health, std::optional<u32> selected = std::nullopt) {
    m.tick = tick;
    const ShipOnScreen ship{.slot = slot, .health = health, .x = 100, .y = 60};
    return paint([&](ui::Painter& p) { naval_health_bars(store, p, m, std::span(&ship, 1), selected, {}); });
  };
  EXPECT_TRUE(bars(10, 1.0f).empty()) << "a whole ship nobody selected has no bar";
  EXPECT_EQ(bars(11, 1.0f, slot).size(), 6u) << "selected: the bar and its three quarter ticks";
  const ui::PaintList hit = bars(12, 0.5f);
  ASSERT_EQ(hit.size(), 7u);
  const auto& ghost = std::get<ui::RectShape>(hit[3].shape);
  EXPECT_FLOAT_EQ(ghost.rect.min.x, 88.0f + 12.0f);
  EXPECT_FLOAT_EQ(ghost.rect.max.x, 88.0f + 24.0f);
  EXPECT_EQ(ghost.fill.a, 200);
  EXPECT_EQ(ghost.fill.r, 190) << "premultiplied";
  const ui::PaintList later = bars(15, 0.5f);
  EXPECT_EQ(std::get<ui::RectShape>(later[3].shape).fill.a, 100) << "half gone after three ticks";
  EXPECT_EQ(bars(18, 0.5f).size(), 6u) << "gone after six";
  EXPECT_EQ(std::get<ui::LineSegmentShape>(later.back().shape).stroke, (ui::Stroke{1.0f, ui::Color32::from_rgba_premultiplied(0, 0, 0, 210)}));

  // A new match (the tick went back) forgets the ship: no ghost of the old health.
  EXPECT_EQ(bars(2, 0.4f).size(), 6u);
}

// A pill button's face: plain while only hovered, lit with its outline while
// the pointer is held on it.
TEST_F(HealthBars, APillFaceLightsWhileHeld) {
  ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const ui::Rect rect = ui::Rect::from_min_size({100, 100}, {120, 40});
  const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("pill")};
  const auto face = [&] {
    ui::PaintList out;
    h_.frame([&](ui::Ui& ui) {
      const ui::Response r = ui.interact(rect, ui::Id::make("pill_button"), ui::Sense::click());
      ui::Painter p(ui.ctx(), layer, ui.ctx().screen_rect());
      pill_button_face(p, rect, r, "Go", 1.5f);
      out = ui.ctx().graphics().list(layer);
    });
    return out;
  };
  h_.move(rect.center());
  face();
  const ui::PaintList hovered = face();
  ASSERT_EQ(hovered.size(), 2u) << "no outline while only hovered";
  EXPECT_EQ(std::get<ui::RectShape>(hovered[0].shape).fill, ui::Color32::from_rgb(30, 37, 54));
  EXPECT_EQ(std::get<ui::RectShape>(hovered[0].shape).corner_radius, ui::CornerRadius::same(12)) << "8 x 1.5";
  const auto& label = std::get<ui::TextShape>(hovered[1].shape);
  EXPECT_EQ(label.galley->text(), "Go");
  EXPECT_NEAR(label.galley->rect.translate(ui::Vec2{label.pos.x, label.pos.y}).center().x, rect.center().x, 1.0f) << "centred";

  h_.press(rect.center());
  face();
  const ui::PaintList held = face();
  ASSERT_EQ(held.size(), 3u);
  EXPECT_EQ(std::get<ui::RectShape>(held[0].shape).fill, ui::Color32::from_rgb(46, 56, 80));
  EXPECT_EQ(std::get<ui::RectShape>(held[1].shape).stroke, (ui::Stroke{1.0f, ui::Color32::from_rgb(196, 204, 222)}));
}

}  // namespace
}  // namespace wq::hud
