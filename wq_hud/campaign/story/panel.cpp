#include "wq_hud/campaign/story/panel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "wq_hud/campaign/story/cards.h"
#include "wq_hud/campaign/story/flow.h"
#include "wq_hud/campaign/story/painters.h"
#include "wq_hud/campaign/story/place.h"
#include "wq_hud/campaign/story/speaker.h"
#include "wq_hud/campaign/story/text_job.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud::story {

namespace {

// A foreground area at `at` that takes clicks, opened by the painter it is given to.
ui::Area story_area(std::string_view id, ui::Pos2 at) {
  ui::Area area(ui::Id::make(id));
  area.order(ui::Order::Foreground).fixed_pos(at).constrain_to(std::nullopt).sense(ui::Sense::click());
  return area;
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
  StoryPanelParams q{.click_area = f.blocking ? f.screen() : panel,
                     .modal = f.blocking,
                     .screen = f.screen(),
                     .fade = f.fade,
                     .panel = panel,
                     .scale = s,
                     .line = line,
                     .colour = colour,
                     .pad = m.margin,
                     .avatar = m.badge,
                     .view = lay,
                     .time = f.clock,
                     .gap = m.margin,
                     .name = name_g,
                     .role = sub_g,
                     .role_inline = one_row,
                     .head = header,
                     .body = body,
                     .touch = phone || lay.touch,
                     .done = typed.done,
                     .hint_width = wrap,
                     .esc = f.esc_fraction};
  paint_story_panel(story_area(PANEL_AREA, q.click_area.min), f.ctx, q);
  if (q.skip) f.out.skip = true;
  else if (q.go_on) f.out.go_on = true;
  f.shown.push_back(PANEL_AREA);
  ui::register_anchor_rect(f.ctx, PANEL_AREA, panel);
}

// ---- cards

void story_card_area(StoryFrame& f, const StoryItem& item) {
  const StoryLayout& lay = f.layout;
  StoryCardParams q{.screen = f.screen(),
                    .touch = lay.phone.has_value() || lay.touch,
                    .raw_scale = lay.scale,
                    .card_scale = card_scale(lay),
                    .card = item,
                    .fade = f.fade,
                    .view = lay,
                    .time = f.clock,
                    .esc = f.esc_fraction};
  paint_story_card(story_area(CARD_AREA, q.screen.min), f.ctx, q);
  if (q.skip) f.out.skip = true;
  else if (q.go_on) f.out.go_on = true;
  f.shown.push_back(CARD_AREA);
  ui::register_anchor_rect(f.ctx, CARD_AREA, q.screen);
}

// ---- choices

void choice_area(StoryFrame& f, std::string_view title, std::string_view body, std::span<const std::string> options) {
  const StoryLayout& lay = f.layout;
  const bool phone = lay.phone.has_value();
  StoryChoiceParams q{.screen = f.screen(),
                      .fade = f.fade,
                      .touch = phone,
                      .raw_scale = lay.scale,
                      .choice_scale = std::max(card_scale(lay), 0.8f),
                      .layout_rect = phone ? lay.phone->inner : f.screen(),
                      .options = options,
                      .title = title,
                      .body = body};
  paint_story_choice(story_area(CHOICE_AREA, q.screen.min), f.ctx, q);
  if (q.picked) {
    f.out.chosen = true;
    f.out.index = static_cast<u32>(*q.picked);
  }
  f.shown.push_back(CHOICE_AREA);
  ui::register_anchor_rect(f.ctx, CHOICE_AREA, q.card_rect);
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
  StoryChipParams q{.chip = rect,
                    .fade = fade,
                    .line = *line,
                    .pad = m.margin,
                    .height = rect.height(),
                    .avatar = m.badge,
                    .colour = colour,
                    .view = lay,
                    .time = f.clock,
                    .text_x = m.margin + m.badge + m.margin,
                    .text = galley,
                    .elapsed = f.story.remark_age,
                    .close_size = m.gap,
                    .scale = e};
  paint_story_chip(story_area(CHIP_AREA, rect.min), f.ctx, q);
  f.shown.push_back(CHIP_AREA);
  ui::register_anchor_rect(f.ctx, CHIP_AREA, rect);
  if (q.clicked) {
    f.story.remark.reset();
    f.story.remark_age = 0;
  }
}

// One label per end-of-chapter choice, in order.
std::vector<std::string> choice_labels(std::span<const EndChoice> choices) {
  std::vector<std::string> out;
  out.reserve(choices.size());
  for (const EndChoice& c : choices) out.emplace_back(end_choice_label(c));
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

std::shared_ptr<const ui::Galley> fit_body_text(ui::Context& ctx, f32 start, f32 smallest, f32 tallest,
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
    if (in.key_pressed(ui::keys::SPACE) || enter_pressed(ctx)) f.out.go_on = true;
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
        else if constexpr (std::is_same_v<T, EndCard>) choice_area(f, item.title, item.body, choice_labels(item.options));
        else story_card_area(f, front.item);
      },
      front.item);
  if (f.out.chosen) story_answer(story, f.out.index);
  else if (f.out.skip) skip_story_to_choice(story);
  else if (f.out.go_on) story_advance(story);
  raise_story_areas(ctx, f.shown);
}

}  // namespace wq::hud::story
