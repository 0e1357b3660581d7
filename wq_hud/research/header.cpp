#include "wq_hud/research/header.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "wq_base/panic.h"
#include "wq_game/texts/numbers.h"
#include "wq_game/texts/unit_names.h"
#include "wq_hud/research/emblem.h"
#include "wq_hud/research/icons.h"
#include "wq_hud/research/lanes.h"
#include "wq_hud/research/texts.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/research.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud::research {

namespace {

constexpr ui::Color32 HEADER_PANEL = ui::Color32::from_rgb(30, 37, 54);
constexpr ui::Color32 HEADER_CHIP = ui::Color32::from_rgb(14, 18, 32);
constexpr ui::Color32 HEADER_BODY_GREY = ui::Color32::from_rgb(196, 204, 222);

// The building kinds with paths in the header's order.
constexpr std::array<sim::UnitKind, 8> HEADER_PATH_KINDS{
    sim::UnitKind::City,        sim::UnitKind::Factory,     sim::UnitKind::Port,        sim::UnitKind::Airport,
    sim::UnitKind::DefensePost, sim::UnitKind::SamLauncher, sim::UnitKind::MissileSilo, sim::UnitKind::Laboratory};

ui::CornerRadius header_round(f32 r) { return ui::CornerRadius::same(static_cast<u8>(std::clamp(std::round(r), 0.0f, 255.0f))); }

f32 header_width(ui::Painter& p, f32 s, std::string_view text, f32 base) {
  return research_header_text(s, p, text, base, ui::LIGHT_TEXT)->size().x;
}

void header_icon(ui::Painter& p, ui::Pos2 centre, f32 side, u8 icon, ui::Color32 colour) {
  if (icon >= 49) return;
  ui::draw_icon(p, ui::Rect::from_center_size(centre, {side, side}), static_cast<ui::IconKind>(icon), colour);
}

void header_text_at(ui::Painter& p, f32 s, f32 x, f32 mid, std::string_view text, f32 base, ui::Color32 colour) {
  auto g = research_header_text(s, p, text, base, colour);
  p.galley({x, mid - g->size().y / 2}, g, colour);
}

void header_panel(ui::Painter& p, f32 s, ui::Rect r) {
  p.rect(r, header_round(8 * s), HEADER_PANEL, {1, ui::RIM});
}

bool visible_heritage(const sim::Match& match, sim::Culture culture) {
  return !match.settings.part3_off.heritage && sim::culture_heritage(culture) != nullptr;
}

}  // namespace

std::pair<std::string, ui::Color32> labs_status_line(const sim::Match& match, u16 realm) {
  const u32 n = std::min(sim::count_labs(match, realm), sim::LAB_LEVEL_CAP);
  if (n == 0) return {"No lab yet \u2013 build one", ui::WARNING_RED};
  if (n == sim::LAB_LEVEL_CAP) return {fmt::format("Labs {} \u00b7 top speed", n), ui::LIGHT_TEXT};
  return {fmt::format("Labs {} \u00b7 speed \u00d7{}", n, n), ui::LIGHT_TEXT};
}

void pulse_ring(ui::Painter& painter, ui::Rect rect, f32 s, f32 t) {
  const f32 fade = std::min(1.0f, std::max(0.0f, 1.0f - t));
  const f32 phase = 2 * t - std::floor(2 * t);
  const f32 e = (12 * phase + 2) * s;
  const auto alpha = [](f32 a) { return static_cast<u8>(std::clamp(a, 0.0f, 255.0f)); };
  const ui::Color32 outer = ui::rgba_premultiplied(ui::SKY_BLUE, alpha((1 - phase) * 230 * fade));
  const ui::Color32 inner = ui::rgba_premultiplied(ui::SKY_BLUE, alpha(255 * fade));
  if (outer.a > 0) painter.rect_stroke(rect.expand(e), header_round(e + 10 * s), {3 * s, outer});
  if (inner.a > 0) painter.rect_stroke(rect.expand(s), header_round(10 * s), {2 * s, inner});
}

std::shared_ptr<const ui::Galley> research_header_text(f32 scale, ui::Painter& painter, std::string_view text, f32 base,
                                                      ui::Color32 colour) {
  const std::array<f32, 2> floors{11.5f, 11.0f};
  const f32 least = floors[base < 13 ? 1 : 0];
  const f32 product = scale * base;
  const f32 size = std::isnan(product) ? least : std::max(product, least);
  return painter.layout_no_wrap(std::string(text), ui::body_font(size), colour);
}

std::string waiting_paths_text(usize n) { return fmt::format("{} path{} waiting", n, n == 1 ? "" : "s"); }

std::string learning_text(const ResearchHeader& header) {
  return fmt::format("{} {}", header.project_name, clock_text(header.time_left));
}

ResearchHeader build_research_header(const sim::Match& match, u16 realm) {
  WQ_ASSERT(realm < match.realm_rules.size() && realm < match.players.size(), "the header's realm is a realm of the match");
  const sim::RealmRules& r = match.realm_rules[realm];
  const sim::Culture culture = sim::realm_culture(match, realm);
  ResearchHeader h;
  if (r.current != sim::NO_BYTE && r.current < sim::TECH_COUNT) {
    const auto tech = static_cast<sim::TechId>(r.current);
    h.project = r.current;
    h.project_name = std::string(sim::research_project_name(tech, culture));
    h.time_left = sim::research_time_for(match, realm, tech);
    const u32 base = std::max(sim::research_project_info(tech).ticks, 1u);
    h.progress = static_cast<f32>(static_cast<f64>(r.progress) / static_cast<f64>(base));
  }
  h.sandbox = match.settings.instant_research;
  std::tie(h.labs_text, h.labs_colour) = labs_status_line(match, realm);
  h.no_lab = !h.sandbox && sim::count_labs(match, realm) == 0;

  const std::optional<std::string> speed = culture_research_speed_text(match, realm);
  if (visible_heritage(match, culture)) {
    const sim::HeritageProject* heritage = sim::culture_heritage(culture);
    const std::string_view name = sim::culture_name(static_cast<u8>(culture));
    std::string line = fmt::format("{} \u00b7 {}", name,
                                   game::unit_kind_names[static_cast<usize>(sim::pick_building(heritage->path))]);
    if (speed) line += speed->starts_with(name) ? speed->substr(name.size()) : " \u00b7 " + *speed;
    h.culture_line = std::move(line);
  } else {
    h.culture_line = speed;
  }
  for (u8 q : r.queue) h.queue_names.emplace_back(sim::research_project_name(static_cast<sim::TechId>(q), culture));
  h.gold_text = game::format_compact_number(match.players[realm].gold);

  u32 chosen = 0, with_paths = 0;
  for (sim::UnitKind kind : HEADER_PATH_KINDS) {
    const std::array<u8, 3> paths = sim::kind_picks_in_match(match, kind);
    if (sim::realm_pick_choice(match, realm, kind) != sim::NO_BYTE) ++chosen;
    if (paths[0] == sim::NO_BYTE) continue;
    ++with_paths;
    const bool open = std::any_of(paths.begin(), paths.end(), [&](u8 p) {
      return p != sim::NO_BYTE && !sim::pick_open_for(match, realm, static_cast<sim::PickKind>(p));
    });
    if (open) h.waiting_kinds.push_back(static_cast<u8>(kind));
  }
  const bool heritage = visible_heritage(match, culture);
  u32 known = 0, visible = 0;
  for (u8 p = 0; p < sim::TECH_COUNT; ++p) {
    if (p == HERITAGE && !heritage) continue;
    ++visible;
    known += (r.research >> p) & 1u;
  }
  h.known_paths_text = fmt::format("Known {}/{} \u00b7 Paths {}/{}", known, visible, chosen, with_paths);
  return h;
}

std::vector<HeaderPiece> place_header_pieces(const std::vector<std::pair<HeaderPieceKind, f32>>& widths, f32 left, f32 top,
                                             f32 height, f32 s) {
  std::vector<HeaderPiece> pieces;
  f32 x = left;
  for (const auto& [kind, w] : widths) {
    pieces.push_back({kind, ui::Rect{{x, top}, {x + w, top + height}}});
    x += w + 12 * s;
  }
  return pieces;
}

HeaderPlan plan_research_header(ui::Painter& painter, const ResearchLayout& layout, const ResearchHeader& header) {
  const f32 s = layout.s;
  const f32 hh = layout.header_height;
  const f32 left = layout.header_point.x;
  const f32 top = layout.header_point.y;
  const f32 title = research_header_text(s, painter, header.known_paths_text, 12, ui::DIM_TEXT)->size().x;
  const f32 room = layout.right_point.x - title - 16 * s;
  const f32 name_size = std::max(12 * s, 11.0f);
  struct Attempt {
    usize max_names;
    bool culture;
  };
  constexpr std::array<Attempt, 4> attempts{{{2, true}, {1, true}, {1, false}, {0, false}}};
  HeaderPlan plan;
  for (usize a = 0; a < attempts.size(); ++a) {
    HeaderPlan p;
    p.names_shown = std::min(attempts[a].max_names, header.queue_names.size());
    p.names_hidden = header.queue_names.size() - p.names_shown;
    std::vector<std::pair<HeaderPieceKind, f32>> widths;
    const bool culture = attempts[a].culture && header.culture_line;
    if (header.sandbox) {
      widths.emplace_back(HeaderPieceKind::SandboxChip, header_width(painter, s, SANDBOX_TEXT, 13) + 43 * s);
      if (culture) widths.emplace_back(HeaderPieceKind::CultureLine, header_width(painter, s, *header.culture_line, 13) + 20 * s);
    } else {
      widths.emplace_back(HeaderPieceKind::LabsChip, header_width(painter, s, header.labs_text, 13) + 43 * s);
      if (culture) widths.emplace_back(HeaderPieceKind::CultureLine, header_width(painter, s, *header.culture_line, 13) + 20 * s);
      if (header.project == 255) {
        widths.emplace_back(HeaderPieceKind::IdlePanel, header_width(painter, s, LABS_IDLE_TEXT, 13) + 20 * s);
      } else {
        f32 w = header_width(painter, s, learning_text(header), 13) + 0.9f * hh + 26 * s;
        for (usize i = 0; i < p.names_shown; ++i) {
          const f32 name = painter.layout_no_wrap(header.queue_names[i], ui::body_font(name_size), HEADER_BODY_GREY)->size().x;
          w += name + 2 * s + std::max(hh - 8 * s, 16.0f) + 16 * s;
        }
        if (p.names_hidden > 0) w += 6 * s + header_width(painter, s, fmt::format("+{}", p.names_hidden), 12);
        if (!header.queue_names.empty()) w += 4 * s;
        widths.emplace_back(HeaderPieceKind::LearningPanel, w);
      }
      widths.emplace_back(HeaderPieceKind::GoldChip, header_width(painter, s, header.gold_text, 13) + 43 * s);
    }
    if (!header.waiting_kinds.empty()) {
      const f32 n = static_cast<f32>(header.waiting_kinds.size());
      widths.emplace_back(HeaderPieceKind::WaitingChip,
                          header_width(painter, s, waiting_paths_text(header.waiting_kinds.size()), 13) + 25 * s + 17 * s * n);
    }
    p.pieces = place_header_pieces(widths, left, top, hh, s);
    const f32 end = p.pieces.empty() ? left : p.pieces.back().rect.max.x;
    p.fits = room >= end;
    plan = std::move(p);
    if (plan.fits) break;
  }
  return plan;
}

void paint_header_chip(ui::Painter& painter, f32 s, ui::Rect rect, u8 icon, ui::Color32 icon_colour, std::string_view text,
                       ui::Color32 text_colour, f32 flash) {
  const f32 e = 0.5f * flash;
  const auto channel = [](f32 v) { return static_cast<u8>(std::clamp(std::round(v), 0.0f, 255.0f)); };
  const ui::Color32 fill = ui::Color32::from_rgb(channel(30 + 225 * e), channel(37 + 55 * e), channel(54 + 38 * e));
  ui::Stroke outline{1, ui::RIM};
  if (flash > 0) {
    outline = {1.5f, ui::rgba_premultiplied(ui::WARNING_RED, static_cast<u8>(std::clamp(flash * 255, 0.0f, 255.0f)))};
    icon_colour = ui::WARNING_RED;
  }
  painter.rect(rect, header_round(8 * s), fill, outline);
  // The icon 16 s across, 10 s in from the left edge; the label 7 s after it
  // (the 43 s of margins, icon and gap that the plan gives a chip).
  const f32 inset = 10 * s, side = 16 * s;
  header_icon(painter, {rect.min.x + inset + side / 2, rect.center().y}, side, icon, icon_colour);
  header_text_at(painter, s, rect.min.x + inset + side + 7 * s, rect.center().y, text, 13, text_colour);
}

void paint_research_header(ui::Painter& painter, const ResearchLayout& layout, const sim::Match& match, u16 realm,
                           const ResearchHeader& header, const HeaderPlan& plan, f32 labs_flash, f32 gold_flash,
                           bool waiting_hovered, f64 now) {
  const f32 s = layout.s;
  const f32 pulse = static_cast<f32>((std::sin(now * std::numbers::pi) * 0.5 + 0.5) * 0.3 + 0.7);
  const u8 culture = static_cast<u8>(sim::realm_culture(match, realm));
  const ui::Color32 accent = culture_colour(culture);
  for (const HeaderPiece& piece : plan.pieces) {
    const ui::Rect r = piece.rect;
    const f32 mid = r.center().y;
    switch (piece.kind) {
      case HeaderPieceKind::LabsChip:
        paint_header_chip(painter, s, r, 9, HEADER_BODY_GREY, header.labs_text, header.labs_colour, labs_flash);
        break;
      case HeaderPieceKind::SandboxChip:
        paint_header_chip(painter, s, r, 9, ui::OK_GREEN, SANDBOX_TEXT, ui::OK_GREEN, 0);
        break;
      case HeaderPieceKind::GoldChip:
        paint_header_chip(painter, s, r, 15, ui::GOLD, header.gold_text, ui::LIGHT_TEXT, gold_flash);
        break;
      case HeaderPieceKind::CultureLine:
        header_panel(painter, s, r);
        header_text_at(painter, s, r.min.x + 10 * s, mid, header.culture_line.value_or(""), 12,
                       ui::lerp_colour(accent, ui::Color32::from_rgb(255, 255, 255), 0.32f));
        break;
      case HeaderPieceKind::IdlePanel:
        header_panel(painter, s, r);
        header_text_at(painter, s, r.min.x + 10 * s, mid, LABS_IDLE_TEXT, 13, ui::DIM_TEXT);
        break;
      case HeaderPieceKind::LearningPanel: {
        header_panel(painter, s, r);
        const f32 h = r.height();
        const ui::Pos2 c{r.min.x + 8 * s + 0.45f * h, mid};
        painter.circle_stroke(c, 0.4f * h, {2 * s, ui::RIM});
        const f32 f = std::clamp(header.progress, 0.0f, 1.0f);
        const u32 n = std::max(static_cast<u32>(std::ceil(48 * f)), 2u);
        if (2 * s > 0) painter.line(collect_index_range(f, n, c, 0.4f * h), {2 * s, ui::LIGHT_TEXT});
        const ui::Rect emblem = ui::Rect::from_center_size(c, {0.5f * h, 0.5f * h});
        if (!paint_heritage_emblem(painter, emblem, match, realm, header.project)) {
          header_icon(painter, c, 0.5f * h, project_icon_ids(header.project), ui::LIGHT_TEXT);
        }
        auto text = research_header_text(s, painter, learning_text(header), 13, ui::LIGHT_TEXT);
        const f32 tx = r.min.x + 16 * s + 0.9f * h;
        painter.galley({tx, mid - text->size().y / 2}, text, ui::LIGHT_TEXT);
        f32 g = tx + text->size().x + 10 * s;
        const f32 chip = std::max(h - 8 * s, 16.0f);
        for (usize k = 0; k < plan.names_shown && k < header.queue_names.size(); ++k) {
          auto name = painter.layout_no_wrap(header.queue_names[k], ui::body_font(std::max(12 * s, 11.0f)), HEADER_BODY_GREY);
          const f32 cl = g + 6 * s;
          const ui::Rect cr{{cl, mid - chip / 2}, {cl + chip + 2 * s + name->size().x + 10 * s, mid + chip / 2}};
          painter.rect_filled(cr, header_round(chip / 2), HEADER_CHIP);
          const ui::Pos2 badge{cl + chip / 2, mid};
          painter.circle(badge, 0.36f * chip, HEADER_CHIP, {1, HEADER_BODY_GREY});
          painter.text(badge, ui::Align2::center_center(), fmt::format("{}", k + 1),
                       ui::display_font(std::max(0.45f * chip, 9.0f)), HEADER_BODY_GREY);
          painter.galley({cl + chip + 2 * s, mid - name->size().y / 2}, name, HEADER_BODY_GREY);
          g = cr.max.x;
        }
        if (plan.names_hidden > 0) {
          header_text_at(painter, s, g + 6 * s, mid, fmt::format("+{}", plan.names_hidden), 12, HEADER_BODY_GREY);
        }
        break;
      }
      case HeaderPieceKind::WaitingChip: {
        const f32 before = painter.opacity();
        painter.set_opacity(before * pulse);
        painter.rect(r, header_round(8 * s), ui::DEEP_BLUE, {1, waiting_hovered ? ui::LIGHT_TEXT : ui::SKY_BLUE});
        auto text = research_header_text(s, painter, waiting_paths_text(header.waiting_kinds.size()), 13, ui::SKY_BLUE);
        painter.galley({r.min.x + 10 * s, mid - text->size().y / 2}, text, ui::SKY_BLUE);
        f32 x = r.min.x + 10 * s + text->size().x + 8 * s;
        for (u8 kind : header.waiting_kinds) {
          if (const std::optional<u8> icon = kind_icon_ids(kind)) header_icon(painter, {x + 7 * s, mid}, 14 * s, *icon, ui::SKY_BLUE);
          x += 17 * s;
        }
        painter.set_opacity(before);
        break;
      }
    }
  }
  auto title = painter.layout_no_wrap(header.known_paths_text, ui::body_font(std::max(12 * s, 11.0f)), ui::DIM_TEXT);
  painter.galley({layout.right_point.x - title->size().x, layout.right_point.y - title->size().y / 2}, title, ui::DIM_TEXT);
}

}  // namespace wq::hud::research
