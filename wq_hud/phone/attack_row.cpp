#include "wq_hud/phone/attack_row.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/phone/look.h"
#include "wq_ui/widgets/fit_text.h"
#include "wq_hud/touchaim/cards.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 ROW_FILL = ui::Color32::from_packed(0xff36251e);
constexpr ui::Color32 ROW_HOVER = ui::Color32::from_packed(0xff50382e);
constexpr ui::Color32 ATTACK_ROW_RIM = ui::Color32::from_packed(0xff5c443a);
constexpr ui::Color32 ROW_LIGHT_RIM = ui::Color32::from_packed(0xffdeccc4);
constexpr ui::Color32 ROW_WHITE = ui::Color32::from_packed(0xfff8f4f2);
constexpr ui::Color32 ROW_GREY = ui::Color32::from_packed(0xffa68e84);
constexpr ui::Color32 ROW_RED = ui::Color32::from_packed(0xff5c5cff);
constexpr ui::Color32 ROW_AMBER = ui::Color32::from_packed(0xff52cdff);
constexpr ui::Color32 ROW_GOLD = ui::Color32::from_packed(0xffffc45c);
constexpr ui::Color32 SEND_FILL = ui::Color32::from_packed(0xff4a3016);
constexpr ui::Color32 SEND_DISABLED = ui::Color32::from_packed(0xff221814);
constexpr f32 FAILED_LINE_SECONDS = 2.6f;
constexpr std::string_view ROW_DOT = " \u00b7 ";

ui::Color32 rgba_colour(const Rgba& c) { return ui::Color32::from_rgba_unmultiplied(c[0], c[1], c[2], c[3]); }

struct RowTap {
  bool tapped = false;
  bool hovered = false;
};

// A control's response: a click, or a release over it while hovered.
RowTap row_interact(ui::Ui& ui, ui::Rect rect, ui::Id id, std::string_view label, std::string_view hover) {
  const ui::Response r = ui.interact(rect, id, ui::Sense::click());
  r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, std::string(label)));
  ui::hover_text(r, hover);
  const ui::InputState& in = ui.ctx().input();
  const bool released_over = r.hovered() && in.pointer.button_released(ui::PointerButton::Primary) &&
                             in.pointer.interact_pos && rect.contains(*in.pointer.interact_pos);
  return {r.clicked() || released_over, r.hovered()};
}

// The route toggle and the quick shots are the phone's own chip buttons, in
// its plain, selected or disabled style.
constexpr u8 ROW_CHIP_PLAIN = 0, ROW_CHIP_SELECTED = 3, ROW_CHIP_DISABLED = 4, ROW_CHIP_NO_ICON = 255;
RowTap row_chip(ui::Ui& ui, ui::Rect rect, ui::Id id, u8 icon, std::string_view word, u8 style, std::string_view label,
                std::string_view hover, f32 s) {
  const ui::Response r = phone::phone_button(ui, rect, id, icon, word, style, ui::body_font(15 * s), false, s);
  r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, std::string(label)));
  ui::hover_text(r, hover);
  return {phone::phone_tapped(ui, r, rect), r.hovered()};
}

void add_target(std::vector<HudTarget>& list, HudTargetKind kind, ui::Rect rect, std::optional<view::ShotKind> shot = {}) {
  list.push_back({kind, shot, std::nullopt, rect});
}

f32 body_line_height(ui::Painter& p, f32 s) { return p.layout_no_wrap("Ag", ui::body_font(13 * s), ROW_WHITE)->size().y; }

}  // namespace

bool attack_row_shots_disabled(const Hud& hud) { return !hud.target_preview && hud.aim_refusal.has_value(); }

bool attack_row_send_allowed(std::optional<f32> press_at, std::optional<f64> row_opened_at) {
  if (!press_at) return false;
  return !row_opened_at || static_cast<f64>(*press_at) - *row_opened_at >= 0.25 - 1e-6;
}

std::vector<AttackRowRun> attack_row_title(const Hud& hud) {
  std::vector<AttackRowRun> out;
  const std::optional<TargetPreview>& odds = hud.target_preview;
  if (!odds) {
    out.push_back({"ATTACK", true});
    if (hud.target.open_land) out.push_back({" \u00b7 OPEN LAND", false});
    return out;
  }
  switch (odds->kind) {
    case PreviewKind::Attack: out.push_back({"ATTACK", true}); break;
    case PreviewKind::Reinforce: out.push_back({"REINFORCE", false}); break;
    case PreviewKind::Counter: out.push_back({"COUNTER", false}); break;
    case PreviewKind::LandingBoat: out.push_back({"BOAT", false}); break;
  }
  out.push_back({fmt::format("{}{}", ROW_DOT, odds->target_name), false});
  return out;
}

std::optional<AttackRowLine> attack_row_line(const Hud& hud, const HudInput& input) {
  const TargetState& t = hud.target;
  const std::optional<HudHint>& msg = hud.send_message;
  const f32 now = input.anim_time;
  if (msg && t.send_attempted && now - msg->time >= 0 && now - msg->time <= FAILED_LINE_SECONDS &&
      msg->time >= t.send_attempt_time && msg->time <= t.send_attempt_time + 3)
    return AttackRowLine{ui::touch_wording(true, msg->text).into_string(), true, {}};
  const std::optional<TargetPreview>& odds = hud.target_preview;
  if (!odds && (t.rival || t.foreign) && hud.aim_refusal)
    return AttackRowLine{ui::touch_wording(true, *hud.aim_refusal).into_string(), true, {}};
  if (odds) return AttackRowLine{counter_count_line(*odds), false, std::string(odds_class(*odds).word)};
  if (input.match && input.local_realm && *input.local_realm < input.match->players.size()) {
    const f64 troops = input.match->players[*input.local_realm].troops;
    const f64 share = static_cast<f64>(hud.attack_share);
    return AttackRowLine{fmt::format("{} at {:.0f}%", game::format_compact_number(share * troops), share * 100), false, {}};
  }
  return std::nullopt;
}

void phone_attack_row(ui::Ui& ui, const Hud& hud, const HudInput& input, ui::Rect row, f32 info_height, f32 s,
                      const AttackRowWidths& widths, std::vector<HudTarget>& targets, std::vector<HudTarget>& taps) {
  const TargetState& t = hud.target;
  const AttackRowLayout cells = attack_row_layout(row, s, t.land_reach, 150 * s, widths);
  ui::Painter& p = ui.painter();
  const ui::Id id = ui::Id::make("phone_attack_row");
  const bool disabled = attack_row_shots_disabled(hud);

  // Let the aim go.
  {
    const RowTap tap = row_interact(ui, cells.cancel, id.with("attack_row_x"), "Cancel the aim", "Cancel the aim");
    const ui::CornerRadius corner =
        ui::CornerRadius::same(ui::CornerRadius::clamp_round(std::min(8 * s, cells.cancel.height() / 2)));
    p.rect_filled(cells.cancel, corner, tap.hovered ? ROW_HOVER : ROW_FILL);
    if (tap.hovered) p.rect_stroke(cells.cancel, corner, {1, ROW_LIGHT_RIM});
    ui::draw_icon(p, ui::Rect::from_center_size(cells.cancel.center(), ui::Vec2::splat(16 * s / 0.72f)), ui::IconKind::Close,
                  ROW_WHITE);
    add_target(targets, HudTargetKind::Release, cells.cancel);
    if (tap.tapped) add_target(taps, HudTargetKind::Release, cells.cancel);
  }

  // The route.
  if (cells.route == RouteMode::Toggle && cells.toggle) {
    const std::string_view hover = t.by_sea ? "By sea: tap for by land" : "By land: tap for by sea";
    const RowTap tap = row_chip(ui, *cells.toggle, id.with("attack_row_toggle"),
                                static_cast<u8>(t.by_sea ? ui::IconKind::Port : ui::IconKind::Mountains), "",
                                t.by_sea ? ROW_CHIP_SELECTED : ROW_CHIP_PLAIN, hover, hover, s);
    const HudTargetKind kind = t.by_sea ? HudTargetKind::ByLand : HudTargetKind::BySea;
    add_target(targets, kind, *cells.toggle);
    if (tap.tapped) add_target(taps, kind, *cells.toggle);
  } else if (cells.route == RouteMode::Pair && cells.land && cells.sea) {
    const ui::Rect frame = cells.land->union_with(*cells.sea);
    const ui::CornerRadius corner = ui::CornerRadius::same(ui::CornerRadius::clamp_round(std::min(8 * s, frame.height() / 2)));
    p.rect_filled(frame, corner, ROW_FILL);
    p.rect_stroke(frame, corner, {1, ATTACK_ROW_RIM});
    for (const bool sea : {false, true}) {
      const ui::Rect r = sea ? *cells.sea : *cells.land;
      const std::string_view word = sea ? "SEA" : "LAND";
      const RowTap tap = row_interact(ui, r, id.with("attack_row_route").with(sea), word, sea ? "By sea" : "By land");
      const bool chosen = sea == t.by_sea;
      if (tap.hovered) p.rect_filled(r, corner, ROW_HOVER);
      if (chosen) p.rect_stroke(r, corner, {2, ROW_AMBER});
      p.text(r.center(), ui::Align2::center_center(), std::string(word), ui::body_font(15 * s), chosen ? ROW_AMBER : ROW_GREY);
      const HudTargetKind kind = sea ? HudTargetKind::BySea : HudTargetKind::ByLand;
      add_target(targets, kind, r);
      if (tap.tapped) add_target(taps, kind, r);
    }
  }

  // The quick shots.
  for (const auto& [rect, word, hover, shot] :
       {std::tuple{cells.probe, "1%", "Send 1% of your troops", view::ShotKind::Probe},
        std::tuple{cells.all, "ALL", "Send all your troops", view::ShotKind::All}}) {
    const RowTap tap = row_chip(ui, rect, id.with("attack_row_shot").with(word), ROW_CHIP_NO_ICON, word,
                                disabled ? ROW_CHIP_DISABLED : ROW_CHIP_PLAIN, word, hover, s);
    add_target(targets, HudTargetKind::Shot, rect, shot);
    if (tap.tapped && !disabled) add_target(taps, HudTargetKind::Shot, rect, shot);
  }

  // SEND and the share.
  {
    const u8 r = ui::CornerRadius::clamp_round(std::min(8 * s, cells.send.height() / 2));
    const RowTap send = row_interact(ui, cells.send, id.with("attack_row_send"), "SEND", "Send the share where the reticle is");
    const std::string share = fmt::format("{:.0f}%", static_cast<f64>(hud.attack_share) * 100);
    const RowTap open = row_interact(ui, cells.share, id.with("attack_row_share"), share, "The share each attack sends");
    p.rect_filled(cells.send, {r, 0, r, 0}, disabled ? SEND_DISABLED : SEND_FILL);
    p.rect_filled(cells.share, {0, r, 0, r}, open.hovered ? ROW_HOVER : ROW_FILL);
    p.rect_filled(ui::Rect{{cells.send.max.x - s / 2, cells.send.min.y}, {cells.send.max.x + s / 2, cells.send.max.y}}, {},
                  ATTACK_ROW_RIM);
    p.rect_stroke(cells.send.union_with(cells.share), ui::CornerRadius::same(r),
                  disabled ? ui::Stroke{1, ATTACK_ROW_RIM} : ui::Stroke{2, ROW_GOLD});
    p.text(cells.send.center(), ui::Align2::center_center(), "SEND", ui::body_font(18 * s),
           disabled ? ROW_GREY : send.hovered ? ROW_WHITE : ROW_GOLD);
    const f32 cy = cells.share.center().y;
    p.text({cells.share.center().x - 6 * s, cy}, ui::Align2::center_center(), share, ui::display_font(16 * s), ROW_WHITE);
    const f32 x = cells.share.max.x - 10 * s;
    p.add(ui::convex_polygon({{x - 4 * s, cy + 2.5f * s}, {x + 4 * s, cy + 2.5f * s}, {x, cy - 3.5f * s}}, ROW_WHITE, {}));
    add_target(targets, HudTargetKind::Shot, cells.send, view::ShotKind::Share);
    if (send.tapped && !disabled) add_target(taps, HudTargetKind::Shot, cells.send, view::ShotKind::Share);
    add_target(targets, HudTargetKind::ShareOpen, cells.share);
    if (open.tapped) add_target(taps, HudTargetKind::ShareOpen, cells.share);
  }

  // What is at the target.
  if (!cells.info_visible) return;
  const f32 w = cells.info.width();
  const ui::FontId title_font = ui::display_font(16 * s), body = ui::body_font(13 * s);
  ui::LayoutJob title_job;
  title_job.wrap.max_width = w;
  title_job.wrap.max_rows = 1;
  std::string title_text;
  for (const AttackRowRun& run : attack_row_title(hud)) {
    title_job.append(run.text, 0, ui::TextFormat::simple(title_font, run.red ? ROW_RED : ROW_WHITE));
    title_text += run.text;
  }
  const auto title = ui.ctx().layout(std::move(title_job));
  const f32 line_h = body_line_height(p, s);
  const bool tall = info_height - 4 * s >= title->size().y + 2 * line_h + s;
  std::vector<std::pair<std::shared_ptr<const ui::Galley>, std::string>> rows{{title, title_text}};
  const std::optional<AttackRowLine> line = attack_row_line(hud, input);
  auto add_row = [&](ui::LayoutJob job, std::string text) { rows.emplace_back(ui.ctx().layout(std::move(job)), std::move(text)); };
  if (line && line->red) {
    rows.emplace_back(ui::ellipsize_text(ui.ctx(), line->text, body, ROW_RED, w, tall ? 2 : 1), line->text);
  } else if (line && hud.target_preview) {
    const OddsClass cls = odds_class(*hud.target_preview);
    const std::string both = fmt::format("{}{}{}", line->text, ROW_DOT, line->class_word);
    const bool fits = p.layout_no_wrap(both, body, ROW_WHITE)->size().x <= w;
    ui::LayoutJob job;
    job.wrap.max_width = w;
    job.append(line->text, 0, ui::TextFormat::simple(body, ROW_WHITE));
    if (fits) job.append(fmt::format("{}{}", ROW_DOT, line->class_word), 0, ui::TextFormat::simple(body, rgba_colour(cls.colour)));
    add_row(std::move(job), fits ? both : line->text);
    if (tall) {
      // The prompt's facts from the third line on, the odds word left out when shown above.
      const PromptLines facts = target_prompt_lines(*hud.target_preview);
      std::string joined;
      for (usize i = 2; i < facts.lines.size(); ++i) {
        std::string f = facts.lines[i].text;
        if (i == 2 && fits && f.starts_with(cls.word)) {
          f.erase(0, cls.word.size());
          if (f.starts_with(ROW_DOT)) f.erase(0, ROW_DOT.size());
        }
        if (f.empty()) continue;
        if (!joined.empty()) joined += ROW_DOT;
        joined += f;
      }
      if (!joined.empty()) {
        const TargetPreview& o = *hud.target_preview;
        const bool danger = o.posts || o.shield < 0 || !o.their_sams.empty() || !o.their_silos.empty();
        rows.emplace_back(ui::ellipsize_text(ui.ctx(), joined, body, danger ? ROW_RED : ROW_LIGHT_RIM, w, 1), joined);
      }
    }
  } else if (line) {
    add_row(ui::LayoutJob::simple(line->text, body, ROW_WHITE, w), line->text);
  }
  f32 total = 0;
  for (const auto& [g, text] : rows) total += g->size().y;
  total += s * static_cast<f32>(rows.size() - 1);
  f32 y = cells.info.center().y - total / 2;
  for (usize i = 0; i < rows.size(); ++i) {
    const auto& [g, text] = rows[i];
    p.galley({cells.info.min.x, y}, g, ROW_WHITE);
    const ui::Rect r = ui::Rect::from_min_size({cells.info.min.x, y}, g->size());
    ui.interact(r, id.with("info").with(i), ui::Sense::hover())
        .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, text));
    y += g->size().y + s;
  }
}

}  // namespace wq::hud
