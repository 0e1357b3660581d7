#include "wq_hud/screens/net_chips.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/hud.h"
#include "wq_hud/hud_rects.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 NET_CHIP_OWN_TEXT = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 NET_CHIP_TEXT = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 NET_CHIP_DOT_RIM = ui::Color32::from_rgba_premultiplied(12, 13, 19, 170);
constexpr ui::Vec2 NET_CHIP_ROW{236, 17};
constexpr f32 NET_CHIP_STEP = 118;
constexpr f32 NET_CHIP_WIDTH = 112;
constexpr f32 NET_PANEL_GAP = 8;   // under the stack
constexpr f32 NET_PANEL_EDGE = 12;  // from the right edge, as the clock

ui::Color32 net_quality_colour(net::LinkQuality q) {
  switch (q) {
    case net::LinkQuality::Good: return ui::Color32::from_rgb(94, 227, 111);
    case net::LinkQuality::Fair: return ui::Color32::from_rgb(255, 205, 82);
    case net::LinkQuality::Poor: return ui::Color32::from_rgb(255, 92, 92);
    case net::LinkQuality::Away: break;
  }
  return ui::Color32::from_rgb(132, 142, 166);
}

}  // namespace

std::string_view link_quality_words(net::LinkQuality q) {
  switch (q) {
    case net::LinkQuality::Good: return "a good line";
    case net::LinkQuality::Fair: return "a long or uneven line: their orders land a little late";
    case net::LinkQuality::Poor: return "a poor line: their game waits for turns now and then, and their orders land late";
    case net::LinkQuality::Away: break;
  }
  return "away: not connected; the match goes on and the seat is kept";
}

NetChipWords net_chip_words(const net::LinkRow& line, const sim::Match& match, bool waiting) {
  NetChipWords w;
  w.shown = line.own && waiting ? net::LinkQuality::Poor : line.quality;
  if (line.own) w.name = "You";
  else if (line.realm < match.players.size()) w.name = match.players[line.realm].name;
  w.ms = w.shown == net::LinkQuality::Away || line.rtt_ms == 0 ? std::string("\u2013") : fmt::format("{} ms", line.rtt_ms);
  const std::string ms_part = w.ms == "\u2013" ? std::string() : fmt::format(", {} there and back", w.ms);
  w.tip = fmt::format("{}{}: {}.", w.name, ms_part, link_quality_words(w.shown));
  return w;
}

void net_line_chips(ui::Ui& ui, std::span<const net::LinkRow> lines, const sim::Match& match, bool waiting) {
  const ui::FontId font = ui::body_font(12);
  for (usize first = 0; first < lines.size(); first += 2) {
    const auto [row, row_resp] = ui.allocate_exact_size(NET_CHIP_ROW, ui::Sense::hover());
    (void)row_resp;
    for (usize i = 0; i < 2 && first + i < lines.size(); ++i) {
      const net::LinkRow& line = lines[first + i];
      const NetChipWords w = net_chip_words(line, match, waiting);
      const f32 left = row.min.x + NET_CHIP_STEP * static_cast<f32>(i);
      const ui::Rect chip = ui::Rect::from_min_max({left, row.min.y}, {left + NET_CHIP_WIDTH, row.max.y});
      const f32 mid = chip.center().y;
      ui::Painter& p = ui.painter();
      p.circle({left + 5, mid}, 4, net_quality_colour(w.shown), {1, NET_CHIP_DOT_RIM});
      const ui::Color32 ink = line.own ? NET_CHIP_OWN_TEXT : NET_CHIP_TEXT;
      p.text({chip.max.x, mid}, ui::Align2::right_center(), w.ms, font, ink);
      ui::LayoutJob job = ui::LayoutJob::simple(w.name, font, ink, NET_CHIP_WIDTH - 14 - 46);
      job.wrap.max_rows = 1;
      job.wrap.break_anywhere = true;
      const auto name = ui.ctx().layout(std::move(job));
      p.galley({left + 13, mid - name->size().y / 2}, name, ink);
      const ui::Response r = ui.interact(chip, ui.id().with("net_line").with(static_cast<u64>(line.realm)), ui::Sense::hover());
      r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, fmt::format("{} {}", w.name, w.ms)));
      (void)ui::hover_text_owned(r, w.tip);
    }
  }
}

std::optional<ui::Rect> net_line_panel(ui::Context& ctx, const Hud& hud, const sim::Match& match) {
  if (!hud.net || !hud.net->view || hud.layout_class == 2) return std::nullopt;
  const net::SessionView& view = *hud.net->view;
  if (view.links.empty()) return std::nullopt;
  const ui::Rect screen = ui::hud_screen_rect(ctx);
  const f32 top = hud.top_right_stack.max.y + NET_PANEL_GAP;
  return hud_float_panel(ctx, "net_lines", ui::Align2::right_top(), {-NET_PANEL_EDGE, top - screen.min.y},
                          ui::Order::Middle, ui::SKY_BLUE, [&](ui::Ui& ui) {
                            net_line_chips(ui, view.links, match, view.waiting_for_turns);
                          });
}

}  // namespace wq::hud
