// The jam's pieces of the HUD: the support rules (rearm ticks, a contest's
// holder, the noticed jams, the check line), the static over a jammed realm's
// screen and the jam labels of a realm, over staged matches in a headless GUI.
#include <gtest/gtest.h>

#include "wq_hud/cards/card_helpers.h"

#include "wq_hud/areas/painted_areas.h"
#include "wq_hud/frame/run.h"
#include "wq_hud/input.h"
#include "wq_hud/jam/labels.h"
#include "wq_hud/jam/static.h"
#include "wq_hud/jam/support.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_hud/warboard/jam_timers.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using ui::WidgetType;

// ---- support rules

TEST(HudSupportRules, CooldownEnd) {
  struct Case {
    std::string_view name;
    u32 shot, not_before, end;
  };
  const Case cases[] = {
      {"thirty ticks after the shot", 100, 120, 130},
      {"a later floor holds", 100, 140, 140},
      {"both the same", 100, 130, 130},
      {"the sum wraps as the ticks do", 0xFFFFFFF0u, 5, 14},
  };
  for (const Case& c : cases) EXPECT_EQ(cooldown_end_tick(c.shot, c.not_before), c.end) << c.name;
}

TEST(HudSupportRules, ContestHolder) {
  const std::vector<ContestEntry> entries{{1, 5, 2}, {2, 9, 3}, {3, 1, 3}};
  struct Case {
    std::string_view name;
    std::optional<u16> holder;
    std::optional<usize> index;
  };
  const Case cases[] = {
      {"no holder", std::nullopt, std::nullopt},
      {"the holder's entry", u16{2}, 0},
      {"the first of the holder's entries", u16{3}, 1},
      {"a holder without an entry", u16{7}, std::nullopt},
  };
  for (const Case& c : cases) {
    const ContestRecord record{entries, c.holder};
    const ContestEntry* e = contest_holder_entry(record);
    if (!c.index) {
      EXPECT_EQ(e, nullptr) << c.name;
    } else {
      EXPECT_EQ(e, &record.contenders[*c.index]) << c.name;
    }
  }
  EXPECT_EQ(contest_holder_entry(ContestRecord{{}, u16{2}}), nullptr) << "no contenders";
}

TEST(HudSupportRules, NoticedJamsThatTheMatchNoLongerHolds) {
  sim::Match m = test_support::three_named_realms();
  m.tick = 500;
  m.jam_ends = {{1, 600}, {2, 650}, {3, 700}};
  // 1 still runs as noticed; 2 was replaced by a jam with another end; 3 was
  // lifted early (its end already passed); 4 the match never held.
  std::map<u16, u32> noticed{{1, 600}, {2, 640}, {3, 700}, {4, 900}};
  m.jam_ends[3] = 500;
  prune_jam_notices(m, noticed);
  EXPECT_EQ(noticed, (std::map<u16, u32>{{1, 600}}));
  m.tick = 600;
  prune_jam_notices(m, noticed);
  EXPECT_TRUE(noticed.empty()) << "a jam at its end tick is over";
}

TEST(HudSupportRules, CheckLine) {
  ui::testing::Harness h{ui::Vec2{400, 200}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  std::vector<ui::Shape> shapes;
  ui::Rect square;
  for (int i = 0; i < 2; ++i)
    h.frame([&](ui::Ui& ui) {
      const usize before = ui.ctx().graphics().list(ui.layer_id()).size();
      ui.horizontal([&](ui::Ui& row) {
        ui::Style style = row.style();
        style.spacing.item_spacing = {0, 0};
        row.set_style(std::make_shared<const ui::Style>(std::move(style)));
        square = ui::Rect::from_min_size(row.available_rect_before_wrap().min, {13, 13});
        check_line("Heritage researched")(row);
      });
      shapes.clear();
      const auto& list = ui.ctx().graphics().list(ui.layer_id());
      for (usize k = before; k < list.size(); ++k) shapes.push_back(list[k].shape);
    });
  const ui::WidgetReport* label = h.report(WidgetType::Label, "Heritage researched");
  ASSERT_TRUE(label);
  EXPECT_FLOAT_EQ(label->rect.min.x, square.max.x) << "the text starts right after the 13-point square";
  bool gold = false, below = true;
  for (const ui::Shape& s : shapes) {
    if (const auto* t = std::get_if<ui::TextShape>(&s)) {
      EXPECT_EQ(t->galley->job->sections[0].format.color, ui::Color32::from_rgb(196, 204, 222));
      continue;
    }
    if (const auto* p = std::get_if<ui::PathShape>(&s)) {
      gold |= p->stroke.color == ui::Color32::from_rgb(255, 205, 82) || p->fill == ui::Color32::from_rgb(255, 205, 82);
      for (const ui::Pos2& q : p->points) below &= q.y >= square.min.y + 0.12f * 13 - 0.01f;
    }
  }
  EXPECT_TRUE(gold) << "the check mark is gold";
  EXPECT_TRUE(below) << "the mark sits 0.12 of the size down";
  // The note row of the panels is the same check line in a row without spacing.
  f32 left = 0;
  for (int i = 0; i < 2; ++i)
    h.frame([&](ui::Ui& ui) {
      left = ui.available_rect_before_wrap().min.x;
      icon_note_row(ui, "Research choice");
    });
  const ui::WidgetReport* note = h.report(WidgetType::Label, "Research choice");
  ASSERT_TRUE(note);
  EXPECT_FLOAT_EQ(note->rect.min.x, left + 13);
}


// ---- the static

TEST(JamStatic, ThePicture) {
  const std::vector<u8> px = jam_static_pixels();
  ASSERT_EQ(px.size(), 256u * 256u * 4u);
  // The first pixel of rows 0 and 1 (scan lines) and of row 2 (plain), from the
  // noise stream worked out by hand.
  struct Case {
    u32 row;
    u8 value;
  };
  for (const Case c : {Case{0, 84}, Case{1, 186}, Case{2, 98}}) {
    const usize at = static_cast<usize>(c.row) * 256 * 4;
    EXPECT_EQ(px[at], c.value) << "row " << c.row;
    EXPECT_EQ(px[at + 1], c.value);
    EXPECT_EQ(px[at + 3], 255);
  }
}

TEST(JamStatic, LabelAndShake) {
  struct Case {
    u32 end, tick;
    std::string_view text;
  };
  const Case cases[] = {{1061, 1000, "SIGNAL JAMMED \u00b7 0:07"}, {1000, 1000, "SIGNAL JAMMED \u00b7 0:00"},
                        {990, 1000, "SIGNAL JAMMED \u00b7 0:00"},  {1001, 1000, "SIGNAL JAMMED \u00b7 0:01"},
                        {1600, 1000, "SIGNAL JAMMED \u00b7 1:00"}};
  for (const Case& c : cases) EXPECT_EQ(jam_static_label(c.end, c.tick), c.text) << c.end - c.tick;
  EXPECT_FLOAT_EQ(jam_shake(0).flicker, 0.85f);
  EXPECT_EQ(jam_shake(-3).jitter_x, 0) << "a negative clock counts as 0";
  const JamShake one = jam_shake(1);  // n = 24: h = 24 x 0x9E3779B1
  const u32 h = 24u * 0x9E3779B1u;
  EXPECT_EQ(one.jitter_x, static_cast<f32>((h >> 16) & 0xFF));
  EXPECT_EQ(one.jitter_y, static_cast<f32>((h >> 8) & 0xFF));
}

TEST(JamStatic, BlockedPieces) {
  const ui::Rect dock{{100, 600}, {600, 700}};
  struct Case {
    std::string_view name;
    std::optional<Hud::JamHole> hole;
    std::vector<ui::Rect> pieces;
  };
  const Case cases[] = {
      {"no hole", std::nullopt, {dock}},
      {"a hole not present", Hud::JamHole{0, {{150, 610}, {300, 690}}}, {dock}},
      {"a hole inside: four pieces around it",
       Hud::JamHole{1, {{150, 610}, {300, 690}}},
       {{{100, 600}, {600, 610}}, {{100, 690}, {600, 700}}, {{100, 610}, {150, 690}}, {{300, 610}, {600, 690}}}},
      {"a hole outside: the whole panel", Hud::JamHole{1, {{700, 610}, {800, 690}}}, {dock}},
      {"a hole over the left end: clipped, three pieces",
       Hud::JamHole{1, {{50, 620}, {200, 680}}},
       {{{100, 600}, {600, 620}}, {{100, 680}, {600, 700}}, {{200, 620}, {600, 680}}}},
  };
  for (const Case& c : cases) {
    const Hud::JamHole* hole = c.hole ? &*c.hole : nullptr;
    EXPECT_EQ(jam_block_pieces(dock, hole), c.pieces) << c.name;
  }
}

// A jammed Bern: panels with a button each under the static.
class JamStaticDrawn : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    m_.tick = 1000;
    m_.jam_ends[1] = 1061;
  }
  // A frame: a button at each point on the middle order, then the static over
  // the panels.
  void frame(const ui::PanelRects& panels, std::span<const ui::Pos2> buttons) {
    HudInput in;
    in.match = &m_;
    in.local_realm = u16{1};
    // The window hands the HUD the local realm's veil every frame.
    if (hand_veil_) in.jam_veil = jam_veil_state(m_, 1);
    h_.frame_ctx([&](ui::Context& ctx) {
      clicked_.assign(buttons.size(), false);
      for (usize i = 0; i < buttons.size(); ++i) {
        ui::Area(ui::Id::make("under").with(static_cast<u64>(i)))
            .order(ui::Order::Middle)
            .fixed_pos(buttons[i])
            .show(ctx, [&](ui::Ui& ui) { clicked_[i] = ui.allocate_exact_size({20, 20}, ui::Sense::click()).second.clicked(); });
      }
      draw_jam_static(ctx, hud_, in, panels);
      shapes_.clear();
      for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Foreground, ui::Id::make("jam_static").with("dock")}))
        shapes_.push_back(s.shape);
    });
  }
  bool click(const ui::PanelRects& panels, std::span<const ui::Pos2> buttons, usize which) {
    frame(panels, buttons);
    frame(panels, buttons);
    const ui::Pos2 at{buttons[which].x + 10, buttons[which].y + 10};
    h_.move(at);
    frame(panels, buttons);
    h_.press(at);
    frame(panels, buttons);
    h_.release(at);
    frame(panels, buttons);
    return clicked_[which];
  }
  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = test_support::three_named_realms();
  Hud hud_ = new_hud({}, {}, false);
  std::vector<bool> clicked_;
  std::vector<ui::Shape> shapes_;
  bool hand_veil_ = true;
};

// The static follows the veil the window hands over: without one nothing is
// drawn and nothing blocked, whatever the match holds.
TEST_F(JamStaticDrawn, NothingWithoutTheVeilOfTheInput) {
  hand_veil_ = false;
  const ui::PanelRects panels{{"dock", {{100, 600}, {600, 700}}}};
  frame(panels, {});
  frame(panels, {});
  EXPECT_FALSE(h_.report(WidgetType::Label, "SIGNAL JAMMED \u00b7 0:07"));
  EXPECT_TRUE(shapes_.empty());
  EXPECT_FALSE(hud_.jam_static_texture);
}

TEST_F(JamStaticDrawn, WhatStillTakesClicks) {
  const ui::Rect panel{{100, 500}, {600, 700}};
  const ui::Pos2 in_hole{200, 600}, outside{400, 600};
  struct Case {
    std::string_view name;
    std::string_view panel;
    u32 hole_present;
    ui::Rect hole;
    ui::Pos2 button;
    bool jammed;
    bool clicked;
  };
  const ui::Rect inner{{150, 550}, {300, 650}}, away{{700, 550}, {800, 650}};
  const Case cases[] = {
      {"the dock's hole stays usable", "dock", 1, inner, in_hole, true, true},
      {"the dock around its hole is blocked", "dock", 1, inner, outside, true, false},
      {"a dock hole that misses the dock leaves it all blocked", "dock", 1, away, in_hole, true, false},
      {"the clock's hole stays usable", "clock", 1, inner, in_hole, true, true},
      {"the war board stays usable", "warboard", 0, {}, outside, true, true},
      {"the realm panel stays usable", "realm", 0, {}, outside, true, true},
      {"any other panel is blocked", "minimap", 1, inner, in_hole, true, false},
      {"not jammed: nothing is blocked", "dock", 0, {}, outside, false, true},
  };
  for (const Case& c : cases) {
    hud_.dock_hole = {};
    hud_.clock_hole = {};
    if (c.panel == "dock") hud_.dock_hole = {c.hole_present, c.hole};
    if (c.panel == "clock") hud_.clock_hole = {c.hole_present, c.hole};
    m_.jam_ends[1] = c.jammed ? 1061 : 900;
    const ui::PanelRects panels{{std::string(c.panel), panel}};
    const ui::Pos2 buttons[] = {c.button};
    EXPECT_EQ(click(panels, buttons, 0), c.clicked) << c.name;
  }
}

TEST_F(JamStaticDrawn, TheLabelAndThePanelsStatic) {
  const ui::PanelRects panels{{"dock", {{100, 600}, {600, 700}}}};
  frame(panels, {});
  frame(panels, {});
  const ui::WidgetReport* label = h_.report(WidgetType::Label, "SIGNAL JAMMED \u00b7 0:07");
  ASSERT_TRUE(label) << "61 ticks left read 0:07";
  EXPECT_NEAR(label->rect.center().x, 640, 0.5f);
  EXPECT_NEAR(label->rect.center().y, 360, 0.5f);
  ASSERT_TRUE(hud_.jam_static_texture) << "the picture is made on the first jammed frame";
  // At HUD time 0 the flicker is 0.85: the panel's shade at alpha 62, the
  // static tinted 60.
  ASSERT_GE(shapes_.size(), 2u);
  const auto& shade = std::get<ui::RectShape>(shapes_[0]);
  EXPECT_EQ(shade.fill, ui::Color32::from_rgba_premultiplied(8, 10, 18, 62));
  EXPECT_EQ(shade.corner_radius, ui::CornerRadius::same(4));
  const auto& wash = std::get<ui::MeshShape>(shapes_[1]);
  EXPECT_EQ(wash.mesh->texture, *hud_.jam_static_texture);
  ASSERT_FALSE(wash.mesh->vertices.empty());
  EXPECT_EQ(wash.mesh->vertices[0].color, ui::Color32::from_rgba_premultiplied(60, 60, 60, 60));
  for (const ui::Vertex& v : wash.mesh->vertices) {
    EXPECT_GE(v.uv.x, 0);
    EXPECT_LE(v.uv.x, 1) << "the repeat is cut at the picture's seams";
  }

  // A Greek realm's label sits under its veil's face.
  sim::set_realm_culture(m_, 1, sim::Culture::Greece);
  frame(panels, {});
  label = h_.report(WidgetType::Label, "SIGNAL JAMMED \u00b7 0:07");
  ASSERT_TRUE(label);
  EXPECT_NEAR(label->rect.center().y, 360 - 0.06f * 720 + 0.6f * 0.42f * 720 + 44, 0.5f);

  // At its end tick the jam is over: no static, no label.
  m_.tick = 1061;
  frame(panels, {});
  EXPECT_FALSE(h_.report(WidgetType::Label, "SIGNAL JAMMED \u00b7 0:00"));
  EXPECT_TRUE(shapes_.empty());
}

// The whole HUD over a jammed Bern: the holes are the rows the dock and the
// clock report this frame (the chat row; offline, the clock row with its pause
// and speeds), so those stay usable under the static.
TEST(JamStaticHoles, TheDockAndClockReportTheirRows) {
  ui::testing::Harness h{ui::Vec2{1280, 720}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  sim::Match m = test_support::three_named_realms();
  m.tick = 1000;
  m.jam_ends[1] = 1061;
  Hud hud = new_hud({}, {}, false);
  const auto frames = [&] {
    HudInput in;
    in.match = &m;
    in.local_realm = u16{1};
    in.jam_veil = jam_veil_state(m, 1);
    for (int i = 0; i < 2; ++i) h.frame_ctx([&](ui::Context& ctx) { (void)run_hud(ctx, hud, in); });
  };
  frames();
  ASSERT_TRUE(hud.dock_report && hud.clock_report);
  EXPECT_EQ(hud.dock_hole.present, 1u);
  EXPECT_EQ(hud.dock_hole.rect, *hud.dock_report);
  EXPECT_EQ(hud.clock_hole.present, 1u);
  EXPECT_EQ(hud.clock_hole.rect, *hud.clock_report);
  ASSERT_TRUE(hud.dock_rect);
  EXPECT_TRUE(hud.dock_rect->contains(hud.dock_hole.rect.min) && hud.dock_rect->contains(hud.dock_hole.rect.max))
      << "the chat row lies inside the dock";
  // The chat row has its field and its Send button: the hole has room for them.
  EXPECT_GT(hud.dock_hole.rect.width(), 200);
  EXPECT_GT(hud.dock_hole.rect.height(), 20);
  EXPECT_LT(hud.dock_hole.rect.height(), hud.dock_rect->height() / 2);

  // Online the clock row is not reported: the whole clock is blocked.
  hud.online_status.emplace();
  frames();
  EXPECT_EQ(hud.clock_hole.present, 0u);
  EXPECT_EQ(hud.dock_hole.present, 1u);
}

// ---- the realm's jam labels

TEST(JamLabels, HeadingsAndDaze) {
  struct Case {
    std::string_view name;
    std::optional<u32> jam_end, immune_end;
    std::vector<std::string> headings;
    std::optional<std::string> dazed;
  };
  const Case cases[] = {
      {"neither", std::nullopt, std::nullopt, {}, std::nullopt},
      {"one tick of jam left", 1001, std::nullopt, {"JAMMED 0:01"}, "DAZED \u221260% 0:01"},
      {"jammed and immune: JAMMED first", 1090, 1300, {"JAMMED 0:09", "MARTIAL LAW 0:30"}, "DAZED \u221260% 0:09"},
      {"immune only", std::nullopt, 1300, {"MARTIAL LAW 0:30"}, std::nullopt},
      {"a jam that has ended", 1000, std::nullopt, {}, std::nullopt},
  };
  ui::testing::Harness h{ui::Vec2{400, 300}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.tick = 1000;
    if (c.jam_end) m.jam_ends[2] = *c.jam_end;
    if (c.immune_end) m.martial_law_ends[2] = *c.immune_end;
    h.frame([&](ui::Ui& ui) { jammed_label(ui, m, 2); });
    std::vector<std::string> shown;
    for (const ui::WidgetReport& w : h.last().platform_output.widgets) shown.push_back(w.info.label);
    EXPECT_EQ(shown, c.headings) << c.name;
    EXPECT_EQ(dazed_line(m, 2), c.dazed) << c.name;
  }
}

}  // namespace
}  // namespace wq::hud
