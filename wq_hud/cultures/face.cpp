#include "wq_hud/cultures/face.h"

#include <algorithm>
#include <cmath>

#include "wq_base/panic.h"
#include "wq_hud/cultures/card_lines.h"
#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/colours.h"
#include "wq_hud/cultures/helpers.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud {

namespace {

u8 soft_channel(u8 c, f32 k) { return static_cast<u8>(std::clamp(std::lround((c - k) * 0.3F + k), 0L, 255L)); }

std::vector<ui::Pos2> glyph_points(ui::Pos2 c, f32 w, std::initializer_list<std::array<f32, 2>> offsets) {
  std::vector<ui::Pos2> out;
  for (const auto& o : offsets) out.push_back({c.x + o[0] * w, c.y + o[1] * w});
  return out;
}

// Decodes one UTF-8 character at `i`; returns its code point and moves `i` past it.
u32 next_code_point(std::string_view s, usize& i) {
  const u8 b = static_cast<u8>(s[i]);
  usize len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  if (i + len > s.size()) len = 1;
  u32 cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (usize k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<u8>(s[i + k]) & 0x3F);
  i += len;
  return cp;
}

// Letters and digits: ASCII ones, and any character outside ASCII counts as
// a letter (the card texts hold accented letters, dashes and dots; a dot or a
// dash after a unit does not reach this test in them).
bool alphanumeric(u32 cp) {
  if (cp < 0x80) return std::isalnum(static_cast<int>(cp)) != 0;
  return !(cp == 0xA0 || cp == 0xB7 || (cp >= 0x2000 && cp <= 0x206F));
}

}  // namespace

f32 animated_font_size(f32 size) { return std::round(size * 2) / 2; }

ui::Color32 face_soft_colour(ui::Color32 text) {
  return ui::Color32::from_rgb(soft_channel(text.r, 196), soft_channel(text.g, 204), soft_channel(text.b, 222));
}

std::pair<std::string, std::string> culture_card_caption(u8 culture) {
  if (culture == RANDOM_CARD) return {"Random", "Let the dice choose"};
  const CultureCard* card = culture_by_id(culture);
  if (card == nullptr) panic("a card has a def");
  return {std::string(card->name), std::string(card->motto)};
}

std::vector<std::string> culture_caption_titles(const std::vector<u8>& cultures) {
  std::vector<std::string> titles;
  titles.reserve(cultures.size());
  for (u8 culture : cultures) titles.push_back(culture_card_caption(culture).first);
  return titles;
}

CardFaceTexts card_face_texts(u8 culture) {
  const bool random = culture == RANDOM_CARD;
  const CultureCard* card = random ? nullptr : culture_by_id(culture);
  if (!random && card == nullptr) panic("a card has a def");
  const CultureCardLines l = culture_card_lines(random ? u8{0} : culture);
  CardFaceTexts t{.item_title = random ? std::string("Mystery") : std::string(item_kind_name(card->item)),
                  .item_body = l.power,
                  .passive = l.unit,
                  .unique = l.building,
                  .unique_note = l.extra,
                  .weakness = l.flaw,
                  .research = l.start,
                  .is_culture = !random};
  if (card != nullptr) {
    t.start_charges = card->start_charges;
    t.max_charges = card->max_charges;
  }
  return t;
}

void paint_glyph(std::vector<ui::Shape>& shapes, ui::Rect rect, u8 kind, ui::Color32 colour) {
  const f32 w = rect.width();
  const ui::Pos2 c = rect.center();
  auto fill = [&](std::vector<ui::Pos2> pts) { shapes.push_back(ui::PathShape{std::move(pts), true, colour, {}}); };
  switch (kind) {
    case 0:
      fill(glyph_points(c, w, {{-0.36F, -0.40F}, {0.36F, -0.40F}, {0.38F, 0.06F}, {0, 0.46F}, {-0.38F, 0.06F}}));
      break;
    case 1:
      fill(glyph_points(c, w, {{0, -0.5F}, {0.17F, 0}, {0, 0.5F}, {-0.17F, 0}}));
      fill(glyph_points(c, w, {{-0.5F, 0}, {0, -0.17F}, {0.5F, 0}, {0, 0.17F}}));
      break;
    case 3: {
      const f32 s = std::max(static_cast<f32>(std::lround(w / 5)), 2.0F) / 2;
      shapes.push_back(ui::CircleShape{c, 0.44F * w - s / 2, ui::TRANSPARENT, ui::Stroke{s, colour}});
      shapes.push_back(ui::CircleShape{c, 0.2F * w, colour, {}});
      break;
    }
    case 4:
      for (ui::Shape& s : ui::paint_icon(rect, ui::IconKind::Laboratory, colour)) shapes.push_back(std::move(s));
      break;
    default:
      fill(glyph_points(c, w, {{-0.42F, -0.34F}, {0.42F, -0.34F}, {0, 0.44F}}));
      break;
  }
}

std::string glue_number_units(std::string_view text) {
  // Split into characters first, so that "before" and "after" are characters.
  std::vector<std::pair<usize, usize>> chars;  // byte offset and length
  std::vector<u32> cps;
  for (usize i = 0; i < text.size();) {
    const usize at = i;
    cps.push_back(next_code_point(text, i));
    chars.emplace_back(at, i - at);
  }
  std::string out;
  out.reserve(text.size() + 4);
  for (usize k = 0; k < cps.size(); ++k) {
    const bool glue = cps[k] == ' ' && k > 0 && cps[k - 1] < 0x80 && std::isdigit(static_cast<int>(cps[k - 1])) &&
                      k + 1 < cps.size() && (cps[k + 1] == '%' || cps[k + 1] == 's' || cps[k + 1] == 'x') &&
                      (k + 2 == cps.size() || !alphanumeric(cps[k + 2]));
    if (glue) out += "\u00a0";
    else out.append(text.substr(chars[k].first, chars[k].second));
  }
  return out;
}

std::shared_ptr<const ui::Galley> layout_line_galley(ui::Context& ctx, std::string text, ui::FontId font,
                                                     ui::Color32 colour) {
  return ctx.layout(ui::LayoutJob::simple_singleline(std::move(text), font, colour));
}

std::shared_ptr<const ui::Galley> layout_text_galley(ui::Context& ctx, std::string text, ui::FontId font,
                                                     ui::Color32 colour, f32 wrap_width) {
  return ctx.layout(ui::LayoutJob::simple(std::move(text), font, colour, wrap_width));
}

std::shared_ptr<const ui::Galley> layout_centred_galley(ui::Context& ctx, std::string text, ui::FontId font,
                                                        ui::Color32 colour, f32 wrap_width) {
  ui::LayoutJob job = ui::LayoutJob::simple(std::move(text), font, colour, wrap_width);
  job.halign = ui::Align::Center;
  return ctx.layout(std::move(job));
}

CardFaceEnd paint_card_face(std::vector<ui::Shape>& shapes, ui::Context& ctx, ui::Rect card, const CardFaceStyle& style,
                            u8 culture) {
  const f32 w = card.width();
  const f32 u = style.unit;
  const f32 sp = style.spread;
  const f32 pad = std::max(0.1F * w, 12.0F);
  const f32 iw = w - 2 * pad;
  const f32 cx = (card.min.x + card.max.x) / 2;
  const ui::Color32 soft = face_soft_colour(style.text_colour);
  auto text_at = [&](ui::Pos2 p, const std::shared_ptr<const ui::Galley>& g, ui::Color32 colour) {
    shapes.push_back(ui::TextShape{p, g, colour, {}, 1, 0, 1});
  };
  f32 y = card.min.y + 0.28F * card.height() + 9 * u + sp / 2;
  const auto [title, line] = culture_card_caption(culture);
  const std::string upper = upper_title(culture);
  const auto tg = layout_centred_galley(ctx, upper, ui::display_font(animated_font_size(std::max(style.title_scale * u * 22, 12.5F))),
                                        FACE_WHITE, iw);
  text_at({cx, y}, tg, FACE_WHITE);
  y += tg->size().y + u;
  const CultureCard* record = culture == RANDOM_CARD ? nullptr : culture_by_id(culture);
  if (record != nullptr && !record->tagline.empty()) {
    const auto g = layout_centred_galley(ctx, std::string(record->tagline), ui::body_font(12), style.text_colour, iw);
    text_at({cx, y}, g, style.text_colour);
    y += g->size().y + 2 * u;
  }
  if (std::isinf(style.limit)) {
    const auto g = layout_centred_galley(ctx, line, ui::body_font(12), soft, iw);
    text_at({cx, y}, g, soft);
    y += g->size().y;
  }
  const f32 x0 = card.min.x + pad;
  y += 10 * u + sp;
  const CardFaceTexts t = card_face_texts(culture);
  const auto label = layout_line_galley(ctx, "ITEM", ui::body_font(12), style.text_colour);
  const auto item = layout_text_galley(ctx, t.item_title, ui::display_font(16), style.text_colour, iw - 16);
  const auto body = layout_text_galley(ctx, glue_number_units(t.item_body), ui::body_font(12), FACE_WHITE, iw - 16);
  const f32 lh = label->size().y;
  const f32 b = y + 8 + lh + u + item->size().y + u + body->size().y + 8;
  if (b > style.limit) return {y, y};
  const ui::Rect box{{x0, y}, {x0 + iw, b}};
  shapes.push_back(ui::RectShape{box, ui::CornerRadius::same(8), ui::rgba_premultiplied(style.accent, 46), {}});
  shapes.push_back(ui::RectShape{box, ui::CornerRadius::same(8), ui::TRANSPARENT,
                                 ui::Stroke{1.0F, ui::rgba_premultiplied(style.text_colour, 120)},
                                 ui::StrokeKind::Inside});
  text_at({x0 + 8, y + 8}, label, style.text_colour);
  if (t.is_culture && t.max_charges > 0) {
    const f32 r = std::max(3.6F * u, 3.0F);
    const f32 step = 2 * r + 4 * u;
    const f32 py = y + 8 + lh / 2;
    const f32 left = x0 + iw - 8 - static_cast<f32>(t.max_charges) * step + 4 * u;
    for (u8 k = 0; k < t.max_charges; ++k) {
      const ui::Pos2 c{left + static_cast<f32>(k) * step + r, py};
      if (k < t.start_charges) shapes.push_back(ui::CircleShape{c, r, style.text_colour, {}});
      else shapes.push_back(ui::CircleShape{c, r - 0.6F, ui::TRANSPARENT, ui::Stroke{1.3F, soft}});
    }
  }
  const f32 ty = y + 8 + lh + u;
  text_at({x0 + 8, ty}, item, style.text_colour);
  text_at({x0 + 8, ty + item->size().y + u}, body, FACE_WHITE);
  y = b + 9 * u + sp;
  BulletList list{.ctx = ctx, .shapes = shapes, .right = iw, .glyph = 12, .unit = u, .font = ui::body_font(12),
                  .gap = sp, .bottom = style.limit, .left = x0, .y = y};
  push_bullet_item(list, 0, t.passive, FACE_WHITE, style.text_colour);
  push_bullet_item(list, 1, t.unique, FACE_WHITE, style.text_colour);
  if (!t.unique_note.empty() && !list.overflow) {
    const auto g = layout_text_galley(ctx, glue_number_units(t.unique_note), ui::body_font(12), soft, iw - 12 - 7 * u);
    const f32 yn = list.y - (sp / 4 + 4 * u);
    if (yn + g->size().y <= style.limit) {
      text_at({x0 + 12 + 7 * u, yn}, g, soft);
      list.y = yn + g->size().y + 6 * u + sp / 2;
    }
  }
  push_bullet_item(list, 2, t.weakness, soft, soft);
  push_bullet_item(list, 4, t.research, FACE_WHITE, style.text_colour);
  return {list.y - sp / 2, 0};
}

}  // namespace wq::hud
