#include "wq_hud/research/phone_header.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "wq_game/texts/phone_texts.h"
#include "wq_hud/research/emblem.h"
#include "wq_hud/research/header.h"
#include "wq_hud/research/icons.h"
#include "wq_hud/research/lanes.h"
#include "wq_hud/research/texts.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/research.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud::research {

namespace {

constexpr ui::Color32 PHONE_HEADER_FILL = ui::Color32::from_rgb(30, 37, 54);
constexpr ui::Color32 PHONE_HEADER_HOVER_FILL = ui::Color32::from_rgb(47, 54, 70);
constexpr ui::Color32 PHONE_HEADER_GREY = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 PHONE_HEADER_BADGE = ui::Color32::from_rgb(14, 18, 32);
constexpr ui::Color32 PHONE_PILL_HOVER = ui::Color32::from_rgb(44, 68, 91);
constexpr ui::Color32 PHONE_NO_CULTURE = ui::Color32::from_rgb(255, 179, 71);
constexpr usize PHONE_TITLE_LIMIT = 25;

// The four forms of the row, widest first.
constexpr std::array<PhoneHeaderForm, 4> PHONE_HEADER_FORMS{{
    {.title_chip = true, .labs_count = false, .short_counts = false, .badge_room = true},
    {.title_chip = false, .labs_count = false, .short_counts = false, .badge_room = true},
    {.title_chip = false, .labs_count = false, .short_counts = true, .badge_room = true},
    {.title_chip = false, .labs_count = true, .short_counts = true, .badge_room = true},
}};

ui::CornerRadius phone_header_round(f32 s) {
  return ui::CornerRadius::same(static_cast<u8>(std::clamp(std::round(8 * s), 0.0f, 255.0f)));
}

f32 phone_header_width(ui::Painter& p, f32 s, std::string_view text, f32 size) {
  return phone_header_text(p, s, text, size, ui::LIGHT_TEXT)->size().x;
}

void phone_header_text_at(ui::Painter& p, f32 s, f32 x, f32 mid, std::string_view text, f32 size, ui::Color32 colour) {
  auto g = phone_header_text(p, s, text, size, colour);
  p.galley({x, mid - g->size().y / 2}, g, colour);
}

void phone_header_icon(ui::Painter& p, ui::Pos2 centre, f32 side, u8 icon, ui::Color32 colour) {
  if (icon >= 49) return;
  ui::draw_icon(p, ui::Rect::from_center_size(centre, {side, side}), static_cast<ui::IconKind>(icon), colour);
}

// The title chip's words: the realm's own line when short, else the culture's
// research note when short, else the culture's name.
std::optional<std::string> phone_title_text(const sim::Match& match, u16 realm, const ResearchHeader& header) {
  if (!header.culture_line) return std::nullopt;
  if (char_count(*header.culture_line) < PHONE_TITLE_LIMIT) return header.culture_line;
  if (const std::optional<std::string> note = culture_research_speed_text(match, realm);
      note && !header.sandbox && char_count(*note) < PHONE_TITLE_LIMIT)
    return note;
  return std::string(sim::culture_name(static_cast<u8>(sim::realm_culture(match, realm))));
}

}  // namespace

std::string_view short_project_name(std::string_view name) {
  constexpr std::array<std::pair<std::string_view, std::string_view>, 4> shorter{{
      {"Alpine Engineering", "Alpine Eng."},
      {"Propaganda Satellite", "Propaganda"},
      {"Strategic Air Command", "Air Command"},
      {"Shipwrights of Salamis", "Shipwrights"},
  }};
  for (const auto& [full, brief] : shorter)
    if (name == full) return brief;
  return name;
}

void research_count_badge(ui::Painter& painter, ui::Pos2 centre, f32 radius, f32 font_size, u64 count, ui::Color32 text,
                          ui::Color32 fill) {
  if (!(painter.opacity() > 0)) return;
  painter.circle_filled(centre, radius, fill);
  painter.text(centre, ui::Align2::center_center(), fmt::format("{}", count), ui::body_font(font_size), text);
}

std::pair<std::string, ui::Color32> phone_labs_count(const sim::Match& match, u16 realm) {
  const u32 n = sim::count_labs(match, realm);
  if (n == 0) return {"No lab yet", ui::WARNING_RED};
  if (n >= 4) return {fmt::format("{} \u00b7 top", n), ui::LIGHT_TEXT};
  return {fmt::format("{0} \u00b7 \u00d7{0}", n), ui::LIGHT_TEXT};
}

std::shared_ptr<const ui::Galley> phone_header_text(ui::Painter& painter, f32 s, std::string_view text, f32 size,
                                                    ui::Color32 colour) {
  return painter.layout_no_wrap(std::string(text), ui::body_font(size * s), colour);
}

PhoneTitleBlock research_title_block(ui::Painter& painter, const PhoneHeaderBand& band, bool road) {
  const f32 s = band.s;
  const f32 c = (band.top + band.bottom) / 2;
  const f32 x = band.left + 4 * s;
  auto title = painter.layout_no_wrap("Research", ui::display_font(road ? std::max(16 * s, 12.0f) : 18 * s), ui::LIGHT_TEXT);
  const f32 h1 = title->size().y;
  PhoneTitleBlock block;
  block.road = road;
  if (road) {
    auto label = painter.layout_no_wrap("YOUR ROAD", ui::display_font(std::max(12 * s, 12.0f)), ui::LIGHT_TEXT);
    const f32 h2 = label->size().y;
    const f32 top = c - (h1 + h2 + s) / 2;
    block.title = ui::Rect::from_min_size({x, top}, title->size());
    block.road_label = ui::Rect::from_min_size({x, top + h1 + s}, label->size());
    block.right = std::max(block.title.max.x, block.road_label.max.x);
  } else {
    block.title = ui::Rect::from_min_size({x, c - h1 / 2}, title->size());
    block.right = block.title.max.x;
  }
  return block;
}

PhoneHeaderPlan phone_header_layout(ui::Painter& painter, const PhoneHeaderBand& band, const sim::Match& match, u16 realm,
                                    const ResearchHeader& header) {
  const f32 s = band.s;
  const f32 c = (band.top + band.bottom) / 2;
  const bool road = culture_road(realm, match).has_value();
  const f32 start = research_title_block(painter, band, road).right + 14 * s;
  const std::optional<std::string> title = phone_title_text(match, realm, header);
  const usize waiting = header.waiting_kinds.size();
  const std::string learning = header.project == 255 ? std::string()
                                                     : fmt::format("{} {}", short_project_name(header.project_name),
                                                                   clock_text(header.time_left));
  PhoneHeaderPlan plan;
  for (usize a = 0; a < PHONE_HEADER_FORMS.size(); ++a) {
    const PhoneHeaderForm& form = PHONE_HEADER_FORMS[a];
    PhoneHeaderPlan p;
    p.form = a;
    p.switches = form;
    p.middle = c;
    p.title = title;
    p.learning_text = learning;
    p.counts_text = header.known_paths_text;
    if (form.short_counts) p.counts_text = game::remove_all(game::remove_all(p.counts_text, "Known "), "Paths ");
    const f32 counts_left = band.right - 6 * s - phone_header_width(painter, s, p.counts_text, 12);
    p.counts_x = counts_left;
    if (form.labs_count) std::tie(p.labs_text, p.labs_colour) = phone_labs_count(match, realm);
    else std::tie(p.labs_text, p.labs_colour) = std::pair{header.labs_text, header.labs_colour};

    std::vector<std::pair<PhoneChipKind, f32>> widths;
    const bool title_chip = form.title_chip && title.has_value();
    if (header.sandbox) {
      widths.emplace_back(PhoneChipKind::Sandbox, phone_header_width(painter, s, SANDBOX_TEXT, 13) + 42 * s);
      if (title_chip) widths.emplace_back(PhoneChipKind::Title, phone_header_width(painter, s, *title, 12) + 20 * s);
    } else {
      widths.emplace_back(PhoneChipKind::Labs, phone_header_width(painter, s, p.labs_text, 13) + 42 * s);
      if (title_chip) widths.emplace_back(PhoneChipKind::Title, phone_header_width(painter, s, *title, 12) + 20 * s);
      if (header.project == 255) {
        widths.emplace_back(PhoneChipKind::LabsIdle, phone_header_width(painter, s, LABS_IDLE_TEXT, 13) + 20 * s);
      } else {
        const f32 badge = form.badge_room && !header.queue_names.empty() ? 26 * s : 0;
        widths.emplace_back(PhoneChipKind::Learning, phone_header_width(painter, s, learning, 13) + 52 * s + badge);
      }
      widths.emplace_back(PhoneChipKind::Treasury, phone_header_width(painter, s, header.gold_text, 13) + 42 * s);
    }
    f32 limit = counts_left;
    std::optional<ui::Rect> pill;
    if (waiting > 0) {
      p.waiting_text = waiting_paths_text(waiting);
      const f32 w = phone_header_width(painter, s, p.waiting_text, 12) + 38 * s;
      const f32 right = counts_left - 8 * s;
      pill = ui::Rect{{right - w, c - 17 * s}, {right, c + 17 * s}};
      limit = pill->min.x;
    }
    f32 x = start;
    for (const auto& [kind, w] : widths) {
      p.chips.push_back({kind, ui::Rect{{x, c - 17 * s}, {x + w, c + 17 * s}}});
      x += w + 8 * s;
    }
    if (pill) p.chips.push_back({PhoneChipKind::Waiting, *pill});
    p.fits = x <= limit;
    plan = std::move(p);
    if (plan.fits) break;
  }
  return plan;
}

void header_chip(ui::Painter& painter, f32 s, ui::Rect rect, f32 left_inset, f32 icon_size, u8 icon,
                 ui::Color32 icon_colour, std::string_view text, ui::Color32 text_colour, f32 flash) {
  ui::Stroke outline{1, ui::RIM};
  if (flash > 0) {
    outline = {1.5f, ui::rgba_premultiplied(ui::WARNING_RED, static_cast<u8>(std::clamp(std::round(flash * 255), 0.0f, 255.0f)))};
    icon_colour = ui::WARNING_RED;
  }
  painter.rect(rect, phone_header_round(s), ui::lerp_colour(PHONE_HEADER_FILL, ui::WARNING_RED, 0.5f * flash), outline);
  phone_header_icon(painter, {rect.min.x + left_inset + icon_size / 2, rect.center().y}, icon_size, icon, icon_colour);
  phone_header_text_at(painter, s, rect.min.x + left_inset + icon_size + 6 * s, rect.center().y, text, 13, text_colour);
}

void paint_phone_research_header(ui::Painter& painter, const PhoneHeaderBand& band, const sim::Match& match, u16 realm,
                                 const ResearchHeader& header, const PhoneHeaderPlan& plan, f32 labs_flash,
                                 f32 treasury_flash, std::optional<PhoneChipKind> hovered, f64 now) {
  const f32 s = band.s;
  const bool road = culture_road(realm, match).has_value();
  const PhoneTitleBlock block = research_title_block(painter, band, road);
  painter.galley(block.title.min,
                 painter.layout_no_wrap("Research", ui::display_font(road ? std::max(16 * s, 12.0f) : 18 * s), ui::LIGHT_TEXT),
                 ui::LIGHT_TEXT);
  const u8 culture = static_cast<u8>(sim::realm_culture(match, realm));
  const ui::Color32 accent = sim::culture_by_id(culture) != nullptr ? culture_colour(culture) : PHONE_NO_CULTURE;
  const f32 pulse = static_cast<f32>(0.7 + 0.3 * (0.5 + 0.5 * std::sin(std::numbers::pi * now)));
  const f32 mid = plan.middle;
  for (const PhoneHeaderChip& chip : plan.chips) {
    const ui::Rect r = chip.rect;
    const bool over = hovered == chip.kind;
    switch (chip.kind) {
      case PhoneChipKind::Labs:
        header_chip(painter, s, r, 10 * s, 16 * s, 9, PHONE_HEADER_GREY, plan.labs_text, plan.labs_colour, labs_flash);
        break;
      case PhoneChipKind::Sandbox: header_chip(painter, s, r, 10 * s, 16 * s, 9, ui::OK_GREEN, SANDBOX_TEXT, ui::OK_GREEN, 0); break;
      case PhoneChipKind::Title: {
        const auto scaled = [&](u8 alpha) {
          const auto ch = [&](u8 v) { return static_cast<u8>(std::round(v * alpha / 255.0f)); };
          return ui::Color32{ch(accent.r), ch(accent.g), ch(accent.b), alpha};
        };
        painter.rect(r, phone_header_round(s), scaled(46), {1, scaled(150)});
        phone_header_text_at(painter, s, r.min.x + 10 * s, mid, plan.title.value_or(""), 12,
                             ui::lerp_colour(accent, ui::Color32::from_rgb(255, 255, 255), 0.32f));
        break;
      }
      case PhoneChipKind::Learning: {
        if (header.project == 255) break;
        painter.rect(r, phone_header_round(s), over ? PHONE_HEADER_HOVER_FILL : PHONE_HEADER_FILL, {1, ui::RIM});
        const ui::Pos2 centre{r.min.x + 22 * s, mid};
        painter.circle_stroke(centre, 12 * s, {2 * s, ui::RIM});
        const f32 f = std::clamp(header.progress, 0.0f, 1.0f);
        const u32 n = std::max(static_cast<u32>(std::ceil(48 * f)), 2u);
        painter.line(collect_index_range(f, n, centre, 12 * s), {2 * s, ui::LIGHT_TEXT});
        if (!paint_heritage_emblem(painter, ui::Rect::from_center_size(centre, {15 * s, 15 * s}), match, realm, header.project))
          phone_header_icon(painter, centre, 15 * s, project_icon_ids(header.project), ui::LIGHT_TEXT);
        auto text = phone_header_text(painter, s, plan.learning_text, 13, ui::LIGHT_TEXT);
        painter.galley({r.min.x + 42 * s, mid - text->size().y / 2}, text, ui::LIGHT_TEXT);
        if (plan.switches.badge_room && !header.queue_names.empty()) {
          research_count_badge(painter, {r.min.x + 42 * s + text->size().x + 16 * s, mid}, 10 * s, 12 * s,
                               header.queue_names.size(), PHONE_HEADER_GREY, PHONE_HEADER_BADGE);
        }
        break;
      }
      case PhoneChipKind::LabsIdle:
        painter.rect(r, phone_header_round(s), PHONE_HEADER_FILL, {1, ui::RIM});
        phone_header_text_at(painter, s, r.min.x + 10 * s, mid, LABS_IDLE_TEXT, 13, ui::DIM_TEXT);
        break;
      case PhoneChipKind::Treasury:
        header_chip(painter, s, r, 10 * s, 16 * s, 15, ui::GOLD, header.gold_text, ui::LIGHT_TEXT, treasury_flash);
        break;
      case PhoneChipKind::Waiting: {
        const f32 before = painter.opacity();
        painter.set_opacity(before * pulse);
        painter.rect(r, phone_header_round(s), over ? PHONE_PILL_HOVER : ui::DEEP_BLUE, {1, ui::SKY_BLUE});
        const ui::Pos2 d{r.min.x + 16 * s, mid};
        painter.polygon({{d.x, d.y - 6 * s}, {d.x + 6 * s, d.y}, {d.x, d.y + 6 * s}, {d.x - 6 * s, d.y}},
                        ui::rgba_premultiplied(ui::SKY_BLUE, 60), {1.5f, ui::SKY_BLUE});
        phone_header_text_at(painter, s, r.min.x + 28 * s, mid, plan.waiting_text, 12, ui::SKY_BLUE);
        painter.set_opacity(before);
        break;
      }
    }
  }
  phone_header_text_at(painter, s, plan.counts_x, mid, plan.counts_text, 12, ui::DIM_TEXT);
}

}  // namespace wq::hud::research
