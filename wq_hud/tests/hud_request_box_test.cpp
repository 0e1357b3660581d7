// The alliance request box: the order of what the player has to answer, and
// the box over the headless GUI with its caption, rows, countdowns, footer and
// the orders of its buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/panels/request_box.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/shapes.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

namespace act = sim::actions;
using RK = RequestKind;

// Realm 1 is the player; 2-5 are seated, living and named.
sim::Match asking_match(u32 now) {
  sim::Match m = sim::testing::arms_match(40, 10, 5);
  const char* names[] = {"", "Bern", "Zug", "Uri", "Glarus", "Jura"};
  for (u16 r = 1; r <= 5; ++r) {
    m.players[r].name = names[r];
    m.players[r].seated = true;
    m.players[r].alive = true;
  }
  m.tick = now;
  return m;
}

void ask(sim::Match& m, u16 from, u16 to, u32 tick) { m.diplomacy->alliance_requests.push_back({tick, from, to}); }
void ally(sim::Match& m, u16 a, u16 b, u32 until) { m.diplomacy->alliances.push_back({0, until, a, b}); }
void renew_ask(sim::Match& m, u16 from, u16 to, u32 tick) { m.diplomacy->renewal_requests.push_back({from, to, tick}); }

TEST(IncomingRequests, OrderOfWhatThePlayerAnswers) {
  struct Case {
    const char* name;
    std::function<void(sim::Match&)> stage;
    std::vector<IncomingRequest> want;
  };
  const Case cases[] = {
      {"nothing to answer", [](sim::Match&) {}, {}},
      {"equal ticks: the lower asker first",
       [](sim::Match& m) {
         ask(m, 4, 1, 900);
         ask(m, 2, 1, 900);
       },
       {{RK::Alliance, 2, 200}, {RK::Alliance, 4, 200}}},
      {"fewer ticks first",
       [](sim::Match& m) {
         ask(m, 2, 1, 950);
         ask(m, 3, 1, 800);
       },
       {{RK::Alliance, 3, 100}, {RK::Alliance, 2, 250}}},
      {"asks of others and by the player are not listed",
       [](sim::Match& m) {
         ask(m, 2, 3, 900);
         ask(m, 1, 2, 900);
       },
       {}},
      {"an unseated asker and a dead one are left out",
       [](sim::Match& m) {
         ask(m, 2, 1, 900);
         ask(m, 3, 1, 900);
         ask(m, 4, 1, 900);
         m.players[2].seated = false;
         m.players[3].alive = false;
       },
       {{RK::Alliance, 4, 200}}},
      {"an expired window the match still keeps reads 0",
       [](sim::Match& m) { ask(m, 2, 1, 100); },
       {{RK::Alliance, 2, 0}}},
      {"renewals last, whatever their ticks",
       [](sim::Match& m) {
         ally(m, 1, 3, 1010);
         renew_ask(m, 3, 1, 900);
         ask(m, 2, 1, 1000);
       },
       {{RK::Alliance, 2, 300}, {RK::Renewal, 3, 10}}},
      {"a mutual renewal is not listed",
       [](sim::Match& m) {
         ally(m, 3, 1, 2000);
         renew_ask(m, 3, 1, 900);
         renew_ask(m, 1, 3, 950);
       },
       {}},
      {"a renewal ask older than 600 ticks no longer counts",
       [](sim::Match& m) {
         ally(m, 3, 1, 2000);
         renew_ask(m, 3, 1, 400);
       },
       {}},
      {"renewals in the order of the alliances; a lapsed alliance reads 0",
       [](sim::Match& m) {
         ally(m, 4, 1, 900);
         ally(m, 1, 2, 5000);
         renew_ask(m, 2, 1, 990);
         renew_ask(m, 4, 1, 990);
       },
       {{RK::Renewal, 4, 0}, {RK::Renewal, 2, 4000}}},
  };
  for (const Case& c : cases) {
    sim::Match m = asking_match(1000);
    c.stage(m);
    EXPECT_EQ(incoming_requests(m, 1), c.want) << c.name;
  }
  // Above twenty asks the order is the same.
  sim::Match many = asking_match(1000);
  many.players.resize(30, many.players[2]);
  for (u16 r = 29; r >= 2; --r) ask(many, r, 1, 900 + (r % 3));
  const std::vector<IncomingRequest> list = incoming_requests(many, 1);
  ASSERT_EQ(list.size(), 28u);
  for (usize i = 1; i < list.size(); ++i) {
    const IncomingRequest& a = list[i - 1];
    const IncomingRequest& b = list[i];
    EXPECT_TRUE(a.ticks_left < b.ticks_left || (a.ticks_left == b.ticks_left && a.from < b.from)) << i;
  }
}

TEST(IncomingRequests, AnswersAreTheOrdersOfEachKind) {
  EXPECT_EQ(request_answer({RK::Alliance, 3, 10}, true), (sim::Action{act::AcceptAlliance{3}}));
  EXPECT_EQ(request_answer({RK::Alliance, 3, 10}, false), (sim::Action{act::RejectAlliance{3}}));
  EXPECT_EQ(request_answer({RK::Renewal, 4, 10}, true), (sim::Action{act::ExtendAlliance{4}}));
  EXPECT_EQ(request_answer({RK::Renewal, 4, 10}, false), (sim::Action{act::DeclineRenewal{4}}));
}

struct BoxRun {
  ui::testing::Harness h{{1280, 720}};
  Hud hud = new_hud({}, {}, true);
  HudInput in;
  HudActions actions;
  f32 left = 384, right = 1268;
  BoxRun() { ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frame(const sim::Match& m) {
    in.match = &m;
    in.local_realm = 1;
    h.frame_ctx([&](ui::Context& ctx) {
      ui::take_hud_lists(ctx);  // as the HUD frame does: this frame's rectangles only
      request_box(ctx, hud, in, 1, 72, left, right, actions);
    });
  }
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h.last().platform_output.widgets)
      if (w.info.typ == ui::WidgetType::Label || w.info.typ == ui::WidgetType::Button) out.push_back(w.info.label);
    return out;
  }
};

TEST(RequestBox, TwoAsksAndARenewal) {
  sim::Match m = asking_match(1000);
  m.players[1].troops = 10'000;
  ask(m, 2, 1, 950);
  ask(m, 3, 1, 750);
  ally(m, 1, 4, 1600);
  renew_ask(m, 4, 1, 990);
  BoxRun run;
  run.frame(m);
  run.frame(m);
  std::vector<std::string> labels = run.labels();
  ASSERT_EQ(labels.size(), 13u);
  // The renewal's line is longer than the name column: it is cut with "…"
  // inside its comparison.
  const std::string renewal = labels[10];
  EXPECT_TRUE(renewal.starts_with("Glarus \u2014 wants to renew \u00b7 yours ends in 1:00 \u00b7 troops ")) << renewal;
  EXPECT_TRUE(renewal.ends_with("\u2026")) << renewal;
  labels[10] = "the renewal";
  const std::vector<std::string> want = {
      "Alliance asks \u00b7 3", "Y accepts the first, Shift+Y declines it",
      "Uri \u2014 wants an alliance \u00b7 troops about yours", "0:05", "Accept", "Decline",
      "Zug \u2014 wants an alliance \u00b7 troops about yours", "0:25", "Accept", "Decline",
      "the renewal", "Renew", "Decline"};
  EXPECT_EQ(labels, want);
  // The box's area hangs from the top centre at the given top; its frame is recorded under its name.
  const std::optional<ui::AreaState> area = run.h.ctx().data().get_temp<ui::AreaState>(ui::Id::make("requests"));
  ASSERT_TRUE(area && area->size);
  EXPECT_NEAR(area->rect().center().x, 640, 0.5);
  EXPECT_NEAR(area->rect().min.y, 72, 0.5);
  EXPECT_TRUE(ui::find_named_rect(ui::anchor_rects(run.h.ctx()), "requests"));

  // "Accept" on the second row answers Zug; "Renew" renews with Glarus.
  for (const auto& [index, order] : {std::pair<usize, sim::Action>{1, act::AcceptAlliance{2}},
                                     {2, act::ExtendAlliance{4}}}) {
    std::optional<ui::Rect> button;
    usize seen = 0;
    for (const ui::WidgetReport& w : run.h.last().platform_output.widgets)
      if (w.info.typ == ui::WidgetType::Button && w.info.label != "Decline" && seen++ == index) button = w.rect;
    ASSERT_TRUE(button);
    run.actions.clear();
    run.h.move(button->center());
    run.frame(m);
    run.h.press(button->center());
    run.frame(m);
    run.h.release(button->center());
    run.frame(m);
    ASSERT_EQ(run.actions.size(), 1u) << index;
    const auto* pushed = std::get_if<hud_action::Order>(&run.actions[0]);
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->action, order);
  }
}

TEST(RequestBox, HeaderFooterAndCountdownColumnByLayout) {
  struct Case {
    const char* name;
    u8 layout_class;
    std::function<void(sim::Match&)> stage;
    std::vector<std::string> want;
  };
  const auto four = [](sim::Match& m) {
    for (u16 r = 2; r <= 5; ++r) ask(m, r, 1, 700 + r);
  };
  const Case cases[] = {
      {"one ask: the key hint alone; an expired window reads 0:00", 0, [](sim::Match& m) { ask(m, 2, 1, 100); },
       {"Y accepts, Shift+Y declines", "Zug \u2014 wants an alliance", "0:00", "Accept", "Decline"}},
      {"four asks on the desktop: three rows and the footer", 0, four,
       {"Alliance asks \u00b7 4", "Y accepts the first, Shift+Y declines it", "Zug \u2014 wants an alliance", "0:01",
        "Accept", "Decline", "Uri \u2014 wants an alliance", "0:01", "Accept", "Decline",
        "Glarus \u2014 wants an alliance", "0:01", "Accept", "Decline", "1 more in Realms (R)"}},
      {"four asks on touch: two rows, no key hints", 1, four,
       {"Alliance asks \u00b7 4", "Zug \u2014 wants an alliance", "0:01", "Accept", "Decline",
        "Uri \u2014 wants an alliance", "0:01", "Accept", "Decline", "2 more in Realms"}},
      {"only renewals: no countdown column", 0,
       [](sim::Match& m) {
         ally(m, 1, 2, 1300);
         renew_ask(m, 2, 1, 990);
       },
       {"Y accepts, Shift+Y declines", "Zug \u2014 wants to renew \u00b7 yours ends in 0:30", "Renew", "Decline"}},
  };
  for (const Case& c : cases) {
    sim::Match m = asking_match(1000);
    m.players[1].troops = 0;  // no comparison while the player has no troops
    c.stage(m);
    BoxRun run;
    run.hud.layout_class = c.layout_class;
    run.frame(m);
    run.frame(m);
    EXPECT_EQ(run.labels(), c.want) << c.name;
  }
}

TEST(RequestBox, ANarrowBandShrinksTheNameColumnTo150) {
  sim::Match m = asking_match(1000);
  ask(m, 2, 1, 900);
  m.players[2].name = "A realm with a rather long name indeed";
  BoxRun run;
  run.frame(m);
  run.frame(m);
  const f32 wide = *run.h.ctx().data().get_temp<f32>(ui::Id::make("requests.name_w"));
  EXPECT_EQ(wide, 250);
  run.left = 500;
  run.right = 700;
  for (int i = 0; i < 4; ++i) run.frame(m);
  EXPECT_EQ(*run.h.ctx().data().get_temp<f32>(ui::Id::make("requests.name_w")), 150);
}

TEST(RequestBox, NothingToAnswerDrawsNothing) {
  const sim::Match m = asking_match(1000);
  BoxRun run;
  run.frame(m);
  EXPECT_TRUE(run.labels().empty());
  EXPECT_FALSE(ui::find_named_rect(ui::anchor_rects(run.h.ctx()), "requests"));
}

// ---- one row

// A row drawn on a layer of its own under a clip: the labels, the layer's shapes
// and the orders of its buttons.
struct RowRun {
  ui::testing::Harness h{{640, 200}};
  Hud hud = new_hud({}, {}, true);
  HudActions actions;
  std::vector<ui::Shape> shapes;
  ui::PanelRects controls;  // the dotted names the row registered
  RowRun() { ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frame(const AllianceRequestRow& drawn, ui::Rect clip = {{0, 0}, {640, 200}}) {
    h.frame_ctx([&](ui::Context& ctx) {
      const ui::LayerId layer{ui::Order::Background, ui::Id::make("request_row_test")};
      ui::Ui ui(ctx, layer, layer.id, ctx.screen_rect(), clip);
      hud.touch_zones.clear();
      alliance_request_row(ui, hud, drawn, actions);
      shapes.clear();
      for (const ui::ClippedShape& c : ctx.graphics().list(layer)) shapes.push_back(c.shape);
      controls = ui::read_control_list(ctx).value_or(ui::PanelRects{});
    });
  }
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h.last().platform_output.widgets) out.push_back(w.info.label);
    return out;
  }
  // The painted text and its colour, none when not painted.
  std::optional<ui::Color32> text_colour(std::string_view text) const {
    for (const ui::Shape& s : shapes)
      if (const auto* t = std::get_if<ui::TextShape>(&s); t && t->galley->text() == text)
        return t->galley->job->sections.empty() ? t->fallback_color : t->galley->job->sections[0].format.color;
    return std::nullopt;
  }
  // The colour of a painted section whose own text is `text`, none when none is.
  std::optional<ui::Color32> section_colour(std::string_view text) const {
    for (const ui::Shape& s : shapes)
      if (const auto* t = std::get_if<ui::TextShape>(&s))
        for (const ui::LayoutSection& sec : t->galley->job->sections)
          if (std::string_view(t->galley->job->text).substr(sec.byte_begin, sec.byte_end - sec.byte_begin) == text)
            return sec.format.color;
    return std::nullopt;
  }
  // The widths of the 4-point bars in a fill colour.
  std::vector<f32> bars(ui::Color32 fill) const {
    std::vector<f32> out;
    for (const ui::Shape& s : shapes)
      if (const auto* r = std::get_if<ui::RectShape>(&s); r && r->fill == fill && r->rect.height() == 4)
        out.push_back(r->rect.width());
    return out;
  }
  void click(std::string_view label) {
    const ui::WidgetReport* b = h.report(ui::WidgetType::Button, label);
    ASSERT_TRUE(b) << label;
    const ui::Pos2 at = b->rect.center();
    h.move(at);
    last_frame();
    h.press(at);
    last_frame();
    h.release(at);
    last_frame();
  }
  void last_frame() { frame(row); }
  AllianceRequestRow row;
};

TEST(AllianceRequestRow, TextsTimeBoxAndBar) {
  const ui::Color32 red = ui::Color32::from_rgb(255, 92, 92), light = ui::Color32::from_rgb(242, 244, 248);
  const ui::Color32 track = ui::Color32::from_rgba_premultiplied(28, 29, 29, 30);
  struct Case {
    const char* name;
    IncomingRequest request;
    bool show_time;
    f64 asker_troops, local_troops;
    std::vector<std::string> labels;
    std::optional<ui::Color32> time_colour;
    f32 bar = 0;  // the filled bar's width; the track is 40 wide
  };
  const Case cases[] = {
      {"a renewal: its end rounded up after the name, no time box though shown", {RK::Renewal, 2, 1234}, true, 0, 0,
       {"Zug \u2014 wants to renew \u00b7 yours ends in 2:04", "Renew", "Decline"}},
      {"a new ask near its end: red, a third of the bar", {RK::Alliance, 2, 99}, true, 0, 0,
       {"Zug \u2014 wants an alliance", "0:10", "Accept", "Decline"}, red, 40 * 0.33f},
      {"a new ask with time to spare: light, the bar full", {RK::Alliance, 2, 600}, true, 0, 0,
       {"Zug \u2014 wants an alliance", "1:00", "Accept", "Decline"}, light, 40},
      {"the list does not show the time", {RK::Alliance, 2, 600}, false, 0, 0,
       {"Zug \u2014 wants an alliance", "Accept", "Decline"}},
      {"their troops against ours end the line", {RK::Alliance, 2, 600}, false, 2000, 1000,
       {"Zug \u2014 wants an alliance \u00b7 troops twice yours", "Accept", "Decline"}},
  };
  for (const Case& c : cases) {
    sim::Match m = asking_match(1000);
    m.players[2].troops = c.asker_troops;
    RowRun run;
    run.row = {.width = 400, .realm = &m.players[2], .request = c.request, .local_troops = c.local_troops,
               .show_time = c.show_time, .index = 0};
    run.last_frame();
    run.last_frame();
    EXPECT_EQ(run.labels(), c.labels) << c.name;
    const std::string clock = c.labels.size() == 4 ? c.labels[1] : "";
    EXPECT_EQ(run.text_colour(clock), c.time_colour) << c.name;
    if (c.time_colour) {
      EXPECT_EQ(run.bars(track), std::vector<f32>{40}) << c.name;
      ASSERT_EQ(run.bars(*c.time_colour).size(), 1u) << c.name;
      EXPECT_NEAR(run.bars(*c.time_colour)[0], c.bar, 0.01) << c.name;
    } else {
      EXPECT_TRUE(run.bars(track).empty()) << c.name;
    }
    // The request line: its own words in grey, the comparison in its colour.
    EXPECT_EQ(run.section_colour(c.request.kind == RK::Alliance ? "wants an alliance" : c.labels[0].substr(8)),
              ui::Color32::from_rgb(196, 204, 222))
        << c.name;
    if (c.asker_troops > 0) {
      EXPECT_EQ(run.section_colour(" \u00b7 troops twice yours"), red) << "twice yours is hostile";
    }
    // The request line starts one space after the row's left edge + 12.
    const f32 space = run.h.ctx().layout_no_wrap(" ", ui::body_font(12), ui::LIGHT_TEXT)->size().x;
    ASSERT_GT(space, 0);
    for (const ui::Shape& s : run.shapes)
      if (const auto* t = std::get_if<ui::TextShape>(&s); t && t->galley->text().starts_with("wants")) {
        EXPECT_NEAR(t->pos.x, 12 + space, 0.01) << c.name;
      }
    // The asker's dot: radius 4, 4 right of and 10 below the row's corner.
    const auto dot = std::find_if(run.shapes.begin(), run.shapes.end(),
                                  [](const ui::Shape& s) { return std::holds_alternative<ui::CircleShape>(s); });
    ASSERT_NE(dot, run.shapes.end()) << c.name;
    EXPECT_EQ(std::get<ui::CircleShape>(*dot).center, (ui::Pos2{4, 10})) << c.name;
    EXPECT_EQ(std::get<ui::CircleShape>(*dot).radius, 4) << c.name;
  }
}

// A narrow row cuts its name and its request line, each on one row, with "…"
// at the row's width less 12; nothing it paints runs past the name column.
TEST(AllianceRequestRow, ANarrowRowCutsItsLinesWithAnEllipsis) {
  for (const f32 width : {400.0f, 215.0f, 120.0f, 80.0f}) {
    sim::Match m = asking_match(1000);
    m.players[2].troops = 800;
    RowRun run;
    run.row = {.width = width, .realm = &m.players[2], .request = {RK::Alliance, 2, 600}, .local_troops = 1000};
    run.last_frame();
    run.last_frame();
    ASSERT_FALSE(run.labels().empty());
    const std::string full = "Zug \u2014 wants an alliance \u00b7 troops fewer than yours";
    const std::string label = run.labels()[0];
    if (width == 400.0f) {
      EXPECT_EQ(label, full);
    } else {
      EXPECT_TRUE(label.ends_with("\u2026")) << label << " at " << width;
      EXPECT_TRUE(full.starts_with(label.substr(0, label.size() - 3))) << label;
    }
    for (const ui::Shape& s : run.shapes) {
      // The texts that start in the name column (the buttons stand beside it).
      if (const auto* t = std::get_if<ui::TextShape>(&s); t && t->pos.x < width) {
        EXPECT_LE(t->pos.x + t->galley->size().x, width + 0.5f) << t->galley->text() << " at " << width;
      }
    }
  }
}

TEST(AllianceRequestRow, ButtonsAnswerForTheAskerAndJoinTheTouchZonesInsideTheClip) {
  struct Case {
    const char* name;
    IncomingRequest request;
    const char* button;
    sim::Action order;
  };
  const Case cases[] = {
      {"accepting a new ask", {RK::Alliance, 3, 200}, "Accept", act::AcceptAlliance{3}},
      {"declining a new ask", {RK::Alliance, 3, 200}, "Decline", act::RejectAlliance{3}},
      {"renewing", {RK::Renewal, 4, 200}, "Renew", act::ExtendAlliance{4}},
      {"declining a renewal", {RK::Renewal, 4, 200}, "Decline", act::DeclineRenewal{4}},
  };
  for (const Case& c : cases) {
    sim::Match m = asking_match(1000);
    RowRun run;
    run.row = {.width = 250, .realm = &m.players[c.request.from], .request = c.request, .local_troops = 0,
               .show_time = true, .index = 1};
    run.last_frame();
    run.click(c.button);
    ASSERT_EQ(run.actions.size(), 1u) << c.name;
    const auto* pushed = std::get_if<hud_action::Order>(&run.actions[0]);
    ASSERT_TRUE(pushed) << c.name;
    EXPECT_EQ(pushed->action, c.order) << c.name;
    EXPECT_TRUE(ui::find_named_rect(run.controls, fmt::format("requests.{}.1", c.button))) << c.name;
    // The button senses its clicks under the same name.
    const ui::WidgetReport* b = run.h.report(ui::WidgetType::Button, c.button);
    ASSERT_TRUE(b) << c.name;
    EXPECT_EQ(b->id, ui::Id::make(fmt::format("requests.{}.1", c.button))) << c.name;
  }
  // The touch layouts list the buttons the panel shows; the desktop none.
  sim::Match m = asking_match(1000);
  for (const auto& [layout, clip_right, zones] : {std::tuple{u8{0}, 640.0f, 0u}, std::tuple{u8{1}, 640.0f, 2u},
                                                  std::tuple{u8{2}, 640.0f, 2u}, std::tuple{u8{1}, 260.0f, 0u}}) {
    RowRun run;
    run.hud.layout_class = layout;
    run.row = {.width = 250, .realm = &m.players[2], .request = {RK::Alliance, 2, 200}, .show_time = false};
    run.frame(run.row, {{0, 0}, {clip_right, 200}});
    EXPECT_EQ(run.hud.touch_zones.size(), zones) << int{layout} << " " << clip_right;
  }
}

}  // namespace
}  // namespace wq::hud
