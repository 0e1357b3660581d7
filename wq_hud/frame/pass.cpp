#include "wq_hud/frame/pass.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/ring/radial_menu.h"
#include "wq_hud/screens/key_sheet.h"
#include "wq_hud/screens/pause_menu.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 PANEL_FILL = ui::Color32::from_rgb(16, 20, 32);
constexpr ui::Vec2 FRONT_PAGE_SIZE{440, 240};
constexpr f32 HINT_SECONDS = 5.0f;
constexpr usize FEED_LINES = 4;

// A button that reports itself to the widget log under its label.
bool button(ui::Ui& ui, std::string_view label, ui::ButtonKind kind, ui::button_size::Compact size = {30}) {
  const ui::ButtonSpec spec{.label = std::string(label), .size = size, .kind = kind};
  const ui::Response r = ui::lit_button(ui, spec);
  ui.ctx().report_widget(r, ui::WidgetInfo::labeled(ui::WidgetType::Button, ui.is_enabled(), std::string(label)));
  return r.clicked();
}

// The stand-in front page: a panel in the middle of the screen.
void front_page(ui::Context& ctx, Hud& hud, f32 now, HudActions& actions) {
  const ui::LayerId layer{ui::Order::Middle, ui::Id::make("front_page")};
  const ui::Rect panel = ui::Rect::from_center_size(ctx.screen_rect().center(), FRONT_PAGE_SIZE);
  ui::Ui ui(ctx, layer, layer.id, panel);
  // The panel is the interface's: the pointer over it is not over the world.
  ui.interact(panel, layer.id.with("panel"), ui::Sense::hover());
  ui.painter().rect(panel, ui::CornerRadius::same(12), PANEL_FILL, {1, ui::RIM});
  ui::Ui column = ui.child_ui(panel.shrink(28), ui::Layout::top_down(ui::Align::Center));
  ui::Label(ui::LayoutJob::simple_singleline(std::string(FRONT_PAGE_TITLE), ui::display_font(40), ui::LIGHT_TEXT))
      .ui(column);
  column.add_space(10);
  ui::Label(ui::LayoutJob::simple_singleline(std::string(FRONT_PAGE_LINE), ui::body_font(15), ui::DIM_TEXT)).ui(column);
  column.add_space(20);
  if (button(column, FRONT_PAGE_START, ui::ButtonKind::Primary, {40}))
    actions.push_back(hud_action::StartMatch{game::match_setup_of(hud.match_choices, hud.graphics)});
  column.add_space(8);
  if (button(column, FRONT_PAGE_QUIT, ui::ButtonKind::Plain, {34}) && !hud.farewell) hud.farewell = now;
}

std::string speed_text(f32 speed) {
  for (usize i = 0; i < bar_button::SPEEDS.size(); ++i)
    if (bar_button::SPEEDS[i] == speed) return std::string(bar_button::SPEED_LABELS[i]);
  return fmt::format("{:.2f}\u00d7", static_cast<f64>(speed));
}

// The match bar: what runs on the left, the buttons on the right.
void match_bar(ui::Context& ctx, const HudPassEnv& env, HudActions& actions) {
  const ui::LayerId layer{ui::Order::Middle, ui::Id::make("match_bar")};
  const ui::Rect screen = ctx.screen_rect();
  const ui::Rect bar{screen.min, {screen.max.x, screen.min.y + MATCH_BAR_HEIGHT}};
  ui::Ui ui(ctx, layer, layer.id, bar);
  ui.interact(bar, layer.id.with("bar"), ui::Sense::hover());
  ui.painter().rect_filled(bar, ui::CornerRadius::same(0), PANEL_FILL);

  const MatchBarState& b = env.bar;
  std::string text = fmt::format("Tick {}  \u00b7  {}{}  \u00b7  {:.0f} fps", b.tick, speed_text(b.speed),
                                 b.paused ? " (paused)" : "", static_cast<f64>(b.fps));
  if (b.local_realm && *b.local_realm < env.match->players.size()) {
    const sim::Realm& realm = env.match->players[*b.local_realm];
    text += fmt::format("  \u00b7  Land {}  \u00b7  Troops {}", realm.tiles, game::format_compact_number(realm.troops));
  }
  ui::Ui left = ui.child_ui(ui::Rect{{bar.min.x + 12, bar.min.y}, {bar.max.x - 12, bar.max.y}}, ui::Layout::left_to_right(ui::Align::Center));
  ui::Label(ui::LayoutJob::simple_singleline(std::move(text), ui::body_font(13), ui::LIGHT_TEXT)).ui(left);

  // Right to left: the last button placed is the leftmost.
  ui::Ui right = ui.child_ui(ui::Rect{{bar.min.x + 8, bar.min.y}, {bar.max.x - 8, bar.max.y}}, ui::Layout::right_to_left(ui::Align::Center));
  if (button(right, bar_button::QUIT, ui::ButtonKind::Danger)) actions.push_back(hud_action::Quit{});
  if (button(right, bar_button::LEAVE, ui::ButtonKind::Plain)) actions.push_back(hud_action::LeaveMatch{});
  const bool full = env.hud->full_screen_applied;
  if (button(right, full ? bar_button::WINDOWED : bar_button::FULL_SCREEN, ui::ButtonKind::Plain))
    actions.push_back(hud_action::SetFullScreen{!full});
  if (button(right, bar_button::CENTRE, ui::ButtonKind::Plain)) actions.push_back(hud_action::CentreCamera{false});
  if (button(right, bar_button::FIT, ui::ButtonKind::Plain)) actions.push_back(hud_action::FitCamera{});
  for (usize i = bar_button::SPEEDS.size(); i-- > 0;) {
    const bool current = !b.paused && b.speed == bar_button::SPEEDS[i];
    if (button(right, bar_button::SPEED_LABELS[i], current ? ui::ButtonKind::Gold : ui::ButtonKind::Muted))
      actions.push_back(hud_action::SetSpeed{bar_button::SPEEDS[i]});
  }
  if (button(right, b.paused ? bar_button::RESUME : bar_button::PAUSE, ui::ButtonKind::Plain))
    actions.push_back(hud_action::TogglePause{});
}

// The hint and the newest feed lines under the bar.
void hint_and_feed(ui::Context& ctx, const Hud& hud, f32 now) {
  const ui::LayerId layer{ui::Order::Background, ui::Id::make("feed")};
  const ui::Rect screen = ctx.screen_rect();
  const ui::Rect area{{screen.min.x + 12, screen.min.y + MATCH_BAR_HEIGHT + 8}, {screen.min.x + 312, screen.max.y}};
  ui::Ui column(ctx, layer, layer.id, area);
  if (hud.hint && now - hud.hint->time < HINT_SECONDS)
    ui::Label(ui::LayoutJob::simple(hud.hint->text, ui::body_font(14), ui::GOLD, 300)).ui(column);
  if (hud.notice && now - hud.notice->time < HINT_SECONDS)
    ui::Label(ui::LayoutJob::simple(hud.notice->text, ui::body_font(14), ui::LIGHT_TEXT, 300)).ui(column);
  const usize first = hud.feed.size() > FEED_LINES ? hud.feed.size() - FEED_LINES : 0;
  for (usize i = first; i < hud.feed.size(); ++i) {
    const FeedMessage& m = hud.feed[i];
    const f32 fade = feed_line_fade(m.time, now);
    if (fade <= 0) continue;
    auto channel = [&](u8 v) { return static_cast<u8>(std::clamp(v * fade + 0.5f, 0.0f, 255.0f)); };
    const ui::Color32 colour = ui::Color32::from_rgba_premultiplied(channel(m.colour[0]), channel(m.colour[1]),
                                                                   channel(m.colour[2]), channel(255));
    const f32 wrap = m.marker == 255 ? 284.0f : 262.0f;
    ui::Label(ui::LayoutJob::simple(feed_line_text(m), ui::body_font(13), colour, wrap)).ui(column);
  }
  for (const CardLine& line : hud.card_lines) {
    const ui::Color32 colour = ui::Color32::from_rgb(line.colour[0], line.colour[1], line.colour[2]);
    ui::Label(ui::LayoutJob::simple(line.text, ui::body_font(13), colour, 300)).ui(column);
  }
}

// The marks of the orders waiting for their tick, over the world: an icon or a
// reticle, and "Pending" under it, each over its shadow.
void pending_orders(ui::Context& ctx, std::span<const PendingMark> marks) {
  if (marks.empty()) return;
  constexpr ui::Color32 MARK = ui::Color32::from_rgb(92, 196, 255);
  constexpr ui::Color32 SHADOW = ui::Color32::from_rgb(18, 20, 28);
  constexpr ui::Color32 ICON = ui::Color32::from_rgba_premultiplied(54, 115, 150, 150);
  ui::Painter p = ctx.layer_painter({ui::Order::Background, ui::Id::make("pending_orders")});
  for (const PendingMark& m : marks) {
    const ui::Pos2 c{m.x, m.y};
    if (m.icon) {
      ui::draw_icon(p, ui::Rect::from_center_size(c, {26, 26}), *m.icon, ICON);
    } else {
      for (const auto& [width, colour] : {std::pair{3.5f, SHADOW}, std::pair{1.5f, MARK}}) {
        const ui::Stroke stroke{width, colour};
        p.circle_stroke(c, 9, stroke);
        p.line_segment({c.x - 14, c.y}, {c.x - 5, c.y}, stroke);
        p.line_segment({c.x + 5, c.y}, {c.x + 14, c.y}, stroke);
        p.line_segment({c.x, c.y - 14}, {c.x, c.y - 5}, stroke);
        p.line_segment({c.x, c.y + 5}, {c.x, c.y + 14}, stroke);
      }
    }
    p.text({c.x + 1, c.y + 19}, ui::Align2::center_top(), "Pending", ui::body_font(12), SHADOW);
    p.text({c.x, c.y + 18}, ui::Align2::center_top(), "Pending", ui::body_font(12), MARK);
  }
}

// The tour's stages: a ring on the ground and the label at the centre, gold for
// the running leg's stage, blue for those still to come.
void tour_stages(ui::Context& ctx, std::span<const TourStageMarker> markers) {
  if (markers.empty()) return;
  constexpr ui::Color32 PLAIN = ui::Color32::from_rgb(200, 204, 214);
  constexpr ui::Color32 COMING = ui::Color32::from_rgb(92, 196, 255);
  constexpr ui::Color32 SHADOW = ui::Color32::from_rgb(18, 20, 28);
  ui::Painter p = ctx.layer_painter({ui::Order::Background, ui::Id::make("tour_stages")});
  for (const TourStageMarker& m : markers) {
    const ui::Color32 colour = m.current ? ui::GOLD : m.upcoming ? COMING : PLAIN;
    // A whole circle closes; one cut by the screen's edge stays open.
    const usize n = m.circle.size();
    const usize segments = n == TOUR_CIRCLE_POINTS ? n : n - std::min<usize>(n, 1);
    for (usize i = 0; i < segments; ++i) {
      const auto& [ax, ay] = m.circle[i];
      const auto& [bx, by] = m.circle[(i + 1) % n];
      p.line_segment({ax, ay}, {bx, by}, {m.current ? 2.5f : 1.5f, colour});
    }
    const ui::Pos2 c{m.centre.first, m.centre.second};
    p.text({c.x + 1, c.y + 1}, ui::Align2::center_center(), m.label, ui::body_font(m.current ? 15 : 13), SHADOW);
    p.text(c, ui::Align2::center_center(), m.label, ui::body_font(m.current ? 15 : 13), colour);
  }
}

// The chip beside the pointer: its text on a dark rounded plate.
void cursor_chip(ui::Context& ctx, const std::optional<CursorChip>& chip) {
  if (!chip) return;
  constexpr ui::Color32 PLATE = ui::Color32::from_rgba_premultiplied(12, 15, 24, 220);
  ui::Painter p = ctx.layer_painter({ui::Order::Foreground, ui::Id::make("cursor_chip")});
  const ui::Color32 ink =
      chip->colour ? ui::Color32::from_rgb((*chip->colour)[0], (*chip->colour)[1], (*chip->colour)[2]) : ui::LIGHT_TEXT;
  const auto galley = p.layout_no_wrap(chip->text, ui::body_font(13), ink);
  const ui::Rect screen = ctx.screen_rect();
  const ui::Vec2 size{galley->size().x + 16, galley->size().y + 8};
  // Below right of the pointer, kept on the screen.
  const f32 x = std::clamp(chip->x + 18, screen.min.x, std::max(screen.min.x, screen.max.x - size.x));
  const f32 y = std::clamp(chip->y + 20, screen.min.y, std::max(screen.min.y, screen.max.y - size.y));
  const ui::Rect plate{{x, y}, {x + size.x, y + size.y}};
  p.rect(plate, ui::CornerRadius::same(6), PLATE, {1, ui::RIM});
  p.galley({x + 8, y + 4}, galley, ink);
}

}  // namespace

void hud_draw_pass(ui::Context& ctx, const HudPassEnv& env) {
  HudActions actions;
  if (env.match == nullptr || env.hud->front_end_shown) {
    front_page(ctx, *env.hud, env.seconds, actions);
    key_sheet_panel(ctx, *env.hud);
  } else {
    tour_stages(ctx, env.tour_markers);
    pending_orders(ctx, env.pending_marks);
    match_bar(ctx, env, actions);
    hint_and_feed(ctx, *env.hud, env.seconds);
    // An open pause menu ends the HUD's frame.
    if (!pause_card(ctx, *env.hud, *env.match, env.bar.local_realm, env.bar.speed, env.seconds, actions)) {
      if (!env.hud->click_prompt) cursor_chip(ctx, env.hud->cursor_chip);
      radial_menu(ctx, *env.hud, *env.match, env.bar.local_realm, actions);
      key_sheet_panel(ctx, *env.hud);
    }
  }
  *env.actions = std::move(actions);
}

}  // namespace wq::hud
