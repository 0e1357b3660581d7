// Jams and beams in the window over a staged quick match: the player's jammed
// realm under the static with its label and its blocked dock, and a fight on
// the war board with its Jam and Laser buttons, and an aimed laser's countdown
// tag over its aim; a window shot of each.
#include <gtest/gtest.h>

#include <cmath>

#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/session.h"
#include "wq_app/window/pictures.h"
#include "wq_hud/jam/beam_notice.h"
#include "wq_ui/gui/headless.h"
#include "wq_render/testing/gpu_test_util.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/space/space.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::app {
namespace {

using namespace test_support;

class WindowJam : public WindowFixture {
 protected:
  void SetUp() override {
    start({"--windowed", "--quick", "--size", "1280x720", "--map", "switzerland", "--res", "16x", "--no-replay",
           "--quality", "low", "--spawn-seconds", "4", "--cultures", "off", "--seed", "7", "--window-shot",
           (dir_ / "unused.png").string(), "--window-shot-frame", "1000000"});
    steps(1);
    ASSERT_TRUE(w().session);
    ASSERT_TRUE(s().local_realm);
    spawn();
  }
  MatchSession& s() { return *w().session; }
  sim::Match& m() { return s().match; }
  u16 me() { return *s().local_realm; }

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
    const std::optional<ui::Pos2> at = camera_over(*start_);
    ASSERT_TRUE(at);
    push_pointer(SDL_MOUSEMOTION, *at);
    steps(2);
    push_pointer(SDL_MOUSEBUTTONDOWN, *at);
    push_pointer(SDL_MOUSEBUTTONUP, *at);
    steps(1);
    run_past_spawn();
    ASSERT_FALSE(m().spawn_phase);
    tick_steps(3);
  }
  std::optional<std::string> label_starting(std::string_view head) {
    for (const ui::WidgetReport& r : w().gui_pass.widgets)
      if (r.info.label.starts_with(head)) return r.info.label;
    return std::nullopt;
  }
  // F pressed and let go with Shift held.
  void shift_f() {
    for (const bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.windowID = w().window->id();
      e.key.keysym.scancode = SDL_SCANCODE_F;
      e.key.keysym.sym = SDL_GetKeyFromScancode(SDL_SCANCODE_F);
      e.key.keysym.mod = KMOD_LSHIFT;
      push(e);
    }
  }
  std::optional<u32> start_;
};

TEST_F(WindowJam, AJammedRealmSeesStaticAndItsDockStopsTakingClicks) {
  const Shot clear = shot(render::test::picture_dir("window") / "jam_before.png");
  m().jam_ends[me()] = m().tick + 600;
  steps(3);
  const std::optional<std::string> label = label_starting("SIGNAL JAMMED \u00b7 ");
  ASSERT_TRUE(label);
  EXPECT_TRUE(label->ends_with(":59") || label->ends_with("1:00")) << *label;
  const Shot jammed = shot(render::test::picture_dir("window") / "jam_static.png");
  ASSERT_EQ(jammed.width, clear.width);
  // The label in red at the middle of the screen.
  bool red = false;
  for (int dx = -120; dx <= 120 && !red; ++dx) {
    const auto p = jammed.at(jammed.width / 2 + dx, jammed.height / 2);
    red = p[0] > 180 && p[1] < 140 && p[2] < 140;
  }
  EXPECT_TRUE(red) << "SIGNAL JAMMED in red at the centre";
  // The dock under a grey wash: its pixels changed.
  ASSERT_TRUE(w().hud.dock_rect);
  const ui::Rect dock = *w().hud.dock_rect;
  const f32 ppp = w().gui->pixels_per_point();
  int changed = 0, seen = 0;
  for (f32 x = dock.min.x + 4; x < dock.max.x - 4; x += 8)
    for (f32 y = dock.min.y + 4; y < dock.max.y - 4; y += 8) {
      const int px = static_cast<int>(x * ppp), py = static_cast<int>(y * ppp);
      ++seen;
      changed += clear.at(px, py) != jammed.at(px, py);
    }
  EXPECT_GT(changed, seen / 2) << "the static over the dock";
  // The dock's chat row is its hole: the one part of the dock left usable.
  ASSERT_TRUE(w().hud.dock_report);
  EXPECT_EQ(w().hud.dock_hole.present, 1u);
  EXPECT_EQ(w().hud.dock_hole.rect, *w().hud.dock_report);
  EXPECT_TRUE(dock.contains(w().hud.dock_hole.rect.center()));
  // Under the static the chat row still takes clicks: its field gets the keys,
  // while a click on the dock's trays beside it reaches nothing.
  const ui::Rect hole = w().hud.dock_hole.rect;
  ASSERT_GT(hole.width(), 200);
  ASSERT_GT(hole.height(), 20);
  const auto click_at = [&](ui::Pos2 at) {
    push_pointer(SDL_MOUSEMOTION, at);
    steps(2);
    push_pointer(SDL_MOUSEBUTTONDOWN, at);
    push_pointer(SDL_MOUSEBUTTONUP, at);
    steps(2);
  };
  const std::optional<ui::Rect> city = widget("City");
  ASSERT_TRUE(city);
  click_at(city->center());
  EXPECT_EQ(s().controls.tool, ArmedTool{}) << "the City tile under the static arms nothing";
  click_at({hole.min.x + 40, hole.center().y});
  EXPECT_TRUE(w().gui->text_edit_focused()) << "the chat field in the hole";
}

TEST_F(WindowJam, ABeamOnThePlayersRealmCoversTheScreenWithItsNotice) {
  const std::vector<sim::Event> beam{sim::events::Beamed{.owner = 0, .victim = me(), .from = {}, .spots = {}}};
  hud::note_beam_notice(w().hud, m(), me(), beam, w().frame.seconds);
  steps(3);
  const std::optional<std::string> words = label_starting("EXCUSE ME, ");
  ASSERT_TRUE(words);
  EXPECT_EQ(*words, hud::beam_notice_text(m().players[me()].name));
  ASSERT_TRUE(w().hud.beam_picture) << "the window loads the built-in picture";
  const Shot notice = shot(render::test::picture_dir("window") / "beam_notice.png");
  // The painted face above the middle: skin at its centre, the picture's dusky
  // violet ground near its top left corner.
  const f32 h = static_cast<f32>(notice.height);
  const f32 side = std::min(0.42f * h, 420.0f);
  const int cx = notice.width / 2, cy = static_cast<int>(h / 2 - 0.06f * h);
  const auto face = notice.at(cx, cy);
  EXPECT_GT(face[0], 150) << "the face's warm skin";
  EXPECT_GT(face[0], face[2]);
  const auto ground = notice.at(static_cast<int>(static_cast<f32>(cx) - 0.3f * 0.78f * side),
                                static_cast<int>(static_cast<f32>(cy) - 0.45f * side));
  EXPECT_GT(ground[2], ground[1]) << "violet, not the map: " << int{ground[0]} << "," << int{ground[1]} << "," << int{ground[2]};
  EXPECT_GT(ground[0], ground[1]);
}

// A picture that does not decode gives no texture; the notice then draws its disc.
TEST(ExcuseMePicture, TheBuiltInPictureDecodesAndAFaultyOneGivesNone) {
  ui::HeadlessRunner runner({320, 240}, 1.0f);
  std::optional<ui::TextureId> built_in;
  std::optional<ui::TextureId> faulty;
  const std::vector<u8> garbage{0x89, 'P', 'N', 'G', 1, 2, 3};
  (void)runner.run([&](ui::Context& ctx) {
    built_in = load_excuse_me_texture(ctx);
    faulty = load_excuse_me_texture(ctx, garbage);
    ASSERT_TRUE(built_in);
    const ui::TexturePicture* picture = ctx.textures().picture(*built_in);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 153u);
    EXPECT_EQ(picture->height, 202u);
    EXPECT_EQ(picture->filter, ui::TextureFilter::Linear) << "smoothed when scaled, not crisp texels";
    EXPECT_EQ(ctx.textures().id_of("excuse_me"), built_in);
  });
  EXPECT_FALSE(faulty);
}

// The title's entrance: revealed from 0.2 s to 1.6 s, its first light gone by
// 0.3 s, then the two ramps and a shake that has died out by 2.4 s.
TEST(TitleIntroCurve, RevealRampsAndShake) {
  struct Case {
    f32 t;
    bool revealing;
    f32 reveal, fade, ramp_a, ramp_b;
  };
  const Case cases[] = {{0.0f, false, 0, 1, 0, 0},      {0.15f, false, 0, 0.5f, 0, 0}, {0.9f, true, 0.5f, 0, 0, 0},
                        {1.6f, false, 1, 0, 0, 0},      {1.64f, false, 1, 0, 0.5f, 0}, {2.075f, false, 1, 0, 1, 0.5f},
                        {3.0f, false, 1, 0, 1, 1}};
  for (const Case& c : cases) {
    const TitleIntro i = title_intro_curve(c.t);
    EXPECT_EQ(i.revealing, c.revealing) << c.t;
    EXPECT_NEAR(i.reveal, c.reveal, 1e-5f) << c.t;
    EXPECT_NEAR(i.reveal_cubed, c.reveal * c.reveal * c.reveal, 1e-5f) << c.t;
    EXPECT_NEAR(i.fade, c.fade, 1e-5f) << c.t;
    EXPECT_NEAR(i.ramp_a, c.ramp_a, 1e-4f) << c.t;
    EXPECT_NEAR(i.ramp_b, c.ramp_b, 1e-4f) << c.t;
  }
  EXPECT_EQ(title_intro_curve(1.5f).shake, 0.0f) << "no shake before 1.6 s";
  EXPECT_NEAR(title_intro_curve(1.65f).shake, 0.7f * std::pow(1.0f - 0.05f / 0.8f, 3.0f), 1e-4f) << "a quarter turn in";
  EXPECT_NEAR(title_intro_curve(1.7f).shake, 0.0f, 1e-5f);
  EXPECT_EQ(title_intro_curve(2.4f).shake, 0.0f);
  EXPECT_EQ(title_intro_curve(9.0f).shake, 0.0f);
}

// Shift+F focuses the realm's air wings on the highlighted realm: without an
// airport the match's refusal goes to the feed; a realm already focused on is
// let go.
TEST_F(WindowJam, ShiftFFocusesTheAirOnTheHighlightedRealm) {
  u16 other = 0;
  for (u16 r = 1; r < m().players.size() && other == 0; ++r)
    if (r != me() && m().players[r].seated && m().players[r].alive) other = r;
  ASSERT_NE(other, 0);
  view::set_flag_highlight(s().view, m(), true, other);
  const usize before = s().pending.size();
  shift_f();
  w().hud.messages.clear();
  steps(1);
  EXPECT_EQ(s().pending.size(), before) << "refused";
  ASSERT_FALSE(w().hud.messages.empty());
  EXPECT_EQ(w().hud.messages.back().text, "you have no airport");

  m().players[me()].air_focus = other;
  shift_f();
  steps(1);
  const bool off = std::ranges::any_of(s().pending, [](const sim::Intent& i) {
    const auto* focus = i.action.get_if<sim::Action::AirFocus>();
    return focus && !focus->target;
  });
  EXPECT_TRUE(off || m().players[me()].air_focus == std::nullopt) << "the focus let go";
}

TEST_F(WindowJam, AFightOnTheWarBoardOffersJamAndLaser) {
  // Another realm with land pushes into the player's, at war with it; the
  // player has a laser and a propaganda satellite in orbit. The match is held
  // so that the staged push stays as it is.
  w().paused = true;
  std::optional<u16> other;
  for (u32 t = 0; t < m().tile_owner.size() && !other; ++t)
    if (m().tile_owner[t] != 0 && m().tile_owner[t] != me()) other = m().tile_owner[t];
  ASSERT_TRUE(other);
  sim::testing::embargo(m(), me(), *other);
  sim::testing::embargo(m(), *other, me());
  sim::AttackState a;
  a.id = m().next_attack_id++;
  a.attacker = *other;
  a.target = me();
  a.troops = 5000;
  a.started_at = m().tick;
  for (u32 t = 0; t < m().tile_owner.size() && a.front.size() < 12; ++t)
    if (m().tile_owner[t] == me()) a.front.insert(t);
  m().attacks.push_back(a);
  const f64 x = static_cast<f64>(*start_ % m().map->width) + 0.5, z = static_cast<f64>(*start_ / m().map->width) + 0.5;
  sim::testing::put_satellite(m(), me(), sim::SatKind::Laser, x, z);
  sim::testing::put_satellite(m(), me(), sim::SatKind::Beam, x, z);
  steps(4);
  EXPECT_TRUE(widget("Jam")) << "the Jam button of the fight";
  EXPECT_TRUE(label_starting("Laser")) << "the Laser button of the fight";
  shot(render::test::picture_dir("window") / "jam_fight.png");
}

// A laser satellite of the player's aimed at a tile on the screen: its red
// countdown tag stands over the aim; held, it has none.
TEST_F(WindowJam, AnAimedLaserWearsItsCountdownOverItsAim) {
  w().paused = true;
  const u32 aim = *start_;
  const f64 x = static_cast<f64>(aim % m().map->width) + 0.5, z = static_cast<f64>(aim / m().map->width) + 0.5;
  const u32 sat = sim::testing::put_satellite(m(), me(), sim::SatKind::Laser, x, z);
  const std::optional<ui::Pos2> at = camera_over(aim, 60.0f);
  ASSERT_TRUE(at);
  const f32 ppp = w().gui->pixels_per_point();
  // The tag's reddish pixels in the band 42 points over the aim.
  const auto tag_pixels = [&](const Shot& picture) {
    int red = 0;
    for (int py = static_cast<int>((at->y - 56) * ppp); py <= static_cast<int>((at->y - 28) * ppp); ++py)
      for (int px = static_cast<int>((at->x - 60) * ppp); px <= static_cast<int>((at->x + 60) * ppp); ++px) {
        if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
        const auto [r, g, b] = picture.at(px, py);
        if (r > 200 && g < 130 && b < 130) ++red;
      }
    return red;
  };
  const Shot held = shot(render::test::picture_dir("window") / "laser_held.png");
  m().units[sat].data.get_if<sim::UnitData::Satellite>()->order = sim::SatOrder{sim::SatOrder::Tile{aim}};
  ASSERT_TRUE(sim::flight_entry_of(m(), sat, m().units[sat].data.get_if<sim::UnitData::Satellite>()->order));
  const Shot aimed = shot(render::test::picture_dir("window") / "laser_aimed.png");
  EXPECT_EQ(tag_pixels(held), 0) << "a held laser has no tag";
  EXPECT_GT(tag_pixels(aimed), 0) << "the aimed laser's tag";
}

}  // namespace
}  // namespace wq::app
