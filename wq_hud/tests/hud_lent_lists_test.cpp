// The small list, label and placement routines the HUD lends to other panels:
// their orderings, tie-breaks and the exact texts their rows produce.
#include <gtest/gtest.h>

#include "wq_base/text.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "wq_game/campaign/mission.h"
#include "wq_game/setup/graphics_choices.h"
#include "wq_ui/widgets/hover.h"
#include "wq_hud/campaign/pages/epilogue.h"
#include "wq_hud/feed/map_messages.h"
#include "wq_hud/feed/rollups.h"
#include "wq_hud/front/pages/mode_choice.h"
#include "wq_hud/hud.h"
#include "wq_hud/labels/count_labels.h"
#include "wq_hud/lists/fixed_texts.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_hud/lists/list_builders.h"
#include "wq_hud/lists/placement.h"
#include "wq_hud/warboard/threats.h"
#include "wq_platform/update/poll.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/input.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

using Names = std::vector<std::string>;

sim::Match three_realms() { return sim::testing::hand_built_match(10, 6, 5); }

TEST(LentLists, ExcludeJoinAndRowLabels) {
  struct Case {
    std::string_view name;
    Names names, leave_out, want;
  };
  const Case cases[] = {
      {"nothing to leave out", {"alps", "jura", "alps"}, {}, {"alps", "jura", "alps"}},
      {"a name dropped wherever it occurs", {"alps", "jura", "alps", "ticino"}, {"alps"}, {"jura", "ticino"}},
      {"same bytes only", {"alps", "Alps", "alps "}, {"alps"}, {"Alps", "alps "}},
  };
  for (const Case& c : cases) EXPECT_EQ(exclude_names(c.names, c.leave_out), c.want) << c.name;

  const std::array<std::string_view, 2> tails{" wins", " loses"};
  EXPECT_EQ(join_text_pairs({"a", "b", "c"}, tails), (Names{"a wins", "b loses"})) << "as long as the shorter";
  EXPECT_EQ(join_text_pairs({"a"}, tails), (Names{"a wins"}));
  EXPECT_EQ(row_labels(std::vector<std::pair<std::string, int>>{{"x", 1}, {"y", 2}}), (Names{"x", "y"}));
  EXPECT_EQ(drop_row_keys(std::vector<std::pair<u64, int>>{{9, 1}, {3, 2}}), (std::vector<int>{1, 2}));
  EXPECT_EQ(drop_entry_keys(std::vector<std::pair<u32, std::string>>{{7, "b"}, {2, "a"}}), (Names{"b", "a"}))
      << "the values keep the entries' order, not the keys'";
  EXPECT_TRUE(drop_entry_keys(std::vector<std::pair<u32, std::string>>{}).empty());
}

TEST(LentLists, CopiesOfTheRankedEntries) {
  const std::vector<std::string> entries{"c", "a", "b"};
  const std::vector<const std::string*> ranked{&entries[1], &entries[2], &entries[0]};
  EXPECT_EQ(copy_sorted_entries<std::string>(ranked), (Names{"a", "b", "c"}));
  EXPECT_TRUE(copy_sorted_entries<std::string>(std::span<const std::string* const>{}).empty());
}

TEST(LentLists, RowTexts) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> watched{
      {"Bern", {"a", "b", "c", "d", "e"}}, {"Uri", {}}, {"Zug", {"one"}}, {"Past the limit", {"x"}}};
  EXPECT_EQ(watch_rows(watched, 3), (Names{"Bern (a, b)", "Uri ()", "Zug (one)"}));

  const std::vector<OrbitThreat> threats{{2, "Rome", false, 75}, {3, "Oslo", true, 5}, {4, "Riga", true, 600}};
  const auto rows = orbit_threat_rows(threats, 2);
  ASSERT_EQ(rows.size(), 2u) << "at most the limit";
  EXPECT_EQ(rows[0].first, "Rome's laser overhead");
  EXPECT_EQ(rows[0].second, "Rome's laser over you in 1:15");
  EXPECT_EQ(rows[1].first, "Oslo's beam overhead");
  EXPECT_EQ(rows[1].second, "Oslo's beam over you in 0:05");
  EXPECT_EQ(orbit_threat_rows(threats, 9).size(), 3u);

}

TEST(LentLists, LabelsAboveAnchorsStayInTheirArea) {
  struct Case {
    std::string_view name;
    ui::Vec2 size;
    ui::Pos2 anchor;
    std::optional<ui::Rect> area;
    bool shown;
    ui::Rect rect;
  };
  const ui::Rect area{{0, 0}, {101, 51}};
  const Case cases[] = {
      {"no area: centred above", {20, 10}, {50, 30}, std::nullopt, true, {{40, 20}, {60, 30}}},
      {"inside", {20, 10}, {50, 30}, area, true, {{40, 20}, {60, 30}}},
      {"past the right edge: pushed left", {20, 10}, {98, 30}, area, true, {{80, 20}, {100, 30}}},
      {"above the top: pushed down", {20, 10}, {50, 4}, area, true, {{40, 0}, {60, 10}}},
      {"before the left edge: pushed right", {20, 10}, {3, 30}, area, true, {{0, 20}, {20, 30}}},
      {"wider than the area: hidden", {120, 10}, {50, 30}, area, false, {{-10, 20}, {110, 30}}},
  };
  for (const Case& c : cases) {
    const auto out = place_labels_above_anchors(std::span(&c.size, 1), std::span(&c.anchor, 1), c.area);
    ASSERT_EQ(out.size(), 1u) << c.name;
    EXPECT_EQ(out[0].shown, c.shown) << c.name;
    EXPECT_EQ(out[0].rect.min, c.rect.min) << c.name;
    EXPECT_EQ(out[0].rect.max, c.rect.max) << c.name;
  }
}

sim::Unit waiting_bomb(u16 owner, sim::NukeKind kind, u32 launch_at) {
  sim::Unit u;
  u.kind = sim::UnitKind::Nuke;
  u.owner = owner;
  sim::UnitData::Nuke n;
  n.kind = kind;
  n.launch_at = launch_at;
  u.data = n;
  return u;
}

TEST(LentLists, SoonestWarhead) {
  sim::Match m = three_realms();
  m.tick = 100;
  m.units = {waiting_bomb(1, sim::NukeKind::Hydrogen, 100), waiting_bomb(1, sim::NukeKind::Warhead, 101),
             waiting_bomb(2, sim::NukeKind::Atom, 101),     waiting_bomb(1, sim::NukeKind::Mirv, 140),
             waiting_bomb(1, sim::NukeKind::Atom, 140),     waiting_bomb(1, sim::NukeKind::Atom, 160)};
  constexpr u32 NONE = ~u32{0};
  EXPECT_EQ(soonest_waiting_warhead(m, 1, {NONE, 0}), (std::pair<u32, u8>{40, 2})) << "the first of equals stays";
  EXPECT_EQ(soonest_waiting_warhead(m, 3, {NONE, 0}).first, NONE);
  m.units[3].alive = false;
  EXPECT_EQ(soonest_waiting_warhead(m, 1, {NONE, 0}), (std::pair<u32, u8>{40, 0}));
}

TEST(LentLists, SoonestCraft) {
  const std::vector<CraftEntry> craft{{50, 1, 0}, {30, 1, 1}, {30, 2, 0}, {31, 1, 0}, {30, 1, 0}, {30, 1, 0}, {40, 1, 0}};
  struct Case {
    std::string_view name;
    u16 realm;
    u8 kind;
    u32 tick;
    usize entry;
  };
  const Case cases[] = {
      {"the smallest tick of the realm's kind, the first of equals", 1, 0, 30, 4},
      {"another kind", 1, 1, 30, 1},
      {"another realm", 2, 0, 30, 2},
  };
  for (const Case& c : cases) {
    const auto [tick, entry] = soonest_craft_entry(craft, c.realm, c.kind, 60, craft[0]);
    EXPECT_EQ(tick, c.tick) << c.name;
    EXPECT_EQ(entry, craft[c.entry]) << c.name;
  }
  const auto [tick, entry] = soonest_craft_entry(craft, 3, 0, 60, craft[0]);
  EXPECT_EQ(tick, 60u) << "nothing of that realm: the start stays";
  EXPECT_EQ(entry, craft[0]);
}

TEST(LentLabels, CountsPipsAndWords) {
  const std::pair<sim::UnitKind, u32> counts[] = {{sim::UnitKind::Factory, 1},
                                                  {sim::UnitKind::Factory, 0},
                                                  {sim::UnitKind::TradeShip, 12},
                                                  {sim::UnitKind::DefensePost, 2}};
  EXPECT_EQ(unit_kind_labels(counts), (Names{"Factory", "0 Factorys", "12 Trade Ships", "2 Defense Posts"}));

  struct Pips {
    u32 n, s, e;
    std::string_view want;
  };
  const Pips pips[] = {{1, 0, 2, "\u25a0\u25a1"}, {5, 0, 2, "\u25a0\u25a0"}, {0, 0, 2, "\u25a1\u25a1"},
                       {2, 2, 2, ""},           {2, 3, 1, ""},           {2, 1, 4, "\u25a0\u25a1\u25a1"}};
  for (const Pips& p : pips) EXPECT_EQ(pip_bar(p.n, p.s, p.e), p.want) << p.n << " " << p.s << " " << p.e;

  const u8 levels[] = {3, 0, 2};
  const auto words = difficulty_labels(levels);
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0], (std::pair<std::string, u8>{"Impossible", 3}));
  EXPECT_EQ(words[1].first, "Easy");
  EXPECT_EQ(words[2].first, "Hard");

  const sim::Match m = three_realms();
  const u16 ids[] = {0, 3};
  EXPECT_EQ(realm_name_list(m, ids), (Names{"unclaimed land", "R3"}));
  const std::pair<u16, u32> attackers[] = {{2, 7}};
  const auto attacked = under_attack_rows(m, attackers);
  ASSERT_EQ(attacked.size(), 1u);
  EXPECT_EQ(attacked[0].first, "under attack by R2");
  EXPECT_EQ(attacked[0].second, attacked[0].first);

  std::string line = "capture";
  const CaptureBeam beams[] = {{3, 40}, {0, 18446744073709551615ull}};
  beam_list_text(line, beams);
  EXPECT_EQ(line, "capture beam at 3/40 beam at 0/18446744073709551615");

}

TEST(LentLabelsDeathTest, ARealmIdPastTheListStops) {
  const sim::Match m = three_realms();
  const u16 past[] = {static_cast<u16>(m.players.size())};
  EXPECT_DEATH(realm_name_list(m, past), "past the realm list");
}

TEST(LentLabels, TheInterfaceSizeWord) {
  struct Case {
    std::string_view text;
    std::optional<game::UiSize> want;
  };
  const Case cases[] = {{" LARGE ", game::UiSize::Large}, {"small", game::UiSize::Small},
                        {"\tNormal\n", game::UiSize::Normal}, {"", std::nullopt},
                        {"huge", std::nullopt},             {"lar ge", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(game::parse_ui_size(c.text), c.want) << "'" << c.text << "'";
}

TEST(LentLabels, TheModeStrip) {
  const u8 all[] = {0, 1, 2, 3, 4, 5, 6};
  const auto quiet = mode_strip_rows(all, {}, false, 20, 2);
  ASSERT_EQ(quiet.size(), 7u);
  for (const ModeStripRow& r : quiet) {
    EXPECT_EQ(r.label.has_value(), r.entry == 5) << int{r.entry};
    EXPECT_EQ(r.selected, r.entry == 2) << int{r.entry};
  }
  EXPECT_EQ(quiet[5].label, "Coming soon");
  EXPECT_TRUE(quiet[5].placeholder);

  const u8 offered[] = {5};
  const auto checked = mode_strip_rows(all, offered, true, 7, 5);
  EXPECT_FALSE(checked[5].label) << "an offered free slot has no label";
  EXPECT_FALSE(checked[0].label) << "7 players fit Classic";
  EXPECT_FALSE(checked[1].label) << "7 players fit Doomsday";
  ASSERT_TRUE(checked[3].label);
  EXPECT_FALSE(checked[3].placeholder);
  EXPECT_NE(checked[3].label->find("7 of 6"), std::string::npos) << *checked[3].label;
  EXPECT_TRUE(checked[6].selected) << "entry 6 is the Neighbours mode";
  EXPECT_FALSE(checked[5].selected);
}

TEST(LentPlacement, ResearchNodesByLaneAndDepth) {
  const f32 lanes[3] = {10, 200, 400};
  const u8 projects[] = {0, 14, 12, 15};
  const auto rects = research_node_rects(projects, lanes, 50, 0.55f, 80, 30);
  ASSERT_EQ(rects.size(), 4u);
  EXPECT_FLOAT_EQ(rects[0].second.min.y - 50, 51.7f);
  EXPECT_FLOAT_EQ(rects[0].second.min.x, 10);
  EXPECT_FLOAT_EQ(rects[1].second.min.x - 10, 50.6f) << "the heritage node beside lane 1";
  EXPECT_FLOAT_EQ(rects[1].second.min.y, 50 + 478 * 0.55f);
  EXPECT_FLOAT_EQ(rects[2].second.min.x, 400);
  EXPECT_FLOAT_EQ(rects[3].second.max.y, 50 + 218 * 0.55f + 30);
  EXPECT_EQ(rects[3].first, 15);
}

TEST(LentHelpers, MostCountedAndTallies) {
  struct Case {
    std::string_view name;
    CountedEntry start;
    std::map<u32, CountedPoint> rest;
    u32 key;
  };
  const Case cases[] = {
      {"empty rest: the start", {4, {1, 0, 0}}, {}, 4},
      {"equal counts: the greater key", {7, {2, 0, 0}}, {{9, {2, 0, 0}}}, 9},
      {"equal counts, greater key first", {9, {2, 0, 0}}, {{7, {2, 0, 0}}}, 9},
      {"a greater count beats a greater key", {1, {3, 0, 0}}, {{9, {2, 0, 0}}}, 1},
      {"the greatest of several", {1, {1, 0, 0}}, {{2, {5, 0, 0}}, {3, {4, 0, 0}}, {8, {5, 0, 0}}}, 8},
  };
  for (const Case& c : cases) EXPECT_EQ(most_counted_entry(c.start, c.rest).key, c.key) << c.name;
  const CountedEntry kept = most_counted_entry({1, {1, 0, 0}}, {{5, {2, 3.5, -1}}});
  EXPECT_EQ(kept.record.x, 3.5) << "the kept entry keeps its point";
  EXPECT_EQ(kept.record.count, 2u);

  std::vector<RealmTallyRow> rows;
  realm_tally_rows({}, rows);
  EXPECT_TRUE(rows.empty());
  std::map<u16, std::pair<std::string, u32>> tally;
  tally[7] = {"Seven", 1};
  tally[2] = {"Two", 5};
  realm_tally_rows(tally, rows);
  EXPECT_EQ(rows, (std::vector<RealmTallyRow>{{"Two", 2, 5}, {"Seven", 7, 1}})) << "by realm id, whatever the counting order";
  EXPECT_EQ(realm_tally_list(std::move(tally)), rows) << "the list holds every entry once";
  EXPECT_TRUE(realm_tally_list({}).empty());
}

TEST(LentHelpers, AimRecordsMatchOnlyWhenTheyCount) {
  struct Case {
    std::string_view name;
    AimRecord record;
    AimTarget target;
    bool matches;
  };
  const Case cases[] = {
      {"status 2", {{1, 5, 0}, 0, 2}, {1, 5, 0}, false},
      {"kind 0 matches any kind-0 target", {{0, 1, 2}, 0, 3}, {0, 8, 9}, true},
      {"kind 1: the first id", {{1, 5, 6}, 0, 3}, {1, 5, 7}, true},
      {"kind 1 record, kind 2 target", {{1, 5, 6}, 0, 3}, {2, 5, 6}, false},
      {"kind 2: both ids", {{2, 5, 6}, 0, 3}, {2, 5, 7}, false},
      {"kind 2: both ids equal", {{2, 5, 6}, 0, 3}, {2, 5, 6}, true},
      {"kind 3: the same tile", {{3, 5, 0}, 0, 3}, {3, 5, 9}, true},
      {"kind 3: another tile", {{3, 5, 0}, 0, 3}, {3, 6, 0}, false},
      {"no target", {{~u32{0}, 0, 0}, 0, 3}, {}, false},
  };
  for (const Case& c : cases) {
    AimRecord r = c.record;
    r.extra = 42;
    const auto out = matching_aim_record(r, c.target);
    EXPECT_EQ(out.has_value(), c.matches) << c.name;
    if (out) {
      EXPECT_EQ(*out, r) << c.name << ": the record comes back whole";
    }
  }
  EXPECT_FALSE(matching_aim_record(std::nullopt, {0, 0, 0}));
}

TEST(LentHelpers, HerForHis) {
  struct Case {
    std::string_view in, out;
  };
  const Case cases[] = {{"his tile taken by you", "her tile taken by you"},
                        {"by an atom bomb", "by an atom bomb"},
                        {"with his bunker", "with her bunker"},
                        {"this his ", "ther her "},
                        {"his", "his"}};
  for (const Case& c : cases) EXPECT_EQ(her_for_his(c.in), c.out) << c.in;
}

TEST(LentHelpers, RealmListsNameThePlayerYou) {
  const sim::Match m = three_realms();
  struct Case {
    std::string_view name;
    std::vector<u16> ids;
    Names want;
  };
  const Case cases[] = {
      {"local twice", {1, 3, 1, 5}, {"you", "R3", "R5"}},
      {"local absent", {3, 5}, {"R3", "R5"}},
      {"local alone", {1}, {"you"}},
      {"an id beyond the list", {40}, {}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(realm_list_text(m, c.ids, 1), c.want) << c.name;
  EXPECT_EQ(other_realm_ids(std::vector<u16>{1, 40, 1, 3, 3}, 1), (std::vector<u16>{40, 3, 3}));
  struct Named {
    std::string_view name;
    std::vector<u16> ids;
    Names want;
  };
  const Named named[] = {
      {"in the list's order, repeats kept", {3, 1, 3}, {"R3", "R1", "R3"}},
      {"an id beyond the list is skipped", {40, 2, 6}, {"R2"}},
      {"every id out of range", {40, 41}, {}},
      {"empty", {}, {}},
  };
  for (const Named& c : named) EXPECT_EQ(realm_names_of(m, c.ids), c.want) << c.name;
}

TEST(LentHelpers, CultureLabelsAndWordings) {
  sim::Match m = three_realms();
  m.players[2].culture = sim::Culture::Poland;
  struct Case {
    std::string_view name;
    std::optional<u16> named;
    u16 realm;
    std::string_view want;
  };
  const Case cases[] = {
      {"named with a culture", 2, 2, "R2 (Poland)"},
      {"another realm named", 3, 2, "R2"},
      {"no realm named", std::nullopt, 2, "R2"},
      {"named without a culture", 3, 3, "R3"},
      {"beyond the list, even when named", 40, 40, "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(realm_label_with_culture(m, c.named, c.realm), c.want) << c.name;

  EXPECT_EQ(own_or_other_text(2, 2, "own", "other"), "own");
  EXPECT_EQ(own_or_other_text(3, 2, "own", "other"), "other");
  EXPECT_EQ(own_or_other_text(std::nullopt, 2, "own", "other"), "other");

  struct Centre {
    u32 tile;
    f32 x, y;
  };
  const Centre centres[] = {{0, 0.5f, 0.5f}, {10, 0.5f, 1.5f}, {9, 9.5f, 0.5f}, {59, 9.5f, 5.5f}};
  for (const Centre& c : centres) {
    const auto p = tile_centre_point(m, c.tile);
    EXPECT_EQ(p.first, c.x) << c.tile;
    EXPECT_EQ(p.second, c.y) << c.tile;
  }
}

TEST(LentHelpers, TheMenusKeptFreeRectangles) {
  const ui::Rect a{{100, 100}, {300, 120}};  // 20 high
  struct Case {
    std::string_view name;
    MenuKeepout layout;
    std::vector<ui::Rect> want;
  };
  const ui::Rect corner{{840, 590}, {1000, 610}};
  const ui::Rect band{{100, 126.4f}, {300, 176.4f}};
  const Case cases[] = {
      {"only the corner", {.corner = {1000, 600}}, {corner}},
      {"only rect_b: no band", {.rect_b = ui::Rect{{0, 400}, {10, 410}}, .corner = {1000, 600}},
       {{{0, 400}, {10, 410}}, corner}},
      {"a band clear of rect_b", {.rect_a = a, .rect_b = ui::Rect{{0, 183}, {10, 200}}, .corner = {1000, 600}},
       {a, {{0, 183}, {10, 200}}, band, corner}},
      {"a band too near rect_b", {.rect_a = a, .rect_b = ui::Rect{{0, 182}, {10, 200}}, .corner = {1000, 600}},
       {a, {{0, 182}, {10, 200}}, corner}},
      {"the line anchor and rect_c",
       {.line_anchor = MenuKeepout::Anchor{600, 50, 0.5f}, .corner = {1000, 600}, .rect_c = ui::Rect{{1, 2}, {3, 4}}},
       {{{340, 38}, {600, 62}}, corner, {{1, 2}, {3, 4}}}},
  };
  for (const Case& c : cases) {
    const auto got = menu_keepout_rects(c.layout);
    ASSERT_EQ(got.size(), c.want.size()) << c.name;
    for (usize i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].min.x, c.want[i].min.x, 1e-3) << c.name << " " << i;
      EXPECT_NEAR(got[i].min.y, c.want[i].min.y, 1e-3) << c.name << " " << i;
      EXPECT_NEAR(got[i].max.x, c.want[i].max.x, 1e-3) << c.name << " " << i;
      EXPECT_NEAR(got[i].max.y, c.want[i].max.y, 1e-3) << c.name << " " << i;
    }
  }
  EXPECT_EQ(optional_number_text(0), "0");
  EXPECT_EQ(optional_number_text(4294967295u), "4294967295");
  EXPECT_EQ(optional_number_text(std::nullopt), "-");
}

TEST(LentHelpers, ThePointerOrWhereItLastWas) {
  ui::testing::Harness h{ui::Vec2{200, 100}};
  struct Seen {
    std::optional<ui::Pos2> plain, or_last;
  };
  const auto frame = [&] {
    Seen s;
    h.frame_ctx([&](ui::Context& ctx) {
      s.plain = pointer_position_or_last(ctx, false);
      s.or_last = pointer_position_or_last(ctx, true);
    });
    return s;
  };
  Seen s = frame();
  EXPECT_FALSE(s.plain) << "no pointer on the screen";
  EXPECT_FALSE(s.or_last);
  h.move({40, 30});
  s = frame();
  EXPECT_EQ(s.plain, (ui::Pos2{40, 30}));
  h.runner().push_event(ui::event::PointerGone{});
  s = frame();
  EXPECT_FALSE(s.plain) << "the flag clear: none once the pointer is gone";
  EXPECT_EQ(s.or_last, (ui::Pos2{40, 30})) << "the flag set: where it last interacted";
}

TEST(LentHelpers, ThisFramesPointerButtons) {
  // Each frame's events, then what the three helpers read in that frame.
  struct Case {
    const char* name;
    std::function<void(ui::testing::Harness&)> events;
    bool down, released, primary;
  };
  using B = ui::PointerButton;
  const Case cases[] = {
      {"nothing pressed", [](ui::testing::Harness&) {}, false, false, false},
      {"primary pressed", [](ui::testing::Harness& h) { h.press({40, 30}); }, true, false, false},
      {"primary let go", [](ui::testing::Harness& h) { h.release({40, 30}); }, false, true, true},
      {"secondary held", [](ui::testing::Harness& h) { h.press({40, 30}, B::Secondary); }, true, false, false},
      {"secondary let go: a release, not a click",
       [](ui::testing::Harness& h) { h.release({40, 30}, B::Secondary); }, false, true, false},
  };
  ui::testing::Harness h{ui::Vec2{200, 100}};
  h.move({40, 30});
  for (const Case& c : cases) {
    c.events(h);
    bool down = false, released = false, primary = false;
    h.frame_ctx([&](ui::Context& ctx) {
      down = pointer_down(ctx);
      released = pointer_released(ctx);
      primary = primary_clicked(ctx);
    });
    EXPECT_EQ(down, c.down) << c.name;
    EXPECT_EQ(released, c.released) << c.name;
    EXPECT_EQ(primary, c.primary) << c.name;
  }
}

TEST(LentHelpers, ThisFramesEnterAndKeyboardFocus) {
  // Each frame's keys and focus, then what the two helpers read in that frame.
  struct Case {
    const char* name;
    const char* key;  // pressed and let go this frame, or none
    bool focus;       // a widget holds the keyboard focus
    bool enter, free;
  };
  const Case cases[] = {
      {"nothing pressed", nullptr, false, false, true},
      {"Enter", ui::keys::ENTER, false, true, true},
      {"Space is not Enter", ui::keys::SPACE, false, false, true},
      {"Enter while a widget holds the focus", ui::keys::ENTER, true, true, false},
  };
  ui::testing::Harness h{ui::Vec2{200, 100}};
  const ui::Id field = ui::Id::make("focused_field");
  for (const Case& c : cases) {
    if (c.key) h.key(c.key);
    bool enter = false, free = false;
    h.frame_ctx([&](ui::Context& ctx) {
      if (c.focus)
        ctx.request_focus(field);
      else
        ctx.surrender_focus(field);
      enter = enter_pressed(ctx);
      free = no_keyboard_focus(ctx);
    });
    EXPECT_EQ(enter, c.enter) << c.name;
    EXPECT_EQ(free, c.free) << c.name;
  }
}

TEST(LentFixedTexts, Conversions) {
  EXPECT_EQ(clock_mark_texts({5, 0, 10, 25}), (std::array<std::string, 4>{"5:00", "0:00", "10:00", "25:00"}));
  EXPECT_EQ(clock_mark_texts({65, 7, 12, 27}), (std::array<std::string, 4>{"65:00", "7:00", "12:00", "27:00"}))
      << "an hour or more still counts in minutes";
  EXPECT_EQ(point_coordinate_texts(1.0f, -0.5f, 1234.5678f), (std::array<std::string, 3>{"1.00", "-0.50", "1234.57"}));
  EXPECT_EQ(point_coordinate_texts(0.0f, -0.004f, 0.125f)[0], "0.00");
  EXPECT_EQ(decimal_texts(std::array<u32, 3>{0, 4294967295u, 20}),
            (std::array<std::string, 3>{"0", "4294967295", "20"}));
  EXPECT_EQ(minutes_texts({20, 30, 60}), (std::array<std::string, 3>{"20 min", "30 min", "60 min"}));

  static constexpr std::array<std::pair<std::string_view, std::string_view>, 2> table{
      {{"Left click", "select"}, {"Wheel", "zoom"}}};
  const auto rows = own_help_texts(table);
  EXPECT_EQ(rows[1].first.data(), table[1].first.data()) << "the key stays the table's";
  EXPECT_EQ(rows[1].second, "zoom");

  EXPECT_EQ(platform::own_poll_option_labels(platform::PREVIEW_POLL_LABELS),
            (std::array<std::pair<std::string, std::string>, 3>{
                {{"navy", "Navy battles"}, {"cultures", "Culture identity"}, {"art", "Voxel art"}}}));
  EXPECT_EQ(platform::own_poll_option_shares(platform::PREVIEW_POLL_SHARES),
            (std::array<platform::PollShare, 3>{{{"navy", 46, 46}, {"cultures", 34, 34}, {"art", 20, 20}}}))
      << "each share as a count and as a byte";
}

TEST(LentFixedTexts, BannerRowTriesTheWideSpacingFirst) {
  using Pair = std::pair<std::optional<BannerRow>, std::optional<BannerRow>>;
  struct Case {
    std::string_view name;
    std::vector<f32> widths;
    f32 room;
    Pair want;
  };
  const Case cases[] = {
      {"both fit", {10, 20}, 40, {BannerRow{{0, 14}, 34}, BannerRow{{0, 10}, 30}}},
      {"only the tight row fits", {10, 20}, 32, {std::nullopt, BannerRow{{0, 10}, 30}}},
      {"exactly the room", {10, 20, 5}, 43, {BannerRow{{0, 14, 38}, 43}, BannerRow{{0, 10, 30}, 35}}},
      {"neither fits", {30, 30}, 50, {std::nullopt, std::nullopt}},
      {"no item", {}, 100, {std::nullopt, std::nullopt}},
      {"five items", {1, 1, 1, 1, 1}, 100, {std::nullopt, std::nullopt}},
  };
  for (const Case& c : cases) EXPECT_EQ(banner_layout_pair(c.widths, c.room), c.want) << c.name;
  EXPECT_EQ(banner_row_layout(std::vector<f32>{1, 1, 1, 1}, 100, 2), (BannerRow{{0, 3, 6, 9}, 10})) << "four items";
}

TEST(CampaignEpilogue, Lines) {
  struct Medals {
    u64 count;
    std::string_view line;
  };
  const Medals medals[] = {
      {0, "Father of Rivers. Inventor of Breakfast. Wearer of 0 medals, all self-awarded."},
      {1, "Father of Rivers. Inventor of Breakfast. Wearer of 1 medal, all self-awarded."},
      {2, "Father of Rivers. Inventor of Breakfast. Wearer of 2 medals, all self-awarded."},
  };
  for (const Medals& m : medals) EXPECT_EQ(epilogue_texts(m.count, 0)[2], m.line) << m.count;

  struct Bunker {
    u32 seconds;
    std::string_view line;
  };
  const Bunker bunker[] = {
      {59, "He held the bunker less than a minute. The Daily Truth reported a century."},
      {60, "He held the bunker 1 minute. The Daily Truth reported 1 century."},
      {119, "He held the bunker 1 minute. The Daily Truth reported 1 century."},
      {120, "He held the bunker 2 minutes. The Daily Truth reported 2 centuries."},
  };
  for (const Bunker& b : bunker) EXPECT_EQ(epilogue_texts(1, b.seconds)[5], b.line) << b.seconds;

  const EpilogueTexts t = epilogue_texts(3, 200);
  EXPECT_EQ(t[0].size(), 17u);
  EXPECT_EQ(t[1], "Supreme Grand Emperor-Marshal of Land, Sea, Sky, Atom and Moon.");
  EXPECT_EQ(t[3], "He conquered everything and kept only the hat.");
  EXPECT_EQ(t[4], "Final election: one voter, one vote, 100%. For once, it was honest.");

  EpilogueTexts only_title{"", t[1], "", "", "", "\u00e9t\u00e9"};
  const auto [whole, last] = epilogue_reading_time(only_title);
  EXPECT_FLOAT_EQ(last, 3.0f / 38 + 0.7f) << "characters, not bytes";
  EXPECT_NEAR(whole, 63.0f / 38 + 0.7f + 4 * 0.7f + (3.0f / 38 + 0.7f) + 0.6f, 1e-4);
}

}  // namespace
}  // namespace wq::hud

namespace wq::hud {
namespace {

TEST(LentLists, ZoomOwnedAndListedRows) {
  const ui::PanelRects rects{{"Bern", {{1, 2}, {3, 4}}}, {"Thun", {{-2, 0}, {0.5f, 8}}}};
  struct ZoomCase {
    f32 zoom;
    ui::PanelRects want;
  };
  for (const ZoomCase& c : {ZoomCase{1, rects}, ZoomCase{2, {{"Bern", {{2, 4}, {6, 8}}}, {"Thun", {{-4, 0}, {1, 16}}}}},
                            ZoomCase{0.5f, {{"Bern", {{0.5f, 1}, {1.5f, 2}}}, {"Thun", {{-1, 0}, {0.25f, 4}}}}}})
    EXPECT_EQ(zoom_labelled_rects(rects, c.zoom), c.want) << c.zoom;
  EXPECT_TRUE(zoom_labelled_rects({}, 3).empty());

  const std::vector<std::tuple<std::string, int, u8>> owned =
      owned_row_names<int, u8>({{"Bern", 1, 2}, {"Zug", 3, 4}});
  EXPECT_EQ(owned, (std::vector<std::tuple<std::string, int, u8>>{{"Bern", 1, 2}, {"Zug", 3, 4}}));

  using Row = PanelRow<int, int>;
  const std::vector<Row> rows{{"a", "1", 1, 0}, {"b", std::nullopt, 2, 0}, {"c", "3", 3, 0}, {"d", "4", 4, 0}};
  struct ListedCase {
    std::string_view name;
    std::vector<std::string_view> names;
    std::vector<int> unlisted;  // the rows `next_unlisted_row` gives until none
    std::optional<int> listed;
  };
  const ListedCase cases[] = {
      {"no names", {}, {1, 3, 4}, std::nullopt},
      {"a listed row is passed over", {"a"}, {3, 4}, 1},
      {"listed rows without a text do not count", {"b", "c"}, {1, 4}, 3},
      {"every row listed", {"a", "b", "c", "d"}, {}, 1},
      {"a name of no row", {"x"}, {1, 3, 4}, std::nullopt},
  };
  for (const ListedCase& c : cases) {
    std::vector<int> got;
    auto it = rows.begin();
    while (const std::optional<Row> r = next_unlisted_row(it, rows.end(), c.names)) got.push_back(std::get<2>(*r));
    EXPECT_EQ(got, c.unlisted) << c.name;
    EXPECT_EQ(it, rows.end()) << c.name;
    const std::optional<Row> first = first_listed_row(rows.begin(), rows.end(), c.names);
    EXPECT_EQ(first ? std::optional<int>(std::get<2>(*first)) : std::nullopt, c.listed) << c.name;
  }
}

TEST(LentLists, FrontWithTheSmallestGap) {
  struct Case {
    std::string_view name;
    std::vector<f32> gaps;
    std::vector<u32> ids;
    std::vector<u32> indices;
    u32 start, want;
  };
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const Case cases[] = {
      {"the smallest gap", {3, 1, 2}, {0, 1, 2}, {0, 1, 2}, 0, 1},
      {"equal gaps: the larger id", {1, 1, 5}, {4, 9, 0}, {0, 1, 2}, 0, 1},
      {"equal gaps: the larger id even when it came first", {1, 1}, {9, 4}, {1, 0}, 1, 0},
      {"-0.0 orders before +0.0", {0.0f, -0.0f}, {5, 1}, {0, 1}, 0, 1},
      {"an empty list keeps the start", {7, 1}, {0, 1}, {}, 0, 0},
      {"a NaN orders after every number", {nan, 100}, {9, 0}, {0, 1}, 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(front_min_by_key(c.indices, c.start, [&](u32 i) { return c.gaps[i]; }, [&](u32 i) { return c.ids[i]; }),
              c.want)
        << c.name;
}

TEST(LentPlacement, FittedLinesAndLaidOutTexts) {
  ui::testing::Harness h{{800, 400}};
  h.frame([&](ui::Ui& root) {
    ui::Context& ctx = root.ctx();
    const std::string four_rows = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen";
    const std::string short_line = "Alps";
    const std::vector<std::string> lines{short_line, four_rows, "Jura"};
    const f32 wrap = ctx.layout_no_wrap("one two three", ui::body_font(12), ui::LIGHT_TEXT)->size().x + 1;
    const std::vector<FittedLine> fitted = fit_lines(ctx, lines, 3, 12, wrap, 0);
    ASSERT_EQ(fitted.size(), 2u) << "the four-row line is cut and left out";
    EXPECT_EQ(fitted[0].index, 3u);
    EXPECT_EQ(fitted[1].index, 5u) << "the left-out line still takes its index";
    const f32 row = ctx.layout_no_wrap(short_line, ui::body_font(12), ui::LIGHT_TEXT)->size().y;
    EXPECT_FLOAT_EQ(fitted[0].height, row);
    EXPECT_FLOAT_EQ(fit_lines(ctx, lines, 0, 12, wrap, 40)[0].height, 40) << "the minimum height holds";
    EXPECT_TRUE(fit_lines(ctx, {}, 0, 12, wrap, 0).empty());

    const std::vector<BannerSection> sections{{"WIN", {short_line, four_rows}}, {"RULES", {}}};
    const std::vector<std::vector<FittedLine>> banner = fit_banner_sections(ctx, sections, 10, 12, wrap);
    ASSERT_EQ(banner.size(), 2u);
    ASSERT_EQ(banner[0].size(), 1u) << "each section counts its lines from 0";
    const f32 caption = ctx.layout(ui::dim_caption_job("WIN", false, 1))->size().y;
    EXPECT_EQ(banner[0][0], (FittedLine{0, std::max(row, 10 + caption)})) << "at least the base and the caption";
    EXPECT_TRUE(banner[1].empty());

    const auto laid = layout_text_list(ctx, {"Bern", ""}, ui::body_font(13));
    ASSERT_EQ(laid.size(), 2u);
    EXPECT_EQ(laid[0]->text(), "Bern");
    EXPECT_EQ(laid[0]->rows.size(), 1u);
    const auto red = layout_lines(ctx, {"a long line that is never wrapped however long it grows"}, ui::body_font(13),
                                  ui::ALERT_RED);
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(red[0]->rows.size(), 1u) << "never wrapped";
  });
}

TEST(LentPlacement, LabelsAvoidBlockersAndEachOther) {
  const std::vector<ui::Rect> blockers{{{100, 100}, {120, 120}}};
  struct Case {
    std::string_view name;
    std::vector<ui::Rect> candidates;
    std::vector<bool> placed;
  };
  const Case cases[] = {
      {"two overlapping: the first wins", {{{0, 0}, {20, 10}}, {{10, 5}, {30, 15}}}, {true, false}},
      {"touching a blocker's edge", {{{80, 100}, {100, 110}}}, {false}},
      {"beyond the margin of a placed one", {{{0, 0}, {20, 10}}, {{24, 0}, {40, 10}}}, {true, true}},
      {"within the margin of a placed one", {{{0, 0}, {20, 10}}, {{23, 0}, {40, 10}}}, {true, false}},
      {"near a label placed before the call", {{{505, 505}, {520, 520}}}, {false}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<ui::Rect> placed{{{500, 500}, {510, 510}}};
    EXPECT_EQ(place_labels(c.candidates, blockers, 3, placed), c.placed) << c.name;
    EXPECT_EQ(placed.size(), 1 + static_cast<usize>(std::count(c.placed.begin(), c.placed.end(), true))) << c.name;
  }
}

TEST(LentLabels, TheNeighboursMapIsLabelledWithItsOneMode) {
  EXPECT_EQ(map_label_with_mode("switzerlandneighbours", "Switzerland and its Neighbours"),
            "Switzerland and its Neighbours (Outside Threat)");
  EXPECT_EQ(map_label_with_mode("europe", "Old Europe"), "Old Europe");
}

TEST(LentLabels, MapListLabelsFromTheThumbnails) {
  ui::testing::Harness h;
  Hud hud;
  // Entries the thumbnail cache already holds, under the colour choice in force.
  const bool choice = hud.graphics.real_colours;
  hud.map_thumbnails["switzerlandneighbours"] =
      MapThumbnail{.display_name = "Switzerland and its Neighbours", .uses_colour_picture = choice};
  hud.map_thumbnails["europe"] = MapThumbnail{.display_name = "Old Europe", .uses_colour_picture = choice};
  const std::vector<std::string> maps{"europe", "switzerlandneighbours", "europe"};
  EXPECT_EQ(map_list_labels(h.ctx(), hud, maps),
            (Names{"Old Europe", "Switzerland and its Neighbours (Outside Threat)", "Old Europe"}));
  EXPECT_TRUE(map_list_labels(h.ctx(), hud, {}).empty());
}

TEST(LentLabels, TheTargetsALessonStepAsksToClick) {
  using game::UiCheck;
  const UiCheck attack{.kind = UiCheck::Click, .target = "dock.attack"};
  const UiCheck fixed{.kind = UiCheck::ClickFixed};
  const UiCheck pan{.kind = UiCheck::Pan};
  const UiCheck inner{.kind = UiCheck::All, .all = {fixed, pan, {.kind = UiCheck::Click, .target = "dock.build"}}};
  struct Case {
    std::string_view name;
    UiCheck check;
    Names want;
  };
  const Case cases[] = {
      {"a named click", attack, {"dock.attack"}},
      {"the fixed target", fixed, {"clock.research"}},
      {"a check that asks for no click", pan, {}},
      {"every child in order, depth first", {.kind = UiCheck::All, .all = {attack, inner, attack}},
       {"dock.attack", "clock.research", "dock.build", "dock.attack"}},
      {"an empty all", {.kind = UiCheck::All}, {}},
  };
  for (const Case& c : cases) {
    Names out{"kept"};
    lesson_click_targets(c.check, "clock.research", out);
    Names want{"kept"};
    want.insert(want.end(), c.want.begin(), c.want.end());
    EXPECT_EQ(out, want) << c.name;
  }
}

TEST(LentLists, WanderburgRowsTitledByTheirOwners) {
  const sim::Match m = three_realms();
  const std::vector<WanderburgThreatPoint> threats = {
      {.owner = 2, .x = 3.5f, .y = 1.5f, .ticks = 41}, {.owner = 40, .ticks = 0}, {.owner = 4, .ticks = 10}};
  struct Case {
    usize limit;
    std::vector<std::string> titles;
  };
  const Case cases[] = {{0, {}}, {2, {"R2's Wanderburg", "?'s Wanderburg"}},
                        {9, {"R2's Wanderburg", "?'s Wanderburg", "R4's Wanderburg"}}};
  for (const Case& c : cases) {
    const std::vector<ThreatRow> rows = wanderburg_rows(m, threats, c.limit);
    std::vector<std::string> titles;
    for (const ThreatRow& r : rows) titles.push_back(r.text);
    EXPECT_EQ(titles, c.titles) << c.limit;
  }
  EXPECT_EQ(wanderburg_row("t", threats[0]), (ThreatRow{.text = "t", .x = 3.5f, .y = 1.5f, .seconds = 5}))
      << "the fortress's point, its ticks rounded up to seconds";
}

TEST(LentHelpers, ThePollCardShowsOnlyOnTheCalmHomePage) {
  struct Case {
    PollCardSection section;
    u8 page;
    bool farewell;
    bool shown;
  };
  const Case cases[] = {
      {PollCardSection::Shown, 0, false, true},   {PollCardSection::Shown, 0, true, false},
      {PollCardSection::Hidden, 0, false, false}, {PollCardSection::Absent, 0, false, false},
      {PollCardSection::Shown, 1, false, false},  {PollCardSection::Shown, 3, false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(poll_card_shown(c.section, c.page, c.farewell), c.shown)
        << static_cast<int>(c.section) << " page " << int{c.page} << " farewell " << c.farewell;
}

TEST(LentHelpers, TooltipBodiesAndTheRefusalMark) {
  ui::testing::Harness h{ui::Vec2{600, 300}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const std::string hover = "Hold to aim";
  const auto draw_bodies = [&] {
    h.frame_ctx([&](ui::Context& ctx) {
      ui::show_tooltip_body(ctx, ui::Id::make("hover_probe"), ui::Rect::from_min_size({10, 10}, {20, 20}),
                            [&](ui::Ui& ui) { ui::hover_text_tooltip_body(ui, hover); });
      ui::show_tooltip_body(ctx, ui::Id::make("laser_probe"), ui::Rect::from_min_size({10, 150}, {20, 20}),
                            [&](ui::Ui& ui) { laser_fight_tooltip_body(ui, "Nothing of theirs to burn there"); });
    });
  };
  draw_bodies();
  draw_bodies();
  const ui::WidgetReport* small = h.report(ui::WidgetType::Label, hover);
  const ui::WidgetReport* plain = h.report(ui::WidgetType::Label, "Nothing of theirs to burn there");
  ASSERT_TRUE(small);
  ASSERT_TRUE(plain);
  EXPECT_LT(small->rect.height(), plain->rect.height() + 0.01f)
      << "the hover text sits in the body font at 12, the laser's hint in the default style";

  // The mark's screen rectangle at zoom 2 is the area's (60, 40) to (80, 60).
  const ui::Rect mark = ui::Rect::from_min_size({120, 80}, {40, 40});
  const ui::Rect in_area = ui::Rect::from_min_size({60, 40}, {20, 20});
  bool clicked = false;
  const auto draw_mark = [&] {
    h.frame_ctx([&](ui::Context& ctx) {
      const ui::Area area = refusal_mark_area(mark, 2);
      EXPECT_EQ(area.id(), ui::Id::make("refusal_mark"));
      const auto [rect, whole] = refusal_mark_hit_area(area, ctx, in_area);
      EXPECT_EQ(rect.rect(), in_area) << "exactly the caller's rectangle";
      clicked = clicked || rect.clicked();
    });
  };
  const ui::Pos2 at = in_area.center();
  draw_mark();
  h.move(at);
  draw_mark();
  h.press(at);
  draw_mark();
  h.release(at);
  draw_mark();
  EXPECT_TRUE(clicked) << "a click on the mark belongs to the mark";
}

}  // namespace
}  // namespace wq::hud
