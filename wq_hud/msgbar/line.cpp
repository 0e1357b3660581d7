#include "wq_hud/msgbar/line.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_hud/msgbar/runs.h"
#include "wq_hud/msgbar/texts.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/card_header.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr Color32 ACCENT_RED{255, 92, 92, 255};
constexpr Color32 ACCENT_GREEN{94, 227, 111, 255};
constexpr Color32 ACCENT_GOLD{255, 205, 82, 255};
constexpr Color32 LINE_HOVER{46, 56, 80, 255};
constexpr Color32 COUNT_GREY{132, 142, 166, 255};

ui::IconKind nuke_icon(u8 nuke) {
  switch (nuke) {
    case 0: return ui::IconKind::Trefoil;
    case 1: return ui::IconKind::TrefoilRing;
    default: return ui::IconKind::Mirv;
  }
}

// The names of several launchers, attackers or tribes, joined with ", ".
std::optional<std::string> listed_names(const MsgBody& body) {
  std::vector<std::string> names;
  if (const auto* n = std::get_if<msg::NukesAtYou>(&body))
    for (const msg::Launcher& l : n->launchers) names.push_back(l.name);
  if (const auto* a = std::get_if<msg::AttacksOnYou>(&body))
    for (const msg::Attacker& x : a->attackers) names.push_back(x.name);
  if (const auto* t = std::get_if<msg::TookTribes>(&body)) names = t->names;
  if (names.size() < 2) return std::nullopt;
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

f32 entry_remaining(const MsgBarEntry& e, u32 tick) {
  f32 rem = e.lifetime - e.age;
  if (e.until_tick) rem = std::min(rem, static_cast<f32>(*e.until_tick > tick ? *e.until_tick - tick : 0) / 10.0f);
  return rem;
}

LineFades line_fades(const MsgBarEntry& e, u32 tick) {
  const f32 rem = entry_remaining(e, tick);
  LineFades f;
  f.fade_in = std::clamp(4 * e.state_time, 0.0f, 1.0f);
  f.content = std::min(std::clamp((rem - 0.2f) / 0.4f, 0.0f, 1.0f), f.fade_in);
  f.panel = std::min(std::clamp(rem / 0.2f, 0.0f, 1.0f), f.fade_in);
  f.lift = 6 * (1 - f.fade_in);
  return f;
}

LineLook line_look(const MsgBody& body) {
  if (const auto* b = std::get_if<msg::NukeLaunched>(&body)) return {ACCENT_RED, nuke_icon(b->nuke)};
  if (std::holds_alternative<msg::NukesAtYou>(body)) return {ACCENT_RED, ui::IconKind::Trefoil};
  if (const auto* b = std::get_if<msg::HitByNuke>(&body)) return {ACCENT_RED, nuke_icon(b->nuke)};
  if (std::holds_alternative<msg::SamStopped>(body)) return {ACCENT_GREEN, ui::IconKind::SamLauncher};
  if (std::holds_alternative<msg::LandingBoats>(body)) return {ACCENT_RED, ui::IconKind::Port};
  if (std::holds_alternative<msg::LaserWarning>(body)) return {ACCENT_RED, ui::IconKind::LaserSatellite};
  if (std::holds_alternative<msg::TookTribes>(body) || std::holds_alternative<msg::Defeated>(body))
    return {ACCENT_GOLD, ui::IconKind::Coin};
  return {ACCENT_RED, ui::IconKind::Fronts};  // attacks and notes
}

std::optional<std::string> line_hover(const MsgBarEntry& e, const std::string& full_text, bool cut) {
  const std::optional<std::string> names = listed_names(e.body);
  std::optional<std::string> detail;
  if (names && e.override_text)
    detail = *names + "\n" + *e.override_text;
  else if (names)
    detail = names;
  else if (e.override_text)
    detail = e.override_text;
  if (cut) return detail ? full_text + "\n" + *detail : full_text;
  return detail;
}

std::optional<BarPoint> msgbar_line(ui::Ui& ui, const MsgBarEntry& e, std::optional<BarPoint> target,
                                    const std::optional<std::string>& count_tag, ui::Rect row, usize i, u32 tick) {
  const LineFades f = line_fades(e, tick);
  row = row.translate({0, -f.lift});
  const f32 cy = row.center().y, x0 = row.min.x, x1 = row.max.x;
  ui::Painter& p = ui.painter();
  ui::Context& ctx = ui.ctx();

  const std::vector<ColouredRun> runs = msgbar_runs(e, tick);
  const std::string full = runs_text(runs);
  std::optional<ui::Response> region;
  if (target) {
    region = ui.interact(row, ui::Id::make("msgbar_line").with(u64{i}), ui::Sense::click());
    if (region->hovered()) {
      ctx.output().cursor_icon = ui::CursorIcon::PointingHand;
      p.rect_filled(row, ui::CornerRadius::same(8), fade_colour(LINE_HOVER, f.panel));
    }
  } else {
    // A line without a target takes no clicks; it is still reported with its text.
    region = ui.interact(row, ui::Id::make("msgbar_line").with(u64{i}), ui::Sense::hover());
  }
  region->widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, full));

  const LineLook look = line_look(e.body);
  const Color32 accent = fade_colour(look.accent, f.content);
  p.rect_filled({{x0, row.min.y}, {x0 + 3, row.max.y}}, ui::CornerRadius::same(0), accent);
  ui::draw_icon(p, {{x0 + 7, cy - 9}, {x0 + 25, cy + 9}}, look.icon, accent);

  f32 right = target ? x1 - 36 : x1;
  if (count_tag) {
    const Color32 grey = fade_colour(COUNT_GREY, f.content);
    const auto tag = p.layout_no_wrap(*count_tag, ui::display_font(11), grey);
    p.galley({right - tag->size().x, cy - tag->size().y / 2}, tag, grey);
    right -= tag->size().x + 4;
  }
  // One row, cut with "…" at the room left.
  const auto text = ctx.layout(coloured_runs_job(runs, ui::body_font(15), std::max(1.0f, right - (x0 + 33)), f.content));
  p.galley({x0 + 33, cy - text->size().y / 2}, text, BAR_LIGHT);
  const bool cut = text->elided;

  bool clicked = target && region->clicked();
  if (target) {
    const ui::Rect go{{x1 - 32, cy - 13}, {x1, cy + 13}};
    const ui::Response b = ui.interact(go, ui::Id::make("msgbar_go").with(u64{i}), ui::Sense::click());
    ui::button_widget_info(b, true, "Go");
    ui::paint_chip_button(p, go, ui::chip_button_flags(b), "Go", f.content, f.panel);
    ui::hover_text(b, "Look there");
    clicked = clicked || b.clicked();
    if (std::optional<std::string> hover = line_hover(e, full, cut)) ui::hover_text_owned(*region, std::move(*hover));
  }
  if (clicked) return target;
  return std::nullopt;
}

}  // namespace wq::hud
