// The airlift in the window: armed from one of the player's airports (staged
// here through the session until an airport's card offers it), the pointer's
// prompt and the tool's overlay, a refused click, the order sent, and the
// transport in flight over the map with its drop zone.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/map_orders.h"
#include "wq_app/window/projections.h"
#include "wq_app/window/session.h"
#include "wq_hud/air/airlift.h"
#include "wq_hud/clicks/click_prompt.h"
#include "wq_hud/marks/world_tags.h"
#include "wq_hud/input.h"
#include "wq_render/testing/gpu_test_util.h"
#include "wq_sim/airlift.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_sim/game/match.h"

namespace wq::app {
namespace {

using namespace test_support;

std::vector<render::Instance> airlift_meshes(const std::vector<render::Instance>& list, render::Mesh mesh) {
  std::vector<render::Instance> out;
  for (const render::Instance& i : list)
    if (i.mesh == render::mesh_number(mesh)) out.push_back(i);
  return out;
}

class WindowAirlift : public WindowFixture {
 protected:
  void SetUp() override {
    start({"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay", "--spawn-seconds",
           "4", "--cultures", "off", "--window-shot", (dir_ / "unused.png").string(), "--window-shot-frame",
           "1000000"});
    steps(1);
    ASSERT_TRUE(w().session);
    ASSERT_TRUE(s().local_realm);
  }
  MatchSession& s() { return *w().session; }
  sim::Match& m() { return s().match; }
  u16 me() { return *s().local_realm; }

  // The player's start and the match past its spawn phase.
  void spawn() {
    const sim::TileMap& map = *m().map;
    for (u32 z = map.height / 3; z < map.height - 2 && !start_; ++z)
      for (u32 x = map.width / 3; x < map.width - 2 && !start_; ++x) {
        bool free = true;
        for (u32 dz = 0; dz < 5 && free; ++dz)
          for (u32 dx = 0; dx < 5 && free; ++dx) {
            const u32 t = (z + dz - 2) * map.width + (x + dx - 2);
            free = map.is_land(t) && m().tile_owner[t] == 0;
          }
        if (free) start_ = z * map.width + x;
      }
    ASSERT_TRUE(start_) << "no open land";
    click(*start_);
    run_past_spawn();
    ASSERT_FALSE(m().spawn_phase);
  }
  ui::Pos2 point_at(u32 tile, f32 distance = 40.0f) {
    const std::optional<ui::Pos2> at = camera_over(tile, distance);
    if (!at) return {};
    push_pointer(SDL_MOUSEMOTION, *at);
    steps(2);
    return *at;
  }
  void click(u32 tile) {
    const ui::Pos2 at = point_at(tile);
    push_pointer(SDL_MOUSEBUTTONDOWN, at);
    push_pointer(SDL_MOUSEBUTTONUP, at);
    steps(1);
  }
  // An Airport with the Airlift path on a free tile of the player's land, and
  // the first enemy tile 30 to 120 tiles away that a drop from it may aim at.
  void stage_airport_and_target() {
    const sim::TileMap& map = *m().map;
    m().players[me()].troops = 400'000.0;
    m().settings.spawn_immunity_ticks = 0;
    for (u32 t = 0; t < map.tile_count() && !airport_; ++t)
      if (m().tile_owner[t] == me() && m().tile_unit[t] == 0 && map.is_land(t)) airport_ = t;
    ASSERT_TRUE(airport_);
    sim::testing::fit(m(), sim::testing::put_structure(m(), me(), sim::UnitKind::Airport, *airport_),
                      sim::PickKind::Airlift);
    for (u32 t = 0; t < map.tile_count() && !target_; ++t) {
      const u16 owner = m().tile_owner[t];
      if (owner == 0 || owner == me() || !map.is_land(t)) continue;
      const f64 d = sim::tile_distance(map, *airport_, t);
      if (d < 30.0 || d > 120.0) continue;
      if (!sim::check_airlift(m(), me(), t, 200'000.0).refusal) target_ = t;
    }
    ASSERT_TRUE(target_) << "no enemy land in reach";
  }

  // The line the click prompt shows beside the pointer this frame.
  std::optional<hud::PointerLine> prompt_line() {
    hud::HudInput in;
    in.match = &m();
    in.local_realm = s().local_realm;
    in.anim_time = w().frame.seconds;
    return hud::choose_click_prompt(w().hud, in).line;
  }
  std::optional<u32> start_, airport_, target_;
};

TEST_F(WindowAirlift, ArmedFromAnAirportItAimsSendsAndFlies) {
  spawn();
  stage_airport_and_target();
  s().controls.tool = ArmedTool{TOOL_AIRLIFT, 0};
  w().hud.chosen_airport = *airport_;

  // Over the player's own land: the refusal in red, the line in red.
  point_at(*start_);
  ASSERT_TRUE(w().hud.airlift_preview);
  EXPECT_EQ(w().hud.airlift_preview->refusal, "that is your own land");
  std::optional<hud::PointerLine> line = prompt_line();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, "Airlift: that is your own land  ·  Esc cancels");
  EXPECT_EQ(line->colour, (std::array<u8, 4>{255, 92, 92, 255}));
  const view::AirliftOverlay& overlay = s().view.marks.airlift;
  EXPECT_TRUE(overlay.active);
  ASSERT_EQ(overlay.flight_line.size(), 1u);
  EXPECT_EQ(overlay.flight_line[0].colour[0], 1.0f);

  // A click there keeps the tool and says why.
  click(*start_);
  EXPECT_EQ(s().controls.tool.kind, TOOL_AIRLIFT);
  ASSERT_TRUE(w().hud.refusal_caption);
  EXPECT_EQ(w().hud.refusal_caption->text, "Airlift: that is your own land");
  w().hud.refusal_caption.reset();
  EXPECT_TRUE(s().pending.empty());

  // Over the enemy: the flight's prompt in blue and the airport chosen.
  point_at(*target_, 150.0f);
  ASSERT_TRUE(w().hud.airlift_preview);
  EXPECT_TRUE(w().hud.airlift_preview->valid) << w().hud.airlift_preview->refusal.value_or("");
  line = prompt_line();
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->text.starts_with("Airlift ")) << line->text;
  EXPECT_TRUE(line->text.ends_with("  ·  Esc cancels")) << line->text;
  EXPECT_EQ(line->colour, (std::array<u8, 4>{92, 196, 255, 255}));
  ASSERT_EQ(overlay.airports.size(), 1u);
  EXPECT_TRUE(overlay.airports[0].chosen);
  EXPECT_FALSE(shot(render::test::picture_dir("window") / "window_airlift_aim.png").rgba.empty());

  // The click sends the whole share and lets the tool go.
  // (The match may already have taken the order in by the time the frame ends.)
  click(*target_);
  if (!s().pending.empty()) {
    const auto* order = s().pending.back().action.get_if<sim::Action::Airlift>();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->tile, *target_);
  } else {
    ASSERT_EQ(m().air->drop_records.size(), 1u);
    EXPECT_EQ(m().air->drop_records[0].to, *target_);
  }
  EXPECT_EQ(s().controls.tool, ArmedTool{});
  steps(1);
  EXPECT_FALSE(s().view.marks.airlift.active);
  EXPECT_FALSE(w().hud.airlift_preview);

  // The match runs the order; the transport takes off 40 ticks later. Until the
  // order is in, a frame of a tick; then frames of as many ticks as the window
  // runs at most in one, up to the same tick 24 after the take-off.
  for (int i = 0; i < 80 && (m().air->drop_records.empty() || m().tick < m().air->drop_records[0].leave + 24); ++i) {
    if (m().air->drop_records.empty()) {
      tick_steps(1);
      continue;
    }
    const u32 until = m().air->drop_records[0].leave + 24;
    frame_of_ticks(std::min<u32>(until - m().tick, TICKS_A_FRAME));
  }
  ASSERT_EQ(m().air->drop_records.size(), 1u);
  w().paused = true;
  const sim::AirliftFlight flight = m().air->drop_records[0];
  ASSERT_GT(flight.arrive, m().tick) << "still in the air";
  ASSERT_EQ(s().view.airlift.plans.size(), 1u) << "the view keeps its landing plan";

  // Seen from above the plane: the transport over the ground, its route ahead to the drop zone.
  const sim::TileMap& map = *m().map;
  const auto [px, pz] = hud::flight_position(flight, map, m().tick);
  point_at(static_cast<u32>(pz) * map.width + static_cast<u32>(px), 120.0f);
  const fs::path picture = render::test::picture_dir("window") / "window_airlift_in_flight.png";
  const Shot drawn = shot(picture);
  const std::vector<render::Instance> planes = airlift_meshes(s().view.instances, render::Mesh::Airlifter);
  ASSERT_EQ(planes.size(), 1u);
  EXPECT_FALSE(airlift_meshes(s().view.instances, render::Mesh::Disc).empty()) << "the drop zone's tiles";
  const auto p = render::project_to_screen(w().camera, w().surface_config.width, w().surface_config.height,
                                           planes[0].position);
  ASSERT_TRUE(p);
  // Without the flight the same frame has nothing there.
  m().air->drop_records.clear();
  const Shot bare = shot(render::test::picture_dir("window") / "window_airlift_gone.png");
  ASSERT_EQ(bare.width, drawn.width);
  const int cx = static_cast<int>(p->x * drawn.width / static_cast<f32>(w().surface_config.width));
  const int cy = static_cast<int>(p->y * drawn.height / static_cast<f32>(w().surface_config.height));
  int changed = 0;
  for (int y = std::max(cy - 12, 0); y < std::min(cy + 12, drawn.height); ++y)
    for (int x = std::max(cx - 12, 0); x < std::min(cx + 12, drawn.width); ++x) {
      const auto a = drawn.at(x, y), b = bare.at(x, y);
      changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 40;
    }
  EXPECT_GT(changed, 20) << "the transport is seen where it flies: " << planes[0].position.x << "," << planes[0].position.y
                         << "," << planes[0].position.z << " scale " << planes[0].scale << " at " << p->x << "," << p->y
                         << " of " << w().surface_config.width << "x" << w().surface_config.height << " shot "
                         << drawn.width << "x" << drawn.height << " colour " << planes[0].colour[0] << ","
                         << planes[0].colour[3];
}

// Staged tags over a held match: a Supply Hub on a post of the player's, the
// player's plane in the air towards the enemy; the frame lists them for the
// HUD, and the hub's box stands above its post on the screen.
TEST_F(WindowAirlift, StagedHubAndPlaneGetTheirWorldTags) {
  spawn();
  stage_airport_and_target();
  w().paused = true;
  const sim::TileMap& map = *m().map;
  std::optional<u32> hub_tile;
  for (u32 t = 0; t < map.tile_count() && !hub_tile; ++t)
    if (t != *airport_ && m().tile_owner[t] == me() && m().tile_unit[t] == 0 && map.is_land(t)) hub_tile = t;
  ASSERT_TRUE(hub_tile);
  const u16 victim = m().tile_owner[*target_];
  const u32 post = sim::testing::put_structure(m(), me(), sim::UnitKind::DefensePost, *hub_tile);
  m().air->airheads.push_back({.owner = me(), .victim = victim, .tile = *hub_tile, .post = sim::unit_id_of(m(), post)});
  const u32 now = m().tick;
  m().air->drop_records.push_back({.troops = 3400, .from = *airport_, .to = *target_, .launched = now - 50,
                                   .leave = now - 10, .arrive = now + 110, .owner = me(), .victim = victim});

  const std::optional<ui::Pos2> hub_at = camera_over(*hub_tile, 60.0f);
  ASSERT_TRUE(hub_at);
  steps(1);
  const auto found = std::find_if(s().screen.world_tags.begin(), s().screen.world_tags.end(), [](const hud::WorldTag& t) {
    return std::holds_alternative<hud::WorldTag::Hub>(t.kind);
  });
  ASSERT_NE(found, s().screen.world_tags.end()) << "the hub's tag is listed";
  const hud::WorldTag hub_tag = *found;  // the list is made anew every frame
  EXPECT_EQ(hub_tag.realm_a, me());
  EXPECT_EQ(hub_tag.realm_b, victim);
  const f32 ppp = w().gui->pixels_per_point();
  EXPECT_NEAR(hub_tag.x * ppp, hub_at->x, 2.0f) << "over its post";

  const Shot tagged = shot(render::test::picture_dir("window") / "world_tags_hub.png");

  // The view's words over the hub: it is reinforced, then lost; and a boat of
  // the player's that a hit cut by half, beside it.
  const f32 seen = static_cast<f32>(w().frame.seconds);  // the window ages them on its clock
  s().view.airhead_flashes.push_back({0, 2000, *hub_tile, seen, m().tick, me(), victim});
  s().view.airhead_flashes.push_back({2, 0, *hub_tile, seen, m().tick, me(), victim});
  const u32 boat = sim::testing::put_unit(m(), me(), sim::UnitKind::Transport, *hub_tile,
                                          sim::UnitData::Transport{.troops = 1500, .target = victim, .hits = 1});
  // The view builds its labels as it draws, so the tags follow on a later frame.
  const auto& tags = s().screen.world_tags;
  const auto has_words = [&] {
    return std::any_of(tags.begin(), tags.end(), [](const hud::WorldTag& t) { return t.kind.index() == 2; });
  };
  for (int frame = 0; frame < 30 && !has_words(); ++frame) steps(1);
  const auto rising = std::find_if(tags.begin(), tags.end(), [](const hud::WorldTag& t) {
    return std::holds_alternative<hud::WorldTag::Floating>(t.kind);
  });
  ASSERT_NE(rising, tags.end()) << "the reinforcement rises over the hub";
  EXPECT_EQ(std::get<hud::WorldTag::Floating>(rising->kind).text, "REINFORCED +2.0K");
  EXPECT_EQ(std::tuple(rising->realm_a, rising->realm_b), std::tuple(i16(me()), i16(victim)));
  const auto alert = std::find_if(tags.begin(), tags.end(), [](const hud::WorldTag& t) {
    return std::holds_alternative<hud::WorldTag::Alert>(t.kind);
  });
  ASSERT_NE(alert, tags.end()) << "the loss stands as an alert";
  EXPECT_EQ(std::get<hud::WorldTag::Alert>(alert->kind).text, "SUPPLY HUB LOST");
  const auto cut = std::find_if(tags.begin(), tags.end(), [](const hud::WorldTag& t) {
    return std::holds_alternative<hud::WorldTag::Troops>(t.kind);
  });
  ASSERT_NE(cut, tags.end()) << "the boat's troops";
  const auto& troops = std::get<hud::WorldTag::Troops>(cut->kind);
  EXPECT_EQ(std::tuple(troops.troops, troops.cut_shown, troops.cut), std::tuple(1500.0, true, 50u));
  shot(render::test::picture_dir("window") / "world_tags_words.png");
  m().units[boat].alive = false;
  s().view.airhead_flashes.clear();

  const sim::Airhead hub_record = m().air->airheads.back();
  m().air->airheads.clear();
  const Shot bare = shot(render::test::picture_dir("window") / "world_tags_none.png");
  ASSERT_EQ(bare.width, tagged.width);
  // The box's dark fill over the post: "SUPPLY HUB" some 20 points above it.
  int dark = 0;
  const int cx = static_cast<int>(hub_tag.x * ppp), cy = static_cast<int>((hub_tag.y - 20) * ppp);
  for (int y = std::max(cy - 8, 0); y < std::min(cy + 8, tagged.height); ++y)
    for (int x = std::max(cx - 30, 0); x < std::min(cx + 30, tagged.width); ++x) {
      const auto a = tagged.at(x, y), b = bare.at(x, y);
      dark += a[0] < 70 && a[1] < 70 && a[2] < 80 && (b[0] + b[1] + b[2]) - (a[0] + a[1] + a[2]) > 150;
    }
  EXPECT_GT(dark, 40) << "the tag's box is painted above the hub";

  // The plane over its route: a landing tag with the time left of its flight.
  const sim::AirliftFlight& flight = m().air->drop_records[0];
  const auto [px, pz] = hud::flight_position(flight, map, m().tick);
  camera_over(static_cast<u32>(pz) * map.width + static_cast<u32>(px), 120.0f);
  steps(1);
  const auto plane = std::find_if(s().screen.world_tags.begin(), s().screen.world_tags.end(), [](const hud::WorldTag& t) {
    return std::holds_alternative<hud::WorldTag::Landing>(t.kind);
  });
  ASSERT_NE(plane, s().screen.world_tags.end()) << "the plane's tag is listed";
  const auto& landing = std::get<hud::WorldTag::Landing>(plane->kind);
  EXPECT_EQ(landing.ticks_left, flight.arrive - m().tick);
  EXPECT_EQ(landing.flight_ticks, 120u);
  EXPECT_EQ(landing.troops, 3400.0);
  EXPECT_EQ(hud::landing_tag_text(landing.ticks_left, landing.troops).substr(0, 6), "LANDS ");
  shot(render::test::picture_dir("window") / "world_tags_plane.png");

  // The drops in the air are listed before the hubs.
  m().air->airheads.push_back(hub_record);
  steps(1);
  const auto& listed = s().screen.world_tags;
  const auto landing_at = std::ranges::find_if(
      listed, [](const hud::WorldTag& t) { return std::holds_alternative<hud::WorldTag::Landing>(t.kind); });
  const auto hub_at_now = std::ranges::find_if(
      listed, [](const hud::WorldTag& t) { return std::holds_alternative<hud::WorldTag::Hub>(t.kind); });
  ASSERT_NE(landing_at, listed.end());
  ASSERT_NE(hub_at_now, listed.end());
  EXPECT_LT(landing_at - listed.begin(), hub_at_now - listed.begin());
}

// A share lost at a place stands there as "-N%", rounded to a whole number, in
// the local realm's colours.
TEST_F(WindowAirlift, ALossMarkStandsAsItsWholePercent) {
  spawn();
  w().paused = true;
  const u32 tile = m().map->width * (m().map->height / 2) + m().map->width / 2;
  ASSERT_TRUE(camera_over(tile, 120.0f));
  const f32 x = static_cast<f32>(tile % m().map->width) + 0.5f, z = static_cast<f32>(tile / m().map->width) + 0.5f;
  for (const auto& [fraction, text] : {std::pair{0.254f, "-25%"}, std::pair{0.996f, "-100%"}}) {
    s().view.loss_marks = {{.x = x, .z = z, .fraction = fraction}};
    steps(1);
    const auto& tags = s().screen.world_tags;
    const auto loss = std::ranges::find_if(tags, [](const hud::WorldTag& t) {
      return std::holds_alternative<hud::WorldTag::Floating>(t.kind);
    });
    ASSERT_NE(loss, tags.end()) << text;
    EXPECT_EQ(std::get<hud::WorldTag::Floating>(loss->kind).text, text);
    EXPECT_EQ(loss->realm_a, static_cast<i16>(me()));
  }
}

}  // namespace
}  // namespace wq::app
