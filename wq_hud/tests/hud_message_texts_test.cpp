// The shared one-message wordings: forts and shelters, airlifts and the air
// force, bombers and parades, the cable prompt and the path texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wq_hud/air/airlift.h"
#include "wq_hud/cards/path_section.h"
#include "wq_hud/feed/map_messages.h"
#include "wq_hud/feed/transport_arms.h"
#include "wq_hud/labels/message_texts.h"
#include "wq_hud/marks/pick_overlay.h"
#include "wq_sim/kinds.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

struct MessageTextCase {
  const char* what;
  std::string got;
  std::string want;
};

TEST(MessageTexts, EveryWordingAndItsEdges) {
  const std::vector<MessageTextCase> cases = {
      {"blast, half a troop and no tiles", fort_blast_text("Bern", "Zug", 0.5, 0), "Bern's fort blew up under Zug · nothing left to blow"},
      {"blast, tiles only", fort_blast_text("Bern", "Zug", 0, 7), "Bern's fort blew up under Zug · 7 tiles blown clear"},
      {"blast, troops lost", fort_blast_text("Bern", "Zug", 1200, 7), "Bern's fort blew up under Zug · −1.2K"},
      {"own fort, one tick rounds up", own_fort_lit_text(1), "Your fort is lit · it blows in 1 s unless you take it back"},
      {"own fort, whole seconds", own_fort_lit_text(150), "Your fort is lit · it blows in 15 s unless you take it back"},
      {"taken fort", taken_fort_lit_text(91), "The fort you took is lit · 10 s · call off or push past"},
      {"sheltered below one", sheltered_chip_text(0.9), "SHELTERED"},
      {"sheltered", sheltered_chip_text(1500), "SHELTERED · 1.5K saved"},
      {"fortification effect", fortification_effect_text(), "your Post path turns Mark II; posts reach 12 tiles farther."},
      {"airlift, nothing lost", airlift_landed_text(3400, 0), "Airlift landed · 3.4K troops"},
      {"airlift with losses", airlift_landed_text(3400, 200), "Airlift landed · 3.4K troops, 200 lost over the post"},
      {"airlift on you, nothing lost", airlift_landed_on_you_text(900, 0), "Airlift landed on you · 900 troops"},
      {"airlift on you", airlift_landed_on_you_text(900, 12), "Airlift landed on you · 900 troops, 12 lost over your post"},
      {"airlift cut", airlift_cut_text(1500, 2000), "Airlift cut by SAMs · 1.5K lost, 2.0K left"},
      {"no airport", no_airport_text(), "No airport within 150 tiles (the whole map with Aviation)"},
      {"drop refusal, the stronghold", drop_refusal_wording("a stronghold stands there"), "stronghold blocks the drop"},
      {"drop refusal, another text", drop_refusal_wording("a stronghold stands there."), "a stronghold stands there."},
      {"bomber incoming", bomber_incoming_text("Bern", 651), "Bern's bomber is incoming: 1:06"},
      {"parade launch", parade_launch_text(3, 20), "Military Parade: 3 atom bombs fly from your silo in 20 s"},
      {"parade began, no suffix", parade_began_text("Bern", "", 2, 20), "Bern began a Military Parade: 2 atom bombs fly in 20 s"},
      {"parade began over you", parade_began_text("Bern", " over your ground", 2, 9),
       "Bern began a Military Parade over your ground: 2 atom bombs fly in 9 s"},
      {"shortfall", post_path_shortfall_text("Post", 50000, sim::PickKind::Bastion, 125000),
       "Post · 50K · Bastion needs 125K"},
      {"fitted", path_fitted_text(sim::PickKind::Radar, false), "Radar Array fitted"},
      {"captured and live", path_fitted_text(sim::PickKind::Radar, true), "Captured Radar Array is live"},
      {"short by", short_by_text(4000, 1500), "Short by 2.5K"},
      {"short by, more held than needed", short_by_text(1000, 1300), "Short by 0"},
      {"change note, post", path_change_note(sim::UnitKind::DefensePost),
       "This changes the post's path: 75K again, fitted again in 8 s. A post takes one change, ever."},
      {"change note, SAM", path_change_note(sim::UnitKind::SamLauncher),
       "This changes the SAM's path: 400K again, fitted again in 15 s. A SAM takes one change, ever."},
      {"change note, silo", path_change_note(sim::UnitKind::MissileSilo),
       "This changes the silo's path: 400K again, fitted again in 20 s. A silo takes one change, ever."},
      {"change note, lab", path_change_note(sim::UnitKind::Laboratory),
       "This changes the lab's path: 150K again, fitted again in 10 s. A lab takes one change, ever."},
      {"change note, a kind without paths", path_change_note(sim::UnitKind::LaunchPad),
       "This changes the post's path: 75K again, fitted again in 8 s. A post takes one change, ever."},
      {"whole percent", basis_points_percent(200), "2%"},
      {"one decimal", basis_points_percent(250), "2.5%"},
      {"two decimals", basis_points_percent(55), "0.55%"},
      {"negative", basis_points_percent(-175), "-1.75%"},
      {"zero", basis_points_percent(0), "0%"},
      {"forward strip", forward_strip_factor_text(), "x1.75"},
  };
  for (const MessageTextCase& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(MessageTexts, TheTouchLayoutSwitchIsReadAtTheCall) {
  {
    ui::CellScope<bool> touch(ui::touch_layout_flag(), false);
    EXPECT_EQ(cable_aim_prompt("too far"), "Cable: too far · Esc cancels");
    EXPECT_TRUE(air_focus_explainer().ends_with(" F opens the realm card; Shift+F turns its air focus on or off."));
    ui::touch_layout_flag() = true;
    EXPECT_EQ(cable_aim_prompt("too far"), "Cable: too far · Cancel stops");
    EXPECT_TRUE(air_focus_explainer().ends_with(" Tap AIR on their land target to turn the air focus on or off."));
  }
}

TEST(MessageTexts, TheAirForcesEightParagraphs) {
  ui::CellScope<bool> desk(ui::touch_layout_flag(), false);
  const std::vector<ExplainerEntry> entries = air_explainer_entries();
  std::vector<std::string> titles;
  for (const ExplainerEntry& e : entries) titles.emplace_back(e.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Focus air force", "Air hostility", "Sweep", "Contested", "Pace under cover",
                                              "Drop", "Supply Hub", "Drop zone"}));
  EXPECT_EQ(entries[0].body, air_focus_explainer());
  EXPECT_TRUE(entries[0].body.starts_with("Focus air force: your wings sweep the realm you choose"));
  EXPECT_NE(entries[0].body.find("within 150 tiles of one of your airports"), std::string::npos);
  EXPECT_NE(entries[0].body.find("within 35 tiles is contested"), std::string::npos);
  EXPECT_NE(entries[0].body.find("gains 15% pace per cover, up to 150% total pace."), std::string::npos);
  EXPECT_NE(entries[2].body.find("within 150 tiles of their airport"), std::string::npos);
  EXPECT_EQ(entries[4].body, "Positive focused cover adds 15% pace per cover, up to 150% total pace.");
  EXPECT_NE(entries[5].body.find("within 200 tiles of the airport, up to 8% of your home troops and at least 5K. More "
                                 "than 30 tiles"),
            std::string::npos);
  EXPECT_NE(entries[6].body.find(": \"SUPPLY HUB\". The hub defends at half a post's strength. While it stands"),
            std::string::npos);
  EXPECT_NE(entries[6].body.find("You may hold 3; a drop within 10 tiles of your hub reinforces it."), std::string::npos);
  EXPECT_TRUE(entries[7].body.starts_with("The ground a drop storms: 3 tiles round its landing"));
}

}  // namespace
}  // namespace wq::hud
