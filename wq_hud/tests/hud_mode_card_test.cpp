// The mode choice over the headless GUI: the fitted text galleys, the rule
// rows' fit, the hero card's texts by mode and room (compared exactly in the
// widget log), its lock and place hover texts, the rules card of every mode,
// and the mode strip on the set-up page with its notices.
#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "wq_game/maps/catalogue.h"
#include "wq_game/maps/modesdata.h"
#include "wq_game/texts/modewords.h"
#include "wq_hud/front/pages/hero_card.h"
#include "wq_hud/front/pages/mode_choice.h"
#include "wq_hud/front/pages/mode_strip.h"
#include "wq_hud/front/pages/mode_texts.h"
#include "wq_hud/front/pages/page_frame.h"
#include "wq_hud/front/pages/rule_rows.h"
#include "wq_hud/front/pages/rules_card.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/shapes.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/focus_groups.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/galleys.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/scroll_area.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using ui::WidgetType;

const std::vector<std::string> CARD_MAPS{"blacksea", "britannia", "egypt", "europe", "greece",
                                    "switzerland", "switzerlandneighbours", "usa", "world", "yugoslavia"};

class ModeCard : public ::testing::Test {
 protected:
  void SetUp() override {
    h_ = std::make_unique<ui::testing::Harness>(ui::Vec2{1400, 900});
    ui::install_fonts(h_->ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    h_->settle([](ui::Ui&) {});
  }
  ui::Context& ctx() { return h_->ctx(); }
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_->last().platform_output.widgets)
      if (w.info.typ == WidgetType::Label) out.push_back(w.info.label);
    return out;
  }
  bool has_label(std::string_view text) const {
    const std::vector<std::string> all = labels();
    return std::ranges::find(all, text) != all.end();
  }
  std::optional<std::pair<ui::Rect, bool>> card(const game::MatchChoices& c, ui::Rect rect, HeroCardInput in = {}) {
    in.maps = CARD_MAPS;
    std::optional<std::pair<ui::Rect, bool>> out;
    for (int i = 0; i < 2; ++i) h_->frame([&](ui::Ui& ui) { out = mode_hero_card(ui, rect, c, in); });
    return out;
  }
  // Frames with the pointer at rest until hover texts show.
  void rest_at(ui::Pos2 at, const std::function<void(ui::Ui&)>& body) {
    h_->move(at);
    h_->runner().set_time_step(0.25);
    for (int i = 0; i < 6; ++i) h_->frame(body);
    h_->runner().set_time_step(1.0 / 60);
  }
  std::unique_ptr<ui::testing::Harness> h_;
};

game::MatchChoices card_setup(sim::Mode mode, std::string map) {
  game::MatchChoices c;
  c.mode = mode;
  c.map = std::move(map);
  c.nations = 3;
  c.tribes = 0;
  return c;
}

// ---- galleys

TEST_F(ModeCard, FirstFittingAndDotLineGalleys) {
  const ui::FontId font = ui::body_font(12);
  const std::vector<std::string> one{"A rather long wording for a narrow room"};
  EXPECT_FALSE(ui::first_fitting_galley(ctx(), one, font, ui::LIGHT_TEXT, 60, 1, false));
  const ui::GalleyRef cut = ui::dot_line_galley(ctx(), one, font, ui::LIGHT_TEXT, 60, 1, false);
  ASSERT_TRUE(cut);
  EXPECT_TRUE(cut->elided);
  EXPECT_EQ(cut->text().substr(cut->text().size() - 3), "\u2026");
  // The first wording that fits is taken.
  const std::vector<std::string> two{"A rather long wording for a narrow room", "Short"};
  EXPECT_EQ(ui::first_fitting_galley(ctx(), two, font, ui::LIGHT_TEXT, 60, 1, false)->text(), "Short");
  // A width below 1 counts as 1.
  EXPECT_TRUE(ui::dot_line_galley(ctx(), two, font, ui::LIGHT_TEXT, -5, 1, false));
  // Line breaks: three lines do not go into two rows.
  const std::vector<std::string> lines{"a\nb\nc"};
  EXPECT_FALSE(ui::first_fitting_galley(ctx(), lines, font, ui::LIGHT_TEXT, 200, 2, false));
  EXPECT_TRUE(ui::first_fitting_galley(ctx(), lines, font, ui::LIGHT_TEXT, 200, 3, false));
}

TEST_F(ModeCard, DotBreakingFillsThenBalancesTwoLines) {
  const ui::FontId font = ui::body_font(12);
  const f32 w = ctx().layout_no_wrap("Alpha Beta Gamma \u00b7 X", font, ui::LIGHT_TEXT)->size().x;
  const std::vector<std::string> wording{"Alpha Beta Gamma \u00b7 X \u00b7 Yz"};
  struct Case {
    usize rows;
    std::optional<std::string> text;
  };
  for (const Case& c : {Case{1, std::nullopt}, Case{2, "Alpha Beta Gamma\nX \u00b7 Yz"}}) {
    const ui::GalleyRef g = ui::first_fitting_galley(ctx(), wording, font, ui::LIGHT_TEXT, w, c.rows, true);
    if (!c.text) {
      EXPECT_FALSE(g) << c.rows;
      continue;
    }
    ASSERT_TRUE(g) << c.rows;
    EXPECT_EQ(g->text(), *c.text);
  }
  // A piece wider than the width rejects the wording.
  EXPECT_FALSE(ui::first_fitting_galley(ctx(), wording, font, ui::LIGHT_TEXT, 20, 5, true));
}

TEST_F(ModeCard, MapNamesUnderTiles) {
  struct Case {
    std::string_view name;
    f32 width;
    usize rows;
    f32 size;
    bool cut;
  };
  const Case cases[] = {{"Europe", 120, 1, 12, false},
                        {"Switzerland and its Neighbours", 110, 2, 12, false},
                        {"Switzerland and its Neighbours of the far east", 40, 2, 11, true}};
  for (const Case& c : cases) {
    const ui::GalleyRef g = ui::fit_name_line(ctx(), c.name, false, 1, c.width);
    EXPECT_EQ(g->rows.size(), c.rows) << c.name;
    EXPECT_EQ(g->job->sections.front().format.font_id.size, c.size) << c.name;
    EXPECT_EQ(g->elided, c.cut) << c.name;
  }
}

// ---- rule rows

TEST_F(ModeCard, RuleRowsFit) {
  const f32 vw = 200;
  const f32 long_h = rule_value_galley(ctx(), "one two three four five six seven eight nine ten eleven twelve", vw,
                                       ui::LIGHT_TEXT)->size().y;
  const f32 short_h = rule_value_galley(ctx(), "short", vw, ui::LIGHT_TEXT)->size().y;
  ASSERT_GT(long_h, short_h);
  const RuleRow twin{"A", {"one two three four five six seven eight nine ten eleven twelve", "short"}};
  const std::vector<RuleRow> two{twin, twin};
  // Room for one long row and one short one: the lower row is shortened first, and
  // with the same shortening the gap of 4 is kept.
  const std::optional<RuleRowsFit> fit = fit_rule_rows(ctx(), two, vw, long_h + short_h + 4, false);
  ASSERT_TRUE(fit);
  EXPECT_EQ(fit->variant, (std::vector<usize>{0, 1}));
  EXPECT_EQ(fit->gap, 4);
  // Room only without the gap: the gap-0 fit shortens less.
  const std::optional<RuleRowsFit> tight = fit_rule_rows(ctx(), two, vw, 2 * long_h + 1, false);
  ASSERT_TRUE(tight);
  EXPECT_EQ(tight->gap, 0);
  EXPECT_EQ(tight->total, 0u);
  // A row with no wording that fits fails the whole fit.
  const RuleRow wide{"B", {std::string(400, 'w')}};
  EXPECT_FALSE(fit_rule_rows(ctx(), std::vector<RuleRow>{twin, wide}, vw, 1000, false));
  // Of six rows only five get a wording.
  const std::vector<RuleRow> six(6, RuleRow{"C", {"short"}});
  EXPECT_EQ(fit_rule_rows(ctx(), six, vw, 1000, false)->variant.size(), 5u);
}

// ---- the hero card

TEST_F(ModeCard, TitlesOneLinersAndRowsWithRoomAndWithout) {
  struct Case {
    sim::Mode mode;
    std::string map;
  };
  const Case cases[] = {{sim::Mode::Classic, "europe"},        {sim::Mode::Doomsday, "blacksea"},
                        {sim::Mode::Whiteout, "switzerland"},  {sim::Mode::CaptureTheFlag, "switzerland"},
                        {sim::Mode::TourDeSuisse, "switzerland"}, {sim::Mode::Neighbours, "switzerlandneighbours"}};
  for (const Case& c : cases) {
    const game::MatchChoices setup = card_setup(c.mode, c.map);
    const std::vector<RuleRow> rows = mode_rule_rows(setup, CARD_MAPS, false);
    const u8 mode = static_cast<u8>(c.mode);
    const std::string one_liner = mode_blurb(banner_of_mode(mode), c.map).value_or("The normal game.");
    // A roomy card: the description and every row's fullest wording.
    card(setup, {{0, 0}, {1300, 600}});
    EXPECT_TRUE(has_label(MODE_TITLES[mode])) << int(mode);
    EXPECT_TRUE(has_label(one_liner)) << int(mode);
    for (const RuleRow& r : rows) {
      EXPECT_TRUE(has_label(r.caption)) << int(mode) << r.caption;
      EXPECT_TRUE(has_label(r.variants.front())) << int(mode) << r.caption;
    }
    // A low card: the rows cannot be fitted, every row shows its shortest
    // wording and the description is left out.
    card(setup, {{0, 0}, {700, 90}});
    EXPECT_TRUE(has_label(MODE_TITLES[mode])) << int(mode);
    EXPECT_FALSE(has_label(one_liner)) << int(mode);
    for (const RuleRow& r : rows) EXPECT_TRUE(has_label(r.variants.back())) << int(mode) << r.caption;
  }
}

TEST_F(ModeCard, ClassicHasNoButtonTheOthersDo) {
  EXPECT_FALSE(card(card_setup(sim::Mode::Classic, "europe"), {{0, 0}, {900, 300}}));
  EXPECT_TRUE(has_label("The normal game."));
  EXPECT_FALSE(h_->report(WidgetType::Button, HOW_THIS_MODE_WORKS));
  ASSERT_TRUE(card(card_setup(sim::Mode::Neighbours, "switzerlandneighbours"), {{0, 0}, {900, 300}}));
  EXPECT_TRUE(has_label("Outside Threat"));
  const auto how = card(card_setup(sim::Mode::Whiteout, "switzerland"), {{0, 0}, {900, 300}});
  ASSERT_TRUE(how);
  EXPECT_FALSE(how->second);
  EXPECT_EQ(how->first.max.y, 300 - 8);  // the text area's bottom
}

TEST_F(ModeCard, LockedCardSaysWhyAnywhereOnIt) {
  const game::MatchChoices setup = card_setup(sim::Mode::Doomsday, "blacksea");
  HeroCardInput in{.maps = CARD_MAPS, .locked = true};
  const ui::Rect rect{{0, 0}, {900, 300}};
  for (ui::Pos2 at : {ui::Pos2{100, 150}, ui::Pos2{800, 20}}) {
    rest_at(at, [&](ui::Ui& ui) { mode_hero_card(ui, rect, setup, in); });
    EXPECT_TRUE(has_label(HERO_LOCKED_TEXT)) << at.x;
  }
}

TEST_F(ModeCard, HoveredPlacesAreNamed) {
  // A map of one tile whose five cities all lie on it: every name is under the pointer.
  game::install_map_modes("hovertown", game::read_map_modes(R"({"stages": [
      {"name": "Aa", "at": [0, 0], "r": 1}, {"name": "Bb", "at": [0, 0], "r": 1}, {"name": "Cc", "at": [0, 0], "r": 1},
      {"name": "Dd", "at": [0, 0], "r": 1}, {"name": "Ee", "at": [0, 0], "r": 1}]})",
                                                           "hovertown"));
  const game::MatchChoices setup = card_setup(sim::Mode::TourDeSuisse, "hovertown");
  ASSERT_TRUE(mode_places_data(setup, 1));
  const ui::Rect rect{{0, 0}, {900, 300}};
  const HeroCardInput in{.maps = CARD_MAPS};
  rest_at({229, 150}, [&](ui::Ui& ui) { mode_hero_card(ui, rect, setup, in); });
  EXPECT_TRUE(has_label("1 Aa \u00b7 2 Bb \u00b7 3 Cc \u00b7 4 Dd \u00b7 5 Ee"));
  // The touch layout names nothing.
  const HeroCardInput touch{.maps = CARD_MAPS, .scale = 1.25f};
  rest_at({229, 100}, [&](ui::Ui& ui) { mode_hero_card(ui, rect, setup, touch); });
  EXPECT_FALSE(has_label("1 Aa \u00b7 2 Bb \u00b7 3 Cc \u00b7 4 Dd \u00b7 5 Ee"));
}

TEST(ModeRuleTexts, OutsideThreatsCounselPeaceAndSides) {
  const std::vector<std::string> counsel = neighbours_rules();
  ASSERT_EQ(counsel.size(), 9u);
  EXPECT_EQ(counsel.front(), "Research, bombs, trade and allies together: nobody beats them alone.");
  EXPECT_EQ(counsel[5], "They get back up to 5% of the army they arrived with a minute: hit them hard and together, not "
                        "one push at a time.");
  EXPECT_EQ(counsel[6], "Bombs and the laser on their land once they have arrived: a bomb kills the troops on the tiles "
                        "it hits; fallout makes land up to 5 times dearer to take, for them too.");
  EXPECT_EQ(counsel.back(), "The bell: hold the most land when it rings.");
  EXPECT_EQ(game::invader_rule_line("they arrive", "Switzerland"),
            "No win by land until 3:00 after they arrive. SIDES decides who wins: the most land at the bell, 10:00 "
            "after they arrive (80% ends Free for all early). If no realm is left, Switzerland fell.");
  EXPECT_NE(peace_option_text().find("is allied for 5:00 (tribes never ally)"), std::string::npos);
  game::MatchChoices c;
  c.sides = game::Sides::Teams;
  EXPECT_EQ(peace_texts(), (std::vector<std::string>{"When the invaders arrive, everyone inside is allied for 5 minutes.",
                                                     "When they arrive, everyone is allied for 5 minutes.",
                                                     "Everyone allied for 5 minutes"}));
  EXPECT_EQ(peace_notes(c), peace_texts());
  c.sides = game::Sides::HumansVsAi;
  EXPECT_EQ(peace_notes(c), std::vector<std::string>{"The two sides never ally"});
}

TEST(ModePlaces, RecordToPlacesAndTheHitTest) {
  sim::Starts record;
  record.points = {{10, 10, "North"}, {90, 50, "East"}};
  record.open = {1, 7};  // 7 lies outside the list and is skipped
  record.zones = {{50, 50, 10, std::nullopt}, {20, 20, 5, 0}, {30, 30, 5, 3}};
  record.stages = {{"Bern", 40, 40, 4}, {"Thun", 41, 41, 4}};
  const ModePlaces p = mode_places(record, 100, 100);
  ASSERT_EQ(p.labels.size(), 1u);
  EXPECT_EQ(p.labels[0].name, "East");
  EXPECT_FLOAT_EQ(p.labels[0].at.x, 0.905f);
  EXPECT_FLOAT_EQ(p.zones[0].at.x, 0.5f);
  EXPECT_FLOAT_EQ(p.zones[0].radius, 0.1f);
  EXPECT_EQ(p.zones[0].colour, ui::Color32::from_rgb(62, 130, 247));
  EXPECT_EQ(p.zones[1].colour, ui::Color32::from_rgb(232, 72, 78));
  EXPECT_EQ(p.zones[2].colour, ui::Color32::from_rgb(168, 108, 255));
  EXPECT_EQ(p.points[1].name, "2 Thun");
  EXPECT_EQ(places_caption_variants(record).front(),
            "2 cities, lit in this order; no start inside 1.5 times a city's circle");
  // A 100 x 100 picture in a 100 x 100 area: one point per map tile.
  const ui::Rect area{{0, 0}, {100, 100}};
  EXPECT_EQ(places_under_pointer(area, std::nullopt, 100, 100, record, {40.5f, 40.5f}, 1),
            (std::vector<std::string>{"1 Bern", "2 Thun"}));
  // Over the pin head (10 above the point) the label is named; 12 away it is not.
  EXPECT_EQ(places_under_pointer(area, std::nullopt, 100, 100, record, {90.5f, 40.5f}, 1),
            std::vector<std::string>{"East"});
  EXPECT_TRUE(places_under_pointer(area, std::nullopt, 100, 100, record, {90.5f, 28.5f}, 1).empty());
  // Without a thumbnail the picture keeps the map's proportions.
  EXPECT_EQ(fit_picture({{0, 0}, {200, 100}}, std::nullopt, 400, 100), (ui::Rect{{0, 25}, {200, 75}}));
}

// The fixed starts stand on the map pin of the dealt starts: a grey head of
// radius 4·s, 10·s over the point, with its light dot.
TEST_F(ModeCard, PreviewPinsAreTheMapPin) {
  sim::Starts record;
  record.points = {{50, 50, "Mid"}};
  const ui::Rect area{{0, 0}, {200, 200}};
  std::vector<ui::CircleShape> circles;
  for (int i = 0; i < 2; ++i)
    h_->frame([&](ui::Ui& ui) {
      ui::Painter p = ui.painter();
      mode_map_preview(p, area, std::nullopt, 100, 100, record, 2, false);
      circles.clear();
      for (const ui::ClippedShape& c : ui.ctx().graphics().list({ui::Order::Background, ui::Id::make("root")}))
        if (const auto* k = std::get_if<ui::CircleShape>(&c.shape)) circles.push_back(*k);
    });
  // The point (50.5, 50.5) of 100 x 100 tiles on a 200-point picture.
  const ui::Pos2 tip{101, 101};
  const auto head = std::ranges::find_if(circles, [](const ui::CircleShape& c) { return c.radius == 8; });
  ASSERT_NE(head, circles.end());
  EXPECT_EQ(head->center, (ui::Pos2{tip.x, tip.y - 20}));
  EXPECT_EQ(head->fill, ui::Color32::from_rgb(132, 142, 166));
  const auto dot = std::ranges::find_if(circles, [](const ui::CircleShape& c) { return std::abs(c.radius - 0.38f * 8) < 1e-4f; });
  ASSERT_NE(dot, circles.end());
  EXPECT_EQ(dot->fill, ui::Color32::from_rgb(242, 244, 248));
}

TEST_F(ModeCard, PreviewNamesStayInsideThePictureOrGo) {
  // A 100 x 100 map in a 100 x 100 area; the labels stand 14 above their pins.
  sim::Starts record;
  record.points = {{98, 60, "Eastmost"}, {1, 40, "W"}, {50, 90, "A name far too wide for so small a picture"}};
  std::vector<std::pair<std::string, ui::Rect>> drawn;  // the names in the light colour, where they stand
  h_->frame([&](ui::Ui& ui) {
    ui::Painter p = ui.painter();
    const ui::Rect image = mode_map_preview(p, {{0, 0}, {100, 100}}, std::nullopt, 100, 100, record, 1, false);
    EXPECT_EQ(image, (ui::Rect{{0, 0}, {100, 100}}));
    for (const ui::ClippedShape& c : ui.ctx().graphics().list(ui.layer_id()))
      if (const auto* t = std::get_if<ui::TextShape>(&c.shape); t && !t->override_text_color)
        drawn.emplace_back(t->galley->text(), ui::Rect::from_min_size(t->pos, t->galley->size()));
  });
  ASSERT_EQ(drawn.size(), 2u) << "the name wider than the picture is dropped";
  for (const auto& [name, box] : drawn) {
    EXPECT_GE(box.min.x, 0.0f) << name;
    EXPECT_LE(box.max.x, 99.0f + 0.01f) << name << " stays inside the picture less its last pixel";
  }
  EXPECT_EQ(drawn[0].first, "Eastmost");
  EXPECT_NEAR(drawn[0].second.max.x, 99.0f, 0.01f) << "pushed left just inside";
  EXPECT_NEAR(drawn[0].second.max.y, 60.5f - 14, 0.01f) << "its bottom on its anchor";
  EXPECT_EQ(drawn[1].first, "W");
  EXPECT_NEAR(drawn[1].second.min.x, 0.0f, 0.01f) << "pushed right just inside";

  // Two names side by side: the first one keeps its place, the one crowding it goes.
  record.points = {{20, 50, "Aa"}, {23, 50, "Bb"}};
  drawn.clear();
  h_->frame([&](ui::Ui& ui) {
    ui::Painter p = ui.painter();
    mode_map_preview(p, {{0, 0}, {100, 100}}, std::nullopt, 100, 100, record, 1, false);
    for (const ui::ClippedShape& c : ui.ctx().graphics().list(ui.layer_id()))
      if (const auto* t = std::get_if<ui::TextShape>(&c.shape); t && !t->override_text_color)
        drawn.emplace_back(t->galley->text(), ui::Rect::from_min_size(t->pos, t->galley->size()));
  });
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].first, "Aa");
}

// ---- the rules card

TEST_F(ModeCard, RulesCardOfEveryMode) {
  for (u8 mode = 0; mode < 6; ++mode) {
    const std::string map = mode == 5 ? "switzerlandneighbours" : "switzerland";
    for (int i = 0; i < 2; ++i)
      h_->frame([&](ui::Ui& ui) {
        ui::Ui col = ui.child_ui(ui::Rect{{0, 0}, {440, 4000}}, ui::Layout::top_down());
        mode_rules_card(col, mode, map, {});
      });
    const u8 banner = banner_of_mode(mode);
    EXPECT_TRUE(has_label(banner_title(banner))) << int(mode);
    EXPECT_TRUE(h_->report(WidgetType::Button, RULES_BACK)) << int(mode);
    const RulesBody body = mode_rule_lines(banner);
    // Each rule: its number in its own column, then its text.
    for (usize i = 0; i < body.paragraphs.size(); ++i) {
      EXPECT_TRUE(has_label(body.paragraphs[i])) << int(mode) << " " << i;
      EXPECT_TRUE(has_label(fmt::format("{}", i + 1))) << int(mode) << " " << i;
    }
    if (mode == 0) {
      EXPECT_FALSE(has_label("1")) << "Classic numbers no rule";
    }
    if (mode == 5) {
      for (std::string_view title : {"The mountains", "SIDES", "Peace on arrival", "On the World"})
        EXPECT_TRUE(has_label(title)) << title;
      const std::vector<std::string> all = labels();
      EXPECT_TRUE(std::ranges::any_of(all, [](const std::string& l) {
        return l.find("If no realm is left, Switzerland fell.") != std::string::npos;
      }));
    }
  }
}

// The body alone: the rules without the card's picture, name or "Back"; the
// section that the options name is outlined in gold, and no other.
TEST_F(ModeCard, TheRulesBodyMarksTheNamedSection) {
  struct Case {
    const char* name;
    u8 mode;
    std::optional<std::string> marked;
    bool outlined;
  };
  const Case cases[] = {
      {"Whiteout", 2, std::nullopt, false},
      {"Outside Threat, SIDES marked", 5, "SIDES", true},
      {"Outside Threat, an unknown title", 5, "Sides", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const u8 banner = banner_of_mode(c.mode);
    usize gold = 0;
    for (int i = 0; i < 2; ++i)
      h_->frame([&](ui::Ui& ui) {
        ui::Ui col = ui.child_ui(ui::Rect{{0, 0}, {440, 4000}}, ui::Layout::top_down());
        mode_rules_body(col, banner, {.marked = c.marked});
        gold = 0;
        for (const auto& clipped : ui.ctx().graphics().list(col.layer_id()))
          if (const auto* r = std::get_if<ui::RectShape>(&clipped.shape); r && r->stroke.color == ui::GOLD) ++gold;
      });
    const RulesBody body = mode_rule_lines(banner);
    ASSERT_FALSE(body.paragraphs.empty());
    for (const std::string& rule : body.paragraphs) EXPECT_TRUE(has_label(rule)) << rule;
    EXPECT_FALSE(has_label(banner_title(banner)));
    EXPECT_FALSE(h_->report(WidgetType::Button, RULES_BACK));
    EXPECT_EQ(gold, c.outlined ? 1u : 0u);
  }
}

// The popup's body keeps the card's width wherever its opener stands, and its
// "Back" asks the opener to close.
TEST_F(ModeCard, PopupBodyKeepsItsWidthAndBackCloses) {
  bool close = false;
  f32 right = 0;
  const auto body = [&](ui::Ui& ui) {
    ui::Ui near_edge = ui.child_ui(ui::Rect{{1300, 40}, {1400, 900}}, ui::Layout::top_down());
    mode_rules_popup_body(near_edge, 1, "switzerland", close);
    right = near_edge.min_rect().max.x;
  };
  for (int i = 0; i < 2; ++i) h_->frame(body);
  EXPECT_NEAR(right, 1300 + RULES_CARD_WIDTH, 1.0f) << "not the 100 points the opener left it";
  EXPECT_FALSE(close);
  const ui::WidgetReport* back = h_->report(WidgetType::Button, RULES_BACK);
  ASSERT_TRUE(back);
  const ui::Pos2 at = back->rect.center();
  h_->move(at);
  h_->frame(body);
  h_->press(at);
  h_->frame(body);
  h_->release(at);
  h_->frame(body);
  EXPECT_TRUE(close);
}

// The popover on a window too low for its card: the card keeps within the
// window and scrolls there, so the wheel brings its last section and "Back"
// into view (and "Back" closes it); a card that fits takes its own height.
TEST(ModeRulesPopover, ATallCardScrollsWithinTheWindow) {
  struct Case {
    const char* name;
    ui::Vec2 screen;
    std::optional<ui::Rect> anchor;
    u8 mode;
    const char* map;
    bool scrolls;
  };
  const Case cases[] = {
      {"over the match at 1280 x 720", {1280, 720}, std::nullopt, 5, "world", true},
      {"under the set-up's hero card", {1280, 720}, ui::Rect{{300, 200}, {700, 320}}, 5, "switzerlandneighbours", true},
      {"Whiteout fits a tall window", {1400, 1400}, std::nullopt, 2, "switzerland", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::testing::Harness h(c.screen);
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    ui::Rect drawn;
    bool back = false;
    const auto body = [&](ui::Ui& ui) {
      back = mode_rules_popover(ui.ctx(), "rules_test", c.anchor, c.mode, c.map, &drawn) || back;
    };
    h.settle(body);
    const ui::Rect screen{{0, 0}, {c.screen.x, c.screen.y}};
    EXPECT_LE(drawn.max.y, screen.max.y - RULES_POPOVER_EDGE + 0.5f);
    const ui::Pos2 inside = drawn.center();
    const auto back_shown = [&] {
      const ui::WidgetReport* b = h.report(WidgetType::Button, RULES_BACK);
      return b && b->rect.max.y <= drawn.max.y && b->rect.min.y >= drawn.min.y;
    };
    EXPECT_EQ(back_shown(), !c.scrolls);
    for (int i = 0; i < 40 && !back_shown(); ++i) {
      h.move(inside);
      h.runner().push_event(ui::event::MouseWheel{{0, -120}, {}});
      h.frame(body);
    }
    ASSERT_TRUE(back_shown());
    if (c.scrolls) {
      EXPECT_GT(drawn.height(), screen.height() / 2) << "the room is the window's";
    }
    const ui::WidgetReport* b = h.report(WidgetType::Button, RULES_BACK);
    ASSERT_TRUE(b);
    h.click(b->rect.center(), body);
    EXPECT_TRUE(back);
  }
}

// While the card is open its keys scroll it: a page (its view less a line)
// for PageDown and PageUp, a line for Down and Up, its ends for Home and End;
// the arrows move no keyboard focus meanwhile, and do again once it is gone.
TEST(ModeRulesPopover, ItsKeysScrollTheCardAndNothingElse) {
  ui::testing::Harness h({1280, 400});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  bool back = false;
  ui::Rect drawn;
  const auto body = [&](ui::Ui& ui) {
    back = mode_rules_popover(ui.ctx(), "rules_test", std::nullopt, 5, "world", &drawn) || back;
  };
  h.settle(body);
  const ui::Id scroll = ui::Id::make("rules_test").with("rules_scroll");
  const ui::ScrollState first = h.ctx().data().get_temp<ui::ScrollState>(scroll).value();
  const f32 view = rules_popover_room(h.ctx().screen_rect(), std::nullopt);
  ASSERT_GT(first.content_height, 2 * view) << "the World's Outside Threat card is a few pages long";
  const f32 end = first.content_height - view;
  const auto back_shown = [&] {
    const ui::WidgetReport* b = h.report(ui::WidgetType::Button, RULES_BACK);
    return b && b->rect.max.y <= drawn.max.y && b->rect.min.y >= drawn.min.y;
  };
  struct Step {
    const char* key;
    f32 offset;
  };
  const Step steps[] = {
      {"ArrowDown", RULES_SCROLL_LINE},
      {"ArrowDown", 2 * RULES_SCROLL_LINE},
      {"ArrowUp", RULES_SCROLL_LINE},
      {"PageDown", view},
      {"PageUp", RULES_SCROLL_LINE},
      {"ArrowUp", 0},
      {"ArrowUp", 0},  // never above its top
      {"End", end},
      {"PageDown", end},  // never past its end
      {"ArrowDown", end},
      {"Home", 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    h.key(s.key);
    h.frame(body);
    EXPECT_NEAR(h.ctx().data().get_temp<ui::ScrollState>(scroll)->offset, s.offset, 0.5f);
  }
  h.key("End");
  h.frame(body);
  h.frame(body);
  EXPECT_TRUE(back_shown()) << "End brings Back into view";
  EXPECT_FALSE(back);

  // The arrows move no focus while the card stands, and do once it is gone.
  h.key("ArrowDown");
  h.frame([&](ui::Ui& ui) {
    EXPECT_EQ(ui::focus_keys_read(ui.ctx(), false).arrow, 255);
    body(ui);
  });
  h.frame([](ui::Ui&) {});
  h.frame([](ui::Ui&) {});
  h.key("ArrowDown");
  h.frame([&](ui::Ui& ui) { EXPECT_EQ(ui::focus_keys_read(ui.ctx(), false).arrow, 0); });
}

TEST_F(ModeCard, HelpListEntries) {
  struct Case {
    u8 banner;
    std::vector<std::string> texts;
  };
  const Case cases[] = {{0, {"Classic"}},
                        {2, {"Whiteout", std::string(banner_hover_text(2))}},
                        {6, {"Outside Threat", std::string(banner_hover_text(6))}}};
  for (const Case& c : cases) {
    h_->frame([&](ui::Ui& ui) { mode_list_entry(ui, c.banner, ui::LIGHT_TEXT, ui::SOFT_OUTLINE, false, 1); });
    EXPECT_EQ(labels(), c.texts) << int(c.banner);
  }
}

// ---- the strip on the set-up page

TEST(ModeStrip, GeometryAndPan) {
  const StripGeometry g = strip_geometry(700, 7, 1);
  EXPECT_EQ(g.gap, 6);
  EXPECT_EQ(g.tile_width, 94);
  EXPECT_EQ(strip_geometry(700, 0, 1).count, 1u);
  EXPECT_FLOAT_EQ(strip_sound_pan(0, 2000), -0.4f);
  EXPECT_FLOAT_EQ(strip_sound_pan(2000, 2000), 0.4f);
  EXPECT_FLOAT_EQ(strip_sound_pan(1000, 2000), 0);
}

TEST(ModeStrip, TheNamesSizeFollowsTheScaleElseTheStoredMetrics) {
  ui::testing::Harness h;
  struct Case {
    const char* name;
    std::optional<ui::UiMetrics> metrics;
    bool touch_cell;
    f32 scale;
    StripLabel label;
  };
  const Case cases[] = {
      {"no record", std::nullopt, false, 1, {12, false}},
      {"desktop record", ui::UiMetrics::desktop(), false, 1, {12, false}},
      {"desktop record, touch cell set", ui::UiMetrics::desktop(), true, 1, {12, false}},
      {"touch record", ui::UiMetrics::touch(1), false, 1, {13, true}},
      {"scaled", std::nullopt, false, 1.5f, {19.5f, true}},
  };
  for (const Case& c : cases) {
    h.ctx().data().remove<ui::UiMetrics>(ui::ui_metrics_id());
    if (c.metrics) ui::store_ui_metrics(h.ctx(), ui::ui_metrics_id(), *c.metrics);
    const ui::CellScope<bool> cell(ui::touch_layout_flag(), c.touch_cell);
    const StripLabel got = strip_label_of(h.ctx(), c.scale);
    EXPECT_FLOAT_EQ(got.size, c.label.size) << c.name;
    EXPECT_EQ(got.scaled, c.label.scaled) << c.name;
  }
}

class StripPage : public ::testing::Test {
 protected:
  void SetUp() override {
    h_ = std::make_unique<ui::testing::Harness>(ui::Vec2{1400, 900});
    ui::install_fonts(h_->ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    hud_.menu_page = 1;
    hud_.panel_key = "page 1";
    hud_.match_choices.map = "europe";
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) h_->frame([&](ui::Ui& ui) { single_page(ui, hud_, actions_); });
  }
  void click(std::string_view label) {
    const ui::WidgetReport* w = h_->report(WidgetType::SelectableLabel, label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    h_->move(at);
    frames();
    h_->press(at);
    frames();
    h_->release(at);
    frames(2);
  }
  std::unique_ptr<ui::testing::Harness> h_;
  Hud hud_ = new_hud(CARD_MAPS, {}, true);
  HudActions actions_;
};

TEST_F(StripPage, DoomsdayFromEuropeSwitchesTheMapAndTellsSo) {
  frames(2);
  for (u8 b = 0; b < BANNER_COUNT; ++b) EXPECT_TRUE(h_->report(WidgetType::SelectableLabel, banner_title(b))) << int(b);
  const u32 nations = hud_.match_choices.nations, tribes = hud_.match_choices.tribes;
  click("Doomsday");
  EXPECT_EQ(hud_.match_choices.mode, sim::Mode::Doomsday);
  EXPECT_EQ(hud_.match_choices.map, "blacksea");
  ASSERT_TRUE(hud_.panel_toast);
  EXPECT_EQ(hud_.panel_toast->text, fmt::format("No Doomsday on {}: now {}", game::map_display_name("europe"),
                                                game::map_display_name("blacksea")));
  EXPECT_EQ(hud_.panel_toast->kind, 3);
  const ui::WidgetReport* tile = h_->report(WidgetType::SelectableLabel, game::map_display_name("blacksea"));
  ASSERT_TRUE(tile);
  ASSERT_TRUE(hud_.panel_toast->anchor);
  EXPECT_EQ(*hud_.panel_toast->anchor, tile->rect);
  // The notice over the first tile is kept inside the panel, not cut at its edge.
  const ui::WidgetReport* notice = h_->report(WidgetType::Label, hud_.panel_toast->text);
  ASSERT_TRUE(notice);
  EXPECT_GE(notice->rect.min.x, tile->rect.min.x);
  EXPECT_TRUE(std::ranges::any_of(actions_, [](const HudAction& a) {
    const auto* s = std::get_if<hud_action::Sound>(&a);
    return s && s->kind == 6;
  }));
  EXPECT_TRUE(h_->report(WidgetType::Label, "Everyone starts with a silo; the biggest realm when the bell rings wins."));
  // The rules card opens from the hero card and Back closes it.
  const ui::WidgetReport* how = h_->report(WidgetType::Button, HOW_THIS_MODE_WORKS);
  ASSERT_TRUE(how);
  const ui::Pos2 at = how->rect.center();
  h_->move(at);
  frames();
  h_->press(at);
  frames();
  h_->release(at);
  frames(2);
  EXPECT_TRUE(hud_.how_open);
  EXPECT_TRUE(h_->report(WidgetType::Label, "Every realm starts with 20M gold, a silo and a SAM."));
  const ui::WidgetReport* back = h_->report(WidgetType::Button, RULES_BACK);
  ASSERT_TRUE(back);
  const ui::Pos2 b = back->rect.center();
  h_->move(b);
  frames();
  h_->press(b);
  frames();
  h_->release(b);
  frames(2);
  EXPECT_FALSE(hud_.how_open);
  // Classic gives back the counts of before.
  click("Classic");
  EXPECT_EQ(hud_.match_choices.nations, std::min(nations, setup_nation_cap(hud_, hud_.match_choices)));
  EXPECT_EQ(hud_.match_choices.tribes, tribes);
}

TEST_F(StripPage, LeftAndRightWalkTheTilesAsOneStop) {
  const auto draw = [&] {
    h_->frame([&](ui::Ui& ui) {
      ui::focus_keys_enable(ui.ctx());
      single_page(ui, hud_, actions_);
      ui::menu_focus_step(ui.ctx());
    });
  };
  draw();
  draw();
  const ui::WidgetReport* classic = h_->report(WidgetType::SelectableLabel, "Classic");
  ASSERT_TRUE(classic);
  h_->ctx().request_focus(classic->id);
  draw();
  const auto focused_banner = [&]() -> std::string {
    for (u8 b = 0; b < BANNER_COUNT; ++b)
      if (const ui::WidgetReport* w = h_->report(WidgetType::SelectableLabel, banner_title(b));
          w && h_->ctx().focused_id() == w->id)
        return std::string(banner_title(b));
    return "-";
  };
  EXPECT_EQ(focused_banner(), "Classic");
  const auto press = [&](const char* key) {
    h_->key(key);
    draw();
    draw();  // the focus request lands in the next frame
    return focused_banner();
  };
  EXPECT_EQ(press(ui::keys::ARROW_RIGHT), "Doomsday");
  EXPECT_EQ(press(ui::keys::ARROW_LEFT), "Classic");
  EXPECT_EQ(press(ui::keys::ARROW_LEFT), std::string(banner_title(BANNER_COUNT - 1))) << "the walk wraps around";
  EXPECT_EQ(hud_.match_choices.mode, sim::Mode::Classic) << "walking chooses nothing";
}

TEST_F(StripPage, DisastersAnswersComingSoonUnderItsTile) {
  frames(2);
  click("Natural disasters");
  ASSERT_TRUE(hud_.panel_toast);
  EXPECT_EQ(hud_.panel_toast->text, "Coming soon");
  const ui::WidgetReport* tile = h_->report(WidgetType::SelectableLabel, "Natural disasters");
  ASSERT_TRUE(tile && hud_.panel_toast->anchor);
  EXPECT_EQ(*hud_.panel_toast->anchor, tile->rect);
  EXPECT_EQ(hud_.match_choices.mode, sim::Mode::Classic);
  EXPECT_TRUE(h_->report(WidgetType::Label, "Coming soon"));
}

}  // namespace
}  // namespace wq::hud
