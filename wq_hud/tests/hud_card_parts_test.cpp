// The building card's parts as plain values: the building queries, the path
// section's texts and status line, the path lines and the airlift button, the
// trench line and its compass words, the structure card's family and figures,
// and the toolkit's header fit rule and chip button face.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <numbers>
#include <set>

#include "wq_hud/areas/card_areas.h"
#include "wq_hud/cards/building_queries.h"
#include "wq_hud/cards/drag_bar.h"
#include "wq_hud/cards/path_section.h"
#include "wq_hud/cards/structure_card.h"
#include "wq_hud/cards/trench_line.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/phone_record.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_sim/war/trench.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/shapes.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/card_header.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using sim::PickKind;
using sim::UnitKind;

u32 parts_tile(const sim::Match& m, u32 x, u32 y) { return y * m.map->width + x; }

sim::Unit structure_unit(u32 level, u32 cooldown, std::vector<u32> reloads) {
  sim::Unit u;
  u.kind = UnitKind::SamLauncher;
  u.data = sim::UnitData::Structure{.level = level, .cooldown_until = cooldown, .reloads = std::move(reloads)};
  return u;
}

TEST(BuildingQueries, ReadyShots) {
  struct Case {
    std::string_view name;
    sim::Unit unit;
    u32 now, extra, ready;
  };
  sim::Unit post;
  post.data = sim::UnitData::Fortress{};
  const Case cases[] = {
      {"level 0 counts as 1", structure_unit(0, 0, {}), 100, 0, 1},
      {"cooldown ending now is over", structure_unit(2, 100, {}), 100, 0, 2},
      {"cooldown still running", structure_unit(2, 101, {}), 100, 0, 0},
      {"a reload ending now no longer runs", structure_unit(2, 0, {100, 120}), 100, 0, 1},
      {"more reloads than launchers", structure_unit(1, 0, {150, 160, 170}), 100, 0, 0},
      {"extra launchers", structure_unit(2, 0, {150}), 100, 1, 2},
      {"no structure", post, 100, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ready_shots(c.unit, c.now, c.extra), c.ready) << c.name;
  EXPECT_EQ(nonzero_or_one(0), 1u);
  EXPECT_EQ(nonzero_or_one(7), 7u);
}

TEST(BuildingQueries, ShotsStatusAndTheNextShot) {
  EXPECT_EQ(shots_ready_line(structure_unit(1, 0, {}), 100, 0), "ready");
  EXPECT_EQ(shots_ready_line(structure_unit(1, 0, {131}), 100, 0), "reloading 4s");
  EXPECT_EQ(shots_ready_line(structure_unit(3, 0, {}), 100, 0), "all 3 shots ready");
  EXPECT_EQ(shots_ready_line(structure_unit(3, 0, {160, 121}), 100, 0), "1 of 3 shots ready \u00b7 next in 3s");
  // With no launcher ready and the cooldown running, the cooldown's end counts.
  EXPECT_EQ(next_shot_seconds(structure_unit(1, 145, {120}), 100, 0), 5u);
  EXPECT_FALSE(next_shot_seconds(structure_unit(2, 0, {}), 100, 0));
}

TEST(BuildingQueries, AKindInPlay) {
  sim::Match m = test_support::three_named_realms();
  EXPECT_TRUE(building_kind_in_play(m, UnitKind::DefensePost));
  EXPECT_FALSE(building_kind_in_play(m, UnitKind::Reactor));
  m.settings.part3_off.factory_lab = true;
  EXPECT_FALSE(building_kind_in_play(m, UnitKind::Factory));
  // A Polish realm's heritage path sits on a Factory.
  m.players[2].culture = sim::Culture::Poland;
  EXPECT_TRUE(building_kind_in_play(m, UnitKind::Factory));
  m.settings.part3_off.heritage = true;
  EXPECT_FALSE(building_kind_in_play(m, UnitKind::Factory));
}

// With the kind's own paths off and no culture on it, a live building of the
// kind that carries a heritage path still keeps the kind in play.
TEST(BuildingQueries, AHeritagePathOnABuildingKeepsItsKindInPlay) {
  struct Case {
    std::string_view name;
    PickKind path;
    bool alive;
    bool in_play;
  };
  const Case cases[] = {
      {"a heritage path on a live factory", PickKind::WingedArmoury, true, true},
      {"a regular path on a live factory", PickKind::FreightHub, true, false},
      {"a heritage path on a razed factory", PickKind::WingedArmoury, false, false},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.settings.part3_off.factory_lab = true;
    const u32 slot = sim::testing::put_unit(m, 1, UnitKind::Factory, parts_tile(m, 40, 40), sim::UnitData::Structure{.level = 1});
    m.units[slot].alive = c.alive;
    m.picks[m.units[slot].tile].kind = c.path;
    EXPECT_EQ(building_kind_in_play(m, UnitKind::Factory), c.in_play) << c.name;
  }
}

TEST(PathSection, Texts) {
  EXPECT_EQ(fuse_text(5), "Fuse lit \u00b7 blows in 1 s");
  EXPECT_EQ(fuse_text(10), "Fuse lit \u00b7 blows in 1 s");
  EXPECT_EQ(fuse_text(11), "Fuse lit \u00b7 blows in 2 s");
  EXPECT_EQ(fitting_text(PickKind::Garrison, 95), "Garrison fitting, 10 s \u00b7 a plain city until then");
  EXPECT_EQ(path_live_text(PickKind::Bastion, true), "Bastion Mark II is live");
  EXPECT_EQ(path_live_text(PickKind::Radar, false), "Radar Array is live");
  EXPECT_EQ(captured_path_text(PickKind::Exchange, 40), "Captured Exchange: it is yours now. Cold for 4 s.");
  EXPECT_EQ(short_building_name(UnitKind::Laboratory), "Lab");
  EXPECT_EQ(short_building_name(UnitKind::MissileSilo), "Silo");
  EXPECT_EQ(short_building_name(UnitKind::Reactor), "building");
  EXPECT_EQ(building_word(UnitKind::Reactor), "post");
}

TEST(PathSection, TheStatusLine) {
  struct Case {
    std::string_view name;
    PathState state;
    std::optional<std::string> text;
  };
  const PathState::Entry live{PickKind::Bastion, false, 0};
  const PathState::Entry captured{PickKind::Bastion, true, 0};
  const Case cases[] = {
      {"research not met, even with a fuse", {.fuse = 30, .research_met = false}, std::nullopt},
      {"a fuse", {.fuse = 30, .research_met = true}, "Fuse lit \u00b7 blows in 3 s"},
      {"a camp on trial", {.research_met = true, .camp_on_trial = true}, "A camp on trial takes no path"},
      {"no path, being built",
       {.research_met = true, .under_construction = true, .kind = UnitKind::Port},
       "Choose now \u00b7 fitted once the port is up"},
      {"no path", {.research_met = true, .kind = UnitKind::DefensePost}, "No path yet \u00b7 a plain post"},
      {"captured and cold", {.entry = captured, .ticks_to_live = 50, .research_met = true}, std::nullopt},
      {"captured and live", {.entry = captured, .ticks_to_live = 0, .research_met = true}, "Bastion is live"},
      {"fitting", {.entry = live, .ticks_to_live = 11, .research_met = true}, "Bastion fitting, 2 s \u00b7 a plain post until then"},
      {"live at Mark II", {.entry = live, .research_met = true, .mark_ii = true}, "Bastion Mark II is live"},
  };
  for (const Case& c : cases) {
    const std::optional<StatusLine> line = path_status_text(c.state);
    ASSERT_EQ(line.has_value(), c.text.has_value()) << c.name;
    if (line) {
      EXPECT_EQ(line->text, *c.text) << c.name;
    }
  }
}

TEST(PathSection, MarkTwoOnlyOnAFortifiedPost) {
  sim::Match m = test_support::three_named_realms();
  const u32 post = sim::testing::put_structure(m, 1, UnitKind::DefensePost, parts_tile(m, 20, 50));
  const u32 city = sim::testing::put_structure(m, 1, UnitKind::City, parts_tile(m, 40, 50));
  EXPECT_FALSE(path_state_of(m, post).mark_ii);
  sim::testing::grant(m, 1, sim::TechId::Fortification);
  EXPECT_TRUE(path_state_of(m, post).mark_ii);
  EXPECT_FALSE(path_state_of(m, city).mark_ii);
  // A path chosen for another building on the tile counts as none.
  sim::testing::fit(m, post, PickKind::Bastion);
  EXPECT_TRUE(path_state_of(m, post).entry);
  m.picks[m.units[post].tile].serial += 1000;
  EXPECT_FALSE(path_state_of(m, post).entry);
}

TEST(PathLines, ClocksAndCounts) {
  EXPECT_EQ(next_drop_text(601), "next drop 1:01");
  EXPECT_EQ(next_drop_text(600), "next drop 1:00");
  EXPECT_EQ(cracked_text(0), "cracked: mends in 0:00");
  EXPECT_EQ(exchange_text(8, 11), "Exchange +4.8K gold/s, levels 8 of 8");
  EXPECT_EQ(exchange_text(2, 2), "Exchange +1.2K gold/s, levels 2 of 8");
}

// The lines a building's path writes under its status line, drawn: the
// Airlift's drop state only while the path is live, a city's path counts, a
// crack still recorded after its mend tick.
TEST(PathLines, WhatEachBuildingShows) {
  using Stage = std::function<u32(sim::Match&)>;
  struct Case {
    std::string_view name;
    Stage stage;
    std::vector<std::string> shown;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"an Airlift with a drop in the air",
       [](sim::Match& m) {
         const u32 a = sim::testing::put_structure(m, 1, UnitKind::Airport, parts_tile(m, 20, 50));
         sim::testing::fit(m, a, PickKind::Airlift);
         m.air->airport_reloads[m.units[a].tile] = m.tick + 300;
         m.air->drop_records.push_back({.owner = 1});
         return a;
       },
       {"drop in the air"}, {"next drop 0:30"}},
      {"an Airlift waiting on its realm",
       [](sim::Match& m) {
         const u32 a = sim::testing::put_structure(m, 1, UnitKind::Airport, parts_tile(m, 20, 50));
         sim::testing::fit(m, a, PickKind::Airlift);
         m.air->airport_reloads[m.units[a].tile] = m.tick + 300;
         m.air->realm_drop_ready[1] = m.tick + 601;
         return a;
       },
       {"next drop 1:01"}, {"drop in the air"}},
      {"an Airlift still being fitted",
       [](sim::Match& m) {
         const u32 a = sim::testing::put_structure(m, 1, UnitKind::Airport, parts_tile(m, 20, 50));
         sim::testing::fit(m, a, PickKind::Airlift);
         m.picks[m.units[a].tile].active_at = m.tick + 50;
         m.air->drop_records.push_back({.owner = 1});
         m.air->realm_drop_ready[1] = m.tick + 601;
         return a;
       },
       {}, {"drop in the air", "next drop 1:01"}},
      {"a Garrison city",
       [](sim::Match& m) {
         const u32 c = sim::testing::put_structure(m, 1, UnitKind::City, parts_tile(m, 20, 50));
         sim::testing::fit(m, c, PickKind::Garrison);
         return c;
       },
       {"Garrison levels counting 1 of 8"}, {}},
      {"a crack past its mend tick",
       [](sim::Match& m) {
         const u32 c = sim::testing::put_structure(m, 1, UnitKind::City, parts_tile(m, 20, 50));
         m.tick = 5000;
         m.blast_marks[m.units[c].tile] = 1000;
         return c;
       },
       {"cracked: mends in 0:00"}, {}},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.tick = 100;
    const u32 slot = c.stage(m);
    const PathState st = path_state_of(m, slot);
    ui::testing::Harness h{ui::Vec2{800, 600}};
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    for (int i = 0; i < 2; ++i) h.frame([&](ui::Ui& ui) { building_path_lines(ui, m, slot, st, false, 1.0f); });
    for (const std::string& text : c.shown) EXPECT_TRUE(h.report(ui::WidgetType::Label, text)) << c.name << ": " << text;
    for (const std::string& text : c.absent) EXPECT_FALSE(h.report(ui::WidgetType::Label, text)) << c.name << ": " << text;
  }
}

TEST(AirliftButton, StatesAndToggles) {
  sim::Match m = test_support::three_named_realms();
  const u32 a = sim::testing::put_structure(m, 1, UnitKind::Airport, parts_tile(m, 20, 50));
  const u32 b = sim::testing::put_structure(m, 1, UnitKind::Airport, parts_tile(m, 60, 50));
  sim::testing::fit(m, a, PickKind::Airlift);
  EXPECT_FALSE(airlift_button_label(m, a, 0)) << "no Jet Age";
  sim::testing::grant(m, 1, sim::TechId::JetAge);
  EXPECT_FALSE(airlift_button_label(m, a, 30)) << "still being fitted";
  m.tick = 50;
  EXPECT_EQ(airlift_button_label(m, a, 0), "Airlift");
  m.air->airport_reloads[m.units[a].tile] = 100;
  m.air->realm_drop_ready[1] = 400;
  EXPECT_EQ(airlift_button_label(m, a, 0), "Airlift \u00b7 next drop 0:35");
  m.air->drop_records.push_back({.owner = 1});
  EXPECT_EQ(airlift_button_label(m, a, 0), "Airlift \u00b7 drop in the air");

  Hud hud = new_hud({}, {}, false);
  hud.airlift_preview = AirliftPreview{};
  toggle_airlift_aim(hud, m.units[a].tile);
  EXPECT_EQ(hud.aim_mode, 9);
  EXPECT_EQ(hud.chosen_airport, m.units[a].tile);
  EXPECT_FALSE(hud.airlift_preview);
  toggle_airlift_aim(hud, m.units[b].tile);
  EXPECT_EQ(hud.aim_mode, 9) << "another airport takes over the aim";
  EXPECT_EQ(hud.chosen_airport, m.units[b].tile);
  toggle_airlift_aim(hud, m.units[b].tile);
  EXPECT_EQ(hud.aim_mode, 0);
  EXPECT_FALSE(hud.chosen_airport);
}

// A click on a ready drop button in the phone layout keeps the airport's card
// in focus by its unit id, which the card's host reads the same way.
TEST(AirliftButton, ThePhoneKeepsTheAirportInFocusByItsId) {
  sim::Match m = test_support::three_named_realms();
  m.unit_id_base = 700;  // ids that are not the slots
  const u32 a = sim::testing::put_structure(m, 1, UnitKind::Airport, parts_tile(m, 20, 50));
  sim::testing::fit(m, a, PickKind::Airlift);
  sim::testing::grant(m, 1, sim::TechId::JetAge);
  m.tick = 50;
  ASSERT_NE(sim::unit_id_of(m, a), a);
  Hud hud = new_hud({}, {}, false);
  hud.layout_class = 2;
  ui::testing::Harness h{ui::Vec2{800, 600}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const auto body = [&](ui::Ui& ui) { airlift_drop_button(ui, hud, m, a, 0); };
  h.frame(body);
  const ui::WidgetReport* button = h.report(ui::WidgetType::Button, "Airlift");
  ASSERT_TRUE(button);
  h.click(button->rect.center(), body);
  EXPECT_EQ(hud.aim_mode, 9);
  EXPECT_EQ(hud.phone_selected_unit, sim::unit_id_of(m, a));
}

TEST(TrenchLine, CompassWords) {
  struct Case {
    std::string_view name;
    i64 dx, dy;
    std::optional<std::string_view> word;
  };
  const Case cases[] = {
      {"east", 20, 0, "east"},     {"north", 0, -20, "north"}, {"south", 0, 20, "south"},
      {"west", -20, 0, "west"},    {"south-west", -7, 7, "south-west"}, {"the post itself", 0, 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(compass_word(100, 50, 100 + c.dx, 50 + c.dy), c.word) << c.name;
  const f32 pi = std::numbers::pi_v<f32>;
  EXPECT_EQ(compass_word_at(pi / 8), "south-east") << "half a sector rounds away from zero";
  EXPECT_EQ(compass_word_at(-pi / 8), "north-east");
  EXPECT_EQ(compass_word_at(pi), "west");
  EXPECT_EQ(compass_word_at(-pi), "west");
}

TEST(TrenchLine, TheLinkTextAndItsCeiling) {
  const std::vector<std::string_view> none;
  const std::vector<std::string_view> two{"east", "north"};
  EXPECT_EQ(trench_link_text(1, none, false, 6), "Linked: +1");
  EXPECT_EQ(trench_link_text(2, two, false, 7), "Linked: +2 (east, north)");
  EXPECT_EQ(trench_link_text(2, two, true, 9), "Linked: +2 (east, north) \u00b7 held to x9");
  EXPECT_EQ(trench_help_text(),
            "A trench digs itself between two posts of yours that carry a path, 18 to 45 tiles apart with no water "
            "between them: +1 on each post's defence, at most 2 links a post, never past x9 (x10 at Mark II). Lose a "
            "post and its lines are cut that instant.");

  sim::Match m = test_support::three_named_realms();
  const u32 a = sim::testing::put_structure(m, 1, UnitKind::DefensePost, parts_tile(m, 20, 50));
  const u32 b = sim::testing::put_structure(m, 1, UnitKind::DefensePost, parts_tile(m, 40, 50));
  sim::PostLink t;
  t.a = m.units[a].tile;
  t.b = m.units[b].tile;
  sim::set_post_links(m, {t});
  EXPECT_EQ(trench_directions(m, m.units[a].tile), std::vector<std::string_view>{"east"});
  EXPECT_EQ(trench_directions(m, m.units[b].tile), std::vector<std::string_view>{"west"});
  // A plain post: 5 + 2 stays under 9; a Bastion: 7 + 2 reaches the ceiling, 8 + 2 at Mark II passes it.
  EXPECT_EQ(trench_multiplier(m, a, 2).value, 7u);
  EXPECT_FALSE(trench_multiplier(m, a, 2).capped);
  sim::testing::fit(m, a, PickKind::Bastion);
  EXPECT_EQ(trench_multiplier(m, a, 2).value, 9u);
  EXPECT_FALSE(trench_multiplier(m, a, 2).capped);
  sim::testing::grant(m, 1, sim::TechId::Fortification);
  EXPECT_EQ(trench_multiplier(m, a, 2).value, 10u);
  EXPECT_FALSE(trench_multiplier(m, a, 2).capped);
  EXPECT_TRUE(trench_multiplier(m, a, 3).capped);
}

TEST(StructureCard, TheFamilyByKind) {
  sim::Match m = test_support::three_named_realms();
  const u32 sat = sim::testing::put_satellite(m, 1, sim::SatKind::Laser, 20, 50);
  const u32 foreign_sat = sim::testing::put_satellite(m, 2, sim::SatKind::Laser, 120, 50);
  const u32 city = sim::testing::put_structure(m, 1, UnitKind::City, parts_tile(m, 20, 40));
  const u32 dead = sim::testing::put_structure(m, 1, UnitKind::City, parts_tile(m, 40, 40));
  m.units[dead].alive = false;
  const u32 bad_leader = sim::testing::put_unit(m, 1, UnitKind::Leader, parts_tile(m, 60, 40), sim::UnitData::Structure{});
  const u32 airport = sim::testing::put_structure(m, 1, UnitKind::Airport, parts_tile(m, 80, 40));
  EXPECT_EQ(card_family(m, sat, 1), CardFamily::OwnSatellite);
  EXPECT_EQ(card_family(m, foreign_sat, 1), CardFamily::Building);
  EXPECT_EQ(card_family(m, city, 1), CardFamily::Building);
  EXPECT_EQ(card_family(m, dead, 1), CardFamily::None);
  EXPECT_EQ(card_family(m, bad_leader, 1), CardFamily::None);
  EXPECT_EQ(card_family(m, static_cast<u32>(m.units.size()), 1), CardFamily::None);
  EXPECT_EQ(card_family(m, airport, 1), CardFamily::Airport);
  EXPECT_EQ(airport_level_figures(m, airport).level, 1u);
  m.units[airport].data.get_if<sim::UnitData::Structure>()->level = 0;
  EXPECT_EQ(airport_level_figures(m, airport).level, 1u);
  EXPECT_EQ(airport_level_figures(m, airport).ten_times, 10u);
}

TEST(StructureCard, TheStoredHeight) {
  f32 stored = 200;
  EXPECT_FALSE(store_card_height(stored, 204));
  EXPECT_EQ(stored, 200);
  EXPECT_TRUE(store_card_height(stored, 204.5f));
  EXPECT_EQ(stored, 204.5f);
}

TEST(StructureCard, WhenTheFrameShowsTheCard) {
  sim::Match m = test_support::three_named_realms();
  m.unit_id_base = 700;  // the HUD asks for a card by the unit's id, not its slot
  const u32 city = sim::testing::put_structure(m, 1, UnitKind::City, parts_tile(m, 20, 40));
  const u32 other = sim::testing::put_structure(m, 1, UnitKind::City, parts_tile(m, 40, 40));
  const u32 city_id = sim::unit_id_of(m, city), other_id = sim::unit_id_of(m, other);
  const u32 sat = sim::testing::put_satellite(m, 1, sim::SatKind::Laser, 20, 50);
  const ui::Rect sheet{{420, 60}, {790, 590}};
  struct Case {
    std::string_view name;
    u8 layout;
    std::optional<u32> sheet_unit;
    std::optional<u32> overlay_unit;  // the unit whose card the phone's sheet shows
    u32 selected;
    bool shown;
    bool docked;
  };
  const Case cases[] = {
      {"desktop", 0, std::nullopt, std::nullopt, city, true, false},
      {"phone, the card asked for this unit", 2, city_id, std::nullopt, city, true, false},
      {"phone, the card asked for another unit", 2, other_id, std::nullopt, city, false, false},
      {"phone, the card asked for the unit's slot as an id", 2, city, std::nullopt, city, false, false},
      {"phone, no unit in the sheet", 2, std::nullopt, std::nullopt, city, false, false},
      {"phone, the sheet shows this unit's card", 2, std::nullopt, city, city, true, true},
      {"phone, the sheet shows another unit's card", 2, std::nullopt, other, city, false, false},
      {"past the unit list", 0, std::nullopt, std::nullopt, static_cast<u32>(m.units.size()), false, false},
  };
  for (const Case& c : cases) {
    // A harness of its own: the anchors of a frame are the frame's.
    ui::testing::Harness card_h{ui::Vec2{800, 600}};
    Hud hud;
    hud.layout_class = c.layout;
    hud.phone_selected_unit = c.sheet_unit;
    if (c.overlay_unit) {
      hud.open_overlay = PhoneOverlay{OverlayTag::UnitCard, *c.overlay_unit};
      hud.sheet_rect = sheet;
    }
    HudInput in;
    in.match = &m;
    in.local_realm = 1;
    in.selected_unit = c.selected;
    HudActions actions;
    std::optional<ui::Rect> drawn;
    card_h.frame_ctx([&](ui::Context& ctx) {
      structure_card(ctx, hud, in, actions);
      for (const ui::NamedRect& r : ui::anchor_rects(ctx))
        if (r.name == "structure") drawn = r.rect;
    });
    EXPECT_EQ(drawn.has_value(), c.shown) << c.name;
    // Docked in the sheet, the card keeps its bottom on the sheet's and stores no height.
    if (c.docked && drawn) {
      EXPECT_EQ(drawn->max.y, sheet.max.y) << c.name;
      EXPECT_EQ(hud.structure_card_height, 0) << c.name;
    }
    EXPECT_TRUE(actions.empty()) << c.name;
  }
  ui::testing::Harness h{ui::Vec2{800, 600}};
  // An own satellite opens the orbit sheet and clears the selection, in the phone layout too.
  for (const u8 layout : {u8{0}, u8{2}}) {
    Hud hud;
    hud.layout_class = layout;
    HudInput in;
    in.match = &m;
    in.local_realm = 1;
    in.selected_unit = sat;
    HudActions actions;
    h.frame_ctx([&](ui::Context& ctx) { structure_card(ctx, hud, in, actions); });
    EXPECT_EQ(hud.open_sheet, 3);
    ASSERT_EQ(actions.size(), 1u);
    const auto* select = std::get_if<hud_action::Select>(&actions[0]);
    ASSERT_NE(select, nullptr);
    EXPECT_FALSE(select->unit.has_value());
    EXPECT_EQ(hud.structure_card_height, 0);
  }
}

TEST(StructureCard, PanelsShareTheirRowByTheirWants) {
  using Wants = std::array<std::optional<f32>, 3>;
  struct Case {
    const char* name;
    Wants wants;
    f32 available;
    std::array<f32, 3> widths;
  };
  const Case cases[] = {
      {"no wants", {}, 1000, {0, 0, 0}},
      {"the small want fits, the others share", {300, 500, 400}, 1000, {300, 342, 342}},
      {"all fit", {100, std::nullopt, 200}, 1000, {100, 0, 200}},
      {"equal wants that do not fit share alike", {600, 600, std::nullopt}, 1000, {496, 496, 0}},
      {"never narrower than 48", {50, std::nullopt, std::nullopt}, 20, {48, 0, 0}},
      {"the gaps leave no room", {std::nullopt, 100, 100}, 4, {0, 48, 48}},
  };
  for (const Case& c : cases) EXPECT_EQ(share_widths(c.wants, c.available), c.widths) << c.name;
}

TEST(StructureCard, ThePlaceAndTheDockedHeight) {
  ui::testing::Harness h{ui::Vec2{320, 180}};
  struct Case {
    std::string_view name;
    u8 layout;
    std::optional<ui::Rect> sheet;
    std::optional<f32> touch, left;
    f32 baseline, room;
    StructureCardPlace want;
  };
  const ui::Rect sheet{{0, 100}, {320, 180}};
  const Case cases[] = {
      {"desktop, no margin of its own", 0, std::nullopt, std::nullopt, std::nullopt, 150, 100, {false, {}, 1, 12, 30, 76}},
      {"desktop, the HUD's margin; a small room keeps 24", 0, std::nullopt, std::nullopt, 40.0f, 170, 30, {false, {}, 1, 40, 10, 24}},
      {"phone with the sheet open docks at the touch scale", 2, sheet, 1.5f, std::nullopt, 150, 100, {true, sheet, 1.5f, 12, 30, 76}},
      {"phone without the touch layout docks at 1", 2, sheet, std::nullopt, std::nullopt, 150, 100, {true, sheet, 1, 12, 30, 76}},
      {"phone with the sheet closed floats", 2, std::nullopt, 1.5f, std::nullopt, 150, 100, {false, {}, 1, 12, 30, 76}},
  };
  for (const Case& c : cases) {
    Hud hud;
    hud.layout_class = c.layout;
    hud.sheet_rect = c.sheet;
    hud.touch_scale = c.touch;
    hud.columns.card_left = c.left;
    hud.columns.card_baseline = c.baseline;
    hud.columns.card_room = c.room;
    StructureCardPlace got;
    f32 height = -1;
    h.frame_ctx([&](ui::Context& ctx) {
      got = structure_card_place(ctx, hud);
      height = structure_card_area(ctx, got, [](ui::Ui& ui) { ui.add_space(40); });
    });
    EXPECT_EQ(got.docked, c.want.docked) << c.name;
    EXPECT_EQ(got.rect, c.want.rect) << c.name;
    EXPECT_FLOAT_EQ(got.scale, c.want.scale) << c.name;
    EXPECT_FLOAT_EQ(got.x, c.want.x) << c.name;
    EXPECT_FLOAT_EQ(got.y, c.want.y) << c.name;
    EXPECT_FLOAT_EQ(got.room, c.want.room) << c.name;
    if (c.want.docked) EXPECT_EQ(height, 0) << c.name;  // a docked card reports no height
    else EXPECT_GT(height, 0) << c.name;
  }
}

TEST(RetaliateCard, ThePlacement) {
  ui::testing::Harness h{ui::Vec2{320, 180}};
  struct Case {
    std::string_view name;
    u8 layout;
    std::optional<ui::Rect> sheet;
    std::optional<f32> phone_scale;
    f32 baseline, room;
    RetaliateCardPlacement want;
  };
  const ui::Rect sheet{{0, 100}, {320, 180}};
  const Case cases[] = {
      {"desktop floats; a card width of 40 gives 24, not 16", 0, sheet, std::nullopt, 150, 40, {false, {}, 1, 12, 150, 24}},
      {"before the columns are placed the bottom is the screen's less 12", 0, std::nullopt, std::nullopt, 0, 300, {false, {}, 1, 12, 168, 276}},
      {"phone with its sheet open docks at the phone scale", 2, sheet, 1.5f, 150, 100, {true, sheet, 1.5f, 12, 150, 76}},
      {"phone docked without its panel layout keeps 1", 2, sheet, std::nullopt, 150, 100, {true, sheet, 1, 12, 150, 76}},
      {"phone with the sheet closed floats", 2, std::nullopt, 1.5f, 150, 100, {false, {}, 1, 12, 150, 76}},
  };
  for (const Case& c : cases) {
    Hud hud;
    hud.layout_class = c.layout;
    hud.sheet_rect = c.sheet;
    if (c.phone_scale) hud.phone_layout = PhonePanelLayout{.scale = *c.phone_scale};
    hud.columns.card_baseline = c.baseline;
    hud.columns.card_room = c.room;
    RetaliateCardPlacement got;
    h.frame_ctx([&](ui::Context& ctx) { got = retaliate_card_placement(ctx, hud); });
    EXPECT_EQ(got, c.want) << c.name;
  }
}

// A structure without a card family of its own gets the building card at the
// selected thing's place: the same card, listed and measured, as the frame's
// structure card step draws for it.
TEST(StructureCard, AStructureWithoutAFamilyGetsTheBuildingCard) {
  sim::Match m = test_support::three_named_realms();
  const u32 city = sim::testing::put_structure(m, 1, UnitKind::City, parts_tile(m, 20, 40));
  ASSERT_EQ(card_family(m, city, u16{1}), CardFamily::Building);
  HudInput in;
  in.match = &m;
  in.local_realm = 1;
  in.selected_unit = city;
  struct Drawn {
    f32 height = -1;
    f32 stored = -1;
    std::optional<ui::Rect> listed;
  };
  const auto draw = [&](const std::function<f32(ui::Context&, Hud&, HudActions&)>& card) {
    ui::testing::Harness card_h{ui::Vec2{800, 600}};
    Hud hud;
    HudActions actions;
    Drawn d;
    card_h.frame_ctx([&](ui::Context& ctx) {
      d.height = card(ctx, hud, actions);
      d.listed = ui::find_named_rect(ui::anchor_rects(ctx), "structure");
    });
    d.stored = hud.structure_card_height;
    return d;
  };
  const Drawn generic = draw([&](ui::Context& ctx, Hud& hud, HudActions& actions) {
    return generic_structure_card(ctx, hud, in, city, true, actions);
  });
  const Drawn framed = draw([&](ui::Context& ctx, Hud& hud, HudActions& actions) {
    structure_card(ctx, hud, in, actions);
    return hud.structure_card_height;
  });
  ASSERT_TRUE(generic.listed.has_value());
  EXPECT_GT(generic.height, 40) << "more than an empty card's frame";
  EXPECT_EQ(generic.stored, generic.height);
  EXPECT_EQ(framed.stored, generic.height) << "the frame's step draws this card for a city";
  EXPECT_EQ(framed.listed, generic.listed);
}

// The host draws the card where the HUD puts it and keeps the height it took:
// the floating card's, then 0 once the phone sheet docks it.
TEST(StructureCard, TheHostKeepsTheHeightTheCardTook) {
  ui::testing::Harness h{ui::Vec2{320, 180}};
  Hud hud;
  hud.columns.card_baseline = 150;
  hud.columns.card_room = 100;
  const auto draw = [&] {
    f32 height = -1;
    h.frame_ctx([&](ui::Context& ctx) { height = structure_card_host(ctx, hud, [](ui::Ui& ui) { ui.add_space(40); }); });
    return height;
  };
  const f32 floating = draw();
  EXPECT_GT(floating, 0);
  EXPECT_EQ(hud.structure_card_height, floating);
  hud.layout_class = 2;
  hud.sheet_rect = ui::Rect{{0, 100}, {320, 180}};
  EXPECT_EQ(draw(), 0);
  EXPECT_EQ(hud.structure_card_height, 0);
}

// The realm card ("card") and the floating structure card ("structure") are
// HUD floating panels: listed by name, with the amber strip along their top.
TEST(StructureCard, TheCardPanelsFloatWithTheAmberStrip) {
  // rgb(255,179,71) at alpha 160, premultiplied.
  const ui::Color32 strip = ui::Color32::from_rgba_premultiplied(160, 112, 45, 160);
  const sim::Match m = test_support::three_named_realms();
  struct Case {
    std::string_view name;
    std::function<void(ui::Context&, Hud&)> draw;
  };
  const Case cases[] = {
      {"card",
       [&](ui::Context& ctx, Hud& hud) {
         HudInput in;
         in.match = &m;
         in.local_realm = 1;
         in.highlighted_realm = 2;
         HudActions actions;
         realm_card_window(ctx, hud, in, actions);
       }},
      {"structure",
       [](ui::Context& ctx, Hud& hud) {
         structure_card_host(ctx, hud, [](ui::Ui& ui) { ui.add_space(40); });
       }},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h{ui::Vec2{1280, 720}};
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    Hud hud = new_hud({}, {}, false);
    std::optional<ui::Rect> listed;
    ui::PaintList shapes;
    for (int i = 0; i < 2; ++i)
      h.frame_ctx([&](ui::Context& ctx) {
        ui::take_hud_lists(ctx);
        c.draw(ctx, hud);
        listed = ui::find_named_rect(ui::anchor_rects(ctx), std::string(c.name));
        shapes = ctx.graphics().list(ui::LayerId{ui::Order::Middle, ui::Id::make(c.name)});
      });
    ASSERT_TRUE(listed.has_value()) << c.name;
    const usize strips = static_cast<usize>(std::ranges::count_if(shapes, [&](const ui::ClippedShape& s) {
      const auto* r = std::get_if<ui::RectShape>(&s.shape);
      return r && r->fill == strip && r->rect.height() == 2 && r->rect.min.y == listed->min.y;
    }));
    EXPECT_EQ(strips, 1u) << c.name;
  }
}

TEST(StructureCard, StrongholdReach) {
  sim::Match m = test_support::three_named_realms();
  const u32 keep = sim::testing::put_unit(m, 1, UnitKind::Stronghold, parts_tile(m, 50, 50), sim::UnitData::Stronghold{});
  sim::AttackState near;
  near.attacker = 2;
  near.target = 1;
  near.committed = 500;
  near.front = sim::TileSet{parts_tile(m, 54, 50)};
  sim::AttackState far = near;
  far.front = sim::TileSet{parts_tile(m, 80, 50)};
  m.attacks = {near, far};
  StrongholdFigures f = stronghold_figures(m, keep);
  EXPECT_EQ(f.reach, 40.0f);
  EXPECT_EQ(f.attacks_near, 2u);
  EXPECT_EQ(f.charges_left, 2u);
  m.units[keep].data.get_if<sim::UnitData::Stronghold>()->keep = sim::KeepKind::Bunker;
  m.units[keep].data.get_if<sim::UnitData::Stronghold>()->hits = 3;
  f = stronghold_figures(m, keep);
  EXPECT_EQ(f.reach, 5.0f);
  EXPECT_EQ(f.attacks_near, 1u);
  EXPECT_EQ(f.charges_left, 0u);
}

TEST(StructureCard, WanderburgHealthColour) {
  const ui::Color32 green = ui::Color32::from_rgb(94, 227, 111);
  const ui::Color32 amber = ui::Color32::from_rgb(235, 150, 60);
  const ui::Color32 red = ui::Color32::from_rgb(255, 92, 92);
  EXPECT_EQ(wanderburg_health_colour(0.61f, false), green);
  EXPECT_EQ(wanderburg_health_colour(0.6f, false), amber);
  EXPECT_EQ(wanderburg_health_colour(0.31f, false), amber);
  EXPECT_EQ(wanderburg_health_colour(0.3f, false), red);
  EXPECT_EQ(wanderburg_health_colour(0.9f, true), red) << "a fresh hit";
}

TEST(CardHeader, TheFitRule) {
  const ui::HeaderMeasure m{.spacing = 8, .title = 100, .level = 40, .chips = 60, .buttons = ui::header_button_room(8, false, 28)};
  EXPECT_EQ(m.buttons, 80);
  EXPECT_EQ(ui::header_button_room(8, true, 44), 112);
  const f32 exact = m.buttons + m.chips + m.level + m.spacing + m.title;
  EXPECT_TRUE(ui::header_fits(m, exact));
  EXPECT_FALSE(ui::header_fits(m, exact - 1));
}

TEST(CardHeader, StatTilesSixteenApartAndWrappingOnlyOnTouch) {
  const std::vector<ui::StatRow> tiles = {
      {.value = "12", .hover = "a", .label = "PLANES"}, {.value = "3", .hover = "b", .label = "ROOMS"},
      {.value = "45%", .hover = "c", .label = "PLATING"}, {.value = "7", .hover = "d", .label = "SHOTS"}};
  struct Case {
    std::string_view name;
    bool touch;
    f32 width;
    usize lines;
  };
  for (const Case& c : {Case{"desktop, narrow: one line", false, 150, 1}, Case{"touch, wide: one line", true, 600, 1},
                        Case{"touch, narrow: two tiles a line", true, 150, 2}}) {
    ui::testing::Harness h{ui::Vec2{800, 600}};
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    ui::StatRowOutput out;
    for (int frame = 0; frame < 2; ++frame)
      h.frame([&](ui::Ui& ui) {
        ui::set_ui_metrics(ui.ctx(), c.touch ? ui::UiMetrics::touch(1) : ui::UiMetrics::desktop());
        ui.allocate_ui_at_rect(ui::Rect::from_min_size({10, 10}, {c.width, 400}),
                               [&](ui::Ui& inner) { out = ui::stat_row(inner, tiles); });
      });
    ASSERT_EQ(out.tiles.size(), tiles.size()) << c.name;
    std::set<f32> tops;
    for (usize i = 0; i < out.tiles.size(); ++i) {
      const ui::Rect r = out.tiles[i].rect();
      tops.insert(r.min.y);
      EXPECT_TRUE(out.row.rect().contains(r.min) && out.row.rect().contains(r.max)) << c.name << " tile " << i;
      if (i > 0 && out.tiles[i - 1].rect().min.y == r.min.y) {
        EXPECT_FLOAT_EQ(r.min.x - out.tiles[i - 1].rect().max.x, 16) << c.name << " tile " << i;
      }
    }
    EXPECT_EQ(tops.size(), c.lines) << c.name;
  }
}

TEST(PercentDragBar, ATouchSetsTheShareByWhereItIsAcross) {
  EXPECT_EQ(percent_text(0.2f), "20%");
  EXPECT_EQ(percent_text(1), "100%");
  EXPECT_FLOAT_EQ(share_at(150, 100, 300, 0.05f), 0.25f);
  EXPECT_FLOAT_EQ(share_at(101, 100, 300, 0.05f), 0.05f) << "the minimum share";
  EXPECT_FLOAT_EQ(share_at(400, 100, 300, 0.05f), 1);

  struct Case {
    std::string_view name;
    bool held, pointer_check, press;
    f32 at_x, below_bar;  // the touch: a share across, points below the bar's bottom
    f32 start;
    bool changed;
    f32 share;
  };
  const std::vector<Case> cases = {
      {"a held touch at a quarter", true, false, true, 0.25f, -5, 0.8f, true, 0.25f},
      {"nothing held", false, false, true, 0.25f, -5, 0.8f, false, 0.8f},
      {"four points below the bar still counts", true, false, true, 0.5f, 4, 0.8f, true, 0.5f},
      {"five points below does not", true, false, true, 0.5f, 5, 0.8f, false, 0.8f},
      {"a move under the step is not sent", true, false, true, 0.803f, -5, 0.8f, false, 0.8f},
      {"the pointer must be down on the bar", true, true, false, 0.25f, -5, 0.8f, false, 0.8f},
      {"held on the bar with the check", true, true, true, 0.25f, -5, 0.8f, true, 0.25f},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h{ui::Vec2{800, 600}};
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    const ui::Rect area = ui::Rect::from_min_size({100, 100}, {200, 44});
    f32 share = c.start;
    bool changed = false;
    const auto draw = [&](TouchHold touch) {
      h.frame([&](ui::Ui& ui) {
        ui.allocate_ui_at_rect(area, [&](ui::Ui& inner) {
          changed = percent_drag_bar(inner, touch, c.pointer_check, share, 0.05f, ui::Color32::from_rgb(0x32, 0x6E, 0xDC),
                                     "TROOPS", "Drag.", 200, 44, false);
        });
      });
    };
    draw({});
    const ui::Pos2 at{100 + c.at_x * 200, 144 + c.below_bar};
    if (c.press) h.press(at);
    draw({c.held, at});
    EXPECT_EQ(changed, c.changed) << c.name;
    EXPECT_FLOAT_EQ(share, c.share) << c.name;
  }
}

TEST(ChipButton, FaceColours) {
  const ui::ChipButtonColours idle = ui::chip_button_colours(0, 1, 1);
  EXPECT_FALSE(idle.outline);
  EXPECT_EQ(idle.fill, ui::Color32::from_rgba_unmultiplied(0x1E, 0x25, 0x36, 230));
  const ui::ChipButtonColours lit = ui::chip_button_colours(ui::CHIP_HOVERED, 1, 1);
  EXPECT_EQ(lit.fill, ui::Color32::from_rgba_unmultiplied(0x2E, 0x38, 0x50, 230));
  ASSERT_TRUE(lit.outline);
  EXPECT_EQ(ui::chip_button_colours(ui::CHIP_PRESSED, 1, 1).outline, lit.outline);
  EXPECT_EQ(ui::chip_button_colours(0, 1, 0).fill.a, 0) << "no fill fade";
  const ui::ChipButtonColours hidden = ui::chip_button_colours(ui::CHIP_HOVERED, 0, 1);
  EXPECT_EQ(hidden.text.a, 0);
  EXPECT_EQ(hidden.outline->a, 0);
}

}  // namespace
}  // namespace wq::hud
