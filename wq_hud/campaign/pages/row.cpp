#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "wq_hud/campaign/pages/page.h"
#include "wq_hud/campaign/pages/texts.h"
#include "wq_hud/front/settings/rows.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud::campaign {

namespace {

using ui::Color32;
using ui::Pos2;

constexpr Color32 row_rgb(u32 v) { return Color32::from_rgb(u8(v >> 16), u8(v >> 8), u8(v)); }

constexpr std::array<u32, 7> ACCENTS = {0x1A2E26, 0x2C281A, 0x322C28, 0x1C2438, 0x16303C, 0x261E3A, 0x3A161C};

u8 capped_number(u8 number) { return number == 0 ? 1 : std::min<u8>(number, 7); }

struct CardLook {
  Color32 fill, outline, number_line, title, blurb, chip_text, chip_fill, chip_outline;
  f32 outline_width = 1;
};

CardLook card_look(RowLook look, bool hovered, bool pressed) {
  if (look == RowLook::Locked)
    return {row_rgb(0x141822), row_rgb(0x3A445C), row_rgb(0x848EA6), row_rgb(0x848EA6), row_rgb(0x848EA6),
            row_rgb(0x848EA6), row_rgb(0x141822), row_rgb(0x3A445C), 1.0f};
  const bool lit = hovered || pressed;
  const Color32 fill = pressed ? row_rgb(0x2E3850) : hovered ? row_rgb(0x262F43) : row_rgb(0x1E2536);
  const bool done = look == RowLook::Done;
  return {fill,
          lit ? row_rgb(0xFFB347) : row_rgb(0x3A445C),
          row_rgb(0xFFB347),
          row_rgb(0xF2F4F8),
          row_rgb(0xC4CCDE),
          done ? row_rgb(0xF2F4F8) : row_rgb(0x12141C),
          done ? row_rgb(0x543A16) : row_rgb(0xFFB347),
          row_rgb(0xFFB347),
          lit ? 1.8f : 1.0f};
}

Pos2 add(Pos2 p, f32 x, f32 y) { return {p.x + x, p.y + y}; }

}  // namespace

RowLook row_look(const ChapterState& state) {
  if (std::holds_alternative<ChapterLocked>(state)) return RowLook::Locked;
  return std::holds_alternative<ChapterDone>(state) ? RowLook::Done : RowLook::Open;
}

ui::Color32 chapter_accent(u8 number, bool locked) {
  const Color32 c = row_rgb(ACCENTS[capped_number(number) - 1]);
  if (!locked) return c;
  auto dim = [](u8 v) {
    const f32 x = std::round(static_cast<f32>(v) + (44.0f - static_cast<f32>(v)) * 0.72f);
    return static_cast<u8>(std::clamp(x, 0.0f, 255.0f));
  };
  return Color32::from_rgb(dim(c.r), dim(c.g), dim(c.b));
}

EmblemColours emblem_colours(u8 number, bool locked) {
  const Color32 accent = chapter_accent(number, locked);
  if (locked)
    return {accent, Color32::from_rgba_unmultiplied(0x67, 0x52, 0x34, 200), row_rgb(0x615333), row_rgb(0x333E30),
            row_rgb(0x3F4F36), row_rgb(0x384733), row_rgb(0x363B32), row_rgb(0x282928), row_rgb(0x252526), row_rgb(0x62625F)};
  return {accent, Color32::from_rgba_unmultiplied(0xFF, 0xB3, 0x47, 200), row_rgb(0xEBB946), row_rgb(0x466E3C),
          row_rgb(0x70A84E), row_rgb(0x568C46), row_rgb(0x4E6242), row_rgb(0x1C201E), row_rgb(0x141418), row_rgb(0xECECE2)};
}

f32 hat_growth(u8 number) { return 1.0f + 0.07f * static_cast<f32>(capped_number(number) - 1); }

u32 hat_stripes(u8 number) {
  const u8 k = capped_number(number);
  return k < 3 ? 0u : std::min<u32>(k - 2u, 4u);
}

std::vector<Pos2> arc_points(Pos2 centre, f32 rx, f32 ry) {
  std::vector<Pos2> out;
  out.reserve(13);
  for (int i = 0; i <= 12; ++i) {
    const f32 t = static_cast<f32>(i) * std::numbers::pi_v<f32> / 12.0f;
    out.push_back({centre.x + std::cos(t) * rx * 1.02f, centre.y + std::sin(t) * ry * 0.13f});
  }
  return out;
}

ui::Color32 lighten(ui::Color32 c, f32 share) {
  auto up = [share](u8 v) { return static_cast<u8>(std::round(v + (255.0f - v) * share)); };
  return Color32::from_rgb(up(c.r), up(c.g), up(c.b));
}

RowColumns row_columns(ui::Rect card, f32 s) {
  const f32 side = card.height() - 16 * s;
  const f32 text_left = card.min.x + 8 * s + side + 12 * s;
  const f32 chip_left = card.max.x - 8 * s - 156 * s;
  return {text_left, std::max(chip_left - 10 * s - text_left, 40.0f), chip_left};
}

void paint_chapter_emblem(ui::Painter& painter, ui::Rect square, u8 number, RowLook look) {
  const bool locked = look == RowLook::Locked;
  const EmblemColours k = emblem_colours(number, locked);
  const Pos2 c = square.center();
  const f32 R = square.width() / 2;
  const f32 thin = std::max(0.04f * R, 1.0f);
  std::vector<ui::Shape> shapes;
  auto fill = [&](std::vector<Pos2> points, Color32 colour) {
    shapes.push_back(ui::convex_polygon(std::move(points), colour, ui::Stroke{}));
  };
  auto seg = [&](Pos2 a, Pos2 b, f32 width, Color32 colour) {
    shapes.push_back(ui::line_segment(a, b, ui::Stroke{width, colour}));
  };
  auto disc = [&](Pos2 at, f32 radius, Color32 colour) {
    shapes.push_back(ui::circle_filled(at, radius, colour));
  };
  auto box = [&](ui::Rect r, f32 radius, Color32 colour) {
    shapes.push_back(ui::rect_filled(r, ui::CornerRadius::same(static_cast<u8>(std::round(radius))), colour));
  };
  box(square, 0.16f * R, k.accent);
  shapes.push_back(ui::rect_stroke(square, ui::CornerRadius::same(static_cast<u8>(std::round(0.16f * R))),
                                          ui::Stroke{thin, k.outline}));
  // The wreath: a stem on each side from 165 degrees up to 30, and its leaves.
  constexpr f32 DEG = std::numbers::pi_v<f32> / 180.0f;
  auto p = [&](f32 deg) { return Pos2{c.x + 0.74f * R * std::sin(deg * DEG), c.y - 0.74f * R * std::cos(deg * DEG)}; };
  for (const f32 side : {-1.0f, 1.0f}) {
    for (int j = 0; j < 8; ++j) seg(p(side * (165 - 16.875f * j)), p(side * (165 - 16.875f * (j + 1))), thin, k.stem);
    for (int n = 0; n < 8; ++n) {
      const f32 th = side * (165 - 16.875f * n) * DEG;
      const Pos2 b = p(side * (165 - 16.875f * n));
      const ui::Vec2 d{std::sin(th), std::cos(th)};
      const ui::Vec2 t{-side * std::cos(th), -side * std::sin(th)};
      const f32 L = 0.27f * R;
      for (int leaf = 0; leaf < 2; ++leaf) {
        const f32 sign = leaf == 0 ? -1.0f : 1.0f;
        const ui::Vec2 dir = ui::Vec2{t.x + sign * 0.615662f * d.x, t.y + sign * 0.615662f * d.y}.normalized();
        const ui::Vec2 q{-dir.y, dir.x};
        const Pos2 m = add(b, 0.5f * L * dir.x, 0.5f * L * dir.y);
        const bool light = (n % 2 == 0) == (leaf == 0);
        fill({b, add(m, 0.3f * L * q.x, 0.3f * L * q.y), add(b, L * dir.x, L * dir.y), add(m, -0.3f * L * q.x, -0.3f * L * q.y)},
             light ? k.leaf_light : k.leaf_dark);
      }
    }
  }
  disc({c.x, c.y + 0.99f * 0.74f * R}, 0.055f * R, k.gold);
  // The Marshal's hat, taller with every chapter.
  const f32 g = hat_growth(number);
  const f32 y0 = c.y + 0.1f * R, yA = y0 - 0.02f * R, yC = y0 + 0.12f * R, yT = y0 - 0.36f * R * g;
  fill({{c.x - 0.56f * R, yA}, {c.x + 0.56f * R, yA}, {c.x + 0.672f * R, yT}, {c.x - 0.672f * R, yT}}, k.crown);
  box(ui::Rect::from_center_size({c.x, yT}, {1.344f * R, 0.07f * R}), 0.03f * R, lighten(k.crown, locked ? 0.10f : 0.25f));
  for (u32 i = 1; i <= hat_stripes(number); ++i) {
    const f32 y = yA - 0.075f * R * static_cast<f32>(i);
    const f32 half = 0.56f * R * (1 + 0.2f * (yA - y) / (yA - yT));
    seg({c.x - half, y}, {c.x + half, y}, std::max(0.028f * R, 1.0f), k.gold);
  }
  box(ui::Rect{{c.x - 0.56f * R, yA}, {c.x + 0.56f * R, yC}}, 0, k.band);
  seg({c.x - 0.56f * R, yA}, {c.x + 0.56f * R, yA}, std::max(0.03f * R, 1.0f), k.gold);
  seg({c.x - 0.56f * R, yC}, {c.x + 0.56f * R, yC}, std::max(0.03f * R, 1.0f), k.gold);
  fill(arc_points({c.x, yC}, 0.56f * R, R), k.visor);
  disc({c.x, (yA + yC) / 2}, 0.085f * R, k.gold);
  disc({c.x, (yA + yC) / 2}, 0.04f * R, k.band);
  const u8 shown = number == 0 ? 1 : number;
  if (shown > 4) {
    const Pos2 p0{c.x + 0.196f * R, yT}, p1{c.x + 0.476f * R, yT - 0.34f * R};
    const Pos2 mid{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2};
    const f32 len = std::hypot(p1.x - p0.x, p1.y - p0.y);
    const ui::Vec2 q{-(p1.y - p0.y) / len, (p1.x - p0.x) / len};
    fill({p0, add(mid, 0.07f * R * q.x, 0.07f * R * q.y), p1, add(mid, -0.07f * R * q.x, -0.07f * R * q.y)}, k.plume);
  }
  if (shown > 6)
    for (const f32 x : {c.x - 0.336f * R, c.x, c.x + 0.336f * R})
      fill({{x - 0.07f * R, yT}, {x + 0.07f * R, yT}, {x, yT - 0.15f * R}}, k.gold);
  // The badge at the square's lower right.
  const Pos2 P{square.max.x - 0.26f * R, square.max.y - 0.26f * R};
  if (locked) {
    disc(P, 0.22f * R, Color32::from_rgba_unmultiplied(0, 0, 0, 190));
    const Color32 grey = row_rgb(0xBEBEBE);
    const f32 w = std::max(0.045f * R, 1.2f);
    seg(add(P, -0.066f * R, -0.024f * R), add(P, -0.066f * R, -0.12f * R), w, grey);
    seg(add(P, 0.066f * R, -0.024f * R), add(P, 0.066f * R, -0.12f * R), w, grey);
    seg(add(P, -0.066f * R, -0.12f * R), add(P, 0.066f * R, -0.12f * R), w, grey);
    box(ui::Rect::from_center_size(add(P, 0, 0.042f * R), {0.216f * R, 0.156f * R}), 2, grey);
  } else if (look == RowLook::Done) {
    disc(P, 0.22f * R, row_rgb(0x5EE36F));
    const f32 w = std::max(0.06f * R, 1.5f);
    const Pos2 knee = add(P, -0.03f * R, 0.09f * R);
    seg(add(P, -0.12f * R, 0), knee, w, row_rgb(0x12141C));
    seg(knee, add(P, 0.12f * R, -0.084f * R), w, row_rgb(0x12141C));
  }
  painter.extend(std::move(shapes));
}

bool campaign_page_row(ui::Ui& ui, const Chapter& chapter, const ChapterState& state, f32 s, f32 w) {
  const RowLook look = row_look(state);
  const bool active = look != RowLook::Locked;
  const ui::Id id = ui.id().with("campaign_row").with(chapter.mission);
  const auto [rect, space] = ui.allocate_exact_size({w, 76 * s}, ui::Sense::hover());
  const ui::Response r = ui.interact(rect, id, active ? ui::Sense::click() : ui::Sense::hover());
  const bool hovered = active && r.hovered();
  const bool pressed = active && r.is_pointer_button_down_on();
  if (active) {
    r.widget_info(ui::WidgetInfo::labeled(
        ui::WidgetType::Button, ui.is_enabled(),
        fill_template(campaign_text("campaign.chapter_up"),
                      {{"n", fmt::format("{}", chapter.number)}, {"title", chapter.title}})));
    if (hovered || pressed) ui.ctx().output().cursor_icon = ui::CursorIcon::PointingHand;
  }
  const CardLook k = card_look(look, hovered, pressed);
  ui::Painter& painter = ui.painter();
  const ui::CornerRadius corner = ui::CornerRadius::same(static_cast<u8>(std::clamp(std::round(10 * s), 0.0f, 255.0f)));
  painter.rect_filled(rect, corner, k.fill);
  painter.rect_stroke(rect, corner, ui::Stroke{k.outline_width, k.outline});
  if (active) ui::paint_focus_ring(ui, r, rect, std::round(10 * s), s != 1.0f, s, chapter.title, false);

  const f32 side = rect.height() - 16 * s;
  paint_chapter_emblem(painter, ui::Rect::from_min_size({rect.min.x + 8 * s, rect.min.y + 8 * s}, {side, side}),
                       chapter.number, look);

  const RowColumns cols = row_columns(rect, s);
  ui::Context& ctx = ui.ctx();
  const auto number_line = ctx.layout_wrapped(fill_template(campaign_text("campaign.chapter_of"), {{"n", fmt::format("{}", chapter.number)}}),
                                      ui::body_font(12 * s), k.number_line, cols.text_width);
  const auto title = ctx.layout_wrapped(chapter.title, ui::display_font(17 * s), k.title, cols.text_width);
  const std::string blurb_key = fmt::format("campaign.blurb{}", blurb_number(chapter.number));
  const auto blurb = ctx.layout_wrapped(std::string(campaign_text(blurb_key)), ui::body_font(12.5f * s), k.blurb, cols.text_width);
  const f32 block = number_line->size().y + title->size().y + blurb->size().y + 4 * s;
  f32 y = rect.center().y - block / 2;
  painted_label(ui, {cols.text_left, y}, number_line, k.number_line, id.with("number"));
  y += number_line->size().y + 2 * s;
  painted_label(ui, {cols.text_left, y}, title, k.title, id.with("title"));
  y += title->size().y + 2 * s;
  painted_label(ui, {cols.text_left, y}, blurb, k.blurb, id.with("blurb"));

  const auto status = ctx.layout_wrapped(chapter_status_text(state), ui::body_font(12 * s), k.blurb, 156 * s);
  const f32 chip_top = rect.center().y - (28 * s + 4 * s + status->size().y) / 2;
  const ui::Rect chip{{cols.chip_left, chip_top}, {cols.chip_left + 156 * s, chip_top + 28 * s}};
  const ui::CornerRadius chip_corner = ui::CornerRadius::same(static_cast<u8>(std::clamp(std::round(8 * s), 0.0f, 255.0f)));
  painter.rect_filled(chip, chip_corner, k.chip_fill);
  painter.rect_stroke(chip, chip_corner, ui::Stroke{1.0f, k.chip_outline});
  const std::string_view chip_key = look == RowLook::Open ? "campaign.play" : look == RowLook::Done ? "campaign.replay" : "campaign.locked";
  const auto chip_text = ctx.layout_no_wrap(std::string(campaign_text(chip_key)), ui::body_font(14 * s), k.chip_text);
  painted_label(ui, {chip.center().x - chip_text->size().x / 2, chip.center().y - chip_text->size().y / 2}, chip_text,
                k.chip_text, id.with("chip"));
  painted_label(ui, {chip.center().x - status->size().x / 2, chip.max.y + 4 * s}, status, k.blurb, id.with("status"));
  return active && r.clicked();
}

}  // namespace wq::hud::campaign
