#include "wq_hud/help/page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include <fmt/format.h>

#include "wq_hud/cards/culture_rows.h"
#include "wq_hud/cultures/cards.h"
#include "wq_hud/front/pages/mode_texts.h"
#include "wq_hud/help/refusals.h"
#include "wq_hud/help/rows.h"
#include "wq_hud/help/sections.h"
#include "wq_hud/help/topics.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/endgame.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

f32 snap32(f32 v) { return std::round(v * 32) / 32; }

struct PageMetrics {
  HelpMetrics m;
  f32 u = 8;
  f32 scaled(f32 v) const { return m.touch ? snap32(v * m.s) : v; }
};

PageMetrics page_metrics(const ui::Ui& ui) {
  PageMetrics p{help_metrics(ui), 8};
  p.u = p.scaled(8);
  return p;
}

void paragraph(ui::Ui& ui, std::string_view text, const PageMetrics& p) {
  const std::string worded(ui::touch_wording(ui::touch_layout_flag(), text).text());
  const f32 size = p.m.touch ? 13 * p.m.s : 12;
  ui::Label(ui::LayoutJob::simple(worded, ui::body_font(size), HELP_BODY, std::max(ui.available_width(), 24.0f)))
      .ui(ui);
}

void generic_sections(ui::Ui& ui, u8 topic, std::optional<std::string_view> target, const PageMetrics& p) {
  const bool touch = ui::touch_layout_flag();
  bool outlined = false;
  bool first = true;
  for (const HelpSection& section : help_page_sections(topic, touch)) {
    if (section.heading) {
      if (!first) ui.add_space(p.u);
      ui::dim_caption(ui, *section.heading, p.m.touch, p.m.s);
    }
    first = false;
    for (const HelpRow& row : section.rows) {
      const ui::Response r = section.kind != 0 || touch ? help_row_stacked(ui, row.label, row.text)
                                                        : help_row_columns(ui, row.label, row.text, p.m);
      if (target && !outlined && *target == row.label) {
        outline_help_target(ui, r.rect());
        outlined = true;
      }
    }
  }
}

void modes_page(ui::Ui& ui, std::optional<std::string_view> target, std::span<const ModeNote> notes,
                const PageMetrics& p) {
  help_row(ui, "SIDES", teams_rule_text());
  help_row(ui, "EXTRA WIN", extra_win_rule_text());
  auto note_of = [&](u8 mode) -> std::string_view {
    for (const ModeNote& n : notes)
      if (n.first == mode) return n.second;
    return {};
  };
  for (u8 mode = 0; mode < 7; ++mode) {
    if (!help_mode_available(mode)) continue;
    ui.add_space(p.u);
    mode_help_card(ui, mode, note_of(mode), target, false);
  }
  ui.add_space(p.scaled(12));
  ui::Label(ui::LayoutJob::simple_singleline("Coming soon", ui::body_font(p.m.touch ? 13 * p.m.s : 12), HELP_DIM))
      .ui(ui);
  for (u8 mode = 0; mode < 7; ++mode) {
    if (help_mode_available(mode)) continue;
    ui.add_space(p.scaled(4));
    mode_help_card(ui, mode, {}, target, true);
  }
}

std::optional<u8> cultures_page(ui::Ui& ui, const PageMetrics& p) {
  paragraph(ui, "Six cultures. Open one to read all it does.", p);
  paragraph(ui,
            "Switched on in the lobby. Take a card before the match; everyone sees which. Your item's charges are the "
            "cards in the bottom-right corner: drag one onto the map, or click it or press I and then click the map. "
            "Esc or a right click puts it back.",
            p);
  ui.add_space(p.u);
  const f32 s = p.m.touch ? p.m.s : 1.0f;
  const u32 columns = ui.available_width() >= 560 * s ? 2 : 1;
  const f32 gap = 8 * s;
  const f32 cell = (ui.available_width() - gap * static_cast<f32>(columns - 1)) / static_cast<f32>(columns);
  const f32 a = p.m.touch ? s : 1.0f;
  const f32 h1 = ui.ctx().fonts().row_height(ui::display_font(16 * s));
  const f32 h2 = ui.ctx().fonts().row_height(ui::body_font(p.m.touch ? 13 * s : 12));
  const f32 row_height = std::max(p.m.touch ? 64 * s : 56.0f, 16 * a + h1 + h2 + 2 * a);
  set_item_spacing(ui, gap, gap);
  std::optional<u8> picked;
  constexpr std::array<u8, 6> CULTURES{1, 2, 3, 4, 5, 6};
  for (usize first = 0; first < CULTURES.size(); first += columns) {
    const std::span<const u8> chunk(CULTURES.data() + first, std::min<usize>(columns, CULTURES.size() - first));
    ui.horizontal([&](ui::Ui& row) { culture_grid_row(row, chunk, cell, row_height, s, p.m.touch, picked); });
  }
  return picked;
}

}  // namespace

std::string extra_win_rule_text() {
  return fmt::format("Classic only. Hegemony: hold the top spot for {} minutes and you win. Monument: {}.",
                     sim::HEGEMONY_TICKS / 600, "Coming soon");
}

std::optional<u8> help_page_body(ui::Ui& ui, u8 topic, std::optional<std::string_view> target,
                                 std::span<const ModeNote> mode_notes) {
  const PageMetrics p = page_metrics(ui);
  std::optional<u8> next;
  if (topic == help_topic::MODES) {
    modes_page(ui, target, mode_notes, p);
  } else if (topic == help_topic::CULTURES) {
    next = cultures_page(ui, p);
  } else if (is_culture_topic(topic)) {
    culture_help_page(ui, topic, target);
  } else {
    if (topic == help_topic::WHY_NOT) {
      paragraph(ui, REFUSALS_INTRO, p);
      ui.add_space(p.u);
    }
    generic_sections(ui, topic, target, p);
  }
  ui.add_space(p.u);
  return next;
}

}  // namespace wq::hud
