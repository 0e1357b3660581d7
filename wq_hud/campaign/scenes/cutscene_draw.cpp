#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_hud/campaign/scenes/cutscene.h"
#include "wq_hud/campaign/scenes/cutscene_scenes.h"
#include "wq_hud/campaign/story/speaker.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud::campaign {

namespace {

constexpr f32 FILM_HOLD_SECONDS = 0.6f;
constexpr ui::Color32 FILM_AMBER = ui::Color32::from_rgb(0xFF, 0xB3, 0x47);

f32 film_unit(f32 x) { return std::clamp(x, 0.0f, 1.0f); }
f32 film_smooth(f32 x) { return x * x * (3 - 2 * x); }
ui::Color32 film_times(ui::Color32 c, f32 f) { return story::at_opacity(c, f); }
ui::Color32 film_black(f32 alpha) {
  const u8 a = static_cast<u8>(std::clamp(alpha + 0.5f, 0.0f, 255.0f));
  return ui::Color32::from_rgba_premultiplied(0, 0, 0, a);
}
f32 film_text_size(f32 size) { return std::max(size, ui::ui_min_text_size()); }

ui::TextFormat film_format(ui::FontId font, ui::Color32 colour, bool italics = false) {
  ui::TextFormat f = ui::TextFormat::simple(font, colour);
  f.italics = italics;
  f.line_height = 1.25f * f.font_id.size;
  return f;
}

void film_opening(ui::Painter& p, ui::Rect screen, ui::Rect stage, f32 time, f32 duration) {
  const f32 e = film_smooth(film_unit(duration > 0 ? time / duration : 1));
  const f32 h = stage.height();
  const f32 s = cutscene_scale(stage);
  const f32 b = std::min(2 * e, 1.0f) * 0.11f * h;
  if (b > 0) {
    p.rect_filled(ui::Rect::from_min_max(screen.min, {screen.max.x, screen.min.y + b}), {}, ui::BLACK);
    p.rect_filled(ui::Rect::from_min_max({screen.min.x, screen.max.y - b}, screen.max), {}, ui::BLACK);
  }
  const f32 a = film_unit((e - 0.85f) / 0.15f);
  if (a > 0) p.rect_filled(screen, {}, film_black(a * 255));
  const f32 v = film_unit((e - 0.12f) / 0.2f) * (1 - film_unit((e - 0.8f) / 0.15f));
  if (v <= 0) return;
  const f32 size = film_text_size(std::max(34 * s, 18.0f));
  const ui::Color32 colour = film_times(ui::Color32::from_rgb(0xFA, 0xF4, 0xE2), v);
  const auto galley = p.layout_no_wrap(std::string(cutscene_place_label()), ui::serif_font(size), colour);
  const ui::Pos2 centre = stage.center();
  const ui::Pos2 at{centre.x, std::max(centre.y - 1.6f * size, screen.min.y + size)};
  const f32 k = std::max(s, 0.6f);
  const ui::Rect plate = ui::Rect::from_center_size(at, galley->size() + ui::Vec2{28 * k, 12 * k});
  p.rect_filled(plate, ui::CornerRadius::same(6), film_black(150 * v));
  p.line_segment({plate.center().x, plate.max.y}, centre, {1.5f, colour});
  p.circle_filled(centre, 4 * k, film_times(FILM_AMBER, v));
  p.galley(at - galley->size() / 2, galley, colour);
}

void film_closing_card(ui::Painter& p, ui::Rect screen, ui::Rect stage, f32 time) {
  p.rect_filled(screen, {}, ui::BLACK);
  const f32 size = film_text_size(std::max(0.05f * stage.height(), 16.0f));
  const ui::Color32 colour = film_times(ui::Color32::from_rgb(0xF4, 0xF0, 0xE2), film_unit(time / 0.8f));
  const auto galley = p.layout_no_wrap(std::string(cutscene_closing_line()), ui::serif_font(size), colour);
  p.galley(stage.center() - galley->size() / 2, galley, colour);
}

// The headstone's spring line: its top plus min(0.3 r, 0.3 height), r half its width.
f32 headstone_spring(ui::Rect stone) { return stone.min.y + std::min(0.15f * stone.width(), 0.3f * stone.height()); }

bool film_region(ui::Ui& ui, ui::Rect r, std::string_view key, std::string_view label) {
  const ui::Response resp = ui.interact(r, ui::Id::make(key), ui::Sense::click());
  ui::button_widget_info(resp, true, label);
  return resp.clicked();
}

}  // namespace

ui::Rect cutscene_stage(ui::Rect available) {
  const ui::Vec2 size{std::max(available.width(), 1.0f), std::max(available.height(), 1.0f)};
  constexpr f32 ASPECT = 16.0f / 9.0f;
  const ui::Vec2 stage = size.x / size.y > ASPECT ? ui::Vec2{size.y * ASPECT, size.y} : ui::Vec2{size.x, size.x / ASPECT};
  return ui::Rect::from_center_size(ui::Rect::from_min_size(available.min, size).center(), stage);
}

f32 cutscene_scale(ui::Rect stage) { return std::max(stage.height() / 900.0f, 0.3f); }

void draw_cutscene_button(ui::Painter& p, ui::Rect rect, std::string_view label, f32 scale, bool phone) {
  p.rect(rect, ui::CornerRadius::same(8), ui::Color32::from_rgba_unmultiplied(0x1A, 0x1D, 0x28, 220),
         {1, ui::Color32::from_gray(0x6E)});
  const f32 size = phone ? 15.0f : std::max(17 * scale, 13.0f);
  p.text(rect.center(), ui::Align2::center_center(), std::string(label), ui::display_font(size),
         ui::Color32::from_rgb(0xF2, 0xF4, 0xF8));
}

void draw_scene_caption(ui::Painter& p, ui::Rect stage, ui::Rect available, const CutsceneView& view) {
  if (!view.caption) return;
  const f32 h = stage.height();
  const f32 f = film_unit(view.caption_age / 0.35f);
  const f32 b = std::max(0.031f * h, 14.5f);
  ui::LayoutJob job;
  job.wrap.max_width = std::max(std::min(0.78f * stage.width(), available.width() - 24), 20.0f);
  job.halign = ui::Align::Center;
  const std::optional<CaptionSpeech> speech = caption_speech(*view.caption);
  if (speech) {
    job.append(speech->label, 0, film_format(ui::display_font(0.72f * b), film_times(story::speaker_colour(speech->id), f)));
    job.append("\n", 0, film_format(ui::display_font(0.5f * b), ui::TRANSPARENT));
  }
  const ui::Color32 ink = film_times(ui::Color32::from_rgb(0xF6, 0xF2, 0xE6), f);
  job.append(speech ? std::string_view(speech->line) : std::string_view(*view.caption), 0,
             film_format(ui::serif_font(film_text_size(b)), ink, !speech));
  const auto galley = p.ctx().layout(std::move(job));
  const ui::Vec2 size = galley->size() + ui::Vec2{1.2f * b, 0.6f * b};
  const f32 bottom = std::max(stage.max.y, available.max.y) - 0.06f * h;
  const ui::Rect box = ui::Rect::from_min_size({stage.center().x - size.x / 2, bottom - size.y}, size);
  p.rect_filled(box, ui::CornerRadius::same(ui::CornerRadius::clamp_round(0.3f * b)), film_black(175 * f));
  p.galley(box.center() - galley->rect.center().to_vec2(), galley, ink);
}

std::vector<ui::Pos2> headstone_arch(ui::Rect stone) {
  const f32 r = stone.width() / 2;
  const f32 c = headstone_spring(stone) - stone.min.y;
  const f32 spring = headstone_spring(stone);
  std::vector<ui::Pos2> arch;
  arch.reserve(41);
  for (int i = 0; i <= 40; ++i) {
    const f32 a = (static_cast<f32>(i) / 40 + 1) * std::numbers::pi_v<f32>;
    arch.push_back({stone.center().x + std::cos(a) * r, spring + std::sin(a) * c});
  }
  return arch;
}

void draw_epitaph_card(ui::Painter& p, ui::Rect screen, ui::Rect stage, f32 t, const EpilogueTexts& lines) {
  p.rect_filled(screen, {}, ui::BLACK);
  const f32 w = stage.width(), h = stage.height();
  const ui::Rect stone = ui::Rect::from_center_size(stage.center(), {0.9f * w, 0.82f * h});
  const f32 spring = headstone_spring(stone);
  const ui::Stroke edge{1.5f, ui::Color32::from_gray(0x2E)};
  p.line(headstone_arch(stone), edge);
  p.line_segment({stone.min.x, spring}, {stone.min.x, stone.max.y}, edge);
  p.line_segment({stone.max.x, spring}, {stone.max.x, stone.max.y}, edge);

  const std::array<usize, 6> shown = epitaph_typewriter(lines, t);
  const f32 s = std::max(0.034f * h, 13.0f);
  const ui::Color32 ink = ui::Color32::from_rgb(0xEE, 0xEC, 0xE4);
  ui::LayoutJob job;
  job.wrap.max_width = std::max(0.84f * w, 20.0f);
  job.halign = ui::Align::Center;
  const ui::TextFormat gap = film_format(ui::serif_font(std::max(0.6f * s, ui::ui_min_text_size())), ui::TRANSPARENT);
  constexpr std::array<int, 6> BREAKS{2, 1, 2, 1, 1, 0};
  for (usize k = 0; k < lines.size(); ++k) {
    const ui::FontId font = ui::serif_font(film_text_size(k == 0 ? 1.5f * s : s));
    const std::string_view line = lines[k];
    usize split = 0;
    for (usize n = 0; n < shown[k] && split < line.size(); ++n) next_code_point(line, split);
    if (split > 0) job.append(line.substr(0, split), 0, film_format(font, ink));
    if (split < line.size()) job.append(line.substr(split), 0, film_format(font, ui::TRANSPARENT));
    for (int b = 0; b < BREAKS[k]; ++b) job.append("\n", 0, gap);
  }
  const auto galley = p.ctx().layout(std::move(job));
  const ui::Pos2 centre{stage.center().x, stage.center().y + 0.03f * h};
  p.galley(centre - galley->rect.center().to_vec2(), galley, ink);
}

void draw_credits_card(ui::Painter& p, ui::Rect screen, ui::Rect stage, f32 t) {
  p.rect_filled(screen, {}, ui::Color32::from_rgb(0x0E, 0x0C, 0x0A));
  const f32 h = stage.height();
  const f32 pp = 0.94f * h;
  const ui::Rect page = ui::Rect::from_center_size(stage.center(), {0.78f * h, pp});
  p.rect_filled(page.translate({6, 8}), ui::CornerRadius::same(2), film_black(140));
  p.rect_filled(page, ui::CornerRadius::same(2), ui::Color32::from_rgb(0xEC, 0xE4, 0xCE));
  const ui::Color32 ink = ui::Color32::from_rgb(0x22, 0x1E, 0x1A);
  const f32 least = ui::ui_min_text_size();
  p.text({page.center().x, page.min.y + 0.03f * pp}, ui::Align2::center_top(), "THE DAILY TRUTH",
         ui::serif_font(std::max(0.075f * pp, least)), ink);
  const f32 rule = page.min.y + 0.14f * pp;
  const f32 left = page.min.x + 0.03f * pp, right = page.max.x - 0.03f * pp;
  p.hline(left, right, rule, {2, ink});
  const ui::FontId small = ui::body_font(std::max(0.022f * pp, 9.0f));
  const f32 line_top = rule + 0.008f * pp;
  p.text({page.min.x + 0.04f * pp, line_top}, {ui::Align::Min, ui::Align::Min}, "FINAL EDITION", small, ink);
  p.text({page.max.x - 0.04f * pp, line_top}, {ui::Align::Max, ui::Align::Min}, "Price: one more medal", small, ink);
  const f32 rule2 = rule + 0.045f * pp;
  p.hline(left, right, rule2, {1, ink});
  p.text({page.max.x - 0.05f * pp, page.max.y - 0.05f * pp}, {ui::Align::Max, ui::Align::Min}, "True.",
         ui::serif_font(std::max(0.018f * pp, 8.0f)), ink);

  const f32 c = std::max(0.026f * h, 12.0f);
  ui::LayoutJob job;
  job.wrap.max_width = std::max(0.9f * page.width(), 20.0f);
  job.halign = ui::Align::Center;
  const ui::TextFormat role = film_format(ui::body_font(0.72f * c), ui::Color32::from_rgb(0x6E, 0x62, 0x50));
  for (const CreditsRow& row : credits_rows()) {
    if (!row.role.empty()) {
      job.append(row.role, 0, role);
      job.append("\n", 0, role);
    }
    const ui::TextFormat text = film_format(ui::serif_font(std::max(c, least)), ink, row.role.empty());
    job.append(row.text, 0, text);
    job.append("\n\n", 0, text);
  }
  const auto galley = p.ctx().layout(std::move(job));
  const ui::Rect area = ui::Rect::from_min_max({page.min.x, rule2 + 0.02f * pp}, {page.max.x, page.max.y - 0.08f * pp});
  const f32 top = std::max(area.max.y - 0.06f * h * t, area.center().y - galley->size().y);
  ui::Painter clipped = p.with_clip_rect(area);
  clipped.galley({page.center().x - galley->rect.center().x, top - galley->rect.min.y}, galley, ink);
}

void draw_cutscene(ui::Context& ctx, Cutscene& scene, f32 dt, bool phone) {
  CutscenePlayer& player = scene.player;
  const ui::InputState& in = ctx.input();
  f32 progress = 0;
  if (!phone) {
    if (in.key_down(ui::keys::ESCAPE)) {
      if (!player.esc_fired) {
        player.esc_hold += std::clamp(dt, 0.0f, 0.1f);
        if (player.esc_hold >= FILM_HOLD_SECONDS) {
          player.esc_hold = 0;
          player.esc_fired = true;
          cutscene_skip(player);
          progress = 1;
        } else {
          progress = player.esc_hold / FILM_HOLD_SECONDS;
        }
      }
    } else {
      player.esc_hold = 0;
      player.esc_fired = false;
    }
  }
  bool go_on = enter_pressed(ctx) || in.key_pressed(ui::keys::SPACE);
  const ui::Rect screen = ctx.screen_rect();
  ui::Area(ui::Id::make("cutscene"))
      .order(ui::Order::Foreground)
      .fixed_pos(screen.min)
      .constrain_to(std::nullopt)
      .show(ctx, [&](ui::Ui& ui) {
        if (ui.interact(screen, ui::Id::make("cutscene_screen"), ui::Sense::click()).clicked()) go_on = true;
        ui::Painter p = ui.painter().with_clip_rect(screen);
        const ui::Rect stage = cutscene_stage(screen);
        const f32 s = cutscene_scale(stage);
        if (player.current >= player.segments.size()) return;
        const CutsceneSegment& seg = player.segments[player.current];
        const f32 t = static_cast<f32>(player.time);
        const bool card = seg.kind == 2;
        switch (seg.kind) {
          case 0: film_opening(p, screen, stage, t, seg.duration); break;
          case 1:
            if (const std::optional<CutsceneView> view = cutscene_view_at(player)) {
              if (seg.sub & 1)
                draw_election_scene(p, screen, stage, *view);
              else
                paint_bunker_set(p, screen, stage, *view, scene.inputs);
              draw_scene_caption(p, stage, screen, *view);
            }
            break;
          case 3: p.rect_filled(screen, {}, ui::BLACK); break;
          default:
            if (seg.sub == 0)
              draw_epitaph_card(p, screen, stage, t, scene.epitaph);
            else if (seg.sub == 1)
              draw_credits_card(p, screen, stage, t);
            else
              film_closing_card(p, screen, stage, t);
            break;
        }
        if (card && t >= seg.duration) {
          const ui::Vec2 size = phone ? ui::Vec2{150, 46} : ui::Vec2{std::max(s * 180, 130.0f), std::max(s * 48, 34.0f)};
          const f32 bottom = std::max(stage.max.y, screen.max.y) - 12 * std::max(s, 0.5f);
          const ui::Rect button = ui::Rect::from_min_size({stage.center().x - size.x / 2, bottom - size.y}, size);
          draw_cutscene_button(p, button, "Continue", s, phone);
          if (film_region(ui, button, "cutscene_continue", "Continue")) go_on = true;
        }
        if (phone) {
          const ui::Rect button =
              ui::Rect::from_min_size({screen.max.x - 8 - 76, screen.min.y + 8}, ui::Vec2{76, 40});
          const std::string_view label = card ? "Leave" : "Skip";
          draw_cutscene_button(p, button, label, s, phone);
          if (film_region(ui, button, "cutscene_skip", label)) {
            cutscene_skip(player);
            go_on = false;
          }
        } else {
          const std::string_view hint = card ? "hold Esc to leave" : "hold Esc to skip";
          p.text({screen.max.x - 14 * s, screen.max.y - 10 * s}, {ui::Align::Max, ui::Align::Max}, std::string(hint),
                 ui::body_font(std::max(12 * s, 11.0f)), ui::Color32::from_gray(0x78));
          if (progress > 0)
            p.rect_filled(ui::Rect::from_min_size({screen.max.x - 134 * s, screen.max.y - 6 * s - 3},
                                                  ui::Vec2{progress * 120 * s, 3}),
                          ui::CornerRadius::same(2), FILM_AMBER);
        }
        if (go_on && card && !player.finished) cutscene_go_on(player);
      });
  if (player.finished) scene.ended = true;
}

}  // namespace wq::hud::campaign
