// The phone set-up panel over the headless GUI at the phone's 914 x 411 points:
// the rail, each pane's captions, chips and notes, the tips of refused chips
// and the read-only lobby form.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include <fmt/format.h>

#include "wq_game/texts/phone_texts.h"
#include "wq_hud/front/home/body.h"
#include "wq_hud/front/home/frame.h"
#include "wq_hud/front/home/home_cards.h"
#include "wq_hud/front/home/phone.h"
#include "wq_hud/front/lobby/team_labels.h"
#include "wq_hud/front/pages/mode_choice.h"
#include "wq_hud/front/pages/mode_picture.h"
#include "wq_hud/front/pages/mode_texts.h"
#include "wq_hud/front/pages/setup_map_grid.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/hud.h"
#include "wq_hud/phone/setup_panel.h"
#include "wq_platform/platform.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/grid_cells.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using ui::WidgetType;

const std::vector<std::string> PHONE_SETUP_MAPS{"blacksea", "britannia", "egypt", "europe", "greece",
                                                "switzerland", "switzerlandneighbours", "usa", "world", "yugoslavia"};

class PhoneSetupPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    old_root_ = platform::unpacked_assets_root();
    platform::set_unpacked_assets_root(std::filesystem::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() /
                                       "assets");
    h_ = std::make_unique<ui::testing::Harness>(ui::Vec2{914, 411});
    ui::install_fonts(h_->ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    hud_.touch_scale = 1.0f;
    hud_.layout_class = 2;
    setup_.map = "europe";
    setup_.nations = 12;
    setup_.tribes = 20;
    setup_.cultures = false;
  }
  void TearDown() override { platform::set_unpacked_assets_root(old_root_); }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i)
      h_->frame([&](ui::Ui& ui) { phone_match_settings_panel(ui, hud_, setup_, editable_, lobby_, actions_); });
  }
  void open(u8 pane) {
    hud_.phone_pane = pane;
    frames();
  }
  std::vector<std::string> texts(WidgetType type) const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_->last().platform_output.widgets)
      if (w.info.typ == type) out.push_back(w.info.label);
    return out;
  }
  bool shows(WidgetType type, std::string_view text) const { return h_->report(type, text) != nullptr; }
  // A text under any widget kind (a label, or a switch's text), or painted in
  // the last frame (a switch row's hint line).
  bool shows_text(std::string_view text) const {
    if (std::ranges::any_of(h_->last().platform_output.widgets,
                            [&](const ui::WidgetReport& w) { return w.info.label == text; }))
      return true;
    for (const ui::LayerId layer : h_->ctx().graphics().layer_ids())
      for (const ui::ClippedShape& shape : h_->ctx().graphics().list(layer))
        if (const auto* t = std::get_if<ui::TextShape>(&shape.shape); t && t->galley->text() == text) return true;
    return false;
  }
  void expect_all(WidgetType type, std::initializer_list<std::string_view> want, std::string_view what) const {
    const std::vector<std::string> got = texts(type);
    for (std::string_view w : want) EXPECT_NE(std::ranges::find(got, w), got.end()) << what << ": " << w;
  }
  void tap(WidgetType type, std::string_view label) {
    const ui::WidgetReport* w = h_->report(type, label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    h_->move(at);
    frames(1);
    h_->press(at);
    frames(1);
    h_->release(at);
    frames(2);
  }

  std::optional<std::filesystem::path> old_root_;
  std::unique_ptr<ui::testing::Harness> h_;
  Hud hud_ = new_hud(PHONE_SETUP_MAPS, {}, true);
  game::MatchChoices& setup_ = hud_.match_choices;  // the page's record: the mode strip writes it
  HudActions actions_;
  bool editable_ = true;
  bool lobby_ = false;
};

TEST_F(PhoneSetupPanel, TheRailsLabelsAndSummaries) {
  frames();
  expect_all(WidgetType::SelectableLabel, {"Mode", "Map", "Opponents", "Rules", "Advanced"}, "rail");
  expect_all(WidgetType::Label, {"Europe", "You + 32 AI\nFree for all \u00b7 Medium", "No extra win \u00b7 no clock",
                                 "Full detail"},
             "summaries");
  tap(WidgetType::SelectableLabel, "Rules");
  EXPECT_EQ(hud_.phone_pane, PANE_RULES);
  expect_all(WidgetType::Label, {"Classic", "EXTRA WIN", "MATCH LENGTH", "CULTURES"}, "rules pane");
}

TEST_F(PhoneSetupPanel, ThePanesTextsByMode) {
  // Blue picked: twelve nations dealt to the smallest teams, the tribes on no team.
  const std::string_view seeded = "Red: 5 nations \u00b7 Blue: you + 3 nations \u00b7 Green: 4 nations \u00b7 tribes on no team";
  struct Case {
    std::string_view name;
    sim::Mode mode;
    game::Sides sides;
    u8 teams;
    u8 pane;
    std::vector<std::string_view> labels, chips;
  };
  const Case cases[] = {
      {"Classic opponents", sim::Mode::Classic, game::Sides::FreeForAll, 0, PANE_OPPONENTS,
       {"AI PLAYERS", "DIFFICULTY", "STARTING PROTECTION", "SIDES", "Nations: build and fight", "Tribes: never build",
        "You + 32 AI \u00b7 33 players total", "everyone for themselves",
        "Nations leave you alone for 1:30; tribes may still be attacked."},
       {"Easy", "Medium", "Hard", "Impossible", "Free for all", "Teams", "You vs everyone"}},
      {"Classic teams", sim::Mode::Classic, game::Sides::Teams, 3, PANE_OPPONENTS,
       {"TEAMS", "YOUR TEAM", seeded},
       {"2 teams", "3 teams", "4 teams", "Random", "Red", "Blue", "Green"}},
      {"Classic rules", sim::Mode::Classic, game::Sides::FreeForAll, 0, PANE_RULES,
       {"EXTRA WIN", "MATCH LENGTH", "CULTURES",
        "At the bell the realm with the most land wins; 80% of the land still wins early."},
       {"Off", "Hegemony", "Monument", "Auto (none)", "No clock", "20 min", "30 min", "60 min"}},
      {"Outside Threat rules", sim::Mode::Neighbours, game::Sides::FreeForAll, 0, PANE_RULES,
       {"ARRIVAL", "STRENGTH", "PEACE ON ARRIVAL", "CULTURES"},
       {"5:00", "10:00", "15:00", "20:00", "Scaled", "Brutal", "Off", "On"}},
      {"Advanced", sim::Mode::Classic, game::Sides::FreeForAll, 0, PANE_ADVANCED,
       {"NAME", "WORLD", "DETAIL", "OPTIONS", "For playtests.", "A sandbox.", "#1"},
       {"Full", "Quarter", "Sixteenth"}},
  };
  for (const Case& c : cases) {
    setup_.mode = c.mode;
    setup_.sides = c.sides;
    setup_.team_count = c.teams;
    if (c.sides == game::Sides::Teams) setup_.your_team = 1;
    open(c.pane);
    for (std::string_view l : c.labels) EXPECT_TRUE(shows_text(l)) << c.name << ": " << l;
    for (std::string_view chip : c.chips) EXPECT_TRUE(shows(WidgetType::SelectableLabel, chip)) << c.name << ": " << chip;
  }
  // The Neighbours rows' notes beside the chips come from the outsiders' texts.
  setup_.mode = sim::Mode::Neighbours;
  open(PANE_RULES);
  const std::vector<std::string> labels = texts(WidgetType::Label);
  const std::vector<std::string> clock = mode_clock_summary("europe", 15);
  EXPECT_TRUE(std::ranges::any_of(clock, [&](const std::string& t) { return std::ranges::find(labels, t) != labels.end(); }));
  tap(WidgetType::SelectableLabel, "Brutal");
  EXPECT_EQ(setup_.strength, sim::Strength::Brutal);
  const std::vector<std::string> strong = invader_strength_texts("europe", true, 15, true);
  const std::vector<std::string> now = texts(WidgetType::Label);
  EXPECT_TRUE(std::ranges::any_of(strong, [&](const std::string& t) { return std::ranges::find(now, t) != now.end(); }));
}

TEST_F(PhoneSetupPanel, ChoicesEditTheSetUp) {
  open(PANE_OPPONENTS);
  tap(WidgetType::SelectableLabel, "Hard");
  EXPECT_EQ(setup_.difficulty, sim::Difficulty::Hard);
  EXPECT_TRUE(shows(WidgetType::Checkbox, "Unavailable on Hard difficulty"));
  tap(WidgetType::SelectableLabel, "You vs everyone");
  EXPECT_EQ(setup_.sides, game::Sides::HumansVsAi);
  EXPECT_TRUE(shows(WidgetType::Label, "all AI nations team up against you; tribes stay on no side"));
  open(PANE_ADVANCED);
  tap(WidgetType::SelectableLabel, "Sixteenth");
  EXPECT_EQ(setup_.resolution, sim::Resolution::Sixteenth);
  open(PANE_MAP);
  tap(WidgetType::SelectableLabel, "World");
  EXPECT_EQ(setup_.map, "world");
}

// A map tile under the finger sounds its hover once and its tap the select sound.
TEST_F(PhoneSetupPanel, AMapTileSoundsItsHoverAndItsTap) {
  open(PANE_MAP);
  actions_.clear();
  tap(WidgetType::SelectableLabel, "World");
  EXPECT_EQ(setup_.map, "world");
  int hovers = 0, selects = 0;
  for (const HudAction& a : actions_)
    if (const auto* s = std::get_if<hud_action::Sound>(&a)) {
      hovers += s->kind == 0 && s->argument == 3;
      selects += s->kind == 6;
    }
  EXPECT_EQ(hovers, 1);
  EXPECT_EQ(selects, 1);
}

TEST_F(PhoneSetupPanel, TheModeStripChoosesTheMode) {
  open(PANE_MODE);
  tap(WidgetType::SelectableLabel, "Doomsday");
  EXPECT_EQ(setup_.mode, sim::Mode::Doomsday);
  EXPECT_TRUE(shows(WidgetType::SelectableLabel, "Doomsday"));
  EXPECT_NE(setup_.map, "europe");  // Europe offers no Doomsday: the strip moved the map
}

// On a phone the tiles' names break only between words: a name drawn over two
// rows ends its first at a space. At 800 x 360 (touch scale 1) every name is
// whole; on a narrower screen a word too wide for its tile at the strip's label
// size is cut with "…" (640 x 360 cuts "Doomsday"). Each frame starts as the
// window's menu frame does, with the touch metrics and their smallest text size.
TEST_F(PhoneSetupPanel, TheModeTilesNamesBreakOnlyBetweenWords) {
  const ui::CellScope<bool> touch(ui::touch_layout_flag(), true);
  const ui::CellScope<f32> least(ui::ui_min_text_size(), 0.0f);
  struct Case {
    ui::Vec2 screen;
    f32 touch_scale;
    bool whole;
  };
  for (const Case& c : {Case{{800, 360}, 1.0f, true}, Case{{640, 360}, 1.0f, false}, Case{{480, 270}, 1.0f, false}}) {
    const std::string where = fmt::format("{}x{} at {}", c.screen.x, c.screen.y, c.touch_scale);
    h_ = std::make_unique<ui::testing::Harness>(c.screen);
    ui::install_fonts(h_->ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    hud_.touch_scale = c.touch_scale;
    hud_.phone_pane = PANE_MODE;
    std::vector<std::string> names;
    for (int i = 0; i < 2; ++i) {
      h_->frame([&](ui::Ui& ui) {
        ui::set_ui_metrics(ui.ctx(), menu_ui_metrics(hud_.touch_scale, hud_.layout_class));
        phone_match_settings_panel(ui, hud_, setup_, editable_, lobby_, actions_);
        names.clear();
        for (const ui::LayerId layer : ui.ctx().graphics().layer_ids()) {
          for (const ui::ClippedShape& shape : ui.ctx().graphics().list(layer)) {
            const auto* t = std::get_if<ui::TextShape>(&shape.shape);
            if (t == nullptr) continue;
            const std::string text = t->galley->text();
            const std::string_view stem = std::string_view(text).substr(0, text.rfind("\u2026"));
            bool a_name = stem.starts_with("Comi");
            for (u8 code = 0; code < BANNER_COUNT; ++code) a_name |= !stem.empty() && banner_title(code).starts_with(stem);
            if (!a_name) continue;
            names.push_back(text);
            const auto& rows = t->galley->rows;
            for (usize r = 0; r + 1 < rows.size(); ++r) {
              EXPECT_TRUE(!rows[r].glyphs.empty() && rows[r].glyphs.back().chr == U' ')
                  << where << ": \"" << text << "\" breaks inside a word after row " << r;
            }
          }
        }
      });
    }
    if (!c.whole) continue;
    for (const std::string& name : names) EXPECT_EQ(name.find("\u2026"), std::string::npos) << where << ": " << name;
    EXPECT_GE(names.size(), usize{BANNER_COUNT}) << where;
  }
}

// The Singleplayer page at a phone's 640 x 360 and 800 x 360 points, drawn as
// the window's menu frame draws it: on every pane each control lies inside the
// page (the Tribes stepper's count and "+" too), each chip's words inside its
// chip, and a text drawn over two rows ends its first at a space.
TEST_F(PhoneSetupPanel, EveryControlOfEveryPaneFitsAPhone) {
  const ui::CellScope<bool> touch(ui::touch_layout_flag(), true);
  const ui::CellScope<f32> least(ui::ui_min_text_size(), 0.0f);
  struct Text {
    std::string text;
    ui::Rect at;
    bool breaks_in_a_word;
  };
  const std::pair<u8, std::string_view> panes[] = {
      {PANE_MODE, "Mode"}, {PANE_MAP, "Map"}, {PANE_OPPONENTS, "Opponents"}, {PANE_RULES, "Rules"}, {PANE_ADVANCED, "Advanced"}};
  hud_.menu_page = 1;
  for (const ui::Vec2 screen : {ui::Vec2{640, 360}, ui::Vec2{800, 360}}) {
    h_ = std::make_unique<ui::testing::Harness>(screen);
    ui::install_fonts(h_->ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    for (const auto& [pane, pane_name] : panes) {
      const std::string where = fmt::format("{}x{}, {}", screen.x, screen.y, pane_name);
      hud_.phone_pane = pane;
      std::vector<Text> drawn;
      for (int i = 0; i < 2; ++i) {
        h_->frame([&](ui::Ui& ui) {
          ui::set_ui_metrics(ui.ctx(), menu_ui_metrics(hud_.touch_scale, hud_.layout_class));
          main_menu_body(ui, hud_, 10, actions_);
          drawn.clear();
          for (const ui::LayerId layer : ui.ctx().graphics().layer_ids()) {
            for (const ui::ClippedShape& shape : ui.ctx().graphics().list(layer)) {
              const auto* t = std::get_if<ui::TextShape>(&shape.shape);
              if (t == nullptr || t->galley->rows.empty()) continue;
              bool inside = false;
              const auto& rows = t->galley->rows;
              for (usize r = 0; r + 1 < rows.size(); ++r)
                inside |= !rows[r].ends_with_newline && (rows[r].glyphs.empty() || rows[r].glyphs.back().chr != U' ');
              drawn.push_back({t->galley->text(), t->galley->rect.translate(t->pos.to_vec2()), inside});
            }
          }
        });
      }
      ASSERT_EQ(hud_.phone_pane, pane) << where;
      usize controls = 0;
      for (const ui::WidgetReport& w : h_->last().platform_output.widgets) {
        const bool control = w.info.typ == WidgetType::Button || w.info.typ == WidgetType::SelectableLabel ||
                             w.info.typ == WidgetType::Checkbox || w.info.typ == WidgetType::TextEdit;
        if (!control) continue;
        ++controls;
        EXPECT_TRUE(w.rect.min.x >= 0 && w.rect.max.x <= screen.x + 0.5f)
            << where << ": \"" << w.info.label << "\" at x " << w.rect.min.x << " to " << w.rect.max.x;
        if (w.info.typ != WidgetType::SelectableLabel) continue;
        // A text centred on a chip or a map tile lies within it.
        for (const Text& t : drawn) {
          if (!w.rect.contains(t.at.center())) continue;
          EXPECT_TRUE(t.at.min.x >= w.rect.min.x - 0.5f && t.at.max.x <= w.rect.max.x + 0.5f)
              << where << ": the words of \"" << t.text << "\" run past the chip \"" << w.info.label << "\"";
        }
      }
      EXPECT_GT(controls, 0u) << where;
      if (pane == PANE_ADVANCED) {
        EXPECT_TRUE(std::ranges::any_of(drawn, [](const Text& t) { return t.text.ends_with(" tiles"); }))
            << where << ": the detail's note is whole";
      }
      for (const Text& t : drawn) EXPECT_FALSE(t.breaks_in_a_word) << where << ": \"" << t.text << "\" breaks inside a word";
    }
    // The Tribes stepper whole: its "+" inside the page.
    hud_.phone_pane = PANE_OPPONENTS;
    h_->frame([&](ui::Ui& ui) {
      ui::set_ui_metrics(ui.ctx(), menu_ui_metrics(hud_.touch_scale, hud_.layout_class));
      main_menu_body(ui, hud_, 10, actions_);
    });
    usize pluses = 0;
    for (const ui::WidgetReport& w : h_->last().platform_output.widgets)
      if (w.info.typ == WidgetType::Button && w.info.label == "+") ++pluses;
    EXPECT_EQ(pluses, 2u) << screen.x << ": the Nations and the Tribes steppers' \"+\"";
    EXPECT_TRUE(std::ranges::any_of(h_->last().platform_output.widgets,
                                    [](const ui::WidgetReport& w) { return w.info.label.starts_with("Tribes "); }));
    // Stacked one under the other, the two steppers line up.
    {
      std::vector<f32> fields, plus_x;
      for (const ui::WidgetReport& w : h_->last().platform_output.widgets) {
        if (w.info.typ == WidgetType::Slider && (w.info.label.starts_with("Nations ") || w.info.label.starts_with("Tribes ")))
          fields.push_back(w.rect.min.x);
        if (w.info.typ == WidgetType::Button && w.info.label == "+") plus_x.push_back(w.rect.min.x);
      }
      ASSERT_EQ(fields.size(), 2u) << screen.x;
      ASSERT_EQ(plus_x.size(), 2u) << screen.x;
      const bool side_by_side = std::abs(plus_x[0] - plus_x[1]) > 40;
      if (!side_by_side) {
        EXPECT_NEAR(fields[0], fields[1], 0.5f) << screen.x << ": the count fields stand one above the other";
        EXPECT_NEAR(plus_x[0], plus_x[1], 0.5f) << screen.x;
      }
    }
    // The home page: a text that starts on a card ends on it (the Cantons
    // card's "Coming soon" pill too).
    hud_.menu_page = 0;
    std::vector<std::pair<std::string, ui::Rect>> texts_drawn;
    for (int i = 0; i < 2; ++i) {
      h_->frame([&](ui::Ui& ui) {
        ui::set_ui_metrics(ui.ctx(), menu_ui_metrics(hud_.touch_scale, hud_.layout_class));
        main_menu_body(ui, hud_, 10, actions_);
        texts_drawn.clear();
        for (const ui::LayerId layer : ui.ctx().graphics().layer_ids())
          for (const ui::ClippedShape& shape : ui.ctx().graphics().list(layer))
            if (const auto* t = std::get_if<ui::TextShape>(&shape.shape))
              texts_drawn.emplace_back(t->galley->text(), t->galley->rect.translate(t->pos.to_vec2()));
      });
    }
    usize cards = 0;
    for (const ui::WidgetReport& w : h_->last().platform_output.widgets) {
      if (w.info.typ != WidgetType::Button || w.rect.height() < 40) continue;
      const bool a_card = std::ranges::any_of(HOME_CARDS, [&](const HomeCard& c) { return c.title == w.info.label; });
      if (!a_card) continue;
      ++cards;
      for (const auto& [text, at] : texts_drawn) {
        if (!w.rect.contains(ui::Pos2{at.min.x + 1, at.center().y})) continue;
        EXPECT_LE(at.max.x, w.rect.max.x + 0.5f) << screen.x << ": \"" << text << "\" runs past the card "
                                                 << w.info.label;
      }
    }
    EXPECT_EQ(cards, HOME_CARDS.size()) << screen.x;
    hud_.menu_page = 1;
  }
}

TEST_F(PhoneSetupPanel, TheModeRulesOpenOverThePaneAndARailTapClosesThem) {
  setup_.mode = sim::Mode::Doomsday;
  setup_.map = "blacksea";
  hud_.how_open = true;  // as the hero card's "How this mode works" leaves it
  open(PANE_MODE);
  EXPECT_TRUE(hud_.how_open);  // it stays while nothing is tapped
  EXPECT_TRUE(shows_text("Back"));
  // The rules cover the pane beside the rail, under the mode's name.
  const ui::WidgetReport* rail = h_->report(WidgetType::SelectableLabel, "Mode");
  ASSERT_TRUE(rail);
  const bool titled = std::ranges::any_of(h_->last().platform_output.widgets, [&](const ui::WidgetReport& w) {
    return w.info.label == "Doomsday" && w.rect.min.x > rail->rect.max.x && w.rect.min.y < rail->rect.max.y;
  });
  EXPECT_TRUE(titled);
  tap(WidgetType::SelectableLabel, "Rules");
  EXPECT_FALSE(hud_.how_open);
  EXPECT_EQ(hud_.phone_pane, PANE_RULES);
}

TEST_F(PhoneSetupPanel, ARefusedChipShowsItsTipForFourSeconds) {
  open(PANE_RULES);
  tap(WidgetType::SelectableLabel, "Monument");
  EXPECT_FALSE(setup_.extra_win);
  EXPECT_TRUE(shows(WidgetType::Label, "Coming soon"));
  open(PANE_OPPONENTS);
  EXPECT_FALSE(shows(WidgetType::Label, "Coming soon"));
  open(PANE_RULES);
  EXPECT_TRUE(shows(WidgetType::Label, "Coming soon"));
  // Still there a moment before the 4 seconds run out, gone after them.
  h_->runner().set_time_step(0.5);
  frames(5);
  EXPECT_TRUE(shows(WidgetType::Label, "Coming soon"));
  frames(4);
  EXPECT_FALSE(shows(WidgetType::Label, "Coming soon"));
}

// Every chip row owns the tips of its row id: an allowed chip of the same row
// takes the tip away, one of another row leaves it.
TEST_F(PhoneSetupPanel, AnAllowedChipTakesAwayTheTipOfItsRowOnly) {
  struct Case {
    const char* what;
    u8 pane;
    const char* chip;
    u8 tip_row;
    bool tip_stays;
  };
  const Case cases[] = {
      {"DIFFICULTY shares row 0 with SIDES", PANE_OPPONENTS, "Hard", 0, false},
      {"DIFFICULTY leaves a tip of row 1", PANE_OPPONENTS, "Hard", 1, true},
      {"MATCH LENGTH shares row 1 with EXTRA WIN", PANE_RULES, "No clock", 1, false},
      {"DETAIL shares row 1", PANE_ADVANCED, "Quarter", 1, false},
      {"DETAIL leaves a tip of row 0", PANE_ADVANCED, "Quarter", 0, true},
  };
  for (const Case& c : cases) {
    setup_.mode = sim::Mode::Classic;
    open(c.pane);
    hud_.panel_toast = PanelToast{"Coming soon", 1e9, std::nullopt, true, c.tip_row};
    tap(WidgetType::SelectableLabel, c.chip);
    EXPECT_EQ(hud_.panel_toast.has_value(), c.tip_stays) << c.what;
  }
}

TEST_F(PhoneSetupPanel, TheKeyboardWalksAChipRowAndChoosesAsATapDoes) {
  open(PANE_OPPONENTS);
  const auto draw = [&] {
    h_->frame([&](ui::Ui& ui) {
      ui::focus_keys_enable(ui.ctx());
      phone_match_settings_panel(ui, hud_, setup_, editable_, lobby_, actions_);
      ui::menu_focus_step(ui.ctx());
    });
  };
  draw();
  const ui::WidgetReport* medium = h_->report(WidgetType::SelectableLabel, "Medium");
  ASSERT_TRUE(medium);
  h_->ctx().request_focus(medium->id);
  draw();
  const auto key = [&](const char* name) {
    h_->key(name);
    draw();
    draw();  // a focus move lands in the next frame
  };
  key(ui::keys::ARROW_RIGHT);
  const ui::WidgetReport* hard = h_->report(WidgetType::SelectableLabel, "Hard");
  ASSERT_TRUE(hard);
  EXPECT_EQ(h_->ctx().focused_id(), hard->id);
  EXPECT_EQ(setup_.difficulty, sim::Difficulty::Medium);  // moving the focus chooses nothing
  key(ui::keys::ENTER);
  EXPECT_EQ(setup_.difficulty, sim::Difficulty::Hard);
  // The rail is a stop of its own: the arrows walk its entries.
  const ui::WidgetReport* opponents = h_->report(WidgetType::SelectableLabel, "Opponents");
  ASSERT_TRUE(opponents);
  h_->ctx().request_focus(opponents->id);
  draw();
  key(ui::keys::ARROW_DOWN);
  const ui::WidgetReport* rules = h_->report(WidgetType::SelectableLabel, "Rules");
  ASSERT_TRUE(rules);
  EXPECT_EQ(h_->ctx().focused_id(), rules->id);
}

TEST_F(PhoneSetupPanel, AComingSoonChipCarriesTheSymbolMarkOthersThePadlock) {
  f32 soon = 0, lock = 0, plain = 0, glyph = 0;
  h_->frame([&](ui::Ui& ui) {
    soon = phone_chip_width(ui, "Monument", 1.0f, true, true);
    lock = phone_chip_width(ui, "Monument", 1.0f, true, false);
    plain = phone_chip_width(ui, "Monument", 1.0f, false);
    glyph = phone_soon_glyph_width(ui, 1.0f);
  });
  EXPECT_GT(glyph, 0.0f);
  EXPECT_FLOAT_EQ(lock, plain + 8 + 14);
  EXPECT_FLOAT_EQ(soon, plain + 8 + glyph);
}

// A row's widths: a refused chip is wider by its mark, the others by nothing.
TEST_F(PhoneSetupPanel, TheChipWidthsOfARow) {
  static constexpr std::pair<std::string_view, u8> GOALS[] = {{"Off", 0}, {"Hegemony", 1}, {"Monument", 2}};
  const std::vector<ChipEntry<u8>> goals = extra_win_entries(GOALS, setup_);
  const std::pair<std::string, std::optional<u32>> lengths[] = {{"No clock", 0u}, {"20 min", 20u}};
  const std::vector<ChipEntry<std::optional<u32>>> clocks = number_chip_entries(lengths, std::nullopt);
  std::vector<f32> goal_widths, clock_widths, none, no_clocks;
  f32 off = 0, monument = 0, no_clock = 0, twenty = 0;
  h_->frame([&](ui::Ui& ui) {
    goal_widths = byte_chip_widths(goals, ui, 1.0f);
    clock_widths = number_chip_widths(clocks, ui, 1.0f);
    none = byte_chip_widths({}, ui, 1.0f);
    no_clocks = number_chip_widths({}, ui, 1.0f);
    off = phone_chip_width(ui, "Off", 1.0f, false);
    monument = phone_chip_width(ui, "Monument", 1.0f, true, true);
    no_clock = phone_chip_width(ui, "No clock", 1.0f, false);
    twenty = phone_chip_width(ui, "20 min", 1.0f, false);
  });
  ASSERT_EQ(goal_widths.size(), 3u);
  EXPECT_FLOAT_EQ(goal_widths[0], off);
  EXPECT_FLOAT_EQ(goal_widths[2], monument);  // "Coming soon": the hourglass mark
  ASSERT_EQ(clock_widths.size(), 2u);
  EXPECT_FLOAT_EQ(clock_widths[0], no_clock);
  EXPECT_FLOAT_EQ(clock_widths[1], twenty);
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(no_clocks.empty());
}

TEST_F(PhoneSetupPanel, AMapTipAtTheRailInThreeLines) {
  hud_.panel_toast = PanelToast{"Big map: heavy for phones at Full detail", 1e9, std::nullopt, false, 3};
  open(PANE_ADVANCED);
  EXPECT_TRUE(shows(WidgetType::Label, "Big map\nheavy for phones at Full\ndetail"));
}

TEST_F(PhoneSetupPanel, TheLobbyFormReadOnly) {
  lobby_ = true;
  editable_ = false;
  hud_.phone_pane = PANE_MAP;  // not offered in a lobby: the Match pane shows, the stored pane stays
  frames();
  EXPECT_EQ(hud_.phone_pane, PANE_MAP);
  expect_all(WidgetType::SelectableLabel, {"Match", "Opponents", "Rules", "Advanced"}, "lobby rail");
  EXPECT_FALSE(shows(WidgetType::SelectableLabel, "Mode"));
  EXPECT_FALSE(shows(WidgetType::SelectableLabel, "Map"));
  const ui::WidgetReport* match = h_->report(WidgetType::SelectableLabel, "Match");
  ASSERT_TRUE(match);
  EXPECT_EQ(match->info.selected, std::optional<bool>(true));
  EXPECT_TRUE(shows(WidgetType::Label, "Classic"));  // the Match pane's title: the lobby's fixed mode
  EXPECT_TRUE(shows(WidgetType::Label, "Europe \u00b7 54 nations"));
  EXPECT_FALSE(shows_text("How this mode works"));  // Classic has none
  EXPECT_TRUE(shows(WidgetType::Label, "1\u201316 players \u00b7 you set the clock"));  // its line beside the title
  const std::string before_map = setup_.map;
  tap(WidgetType::SelectableLabel, "World");
  EXPECT_EQ(setup_.map, before_map);
  open(PANE_OPPONENTS);
  const game::MatchChoices before = setup_;
  tap(WidgetType::SelectableLabel, "Hard");
  tap(WidgetType::SelectableLabel, "Teams");
  EXPECT_EQ(setup_, before);
  EXPECT_FALSE(shows(WidgetType::Label, "YOUR TEAM"));
  open(PANE_ADVANCED);
  EXPECT_FALSE(shows(WidgetType::Label, "NAME"));
  EXPECT_TRUE(shows(WidgetType::Label, "DETAIL"));
}

// The phone class's 1.2 scale: the same rail, larger.
TEST_F(PhoneSetupPanel, TheWideTouchClassScales) {
  frames();
  const ui::WidgetReport* small = h_->report(WidgetType::SelectableLabel, "Mode");
  ASSERT_TRUE(small);
  const f32 width = small->rect.width();
  hud_.layout_class = 1;
  frames();
  const ui::WidgetReport* large = h_->report(WidgetType::SelectableLabel, "Mode");
  ASSERT_TRUE(large);
  EXPECT_FLOAT_EQ(large->rect.width(), width * 1.2f);
}


namespace wq::hud {
namespace {

PhonePaneContext tab_context(const game::MatchChoices& c, bool lobby) {
  PhonePaneContext ctx;
  ctx.setup = const_cast<game::MatchChoices*>(&c);
  ctx.map_name = "Europe";
  ctx.nation_limit = 54;
  ctx.humans = lobby ? 3 : 1;
  ctx.lobby = lobby;
  return ctx;
}

TEST(PhonePanelTabs, OneTabPerPageCodeInTheirOrder) {
  game::MatchChoices c;
  c.map = "europe";
  c.nations = 12;
  c.tribes = 20;
  struct Case {
    std::string_view name;
    sim::Mode mode;
    bool lobby;
    std::vector<u8> codes;
    std::vector<std::string_view> labels;
    std::string_view mode_summary;  // the Mode tab's one line, when asked for
  };
  const Case cases[] = {
      {"offline", sim::Mode::Classic, false, {0, 1, 2, 3, 4}, {"Mode", "Map", "Opponents", "Rules", "Advanced"},
       "Classic"},
      {"lobby", sim::Mode::Classic, true, {5, 2, 3, 4}, {"Match", "Opponents", "Rules", "Advanced"}, ""},
      {"outsiders", sim::Mode::Neighbours, false, {0}, {"Mode"}, "Outside Threat"},
      {"campaign", sim::Mode::Classic, false, {6}, {"Campaign"}, ""},
      {"none", sim::Mode::Classic, false, {}, {}, ""},
  };
  for (const Case& k : cases) {
    c.mode = k.mode;
    const PhonePaneContext ctx = tab_context(c, k.lobby);
    const std::vector<RailEntry> tabs = panel_tabs(k.codes, ctx);
    ASSERT_EQ(tabs.size(), k.labels.size()) << k.name;
    for (usize i = 0; i < tabs.size(); ++i) {
      EXPECT_EQ(tabs[i].label, k.labels[i]) << k.name;
      switch (k.codes[i]) {
        case PANE_MODE: EXPECT_EQ(tabs[i].summary, SetupSummary{std::string(k.mode_summary)}) << k.name; break;
        case PANE_MAP: EXPECT_EQ(tabs[i].summary, SetupSummary{"Europe"}) << k.name; break;
        case PANE_OPPONENTS:
          EXPECT_EQ(tabs[i].summary, opponents_summary(c, 54, ctx.humans, k.lobby)) << k.name;
          break;
        case PANE_RULES: EXPECT_EQ(tabs[i].summary, rules_summary(c, 54)) << k.name; break;
        case PANE_ADVANCED: EXPECT_EQ(tabs[i].summary, advanced_summary(c)) << k.name; break;
        case PANE_MATCH: EXPECT_EQ(tabs[i].summary, match_summary(c, "Europe")) << k.name; break;
        default: EXPECT_TRUE(tabs[i].summary.empty()) << k.name; break;
      }
    }
    EXPECT_EQ(panel_tab_list(k.codes, ctx).size(), tabs.size()) << k.name;
  }
}

// The Mode pane's strip takes what the hero card's text rows leave: between 80
// and 100 points, the card 8 points under it.
TEST_F(PhoneSetupPanel, TheModeStripGivesWayToTheHeroCardsText) {
  const ui::Rect probe{{200, 0}, {900, 10}};
  f32 text = 0;
  for (int i = 0; i < 2; ++i)  // the first frame lays out before the fonts settle
    h_->frame([&](ui::Ui& ui) {
      PhonePaneContext ctx = tab_context(setup_, false);
      ctx.hud = &hud_;
      text = mode_text_height(ui, ctx, probe.width());
    });
  ASSERT_GT(text, 16.0f);  // Classic's card has rule rows
  struct Case {
    f32 height, strip;
  };
  const Case cases[] = {{300, 80}, {text + 167 + 90, 90}, {text + 167 + 400, 100}};
  for (const Case& k : cases) {
    const ui::Rect rect{probe.min, {probe.max.x, probe.min.y + k.height}};
    h_->frame([&](ui::Ui& ui) {
      PhonePaneContext ctx = tab_context(setup_, false);
      ctx.hud = &hud_;
      ctx.actions = &actions_;
      ui::Ui pane = ui.child_ui(rect, ui::Layout::top_down());
      phone_setup_pane(pane, ctx, PANE_MODE, rect);
    });
    // The card's title sits 10 points into the card.
    const auto& widgets = h_->last().platform_output.widgets;
    const auto title = std::ranges::find_if(widgets, [](const ui::WidgetReport& w) {
      return w.info.typ == WidgetType::Label && w.info.label == "Classic";
    });
    ASSERT_NE(title, widgets.end()) << k.height;
    EXPECT_NEAR(title->rect.min.y, rect.min.y + k.strip + 8 + 10, 0.01) << k.height;
  }
  // In the shell the Mode pane always scrolls: it is taller than the pane by the card's text.
  open(PANE_MODE);
  EXPECT_EQ(h_->ctx().data().get_temp<bool>(ui::Id::make("phone_pane_scrolls")), std::optional<bool>(true));
}

// The campaign's page code names no pane of the set-up: drawn on its own it
// draws nothing, a kind past it draws the Mode pane, and a Hud that stored it
// opens the rail's default pane without losing the stored value.
TEST_F(PhoneSetupPanel, TheCampaignCodeIsNoPaneOfTheRail) {
  const ui::Rect rect{{200, 0}, {900, 400}};
  struct Case {
    u8 kind;
    bool mode_pane;
  };
  for (const Case& k : {Case{PANE_CAMPAIGN, false}, Case{PANE_CAMPAIGN + 1, true}, Case{255, true}}) {
    h_->frame([&](ui::Ui& ui) {
      PhonePaneContext ctx = tab_context(setup_, false);
      ctx.hud = &hud_;
      ctx.actions = &actions_;
      ui::Ui pane = ui.child_ui(rect, ui::Layout::top_down());
      phone_setup_pane(pane, ctx, k.kind, rect);
    });
    EXPECT_EQ(shows(WidgetType::Label, "Classic"), k.mode_pane) << int{k.kind};
    if (!k.mode_pane) {
      EXPECT_TRUE(h_->last().platform_output.widgets.empty()) << int{k.kind};
    }
  }
  struct Open {
    bool lobby;
    std::string_view marked;
  };
  for (const Open& k : {Open{false, "Mode"}, Open{true, "Match"}}) {
    lobby_ = k.lobby;
    open(PANE_CAMPAIGN);
    EXPECT_FALSE(shows(WidgetType::SelectableLabel, "Campaign")) << k.marked;
    const ui::WidgetReport* marked = h_->report(WidgetType::SelectableLabel, k.marked);
    ASSERT_TRUE(marked) << k.marked;
    EXPECT_EQ(marked->info.selected, std::optional<bool>(true)) << k.marked;
    EXPECT_EQ(hud_.phone_pane, PANE_CAMPAIGN) << k.marked;
  }
}

// The chip rows list the chips they drew, afresh each frame.
TEST_F(PhoneSetupPanel, TheChipRowsListTheirChipsEachFrame) {
  open(PANE_OPPONENTS);
  const std::vector<ui::Rect> rects = phone_chip_rects(h_->ctx());
  const std::string_view chips[] = {"Easy", "Medium", "Hard", "Impossible", "Free for all", "Teams", "You vs everyone"};
  ASSERT_EQ(rects.size(), std::size(chips));
  for (usize i = 0; i < rects.size(); ++i) {
    const ui::WidgetReport* w = h_->report(WidgetType::SelectableLabel, chips[i]);
    ASSERT_TRUE(w) << chips[i];
    EXPECT_EQ(rects[i], w->rect) << chips[i];
  }
  open(PANE_MODE);  // no chip rows there: nothing left from the last pane
  EXPECT_TRUE(phone_chip_rects(h_->ctx()).empty());
}

TEST_F(PhoneSetupPanel, TheTwoRunLineAndTheNoteGalley) {
  const ui::Rect rect{{10, 100}, {400, 140}};
  ui::Rect scaled, plain;
  ui::GalleyRef note;
  h_->frame([&](ui::Ui& ui) {
    scaled = phone_two_run_line(ui, rect, "Europe", "54 nations", true, 2.0f);
    plain = phone_two_run_line(ui, rect.translate({0, 100}), "Europe", "54 nations", false, 2.0f);
    note = phone_note_galley(ui.ctx(), "Heavy for phones: 9 million tiles, a lot for the phone to draw.", ui::Color32::from_rgb(255, 92, 92),
                             80, 2, 1.0f);
  });
  EXPECT_TRUE(shows(WidgetType::Label, "Europe \u00b7 54 nations"));
  EXPECT_NEAR(scaled.center().y, rect.center().y, 0.01);
  EXPECT_FLOAT_EQ(scaled.min.x, rect.min.x);
  EXPECT_GT(scaled.height(), plain.height());  // 13 x 2 points against a plain 12
  ASSERT_TRUE(note);
  EXPECT_EQ(note->rows.size(), 2u);
  // Cut after a whole word, with "…".
  const std::string full = "Heavy for phones: 9 million tiles, a lot for the phone to draw.";
  std::string shown = note->text();
  ASSERT_TRUE(shown.ends_with("\u2026")) << shown;
  shown.erase(shown.size() - std::string_view("\u2026").size());
  EXPECT_TRUE(full.starts_with(shown) && full[shown.size()] == ' ') << shown;
}

// Under the lobby's map grid: the start plan's texts, or the heavy-map warning in their place.
TEST_F(PhoneSetupPanel, TheMatchPanesNotesUnderTheGrid) {
  lobby_ = true;
  setup_.mode = sim::Mode::Whiteout;
  const std::vector<std::string> maps = map_choice_list(hud_, static_cast<u8>(sim::Mode::Whiteout));
  ASSERT_FALSE(maps.empty());
  setup_.map = maps.front();
  setup_.resolution = sim::Resolution::Quarter;
  setup_.nations = 3;
  setup_.tribes = 0;
  open(PANE_MATCH);
  const std::optional<sim::Starts> plan = mode_places_data(setup_, 1);
  ASSERT_TRUE(plan);
  const std::vector<std::string> variants = places_caption_variants(*plan);
  EXPECT_TRUE(std::ranges::any_of(variants, [&](const std::string& t) { return shows(WidgetType::Label, t); }));
  EXPECT_TRUE(shows_text("How this mode works"));  // outside Classic the mode's rules are a tap away
  setup_.mode = sim::Mode::Classic;
  setup_.map = "world";
  setup_.resolution = sim::Resolution::Full;
  open(PANE_MATCH);
  const std::optional<std::string> warning = setup_heavy_map_warning(hud_, setup_, true);
  ASSERT_TRUE(warning);
  EXPECT_TRUE(shows(WidgetType::Label, *warning));
}

// The YOUR TEAM line: the player's team marked "you", the nations dealt to the
// team with the fewest members (the first on a tie), who plays on no team.
TEST(PhoneTeamLine, TeamsNationsAndWhoStaysOutside) {
  struct Case {
    u8 team;
    bool automatic;
    u32 nations, tribes;
    u8 count;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {0, false, 3, 0, 2, {"Red: you + 1 nation", "Blue: 2 nations"}},
      {1, true, 3, 0, 2, {"Red: 2 nations", "Blue: you + 1 nation"}},
      {1, false, 12, 20, 3, {"Red: 5 nations", "Blue: you + 3 nations", "Green: 4 nations", "tribes on no team"}},
      {0, false, 0, 5, 2, {"Red: you", "Blue: nobody", "tribes on no team"}},
      {3, false, 2, 0, 4, {"Red: 1 nation", "Blue: 1 nation", "Green: nobody", "Purple: you"}},
      // A team past the count (never stored so) seats the player on the first.
      {5, true, 1, 0, 2, {"Red: you", "Blue: 1 nation"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(team_line(c.team, c.automatic, c.nations, c.tribes, c.count), c.want) << int(c.team) << " " << c.nations;
}

// The Outside Threat line: 1 to 8 players, the bell 10 minutes after the
// arrival, 20 on the world where three waves come.
TEST(PhoneNeighboursSummary, PlayersAndTheMinutesToTheBell) {
  EXPECT_EQ(neighbours_summary("switzerlandneighbours", 15), "1\u20138 \u00b7 25 min");
  EXPECT_EQ(neighbours_summary("europe", 5), "1\u20138 \u00b7 15 min");
  EXPECT_EQ(neighbours_summary("world", 15), "1\u20138 \u00b7 35 min");
  EXPECT_EQ(neighbours_summary("world", 20), "1\u20138 \u00b7 40 min");
  // The mode texts' facts line of the Outside Threat card is that line.
  EXPECT_EQ(mode_card_facts("world", 15), "1\u20138 \u00b7 35 min");
  EXPECT_EQ(mode_card_facts("europe", 5), "1\u20138 \u00b7 15 min");
}

// The lobby's Match pane: Outside Threat's summary beside its title.
TEST_F(PhoneSetupPanel, TheMatchPaneSumsUpOutsideThreat) {
  lobby_ = true;
  setup_.mode = sim::Mode::Neighbours;
  setup_.map = "switzerlandneighbours";
  setup_.arrival_minute = 10;
  open(PANE_MATCH);
  EXPECT_TRUE(shows(WidgetType::Label, "Outside Threat"));
  EXPECT_TRUE(shows(WidgetType::Label, "1\u20138 players \u00b7 20 min"));
}

// The panes list the installed built-in maps in their order, then any other
// installed map, whatever its name; only Classic plays on those.
TEST_F(PhoneSetupPanel, AMapOfItsOwnFollowsTheBuiltInMaps) {
  hud_.map_folders = {"aaland", "world", "europe", "switzerland"};
  EXPECT_EQ(map_choice_list(hud_, static_cast<u8>(sim::Mode::Classic)),
            (std::vector<std::string>{"europe", "switzerland", "world", "aaland"}));
  EXPECT_EQ(map_choice_list(hud_, static_cast<u8>(sim::Mode::Whiteout)), (std::vector<std::string>{"switzerland"}));
}

// Grid cells: a cell spanning two columns covers them and the gap between.
// The tab row's widths: a chip's width of the label, 22 s more with an icon.
TEST_F(PhoneSetupPanel, TheTabRowsItemWidths) {
  const PhoneTabItem items[] = {{"BUILD", true}, {"WAR", false}, {"", false}};
  std::vector<f32> w2, none;
  f32 build = 0, war = 0, empty = 0;
  h_->frame([&](ui::Ui& ui) {
    w2 = item_widths(items, ui, 2.0f);
    none = item_widths({}, ui, 2.0f);
    build = phone_chip_width(ui, "BUILD", 2.0f, false);
    war = phone_chip_width(ui, "WAR", 2.0f, false);
    empty = phone_chip_width(ui, "", 2.0f, false);
  });
  ASSERT_EQ(w2.size(), 3u);
  EXPECT_FLOAT_EQ(w2[0], build + 44);
  EXPECT_FLOAT_EQ(w2[1], war);
  EXPECT_FLOAT_EQ(w2[2], empty);
  EXPECT_TRUE(none.empty());
}

TEST(PhoneGridRects, CellsByColumnRowAndSpan) {
  const ui::GridCell cells[] = {{0, 0, 1}, {2, 1, 2}, {1, 3, 1}};
  const std::vector<ui::Rect> r = grid_rects(cells, {10, 20}, 100, 40, 8);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0], (ui::Rect{{10, 20}, {110, 60}}));
  EXPECT_EQ(r[1], (ui::Rect{{226, 68}, {434, 108}}));
  EXPECT_EQ(r[2], (ui::Rect{{118, 164}, {218, 204}}));
  EXPECT_TRUE(grid_rects({}, {0, 0}, 100, 40, 8).empty());
  // The lobby's three-column grid and the map pane's grid are such cells.
  const std::vector<ui::Rect> three = three_column_grid({0, 0}, 314, 1, 4);
  ASSERT_EQ(three.size(), 4u);
  EXPECT_EQ(three[3], (ui::Rect{{0, 87}, {100, 167}}));
  const MapPaneColumns cols = map_pane_columns(700, 300, 10, 1);
  const std::vector<ui::Rect> map = map_pane_cells(cols, {5, 5}, 1, 10);
  ASSERT_EQ(map.size(), 10u);
  EXPECT_EQ(map[5].min, (ui::Pos2{5 + cols.cell_width + 7, 5 + cols.cell_height + 7}));
  EXPECT_EQ(map[9].min.y, 5 + 2 * (cols.cell_height + 7));
}

TEST_F(PhoneSetupPanel, ThePhoneSetupPageSettlesItsSetUpBeforeDrawingIt) {
  hud_.map_folders = PHONE_SETUP_MAPS;
  struct Case {
    std::string_view name;
    sim::Mode mode;
    bool check_map;
    u32 arrival;
    std::string map;
    u32 arrival_after;
  } cases[] = {
      {"an arrival of 12 minutes", sim::Mode::Classic, false, 12, "europe", 15},
      {"an arrival of 20 minutes", sim::Mode::Classic, false, 20, "europe", 20},
      {"a map the mode does not offer, checked", sim::Mode::TourDeSuisse, true, 10, "switzerland", 10},
      {"the same map, unchecked", sim::Mode::TourDeSuisse, false, 10, "europe", 10},
  };
  for (const Case& c : cases) {
    setup_.mode = c.mode;
    setup_.map = "europe";
    setup_.arrival_minute = c.arrival;
    h_->frame([&](ui::Ui& ui) { phone_setup_page(ui, hud_, setup_, c.check_map, false, false, actions_); });
    EXPECT_EQ(setup_.map, c.map) << c.name;
    EXPECT_EQ(setup_.arrival_minute, c.arrival_after) << c.name;
  }
}

}  // namespace
}  // namespace wq::hud

// The start plan under the Map and Match panes: only Whiteout, Capture the flag
// and Tour de Suisse have one; its two texts, the short one first.
TEST_F(PhoneSetupPanel, TheStartPlanOfTheModesWithPlacesAndItsTwoTexts) {
  setup_.mode = sim::Mode::Classic;
  EXPECT_FALSE(start_plan_for_setup(setup_, 1));
  setup_.mode = sim::Mode::Whiteout;
  const std::vector<std::string> maps = map_choice_list(hud_, static_cast<u8>(sim::Mode::Whiteout));
  ASSERT_FALSE(maps.empty());
  setup_.map = maps.front();
  EXPECT_EQ(start_plan_for_setup(setup_, 1), mode_places_data(setup_, 1));

  sim::Starts cities;
  cities.stages = {{"Bern", 40, 40, 4}, {"Thun", 41, 41, 4}};
  sim::Starts fixed;
  fixed.points = {{10, 10, "North"}, {90, 50, "East"}, {50, 90, "South"}};
  const std::pair<const sim::Starts*, std::pair<std::string, std::string>> cases[] = {
      {&cities, {"2 cities, lit in this order", "2 cities, lit in this order; no start inside 1.5 times a city's circle"}},
      {&fixed, {"3 fixed starts", "3 fixed starts, dealt when the match begins"}},
  };
  for (const auto& [plan, want] : cases) EXPECT_EQ(start_plan_texts(*plan), want);
}

// The AI PLAYERS steppers: a tap on "+" counts one more nation; in a read-only
// set-up the row is faded and ignores the tap.
TEST_F(PhoneSetupPanel, TheAiStepperCountsAndALockedRowIgnoresIt) {
  for (const bool editable : {true, false}) {
    editable_ = editable;
    setup_.nations = 12;
    open(PANE_OPPONENTS);
    EXPECT_TRUE(shows(WidgetType::Slider, "Nations 12"));
    const ui::WidgetReport* plus = h_->report(WidgetType::Button, "+");
    ASSERT_TRUE(plus);
    EXPECT_EQ(plus->info.enabled, editable);
    tap(WidgetType::Button, "+");
    EXPECT_EQ(setup_.nations, editable ? 13u : 12u) << editable;
  }
}

// In a Whiteout lobby "AI on its own" shows chosen whatever the set-up holds,
// and "AI joins teams" carries its reason.
TEST_F(PhoneSetupPanel, WhiteoutKeepsTheAiOnItsOwn) {
  lobby_ = true;
  setup_.mode = sim::Mode::Whiteout;
  setup_.sides = game::Sides::Teams;
  setup_.team_count = 2;
  setup_.ai_on_own = false;
  open(PANE_OPPONENTS);
  const ui::WidgetReport* own = h_->report(WidgetType::SelectableLabel, "AI on its own");
  ASSERT_TRUE(own);
  EXPECT_EQ(own->info.selected, std::optional<bool>(true));
  tap(WidgetType::SelectableLabel, "AI joins teams");
  EXPECT_FALSE(setup_.ai_on_own);
  ASSERT_TRUE(hud_.panel_toast);
  EXPECT_EQ(hud_.panel_toast->text, game::shorten_for_phone("In Whiteout the AI is always on its own"));
}

// The lobby screens' host of the set-up panel brings the set-up within its
// mode's rules before either form draws it: an arrival of 12 minutes becomes
// 15, 20 stays, on the desktop layout and the touch one alike.
TEST_F(PhoneSetupPanel, TheLobbyHostSettlesTheSetUpInEitherForm) {
  struct Case {
    u8 layout;
    u32 arrival;
    u32 want;
  };
  for (const Case& c : {Case{0, 12, 15}, Case{0, 20, 20}, Case{2, 12, 15}, Case{2, 20, 20}}) {
    hud_.layout_class = c.layout;
    setup_.arrival_minute = c.arrival;
    h_->frame([&](ui::Ui& ui) { setup_panel_host(ui, hud_, setup_, true, true, actions_); });
    EXPECT_EQ(setup_.arrival_minute, c.want) << "layout " << int(c.layout) << ", arrival " << int(c.arrival);
  }
}

}  // namespace
}  // namespace wq::hud

namespace wq::hud {
namespace {

// The rail's cards: the selected one pressed with its light bar and no
// subtitle, the others plain with their subtitle in dim; every card has its
// 1-point edge.
TEST(PhoneRail, CardsBarAndSubtitles) {
  ui::testing::Harness h{{400, 300}};
  const f32 s = 1.5f;
  const std::vector<ui::Rect> rects{ui::Rect::from_min_size({10, 10}, {180, 66}),
                                    ui::Rect::from_min_size({10, 86}, {180, 66})};
  const std::vector<RailEntry> entries{{"Map", {"Alps", "60 x 40"}}, {"Rules", {"Classic"}}};
  const ui::LayerId layer{ui::Order::Background, ui::Id::make("rail_test")};
  std::vector<ui::Shape> shapes;
  for (int i = 0; i < 2; ++i)
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Ui ui(ctx, layer, layer.id, ctx.screen_rect());
      (void)phone_rail_entries(ui, s, rects, entries, 0);
      shapes.clear();
      for (const ui::ClippedShape& c : ctx.graphics().list(layer)) shapes.push_back(c.shape);
    });
  std::vector<ui::Color32> fills, edges;
  std::optional<ui::Rect> bar;
  for (const ui::Shape& shape : shapes)
    if (const auto* r = std::get_if<ui::RectShape>(&shape)) {
      if (r->stroke.width > 0) edges.push_back(r->stroke.color);
      else if (r->rect.width() < 10) bar = r->rect;
      else fills.push_back(r->fill);
    }
  EXPECT_EQ(fills, (std::vector<ui::Color32>{ui::Color32::from_rgb(46, 56, 80), ui::Color32::from_rgb(30, 37, 54)}));
  EXPECT_EQ(edges, (std::vector<ui::Color32>(2, ui::Color32::from_rgb(58, 68, 92))));
  ASSERT_TRUE(bar);
  EXPECT_FLOAT_EQ(bar->min.x, 11);
  EXPECT_FLOAT_EQ(bar->max.x, 10 + 3 * s);
  EXPECT_FLOAT_EQ(bar->min.y, 10 + 5 * s);
  EXPECT_FLOAT_EQ(bar->max.y, 76 - 5 * s);
  // Only the second card, not the selected one, shows its subtitle.
  usize dim = 0;
  for (const ui::Shape& shape : shapes)
    if (const auto* t = std::get_if<ui::TextShape>(&shape))
      if (t->galley->text().find("Classic") != std::string::npos) ++dim;
  EXPECT_EQ(dim, 1u);
  EXPECT_FALSE(h.report(ui::WidgetType::Label, "Alps \u00b7 60 x 40"));
}

}  // namespace
}  // namespace wq::hud
