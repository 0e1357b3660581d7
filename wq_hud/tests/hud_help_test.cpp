// "How to play": which page holds an entry, the pages' rows with the game's
// figures and their touch wording, the Why not rows, the culture pages' texts,
// when the scroll starts at the top, and the sheet through the headless GUI:
// the index, a page, "Back", a target opening its page, and closing.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "wq_game/maps/catalogue.h"
#include "wq_hud/cards/culture_rows.h"
#include "wq_hud/cultures/face.h"
#include "wq_hud/feed/why_not.h"
#include "wq_hud/front/pages/mode_texts.h"
#include "wq_hud/help/culture_card.h"
#include "wq_hud/help/page.h"
#include "wq_hud/help/refusals.h"
#include "wq_hud/help/rows.h"
#include "wq_hud/help/sections.h"
#include "wq_hud/help/topics.h"
#include "wq_hud/help/window.h"
#include "wq_hud/hud.h"
#include "wq_hud/tests/tree_map_modes.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/scroll_area.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

namespace t = help_topic;
using ui::WidgetType;

std::map<std::string, std::string> rows_of(u8 topic, bool touch) {
  const ui::CellScope<bool> flag(ui::touch_layout_flag(), touch);
  std::map<std::string, std::string> out;
  for (const HelpSection& s : help_page_sections(topic, touch))
    for (const HelpRow& r : s.rows) out[r.label] = r.text;
  return out;
}

TEST(HelpTopics, WhichPageHoldsAnEntry) {
  struct Case {
    const char* name;
    bool touch;
    u8 topic;
  };
  const Case cases[] = {
      {"City", false, t::BUILDINGS},
      {"The Wanderburg", false, t::BUILDINGS},
      {"under attack", false, t::WHY_NOT},
      {"Under attack", false, HELP_INDEX},
      {"Modes", false, t::MODES},
      {"Outside Threat", false, t::MODES},
      {"Réduit", false, 3},
      {"Poland", false, 2},
      {"  north   korea ", false, 6},
      {"  bombs ", false, t::BOMBS},
      {"Rising whine", false, t::SOUNDS},
      {"Esc", false, t::MOUSE_AND_KEYS},
      {"mouse and keys", true, HELP_INDEX},
      {"Pinch", true, t::TOUCH_SCREEN},
      {"Pinch", false, HELP_INDEX},
      {"nothing of the sort", false, HELP_INDEX},
  };
  for (const Case& c : cases) {
    const ui::CellScope<bool> flag(ui::touch_layout_flag(), c.touch);
    EXPECT_EQ(topic_for_name(c.name, c.touch), c.topic) << '"' << c.name << "\" touch " << c.touch;
  }
  EXPECT_FALSE(help_topic_has_row(t::MODES, "modes", false));
  EXPECT_FALSE(help_topic_has_row(0, "None", false)) << "topic 0 holds no row";
  EXPECT_TRUE(help_topic_has_row(3, "Réduit", false));
  EXPECT_FALSE(help_topic_has_row(2, "Réduit", false));
  EXPECT_TRUE(help_topic_has_row(t::CULTURES, "Cultures", false));
  EXPECT_FALSE(help_topic_has_row(t::FRONTS, "Cultures", false));

  const std::vector<HelpTopic> desk = help_index_topics(false), touch = help_index_topics(true);
  static_assert(sizeof(HelpTopic) == 1, "a help topic is stored in one byte");
  ASSERT_EQ(desk.size(), 18u);
  EXPECT_EQ(desk.back(), t::MOUSE_AND_KEYS);
  EXPECT_EQ(touch.back(), t::TOUCH_SCREEN);
  EXPECT_EQ(help_topic_title(4), "Greece");
  EXPECT_EQ(help_topic_group(2), help_topic_group(5)) << "the culture pages share a group";
}

TEST(HelpSections, FiguresAndTouchWording) {
  const auto desk = rows_of(t::BUILDINGS, false);
  EXPECT_NE(desk.at("City").find("by 250K"), std::string::npos) << desk.at("City");
  EXPECT_NE(desk.at("SAMs").find("reloads for 2:30"), std::string::npos);
  EXPECT_NE(desk.at("SAMs").find("101 at level 2"), std::string::npos);
  EXPECT_NE(desk.at("The Wanderburg").find("wears it through in 160 s, and nothing under 53 s"), std::string::npos)
      << desk.at("The Wanderburg");
  EXPECT_NE(desk.at("The Wanderburg").find("takes 50% of its plating"), std::string::npos);
  EXPECT_NE(rows_of(t::LANDING_BOATS, false).at("Warship").find("1.0K health"), std::string::npos);
  const auto sats = rows_of(t::SATELLITES, false).at("Satellites");
  EXPECT_NE(sats.find("fires again 2:00 later and a propaganda craft 2:00"), std::string::npos) << sats;
  EXPECT_NE(sats.find("30 tiles a second"), std::string::npos);
  // The rows whose figures the simulation owns, in full.
  const auto sea = rows_of(t::LANDING_BOATS, false);
  const std::pair<std::string, std::string_view> full[] = {
      {sea.at("Landing boats"),
       "B, then click their shore: lands troops across the sea, up to 3 of yours afloat at once; the boat leaves from "
       "your coast nearest to the beach by water, or from a port of yours when it is about as near"},
      {sea.at("Warship"),
       "1.0K health; guards 150 tiles around its patrol point, its guns reach 80; a combat chase stays within 100, a "
       "trade ship hunt may finish within 180; docked at a port it mends"},
      {sea.at("Trade ships"),
       "with a port of yours, a warship hunts enemy trade ships within 150 tiles of its patrol point, 3 tiles a tick, "
       "and takes one as a prize when it comes alongside; one sailing along a coast is safe from the hunt, and a "
       "foreign warship or a landing boat within the gun's reach comes first"},
      {sea.at("Warning shot"),
       "with the Warning Shots project, a warship hunting a trade ship within 60 tiles first fires a warning shot; a "
       "hit stops the ship for 6 seconds, even close to a coast, so the warship can come alongside and take it; the "
       "shot harms nothing, and one warning shot a voyage"},
      {sats,
       "launched from a Launch Pad (the Arsenal's Laser and Jam tiles launch them too), a craft flies over the map at "
       "30 tiles a second to where you send it: a war board row's Laser button sends your laser over that fight (20% "
       "of an attack on you burns, or the ground ahead of your push), J aims it at a place, P or Jam sends a "
       "propaganda craft to jam a realm. A launch takes 30 s and a craft acts 30 s after it is up; a laser's run is "
       "told to everyone 12 s before it fires and a jam 15 s before it lands, counted down on the map, and a level-2 "
       "anti-satellite SAM within 90 tiles can shoot it down then. A laser fires again 2:00 later and a propaganda "
       "craft 2:00, and no realm is jammed more than once a minute"},
  };
  for (const auto& [text, expected] : full) EXPECT_EQ(text, expected);

  // The touch flag changes exactly these rows.
  const std::vector<std::pair<u8, std::string>> changed = {
      {t::ATTACK_SHARE, "Attack share"}, {t::LANDING_BOATS, "Landing boats"}, {t::BUILDINGS, "The Wanderburg"},
      {t::RESEARCH, "Queue"},            {t::BOMBS, "Bombs"},                 {t::ALLIANCES, "Alliances"},
      {t::AIR, "Air"},                   {t::SOUNDS, "Paper and clicks"}};
  for (u8 topic = t::FRONTS; topic <= t::SOUNDS; ++topic) {
    if (topic == t::MODES || topic == t::CULTURES) continue;
    const auto a = rows_of(topic, false), b = rows_of(topic, true);
    for (const auto& [label, text] : a) {
      const bool listed = std::ranges::any_of(changed, [&](const auto& c) { return c.first == topic && c.second == label; });
      if (listed) EXPECT_NE(text, b.at(label)) << label;
      else EXPECT_EQ(text, b.at(label)) << label;
    }
  }
  EXPECT_NE(rows_of(t::ALLIANCES, true).at("Alliances").find("wait 30 s"), std::string::npos);

  // Research's paths leave out what the Air page shows; the drawn pages have no sections.
  for (const HelpSection& s : help_page_sections(t::RESEARCH, false))
    for (const HelpRow& r : s.rows)
      for (const HelpRow& a : air_help_rows()) EXPECT_NE(r.label, a.label);
  for (const u8 topic : {t::MODES, t::CULTURES, u8{2}}) EXPECT_TRUE(help_page_sections(topic, false).empty());

  // The keys: "The mouse", then the key table's groups; Orders ends with "U".
  const std::vector<HelpSection> keys = help_page_sections(t::MOUSE_AND_KEYS, false);
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys[0].heading, "The mouse");
  EXPECT_EQ(keys[0].rows.size(), 11u);
  EXPECT_EQ(keys[0].rows.front(), (HelpRow{"Click", "enemy land attacks it, your land builds, your unit opens its card"}));
  EXPECT_EQ(keys[0].rows.back().label, "Same key again");
  EXPECT_EQ(keys[2].heading, "Orders");
  EXPECT_EQ(keys[2].rows.size(), 13u);
  EXPECT_EQ(keys[2].rows.back().label, "U");
  EXPECT_EQ(keys[4].rows.back().label, "Space, online");
  EXPECT_EQ(keys[4].rows[0].label, "Space");
}

TEST(HelpWhyNot, EveryRefusalHasItsExplanation) {
  const std::vector<HelpRow> rows = refusal_help_rows();
  ASSERT_EQ(rows.size(), WHY_NOT_ROWS);
  for (usize i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].label, why_not_keys[i]);
    EXPECT_FALSE(rows[i].text.empty()) << rows[i].label;
  }
  EXPECT_EQ(rows[4].label, "under attack");
  auto text = [&](std::string_view label) {
    return std::ranges::find_if(rows, [&](const HelpRow& r) { return r.label == label; })->text;
  };
  EXPECT_EQ(text("no such player"), text("player is gone"));
  EXPECT_EQ(text("no gun to hold"), text("that has no gun to hold"));
  EXPECT_EQ(text("not enough gold"), "You do not have enough gold in hand for this yet.");
  const std::vector<HelpSection> page = help_page_sections(t::WHY_NOT, false);
  ASSERT_EQ(page.size(), 1u);
  EXPECT_NE(page[0].kind, 0) << "drawn stacked";
}

TEST(HelpCulturePages, ItemUniqueAndNationsTexts) {
  EXPECT_EQ(culture_item_help_text(1).rfind("Starts with 0 of 3; one more every 6 minutes", 0), 0u)
      << culture_item_help_text(1);
  EXPECT_NE(culture_item_help_text(4).find("within 200 tiles by sea") , std::string::npos);
  EXPECT_NE(culture_item_help_text(4).find("only 7.5% of home troops"), std::string::npos);
  EXPECT_NE(culture_unique_help_text(2).find("\"CAVALRY +15%\""), std::string::npos) << culture_unique_help_text(2);
  EXPECT_NE(culture_unique_help_text(5).find("with 15 fighters ready"), std::string::npos);
  EXPECT_TRUE(culture_unique_help_text(1).empty());
  EXPECT_TRUE(culture_unique_help_text(4).empty());
  EXPECT_TRUE(culture_nations_help_text(1).empty());
  EXPECT_EQ(culture_nations_help_text(4), "Greek nations settle tribe shores across the water.");
  // The figures the simulation owns, in full.
  const std::pair<std::string, std::string_view> full[] = {
      {culture_item_help_text(4),
       "Aim at an enemy coast within 200 tiles by sea of one of your ports. Everyone sees the countdown. Under "
       "an enemy post, only 7.5% of home troops land. A Camp is raised only if you hold its empty site and "
       "posts are enabled. No landing boat is made. Changed friendly or lost ground fizzles; the charge stays "
       "spent. Starts with 2 of 3; one more every 10 minutes, on a clock that runs from the land claim even "
       "while you are full."},
      {culture_item_help_text(5),
       "Only the target and realms at war with you or under an embargo are hit. A SAM of theirs at level 2 or "
       "more whose ring covers the target shoots the bombers down, and the charge is gone. A fortress takes "
       "one hit; the Gotthard falls to a second. Your fighters are not spent. Starts with 2 of 3; one more "
       "every 7 minutes, on a clock that runs from the land claim even while you are full."},
      {culture_unique_help_text(2),
       "A Polish attack with at least half its front on a realm's plains wears \"CAVALRY +15%\" over its "
       "troops on the map."},
      {culture_unique_help_text(3),
       "It is free, and its shells fall on the largest attack in reach. Its tile cannot be taken by land. The "
       "atom bombs must burst within 12 tiles of it, the hydrogen bomb within 80. The siege: enemy attacks in "
       "its ring with twice the troops you hold there; below that it falls back at half the pace. It is never "
       "rebuilt."},
      {culture_unique_help_text(6),
       "He stands on your start with his Bunker and walks your own land where you click. In the Bunker he is "
       "safe while it stands, and his eye is on all your land; it takes 2 hits (an atom bomb within 12 tiles "
       "counts one, a hydrogen bomb within 80 two, a MIRV warhead within 12 two, a Freedom Delivery one), "
       "falls when you hold no land within 5 tiles of it, moves once to a City and is never rebuilt. He cannot "
       "die in the first 5 minutes. After them, when an enemy takes his tile he steps to your nearest land "
       "within 12 tiles; with none there, he is lost. He dies if the inner ring of an atom bomb or a MIRV "
       "warhead, or any hydrogen bomb, reaches him out of the bunker, or if bombs or bombers bring the bunker "
       "down with him inside; overrun, it lets him out by a tunnel to a City far from it. Everyone is told "
       "when enemy troops come within 30, 20 and 10 tiles of him. Mourning him lasts 30 s: no new attacks, "
       "defence x0.75, no growth. His Sister then takes over at your largest City and cannot die for 60 s; "
       "after that she slips away the same way. If she dies, your realm collapses as a surrender does."},
      {culture_unique_help_text(5),
       "The airfield stands when the match starts, a level-1 airport with 15 fighters ready. It is an ordinary "
       "airport: an enemy who takes it keeps it, and your next airport costs what a first one does."},
  };
  for (const auto& [text, expected] : full) EXPECT_EQ(text, expected);
}

TEST(HelpScroll, WhenAPageStartsAtItsTop) {
  struct Case {
    const char* what;
    std::optional<u8> previous;
    u8 topic;
    std::optional<std::string_view> target;
    bool keeps;
  };
  const Case cases[] = {
      {"the first frame", std::nullopt, t::BOMBS, std::nullopt, false},
      {"the same page", t::BOMBS, t::BOMBS, std::nullopt, true},
      {"index to index", HELP_INDEX, HELP_INDEX, std::nullopt, true},
      {"another page", t::BOMBS, t::BUILDINGS, std::nullopt, false},
      {"a row of the page shown", t::BUILDINGS, t::BUILDINGS, "City", true},
      {"Modes always starts at the top", t::MODES, t::MODES, "Modes", true},
      {"one culture to another", u8{2}, u8{3}, std::nullopt, false},
      {"the same culture", u8{2}, u8{2}, std::nullopt, true},
  };
  for (const Case& c : cases) EXPECT_EQ(help_keeps_scroll(c.previous, c.topic, c.target), c.keeps) << c.what;
}

// The culture detail card and the help's rows, through the headless GUI.
class HelpCard : public ::testing::Test {
 protected:
  void SetUp() override {
    h_ = std::make_unique<ui::testing::Harness>(ui::Vec2{900, 700});
    ui::install_fonts(h_->ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  }
  void draw(const std::function<void(ui::Ui&)>& body) {
    for (int i = 0; i < 2; ++i) h_->frame([&](ui::Ui& ui) { body(ui); });
  }
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_->last().platform_output.widgets)
      if (w.info.typ == WidgetType::Label) out.push_back(w.info.label);
    return out;
  }
  const ui::WidgetReport* label(std::string_view text) const { return h_->report(WidgetType::Label, text); }
  std::unique_ptr<ui::testing::Harness> h_;
};

// A page's header row: "Back" as a themed button (a touch button at the touch
// scale when there is one), the topic's icon square and its title.
TEST_F(HelpCard, ThePageHeaderRowBySize) {
  struct Case {
    const char* what;
    std::optional<f32> touch;
    f32 back_height;
  };
  const Case cases[] = {{"desktop", std::nullopt, 32}, {"touch at 1.5", 1.5f, 72}};
  for (const Case& c : cases) {
    bool back = false;
    draw([&](ui::Ui& ui) { ui.horizontal([&](ui::Ui& row) { help_page_header_row(row, t::BOMBS, c.touch, back); }); });
    const ui::WidgetReport* button = h_->report(WidgetType::Button, "Back");
    ASSERT_TRUE(button) << c.what;
    EXPECT_FLOAT_EQ(button->rect.height(), c.back_height) << c.what;
    EXPECT_TRUE(label("Bombs")) << c.what;
    EXPECT_FALSE(back) << c.what;
  }
}

TEST_F(HelpCard, TopicCardsOneACodeInOrderAndTheClickedCodeWritten) {
  const std::array<u8, 3> codes{t::FRONTS, 4, t::WHY_NOT};
  u8 chosen = HELP_INDEX;
  const auto body = [&](ui::Ui& ui) {
    ui.horizontal([&](ui::Ui& row) { help_topic_cards(row, codes, {180, 60}, true, 2, chosen); });
  };
  draw(body);
  std::vector<std::string> names;
  for (const ui::WidgetReport& w : h_->last().platform_output.widgets)
    if (w.info.typ == WidgetType::Button) {
      names.push_back(w.info.label);
      EXPECT_EQ(w.rect.size(), (ui::Vec2{180, 60})) << w.info.label;
    }
  EXPECT_EQ(names, (std::vector<std::string>{"Fronts", "Greece", "Why not"}));
  EXPECT_EQ(help_topic_blurb(4), "NAVY \u00b7 PORTS") << "a culture's card carries its focus line";
  EXPECT_EQ(help_topic_blurb(0), "");
  EXPECT_EQ(chosen, HELP_INDEX) << "nothing chosen leaves the output alone";
  const ui::Pos2 at = h_->report(WidgetType::Button, "Greece")->rect.center();
  h_->move(at);
  h_->frame(body);
  h_->press(at);
  h_->frame(body);
  h_->release(at);
  h_->frame(body);
  EXPECT_EQ(chosen, u8{4});
}

TEST_F(HelpCard, TheCultureRowsSkipIdsWithoutACardAndReportTheClickedOne) {
  const std::array<u8, 4> ids{0, 2, 9, 6};
  std::optional<u8> picked;
  bool clicked = false;
  const auto body = [&](ui::Ui& ui) {
    ui.horizontal([&](ui::Ui& row) { clicked = culture_grid_row(row, ids, 200, 56, 1.5f, false, picked); });
  };
  draw(body);
  std::vector<std::pair<std::string, ui::Vec2>> faces;
  for (const ui::WidgetReport& w : h_->last().platform_output.widgets)
    if (w.info.typ == WidgetType::Button) faces.emplace_back(w.info.label, w.rect.size());
  ASSERT_EQ(faces.size(), 2u) << "ids 0 and 9 have no culture card";
  EXPECT_EQ(faces[0].first, "Poland");
  EXPECT_EQ(faces[1].first, "North Korea");
  for (const auto& [name, size] : faces) EXPECT_EQ(size, (ui::Vec2{200, 56})) << name;
  EXPECT_FALSE(picked);
  const ui::Pos2 at = h_->report(WidgetType::Button, "North Korea")->rect.center();
  h_->move(at);
  h_->frame(body);
  h_->press(at);
  h_->frame(body);
  h_->release(at);
  h_->frame(body);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(picked, u8{6});
}

TEST(HelpCulturePages, TheRoadAndTheRealmsInThisMatch) {
  std::vector<std::string> names;
  for (int i = 1; i <= 9; ++i) names.push_back("Realm " + std::to_string(i));
  EXPECT_EQ(in_this_match_text({}), "");
  EXPECT_EQ(in_this_match_text({names.begin(), names.begin() + 8}),
            "In this match: Realm 1, Realm 2, Realm 3, Realm 4, Realm 5, Realm 6, Realm 7, Realm 8");
  EXPECT_EQ(in_this_match_text(names),
            "In this match: Realm 1, Realm 2, Realm 3, Realm 4, Realm 5, Realm 6, Realm 7, Realm 8 and 1 more");
  for (u8 culture = 1; culture <= 6; ++culture) {
    const std::vector<RoadPart> road = culture_road_parts(culture);
    ASSERT_FALSE(road.empty()) << int(culture);
    EXPECT_LE(road.size(), 6u);
    EXPECT_EQ(road.front().text.substr(0, 3), "1\u00a0") << int(culture);
    EXPECT_EQ(std::ranges::count_if(road, [](const RoadPart& p) { return p.heritage; }), 1) << int(culture);
  }
  EXPECT_TRUE(culture_road_parts(0).empty());
}

TEST_F(HelpCard, TitlesHaveAFourthLineOnlyWithADescription) {
  for (u8 culture = 1; culture <= 6; ++culture) {
    const sim::CultureCard& card = *sim::culture_by_id(culture);
    const CultureColours colours = culture_colours(culture);
    draw([&](ui::Ui& ui) { culture_card_header(ui, 48, card, colours.c, colours.f, 1, {}); });
    std::vector<std::string> want{std::string(card.name), std::string(card.tagline), std::string(card.motto)};
    if (!card.description.empty()) want.emplace_back(card.description);
    EXPECT_EQ(labels(), want) << card.name;
  }
  EXPECT_EQ(culture_colours(0).c, ui::Color32::from_rgb(255, 179, 71)) << "no card: amber";
  EXPECT_EQ(culture_colours(7).c, ui::Color32::from_rgb(255, 179, 71));
  EXPECT_EQ(culture_colours(2).c, ui::Color32::from_rgb(196, 48, 74));
}

// In the touch layout the culture's name grows with the touch scale.
TEST_F(HelpCard, TheNameFollowsTheTouchScale) {
  const sim::CultureCard& card = *sim::culture_by_id(1);
  const CultureColours colours = culture_colours(1);
  f32 heights[2] = {0, 0};
  for (const bool touch : {false, true}) {
    const HelpTouch record{touch, 1.5f};
    draw([&](ui::Ui& ui) { culture_card_header(ui, 48, card, colours.c, colours.f, record.scale, record); });
    const ui::WidgetReport* name = label(card.name);
    ASSERT_TRUE(name);
    heights[touch ? 1 : 0] = name->rect.height();
  }
  EXPECT_GT(heights[1], heights[0] * 1.3f);
}

TEST_F(HelpCard, DesktopColumnsStayFixedAndTouchRowsStack) {
  const std::string long_term(60, 'W');
  const CultureInfoRow row{"ITEM", 3, "Click a realm to play it"};
  for (const bool touch : {false, true}) {
    const ui::CellScope<bool> flag(ui::touch_layout_flag(), touch);
    const HelpTouch record{touch, 1.5f};
    draw([&](ui::Ui& ui) {
      help_row(ui, long_term, "the explanation");
      rule_row(ui, "WIN", "Hold the most land", record);
      culture_rows(ui, row, record.scale, ui::Color32::from_rgb(200, 200, 200), {1, 3}, record);
    });
    const ui::WidgetReport* term = label(long_term);
    const ui::WidgetReport* text = label("the explanation");
    const ui::WidgetReport* caption = label("WIN");
    const ui::WidgetReport* rule = label("Hold the most land");
    const ui::WidgetReport* item = label("ITEM");
    ASSERT_TRUE(term && text && caption && rule && item) << ::testing::PrintToString(labels());
    const std::string worded = touch ? "Tap a realm to play it" : "Click a realm to play it";
    const ui::WidgetReport* item_text = label(worded);
    ASSERT_TRUE(item_text) << ::testing::PrintToString(labels());
    if (!touch) {
      EXPECT_LE(term->rect.width(), 132.5f) << "the first column never grows";
      EXPECT_GE(text->rect.min.x, term->rect.min.x + 132 - 0.5f);
      EXPECT_LT(text->rect.min.y, term->rect.max.y) << "the explanation sits beside the term";
      EXPECT_GT(rule->rect.min.x, caption->rect.min.x);
      EXPECT_LT(rule->rect.min.y, caption->rect.max.y);
      EXPECT_GE(item_text->rect.min.x, item->rect.min.x);
      EXPECT_LT(item_text->rect.min.y, item->rect.max.y);
    } else {
      EXPECT_GE(text->rect.min.y, term->rect.max.y) << "stacked";
      EXPECT_GE(rule->rect.min.y, caption->rect.max.y);
      EXPECT_GE(item_text->rect.min.y, item->rect.max.y);
      EXPECT_GT(rule->rect.height(), 13 * 1.5f) << "15 points times the scale";
    }
  }
}

// The ITEM row shows the item's shape after its label: one pip per charge the
// item holds at most, those it starts with filled in the soft colour; no other
// row shows one.
TEST_F(HelpCard, TheItemRowShowsTheItemsShape) {
  const ui::Color32 f = ui::Color32::from_rgb(200, 180, 120);
  struct Case {
    const char* what;
    CultureInfoRow row;
    ItemShape shape;
    usize filled, rings;
  };
  const Case cases[] = {
      {"an item of 1 of 3", {"ITEM", 3, "Play it"}, {1, 3}, 1, 2},
      {"a full item of 2", {"ITEM", 3, "Play it"}, {2, 2}, 2, 0},
      {"the PASSIVE row", {"PASSIVE", 0, "Always on"}, {1, 3}, 0, 0},
  };
  for (const Case& c : cases) {
    usize filled = 0, rings = 0;
    draw([&](ui::Ui& ui) {
      culture_rows(ui, c.row, 1, f, c.shape, HelpTouch{});
      filled = rings = 0;
      for (const ui::ClippedShape& shape : ui.ctx().graphics().list(ui.layer_id()))
        if (const auto* circle = std::get_if<ui::CircleShape>(&shape.shape)) {
          if (circle->fill == f && circle->radius == 3.6f) ++filled;
          if (circle->radius == 3.0f && circle->stroke.width == 1) ++rings;
        }
    });
    EXPECT_EQ(filled, c.filled) << c.what;
    EXPECT_EQ(rings, c.rings) << c.what;
  }
}

TEST_F(HelpCard, AColouredTextRowAndTheModeCardsNote) {
  for (const bool touch : {false, true}) {
    const ui::CellScope<bool> flag(ui::touch_layout_flag(), touch);
    ui::Rect left;
    draw([&](ui::Ui& ui) {
      left = ui.max_rect();
      colour_text_row(ui, "Click a realm first", ui::Color32::from_rgb(255, 92, 92));
      mode_help_card(ui, 0, "Click to pick it", std::nullopt, false);
    });
    const std::string row = touch ? "Tap a realm first" : "Click a realm first";
    const std::string note = touch ? "Tap to pick it" : "Click to pick it";
    const ui::WidgetReport* r = label(row);
    const ui::WidgetReport* n = label(note);
    ASSERT_TRUE(r && n) << "touch " << touch << ": " << ::testing::PrintToString(labels());
    if (!touch) {
      EXPECT_GE(r->rect.min.x, left.min.x + 132 - 0.5f) << "the desktop row's text column";
      EXPECT_GE(n->rect.min.x, left.min.x + 132) << "the card's note stands in that column too";
    } else {
      EXPECT_LT(r->rect.min.x, left.min.x + 1) << "on touch the text takes the whole width";
      EXPECT_LT(n->rect.min.x, left.min.x + 40);
    }
  }
}

// The Modes page's cards stand as one column: each takes the page's whole
// width, a short card (a mode still to come) as wide as a long one.
TEST_F(HelpCard, TheModeCardsTakeThePagesWholeWidth) {
  ui::Rect page;
  draw([&](ui::Ui& ui) {
    page = ui.max_rect();
    mode_help_card(ui, 1, {}, std::nullopt, false);
    mode_help_card(ui, 5, {}, std::nullopt, true);
  });
  std::vector<ui::Rect> cards;
  for (const ui::ClippedShape& c : h_->ctx().graphics().list({ui::Order::Background, ui::Id::make("root")}))
    if (const auto* r = std::get_if<ui::RectShape>(&c.shape);
        r && (r->fill == ui::Color32::from_rgb(30, 37, 54) || r->fill == ui::Color32::from_rgb(20, 24, 34)))
      cards.push_back(r->rect);
  ASSERT_EQ(cards.size(), 2u);
  for (const ui::Rect& card : cards) {
    EXPECT_FLOAT_EQ(card.min.x, page.min.x);
    EXPECT_NEAR(card.max.x, page.max.x, 1.0f);
  }
}

TEST_F(HelpCard, AnIndentedParagraphStartsAtItsIndentAndWrapsInTheRest) {
  const std::string text =
      "Take their land back: it slows their growth, and their land is dear to take while their army is big.";
  const auto drawn = [&](f32 indent) {
    draw([&](ui::Ui& ui) {
      const ui::Rect at = ui.available_rect_before_wrap();
      ui::Ui column = ui.child_ui(ui::Rect::from_min_size(at.min, {300, 400}), ui::Layout::top_down(ui::Align::Min));
      rule_paragraph(column, indent, text, ui::Color32::from_rgb(196, 204, 222), {});
    });
    const ui::WidgetReport* para = label(text);
    EXPECT_TRUE(para) << ::testing::PrintToString(labels());
    return para ? para->rect : ui::Rect{};
  };
  const ui::Rect plain = drawn(0);
  EXPECT_LE(plain.max.x, plain.min.x + 300.5f) << "wrapped in the width";
  EXPECT_GT(plain.height(), 2 * 13) << "more than one row";
  struct Case {
    std::string_view name;
    f32 indent;
    f32 shift;
  };
  const Case cases[] = {
      {"a whole indent", 24, 24},
      {"snapped to a 32nd", 10.01f, 10},
  };
  for (const Case& c : cases) {
    const ui::Rect r = drawn(c.indent);
    EXPECT_FLOAT_EQ(r.min.x - plain.min.x, c.shift) << c.name;
    EXPECT_LE(r.max.x, plain.min.x + 300.5f) << c.name << ": wrapped in what is left";
  }
}

class HelpSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    h_ = std::make_unique<ui::testing::Harness>(ui::Vec2{1280, 900});
    ui::install_fonts(h_->ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    hud_.open_sheet = 4;
  }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) h_->frame_ctx([&](ui::Context& ctx) { hud_help_sheet(ctx, hud_, false); });
  }
  std::vector<std::string> labels(WidgetType type) const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_->last().platform_output.widgets)
      if (w.info.typ == type) out.push_back(w.info.label);
    return out;
  }
  bool shows(WidgetType type, std::string_view text) const {
    const auto all = labels(type);
    return std::ranges::find(all, text) != all.end();
  }
  void click(WidgetType type, std::string_view label) {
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
  std::unique_ptr<ui::testing::Harness> h_;
  Hud hud_;
};

TEST_F(HelpSheet, IndexPageBackAndClose) {
  frames();
  EXPECT_TRUE(shows(WidgetType::Label, "How to play"));
  for (const u8 topic : help_index_topics(false))
    EXPECT_TRUE(shows(WidgetType::Button, help_topic_title(topic))) << help_topic_title(topic);
  EXPECT_FALSE(shows(WidgetType::Button, "The touch screen"));
  click(WidgetType::Button, "Bombs");
  EXPECT_EQ(hud_.help_topic, t::BOMBS);
  EXPECT_TRUE(shows(WidgetType::Button, "Back"));
  EXPECT_TRUE(shows(WidgetType::Label, "Bombs"));
  click(WidgetType::Button, "Back");
  EXPECT_EQ(hud_.help_topic, HELP_INDEX);
  click(WidgetType::Button, "Close");
  EXPECT_EQ(hud_.open_sheet, 0);
}

// The desktop sheet: 640 wide inside the popup box's 24-point margin, two
// columns of cards, as tall as nine rows of them.
TEST_F(HelpSheet, TheDesktopSheetHoldsTwoColumnsOfNineRows) {
  frames();
  const ui::WidgetReport* fronts = h_->report(WidgetType::Button, "Fronts");
  const ui::WidgetReport* share = h_->report(WidgetType::Button, "Attack share");
  ASSERT_TRUE(fronts && share);
  EXPECT_FLOAT_EQ(fronts->rect.min.x, (1280.0f - 640.0f) / 2) << "the card column starts at the margin";
  EXPECT_FLOAT_EQ(share->rect.max.x, (1280.0f + 640.0f) / 2);
  EXPECT_FLOAT_EQ(share->rect.min.y, fronts->rect.min.y) << "two cards a row";
  EXPECT_FLOAT_EQ(share->rect.min.x - fronts->rect.max.x, 8);
}

// The window draws with the least text size raised to the one it is given (a
// smaller one, or 0, leaves it) and puts the old one back when it is done.
TEST_F(HelpSheet, TheWindowRaisesTheLeastTextSizeOnlyWhileItDraws) {
  u8 topic = HELP_INDEX;
  const ui::CellScope<f32> before(ui::ui_min_text_size(), 10);
  const auto title_height = [&](f32 least) {
    for (int i = 0; i < 2; ++i)
      h_->frame_ctx([&](ui::Context& ctx) { help_window(ctx, least, {.topic = &topic}); });
    const ui::WidgetReport* title = h_->report(WidgetType::Label, "How to play");
    return title ? title->rect.height() : 0.0f;
  };
  const f32 plain = title_height(0);
  ASSERT_GT(plain, 0);
  EXPECT_FLOAT_EQ(ui::ui_min_text_size(), 10) << "0 leaves the least size";
  EXPECT_FLOAT_EQ(title_height(5), plain) << "below the least size already set";
  EXPECT_GT(title_height(40), plain * 1.5f) << "the title is set at 40 points";
  EXPECT_FLOAT_EQ(ui::ui_min_text_size(), 10) << "restored after the window";
}

TEST_F(HelpSheet, ATargetOpensItsPageAndIsTakenOnce) {
  hud_.help_target = "under attack";
  frames();
  EXPECT_EQ(hud_.help_topic, t::WHY_NOT);
  EXPECT_TRUE(hud_.help_target.empty());
  EXPECT_TRUE(shows(WidgetType::Label, "under attack"));
  hud_.help_target = "Nothing at all";
  frames();
  EXPECT_EQ(hud_.help_topic, t::WHY_NOT) << "a target that names nothing leaves the page";
  hud_.open_sheet = 0;
  frames(1);
  EXPECT_EQ(hud_.help_topic, HELP_INDEX) << "closed, the help reopens on its index";
}

TEST_F(HelpSheet, ThePanelWindowNeedsThePanelAreaAndTakesTheTarget) {
  const auto window_frames = [&](int n) {
    for (int i = 0; i < n; ++i)
      h_->frame_ctx([&](ui::Context& ctx) {
        hud_.touch_zones.clear();
        help_panel_window(ctx, hud_, {}, 400);
      });
  };
  // Without a panel area nothing is drawn and the target waits.
  hud_.help_target = "bombs";
  window_frames(2);
  EXPECT_FALSE(shows(WidgetType::Label, "How to play"));
  EXPECT_EQ(hud_.help_target, "bombs");
  EXPECT_TRUE(hud_.touch_zones.empty());

  const ui::Rect area{{700, 200}, {1200, 880}};
  hud_.sheet_rect = area;
  window_frames(2);
  EXPECT_TRUE(hud_.help_target.empty());
  EXPECT_EQ(hud_.help_topic, t::BOMBS);
  EXPECT_TRUE(shows(WidgetType::Label, "How to play"));
  EXPECT_TRUE(shows(WidgetType::Button, "Back")) << "the target's page, not the index";
  ASSERT_EQ(hud_.touch_zones.size(), 1u);
  EXPECT_EQ(hud_.touch_zones[0].kind, HELP_PANEL_AREA);
  const ui::Rect box = hud_.touch_zones[0].rect;
  EXPECT_GE(box.min.x, area.min.x - 0.5f);
  EXPECT_LE(box.max.x, area.max.x + 0.5f);
  EXPECT_LE(box.max.y, area.max.y + 0.5f);

  // A target that names no topic is taken but leaves the page.
  hud_.help_target = "nothing of the sort";
  window_frames(1);
  EXPECT_TRUE(hud_.help_target.empty());
  EXPECT_EQ(hud_.help_topic, t::BOMBS);
}

// The help sheet on the phone is the phone sheet's page: the panel window in
// the sheet's rectangle; elsewhere (or with no sheet rectangle) the centred sheet.
TEST_F(HelpSheet, OnThePhoneSheetTheHelpIsItsPanelWindow) {
  const ui::Rect area{{700, 200}, {1200, 880}};
  struct Case {
    const char* name;
    bool phone_page;
    std::optional<ui::Rect> sheet;
    bool panel;
  };
  const Case cases[] = {
      {"the phone sheet shows the help", true, area, true},
      {"another layout", false, area, false},
      {"the phone sheet has no rectangle", true, std::nullopt, false},
  };
  for (const Case& c : cases) {
    hud_.open_sheet = 4;
    hud_.help_topic = HELP_INDEX;
    hud_.help_target = "bombs";
    hud_.sheet_rect = c.sheet;
    for (int i = 0; i < 2; ++i)
      h_->frame_ctx([&](ui::Context& ctx) {
        hud_.touch_zones.clear();
        hud_help_sheet(ctx, hud_, c.phone_page);
      });
    EXPECT_EQ(hud_.help_topic, t::BOMBS) << c.name << ": the target opens its page";
    EXPECT_TRUE(shows(WidgetType::Label, "How to play")) << c.name;
    const bool zone = std::ranges::any_of(hud_.touch_zones, [](const auto& z) { return z.kind == HELP_PANEL_AREA; });
    EXPECT_EQ(zone, c.panel) << c.name;
    if (c.panel) {
      const ui::Rect box = hud_.touch_zones[0].rect;
      EXPECT_GE(box.min.x, area.min.x - 0.5f) << c.name;
      EXPECT_LE(box.max.y, area.max.y + 0.5f) << c.name;
    }
  }
}

TEST_F(HelpSheet, TheCulturesPageOpensACulture) {
  hud_.help_topic = t::CULTURES;
  frames();
  EXPECT_TRUE(shows(WidgetType::Label, "Six cultures. Open one to read all it does."));
  click(WidgetType::Button, "Poland");
  EXPECT_EQ(hud_.help_topic, 2);
  EXPECT_TRUE(shows(WidgetType::Label, "Winged Hussars"));
  click(WidgetType::Button, "Back");
  EXPECT_EQ(hud_.help_topic, t::CULTURES) << "Back from a culture goes to the Cultures page";
}

TEST_F(HelpSheet, TheModesPageGreysWhatIsNotPlayable) {
  hud_.help_topic = t::MODES;
  frames();
  EXPECT_TRUE(shows(WidgetType::Label, "SIDES"));
  EXPECT_TRUE(shows(WidgetType::Label, "Coming soon"));
  const auto all = labels(WidgetType::Label);
  const auto soon = std::ranges::find(all, "Coming soon");
  const auto disasters = std::ranges::find(all, "Natural disasters");
  ASSERT_NE(disasters, all.end());
  EXPECT_GT(disasters - all.begin(), soon - all.begin()) << "after Coming soon";
  EXPECT_EQ(teams_rule_text(),
            "Free for all: everyone for themselves. Teams: Teammates never fight and may gift freely; a team wins at "
            "75% of the land. You vs everyone (online Humans vs AI): all AI nations team up against you; tribes stay "
            "on no side.");
  EXPECT_EQ(extra_win_rule_text(),
            "Classic only. Hegemony: hold the top spot for 5 minutes and you win. Monument: Coming soon.");
}

// The Modes topic gets one row per mode, in mode order (key 5 stands for no
// mode), each noting the maps offered for it; the sheet shows the notes on the
// mode cards, also when an entry opens the help at Modes; other topics get none.
TEST_F(HelpSheet, TheModesTopicNotesEachModesMaps) {
  test_support::install_tree_map_modes({"europe", "blacksea", "switzerland", "switzerlandneighbours"});
  hud_.map_folders = {"switzerland", "europe", "blacksea", "switzerlandneighbours"};
  const std::vector<ModeNote> rows = help_topic_rows(hud_);
  std::vector<u8> keys;
  for (const ModeNote& row : rows) keys.push_back(row.first);
  EXPECT_EQ(keys, (std::vector<u8>{0, 1, 2, 3, 4, 6}));
  ASSERT_FALSE(rows.empty());
  // The maps in the set-up's order, by the names their manifests give.
  const auto name = [](std::string_view map) { return game::map_display_name(map); };
  EXPECT_EQ(rows[0].second, "Maps: " + name("blacksea") + ", " + name("europe") + ", " + name("switzerland"));
  EXPECT_EQ(rows.back().second, "Maps: " + name("switzerlandneighbours"));

  struct Case {
    const char* what;
    u8 topic;
    std::string target;
    bool notes;
  };
  const Case cases[] = {
      {"the Modes page", t::MODES, "", true},
      {"an entry naming Modes", t::BOMBS, "Modes", true},
      {"another page", t::BOMBS, "", false},
  };
  for (const Case& c : cases) {
    hud_.help_topic = c.topic;
    hud_.help_target = c.target;
    frames();
    EXPECT_EQ(shows(WidgetType::Label, rows[0].second), c.notes) << c.what;
  }
}

// The bodies of the help's scroll areas keep the area's offset unless asked
// to go back to the top, and a page sits 4 inside its bare frame.
TEST_F(HelpSheet, ScrollBodiesKeepTheirOffsetUnlessSentToTheTop) {
  const ui::Rect area{{100, 100}, {700, 300}};
  const ui::Id id = ui::Id::make("help_test_area");
  struct Case {
    bool topic_page;
    bool to_top;
    f32 offset;
  };
  for (const Case c : {Case{false, false, 120}, Case{false, true, 0}, Case{true, false, 120}, Case{true, true, 0}}) {
    h_->ctx().data().insert_temp(id, ui::ScrollState{120, 4000});
    ui::ScrollState state;
    h_->frame([&](ui::Ui& ui) {
      state = ui::vertical_scroll_area(ui, area, id, [&](ui::Ui& body) {
        if (c.topic_page)
          (void)help_topic_scroll_body(body, c.to_top, t::WHY_NOT, std::nullopt, {});
        else
          (void)help_list_scroll_body(body, c.to_top);
      });
    });
    EXPECT_EQ(state.offset, c.offset) << c.topic_page << c.to_top;
  }
  h_->frame([&](ui::Ui& ui) {
    ui::vertical_scroll_area(ui, area, id,
                             [&](ui::Ui& body) { (void)help_topic_scroll_body(body, true, t::BOMBS, std::nullopt, {}); });
  });
  f32 left = 1e9f;
  for (const ui::WidgetReport& w : h_->last().platform_output.widgets) left = std::min(left, w.rect.min.x);
  EXPECT_EQ(left, area.min.x + 4) << "the page's widgets start 4 inside the frame";
}

}  // namespace
}  // namespace wq::hud
