// The phone research page's roads: where the cards sit, the arrows between
// them, the Heritage row, the focus that fades what a selected project is not
// linked to, the flash, and the page's taps on the cards.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "wq_hud/areas/framed.h"
#include "wq_hud/research/arrows.h"
#include "wq_hud/research/lanes.h"
#include "wq_hud/research/path_rows.h"
#include "wq_hud/research/phone_header.h"
#include "wq_hud/research/phone_roads.h"
#include "wq_hud/research/window.h"
#include "wq_hud/research_record.h"
#include "wq_hud/tests/research_match.h"
#include "wq_sim/game/match.h"
#include "wq_sim/research.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/testing/shape_lists.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/labels.h"

namespace wq::hud::research {
namespace {

using sim::Culture;
using sim::TechId;
using test_support::research_grant;
using test_support::research_match;
using test_support::research_orders_of;

constexpr u16 ROADS_REALM = 1;
constexpr ui::Pos2 ROADS_AT{10, 20};

ui::Rect card_at(const std::vector<ResearchNode>& cards, TechId t) {
  for (const ResearchNode& c : cards)
    if (c.project == static_cast<u8>(t)) return c.rect;
  return ui::Rect::nothing();
}

TEST(PhoneRoadsLayout, EachCardOnItsRoadAndHeritageOnlyWithTheCulture) {
  const sim::Match plain = research_match({});
  const sim::Match swiss = research_match({.cultures = true, .culture = Culture::Switzerland});
  const std::vector<ResearchNode> cards = research_tree_lists(swiss, ROADS_REALM, ROADS_AT, 1).nodes;
  struct Case {
    TechId project;
    ui::Rect rect;
  };
  const Case cases[] = {
      {TechId::Enrichment, {{46, 20}, {196, 58}}},              // ATOM, the first column
      {TechId::Satellites, {{236, 64}, {386, 102}}},            // SPACE, the upper row
      {TechId::AntiSatellite, {{236, 105}, {386, 143}}},        // SPACE, the lower row
      {TechId::Fortification, {{236, 213.5f}, {386, 251.5f}}},  // LAND, between its rows
      {TechId::Wanderburg, {{426, 213.5f}, {576, 251.5f}}},     // the third column
      {TechId::Heritage, {{86, 278}, {236, 316}}},              // under LAND, right of the emblem
  };
  for (const Case& c : cases) EXPECT_EQ(card_at(cards, c.project), c.rect) << sim::research_project_name(c.project, Culture::None);
  EXPECT_EQ(cards.size(), 16u);
  // Without a Heritage project the tree lists it neither as a card nor as a state.
  const ResearchTreeLists bare = research_tree_lists(plain, ROADS_REALM, ROADS_AT, 1);
  EXPECT_FALSE(card_at(bare.nodes, TechId::Heritage).is_positive());
  EXPECT_TRUE(std::ranges::none_of(bare.states, [](const PhoneCardState& e) { return e.project == static_cast<u8>(TechId::Heritage); }));
  EXPECT_EQ(bare.nodes.size(), bare.states.size());
  // Every card inside the roads (566 × 296), none over another, at any scale.
  for (const f32 s : {1.0f, 0.6f}) {
    const std::vector<ResearchNode> scaled = research_tree_lists(swiss, ROADS_REALM, ROADS_AT, s).nodes;
    const ui::Rect roads{ROADS_AT, {ROADS_AT.x + 566 * s, ROADS_AT.y + 296 * s}};
    for (usize i = 0; i < scaled.size(); ++i) {
      EXPECT_TRUE(roads.contains(scaled[i].rect.min) && roads.contains(scaled[i].rect.max)) << int{scaled[i].project} << " at " << s;
      for (usize j = i + 1; j < scaled.size(); ++j)
        EXPECT_FALSE(scaled[i].rect.intersect(scaled[j].rect).is_positive()) << int{scaled[i].project} << " and " << int{scaled[j].project};
    }
  }
}

TEST(PhoneRoadsLayout, TileRectsByKind) {
  EXPECT_TRUE(research_tile_rects({}, ROADS_AT, 2).empty());
  struct Case {
    u8 kind;
    ui::Rect rect;  // at scale 2 from (10, 20)
  };
  const ui::Rect second{{82, 108}, {382, 184}};  // (36, 44): kind 1 and every kind off the grid
  const ui::Rect laser{{842, 108}, {1142, 184}};  // (416, 44)
  const Case cases[] = {
      {8, {{462, 407}, {762, 483}}}, {3, {{82, 366}, {382, 442}}}, {10, laser}, {24, laser}, {28, laser},
      {1, second},                   {16, second},                 {200, second},
  };
  std::vector<u8> kinds;
  for (const Case& c : cases) kinds.push_back(c.kind);
  const std::vector<ResearchNode> tiles = research_tile_rects(kinds, ROADS_AT, 2);
  ASSERT_EQ(tiles.size(), kinds.size());
  for (usize i = 0; i < tiles.size(); ++i) EXPECT_EQ(tiles[i], (ResearchNode{cases[i].kind, cases[i].rect})) << int{cases[i].kind};
}

// A tile whose paths can be chosen pulses every 2 s; a pressed tile is only
// slightly lighter, nothing else of it changes.
TEST(PhoneTiles, ThePulseAndThePressedTile) {
  struct Case {
    f64 now;
    u8 dashes, glow;
  };
  for (const Case c : {Case{0, 182, 29}, Case{0.5, 255, 44}, Case{1.5, 110, 14}, Case{2.5, 255, 44}}) {
    const PhoneTilePulse p = phone_tile_pulse(c.now);
    EXPECT_EQ(p.dashes, c.dashes) << c.now;
    EXPECT_EQ(p.glow, c.glow) << c.now;
  }
  ui::testing::Harness h;
  const PathRow row{.fill = ui::Color32::from_rgb(30, 37, 54), .icon_colour = ui::LIGHT_TEXT, .state = 1, .lock_project = 255};
  auto shapes = [&](bool pressed) {
    std::vector<std::string> out;
    h.frame([&](ui::Ui& ui) {
      const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("phone_tile")};
      ui::Painter p(ui.ctx(), layer, ui.ctx().screen_rect());
      paint_phone_tile(p, ui::Rect::from_min_size({20, 20}, {66, 50}), 1, 0, row, pressed, 0.5);
      for (const ui::ClippedShape& c : ui.ctx().graphics().take(layer)) out.push_back(ui::testing::describe_shape(c.shape));
    });
    return out;
  };
  const std::vector<std::string> idle = shapes(false), pressed = shapes(true);
  ASSERT_EQ(idle.size(), pressed.size());
  ASSERT_FALSE(idle.empty());
  EXPECT_NE(idle[0], pressed[0]) << "the base is lighter";
  EXPECT_EQ(std::vector(idle.begin() + 1, idle.end()), std::vector(pressed.begin() + 1, pressed.end()));
}

TEST(PhoneRoadsLayout, FortificationsBranchesMeetTwentyLeftOfItsCard) {
  const sim::Match m = research_match({});
  std::vector<ArrowCard> cards;
  for (const ResearchNode& c : research_tree_lists(m, ROADS_REALM, ROADS_AT, 2).nodes) cards.push_back({c.project, c.rect});
  const f32 left = card_at(research_tree_lists(m, ROADS_REALM, ROADS_AT, 2).nodes, TechId::Fortification).min.x;
  usize branches = 0;
  for (const ResearchArrow& a : build_research_arrows(cards, 2, 20)) {
    if (a.target != static_cast<u8>(TechId::Fortification)) continue;
    const ui::Pos2 meet = a.head ? a.points.front() : a.points.back();
    EXPECT_FLOAT_EQ(meet.x, left - 40);
    branches += a.head ? 0 : 1;
  }
  EXPECT_GE(branches, 2u);
  // The desktop's branches still meet 30 left.
  for (const ResearchArrow& a : build_research_arrows(cards, 2))
    if (a.target == static_cast<u8>(TechId::Fortification) && a.head) {
      EXPECT_FLOAT_EQ(a.points.front().x, left - 60);
    }
}

TEST(PhoneRoadsTexts, TheHeritageLinesAndTheCardsStateLines) {
  const sim::Match swiss = research_match({.cultures = true, .culture = Culture::Switzerland});
  const auto [first, second] = phone_heritage_lines(swiss, ROADS_REALM);
  EXPECT_EQ(first, std::string(sim::research_project_name(TechId::Heritage, Culture::Switzerland)) + " \u00b7 opens the Seilbahn");
  EXPECT_EQ(second, culture_project_effect(static_cast<u8>(Culture::Switzerland)));

  // A card is the project's road tile for the state the page gives it.
  sim::Match m = research_match({.gold = 100});
  research_grant(m, ROADS_REALM, {TechId::Enrichment});
  struct Case {
    TechId project;
    u8 state;
    ProjectState tile_state;
  };
  const Case cases[] = {
      {TechId::Enrichment, 0, ProjectState::Known},
      {TechId::Rocketry, 3, ProjectState::Open},
      {TechId::Mirv, 5, ProjectState::Locked},
      {TechId::Mirv, 9, ProjectState::Locked},
  };
  for (const Case& c : cases) {
    const ProjectTile tile = research_card_content(m, ROADS_REALM, static_cast<u8>(c.project), c.state, false).tile;
    EXPECT_EQ(tile.state, c.tile_state) << static_cast<int>(c.state);
    EXPECT_EQ(tile.project, static_cast<u8>(c.project));
  }
  const ProjectTile mirv = research_card_content(m, ROADS_REALM, static_cast<u8>(TechId::Mirv), 5, false).tile;
  EXPECT_EQ(mirv.missing, std::vector<u8>{static_cast<u8>(TechId::Thermonuclear)}) << "Enrichment is known";
  const ProjectTile short_of_gold = research_card_content(m, ROADS_REALM, static_cast<u8>(TechId::Rocketry), 4, true).tile;
  EXPECT_EQ(short_of_gold.shortage, Shortage::Gold);
  EXPECT_TRUE(short_of_gold.fresh);
}

// A card on the culture road is the compact tile, and the road's marker stands
// between its emblem disc and its name; off the road the full tile's disc.
TEST(PhoneRoadsPainted, ACardOnTheRoadLeavesItsMarkerRoom) {
  const sim::Match m = research_match({});
  const PhoneCardContent content = research_card_content(m, ROADS_REALM, static_cast<u8>(TechId::Rocketry), 3, false);
  const ui::Rect card = ui::Rect::from_min_size({20, 20}, {150, 38});
  for (const bool on_road : {false, true}) {
    ui::testing::Harness h({400, 200});
    std::vector<ui::ClippedShape> shapes;
    h.frame_ctx([&](ui::Context& ctx) {
      const ui::LayerId layer{ui::Order::Middle, ui::Id::make("card")};
      ui::Painter p = ctx.layer_painter(layer);
      phone_research_card(p, card, 1, content, false, 0, on_road);
      road_step_marker(p, card, 1, true, 2, 1, on_road);
      shapes = ctx.graphics().list(layer);
    });
    std::optional<f32> disc;
    std::optional<ui::Rect> marker;
    f32 name_left = 1e9f;
    for (const ui::ClippedShape& c : shapes) {
      if (const auto* circle = std::get_if<ui::CircleShape>(&c.shape)) {
        if (!disc && circle->fill == ui::Color32::from_rgb(14, 18, 32)) disc = circle->radius;
      } else if (const auto* r = std::get_if<ui::RectShape>(&c.shape)) {
        if (r->stroke.color == culture_colour_light(1)) marker = r->rect;
      } else if (const auto* t = std::get_if<ui::TextShape>(&c.shape)) {
        if (t->galley->text() == content.tile.name) name_left = t->pos.x;
      }
    }
    ASSERT_TRUE(disc) << on_road;
    EXPECT_FLOAT_EQ(*disc, on_road ? 9 : 15) << on_road;
    EXPECT_NEAR(name_left, card.min.x + 38, 1e-3) << on_road;
    EXPECT_EQ(marker.has_value(), on_road);
    if (marker) {
      EXPECT_GE(marker->min.x, card.min.x + 12 + 9) << "right of the compact disc";
      EXPECT_LE(marker->max.x, name_left) << "left of the name";
      EXPECT_NEAR(marker->center().y, card.center().y, 1e-3);
    }
  }
}

// The texts the roads paint, with their opacity.
std::map<std::string, f32> painted_roads(const sim::Match& m, const PhoneRoadsState& state, f64 now = 0) {
  ui::testing::Harness h({1280, 720});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  std::map<std::string, f32> out;
  h.frame_ctx([&](ui::Context& ctx) {
    const ui::LayerId layer{ui::Order::Middle, ui::Id::make("roads")};
    ui::Painter p = ctx.layer_painter(layer);
    const PhoneRoadsPage page{ROADS_AT, ROADS_AT.x + 566, 1, {.left = 10, .top = -26, .bottom = 18, .right = 800, .s = 1}};
    paint_phone_research_roads(p, page, m, ROADS_REALM, research_tree_lists(m, ROADS_REALM, ROADS_AT, 1).nodes,
                               phone_card_states(m, ROADS_REALM), state, 255, now);
    for (const auto& clipped : ctx.graphics().list(layer))
      if (const auto* t = std::get_if<ui::TextShape>(&clipped.shape)) out[t->galley->text()] = t->opacity_factor;
  });
  return out;
}

TEST(PhoneRoadsPainted, TheRoadsLabelsCardsAndHeritageRow) {
  const sim::Match swiss = research_match({.cultures = true, .culture = Culture::Switzerland});
  const std::map<std::string, f32> texts = painted_roads(swiss, {});
  const auto [first, second] = phone_heritage_lines(swiss, ROADS_REALM);
  for (const std::string& t : std::vector<std::string>{"ATOM", "SPACE", "AIR", "LAND", "YOUR ROAD", "Alpine Eng.", "Propaganda", "1", first, second})
    EXPECT_TRUE(texts.contains(t)) << t;
  for (const auto& [text, opacity] : texts) EXPECT_EQ(opacity, 1.0f) << text;
  // Without a culture: no YOUR ROAD and no Heritage row.
  const std::map<std::string, f32> plain = painted_roads(research_match({}), {});
  EXPECT_FALSE(plain.contains("YOUR ROAD"));
  EXPECT_FALSE(plain.contains(first));
  EXPECT_TRUE(plain.contains("Enrichment"));
}

TEST(PhoneRoadsPainted, ASelectedProjectFadesWhatIsNotLinkedToIt) {
  const sim::Match m = research_match({});
  const std::map<std::string, f32> texts = painted_roads(m, {.selected = static_cast<u8>(TechId::Satellites)});
  struct Case {
    TechId project;
    f32 opacity;
  };
  // Satellites needs Rocketry and the two craft need Satellites; Anti-Satellite,
  // Rocketry's other child, is no kin of Satellites.
  const Case cases[] = {{TechId::Satellites, 1},        {TechId::Rocketry, 1},   {TechId::LaserSatellite, 1},
                        {TechId::Propaganda, 1},        {TechId::AntiSatellite, 0.3f}, {TechId::Enrichment, 0.3f},
                        {TechId::Aviation, 0.3f},       {TechId::Engineering, 0.3f}};
  for (const Case& c : cases) {
    const std::string name(short_project_name(sim::research_project_name(c.project, Culture::None)));
    ASSERT_TRUE(texts.contains(name)) << name;
    EXPECT_FLOAT_EQ(texts.at(name), c.opacity) << name;
  }
  EXPECT_FLOAT_EQ(texts.at("ATOM"), 1);
}

// The flash paints over a card only while 0 <= (now - start) / 1.1 < 1.
TEST(PhoneRoadsPainted, TheFlashLivesOnePointOneSeconds) {
  const sim::Match m = research_match({});
  const auto flash_shapes = [&](f64 now) {
    ui::testing::Harness h({1280, 720});
    usize n = 0;
    h.frame_ctx([&](ui::Context& ctx) {
      const ui::LayerId layer{ui::Order::Middle, ui::Id::make("flash")};
      ui::Painter p = ctx.layer_painter(layer);
      const PhoneRoadsState state{.flash = true, .flash_mask = 1u << static_cast<u8>(TechId::Rocketry), .flash_start = 10};
      research_card_flash(p, {{0, 0}, {150, 36}}, 1, static_cast<f32>((now - state.flash_start) / PHONE_FLASH_SECONDS));
      n = ctx.graphics().list(layer).size();
    });
    return n;
  };
  EXPECT_GT(flash_shapes(10), 0u);
  EXPECT_GT(flash_shapes(11.05), 0u);
  EXPECT_EQ(flash_shapes(11.1), 0u);
  EXPECT_EQ(flash_shapes(9.9), 0u);
}

// The page title and "YOUR ROAD" under it stay inside the header band and clear
// of the road labels, also on a small phone where the page's texts reach their
// floor size (the page's own text scope, as the HUD runs it).
// A card's name keeps whole on the smallest page: on the 640 x 360 page,
// whose texts never go below 12 points, "Thermonuclear" and every other
// project's name (Heritage takes its culture's, which may be longer) is
// painted uncut inside its card, clear of the emblem disc.
TEST(PhoneRoadsPainted, EveryCardKeepsItsWholeNameOnTheSmallestPage) {
  const sim::Match m = research_match({.cultures = true, .culture = Culture::Egypt});
  const ui::Vec2 pages[] = {{640, 360}, {800, 360}, {914, 411}};
  for (const ui::Vec2 size : pages) {
    const ui::Rect page{{0, 0}, {size.x, size.y}};
    const f32 s = phone_research_layout(page, 1).s;
    ui::testing::Harness h(size);
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    for (u8 project = 0; project < 16; ++project) {
      if (project == static_cast<u8>(TechId::Heritage)) continue;
      PhoneCardContent content = research_card_content(m, ROADS_REALM, project, 3, false);
      content.tile.name = std::string(short_project_name(content.tile.name));
      const ui::Rect card = ui::Rect::from_min_size({20, 20}, {150 * s, 38 * s});
      std::vector<std::pair<std::string, ui::Rect>> texts;
      // The first frames bake the fonts at their sizes; the texts are read after.
      for (int frame = 0; frame < 3; ++frame)
        h.frame_ctx([&](ui::Context& ctx) {
          phone_research_page_area(ui::Area(ui::Id::make("phone_research_page")).fixed_pos(page.min), ctx, page, 1,
                                   [&](ui::Ui& ui) {
                                     ui::Painter p = ui.painter();
                                     phone_research_card(p, card, s, content, false, 0, false);
                                   });
          texts.clear();
          for (const ui::LayerId layer : ctx.graphics().layer_ids())
            for (const auto& clipped : ctx.graphics().list(layer))
              if (const auto* t = std::get_if<ui::TextShape>(&clipped.shape))
                texts.emplace_back(t->galley->text(), ui::Rect::from_min_size(t->pos, t->galley->size()));
        });
      const std::string& wanted = content.tile.name;
      const auto name = std::ranges::find(texts, wanted, &std::pair<std::string, ui::Rect>::first);
      ASSERT_NE(name, texts.end()) << wanted << " at " << size.x << " x " << size.y;
      EXPECT_LE(name->second.max.x, card.max.x) << wanted << " at " << size.x;
      EXPECT_GE(name->second.min.x, card.min.x + 34 * s) << wanted << " at " << size.x;
      EXPECT_GE(name->second.min.y, card.min.y) << wanted << " at " << size.x;
    }
  }
}

TEST(PhoneRoadsPage, TheTitleStaysInTheHeaderBandClearOfTheRoadLabels) {
  struct Case {
    const char* what;
    ui::Vec2 page;
    f32 c;
    bool road;
    bool header_as_it_is;
  };
  const Case cases[] = {
      {"640 x 360 on a culture road", {640, 360}, 1, true, false},
      {"640 x 360 without a road", {640, 360}, 1, false, false},
      {"800 x 360 on a culture road", {800, 360}, 1, true, false},
      {"914 x 411 on a culture road", {914, 411}, 1, true, true},
      {"914 x 411 at a large size", {914, 411}, 1.15f, true, false},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h(c.page);
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    const ui::Rect page{{0, 0}, {c.page.x, c.page.y}};
    const PhoneResearchLayout layout = phone_research_layout(page, c.c);
    // The first frames bake the fonts at their sizes; the texts' sizes are read after.
    for (int frame = 0; frame < 3; ++frame)
      h.frame_ctx([&](ui::Context& ctx) {
        phone_research_page_area(ui::Area(ui::Id::make("phone_research_page")).fixed_pos(page.min), ctx, page, c.c,
                                 [&](ui::Ui& ui) {
        const PhoneHeaderBand band = phone_header_band(ui.painter(), layout, c.road);
        const PhoneTitleBlock block = research_title_block(ui.painter(), band, c.road);
        const std::array<PhoneRoadLabel, 4> labels = phone_road_labels(ui.painter(), layout.roads.min, layout.s);
        if (frame < 2) return;
        EXPECT_LE(band.bottom, layout.header.max.y) << c.what;
        EXPECT_GE(band.top, layout.room.min.y) << c.what;
        EXPECT_EQ(band.top == layout.header.min.y && band.bottom == layout.header.max.y, c.header_as_it_is) << c.what;
        const ui::Rect title = c.road ? block.title.union_with(block.road_label) : block.title;
        EXPECT_GE(title.min.y, band.top - 1e-3f) << c.what;
        EXPECT_LE(title.max.y, band.bottom + 1e-3f) << c.what;
        for (const PhoneRoadLabel& label : labels)
          EXPECT_FALSE(title.intersect(label.rect).is_positive()) << c.what << ": the title meets " << label.text;
        });
      });
  }
}

usize page_sounds(const HudActions& out, u8 kind) {
  return static_cast<usize>(std::ranges::count_if(out, [&](const HudAction& a) {
    const auto* sound = std::get_if<hud_action::Sound>(&a);
    return sound != nullptr && sound->kind == kind;
  }));
}

// The phone page on a 914 x 411 screen: its state, its output and one frame at a time.
struct PhonePage {
  explicit PhonePage(sim::Match match) : m(std::move(match)) {
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  }
  void frame(f64 now = 0) {
    h.frame([&](ui::Ui& ui) {
      bool close = false;
      phone_research_screen(ui, m, ROADS_REALM, state, layout, now, out, close);
    });
  }
  // A press and a release on the point, a frame after each.
  void tap(ui::Pos2 at) {
    h.press(at);
    frame();
    h.release(at);
    frame();
  }
  sim::Match m;
  ui::testing::Harness h{{914, 411}};
  ResearchScreenState state;
  const PhoneResearchLayout layout = phone_research_layout({{0, 0}, {914, 411}}, 1);
  HudActions out;
};

TEST(PhoneRoadsPage, ATapOnACardSelectsItAndASecondLetsItGo) {
  PhonePage page(research_match({}));
  page.frame();
  const ui::WidgetReport* card = page.h.report(ui::WidgetType::Button, "Rocketry");
  ASSERT_TRUE(card);
  // The card's tap area is its rectangle grown by 1.5 S above and below.
  const f32 s = page.layout.s;
  const ui::Rect place = card_at(research_tree_lists(page.m, ROADS_REALM, page.layout.roads.min, s).nodes, TechId::Rocketry);
  const ui::Rect expected{{place.min.x, place.min.y - 1.5f * s}, {place.max.x, place.max.y + 1.5f * s}};
  EXPECT_EQ(card->rect, expected);
  const ui::Pos2 at = card->rect.center();
  for (const i8 selected : {static_cast<i8>(TechId::Rocketry), i8{-1}}) {
    page.h.move(at);
    page.tap(at);
    EXPECT_EQ(page.state.selected, selected);
    // Half a second on, the next tap is no double tap.
    for (int i = 0; i < 30; ++i) page.frame();
  }
  EXPECT_TRUE(research_orders_of(page.out).empty()) << "plain taps only select";
}

// A long touch asks for the project with its needs (the phone's request, with
// its select sound), once per press and without a tap at its release; a double
// tap starts the project and selects it; the learning piece selects the running project.
TEST(PhoneRoadsPage, ALongTouchPlansADoubleTapStartsAndTheLearningPieceSelects) {
  PhonePage page(research_match({}));
  page.frame();
  const std::vector<ResearchNode> nodes = research_tree_lists(page.m, ROADS_REALM, page.layout.roads.min, page.layout.s).nodes;
  const ui::Pos2 mirv = card_at(nodes, TechId::Mirv).center();
  page.h.move(mirv);
  page.frame();
  page.h.press(mirv);
  for (int i = 0; i < 45; ++i) page.frame();
  page.h.release(mirv);
  page.frame();
  page.frame();
  EXPECT_EQ(research_orders_of(page.out), (std::vector<std::string>{"Research 0", "Research 4", "Research 9"}));
  EXPECT_EQ(page_sounds(page.out, 6), 1u) << "the request's select sound, and no tap after it";
  EXPECT_EQ(page.state.selected, -1);

  page.out.clear();
  const ui::Pos2 rocketry = card_at(nodes, TechId::Rocketry).center();
  page.h.move(rocketry);
  page.frame();
  page.tap(rocketry);
  page.tap(rocketry);
  EXPECT_EQ(research_orders_of(page.out), std::vector<std::string>{"Research 1"});
  EXPECT_EQ(page.state.selected, static_cast<i8>(TechId::Rocketry));

  // With a project running, the header's learning piece selects it.
  page.m.realm_rules[ROADS_REALM].current = static_cast<u8>(TechId::Aviation);
  page.state.selected = -1;
  page.frame();
  page.frame();
  const ui::WidgetReport* learning = nullptr;
  for (const ui::WidgetReport& w : page.h.last().platform_output.widgets)
    if (w.id == ui::Id::make("phone_research_learning")) learning = &w;
  ASSERT_TRUE(learning);
  const ui::Pos2 at = learning->rect.center();
  page.h.move(at);
  page.frame();
  page.tap(at);
  EXPECT_EQ(page.state.selected, static_cast<i8>(TechId::Aviation));
}

// A project that has just finished keeps its mark for the NEW pill of its tile
// while the page stays open; it starts no flash: the flash is the needs' alone.
TEST(PhoneRoadsPage, AJustFinishedProjectIsMarkedNewWithoutAFlash) {
  sim::Match m = research_match({});
  research_grant(m, ROADS_REALM, {TechId::Enrichment});
  PhonePage page(std::move(m));
  ResearchScreenState& state = page.state;
  const u32 enrichment = 1u << static_cast<u8>(TechId::Enrichment);
  page.frame(4);
  state.fresh = enrichment;
  for (const f64 now : {5.0, 5.5, 6.2}) {
    page.frame(now);
    EXPECT_FALSE(state.flash) << now;
    EXPECT_EQ(state.fresh, enrichment) << now;
  }
}

}  // namespace
}  // namespace wq::hud::research
