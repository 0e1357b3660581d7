#include "wq_hud/campaign/story/painters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "wq_hud/campaign/story/cards.h"
#include "wq_hud/campaign/story/panel.h"
#include "wq_hud/campaign/story/speaker.h"
#include "wq_hud/campaign/story/text_job.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud::story {

namespace {

ui::Color32 alpha_black(f32 fade, f32 most) {
  const f32 a = fade * most;
  return ui::Color32::from_rgba_premultiplied(0, 0, 0, static_cast<u8>(std::clamp(std::isnan(a) ? 0.0f : a, 0.0f, 255.0f)));
}

// A text painted as laid out, reported to the widget-info log as a label; an
// empty galley paints nothing.
void text_at(ui::Ui& ui, ui::Pos2 at, const std::shared_ptr<const ui::Galley>& g) {
  if (!g || g->rows.empty() || !g->job || g->job->text.empty()) return;
  const std::string& text = g->job->text;
  ui.painter().galley(at, g, ui::TRANSPARENT);
  ui::Response r = ui.interact(ui::Rect::from_min_size(at, g->size()), ui.id().with(text), ui::Sense::hover());
  r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, text));
}

// A clickable region reported as a button.
bool button_region(ui::Ui& ui, ui::Rect r, std::string_view key, std::string_view label) {
  ui::Response resp = ui.interact(r, ui.id().with(key), ui::Sense::click());
  ui::button_widget_info(resp, true, label);
  return resp.clicked();
}

// The x bounds the touch layouts keep to: the phone's inner rectangle, else the screen.
ui::Rect touch_rect(const StoryLayout& view) { return view.phone ? view.phone->inner : view.screen; }

}  // namespace

std::shared_ptr<const ui::Galley> story_galley(ui::Context& ctx, std::string_view text, ui::FontId font,
                                               ui::Color32 colour, f32 wrap, bool centred) {
  ui::LayoutJob job = story_text_job(text, ALL_CHARS, font, colour, false, wrap);
  if (centred) job.halign = ui::Align::Center;
  return ctx.layout(std::move(job));
}

f32 lowest_overlap_bottom(std::span<const ui::Rect> rects, ui::Rect c, f32 start) {
  f32 lowest = start;
  for (const ui::Rect& r : rects)
    if (r.min.x + 0.5f <= c.max.x && r.min.y + 0.5f <= c.max.y && r.max.x - 0.5f >= c.min.x &&
        r.max.y - 0.5f >= c.min.y)
      lowest = std::max(lowest, r.max.y);
  return lowest;
}

ui::Response paint_story_card(const ui::Area& area, ui::Context& ctx, StoryCardParams& q) {
  const f32 s = q.card_scale, e = q.raw_scale;
  const ui::Rect screen = q.screen;
  const bool intertitle = std::holds_alternative<game::cards::Intertitle>(q.card);
  bool claimed = false;
  const ui::InnerResponse<void> shown = area.show(ctx, [&](ui::Ui& ui) {
    const ui::Response claim = ui.allocate_rect(screen, ui::Sense::click());
    ui::Painter& p = ui.painter();
    p.rect_filled(screen, {}, ui::Color32::from_rgba_premultiplied(0, 0, 0, card_backdrop_alpha(q.fade, intertitle)));
    // The canvas leaves a strip at the bottom for the hints.
    const ui::Rect canvas{screen.min, {screen.max.x, screen.max.y - (q.touch ? 48 * e : 34 * s)}};
    paint_card_illustration(p, canvas, q.view, q.card, q.fade, s, q.time);
    bool skip = false;
    if (!q.touch) {
      const auto hint = story_galley(ctx, CARD_HINT, ui::body_font(13 * std::max(s, 0.8f)),
                                     at_opacity(STORY_HINT_TEXT, q.fade), 600, true);
      text_at(ui, {screen.center().x - hint->rect.center().x, screen.max.y - 10 * s - hint->rect.max.y}, hint);
      if (q.esc > 0)
        p.rect_filled({{screen.center().x - 120 * s, screen.max.y - 6 * s},
                       {screen.center().x - 120 * s + 240 * s * q.esc, screen.max.y - 3 * s}},
                      ui::CornerRadius::same(2), STORY_AMBER);
    }
    const bool card_click = ui.interact(screen, ui.id().with("card"), ui::Sense::click()).clicked();
    if (q.touch) {
      const ui::Rect t = touch_rect(q.view);
      const f32 y1 = screen.max.y;
      const ui::Rect region{{t.max.x - 72 * e, y1 - 46 * e}, {t.max.x, y1 - 2 * e}};
      p.rect({{t.max.x - 68 * e, y1 - 43 * e}, {t.max.x - 4 * e, y1 - 5 * e}}, ui::CornerRadius::same(10),
             at_opacity(STORY_CHIP_FILL, q.fade), {1, at_opacity(STORY_SLATE, q.fade)});
      const auto label = story_galley(ctx, SKIP_LABEL, ui::display_font(14 * e), at_opacity(STORY_LIGHT, q.fade), 200);
      p.galley(region.center() - label->size() / 2.0f, label, ui::TRANSPARENT);
      const auto tap = story_galley(ctx, TAP_HINT, ui::body_font(14 * e), at_opacity(STORY_HINT_TEXT, q.fade), 400);
      text_at(ui, {t.center().x - tap->size().x / 2, y1 - 24 * e - tap->size().y / 2}, tap);
      skip = button_region(ui, region, "skip", SKIP_LABEL);
    }
    if (skip) q.skip = true;
    else if (card_click) q.go_on = true;
    claimed = claim.clicked();
  });
  if (!q.skip && (claimed || shown.response.clicked())) q.go_on = true;
  return shown.response;
}

ui::Response paint_story_panel(const ui::Area& area, ui::Context& ctx, StoryPanelParams& q) {
  const f32 s = q.scale, pad = q.pad;
  const ui::Rect panel = q.panel;
  bool claimed = false;
  const ui::InnerResponse<void> shown = area.show(ctx, [&](ui::Ui& ui) {
    const ui::Response claim = ui.allocate_rect(q.click_area, ui::Sense::click());
    ui::Painter& p = ui.painter();
    if (q.modal) p.rect_filled(q.screen, {}, alpha_black(q.fade, 110));
    p.rect_filled(panel.translate({0, 4 * s}), ui::CornerRadius::same(12), alpha_black(q.fade, 90));
    p.rect(panel, ui::CornerRadius::same(12), at_opacity(STORY_PANEL_FILL, q.fade),
           {1.5f, at_opacity(q.line.call ? STORY_CALL_AMBER : STORY_SLATE, q.fade)});
    p.rect_filled({{panel.min.x + 12, panel.min.y}, {panel.max.x - 12, panel.min.y + 2}}, {},
                  at_opacity(q.colour, std::clamp(0.8f * q.fade, 0.0f, 1.0f)));
    const ui::Rect avatar = ui::Rect::from_min_size({panel.min.x + pad, panel.min.y + pad}, {q.avatar, q.avatar});
    paint_speaker_badge(p, avatar, q.line, q.colour, q.fade, q.view.lesson_count, q.view.lesson_flag, q.time);
    const f32 tx = panel.min.x + pad + q.avatar + q.gap;
    const f32 ty = panel.min.y + pad;
    text_at(ui, {tx, ty}, q.name);
    if (q.role) {
      const f32 name_w = q.name ? q.name->size().x : 0, name_h = q.name ? q.name->size().y : 0;
      const ui::Pos2 at = q.role_inline ? ui::Pos2{tx + name_w + 10 * s, ty + std::max(0.0f, name_h - q.role->size().y)}
                                        : ui::Pos2{tx, ty + name_h};
      text_at(ui, at, q.role);
    }
    text_at(ui, {tx, ty + q.head + 4 * s}, q.body);
    if (q.touch) {
      paint_go_on_marker(p, {panel.max.x - pad - 8 * s, panel.max.y - pad - 6 * s}, 6 * s, q.fade, q.time);
      q.skip_rect = {{panel.max.x - pad - 64 * s, panel.min.y + 0.6f * pad},
                     {panel.max.x - pad, panel.min.y + 0.6f * pad + 44 * s}};
      const ui::Rect& skip = q.skip_rect;
      p.rect_filled({{skip.min.x, skip.min.y + 4 * s}, {skip.max.x, skip.max.y - 4 * s}}, ui::CornerRadius::same(10),
                    at_opacity(STORY_CHIP_FILL, q.fade));
      const auto label = story_galley(ctx, SKIP_LABEL, ui::display_font(14 * s), at_opacity(STORY_LIGHT, q.fade), 200);
      p.galley(skip.center() - label->size() / 2.0f, label, ui::TRANSPARENT);
    } else {
      const std::string_view hint = panel_hint(q.done, q.modal);
      const auto hint_g = story_galley(ctx, hint, ui::body_font(12 * s), at_opacity(STORY_DIM, q.fade), q.hint_width);
      text_at(ui, {panel.max.x - pad - 20 * s - hint_g->size().x, panel.max.y - 0.6f * pad - hint_g->size().y}, hint_g);
      if (q.done)
        paint_go_on_marker(p, {panel.max.x - pad - 8 * s, panel.max.y - 0.6f * pad - 7 * s}, 6 * s, q.fade, q.time);
      if (q.esc > 0)
        p.rect_filled({{panel.min.x + pad, panel.max.y - 6 * s},
                       {panel.min.x + pad + (panel.width() - 2 * pad) * q.esc, panel.max.y - 3 * s}},
                      ui::CornerRadius::same(2), STORY_AMBER);
    }
    if (ui.interact(panel, ui.id().with("panel"), ui::Sense::click()).clicked()) q.go_on = true;
    if (q.touch && button_region(ui, q.skip_rect, "skip", SKIP_LABEL)) q.skip = true;
    claimed = claim.clicked();
  });
  if (q.modal && (claimed || shown.response.clicked())) q.go_on = true;
  if (q.skip) q.go_on = false;
  return shown.response;
}

ui::Response paint_story_chip(const ui::Area& area, ui::Context& ctx, StoryChipParams& q) {
  const ui::Rect rect = q.chip;
  const f32 v = q.scale;
  bool claimed = false;
  const ui::InnerResponse<void> shown = area.show(ctx, [&](ui::Ui& ui) {
    ui::Response claim = ui.allocate_rect(rect, ui::Sense::click());
    ui::Painter& p = ui.painter();
    p.rect(rect, ui::CornerRadius::same(10), at_opacity(STORY_PANEL_FILL, std::clamp(0.97f * q.fade, 0.0f, 1.0f)),
           {1.5f, at_opacity(q.line.call ? STORY_CALL_AMBER : STORY_SLATE, q.fade)});
    const ui::Rect avatar =
        ui::Rect::from_min_size({rect.min.x + q.pad, rect.min.y + (q.height - q.avatar) / 2}, {q.avatar, q.avatar});
    paint_speaker_badge(p, avatar, q.line, q.colour, q.fade, q.view.lesson_count, q.view.lesson_flag, q.time);
    if (q.text && !q.text->rows.empty()) {
      p.galley({rect.min.x + q.text_x, rect.min.y + (q.height - q.text->size().y) / 2}, q.text, ui::TRANSPARENT);
      claim.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, q.text->job->text));
    }
    p.rect_filled({{rect.min.x + 10, rect.max.y - 3},
                   {rect.min.x + 10 + chip_timer_width(rect.width(), q.elapsed), rect.max.y - 1}},
                  ui::CornerRadius::same(1), at_opacity(q.colour, std::clamp(0.7f * q.fade, 0.0f, 1.0f)));
    const f32 X = rect.max.x - q.pad - q.close_size / 2, Y = rect.min.y + q.pad;
    const ui::Stroke cross{std::max(v, 1.0f) * 1.6f, at_opacity(STORY_DIM, q.fade)};
    p.line_segment({X - 2 * v, Y + 2 * v}, {X + 6 * v, Y + 10 * v}, cross);
    p.line_segment({X - 2 * v, Y + 10 * v}, {X + 6 * v, Y + 2 * v}, cross);
    claimed = claim.clicked();
  });
  if (claimed || shown.response.clicked()) q.clicked = true;
  return shown.response;
}

ui::Response paint_story_choice(const ui::Area& area, ui::Context& ctx, StoryChoiceParams& q) {
  const ui::Rect screen = q.screen, region = q.layout_rect;
  const f32 e = q.raw_scale, f = q.choice_scale;
  const bool touch = q.touch;
  const f32 m = touch ? 14 * e : 26 * f, g = touch ? 10 * e : 14 * f, hb = touch ? 48 * e : 46 * f;
  const f32 cw = touch ? region.width() : std::min(680 * f, 0.92f * region.width());
  const f32 title_first = touch ? 26 * e : 40 * f, title_least = touch ? 18 * e : 22;
  const f32 body_first = touch ? 15 * e : 17 * f, body_least = touch ? 14 * e : 14;
  const f32 label_size = touch ? 15 * e : 16 * f;
  const f32 iw = cw - 2 * m;
  const usize n = std::max<usize>(q.options.size(), 1);
  const bool row = choice_in_row(text_widths(ctx, q.options, label_size), iw, g);
  const f32 slot = (iw - static_cast<f32>(n - 1) * g) / static_cast<f32>(n);
  const f32 oh = row ? hb : static_cast<f32>(n) * hb + static_cast<f32>(n - 1) * g;
  const f32 th = std::max(region.height() - 2 * m - oh - 3 * g, 40.0f);
  const auto title_g = fit_display_text(ctx, title_first, title_least, 0.45f * th, q.title, q.fade, iw);
  const auto body_g = fit_body_text(ctx, body_first, body_least, 0.55f * th, q.body, q.fade, iw);
  const f32 ch = std::min(m + title_g->size().y + g + body_g->size().y + 2 * g + oh + m, region.height());
  const ui::Rect card = ui::Rect::from_center_size(region.center(), {cw, ch});
  q.card_rect = card;
  return area
      .show(ctx,
            [&](ui::Ui& ui) {
              ui.allocate_rect(screen, ui::Sense::click());
              ui::Painter& p = ui.painter();
              p.rect_filled(screen, {}, alpha_black(q.fade, 200));
              p.rect(card, ui::CornerRadius::same(10), at_opacity(STORY_PANEL_FILL, q.fade),
                     {1.5f, at_opacity(STORY_SLATE, q.fade)});
              p.rect_filled({{card.min.x + 10, card.min.y}, {card.max.x - 10, card.min.y + 2}}, {},
                            at_opacity(STORY_AMBER, std::clamp(0.6f * q.fade, 0.0f, 1.0f)));
              const f32 cx = card.center().x;
              // Centred galleys are laid out about x = 0 of their own box.
              text_at(ui, {cx - title_g->rect.center().x, card.min.y + m}, title_g);
              const f32 body_top = card.min.y + m + title_g->size().y + g;
              text_at(ui, {cx - body_g->rect.center().x, body_top}, body_g);
              const f32 top = body_top + body_g->size().y + 2 * g;
              for (usize i = 0; i < q.options.size(); ++i) {
                const f32 fi = static_cast<f32>(i);
                const ui::Rect r = row ? ui::Rect::from_min_size({card.min.x + m + fi * (slot + g), top}, {slot, hb})
                                       : ui::Rect::from_min_size({card.min.x + m, top + fi * (hb + g)}, {iw, hb});
                ui::Response resp = ui.interact(r, ui.id().with("choice").with(static_cast<u64>(i)), ui::Sense::click());
                ui::button_widget_info(resp, true, q.options[i]);
                const bool hot = resp.hovered();
                // The first option is the proposed answer.
                const ui::Color32 fill =
                    i == 0 ? (hot ? STORY_BRIGHT_AMBER : STORY_AMBER) : (hot ? STORY_CHIP_HOVER : STORY_CHIP_FILL);
                p.rect(r, ui::CornerRadius::same(10), at_opacity(fill, q.fade), {1, at_opacity(STORY_SLATE, q.fade)});
                const auto label = ctx.layout_no_wrap(q.options[i], ui::display_font(label_size),
                                                      at_opacity(i == 0 ? STORY_DARK : STORY_LIGHT, q.fade));
                p.galley(r.center() - label->size() / 2.0f, label, ui::TRANSPARENT);
                if (resp.clicked()) q.picked = i;
              }
            })
      .response;
}

}  // namespace wq::hud::story
