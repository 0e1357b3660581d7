#include "wq_hud/touchaim/cards.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/touchaim/tag.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_sim/cultures/heritage_figures.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/rules.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 TAG_WHITE = ui::Color32::from_packed(0xfff8f4f2);
constexpr ui::Color32 TAG_DIM = ui::Color32::from_packed(0xffdeccc4);
constexpr ui::Color32 TAG_GREY = ui::Color32::from_packed(0xffa68e84);
constexpr ui::Color32 TAG_RED = ui::Color32::from_packed(0xff5c5cff);
constexpr ui::Color32 TAG_GREEN = ui::Color32::from_packed(0xff6fe35e);
constexpr ui::Color32 TAG_CARD_FILL = ui::Color32::from_packed(0xe11c120e);
constexpr std::string_view DOT = " \u00b7 ";

ui::Color32 colour_of(const Rgba& c) { return ui::Color32::from_rgba_unmultiplied(c[0], c[1], c[2], c[3]); }

std::string card_troops(f64 n) { return game::format_compact_number(n); }

// One text of one font and colour, wrapped at `width` on at most `rows` rows.
std::shared_ptr<const ui::Galley> text_row(ui::Context& ctx, std::string text, ui::FontId font, ui::Color32 colour,
                                           f32 width, usize rows = std::numeric_limits<usize>::max()) {
  ui::LayoutJob job = ui::LayoutJob::simple(std::move(text), std::move(font), colour, width);
  job.wrap.max_rows = rows;
  return ctx.layout(std::move(job));
}

struct Chip {
  std::string_view word;
  ui::Color32 colour;
};

std::vector<Chip> route_and_danger_chips(const TargetPreview& odds, const TargetState& t) {
  std::vector<Chip> chips;
  const bool boat = odds.kind == PreviewKind::LandingBoat;
  const Chip sea{odds.trireme ? "TRIREME" : "SEA", TAG_WHITE};
  if (t.land_reach && !t.by_sea) {
    chips.push_back({"LAND", TAG_GREY});
    if (boat) chips.push_back(sea);
  } else if (boat || t.by_sea) {
    chips.push_back(sea);
  }
  if (odds.posts) chips.push_back({"POSTS", TAG_RED});
  if (odds.shield < 0) chips.push_back({"SHIELDED", TAG_RED});
  if (odds.breach) chips.push_back({"BREACH", TAG_GREEN});
  return chips;
}

}  // namespace

std::string counter_count_line(const TargetPreview& odds) {
  switch (odds.kind) {
    case PreviewKind::Reinforce: return fmt::format("{} vs {}", card_troops(odds.there + odds.sent), card_troops(odds.defenders));
    case PreviewKind::Counter:
      if (odds.sent <= 0) return fmt::format("cancels {}", card_troops(odds.cancelled));
      return fmt::format("cancels {} \u00b7 {} lands", card_troops(odds.cancelled), card_troops(odds.sent));
    case PreviewKind::Attack:
    case PreviewKind::LandingBoat: break;
  }
  return fmt::format("{} vs {}", card_troops(odds.sent), card_troops(odds.defenders));
}

TagCard counter_card(ui::Context& ctx, const TargetPreview& odds, const std::optional<Comparison>& comparison,
                     const Hud& hud, f32 s) {
  const f32 W = CARD_ROW_WIDTH * s;
  const OddsClass odds_word = odds_class(odds);
  const ui::Color32 class_colour = colour_of(odds_word.colour);
  const ui::FontId title = ui::display_font(16 * s);
  const ui::FontId body = ui::body_font(13 * s);
  TagCard card;
  card.colour = class_colour;

  std::vector<Chip> chips = route_and_danger_chips(odds, hud.target);
  const std::string_view prefix = odds.kind == PreviewKind::Counter     ? "COUNTER \u00b7 "
                                  : odds.kind == PreviewKind::Reinforce ? "REINFORCE \u00b7 "
                                                                        : "";
  for (;;) {
    ui::LayoutJob job;
    job.wrap.max_width = std::numeric_limits<f32>::infinity();
    if (!prefix.empty()) job.append(prefix, 0, ui::TextFormat::simple(title, TAG_WHITE));
    job.append(odds_word.word, 0, ui::TextFormat::simple(title, class_colour));
    for (const Chip& c : chips) job.append(fmt::format("{}{}", DOT, c.word), 0, ui::TextFormat::simple(body, c.colour));
    auto row = ctx.layout(std::move(job));
    if (row->size().x <= W || chips.empty()) {
      card.rows.push_back(std::move(row));
      break;
    }
    chips.pop_back();
  }

  ui::LayoutJob counts;
  counts.wrap.max_width = W;
  counts.append(counter_count_line(odds), 0, ui::TextFormat::simple(body, TAG_WHITE));
  counts.append(fmt::format("{}{}", DOT, odds.target_name), 0, ui::TextFormat::simple(body, TAG_DIM));
  card.rows.push_back(ctx.layout(std::move(counts)));

  if (odds.trireme)
    card.rows.push_back(text_row(ctx, fmt::format("trireme \u00b7 {} tiles a second \u00b7 Battery fire: {:.0f}%",
                     sim::TRIREME_STEPS_A_TICK * sim::TICKS_A_SECOND, sim::HARBOUR_BATTERY_TRIREME_HIT),
                                 body, TAG_WHITE, W));
  if (odds.air_factor && *odds.air_factor > 1)
    card.rows.push_back(text_row(ctx, fmt::format("AIR +{:.0f}%", (*odds.air_factor - 1) * 100), body, TAG_WHITE, W));
  if (comparison) card.rows.push_back(text_row(ctx, comparison->words, body, colour_of(comparison->colour), W));
  if (hud.target.confirm && !hud.quick_attack && hud.second_tap_hints < 4)
    card.rows.push_back(text_row(ctx, "Tap the target again to send", body, TAG_DIM, W));
  return card;
}

TagCard target_tag_lines(ui::Context& ctx, const TargetTag& tag, f32 s) {
  const f32 W = CARD_ROW_WIDTH * s;
  const ui::FontId title = ui::display_font(16 * s);
  const ui::FontId text = ui::body_font(15 * s);
  const ui::FontId small = ui::body_font(13 * s);
  TagCard card;
  // A head and the one-line texts keep to one row, cut with "…".
  const auto message = [&](std::string_view head, const std::string& body) {
    card.rows.push_back(text_row(ctx, std::string(head), title, TAG_RED, W, 1));
    card.rows.push_back(text_row(ctx, body, text, TAG_WHITE, W, 2));
    card.colour = TAG_RED;
  };
  if (const auto* r = std::get_if<tag::Refusal>(&tag)) {
    message("CAN'T SEND", r->text);
  } else if (const auto* f = std::get_if<tag::SendFailed>(&tag)) {
    message("NOT SENT", f->text);
  } else if (const auto* sent = std::get_if<tag::Sent>(&tag)) {
    const view::AttackPreview& p = sent->preview;
    card.rows.push_back(text_row(ctx, fmt::format("SENT {}", card_troops(p.troops)), title, TAG_GREEN, W, 1));
    // The hold words are wider than one row at this font: two rows at most.
    card.rows.push_back(text_row(ctx, sent_target_words(p), text, TAG_WHITE, W, 2));
    card.colour = TAG_GREEN;
  } else if (const auto* n = std::get_if<tag::Note>(&tag)) {
    const ui::Color32 colour = ui::Color32::from_packed(n->note.colour);
    card.rows.push_back(text_row(ctx, n->note.text, text, colour, W, 2));
    card.colour = colour;
  } else if (const auto* realm = std::get_if<tag::RealmTag>(&tag)) {
    card.rows.push_back(text_row(ctx, realm->name, title, TAG_WHITE, W - 12 * s, 1));
    card.rows.push_back(text_row(ctx, realm->strength.words, small, colour_of(realm->strength.colour), W, 1));
    if (realm->link) card.rows.push_back(text_row(ctx, *realm->link, small, TAG_WHITE, W, 2));
    card.rows.push_back(text_row(ctx, "Tap here: their card", small, TAG_DIM, W, 1));
    card.accent = true;
    card.accent_colour = realm->colour;
    card.colour = realm->colour;
  }
  return card;
}

ui::Vec2 card_size(const TagCard& card, f32 s) {
  if (card.rows.empty()) return {96 * s, 44 * s};
  f32 widest = 0, heights = 0;
  for (const auto& row : card.rows) {
    widest = std::max(widest, row->size().x);
    heights += row->size().y;
  }
  if (card.accent) widest += 12 * s;
  const usize n = card.rows.size();
  const f32 least = n == 1 ? 44 : n == 2 ? 48 : 64;
  return {std::clamp(23 * s + widest, 96 * s, 240 * s),
          std::max(12 * s + heights + 2 * s * static_cast<f32>(n - 1), least * s)};
}

void draw_tag_card(ui::Painter& painter, ui::Rect rect, const TagCard& card, ui::Color32 outline, f32 s, f32 strip) {
  const ui::CornerRadius radius = ui::CornerRadius::same(ui::CornerRadius::clamp_round(8 * s));
  painter.rect_filled(rect, radius, TAG_CARD_FILL);
  painter.rect_stroke(rect, radius, {1.5f * s, outline});
  f32 block = 0;
  for (const auto& row : card.rows) block += row->size().y;
  if (!card.rows.empty()) block += 2 * s * static_cast<f32>(card.rows.size() - 1);
  f32 y = (rect.min.y + rect.max.y - strip) / 2 - block / 2;
  const f32 x = rect.min.x + 13 * s;
  for (usize i = 0; i < card.rows.size(); ++i) {
    const auto& row = card.rows[i];
    f32 left = x;
    if (i == 0 && card.accent) {
      painter.circle_filled({x + 4 * s, y + row->size().y / 2}, 4 * s, card.accent_colour);
      left += 12 * s;
    }
    painter.galley({left, y}, row, TAG_WHITE);
    y += row->size().y + 2 * s;
  }
}

}  // namespace wq::hud
