// The circles of the selected warships and of the aims (patrols, gun reach,
// a new warship's patrol, landing threats), the warship lists of the naval
// target view, and the pointer's aim marks: the structures a laser can strike,
// the SAM launchers guarding a warhead's target and the Wanderburg's march.
#include "wq_game/texts/numbers.h"
#include "wq_view/picking/picks.h"

#include <gtest/gtest.h>

#include "wq_hud/marks/aim_marks.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/testing/navy_fixtures.h"

namespace wq::view {

// Rings compare field by field (found by argument lookup from the assertions).
bool operator==(const view::MarkerRing& a, const view::MarkerRing& b) {
  return a.x == b.x && a.z == b.z && a.radius == b.radius && a.colour == b.colour && a.style == b.style;
}
void PrintTo(const view::MarkerRing& r, std::ostream* os) {
  *os << "ring (" << r.x << ", " << r.z << ") r " << r.radius << " rgba " << r.colour[0] << " " << r.colour[1] << " "
      << r.colour[2] << " " << r.colour[3] << " style " << int(r.style);
}

}  // namespace wq::view

namespace wq::hud {
namespace {

using sim::UnitData;
using sim::UnitKind;
using sim::testing::at;
using sim::testing::put_warship;

constexpr std::array<f32, 4> rgba(std::array<f32, 3> c, f32 a) { return {c[0], c[1], c[2], a}; }
constexpr std::array<f32, 3> AMBER{1.0f, 0.85f, 0.35f}, WHITE{1, 1, 1}, RED{0.95f, 0.35f, 0.3f},
    GREY{0.7f, 0.7f, 0.72f};

// A sea 420 tiles wide and 5 deep between realm 1's coast (west) and realm
// 2's (east); realm 3 holds no land. A lake inside realm 1's coast.
class Picks : public ::testing::Test {
 protected:
  static sim::Match make() {
    std::vector<std::string> rows(5, "aaaa" + std::string(420, '~') + "bbbb");
    rows[1].replace(1, 1, "-");
    return sim::testing::sea_match(rows, 3);
  }
  void ally(u16 a, u16 b) { m_.diplomacy->alliances.push_back(sim::Alliance{.since = 0, .until = 1'000'000, .a = a, .b = b}); }
  view::SelectionView view() const {
    view::SelectionView v;
    v.local = 1;
    v.camera_target = {0, 0};
    return v;
  }
  sim::Match m_ = make();
};

TEST_F(Picks, ASelectedWarshipsRingsByOwner) {
  const u32 own = put_warship(m_, 1, at(m_, 10, 2));
  const u32 theirs = put_warship(m_, 2, at(m_, 30, 2));
  view::SelectionView v = view();
  v.selected = own;
  v.marker_scale = 2.4f;  // close in
  EXPECT_EQ(view::selection_rings(m_, v), (std::vector<view::MarkerRing>{{10.5f, 2.5f, 150, rgba(AMBER, 0.5f), 0},
                                                                         {10.5f, 2.5f, 80, rgba(WHITE, 0.25f), 1}}));
  v.marker_scale = 4.0f;  // far out: the patrol ring fades
  EXPECT_NEAR(view::selection_rings(m_, v)[0].colour[3], 0.35f, 1e-6f);
  m_.navy->held_ships.insert(own);
  EXPECT_EQ(view::selection_rings(m_, v), (std::vector<view::MarkerRing>{{10.5f, 2.5f, 80, rgba(AMBER, 0.45f), 1}}));

  // Another realm's ship: red, grey once allied, red again without a local realm.
  v.selected = theirs;
  EXPECT_EQ(view::selection_rings(m_, v)[0].colour, rgba(RED, 0.4f));
  ally(1, 2);
  EXPECT_EQ(view::selection_rings(m_, v)[0].colour, rgba(GREY, 0.3f));
  EXPECT_EQ(view::selection_rings(m_, v)[1].colour, rgba(GREY, 0.3f));
  v.local.reset();
  EXPECT_EQ(view::selection_rings(m_, v)[0].colour, rgba(RED, 0.4f));
}

TEST_F(Picks, AGroupShowsTheTwentyFourPatrolsNearestTheCameraTarget) {
  // 26 ships at columns 10, 20, ... 260; the one at 20 held.
  std::vector<u32> slots;
  for (u32 i = 0; i < 26; ++i) slots.push_back(put_warship(m_, 1, at(m_, 10 + 10 * i, 1 + i % 3)));
  m_.units[slots[3]].data.get_if<UnitData::Warship>()->manual_until = 50;  // under a direct order: fainter
  m_.navy->held_ships.insert(slots[1]);                                            // held: no patrol ring
  view::SelectionView v = view();
  v.selected_units = slots;
  v.camera_target = {500, 2};  // the far end first: of the 25 left, column 10 is the farthest
  const std::vector<view::MarkerRing> rings = view::selection_rings(m_, v);
  ASSERT_EQ(rings.size(), 24u);
  EXPECT_EQ(rings.front().x, 260.5f);
  EXPECT_EQ(rings.back().x, 30.5f);
  for (const view::MarkerRing& r : rings) {
    EXPECT_NE(r.x, 20.5f) << "no ring for the held ship";
    EXPECT_EQ(r.colour[3], r.x == 40.5f ? 0.15f : 0.25f);
    EXPECT_EQ(r.style, 0);
  }
}

TEST_F(Picks, ThePointersTileShowsWhereShipsWouldPatrolAndWhoThreatensALanding) {
  const u32 lead = put_warship(m_, 1, at(m_, 10, 2));
  view::SelectionView v = view();
  v.selected = lead;
  auto pointer_rings = [&](u32 tile) {
    v.pointer_tile = tile;
    std::vector<view::MarkerRing> rings = view::selection_rings(m_, v);
    rings.erase(rings.begin(), rings.begin() + std::min<usize>(rings.size(), v.selected ? 2 : 0));
    return rings;
  };
  // The lead ship's sea: where it would patrol; the lake and land: nothing.
  EXPECT_EQ(pointer_rings(at(m_, 50, 3)), (std::vector<view::MarkerRing>{{50.5f, 3.5f, 150, rgba(AMBER, 0.3f), 0}}));
  EXPECT_TRUE(pointer_rings(at(m_, 1, 1)).empty());
  EXPECT_TRUE(pointer_rings(at(m_, 0, 0)).empty());

  // A warship aim: the port's sea neighbour, or the tile itself in its sea.
  v.selected.reset();
  v.aim = {view::AimKind::Warship, 0};
  m_.players[1].gold = 1e9;
  sim::testing::put_port(m_, 1, at(m_, 3, 4));
  EXPECT_EQ(pointer_rings(at(m_, 60, 0)), (std::vector<view::MarkerRing>{{60.5f, 0.5f, 150, rgba(AMBER, 0.3f), 0}}));
  m_.players[1].gold = 0;
  EXPECT_TRUE(pointer_rings(at(m_, 60, 0)).empty()) << "the purchase check refuses";

  // A landing on realm 2's coast: its ships and those of realms at war with
  // realm 1, within 400 tiles, neither held nor under a direct order.
  v.aim = {view::AimKind::Boat, 0};
  const u32 guard = put_warship(m_, 2, at(m_, 400, 2));
  const u32 held = put_warship(m_, 2, at(m_, 401, 2));
  m_.navy->held_ships.insert(held);
  const u32 ordered = put_warship(m_, 2, at(m_, 402, 2));
  m_.units[ordered].data.get_if<UnitData::Warship>()->manual_until = 9;
  const u32 far = put_warship(m_, 2, at(m_, 20, 2));  // 405 tiles from the coast
  const u32 stranger = put_warship(m_, 3, at(m_, 410, 2));
  (void)guard, (void)far;
  const u32 coast = at(m_, 425, 2);
  std::vector<view::MarkerRing> rings = pointer_rings(coast);
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0], (view::MarkerRing{400.5f, 2.5f, 150, rgba(RED, 0.25f), 0}));
  sim::testing::declare_war(m_, 3, 1);
  rings = pointer_rings(coast);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_EQ(rings[0].x, 410.5f) << "nearest first";
  ally(1, 3);
  EXPECT_EQ(pointer_rings(coast).size(), 1u) << "a friend never threatens";
  (void)stranger;
}

TEST_F(Picks, TheNavalTargetViewsWarshipLists) {
  const u32 mine = put_warship(m_, 1, at(m_, 10, 2));
  const u32 withheld = put_warship(m_, 1, at(m_, 12, 2));
  m_.navy->held_ships.insert(withheld);
  const u32 theirs = put_warship(m_, 2, at(m_, 30, 2));
  const u32 third = put_warship(m_, 3, at(m_, 20, 2));
  const std::vector<u32> selected{theirs, withheld, mine, 999};

  EXPECT_EQ(view::own_warships(m_, selected, 1), (std::vector<u32>{withheld, mine}))
      << "a withheld ship is still listed";
  EXPECT_TRUE(view::own_warships(m_, selected, std::nullopt).empty());
  const std::vector<u32> own = view::own_warships(m_, selected, 1);
  EXPECT_EQ(view::own_warship_spans(m_, own, {10.5f, 5.5f}), (std::vector<view::WarshipSpan>{{9.0f, mine}}));

  // Realm 2 as the target: the viewer's ships, and without a viewer only those
  // fighting realm 2.
  const u32 ref = at(m_, 10, 2);
  auto ids = [&](std::optional<u16> viewer, u32 reference) {
    std::vector<u32> out;
    for (const view::HostileWarship& h : view::hostile_warships(m_, 2, 2, viewer, reference)) out.push_back(h.unit);
    return out;
  };
  EXPECT_EQ(ids(1, ref), (std::vector<u32>{sim::unit_id_of(m_, mine)}));
  EXPECT_TRUE(ids(std::nullopt, ref).empty());
  sim::testing::declare_war(m_, 3, 2);
  EXPECT_EQ(ids(std::nullopt, ref), (std::vector<u32>{sim::unit_id_of(m_, third)}));
  // Exactly 400 tiles listed, 401 not.
  EXPECT_EQ(ids(std::nullopt, at(m_, 20 + 400, 2)).size(), 1u);
  EXPECT_TRUE(ids(std::nullopt, at(m_, 20 + 401, 2)).empty());
  const view::HostileWarship h = view::hostile_warships(m_, 2, 2, std::nullopt, ref).front();
  EXPECT_EQ(h, (view::HostileWarship{10, sim::unit_id_of(m_, third), at(m_, 20, 2), 150}));

  // The view: own ships selected, the pointer on realm 2's coast.
  view::SelectionView v = view();
  v.selected_units = own;
  v.pointer_tile = at(m_, 425, 2);
  EXPECT_TRUE(view::pick_view_targets(m_, v).empty()) << "everything farther than 400 tiles";
  v.pointer_tile = at(m_, 40, 2);  // on the sea: no realm to target
  EXPECT_TRUE(view::pick_view_targets(m_, v).empty());
  m_.tile_owner[at(m_, 40, 2)] = 2;
  const std::vector<view::MarkerRing> rings = view::pick_view_targets(m_, v);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_EQ(rings[0], (view::MarkerRing{20.5f, 2.5f, 150, rgba(GREY, 0.3f), 1})) << "realm 3's, nearest, at war with 2";
  EXPECT_EQ(rings[1], (view::MarkerRing{10.5f, 2.5f, 150, rgba(AMBER, 0.3f), 1}));
  m_.navy->held_ships.insert(mine);
  EXPECT_TRUE(view::pick_view_targets(m_, v).empty()) << "no selected ship can sail";
}

TEST_F(Picks, AimMarksAndChips) {
  // Realm 2's structures on its coast; realm 1's Wanderburg on its own.
  const u32 city = sim::testing::put_unit(m_, 2, UnitKind::City, at(m_, 425, 1), UnitData::Structure{.level = 1});
  sim::testing::put_unit(m_, 2, UnitKind::Warship, at(m_, 420, 1), UnitData::Warship{});
  EXPECT_TRUE(aim_target_structures(m_, 1).empty()) << "no Wanderburg, no laser";
  const u32 fort = sim::testing::put_unit(m_, 1, UnitKind::Fortress, at(m_, 2, 2), UnitData::Fortress{});
  EXPECT_TRUE(aim_target_structures(m_, 1).empty()) << "beyond 60 tiles";
  m_.units[fort].tile = at(m_, 3, 2);
  sim::testing::declare_war(m_, 1, 2);
  m_.units[city].tile = at(m_, 63, 2);
  EXPECT_EQ(aim_target_structures(m_, 1), (std::vector<u32>{city})) << "exactly 60 tiles";

  // The Wanderburg's march.
  struct Case {
    u32 x, y;
    const char* want;
  };
  const Case cases[] = {{3, 2, "it is already there"}, {50, 2, "it cannot swim"}, {426, 2, "it cannot cross the sea"},
                        {0, 4, ""}};
  for (const Case& c : cases) {
    const WanderburgOrder o = fortress_march_check(m_, 1, fort, at(m_, c.x, c.y));
    EXPECT_EQ(o.refusal, c.want) << c.x;
    EXPECT_EQ(o.order.has_value(), std::string_view(c.want).empty()) << c.x;
  }
  EXPECT_EQ(fortress_march_check(m_, 2, fort, at(m_, 0, 4)).refusal, "not your fortress");
  EXPECT_EQ(wanderburg_move_hint(m_, 1, fort, at(m_, 0, 4)), "Wanderburg: click to march here · 4 tiles");
  EXPECT_EQ(wanderburg_move_hint(m_, 1, fort, at(m_, 50, 2)), "Wanderburg: it cannot swim");
}

TEST_F(Picks, JamChips) {
  const u32 theirs = at(m_, 426, 2), sea = at(m_, 200, 2);
  const std::string b(m_.players[2].name);
  const std::array<u8, 3> red{255, 92, 92}, lime{190, 255, 90}, green{94, 227, 111};
  // The jam: nobody's water asks for a realm; a realm at peace is refused.
  EXPECT_EQ(jam_prompt(m_, 1, sea), (ChipLine{"Choose a realm to jam  \u00b7  Esc cancels", lime}));
  EXPECT_EQ(jam_prompt(m_, 1, std::nullopt).text, "Choose a realm to jam  \u00b7  Esc cancels");
  EXPECT_EQ(jam_prompt(m_, 1, theirs),
            (ChipLine{b + "  \u00b7  no propaganda satellite in orbit  \u00b7  Esc cancels", red}));
  sim::testing::put_unit(m_, 1, UnitKind::Satellite, at(m_, 10, 2), UnitData::Satellite{.kind = sim::SatKind::Beam});
  EXPECT_EQ(jam_prompt(m_, 1, theirs),
            (ChipLine{b + "  \u00b7  not at war: attack or embargo them first  \u00b7  Esc cancels", red}));
  sim::testing::declare_war(m_, 1, 2);
  EXPECT_EQ(jam_prompt(m_, 1, theirs), (ChipLine{b + "  \u00b7  Jam for 10 s  \u00b7  Esc cancels", green}));
  // The beam tool's hover text is that chip beside the pointer, opaque.
  EXPECT_EQ(beam_hover_text(m_, 1, theirs), (PointerLine{b + "  \u00b7  Jam for 10 s  \u00b7  Esc cancels", {94, 227, 111, 255}}));
  EXPECT_EQ(beam_hover_text(m_, 1, sea), (PointerLine{"Choose a realm to jam  \u00b7  Esc cancels", {190, 255, 90, 255}}));
  m_.players[2].alive = false;
  EXPECT_EQ(jam_prompt(m_, 1, theirs).text, "Choose a realm to jam  \u00b7  Esc cancels") << "a fallen realm";

  const std::pair<u32, const char*> clocks[] = {{0, "0:00"}, {1, "0:01"}, {10, "0:01"}, {11, "0:02"}, {605, "1:01"}};
  for (const auto& [ticks, want] : clocks) EXPECT_EQ(game::format_clock(ticks), want) << ticks;
}

}  // namespace
}  // namespace wq::hud
