#include "wq_hud/story/panel.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "wq_hud/story/cards.h"
#include "wq_hud/story/flow.h"
#include "wq_hud/story/place.h"
#include "wq_hud/story/speaker.h"
#include "wq_hud/story/text_job.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud::story {

namespace {

constexpr ui::Color32 STORY_PANEL_FILL = ui::Color32::from_rgb(16, 20, 32);
constexpr ui::Color32 STORY_SLATE = ui::Color32::from_rgb(58, 68, 92);
constexpr ui::Color32 STORY_CALL_AMBER = ui::Color32::from_rgb(255, 214, 140);
constexpr ui::Color32 STORY_LIGHT = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 STORY_HINT_TEXT = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 STORY_DIM = ui::Color32::from_rgb(132, 142, 166);
constexpr ui::Color32 STORY_CHIP_FILL = ui::Color32::from_rgb(44, 54, 80);

ui::Color32 alpha_black(f32 fade, f32 most) {
  return ui::Color32::from_rgba_premultiplied(0, 0, 0, static_cast<u8>(std::clamp(fade * most, 0.0f, 255.0f)));
}

// A text painted as laid out, reported to the widget-info log as a label.
void text_at(ui::Ui& ui, ui::Pos2 at, const std::shared_ptr<const ui::Galley>& g, std::string_view text) {
  if (g->rows.empty() || text.empty()) return;
  ui.painter().galley(at, g, ui::TRANSPARENT);
  ui::Response r = ui.interact(ui::Rect::from_min_size(at, g->size()), ui.id().with(text), ui::Sense::hover());
  r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(text)));
}

std::shared_ptr<const ui::Galley> story_galley(ui::Context& ctx, std::string_view text, ui::FontId font, ui::Color32 colour,
                                      f32 wrap, bool centred = false) {
  ui::LayoutJob job = story_text_job(text, ALL_CHARS, font, colour, false, wrap);
  if (centred) job.halign = ui::Align::Center;
  return ctx.layout(std::move(job));
}

// A clickable region reported as a button.
bool button_region(ui::Ui& ui, ui::Rect r, std::string_view key, std::string_view label) {
  ui::Response resp = ui.interact(r, ui.id().with(key), ui::Sense::click());
  ui::button_widget_info(resp, true, label);
  return resp.clicked();
}

template <class F>
void story_area(ui::Context& ctx, std::string_view id, ui::Pos2 at, F&& body) {
  ui::Area(ui::Id::make(id))
      .order(ui::Order::Foreground)
      .fixed_pos(at)
      .constrain_to(std::nullopt)
      .sense(ui::Sense::click())
      .show(ctx, std::forward<F>(body));
}

struct StoryFrame {
  ui::Context& ctx;
  StoryState& story;
  const StoryLayout& layout;
  f64 clock = 0;
  f32 fade = 0;
  f32 esc_fraction = 0;
  bool blocking = false;
  StoryOutcome out;
  std::vector<std::string_view> shown;
  ui::Rect screen() const { return layout.screen; }
};

// ---- the speech panel

void speech_panel(StoryFrame& f, const Line& line, TypedView typed) {
  const StoryLayout& lay = f.layout;
  const f32 s = lay.scale;
  const bool phone = lay.phone.has_value();
  const PanelMetrics m = panel_metrics(lay);
  const ui::Color32 colour = speaker_colour(line.speaker);
  const std::string text = line_display_text(line);
  const ui::Color32 text_colour = at_opacity(line.aside ? STORY_CALL_AMBER : STORY_LIGHT, f.fade);
  const f32 width = story_panel_rect(lay, 100).width();
  const f32 wrap = width - 2 * m.margin - m.badge - m.margin - m.side_room;

  const std::string name = label_name(line.label);
  const auto name_g = story_galley(f.ctx, name, ui::display_font(m.name_size), at_opacity(colour, f.fade), wrap);
  const std::string subtitle = panel_subtitle(line, phone);
  std::shared_ptr<const ui::Galley> sub_g;
  if (!subtitle.empty()) sub_g = story_galley(f.ctx, subtitle, ui::body_font(m.subtitle_size), at_opacity(STORY_HINT_TEXT, f.fade), wrap);
  const f32 sub_w = sub_g ? sub_g->size().x : 0, sub_h = sub_g ? sub_g->size().y : 0;
  const bool one_row = !sub_g || name_g->size().x + sub_w + 10 * s <= wrap;
  const f32 header = one_row ? std::max(std::max(name_g->size().y, sub_h), 20 * s) : name_g->size().y + sub_h;

  const f32 limit =
      std::max(lay.screen.height() * m.height_share - (header + 2 * m.margin + 4 * s + m.header_extra), 20.0f);
  auto layout_at = [&](f32 size, usize shown) {
    return f.ctx.layout(story_text_job(text, shown, ui::body_font(size), text_colour, line.aside, wrap));
  };
  const f32 size = fit_text_size(m.first_text_size, m.least_text_size, limit,
                                 [&](f32 sz) { return layout_at(sz, ALL_CHARS)->size().y; });
  const auto body = layout_at(size, typed.shown);
  const f32 height =
      std::max(body->size().y + header + 2 * m.margin + 4 * s + m.header_extra, m.least_height);
  const ui::Rect panel = story_panel_rect(lay, height);
  const ui::Rect area = f.blocking ? f.screen() : panel;

  story_area(f.ctx, PANEL_AREA, area.min, [&](ui::Ui& ui) {
    ui::Response claim = ui.allocate_rect(area, ui::Sense::click());
    ui::Painter& p = ui.painter();
    if (f.blocking) p.rect_filled(f.screen(), {}, alpha_black(f.fade, 110));
    p.rect_filled(panel.translate({0, 4 * s}), ui::CornerRadius::same(12), alpha_black(f.fade, 90));
    p.rect(panel, ui::CornerRadius::same(12), at_opacity(STORY_PANEL_FILL, f.fade),
           {1.5f, at_opacity(line.call ? STORY_CALL_AMBER : STORY_SLATE, f.fade)});
    p.rect_filled({{panel.min.x + 12, panel.min.y}, {panel.max.x - 12, panel.min.y + 2}}, {},
                  at_opacity(colour, std::clamp(0.8f * f.fade, 0.0f, 1.0f)));
    const ui::Rect badge = ui::Rect::from_min_size({panel.min.x + m.margin, panel.min.y + m.margin}, {m.badge, m.badge});
    paint_speaker_badge(p, badge, line, colour, f.fade, lay.lesson_count, lay.lesson_flag, f.clock);
    const f32 tx = panel.min.x + m.margin + m.badge + m.margin;
    const f32 ty = panel.min.y + m.margin;
    text_at(ui, {tx, ty}, name_g, name);
    if (sub_g) {
      const ui::Pos2 at = one_row ? ui::Pos2{tx + name_g->size().x + 10 * s,
                                             ty + std::max(0.0f, name_g->size().y - sub_h)}
                                  : ui::Pos2{tx, ty + name_g->size().y};
      text_at(ui, at, sub_g, subtitle);
    }
    text_at(ui, {tx, ty + header + 4 * s}, body, text);
    const f32 pad = m.margin;
    bool panel_clicked = false;
    if (phone || lay.touch) {
      paint_go_on_marker(p, {panel.max.x - pad - 8 * s, panel.max.y - pad - 6 * s}, 6 * s, f.fade, f.clock);
      const ui::Rect skip{{panel.max.x - pad - 64 * s, panel.min.y + 0.6f * pad},
                          {panel.max.x - pad, panel.min.y + 0.6f * pad + 44 * s}};
      p.rect_filled({{skip.min.x, skip.min.y + 4 * s}, {skip.max.x, skip.max.y - 4 * s}}, ui::CornerRadius::same(10),
                    at_opacity(STORY_CHIP_FILL, f.fade));
      const auto label = story_galley(f.ctx, SKIP_LABEL, ui::display_font(14 * s), at_opacity(STORY_LIGHT, f.fade), 200);
      p.galley(skip.center() - label->size() / 2.0f, label, ui::TRANSPARENT);
      panel_clicked = ui.interact(panel, ui.id().with("panel"), ui::Sense::click()).clicked();
      if (button_region(ui, skip, "skip", SKIP_LABEL)) f.out.skip = true;
    } else {
      const std::string_view hint = panel_hint(typed.done, f.blocking);
      const auto hint_g = story_galley(f.ctx, hint, ui::body_font(12 * s), at_opacity(STORY_DIM, f.fade), wrap);
      text_at(ui, {panel.max.x - pad - 20 * s - hint_g->size().x, panel.max.y - 0.6f * pad - hint_g->size().y}, hint_g,
              hint);
      if (typed.done)
        paint_go_on_marker(p, {panel.max.x - pad - 8 * s, panel.max.y - 0.6f * pad - 7 * s}, 6 * s, f.fade, f.clock);
      if (f.esc_fraction > 0)
        p.rect_filled({{panel.min.x + pad, panel.max.y - 6 * s},
                       {panel.min.x + pad + (panel.width() - 2 * pad) * f.esc_fraction, panel.max.y - 3 * s}},
                      ui::CornerRadius::same(2), STORY_AMBER);
      panel_clicked = ui.interact(panel, ui.id().with("panel"), ui::Sense::click()).clicked();
    }
    if (!f.out.skip && (panel_clicked || (f.blocking && claim.clicked()))) f.out.go_on = true;
    if (f.out.skip) f.out.go_on = false;
  });
  f.shown.push_back(PANEL_AREA);
  ui::register_anchor_rect(f.ctx, PANEL_AREA, panel);
}

// ---- cards

void card_area(StoryFrame& f, const StoryItem& item) {
  const StoryLayout& lay = f.layout;
  const bool phone = lay.phone.has_value();
  const f32 cs = card_scale(lay);
  const f32 e = lay.scale;
  const ui::Rect screen = f.screen();
  const bool intertitle = std::holds_alternative<game::cards::Intertitle>(item);
  story_area(f.ctx, CARD_AREA, screen.min, [&](ui::Ui& ui) {
    ui::Response claim = ui.allocate_rect(screen, ui::Sense::click());
    ui::Painter& p = ui.painter();
    p.rect_filled(screen, {}, ui::Color32::from_rgba_premultiplied(0, 0, 0, card_backdrop_alpha(f.fade, intertitle)));
    const ui::Rect canvas{screen.min, {screen.max.x, screen.max.y - (phone ? 48 * e : 34 * cs)}};
    paint_card_illustration(p, canvas, lay, item, f.fade, cs, f.clock);
    const bool card_click = ui.interact(screen, ui.id().with("card"), ui::Sense::click()).clicked();
    bool skip = false;
    if (!phone && !lay.touch) {
      const auto hint =
          story_galley(f.ctx, CARD_HINT, ui::body_font(13 * std::max(cs, 0.8f)), at_opacity(STORY_HINT_TEXT, f.fade), 600, true);
      text_at(ui, {screen.center().x - hint->rect.center().x, screen.max.y - 10 * cs - hint->rect.max.y}, hint,
              CARD_HINT);
      if (f.esc_fraction > 0)
        p.rect_filled({{screen.center().x - 120 * cs, screen.max.y - 6 * cs},
                       {screen.center().x - 120 * cs + 240 * cs * f.esc_fraction, screen.max.y - 3 * cs}},
                      ui::CornerRadius::same(2), STORY_AMBER);
    } else {
      const f32 x0 = lay.phone ? lay.phone->inner.min.x : screen.min.x;
      const f32 x1 = lay.phone ? lay.phone->inner.max.x : screen.max.x;
      const f32 y1 = screen.max.y;
      const ui::Rect region{{x1 - 72 * e, y1 - 46 * e}, {x1, y1 - 2 * e}};
      p.rect({{x1 - 68 * e, y1 - 43 * e}, {x1 - 4 * e, y1 - 5 * e}}, ui::CornerRadius::same(10),
             at_opacity(STORY_CHIP_FILL, f.fade), {1, at_opacity(STORY_SLATE, f.fade)});
      const auto label = story_galley(f.ctx, SKIP_LABEL, ui::display_font(14 * e), at_opacity(STORY_LIGHT, f.fade), 200);
      p.galley(region.center() - label->size() / 2.0f, label, ui::TRANSPARENT);
      const auto tap = story_galley(f.ctx, TAP_HINT, ui::body_font(14 * e), at_opacity(STORY_HINT_TEXT, f.fade), 400);
      text_at(ui, {(x0 + x1) / 2 - tap->size().x / 2, y1 - 24 * e - tap->size().y / 2}, tap, TAP_HINT);
      skip = button_region(ui, region, "skip", SKIP_LABEL);
    }
    if (skip) f.out.skip = true;
    else if (card_click || claim.clicked()) f.out.go_on = true;
  });
  f.shown.push_back(CARD_AREA);
  ui::register_anchor_rect(f.ctx, CARD_AREA, screen);
}

// ---- choices

void choice_area(StoryFrame& f, std::string_view title, std::string_view body, std::span<const std::string> options) {
  const StoryLayout& lay = f.layout;
  const bool phone = lay.phone.has_value();
  const ui::Rect screen = f.screen();
  const ui::Rect region = phone ? lay.phone->inner : screen;
  const f32 e = lay.scale;
  const f32 cf = std::max(card_scale(lay), 0.8f);
  const f32 m = phone ? 14 * e : 26 * cf, g = phone ? 10 * e : 14 * cf, hb = phone ? 48 * e : 46 * cf;
  const f32 cw = phone ? region.width() : std::min(680 * cf, 0.92f * region.width());
  const f32 title_first = phone ? 26 * e : 40 * cf, title_least = phone ? 18 * e : 22;
  const f32 body_first = phone ? 15 * e : 17 * cf, body_least = 14 * (phone ? e : 1);
  const f32 label_size = phone ? 15 * e : 16 * cf;
  const f32 iw = cw - 2 * m;
  const usize n = std::max<usize>(options.size(), 1);
  const std::vector<f32> widths = text_widths(f.ctx, options, label_size);
  const bool row = choice_in_row(widths, iw, g);
  const f32 slot = (iw - static_cast<f32>(n - 1) * g) / static_cast<f32>(n);
  const f32 oh = row ? hb : static_cast<f32>(n) * hb + static_cast<f32>(n - 1) * g;
  const f32 th = std::max(region.height() - 2 * m - oh - 3 * g, 40.0f);
  const auto title_g = fit_display_text(f.ctx, title_first, title_least, 0.45f * th, title, f.fade, iw);
  const auto body_g = fit_body_galley(f.ctx, body_first, body_least, 0.55f * th, body, f.fade, iw);
  const f32 ch = std::min(m + title_g->size().y + g + body_g->size().y + 2 * g + oh + m, region.height());
  const ui::Rect card = ui::Rect::from_center_size(region.center(), {cw, ch});
  story_area(f.ctx, CHOICE_AREA, screen.min, [&](ui::Ui& ui) {
    ui.allocate_rect(screen, ui::Sense::click());
    ui::Painter& p = ui.painter();
    p.rect_filled(screen, {}, alpha_black(f.fade, 200));
    p.rect(card, ui::CornerRadius::same(10), at_opacity(STORY_PANEL_FILL, f.fade), {1.5f, at_opacity(STORY_SLATE, f.fade)});
    p.rect_filled({{card.min.x + 10, card.min.y}, {card.max.x - 10, card.min.y + 2}}, {},
                  at_opacity(STORY_AMBER, std::clamp(0.6f * f.fade, 0.0f, 1.0f)));
    const f32 cx = card.center().x;
    // Centred galleys are laid out about x = 0 of their own box.
    text_at(ui, {cx - title_g->rect.center().x, card.min.y + m}, title_g, title);
    const f32 body_top = card.min.y + m + title_g->size().y + g;
    text_at(ui, {cx - body_g->rect.center().x, body_top}, body_g, body);
    const f32 top = body_top + body_g->size().y + 2 * g;
    for (usize i = 0; i < options.size(); ++i) {
      const f32 fi = static_cast<f32>(i);
      const ui::Rect r = row ? ui::Rect::from_min_size({card.min.x + m + fi * (slot + g), top}, {slot, hb})
                             : ui::Rect::from_min_size({card.min.x + m, top + fi * (hb + g)}, {iw, hb});
      ui::Response resp = ui.interact(r, ui.id().with("choice").with(static_cast<u64>(i)), ui::Sense::click());
      ui::button_widget_info(resp, true, options[i]);
      const bool hot = resp.hovered();
      const ui::Color32 fill = i == 0 ? (hot ? ui::Color32::from_rgb(255, 206, 82) : STORY_AMBER)
                                      : (hot ? ui::Color32::from_rgb(60, 72, 104) : STORY_CHIP_FILL);
      p.rect(r, ui::CornerRadius::same(10), at_opacity(fill, f.fade), {1, at_opacity(STORY_SLATE, f.fade)});
      const auto label = f.ctx.layout_no_wrap(
          options[i], ui::display_font(label_size),
          at_opacity(i == 0 ? ui::Color32::from_rgb(18, 20, 28) : STORY_LIGHT, f.fade));
      p.galley(r.center() - label->size() / 2.0f, label, ui::TRANSPARENT);
      if (resp.clicked()) {
        f.out.chosen = true;
        f.out.index = static_cast<u32>(i);
      }
    }
  });
  f.shown.push_back(CHOICE_AREA);
  ui::register_anchor_rect(f.ctx, CHOICE_AREA, card);
}

// ---- the chip

void chip(StoryFrame& f) {
  const Line* line = std::get_if<Line>(&*f.story.remark);
  if (!line) return;
  const StoryLayout& lay = f.layout;
  const f32 e = lay.scale;
  const f32 fade = chip_fade(f.story.remark_age);
  const ChipMetrics m = chip_metrics(lay);
  const ui::Color32 colour = speaker_colour(line->speaker);
  const std::string name = label_name(line->label) + "  ";
  const std::string text = line_display_text(*line);
  ui::LayoutJob job;
  job.wrap.max_width = std::max(m.widest - 3 * m.margin - m.badge - 22 * e, 20.0f);
  ui::TextFormat nf = ui::TextFormat::simple(ui::display_font(m.name_size), at_opacity(colour, fade));
  nf.line_height = 1.28f * m.name_size;
  job.append(name, 0, nf);
  ui::TextFormat tf = ui::TextFormat::simple(ui::body_font(m.text_size), at_opacity(line->aside ? STORY_CALL_AMBER : STORY_LIGHT, fade));
  tf.line_height = 1.28f * m.text_size;
  tf.italics = line->aside;
  job.append(text, 0, tf);
  const auto galley = f.ctx.layout(std::move(job));
  const ui::Rect rect = place_story_chip(lay, chip_size(lay, galley->size()));
  bool dismissed = false;
  story_area(f.ctx, CHIP_AREA, rect.min, [&](ui::Ui& ui) {
    ui::Response claim = ui.allocate_rect(rect, ui::Sense::click());
    ui::Painter& p = ui.painter();
    p.rect(rect, ui::CornerRadius::same(10), at_opacity(STORY_PANEL_FILL, std::clamp(0.97f * fade, 0.0f, 1.0f)),
           {1.5f, at_opacity(line->call ? STORY_CALL_AMBER : STORY_SLATE, fade)});
    const ui::Rect badge =
        ui::Rect::from_min_size({rect.min.x + m.margin, rect.min.y + (rect.height() - m.badge) / 2}, {m.badge, m.badge});
    paint_speaker_badge(p, badge, *line, colour, fade, lay.lesson_count, lay.lesson_flag, f.clock);
    const f32 text_x = m.margin + m.badge + m.margin;
    p.galley({rect.min.x + text_x, rect.min.y + (rect.height() - galley->size().y) / 2}, galley, ui::TRANSPARENT);
    claim.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, name + text));
    p.rect_filled({{rect.min.x + 10, rect.max.y - 3},
                   {rect.min.x + 10 + chip_timer_width(rect.width(), f.story.remark_age), rect.max.y - 1}},
                  ui::CornerRadius::same(1), at_opacity(colour, std::clamp(0.7f * fade, 0.0f, 1.0f)));
    const f32 close = m.gap;
    const f32 X = rect.max.x - m.margin - close / 2, Y = rect.min.y + m.margin;
    const ui::Stroke cross{std::max(e, 1.0f) * 1.6f, at_opacity(STORY_DIM, fade)};
    p.line_segment({X - 2 * e, Y + 2 * e}, {X + 6 * e, Y + 10 * e}, cross);
    p.line_segment({X - 2 * e, Y + 10 * e}, {X + 6 * e, Y + 2 * e}, cross);
    dismissed = claim.clicked();
  });
  f.shown.push_back(CHIP_AREA);
  ui::register_anchor_rect(f.ctx, CHIP_AREA, rect);
  if (dismissed) {
    f.story.remark.reset();
    f.story.remark_age = 0;
  }
}

std::vector<std::string> end_card_labels(const EndCard& card) {
  std::vector<std::string> out;
  for (const EndChoice& c : card.options) out.emplace_back(end_choice_label(c));
  return out;
}

}  // namespace

std::string_view panel_hint(bool typed, bool blocking) {
  if (typed) return blocking ? CARD_HINT : "Click to go on";
  return blocking ? "Click to show it all  \u00b7  hold Esc to skip" : "Click to show it all";
}

u8 card_backdrop_alpha(f32 fade, bool intertitle) {
  const f32 a = fade * (intertitle ? 255.0f : 236.0f);
  return static_cast<u8>(std::clamp(std::isnan(a) ? 0.0f : a, 0.0f, 255.0f));
}

f32 chip_timer_width(f32 chip_width, f32 elapsed) {
  return (chip_width - 20) * std::clamp(1 - elapsed / REMARK_SECONDS, 0.0f, 1.0f);
}

bool choice_in_row(std::span<const f32> label_widths, f32 inner_width, f32 gap) {
  const f32 n = static_cast<f32>(std::max<usize>(label_widths.size(), 1));
  const f32 slot = (inner_width - (n - 1) * gap) / n;
  return std::all_of(label_widths.begin(), label_widths.end(), [&](f32 w) { return w + 2 * gap <= slot; });
}

f32 fit_text_size(f32 first, f32 least, f32 limit, const std::function<f32(f32)>& height_at) {
  f32 size = first;
  while (true) {
    const f32 h = height_at(size);
    if (size <= least || h <= limit) return size;
    size = std::max(size * 0.93f, least);
  }
}

namespace {
std::shared_ptr<const ui::Galley> fit_centred(ui::Context& ctx, f32 start, f32 smallest, f32 tallest,
                                              std::string_view text, ui::Color32 colour, bool display, f32 wrap) {
  std::shared_ptr<const ui::Galley> out;
  fit_text_size(start, smallest, tallest, [&](f32 size) {
    ui::LayoutJob job =
        story_text_job(text, ALL_CHARS, display ? ui::display_font(size) : ui::body_font(size), colour, false, wrap);
    job.halign = ui::Align::Center;
    out = ctx.layout(std::move(job));
    return out->size().y;
  });
  return out;
}
}  // namespace

std::vector<f32> text_widths(ui::Context& ctx, std::span<const std::string> texts, f32 size) {
  std::vector<f32> out;
  out.reserve(texts.size());
  for (const std::string& t : texts) out.push_back(ctx.layout_no_wrap(t, ui::display_font(size), STORY_LIGHT)->size().x);
  return out;
}

std::shared_ptr<const ui::Galley> fit_display_text(ui::Context& ctx, f32 start, f32 smallest, f32 tallest,
                                                   std::string_view text, f32 opacity, f32 wrap) {
  return fit_centred(ctx, start, smallest, tallest, text, at_opacity(STORY_AMBER, opacity), true, wrap);
}

std::shared_ptr<const ui::Galley> fit_body_galley(ui::Context& ctx, f32 start, f32 smallest, f32 tallest,
                                                  std::string_view text, f32 opacity, f32 wrap) {
  return fit_centred(ctx, start, smallest, tallest, text, at_opacity(STORY_LIGHT, opacity), false, wrap);
}

void raise_story_areas(ui::Context& ctx, std::span<const std::string_view> shown) {
  for (std::string_view id : {PANEL_AREA, CHIP_AREA, CARD_AREA, CHOICE_AREA, PIN_AREA})
    if (std::find(shown.begin(), shown.end(), id) != shown.end())
      ctx.move_to_top({ui::Order::Foreground, ui::Id::make(id)});
}

void draw_story_panel(ui::Context& ctx, StoryState& story, const StoryLayout& layout, bool pin_shown) {
  StoryFrame f{ctx, story, layout};
  if (pin_shown) f.shown.push_back(PIN_AREA);
  f.clock = ctx.input().time;
  const f32 dt = std::clamp(ctx.input().unstable_dt, 0.0f, 0.1f);
  story_typewriter_step(story, dt);
  if (story.entries.empty()) {
    if (story.remark) chip(f);
    raise_story_areas(ctx, f.shown);
    return;
  }
  const StoryEntry front = story.entries.front();
  TypedView typed = typed_view(story.typed, story_line_length(front.item));
  f.fade = std::clamp(front.age / FADE_IN_SECONDS, 0.0f, 1.0f);
  f.blocking = front.blocking;
  if (front.blocking) {
    const ui::InputState& in = ctx.input();
    if (in.key_pressed(ui::keys::SPACE) || in.key_pressed(ui::keys::ENTER)) f.out.go_on = true;
    if (!layout.touch) {
      if (in.key_down(ui::keys::ESCAPE)) {
        story.esc_held += dt;
        if (story.esc_held >= ESC_HOLD_SECONDS) {
          skip_story_to_choice(story);
          if (story.entries.empty()) typed = {typed_view(ALL_TYPED, story_line_length(front.item))};
        }
      } else {
        story.esc_held = 0;
      }
      f.esc_fraction = std::clamp(story.esc_held / ESC_HOLD_SECONDS, 0.0f, 1.0f);
    }
  }
  std::visit(
      [&](const auto& item) {
        using T = std::decay_t<decltype(item)>;
        if constexpr (std::is_same_v<T, Line>) speech_panel(f, item, typed);
        else if constexpr (std::is_same_v<T, Choice>) choice_area(f, item.title, item.line, item.options);
        else if constexpr (std::is_same_v<T, EndCard>) choice_area(f, item.title, item.body, end_card_labels(item));
        else card_area(f, front.item);
      },
      front.item);
  if (f.out.chosen) story_answer(story, f.out.index);
  else if (f.out.skip) skip_story_to_choice(story);
  else if (f.out.go_on) story_advance(story);
  raise_story_areas(ctx, f.shown);
}

}  // namespace wq::hud::story
