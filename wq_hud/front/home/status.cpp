#include "wq_hud/front/home/status.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_hud/cultures/shapes.h"
#include "wq_hud/front/pages/texts.h"
#include "wq_hud/status/captions.h"
#include "wq_platform/version_texts.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/culture_sigil.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/panel_box.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 TITLE_DIM = ui::DIM_TEXT;
constexpr ui::Color32 MUTED = ui::SOFT_OUTLINE;
constexpr ui::Color32 STATUS_BRIGHT = ui::LIGHT_TEXT;
constexpr ui::Color32 SHARE_TRACK = ui::RIM;
constexpr ui::Color32 SHADOW = ui::Color32::from_rgb(18, 20, 28);

ui::BoxStyle status_box_style(f32 radius) {
  return ui::BoxStyle{.stroke = {1.5f, ui::RIM},
                      .margin = {12, 10},
                      .fill = ui::Color32::from_rgba_unmultiplied(16, 20, 34, 248),
                      .corner_radius = radius,
                      .sheen_colour = ui::AMBER,
                      .sheen = true};
}

ui::Color32 leader_tint(const MenuBackdrop::Leader& leader) {
  const ui::Color32 own = ui::Color32::from_rgb(leader.colour[0], leader.colour[1], leader.colour[2]);
  return ui::lerp_colour(own, ui::WHITE, 0.32f);
}

u8 status_alpha(f32 a) { return static_cast<u8>(std::clamp(std::round(a * 255.0f), 0.0f, 255.0f)); }

ui::Color32 status_tint(ui::Color32 c, u8 a) { return ui::Color32::from_rgba_unmultiplied(c.r, c.g, c.b, a); }

void bar(ui::Painter& painter, f32 left, f32 right, f32 top, f32 c, const MenuBackdrop::Leader* leader,
         ui::Color32 fill) {
  const f32 radius = static_cast<f32>(std::clamp(std::round(1.5f * c), 0.0f, 255.0f));
  const ui::Rect track{{left, top}, {right, top + 3 * c}};
  painter.rect_filled(track, ui::CornerRadius::same(static_cast<u8>(radius)), SHARE_TRACK);
  if (!leader) return;
  const f32 filled = bar_fill(leader->progress);
  if (filled > 0)
    painter.rect_filled(ui::Rect{track.min, {left + (right - left) * filled, track.max.y}},
                        ui::CornerRadius::same(static_cast<u8>(radius)), fill);
}

void front_status_line(ui::Ui& ui, ui::Pos2 at, ui::Align2 anchor, ui::FontId font,
                       const MenuBackdrop::FrontLine* line) {
  if (!line) {
    painted_label(ui, at, anchor, std::string(NO_FIGURE), font, MUTED);
    return;
  }
  const FrontLineAlphas alphas = front_line_alphas(*line);
  if (line->previous && alphas.previous)
    ui.painter().text(at, anchor, *line->previous, font, status_tint(line->previous_colour, *alphas.previous));
  painted_label(ui, at, anchor, line->text, font, status_tint(line->colour, alphas.current));
}

// The MOCK BATTLE line from the left end of a footer, with its words in the widget log.
void battle_line(ui::Ui& ui, ui::Pos2 at, const MenuBackdrop& backdrop, f64 now, f32 size, bool clock, bool message) {
  ui::Painter painter = ui.painter();
  mock_battle_line(painter, at.x, at.y, backdrop.status, now, size, clock, message);
  const std::string text = mock_battle_text(backdrop.status, clock);
  const ui::Vec2 extent = painter.layout_no_wrap(text, ui::body_font(size), STATUS_INK)->size();
  const ui::Rect rect{{at.x, at.y - extent.y / 2}, {at.x + 12 + extent.x, at.y + extent.y / 2}};
  ui.interact(rect, ui.id().with("mock_battle_line"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, text));
}

// The backdrop's short captions over the map, each at its place with its age and kind.
void backdrop_captions(ui::Ui& ui, const MenuBackdrop& backdrop) {
  ui::Painter painter = ui.painter();
  for (const MenuBackdrop::Caption& c : backdrop.captions) fading_caption(painter, c.x, c.y, 1, c.age, c.kind);
}

}  // namespace

std::string share_text(f32 share) {
  const f32 pct = std::clamp(share * 100.0f, 0.0f, 100.0f);
  return fmt::format("{}%", static_cast<int>(std::nearbyint(pct)));
}

f32 bar_fill(f32 progress) { return std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f); }

FrontLineAlphas front_line_alphas(const MenuBackdrop::FrontLine& line) {
  FrontLineAlphas out;
  if (line.previous) out.previous = status_alpha(1 - line.mix);
  out.current = status_alpha(std::max(line.mix, 0.02f));
  return out;
}

std::optional<BadgePhase> culture_badge_phase(f32 a) {
  BadgePhase p;
  if (a < 0.7f) {
    const f32 q = 1 - std::clamp(a / 0.7f, 0.0f, 1.0f);
    const f32 k = 1 - q * q * q;
    p = {k, 36 * k, 0.4f + 0.6f * k};
  } else if (a < 2.9f) {
    p = {1, 36 + 10 * (a - 0.7f), 1};
  } else {
    const f32 k = std::clamp(a - 2.9f, 0.0f, 1.0f);
    p = {1 - k, 58 + 18 * k, 1};
  }
  if (!(p.alpha > 0)) return std::nullopt;
  return p;
}

ui::Rect culture_badge_rect(f32 x, f32 y, const BadgePhase& phase, f32 w, f32 h, ui::Rect clip) {
  const ui::Vec2 size{phase.size * w, phase.size * h};
  ui::Rect r = ui::Rect::from_center_size({x, y - phase.rise - h / 2}, size);
  ui::Vec2 shift{0, 0};
  if (r.min.y < clip.min.y + 6) shift.y = clip.min.y + 6 - r.min.y;
  if (r.min.x < clip.min.x + 6) shift.x += clip.min.x + 6 - r.min.x;
  if (r.max.x > clip.max.x - 6) shift.x -= r.max.x - (clip.max.x - 6);
  return ui::Rect{r.min + shift, r.max + shift};
}

ui::Rect painted_label(ui::Ui& ui, ui::Pos2 pos, ui::Align2 anchor, std::string text, ui::FontId font,
                       ui::Color32 colour) {
  const ui::Rect rect = ui.painter().text(pos, anchor, text, font, colour);
  ui.interact(rect, ui.id().with("painted").with(text), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::move(text)));
  return rect;
}

void realm_control_panel(ui::Ui& ui, ui::Rect r, const MenuBackdrop::Leader* leader, f32 c, bool phone) {
  ui::Painter& painter = ui.painter();
  ui::paint_panel_box(status_box_style(10), painter, r);
  painted_label(ui, {r.min.x + 12 * c, r.min.y + (phone ? 6 : 12) * c}, ui::Align2::left_top(),
                std::string(REALM_CONTROL), ui::body_font(phone ? 12 * c : 11), TITLE_DIM);
  const f32 row = r.min.y + (phone ? 22 : 30) * c;
  const ui::FontId font = ui::display_font(phone ? 16 * c : 16);
  if (leader) {
    painted_label(ui, {r.min.x + 12 * c, row}, ui::Align2::left_top(), leader->name, font, leader_tint(*leader));
    painted_label(ui, {r.max.x - 12 * c, row}, ui::Align2::right_top(), share_text(leader->share), font, STATUS_BRIGHT);
  } else {
    painted_label(ui, {r.min.x + 12 * c, row}, ui::Align2::left_top(), std::string(NO_FIGURE), font, MUTED);
    ui.painter().text({r.max.x - 12 * c, row}, ui::Align2::right_top(), std::string(NO_FIGURE), font, STATUS_BRIGHT);
  }
  bar(painter, r.min.x + 12 * c, r.max.x - 12 * c, r.max.y - (phone ? 7 : 14) * c, c, leader, STATUS_BRIGHT);
}

void culture_badge_pop(ui::Ui& ui, const MenuBackdrop::CulturePop& pop, f32 w, f32 h) {
  const sim::CultureCard* card = sim::culture_by_id(pop.culture);
  if (!card) return;
  const std::optional<BadgePhase> phase = culture_badge_phase(pop.age);
  if (!phase) return;
  const ui::Rect clip = ui.painter().clip_rect();
  const ui::Rect r = culture_badge_rect(pop.x, pop.y, *phase, w, h, clip);
  const f32 radius_pts = static_cast<f32>(ui::CornerRadius::clamp_round(4 * phase->size));
  const ui::CornerRadius radius = ui::CornerRadius::same(static_cast<u8>(radius_pts));
  const ui::Color32 own = ui::Color32::from_rgb(card->colour[0], card->colour[1], card->colour[2]);
  auto toward = [&](f32 t) {
    auto ch = [t](u8 base, u8 c) {
      return static_cast<u8>(std::clamp(std::round(base + (static_cast<f32>(c) - base) * t), 0.0f, 255.0f));
    };
    return ui::Color32::from_rgb(ch(16, own.r), ch(20, own.g), ch(32, own.b));
  };
  std::vector<ui::Shape> shapes;
  shapes.push_back(ui::RectShape{r, radius, ui::PANEL_FILL, {}});
  shapes.push_back(ui::gradient_polygon_mesh(rounded_rect_polygon(r, radius_pts), r.min.y, r.max.y, toward(0.27f),
                                             toward(0.09f)));
  shapes.push_back(ui::RectShape{r, radius, ui::TRANSPARENT, {1, status_tint(own, 200)}, ui::StrokeKind::Outside});
  const f32 card_h = r.height();
  const f32 side = 0.4f * card_h;
  const ui::Rect emblem = ui::Rect::from_min_size({r.center().x - side / 2, r.min.y + 0.08f * card_h}, {side, side});
  ui::paint_culture_sigil(shapes, emblem, pop.culture, ui::lerp_colour(own, ui::WHITE, 0.32f));
  ui::Painter& painter = ui.painter();
  const auto name = painter.layout_no_wrap(std::string(card->name), ui::display_font(11 * card_h / 92), STATUS_BRIGHT);
  shapes.push_back(ui::TextShape{{r.center().x - name->size().x / 2, emblem.max.y + 6 * card_h / 92}, name, STATUS_BRIGHT});
  const std::string_view power = card->passive_text;
  const std::string_view head = power.substr(0, power.find(':'));
  const auto galley = painter.layout(std::string(head), ui::body_font(10 * card_h / 92), MUTED, r.width() - 8 * card_h / 92);
  shapes.push_back(ui::TextShape{{r.center().x - galley->size().x / 2, emblem.max.y + 22 * card_h / 92}, galley, MUTED});
  // The badge leans back to level as it rises: a turn of 0.1 at its start, to
  // the left for odd cultures, seen from 1200 points away.
  const f32 lean = 0.1f * (1 - std::min(pop.age / 0.7f, 1.0f));
  const CardTilt tilt{.pivot = r.center(), .roll = pop.culture % 2 == 1 ? -lean : lean, .viewer_distance = 1200};
  painter.with_clip_rect(clip).extend(tilt_shapes(std::move(shapes), tilt, phase->alpha));
}

void menu_status_panel(ui::Ui& ui, const MenuLayout& layout, const MenuBackdrop& backdrop, f64 now,
                       bool no_battle_line) {
  if (!backdrop.hidden) {
    const bool shown = backdrop.fade > 0;
    if (layout.status_box) {
      const MenuBackdrop::Leader* leader = shown && backdrop.leader ? &*backdrop.leader : nullptr;
      realm_control_panel(ui, *layout.status_box, leader, layout.status_box->height() / 76, false);
    }
    if (layout.front_box) {
      const ui::Rect r = *layout.front_box;
      ui::paint_panel_box(status_box_style(10), ui.painter(), r);
      const f32 m = r.height() / 66;
      painted_label(ui, {r.min.x + 16 * m, r.min.y + 10 * m}, ui::Align2::left_top(), std::string(FRONT_STATUS),
                    ui::body_font(11), TITLE_DIM);
      const MenuBackdrop::FrontLine* line = shown && backdrop.front_line ? &*backdrop.front_line : nullptr;
      front_status_line(ui, {r.min.x + 16 * m, r.min.y + 28 * m}, ui::Align2::left_top(), ui::display_font(16), line);
    }
    if (backdrop.status.message && layout.status_mark) {
      ui::Painter painter = ui.painter();
      fading_message_right(painter, layout.status_mark->x, layout.status_mark->y, *backdrop.status.message, 12);
    }
    backdrop_captions(ui, backdrop);
    if (backdrop.culture_pop) culture_badge_pop(ui, *backdrop.culture_pop, 64, 92);
    // Without the status mark the line carries the latest message inline.
    if (!no_battle_line) battle_line(ui, layout.footer[0], backdrop, now, 11, true, !layout.status_mark);
  }
  const ui::Pos2 end = layout.footer[1];
  const ui::Rect line = version_line(ui.painter(), end.x, end.y, 12, MUTED);
  ui.interact(line, ui.id().with("version_line"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, platform::menu_version_line()));
}

void phone_menu_status_panel(ui::Ui& ui, const PhoneMenuLayout& layout, const MenuBackdrop& backdrop, f64 now,
                             bool no_battle_line) {
  if (backdrop.hidden) return;
  const f32 f = layout.scale;
  const bool shown = backdrop.fade > 0;
  const MenuBackdrop::Leader* leader = shown && backdrop.leader ? &*backdrop.leader : nullptr;
  if (layout.status_box) {
    const ui::Rect r = *layout.status_box;
    if (layout.compact) {
      ui::paint_panel_box(status_box_style(10), ui.painter(), r);
      const ui::FontId font = ui::display_font(12 * f);
      if (leader) {
        painted_label(ui, {r.min.x + 8 * f, r.min.y + 8 * f}, ui::Align2::left_top(), leader->name, font,
                      leader_tint(*leader));
        painted_label(ui, {r.max.x - 8 * f, r.min.y + 8 * f}, ui::Align2::right_top(), share_text(leader->share), font,
                      STATUS_BRIGHT);
      } else {
        painted_label(ui, {r.min.x + 8 * f, r.min.y + 8 * f}, ui::Align2::left_top(), std::string(NO_FIGURE), font,
                      MUTED);
      }
      bar(ui.painter(), r.min.x + 8 * f, r.max.x - 8 * f, r.max.y - 9 * f, f, leader, STATUS_BRIGHT);
    } else {
      realm_control_panel(ui, r, leader, f, true);
    }
  }
  if (layout.front_box) {
    const ui::Rect r = *layout.front_box;
    ui::paint_panel_box(status_box_style(6 * f), ui.painter(), r);
    const MenuBackdrop::FrontLine* line = shown && backdrop.front_line ? &*backdrop.front_line : nullptr;
    front_status_line(ui, {r.min.x + 8 * f, r.center().y}, ui::Align2::left_center(), ui::display_font(12 * f), line);
  }
  if (backdrop.status.message && layout.status_mark) {
    ui::Painter painter = ui.painter();
    fading_message_right(painter, layout.status_mark->x, layout.status_mark->y, *backdrop.status.message, 13 * f);
  }
  backdrop_captions(ui, backdrop);
  if (backdrop.culture_pop) culture_badge_pop(ui, *backdrop.culture_pop, 52 * f, 74 * f);
  if (!no_battle_line)
    battle_line(ui, {layout.footer.min.x, layout.footer.center().y}, backdrop, now, 12 * f, false, false);
}

ui::Rect menu_title_mark(ui::Ui& ui, ui::Pos2 pos, f32 size) {
  const auto galley = wordmark_layout(ui.ctx(), size);
  const ui::Vec2 extent = galley->size();
  soft_dot(ui.painter(), pos.x + extent.x - 0.3f * size, pos.y + extent.y / 2, 1.15f * size, ui::AMBER, 0.1f);
  ui.painter().galley(pos, galley, ui::LIGHT_TEXT);
  const ui::Rect rect{pos, pos + extent};
  ui.interact(rect, ui.id().with("title_mark"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, "VELMORA"));
  return rect;
}

}  // namespace wq::hud
