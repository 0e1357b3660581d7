#include "wq_hud/msgbar/body.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_hud/msgbar/line.h"

namespace wq::hud {

ui::BoxStyle msgbar_panel_style() {
  return ui::BoxStyle{.stroke = {1.5f, Color32{58, 68, 92, 255}},
                      .fill = Color32::from_rgba_premultiplied(16, 20, 34, 248),
                      .corner_radius = 10,
                      .sheen_colour = Color32{255, 179, 71, 255},
                      .sheen = true};
}

f32 panel_opacity(std::span<const MsgBarEntry> lines, u32 tick) {
  f32 a = 0;
  for (const MsgBarEntry& e : lines)
    a = std::max(a, std::min(std::clamp(entry_remaining(e, tick) / 0.2f, 0.0f, 1.0f), std::clamp(4 * e.state_time, 0.0f, 1.0f)));
  return std::clamp(a, 0.0f, 1.0f);
}

BodyClicks msgbar_body(ui::Ui& ui, const BodyInputs& in) {
  BodyClicks out;
  if (in.lines_rect) {
    const ui::Rect& r = *in.lines_rect;
    ui::Painter panel = ui.painter();
    panel.set_opacity(panel_opacity(in.queue.lines, in.tick));
    ui::paint_panel_box(msgbar_panel_style(), panel, r);
    const usize n = std::min(in.queue.lines.size(), in.targets.size());
    for (usize i = 0; i < n; ++i) {
      const f32 left = r.min.x + 12;
      const f32 top = r.min.y + 8 + 34 * static_cast<f32>(i);
      const ui::Rect row{{left, top}, {left + std::max(0.0f, r.width() - 24), top + 30}};
      std::optional<std::string> tag;
      if (i + 1 == in.queue.lines.size() && in.waiting > 0) tag = fmt::format("+{}", in.waiting);
      const MsgBarEntry& e = in.queue.lines[i];
      if (const auto hit = msgbar_line(ui, e, in.targets[i], tag, row, i, in.tick))
        out.clicked_target = ClickedLine{*hit, e.ping_realm};
    }
  }
  if (in.chip_rect && in.chip) out.chip_clicked = research_chip(ui, *in.chip, *in.chip_rect, in.time);
  return out;
}

}  // namespace wq::hud
