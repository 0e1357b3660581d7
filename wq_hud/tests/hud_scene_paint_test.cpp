// The campaign scenes' painters: the label's font floor and placement, the
// gradient disc's rings and the fading quad; the closing film's timeline, its
// scripts, its frame with going on and skipping, its cards and its scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "wq_base/utf8.h"
#include "wq_hud/areas/frame_areas.h"
#include "wq_hud/campaign/scenes/cutscene.h"
#include "wq_hud/campaign/scenes/cutscene_scenes.h"
#include "wq_hud/campaign/scenes/scene_paint.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/testing/ui_raster.h"

namespace wq::hud {
namespace {

TEST(ScenePaint, TheGradientDiscsRings) {
  const ui::Color32 c{10, 20, 30, 255};
  struct Case {
    usize stops, vertices, triangles;
  };
  const Case cases[] = {{1, 1, 0}, {2, 49, 48}, {3, 97, 144}};
  const std::vector<ColourStop> stops{{0, c}, {10, {1, 2, 3, 255}}, {20, {4, 5, 6, 0}}};
  for (const Case& k : cases) {
    const ui::Mesh m = radial_gradient_mesh({100, 50}, std::span(stops).first(k.stops));
    EXPECT_EQ(m.vertices.size(), k.vertices) << k.stops;
    EXPECT_EQ(m.indices.size(), 3 * k.triangles) << k.stops;
    for (const u32 i : m.indices) EXPECT_LT(i, m.vertices.size()) << k.stops;
  }
  const ui::Mesh m = radial_gradient_mesh({100, 50}, stops);
  EXPECT_EQ(m.vertices[0].color, c) << "the centre takes the first stop's colour";
  EXPECT_NEAR(m.vertices[1].pos.x, 110, 1e-4) << "angle 0 at the first ring's radius";
  EXPECT_NEAR(m.vertices[49].pos.x, 120, 1e-4);
  EXPECT_EQ(m.vertices[96].color, stops[2].colour);
}

TEST(ScenePaint, TheFadingQuad) {
  const ui::Color32 a{255, 0, 0, 255}, b{0, 0, 0, 0};
  const ui::Mesh m = two_colour_quad(a, b, {ui::Pos2{0, 0}, {10, 0}, {10, 5}, {0, 5}});
  ASSERT_EQ(m.vertices.size(), 4u);
  EXPECT_EQ(m.vertices[1].color, a);
  EXPECT_EQ(m.vertices[2].color, b);
  EXPECT_EQ(m.indices, (std::vector<u32>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(m.texture, ui::TextureId::font());
}

TEST(ScenePaint, LabelsKeepAFloorAndCentreOnTheirPoint) {
  EXPECT_FLOAT_EQ(scene_label_font_size(0.02f, 100, 1), 6);
  EXPECT_FLOAT_EQ(scene_label_font_size(0.2f, 100, 1), 20);

  ui::testing::Harness h{ui::Vec2{800, 600}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const ui::LayerId layer{ui::Order::Middle, ui::Id::make("scene")};
  struct Case {
    std::string_view text;
    usize shapes;
  };
  const Case cases[] = {{"", 0}, {"VOTE", 1}};
  for (const Case& c : cases) {
    ui::PaintList shapes;
    ui::Rect text_rect;
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Painter p(ctx, layer, ctx.screen_rect());
      paint_scene_label({&p, {400, 300}, {1.58f, 2}, 100, 1}, 2.5f, 0.2f, c.text, {255, 255, 255, 255});
      shapes = ctx.graphics().list(layer);
    });
    ASSERT_EQ(shapes.size(), c.shapes) << c.text;
    if (c.shapes == 1) {
      const auto* t = std::get_if<ui::TextShape>(&shapes[0].shape);
      ASSERT_NE(t, nullptr);
      const ui::Vec2 size = t->galley->size();
      EXPECT_NEAR(t->pos.x + size.x / 2, 400, 0.5) << "centred on the column";
      EXPECT_NEAR(t->pos.y + size.y / 2, 350, 0.5) << "half a scene unit below the camera at zoom 100";
    }
  }
}

namespace film = campaign;
namespace film_ev = campaign::cutscene_event;

// A small script: a 2 s lead, a shot with two cues 0.1 s apart and a delayed
// phrase, the epitaph and a last card.
campaign::CutscenePlayer small_player() {
  campaign::CutscenePlayer p;
  p.segments = {{0, 0, 2, {}},
                {1, 0, 10, {{.at = 1.1f, .type = 5, .value = 3}, {.at = 1.2f, .type = 7, .index = 2}}},
                {2, 0, 1.5f, {}},
                {2, 2, 1.5f, {}}};
  return p;
}

TEST(Cutscene, AdvancingFiresEachCueOnceInOrder) {
  campaign::CutscenePlayer p = small_player();
  film::cutscene_advance(p, 2.0, false, 0);
  ASSERT_EQ(p.current, 1u);
  film::cutscene_advance(p, 1.0, false, 0);
  EXPECT_TRUE(p.events.empty());
  p.events.clear();
  // 0.3 s across both cues: the fade, then the phrase's first note; the second waits 0.2 s.
  film::cutscene_advance(p, 0.3, false, 0);
  ASSERT_EQ(p.events.size(), 2u);
  EXPECT_EQ(p.events[0], film::CutsceneEvent{film_ev::Fade{3}});
  EXPECT_EQ(std::get<film_ev::Sound>(p.events[1]).group, 6);
  EXPECT_EQ(p.delayed.size(), 1u);
  p.events.clear();
  film::cutscene_advance(p, 0.25, false, 0);
  ASSERT_EQ(p.events.size(), 1u) << "the delayed note, and no cue again";
  EXPECT_TRUE(p.delayed.empty());
}

TEST(Cutscene, SkippingLandsOnTheEpitaphThenFinishesOnce) {
  struct Case {
    bool own;
    u8 sync;
    std::vector<film::CutsceneEvent> events;
  };
  const Case cases[] = {
      {false, 0, {film_ev::Fade{1}, film_ev::Music{1}}},
      {true, 2, {}},
      {true, 1, {film_ev::Fade{1}}},
  };
  for (const Case& c : cases) {
    campaign::CutscenePlayer p = small_player();
    p.own_music = c.own;
    p.sync = c.sync;
    film::cutscene_advance(p, 3.25, false, 0);
    p.events.clear();
    ASSERT_FALSE(p.delayed.empty());
    film::cutscene_skip(p);
    EXPECT_EQ(p.current, 2u);
    EXPECT_TRUE(p.delayed.empty());
    EXPECT_EQ(p.events, c.events) << c.own << int(c.sync);
    p.events.clear();
    film::cutscene_skip(p);
    film::cutscene_skip(p);
    EXPECT_TRUE(p.finished);
    EXPECT_EQ(p.events, std::vector<film::CutsceneEvent>{film_ev::Finished{}});
  }
}

TEST(Cutscene, AStopWaitsThenCompletesThenGoesOn) {
  campaign::CutscenePlayer p = small_player();
  film::cutscene_enter(p, 2, 0);
  p.events.clear();
  film::cutscene_advance(p, 100, false, 0);
  EXPECT_EQ(p.current, 2u);
  p.time = 0.5;
  EXPECT_TRUE(film::cutscene_go_on(p));
  EXPECT_DOUBLE_EQ(p.time, 1.5) << "the first press shows it all";
  EXPECT_EQ(p.current, 2u);
  p.own_music = true;
  EXPECT_TRUE(film::cutscene_go_on(p));
  EXPECT_EQ(p.current, 3u);
  EXPECT_FALSE(p.own_music);
  EXPECT_EQ(p.events, std::vector<film::CutsceneEvent>{film_ev::Fade{2}});
  p.time = 2;
  p.events.clear();
  EXPECT_TRUE(film::cutscene_go_on(p));
  EXPECT_TRUE(p.finished);
  EXPECT_EQ(p.events, std::vector<film::CutsceneEvent>{film_ev::Finished{}}) << "the last card leaves with no fade";
}

TEST(Cutscene, ThePictureFollowsTheMusic) {
  struct Case {
    f64 shot_time, music, after;
  };
  // The main shot starts at scene second 0; music position 0 is scene second 40.
  const Case cases[] = {{45, 10, 50}, {55, 10, 55}};
  for (const Case& c : cases) {
    Cutscene scene = film::build_end_scene({});
    film::CutscenePlayer& p = scene.player;
    p.current = 1;
    p.time = c.shot_time;
    p.sync = film::SYNC_FOLLOW;
    film::cutscene_advance(p, 0.1, true, c.music);
    EXPECT_DOUBLE_EQ(p.time, c.after) << c.shot_time;
    film::cutscene_advance(p, 0.1, true, c.music + 0.1);
    EXPECT_DOUBLE_EQ(p.time, std::max(c.after, c.music + 0.1 + 40)) << "no frame time while the music grows";
    const f64 held = p.time;
    film::cutscene_advance(p, 0.1, true, c.music + 0.1);
    EXPECT_NEAR(p.time, held + 0.1, 1e-9) << "a still music lets the clock run";
  }
}

TEST(Cutscene, SeekingPlacesThePicture) {
  using K = film::CutsceneMoment::Kind;
  struct Case {
    film::CutsceneMoment at;
    usize segment;
    f64 time;
  };
  const Case cases[] = {{{K::Seconds, -3}, 0, 3},  {{K::Seconds, -6}, 0, 0},  {{K::Seconds, 12}, 1, 12},
                        {{K::Seconds, 122.5f}, 2, 0.5}, {{K::Seconds, 130}, 3, 5}, {{K::Credits, 9}, 4, 9},
                        {{K::Post, 9}, 5, 9},        {{K::Fine, 2}, 6, 9}};
  for (const Case& c : cases) {
    Cutscene scene = film::build_end_scene({});
    scene.player.events.push_back(film_ev::Fade{1});
    film::cutscene_seek(scene.player, c.at);
    EXPECT_EQ(scene.player.current, c.segment) << c.at.seconds;
    EXPECT_NEAR(scene.player.time, c.time, 1e-4) << c.at.seconds;
    EXPECT_TRUE(scene.player.events.empty());
  }
  Cutscene own = film::build_end_scene({.own_music = true});
  film::cutscene_seek(own.player, {K::Seconds, 45});
  EXPECT_EQ(own.player.sync, film::SYNC_OWN) << "the own song would already play";
  film::CutscenePlayer empty;
  film::cutscene_seek(empty, {K::Credits, 9});
  EXPECT_EQ(empty.current, 0u);
}

TEST(Cutscene, TheBunkerScript) {
  EXPECT_EQ(film::bunker_script().size(), 82u);
  EXPECT_EQ(film::election_script().size(), 6u);
  Cutscene scene = film::build_end_scene({});
  film::CutscenePlayer& p = scene.player;
  const auto view_at = [&](f64 t) {
    p.current = 1;
    p.time = t;
    return *film::cutscene_view_at(p);
  };
  // The walks of 23.2 s and 37 s end at 25.63 s and 39.27 s.
  struct Walk {
    f64 t;
    bool moving;
    f32 x;
  };
  const Walk walks[] = {{25.6, true, 0.149f}, {25.64, false, 0.14f}, {39.25, true, 0.894f}, {39.3, false, 0.9f}};
  for (const Walk& w : walks) {
    const film::CutsceneView v = view_at(w.t);
    EXPECT_EQ(v.drift_moving, w.moving) << w.t;
    EXPECT_NEAR(v.drift_level, w.x, 0.002) << w.t;
    if (w.moving) {
      EXPECT_EQ(v.marker, 1) << "walking reads pose 1";
    }
  }
  EXPECT_FLOAT_EQ(view_at(0).switch_level, 0) << "dark until 4 s";
  EXPECT_FLOAT_EQ(view_at(5).switch_level, 1);
  EXPECT_FLOAT_EQ(view_at(106.7).zoom, 1.45f);
  EXPECT_EQ(view_at(36).caption, "MARSHAL: Treason. Delicious, well-spelled treason.") << "no clear between the two lines";
  EXPECT_EQ(view_at(41.5).caption, std::string(film::SAD_SONG_CAPTION));
  EXPECT_EQ(film::SAD_SONG_CAPTION.size(), 42u);
  p.own_music = true;
  EXPECT_FALSE(view_at(41.5).caption) << "hidden while the own song plays";
  p.own_music = false;
  EXPECT_EQ(view_at(78).flag2, 1);
  EXPECT_EQ(view_at(70).flag2, 2);

  // Entering the bunker fires its 0 s cues: the match music's fade and the boom.
  Cutscene fresh = film::build_end_scene({});
  film::cutscene_advance(fresh.player, 6, false, 0);
  ASSERT_EQ(fresh.player.events.size(), 2u);
  EXPECT_EQ(fresh.player.events[0], film::CutsceneEvent{film_ev::Fade{1.5f}});
  EXPECT_EQ(std::get<film_ev::Sound>(fresh.player.events[1]), (film_ev::Sound{0, 0.55f, 0.55f, 34, true}));
  // A frame that passes 40 s fires phrase 6, then score 0.
  fresh.player.events.clear();
  fresh.player.time = 39.9;
  film::cutscene_advance(fresh.player, 0.2, false, 0);
  ASSERT_EQ(fresh.player.events.size(), 2u);
  EXPECT_EQ(std::get<film_ev::Sound>(fresh.player.events[0]).group, 19);
  EXPECT_EQ(fresh.player.events[1], film::CutsceneEvent{film_ev::Music{0}});
}

TEST(Cutscene, CaptionSpeakers) {
  struct Case {
    std::string_view caption;
    std::optional<std::string_view> id;
    std::string_view label;
  };
  const Case cases[] = {
      {"MARSHAL: Salute!", "marshal", "MARSHAL"},
      {"MAMA (on the telephone): Come up.", "mama", "MAMA (on the telephone)"},
      {"NOTE (in the bowl): Gone.", "subject", "NOTE (in the bowl)"},
      {"MARSHAL:Salute", std::nullopt, ""},
      {"Marshal: hello", std::nullopt, ""},
      {"R2D2: beep", std::nullopt, ""},
      {"ANTI-HERO: no", std::nullopt, ""},
      {"The capital has fallen.", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const std::optional<film::CaptionSpeech> s = film::caption_speech(c.caption);
    ASSERT_EQ(s.has_value(), c.id.has_value()) << c.caption;
    if (s) {
      EXPECT_EQ(s->id, *c.id);
      EXPECT_EQ(s->label, c.label);
    }
  }
  // Every spoken line of both scripts names one of the cast.
  std::vector<film::CutsceneCue> cues = film::bunker_script();
  for (const film::CutsceneCue& c : film::election_script()) cues.push_back(c);
  for (const film::CutsceneCue& c : cues)
    if (const auto s = c.type == 6 ? film::caption_speech(c.text) : std::nullopt) {
      EXPECT_TRUE(s->id == "marshal" || s->id == "mama" || s->id == "subject" || s->id == "agreer" ||
                  s->id == "factotum")
          << c.text;
    }
}

TEST(Cutscene, MomentsAndTheirLabels) {
  using K = film::CutsceneMoment::Kind;
  struct Case {
    std::string_view item;
    std::optional<film::CutsceneMoment> moment;
    std::string_view label;
  };
  const Case cases[] = {
      {"-0.5", film::CutsceneMoment{K::Seconds, -0.5f}, "m0_5"}, {"26.5", film::CutsceneMoment{K::Seconds, 26.5f}, "26_5"},
      {"130", film::CutsceneMoment{K::Seconds, 130}, "130"},     {" Credits ", film::CutsceneMoment{K::Credits, 9}, "credits"},
      {"daylight", film::CutsceneMoment{K::Post, 9}, "post"},    {"FINE", film::CutsceneMoment{K::Fine, 9}, "fine"},
      {"-6", film::CutsceneMoment{K::Seconds, -6}, "m6"},        {"-6.5", std::nullopt, ""},
      {"nan", std::nullopt, ""},                               {"inf", std::nullopt, ""},
      {"", std::nullopt, ""},                                  {"12s", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(film::read_cutscene_moment(c.item), c.moment) << c.item;
    if (c.moment) {
      EXPECT_EQ(film::end_scene_capture_label(*c.moment), c.label) << c.item;
    }
  }
  EXPECT_EQ(film::cutscene_moment_refusal("x"), "--cutscene-at wants scene seconds (from -6), credits, post or fine, not x");
}

TEST(Cutscene, TheStageAndTheEpitaphsTypewriter) {
  struct Case {
    ui::Rect available, stage;
  };
  const Case cases[] = {
      {ui::Rect::from_min_size({0, 0}, {1600, 900}), ui::Rect::from_min_size({0, 0}, {1600, 900})},
      {ui::Rect::from_min_size({0, 0}, {2000, 900}), ui::Rect::from_min_size({200, 0}, {1600, 900})},
      {ui::Rect::from_min_size({0, 0}, {800, 900}), ui::Rect::from_min_size({0, 225}, {800, 450})},
      {ui::Rect::from_min_size({0, 0}, {0, 0}), ui::Rect::from_center_size({0.5f, 0.5f}, {1, 0.5625f})},
  };
  for (const Case& c : cases) {
    const ui::Rect s = film::cutscene_stage(c.available);
    EXPECT_NEAR(s.min.x, c.stage.min.x, 1e-3);
    EXPECT_NEAR(s.min.y, c.stage.min.y, 1e-3);
    EXPECT_NEAR(s.width(), c.stage.width(), 1e-3);
    EXPECT_NEAR(s.height(), c.stage.height(), 1e-3);
  }
  EXPECT_FLOAT_EQ(film::cutscene_scale(ui::Rect::from_min_size({0, 0}, {160, 90})), 0.3f);

  const EpilogueTexts lines = epilogue_texts(1, 59);
  EXPECT_EQ(film::epitaph_typewriter(lines, 0.6f), (std::array<usize, 6>{}));
  EXPECT_EQ(film::epitaph_typewriter(lines, 0.6f + 10.0f / 38)[0], 10u);
  const std::array<usize, 6> all = film::epitaph_typewriter(lines, epilogue_reading_time(lines).first);
  for (usize k = 0; k < 6; ++k) EXPECT_EQ(all[k], decode_utf8(lines[k]).size()) << k;
  EXPECT_NE(lines[2].find("1 medal,"), std::string::npos);
}

// The film's frame in the ui harness: the hold to skip, going on at the cards
// and the buttons the player sees.
class CutsceneFrame : public ::testing::Test {
 protected:
  CutsceneFrame() { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frame(f32 dt, bool phone = false) {
    h_.frame_ctx([&](ui::Context& ctx) { film::draw_cutscene(ctx, scene_, dt, phone); });
  }
  bool shows(std::string_view label) const { return h_.report(ui::WidgetType::Button, label) != nullptr; }
  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  Cutscene scene_ = film::build_end_scene({});
};

TEST_F(CutsceneFrame, HoldingEscapeSkipsOncePerHold) {
  h_.runner().push_key("Escape", true, {});
  frame(1.0f);
  EXPECT_FLOAT_EQ(scene_.player.esc_hold, 0.1f) << "a long frame adds only 0.1 s";
  for (int i = 0; i < 4; ++i) frame(1.0f);
  EXPECT_EQ(scene_.player.current, 0u) << "a hold takes at least six frames";
  for (int i = 0; i < 2 && scene_.player.current == 0; ++i) frame(1.0f);
  EXPECT_EQ(scene_.player.current, 3u) << "the epitaph";
  frame(1.0f);
  frame(1.0f);
  EXPECT_EQ(scene_.player.current, 3u) << "the held key does nothing more";
  h_.runner().push_key("Escape", false, {});
  frame(0.1f);
  EXPECT_FLOAT_EQ(scene_.player.esc_hold, 0);
  EXPECT_FALSE(scene_.player.esc_fired);
}

TEST_F(CutsceneFrame, OnThePhoneEscapeRestsAndTheButtonsSkip) {
  h_.runner().push_key("Escape", true, {});
  for (int i = 0; i < 8; ++i) frame(0.25f, true);
  EXPECT_EQ(scene_.player.current, 0u);
  EXPECT_TRUE(shows("Skip"));
  h_.runner().push_key("Escape", false, {});
  film::cutscene_enter(scene_.player, 4, 0);
  frame(0.1f, true);
  EXPECT_TRUE(shows("Leave"));
  EXPECT_FALSE(shows("Skip"));
}

// The capture's pass draws the film where it stands: no time passes, and the
// flag chooses the phone's buttons or the desktop's hint.
TEST_F(CutsceneFrame, TheCapturePassShowsTheFilmWithoutRunningIt) {
  film::cutscene_enter(scene_.player, 1, 30);
  for (const bool phone : {true, false}) {
    for (int i = 0; i < 3; ++i) h_.frame_ctx([&](ui::Context& ctx) { capture_cutscene_closure(scene_, phone, ctx); });
    EXPECT_EQ(scene_.player.current, 1u) << phone;
    EXPECT_DOUBLE_EQ(scene_.player.time, 30) << phone;
    EXPECT_EQ(shows("Skip"), phone);
  }
}

TEST_F(CutsceneFrame, AClickCompletesACardThenContinueLeavesIt) {
  // A click in the bunker does nothing.
  film::cutscene_enter(scene_.player, 1, 30);
  const ui::Pos2 middle{640, 360};
  h_.press(middle);
  h_.release(middle);
  frame(0.1f);
  EXPECT_EQ(scene_.player.current, 1u);
  EXPECT_DOUBLE_EQ(scene_.player.time, 30);
  // The credits: no "Continue" before 4 s; a click completes the card.
  film::cutscene_enter(scene_.player, 4, 0);
  scene_.player.time = 1;
  frame(0.1f);
  EXPECT_FALSE(shows("Continue"));
  h_.press(middle);
  h_.release(middle);
  frame(0.1f);
  EXPECT_EQ(scene_.player.current, 4u);
  EXPECT_DOUBLE_EQ(scene_.player.time, 4);
  frame(0.1f);
  EXPECT_TRUE(shows("Continue"));
  scene_.player.events.clear();
  h_.key("Enter");
  frame(0.1f);
  EXPECT_EQ(scene_.player.current, 5u) << "on to the election";
  EXPECT_TRUE(scene_.player.events.empty() || !std::holds_alternative<film_ev::Fade>(scene_.player.events.front()))
      << "leaving the credits fades nothing";
}

// The scenes' numbers: the camera, the light's discs, the dust, the election's
// motions and the war table's arrows.
TEST(CutsceneScenes, TheirNumbers) {
  const ui::Pos2 near = film::cutscene_camera(1, 0.83f);
  EXPECT_FLOAT_EQ(near.x, 0.8888889f);
  EXPECT_FLOAT_EQ(near.y, 0.5f);
  const ui::Pos2 close = film::cutscene_camera(1.45f, 0.83f);
  EXPECT_NEAR(close.x, (1.13f + 1.4755556f) / 2, 1e-4);
  EXPECT_NEAR(close.y, 0.58f, 1e-5);
  EXPECT_EQ(film::bunker_darkness_alphas(1)[0], 0);
  EXPECT_EQ(film::bunker_darkness_alphas(1)[5], 214);
  EXPECT_EQ(film::bunker_darkness_alphas(0)[0], 249);
  EXPECT_EQ(film::bunker_darkness_alphas(0)[5], 252);
  EXPECT_EQ(film::bunker_dust_alpha(0.5f), 150);
  EXPECT_EQ(film::bunker_dust_alpha(3), 0);
  struct Bars {
    f32 t, a, b;
  };
  const Bars bars[] = {{0, 0, 0}, {1, 0.0541f, 0.0499f}, {2.5f, 0.1352f, 0.1248f}, {9, 0.1352f, 0.1248f}};
  for (const Bars& b : bars) {
    EXPECT_NEAR(film::election_bar_lengths(b.t)[0], b.a, 1e-4) << b.t;
    EXPECT_NEAR(film::election_bar_lengths(b.t)[1], b.b, 1e-4) << b.t;
  }
  EXPECT_NEAR(film::election_paper_bottom(13), 0.78f, 1e-6);
  EXPECT_NEAR(film::election_paper_bottom(14), 0.7543f, 1e-4);

  // Two arrows in #969696 without colours, two per colour with them.
  ui::testing::Harness h{ui::Vec2{1600, 900}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  struct Arrows {
    std::vector<std::array<u8, 3>> colours;
    ui::Color32 first;
    usize count;
  };
  const Arrows arrows[] = {{{}, ui::Color32::from_rgb(0x96, 0x96, 0x96), 2},
                           {{{200, 0, 0}, {0, 200, 0}, {0, 0, 200}}, ui::Color32::from_rgb(200, 0, 0), 6}};
  for (const Arrows& a : arrows) {
    Cutscene scene = film::build_end_scene({.nation_colours = a.colours});
    film::cutscene_enter(scene.player, 1, 5);
    const film::CutsceneView view = *film::cutscene_view_at(scene.player);
    const ui::LayerId layer{ui::Order::Middle, ui::Id::make("bunker")};
    ui::PaintList shapes;
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Painter p(ctx, layer, ctx.screen_rect());
      film::paint_bunker_set(p, ctx.screen_rect(), film::cutscene_stage(ctx.screen_rect()), view, scene.inputs);
      shapes = ctx.graphics().list(layer);
    });
    usize triangles = 0;
    std::optional<ui::Color32> first;
    for (const auto& s : shapes) {
      const auto* poly = std::get_if<ui::PathShape>(&s.shape);
      if (!poly || poly->points.size() != 3) continue;
      const bool arrow = std::ranges::any_of(a.colours, [&](const std::array<u8, 3>& c) {
        return poly->fill == ui::Color32::from_rgb(c[0], c[1], c[2]);
      }) || poly->fill == ui::Color32::from_rgb(0x96, 0x96, 0x96);
      if (!arrow) continue;
      ++triangles;
      if (!first) first = poly->fill;
    }
    EXPECT_EQ(triangles, a.count);
    EXPECT_EQ(first, a.first);
  }
}

// The set's props by the clock and the switches, counted by their colours in
// the bunker at full light on a 1600 x 900 stage.
TEST(CutsceneScenes, ThePropsByClockAndSwitch) {
  ui::testing::Harness h{ui::Vec2{1600, 900}};
  const auto count = [&](const film::CutsceneView& view, auto&& pick) {
    const ui::LayerId layer{ui::Order::Middle, ui::Id::make("props")};
    usize n = 0;
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Painter p(ctx, layer, ctx.screen_rect());
      film::paint_bunker_set(p, ctx.screen_rect(), film::cutscene_stage(ctx.screen_rect()), view, {});
      for (const auto& s : ctx.graphics().list(layer)) n += pick(s.shape) ? 1 : 0;
    });
    return n;
  };
  const auto filled_path = [](ui::Color32 c) {
    return [c](const ui::Shape& s) {
      const auto* q = std::get_if<ui::PathShape>(&s);
      return q && q->fill == c;
    };
  };
  const auto stroked_path = [](ui::Color32 c) {
    return [c](const ui::Shape& s) {
      const auto* q = std::get_if<ui::PathShape>(&s);
      return q && !q->closed && q->stroke.color == c;
    };
  };
  const auto segment = [](ui::Color32 c) {
    return [c](const ui::Shape& s) {
      const auto* q = std::get_if<ui::LineSegmentShape>(&s);
      return q && q->stroke.color == c;
    };
  };
  const ui::Color32 note = ui::Color32::from_rgb(0xF4, 0xEE, 0xDE);
  const ui::Color32 wave = ui::Color32::from_rgba_premultiplied(200, 180, 157, 200);
  const ui::Color32 grille = ui::Color32::from_rgb(0x3C, 0x3C, 0x3A);
  const ui::Color32 arm = ui::Color32::from_rgb(0xB4, 0xB4, 0xB0);
  struct Case {
    const char* name;
    f32 t;
    bool bowl;
    usize notes, waves;
  };
  const Case cases[] = {
      {"the note lies in the bowl before 33 s", 32.9f, true, 1, 0},
      {"the note is gone at 33 s", 33, true, 0, 0},
      {"no bowl, no note", 20, false, 0, 0},
      {"the telephone rings from 23 s: two waves a side", 23.5f, false, 0, 4},
      {"and stops at 26 s", 26, false, 0, 0},
  };
  for (const Case& c : cases) {
    film::CutsceneView view;
    view.g = c.t;
    view.switch_level = 1;
    view.flags[8] = c.bowl;
    EXPECT_EQ(count(view, filled_path(note)), c.notes) << c.name;
    EXPECT_EQ(count(view, stroked_path(wave)), c.waves) << c.name;
    EXPECT_EQ(count(view, segment(grille)), 5u) << c.name << ": the intercom's grille";
  }
  // The tone arm lies on the record (ending lower-left of its pivot) only while it plays.
  for (const bool playing : {false, true}) {
    film::CutsceneView view;
    view.switch_level = 1;
    view.flags[6] = playing;
    std::optional<ui::LineSegmentShape> found;
    const ui::LayerId layer{ui::Order::Middle, ui::Id::make("arm")};
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Painter p(ctx, layer, ctx.screen_rect());
      film::paint_bunker_set(p, ctx.screen_rect(), film::cutscene_stage(ctx.screen_rect()), view, {});
      for (const auto& s : ctx.graphics().list(layer))
        if (segment(arm)(s.shape)) found = std::get<ui::LineSegmentShape>(s.shape);
    });
    ASSERT_TRUE(found) << playing;
    EXPECT_EQ(found->points[1].x < found->points[0].x, playing) << playing;
  }
}

// The election by its clock on a 1600 x 900 stage (S = 900): the device's five
// rivets always, the paper until 16.5 s, the hat on it until about 14.17 s, the
// goat's head up at x 1.14 until 13 s and down at 1.135 while it eats.
TEST(CutsceneScenes, TheElectionByItsClock) {
  ui::testing::Harness h{ui::Vec2{1600, 900}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  struct Case {
    f32 t;
    usize papers, hats;
    f32 head_x;
  };
  const Case cases[] = {{0, 1, 1, 1.14f}, {13, 1, 1, 1.14f}, {14, 1, 1, 1.135f}, {14.5f, 1, 0, 1.135f}, {16.5f, 0, 0, 1.14f}};
  const ui::Color32 goat = ui::Color32::from_rgb(0xEC, 0xE6, 0xD6);
  for (const Case& c : cases) {
    film::CutsceneView view;
    view.g = c.t;
    const ui::LayerId layer{ui::Order::Middle, ui::Id::make("election")};
    usize rivets = 0, papers = 0, hats = 0;
    std::optional<f32> head_x;
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Painter p(ctx, layer, ctx.screen_rect());
      film::draw_election_scene(p, ctx.screen_rect(), film::cutscene_stage(ctx.screen_rect()), view);
      for (const auto& s : ctx.graphics().list(layer)) {
        if (const auto* d = std::get_if<ui::CircleShape>(&s.shape)) rivets += d->fill == ui::Color32::from_rgb(0xAC, 0xAE, 0xB3);
        if (const auto* r = std::get_if<ui::RectShape>(&s.shape)) papers += r->fill == ui::Color32::from_rgb(0xEC, 0xE2, 0xC4);
        if (const auto* e = std::get_if<ui::EllipseShape>(&s.shape)) {
          hats += e->fill == ui::Color32::from_rgb(0x73, 0x34, 0x78);
          if (e->fill == goat && std::abs(e->radius.x - 0.022f * 900) < 1e-2f) head_x = (e->center.x - 800) / 900 + 0.8888889f;
        }
      }
    });
    EXPECT_EQ(rivets, 5u) << c.t;
    EXPECT_EQ(papers, c.papers) << c.t;
    EXPECT_EQ(hats, c.hats) << c.t;
    ASSERT_TRUE(head_x) << c.t;
    EXPECT_NEAR(*head_x, c.head_x, 1e-4) << c.t;
  }
}

// The headstone's top: 41 points from the left end over the top to the right
// end, its spring line min(0.3 r, 0.3 height) below the stone's top.
TEST(Cutscene, TheHeadstonesArch) {
  struct Case {
    ui::Rect stone;
    f32 rise;
  };
  const Case cases[] = {{ui::Rect::from_min_size({100, 50}, {1440, 738}), 216},
                        {ui::Rect::from_min_size({0, 0}, {1000, 100}), 30}};
  for (const Case& c : cases) {
    const std::vector<ui::Pos2> arch = film::headstone_arch(c.stone);
    ASSERT_EQ(arch.size(), 41u);
    EXPECT_NEAR(arch[0].x, c.stone.min.x, 1e-2);
    EXPECT_NEAR(arch[0].y, c.stone.min.y + c.rise, 1e-2);
    EXPECT_NEAR(arch[20].x, c.stone.center().x, 1e-2);
    EXPECT_NEAR(arch[20].y, c.stone.min.y, 1e-2);
    EXPECT_NEAR(arch[40].x, c.stone.max.x, 1e-2);
    EXPECT_NEAR(arch[40].y, c.stone.min.y + c.rise, 1e-2);
  }
}

// The shapes a stage painter adds on a stage of 500 points a unit.
template <class F>
ui::PaintList stage_shapes(F&& paint) {
  ui::testing::Harness h{ui::Vec2{1600, 900}};
  const ui::LayerId layer{ui::Order::Middle, ui::Id::make("stage")};
  ui::PaintList out;
  h.frame_ctx([&](ui::Context& ctx) {
    ui::Painter p(ctx, layer, ctx.screen_rect());
    paint(film::StageView{&p, {800, 450}, {0.8888889f, 0.5f}, 500, 1});
    out = ctx.graphics().list(layer);
  });
  return out;
}

template <class T>
std::vector<T> stage_of(const ui::PaintList& list) {
  std::vector<T> out;
  for (const auto& s : list)
    if (const T* t = std::get_if<T>(&s.shape)) out.push_back(*t);
  return out;
}

// The credits' newspaper: the page, its rules and labels are there from the
// first frame, while the body starts wholly below its area, rises 6 % of the
// stage height a second, and rests with its bottom at the area's middle once
// its first rows have left the area at the top.
TEST(CutsceneCards, TheCreditsRiseFromTheFootAndRestMidPage) {
  ui::testing::Harness h{ui::Vec2{1280, 720}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const ui::Rect screen = ui::Rect::from_min_size({0, 0}, {1280, 720});
  const ui::Rect stage = film::cutscene_stage(screen);
  const f32 H = stage.height(), P = 0.94f * H;
  const ui::Rect page = ui::Rect::from_center_size(stage.center(), {0.78f * H, P});
  const f32 second_rule = page.min.y + 0.14f * P + 0.045f * P;
  const ui::Rect area = ui::Rect::from_min_max({page.min.x, second_rule + 0.02f * P}, {page.max.x, page.max.y - 0.08f * P});
  const auto card = [&](f32 t) {
    const ui::LayerId layer{ui::Order::Middle, ui::Id::make("credits")};
    ui::PaintList out;
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Painter p(ctx, layer, ctx.screen_rect());
      film::draw_credits_card(p, screen, stage, t);
      out = ctx.graphics().list(layer);
    });
    return out;
  };
  // The body is the one text that holds the first cast line; its painted
  // top and bottom, and the clip it was painted under.
  struct Body {
    f32 top, bottom;
    ui::Rect clip;
  };
  const std::string first_row(film::credits_rows()[0].text);
  const auto body_of = [&](const ui::PaintList& shapes) -> std::optional<Body> {
    for (const auto& s : shapes)
      if (const auto* t = std::get_if<ui::TextShape>(&s.shape); t && t->galley->text().find(first_row) != std::string::npos)
        return Body{t->pos.y + t->galley->rect.min.y, t->pos.y + t->galley->rect.max.y, s.clip_rect};
    return std::nullopt;
  };

  const ui::PaintList first = card(0);
  std::vector<std::string> texts;
  for (const ui::TextShape& t : stage_of<ui::TextShape>(first)) texts.push_back(t.galley->text());
  for (const char* label : {"THE DAILY TRUTH", "FINAL EDITION", "Price: one more medal", "True."})
    EXPECT_NE(std::ranges::find(texts, label), texts.end()) << label;
  EXPECT_EQ(stage_of<ui::LineSegmentShape>(first).size(), 2u) << "the two rules";
  const std::optional<Body> start = body_of(first);
  ASSERT_TRUE(start);
  EXPECT_NEAR(start->clip.min.y, area.min.y, 1e-3);
  EXPECT_NEAR(start->clip.max.y, area.max.y, 1e-3);
  EXPECT_NEAR(start->top, area.max.y, 1e-3) << "nothing of the body shows at 0 s";

  const std::optional<Body> later = body_of(card(2));
  ASSERT_TRUE(later);
  EXPECT_NEAR(later->top, area.max.y - 2 * 0.06f * H, 1e-2);

  // The body is taller than half its area: it rests with its bottom at the
  // middle, its first rows above the area, and stays there.
  for (const f32 t : {60.0f, 600.0f}) {
    const std::optional<Body> rest = body_of(card(t));
    ASSERT_TRUE(rest);
    EXPECT_NEAR(rest->bottom, area.center().y, 1e-2) << t;
    EXPECT_LT(rest->top, area.min.y) << t;
  }
}

// A chair: its back, panel and seat, then two legs down to its feet.
TEST(CutsceneScenes, AChair) {
  const ui::PaintList shapes = stage_shapes([](const film::StageView& v) { film::paint_bunker_chair(v, 1, 0.8f); });
  const auto rects = stage_of<ui::RectShape>(shapes);
  const auto legs = stage_of<ui::LineSegmentShape>(shapes);
  ASSERT_EQ(rects.size(), 3u);
  ASSERT_EQ(legs.size(), 2u);
  EXPECT_EQ(rects[1].fill, ui::Color32::from_rgb(0x46, 0x2E, 0x1E));
  EXPECT_EQ(rects[0].corner_radius, ui::CornerRadius::same(3));  // 0.006 x 500
  for (const auto& leg : legs) EXPECT_NEAR(leg.points[1].y, 450 + 0.3f * 500, 1e-3);
  EXPECT_NEAR(legs[0].stroke.width, 3.5f, 1e-4);
}

TEST(CutsceneScenes, FiguresByKindAndPose) {
  struct Case {
    const char* name;
    u8 kind;
    f32 height, time;
    bool seated;
    usize shapes;
  };
  const Case cases[] = {
      {"kind 5 seated", 5, 0.26f, 0, true, 11},
      {"kind 5 standing", 5, 0.26f, 0, false, 15},
      {"kind 2 seated: no bar, no raised arm, the clock aside", 2, 0.26f, 3, true, 15},
      {"kind 2 standing: the bar and the raised arm", 2, 0.26f, 0, false, 21},
      {"kind 4 seated: no handbag, no collar", 4, 0.26f, 0, true, 14},
      {"kind 4 standing", 4, 0.26f, 0, false, 20},
  };
  for (const Case& c : cases) {
    const ui::PaintList shapes =
        stage_shapes([&](const film::StageView& v) { film::paint_bunker_figure(v, 1, 0.9f, c.height, c.kind, c.time, c.seated); });
    EXPECT_EQ(shapes.size(), c.shapes) << c.name;
  }
  // Kind 2's sleeves are its clothing times 0.9, truncated: #D0CFC7.
  const auto sleeves = stage_of<ui::LineSegmentShape>(
      stage_shapes([](const film::StageView& v) { film::paint_bunker_figure(v, 1, 0.9f, 0.26f, 2, 0, true); }));
  ASSERT_GE(sleeves.size(), 1u);
  EXPECT_EQ(sleeves[0].stroke.color, ui::Color32::from_rgb(0xD0, 0xCF, 0xC7));
  // The mouth line, 0.012 of the height: 1.02 points at 0.17, the floor 0.8 at 0.05.
  for (const auto& [height, width] : {std::pair{0.17f, 1.02f}, std::pair{0.05f, 0.8f}}) {
    const auto lines = stage_of<ui::LineSegmentShape>(
        stage_shapes([&](const film::StageView& v) { film::paint_bunker_figure(v, 1, 0.9f, height, 2, 0, true); }));
    ASSERT_EQ(lines.size(), 4u) << height;  // two arms, the neck, the mouth
    EXPECT_NEAR(lines[3].stroke.width, width, 1e-4) << height;
  }
  // The held bar rests at 0.7 of the height at a multiple of pi/6 s and is highest at pi/12 s.
  for (const auto& [time, lift] : {std::pair{0.0f, 0.0f}, std::pair{0.5235988f, 0.0f}, std::pair{0.2617994f, 0.05f}}) {
    const auto rects = stage_of<ui::RectShape>(
        stage_shapes([&](const film::StageView& v) { film::paint_bunker_figure(v, 1, 0.9f, 0.2f, 2, time, false); }));
    ASSERT_EQ(rects.size(), 5u) << time;  // four slabs, then the bar
    const f32 bar_centre = (rects[4].rect.center().y - 450) / 500 + 0.5f;
    EXPECT_NEAR(bar_centre, 0.9f - 0.2f * (0.7f + lift), 1e-4) << time;
  }
  // The clipboard's corner: 0.01 x 0.26 x 500 = 1.3, rounded to 1.
  const auto board = stage_of<ui::RectShape>(
      stage_shapes([](const film::StageView& v) { film::paint_bunker_figure(v, 1, 0.9f, 0.26f, 0, 0, true); }));
  ASSERT_EQ(board.size(), 2u);
  EXPECT_EQ(board[0].corner_radius, ui::CornerRadius::same(1));
}

TEST(CutsceneScenes, TheMarshalsHat) {
  struct Case {
    f32 size;
    u8 medal;
    usize shapes;
    f32 band_line;
  };
  for (const Case& c : {Case{0.32f, 0, 15, 0.8f}, Case{1.0f, 3, 18, 1.25f}}) {
    const ui::PaintList shapes =
        stage_shapes([&](const film::StageView& v) { film::paint_marshal_hat(v, 1, 0.6f, c.size, 1, c.medal); });
    EXPECT_EQ(shapes.size(), c.shapes) << c.size;
    const auto lines = stage_of<ui::LineSegmentShape>(shapes);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].stroke.width, c.band_line, 1e-4) << c.size;
  }
  // The crown by its height factor: its height and its top's width.
  struct Crown {
    f32 k, height, top;
  };
  for (const Crown& c : {Crown{0, 0.064f, 0.072f}, Crown{0.5f, 0.112f, 0.0972f}, Crown{1, 0.16f, 0.1224f}}) {
    const auto polys = stage_of<ui::PathShape>(
        stage_shapes([&](const film::StageView& v) { film::paint_marshal_hat(v, 1, 0.6f, 1, c.k, 0); }));
    ASSERT_FALSE(polys.empty());
    const std::vector<ui::Pos2>& crown = polys[0].points;
    ASSERT_EQ(crown.size(), 4u);
    EXPECT_NEAR((crown[0].y - crown[3].y) / 500, c.height, 1e-4) << c.k;
    EXPECT_NEAR((crown[2].x - crown[3].x) / 500, c.top, 1e-4) << c.k;
  }
}

TEST(CutsceneScenes, TheMarshalsSkeleton) {
  film::CutsceneView v;
  v.drift_level = 0.83f;
  const ui::Pos2 knob{1.4f, 0.655f};
  const film::MarshalPose still = film::marshal_pose(v, knob);
  EXPECT_NEAR(still.x, 1.4755556f, 1e-5);
  EXPECT_NEAR(still.feet, 0.885f, 1e-6);
  EXPECT_NEAR(still.head.x, 1.4755556f, 1e-5);
  EXPECT_NEAR(still.head.y, 0.63f, 1e-5);
  EXPECT_NEAR(still.left_target.x, 1.4755556f - 0.066f, 1e-5);
  EXPECT_NEAR(still.right_target.y, 0.78f, 1e-5);

  struct Case {
    const char* name;
    u8 pose;
    f32 age;
    bool clap;
    f32 clap_age;
    f32 feet, hands_apart;
  };
  const Case cases[] = {
      {"seated 0.3 s: half sunk", 2, 0.3f, false, 0, 0.9f, 0.08f},
      {"seated 0.6 s and later: sunk", 2, 2, false, 0, 0.915f, 0.08f},
      {"a clap 0.1 s ago", 5, 1, true, 0.1f, 0.885f, 0.014f},
      {"0.2 s after the clap", 5, 1, true, 0.2f, 0.885f, 0.1f},
  };
  for (const Case& c : cases) {
    film::CutsceneView w = v;
    w.marker = c.pose;
    w.marker_age = c.age;
    w.clap_started = c.clap;
    w.clap_age = c.clap_age;
    const film::MarshalPose p = film::marshal_pose(w, knob);
    EXPECT_NEAR(p.feet, c.feet, 1e-5) << c.name;
    EXPECT_NEAR(p.right_target.x - p.left_target.x, c.hands_apart, 1e-5) << c.name;
  }
  // The handset wins over the sheet; a far target stops the hand at the arm's length.
  film::CutsceneView both = v;
  both.flags[5] = both.flags[9] = true;
  const film::MarshalPose ear = film::marshal_pose(both, knob);
  EXPECT_NEAR(ear.left_target.x, ear.head.x - 0.032f, 1e-5);
  film::CutsceneView reach = v;
  reach.marker = 4;
  reach.g = 0.98174770f;  // sin(1.6 t) = 1: the left arm at full height
  const film::MarshalPose up = film::marshal_pose(reach, knob);
  const ui::Pos2 shoulder{up.x - 0.054f, up.shoulders + 0.008f};
  EXPECT_NEAR(std::hypot(up.left_hand.x - shoulder.x, up.left_hand.y - shoulder.y), 0.115884f, 1e-5);

  // 30 medals show as 21 in three rows of seven; none for 0.
  for (const auto& [count, shown] : {std::pair<u64, usize>{30, 21}, std::pair<u64, usize>{0, 0}}) {
    ui::testing::Harness h{ui::Vec2{1600, 900}};
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    const ui::LayerId layer{ui::Order::Middle, ui::Id::make("bunker")};
    ui::PaintList shapes;
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Painter p(ctx, layer, ctx.screen_rect());
      const ui::Rect stage = film::cutscene_stage(ctx.screen_rect());
      film::paint_bunker_set(p, ctx.screen_rect(), stage, v, {.medals = count});
      const f32 medal = 0.0045f * stage.height();
      shapes = ctx.graphics().list(layer);
      usize medals = 0;
      for (const auto& c : stage_of<ui::CircleShape>(shapes)) medals += std::abs(c.radius - medal) < 1e-3f;
      EXPECT_EQ(medals, shown) << count;
      if (count != 0) return;
      // Bareheaded (switch 13 clear), the hair's shine in its colour as stored.
      usize shine = 0;
      for (const auto& e : stage_of<ui::EllipseShape>(shapes))
        shine += e.fill == ui::Color32::from_rgba_premultiplied(0x78, 0x71, 0x68, 120);
      EXPECT_EQ(shine, 1u);
    });
  }
}

// Pictures of the film for a person to see, through the test rasteriser: the
// bunker dark at 0 s and lit later, the epitaph, the credits and the election
// in daylight.
TEST(CutsceneScenes, PicturesOfTheFilm) {
  const ui::Vec2 size{400, 225};
  ui::testing::Harness h{size};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  struct Case {
    const char* moment;
    f32 brightest_at_centre;  // the centre's red, green and blue at most this (0: not checked)
    f32 darkest_at_top;       // the top middle's blue at least this (0: not checked)
  };
  const Case cases[] = {{"0", 0.2f, 0},  {"12", 0, 0},     {"26.5", 0, 0}, {"45", 0, 0}, {"80", 0, 0},
                        {"110", 0, 0},   {"130", 0, 0},    {"credits", 0, 0}, {"post", 0, 0.5f}};
  for (const Case& c : cases) {
    const std::optional<film::CutsceneMoment> moment = film::read_cutscene_moment(c.moment);
    ASSERT_TRUE(moment) << c.moment;
    Cutscene scene = film::build_end_scene({.nation_colours = {{200, 60, 60}}, .medals = 9});
    film::cutscene_seek(scene.player, *moment);
    // The film's area shows from its second frame on.
    for (int frame = &c == cases ? 0 : 1; frame < 2; ++frame)
      h.frame_ctx([&](ui::Context& ctx) { film::draw_cutscene(ctx, scene, 0, false); });
    const ui::testing::Image img =
        ui::testing::rasterize(h.last().meshes(), &h.ctx().fonts().image(), static_cast<int>(size.x),
                               static_cast<int>(size.y), ui::Color32::from_rgb(255, 0, 255), &h.ctx().textures());
    ASSERT_TRUE(ui::testing::write_png(
        img, std::string(WQ_BUILD_DIR) + "/cutscene_" + film::end_scene_capture_label(*moment) + ".png"));
    const ui::Color32 centre = img.at(200, 112), top = img.at(200, 38);
    EXPECT_NE(centre, ui::Color32::from_rgb(255, 0, 255)) << c.moment << ": the film covers the screen";
    if (c.brightest_at_centre > 0) {
      EXPECT_LE(std::max({centre.r, centre.g, centre.b}), static_cast<u8>(255 * c.brightest_at_centre)) << c.moment;
    }
    if (c.darkest_at_top > 0) {
      EXPECT_GE(top.b, static_cast<u8>(255 * c.darkest_at_top)) << c.moment;
    }
  }
}

}  // namespace
}  // namespace wq::hud
