#include "wq_hud/clicks/click_prompt.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/utf8.h"
#include "wq_game/texts/modewords.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/air/airlift.h"
#include "wq_hud/clicks/cable_mode.h"
#include "wq_hud/feed/why_not.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_hud/marks/start_marks.h"
#include "wq_hud/panels/culture_item.h"
#include "wq_hud/paths/post_path.h"
#include "wq_hud/prompts/aim_lines.h"
#include "wq_hud/prompts/culture_item_prompt.h"
#include "wq_hud/clicks/cursor_chip.h"
#include "wq_hud/prompts/cursor_chip.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/setup/starts.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

constexpr f32 REFUSAL_FONT = 13;
constexpr ui::Vec2 REFUSAL_OFFSET{18, 20};
constexpr ui::Vec2 REFUSAL_PADDING{24, 16};
constexpr f32 REFUSAL_MARK_WIDTH = 20;
constexpr f32 REFUSAL_EDGE = 8;
constexpr f32 REFUSAL_FLIP = 34;
constexpr std::string_view SECONDS_SEPARATOR = "  \u00b7  ";

// Sheets that hide the prompt outside the touch layout: Realms, Research and the
// key sheet with the help. The Orbit sheet keeps it.
bool sheet_hides_prompt(u8 sheet) { return sheet == 1 || sheet == 2 || sheet == 4 || sheet == 5; }

std::string capitals(std::string_view text) {
  std::string out;
  for (const char32_t c : decode_utf8(text)) append_utf8(out, upper_code_point(c));
  return out;
}

PointerLine start_phase_line(const Hud& hud, const sim::Match& match, std::optional<u16> local) {
  const std::string seconds = fmt::format("{}{:.0f}s", SECONDS_SEPARATOR, start_phase_seconds_left(match));
  const std::string tail = hud.start_hint ? fmt::format("{}{}", SECONDS_SEPARATOR, *hud.start_hint) : std::string();
  const sim::Realm* realm = local && *local < match.players.size() ? &match.players[*local] : nullptr;
  // A dealt start is named when it has a name; else the dealt starts are told.
  if (const std::optional<std::string> yours = your_start_text(match, local)) return {*yours + seconds, LINE_AMBER};
  if (const std::optional<std::string> dealt = dealt_starts_hint(match, local)) return {*dealt + seconds, LINE_AMBER};
  if (hud.start_hint_refused && hud.start_hint) return {fmt::format("{}{}", *hud.start_hint, seconds), LINE_RED};
  if (realm != nullptr && realm->start) return {fmt::format("Chosen \u00b7 click land again to move{}{}", tail, seconds), LINE_AMBER};
  return {fmt::format("Click land to start your realm{}{}", tail, seconds), LINE_AMBER};
}

std::optional<PointerLine> bomb_line(const Hud& hud, const sim::Match& match) {
  const u8 index = hud.aim_kind;
  const std::string_view bomb = bomb_name(index);
  if (!hud.bomb_aim || hud.bomb_aim->state == BombAimState::State::NoTile)
    return PointerLine{fmt::format("Target for the {}  \u00b7  Esc cancels", bomb), LINE_LIME};
  const BombAimState& aim = *hud.bomb_aim;
  if (aim.state == BombAimState::State::Refused)
    return PointerLine{
        fmt::format("{}: {}", bomb, game::invader_wording(match.settings.outsiders.has_value(), aim.refusal)), LINE_RED};
  const std::string figure = game::format_compact_number(aim.figure);
  const std::string warheads = aim.warheads > 0 ? fmt::format(" \u00b7 {} warheads", aim.warheads) : std::string();
  const std::string note = hud.bomb_aim_note ? fmt::format(" \u00b7 {}", *hud.bomb_aim_note) : std::string();
  if (hud.bomb_confirm == index)
    return PointerLine{fmt::format("CLICK AGAIN TO LAUNCH THE {} \u00b7 {} \u00b7 Esc cancels", capitals(bomb), figure),
                       aim.ally ? LINE_RED : LINE_LIME};
  if (!aim.ally)
    return PointerLine{fmt::format("{} \u00b7 {}{} \u00b7 flight {:.0f} tiles{} \u00b7 Esc cancels \u00b7 2 s to abort", bomb,
                                   figure, warheads, aim.flight_tiles, note),
                       LINE_LIME};
  return PointerLine{fmt::format("{} \u00b7 {}{} \u00b7 {:.0f} tiles \u00b7 BREAKS YOUR ALLIANCE WITH {}{}", bomb, figure,
                                 warheads, aim.flight_tiles, capitals(*aim.ally), note),
                     LINE_RED};
}

std::optional<PointerLine> build_line(const Hud& hud, const sim::Match& match, std::optional<u16> local) {
  const auto kind = static_cast<sim::UnitKind>(hud.aim_kind);
  if (kind == sim::UnitKind::Fortress && hud.wanderburg_site_text)
    return PointerLine{fmt::format("Place a Wanderburg \u00b7 {}  \u00b7  Esc cancels", *hud.wanderburg_site_text), LINE_AMBER};
  if (!hud.build_site) {
    const std::string_view name = local ? sim::unit_kind_name_for(match, *local, kind) : sim::unit_kind_display_name(kind);
    return PointerLine{fmt::format("Place a {}  \u00b7  Esc cancels", name), LINE_AMBER};
  }
  // A Defense Post armed with the remembered post path shows the combined price instead.
  if (const auto chip = paths::post_path_chip(hud, match, local, hud.aim_kind,
                                              {.tag = 0, .tile = hud.build_site->tile, .placeable = hud.build_site->placeable}))
    return PointerLine{chip->text, {chip->colour.r, chip->colour.g, chip->colour.b, chip->colour.a}};
  const Placing placing{hud.build_site->upgrade_slot, hud.build_site->tile, hud.build_site->placeable};
  PointerLine line = build_prompt_line(match, local, kind, placing);
  line.text = cut_hint_tail(std::move(line.text), SHIFT_PLACES_MORE, hud.build_hint_count);
  return line;
}

// The line of the armed tool, or of the selected unit without one.
std::optional<PointerLine> mode_line(const Hud& hud, const HudInput& in, bool touch) {
  const sim::Match& match = *in.match;
  const std::optional<u16> local = in.local_realm;
  const sim::Unit* selected = in.selected_unit && *in.selected_unit < match.units.size() ? &match.units[*in.selected_unit] : nullptr;
  const bool own_selected = selected != nullptr && selected->alive && local && selected->owner == *local;
  switch (static_cast<AimMode>(hud.aim_mode)) {
    case AimMode::NoAim:
      if (own_selected && selected->kind == sim::UnitKind::Leader) return leader_walk_prompt();
      return std::nullopt;
    case AimMode::Build: return build_line(hud, match, local);
    case AimMode::Bomb: return bomb_line(hud, match);
    case AimMode::BuyWarship:
      return PointerLine{"Click near one of your ports  \u00b7  Shift buys more  \u00b7  Esc cancels", LINE_AMBER};
    case AimMode::Jam: return hud.aim_line ? *hud.aim_line : jam_aim_prompt();
    case AimMode::Laser: return hud.aim_line ? *hud.aim_line : laser_aim_prompt();
    case AimMode::AimWanderburg: return hud.aim_line ? *hud.aim_line : wanderburg_aim_prompt();
    case AimMode::Landing: return PointerLine{"Landing: click a coast, again for another  \u00b7  Esc stops", LINE_AMBER};
    case AimMode::CultureItem: {
      // The item's aim at the pointer's tile, as the realm panel's item state reckoned it.
      std::optional<ItemAimView> aim;
      if (hud.item_aim) aim = ItemAimView{hud.item_aim->hint, hud.item_aim->valid, hud.item_aim->bombs_short};
      // Nothing to play while the realm's item has no state (cultures off, no
      // culture, an eliminated realm).
      const bool playable = local && culture_power_state(match, *local).has_value();
      return culture_item_prompt({armed_culture_item(match, local, playable), aim, hud.layout_class == 2});
    }
    case AimMode::Airlift: return airlift_prompt_line(hud, match, local);
    case AimMode::Cable: return cable_prompt_line(hud, touch);
    case AimMode::MoveBunker:
      return PointerLine{"Move the bunker: click one of your Cities  \u00b7  Esc cancels", LINE_AMBER};
  }
  return std::nullopt;
}

ui::Color32 chip_ink(const std::array<u8, 4>& c, f32 alpha) {
  return ui::Color32::from_rgba_unmultiplied(c[0], c[1], c[2], static_cast<u8>(std::clamp(alpha, 0.0f, 255.0f)));
}

// Lists a painted text in the frame's widget log as a label over its box.
void report_text(ui::Context& ctx, const ui::Painter& p, ui::Rect rect, ui::Id id, const std::string& text) {
  ctx.interact(p.layer_id(), p.clip_rect(), rect, id, ui::Sense::hover(), true)
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, text));
}

void draw_refusal_chip(ui::Context& ctx, Hud& hud, const RefusalShown& shown, f32 time) {
  const f32 z = ui::hud_zoom(ctx);
  ui::Painter p = ui::hud_layer_ui(ctx, ui::Id::make("refusal_chip"), ui::Order::Foreground);
  // The anchor is taken once per refusal.
  if (!hud.refusal_anchor || hud.refusal_anchor->time != time) {
    const auto pointer = ctx.input().pointer.hover_pos;
    const ui::Pos2 at = pointer ? ui::Pos2{pointer->x * z, pointer->y * z} : ui::hud_screen_rect(ctx).center();
    hud.refusal_anchor = RefusalAnchor{at.x, at.y, time};
  }
  const f32 f = shown.fade;
  const ui::Color32 ink = chip_ink(LINE_RED, 255 * f);
  const auto galley = p.layout_no_wrap(shown.text, ui::body_font(REFUSAL_FONT), ink);
  const bool mark = shown.explanation.has_value();
  const ui::Rect box = refusal_chip_rect({hud.refusal_anchor->x, hud.refusal_anchor->y}, galley->size(), mark,
                                         ui::hud_screen_rect(ctx));
  p.rect(box, ui::CornerRadius::same(10), chip_ink({16, 20, 32, 255}, 230 * f), {1.5f, ink});
  p.galley({box.min.x + REFUSAL_PADDING.x / 2, box.min.y + REFUSAL_PADDING.y / 2}, galley, ink);
  const ui::Rect column{{box.max.x - REFUSAL_MARK_WIDTH - 6, box.min.y}, {box.max.x, box.max.y}};
  report_text(ctx, p, mark ? ui::Rect{box.min, {column.min.x, box.max.y}} : box, ui::Id::make("refusal_text"), shown.text);
  if (!mark) return;
  // The mark takes its clicks in an area of its own, so a click on it belongs
  // to the prompt and not to the map under it.
  const ui::Rect hit{{column.min.x / z, column.min.y / z}, {column.max.x / z, column.max.y / z}};
  const auto [r, area] = refusal_mark_hit_area(refusal_mark_area(column, z), ctx, hit);
  r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, "?"));
  p.text(column.center(), ui::Align2::center_center(), "?", ui::body_font(REFUSAL_FONT), chip_ink(LINE_BRIGHT, 255 * f));
  if (r.clicked()) {
    hud.open_sheet = 4;
    hud.help_target = *shown.explanation;
  }
}

}  // namespace

std::string_view bomb_name(u8 index) { return bomb_kind_name(index); }

std::optional<f32> refusal_fade(f32 age) {
  if (!(age >= 0) || !(age < REFUSAL_SECONDS)) return std::nullopt;
  return std::clamp((REFUSAL_SECONDS - age) * 2, 0.0f, 1.0f);
}

ui::Rect refusal_chip_rect(ui::Pos2 anchor, ui::Vec2 text, bool mark, ui::Rect screen) {
  const ui::Vec2 size{text.x + REFUSAL_PADDING.x + (mark ? REFUSAL_MARK_WIDTH : 0.0f), text.y + REFUSAL_PADDING.y};
  ui::Pos2 a{anchor.x + REFUSAL_OFFSET.x, anchor.y + REFUSAL_OFFSET.y};
  if (a.x + size.x > screen.max.x - REFUSAL_EDGE) a.x = screen.max.x - REFUSAL_EDGE - size.x;
  if (a.y + size.y > screen.max.y - REFUSAL_EDGE) a.y -= size.y + REFUSAL_FLIP;
  return {a, {a.x + size.x, a.y + size.y}};
}

f64 start_phase_seconds_left(const sim::Match& match) {
  const u32 end = match.settings.spawn_phase_ticks;
  return match.tick < end ? static_cast<f64>(end - match.tick) / 10.0 : 0.0;
}

std::optional<PointerLine> airlift_prompt_line(const Hud& hud, const sim::Match& match, std::optional<u16> local) {
  if (!hud.airlift_preview) return std::nullopt;
  const AirliftLine line = airlift_prompt(hud, match, local);
  if (line.text.empty()) return std::nullopt;
  const ui::Color32 c = ui::Color32::from_packed(line.colour);
  return PointerLine{line.text, {c.r, c.g, c.b, c.a}};
}

PromptChoice choose_click_prompt(const Hud& hud, const HudInput& in) {
  PromptChoice c;
  if (in.match == nullptr) return c;
  const sim::Match& match = *in.match;
  const bool touch = hud.touch_scale.has_value();
  // 1. Sheets and the pause menu hide it outside the touch layout; the start gate always.
  if (!touch && (hud.pause_open || sheet_hides_prompt(hud.open_sheet))) return c;
  if (match.gate) return c;
  // 2. A refusal, or the HUD's notice, said less than 2.6 s ago: the later of the two.
  const auto said = [&](const std::string& text, f32 time, bool notice) -> std::optional<RefusalShown> {
    const std::optional<f32> fade = refusal_fade(in.anim_time - time);
    if (!fade) return std::nullopt;
    std::optional<std::string> why;
    if (const auto explanation = click_refusal_text(text)) why = std::string(*explanation);
    return RefusalShown{touch ? ui::touch_wording(true, text).into_string() : text, std::move(why), *fade, time, notice};
  };
  std::optional<RefusalShown> refusal;
  if (hud.refusal_caption) refusal = said(hud.refusal_caption->text, hud.refusal_caption->time, false);
  if (hud.notice && (!refusal || hud.notice->time >= refusal->time))
    if (std::optional<RefusalShown> notice = said(hud.notice->text, hud.notice->time, true)) refusal = std::move(notice);
  if (refusal) {
    c.refusal = std::move(refusal);
    return c;
  }
  // 3. The attack's target prompt owns the pointer.
  if (hud.target_preview) return c;
  const std::optional<u16> local = in.local_realm;
  // 4. The start phase (a replay's watcher is asked for no start).
  if (match.spawn_phase) {
    if (!in.replay_playing) c.line = start_phase_line(hud, match, local);
    return c;
  }
  // 5. Outside it, the first that speaks.
  if (hud.aim_refusal) {
    c.line = PointerLine{*hud.aim_refusal, LINE_RED};
    c.aim_refusal = true;
    return c;
  }
  if (local) {
    if ((c.line = silo_countdown_line(match, *local))) return c;
  }
  if (hud.followed_wanderburg) {
    if ((c.line = wanderburg_status_line(match, local.has_value(), local.value_or(0), *hud.followed_wanderburg))) return c;
  }
  const sim::Unit* selected = in.selected_unit && *in.selected_unit < match.units.size() ? &match.units[*in.selected_unit] : nullptr;
  if (hud.aim_mode == static_cast<u8>(AimMode::NoAim) && selected != nullptr && selected->alive && local &&
      selected->owner == *local) {
    if (selected->kind == sim::UnitKind::Warship) {
      c.line = PointerLine{touch ? "Tap water to move your ships" : "Right-click water to move fleet \u00b7 Esc clears", LINE_AMBER};
      return c;
    }
    if (selected->kind == sim::UnitKind::Fortress) {
      PointerLine line = hud.march_line ? *hud.march_line : wanderburg_march_prompt();
      line.text = cut_hint_tail(std::move(line.text), ESC_LETS_GO, hud.march_hint_count);
      c.line = std::move(line);
      return c;
    }
  }
  c.line = mode_line(hud, in, touch);
  return c;
}

void click_prompts(ui::Context& ctx, Hud& hud, const HudInput& in) {
  if (in.match == nullptr) return;
  const PromptChoice choice = choose_click_prompt(hud, in);
  const bool touch = hud.touch_scale.has_value();
  // The build price text follows the hovered site.
  if (hud.aim_mode == static_cast<u8>(AimMode::Build) && in.local_realm && hud.build_site) {
    const BuildSite& site = *hud.build_site;
    if (site.price_high > site.price_low)
      hud.build_price_top = game::format_compact_number(site.price_high);
    else
      hud.build_price_top.reset();
  }
  if (choice.refusal) {
    if (touch) {
      hud.touch_chip = Hud::TouchChip{choice.refusal->text, choice.refusal->explanation, LINE_RED, 0};
      return;
    }
    draw_refusal_chip(ctx, hud, *choice.refusal, choice.refusal->time);
    if (!choice.refusal->notice && hud.refusal_caption) hud.refusal_caption->shown = true;
    return;
  }
  if (!choice.line) return;
  cursor_chip(ctx, hud, choice.line->text, choice.line->colour);
  if (!touch) {
    if (const auto pointer = ctx.input().pointer.hover_pos) {
      const f32 z = ui::hud_zoom(ctx);
      ui::Painter p = ui::hud_layer_ui(ctx, ui::Id::make("cursor_chip"), ui::Order::Foreground);
      const auto galley = p.layout_no_wrap(choice.line->text, ui::body_font(REFUSAL_FONT), ui::Color32::from_rgb(0, 0, 0));
      report_text(ctx, p, cursor_chip_rect({pointer->x * z, pointer->y * z}, galley->size(), ui::hud_screen_rect(ctx)),
                  ui::Id::make("click_prompt_text"), choice.line->text);
    }
  }
  if (choice.aim_refusal && hud.touch_chip) hud.touch_chip->kind = 1;
}

}  // namespace wq::hud
