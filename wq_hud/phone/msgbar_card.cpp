#include "wq_hud/phone/msgbar_card.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/hud.h"
#include "wq_hud/hud_rects.h"
#include "wq_hud/input.h"
#include "wq_hud/msgbar/line.h"
#include "wq_hud/msgbar/queue.h"
#include "wq_hud/msgbar/runs.h"
#include "wq_hud/phone/look.h"
#include "wq_hud/phone/pieces.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/research.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/fit_text.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

std::vector<ColouredRun> news_light(std::string text) { return {ColouredRun{std::move(text), BAR_LIGHT}}; }

std::string news_compact(f64 v) { return game::format_compact_number(v); }

std::string news_weapon_name(u8 nuke) {
  switch (nuke) {
    case 0: return "Atom Bomb";
    case 1: return "Hydrogen Bomb";
    default: return "MIRV";
  }
}

struct PhoneRuns {
  u32 tick = 0;
  std::vector<ColouredRun> operator()(const msg::NukeLaunched& b) const {
    if (b.count >= 2) return news_light(fmt::format("{} nukes from {}", b.count, b.launcher));
    return news_light(fmt::format("{} from {}", news_weapon_name(b.nuke), b.launcher));
  }
  std::vector<ColouredRun> operator()(const msg::NukesAtYou& b) const { return news_light(fmt::format("{} nukes at you", b.count)); }
  std::vector<ColouredRun> operator()(const msg::HitByNuke& b) const {
    std::optional<std::string> loss = loss_text(b.troops, b.tiles);
    if (!loss) return news_light(fmt::format("Hit by {}", b.realm));
    constexpr std::string_view troops = " troops";
    if (loss->ends_with(troops)) loss->resize(loss->size() - troops.size());
    return {ColouredRun{fmt::format("Hit by {}: ", b.realm), BAR_LIGHT}, ColouredRun{*loss, BAR_LOSS_RED}};
  }
  std::vector<ColouredRun> operator()(const msg::SamStopped& b) const {
    if (b.count >= 2) return news_light(fmt::format("SAMs stopped {} \u00b7 {}", b.count, b.realm));
    return news_light(fmt::format("SAM stopped {}", b.realm));
  }
  std::vector<ColouredRun> operator()(const msg::AttacksOnYou& b) const {
    f64 total = 0;
    for (const msg::Attacker& a : b.attackers) total += a.troops;
    if (b.attackers.size() == 1) {
      const msg::Attacker& a = b.attackers.front();
      return news_light(fmt::format("{} {} \u00b7 {}", a.name, a.plural ? "attack" : "attacks", news_compact(total)));
    }
    const std::string figure = b.attackers.empty() ? fmt::format("{:.0f}", total) : news_compact(total);
    return news_light(fmt::format("{} realms attack \u00b7 {}", b.attackers.size(), figure));
  }
  std::vector<ColouredRun> operator()(const msg::Note& b) const {
    return news_light(fmt::format("Spearhead \u00b7 {} \u00b7 {}", b.realm, news_compact(b.value)));
  }
  std::vector<ColouredRun> operator()(const msg::LandingBoats& b) const {
    if (b.count >= 2) return news_light(fmt::format("{} landing boats \u00b7 {}", b.count, b.realm));
    return news_light(fmt::format("Landing boat \u00b7 {}", b.realm));
  }
  std::vector<ColouredRun> operator()(const msg::LaserWarning& b) const {
    const u32 left = b.fires_at > tick ? (b.fires_at - tick) / 10 : 0;
    return news_light(fmt::format("Laser from {} \u00b7 {}s", b.realm, left));
  }
  std::vector<ColouredRun> operator()(const msg::TookTribes& b) const {
    const std::string name = b.names.size() == 1 ? b.names.front() : fmt::format("{} tribes", b.names.size());
    return gold_or_word_runs(b.gold, name, "Took");
  }
  std::vector<ColouredRun> operator()(const msg::Defeated& b) const { return gold_or_word_runs(b.gold, b.realm, "Defeated"); }
};

bool msgbar_player_in_play(const sim::Match& m, std::optional<u16> local) {
  return local && *local < m.players.size() && m.players[*local].seated && m.players[*local].alive;
}

ui::Color32 msgbar_faded(ui::Color32 c, f32 alpha) { return fade_colour(c, std::clamp(alpha, 0.0f, 1.0f)); }

}  // namespace

std::vector<ColouredRun> gold_or_word_runs(f64 gold, std::string_view name, std::string_view word) {
  if (gold >= 1) return {ColouredRun{fmt::format("+{} gold", news_compact(gold)), BAR_GOLD}, ColouredRun{fmt::format(" \u00b7 {}", name), BAR_LIGHT}};
  return news_light(fmt::format("{} {}", word, name));
}

std::vector<ColouredRun> war_news_runs(const MsgBody& body, u32 tick) { return std::visit(PhoneRuns{tick}, body); }

std::optional<BarPoint> line_look_target(const MsgBarEntry& line, const HudInput& input) {
  if (line.place) return line.place;
  if (!line.about_realm || !input.local_realm) return std::nullopt;
  for (const HudInput::RealmPairPoint& p : input.realm_pair_points)
    if (p.realm == *line.about_realm && p.local == *input.local_realm) return p.point;
  return std::nullopt;
}

void phone_msgbar_upkeep(Hud& hud, const HudInput& input) {
  MsgBarQueue& q = hud.feed_state.msgbar;
  // One line at a time, and never held under the finger.
  q.max_lines = 1;
  q.hovered = false;
  const sim::Match& m = *input.match;
  const bool tick_clock = hud.feed_state.match_clock;
  const f32 now = tick_clock ? static_cast<f32>(static_cast<f64>(m.tick) / 10.0) : input.anim_time;
  msgbar_advance(q, now, m.tick);
  // Laboratories with nothing to research: the note shows 2 s after it starts,
  // at once on the tick clock.
  bool idle = false;
  if (msgbar_player_in_play(m, input.local_realm)) {
    const u16 realm = *input.local_realm;
    const bool nothing = realm < m.realm_rules.size() && m.realm_rules[realm].current == sim::NO_BYTE &&
                         m.realm_rules[realm].queue.empty();
    idle = nothing && sim::count_realm_units(m, realm, sim::UnitKind::Laboratory) > 0;
  }
  if (!idle) {
    q.labs_idle = 0;
  } else if (!q.labs_idle) {
    q.labs_idle = 1;
    q.labs_idle_since = tick_clock ? now - 2 : now;
  }
}

CardTap card_button(ui::Ui& ui, ui::Rect rect, std::string_view id, std::string_view label, f32 text_alpha,
                    f32 fill_alpha, f32 s) {
  const ui::Response r = ui.interact(rect, ui::Id::make(id), ui::Sense::click());
  r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, std::string(label)));
  const ui::InputState& in = ui.ctx().input();
  CardTap tap;
  tap.pressed = r.is_pointer_button_down_on();
  tap.tapped = r.clicked() || (r.hovered() && in.pointer.button_released(ui::PointerButton::Primary) &&
                               in.pointer.interact_pos && rect.contains(*in.pointer.interact_pos));
  const ui::Rect box = ui::Rect::from_center_size(rect.center(), {rect.width(), 36 * s});
  const ui::CornerRadius corner = ui::CornerRadius::same(static_cast<u8>(std::clamp(std::round(8 * s), 0.0f, 255.0f)));
  const ui::Color32 fill = tap.pressed ? phone::BUTTON_HOVERED : phone::BUTTON_FILL;
  ui.painter().rect_filled(box, corner, msgbar_faded(fill, 235.0f / 255.0f * fill_alpha));
  ui.painter().rect_stroke(box, corner, {1, msgbar_faded(phone::SLATE, text_alpha)});
  ui.painter().text(box.center(), ui::Align2::center_center(), std::string(label), ui::body_font(15 * s),
                    msgbar_faded(phone::TEXT, text_alpha));
  return tap;
}

bool phone_msgbar_card(PhonePieces& p, f32 area_right) {
  const sim::Match& m = *p.input.match;
  MsgBarQueue& q = p.hud.feed_state.msgbar;
  if (!msgbar_player_in_play(m, p.local) || q.lines.empty()) return false;
  const MsgBarEntry& line = q.lines.front();
  const f32 s = p.layout.scale;
  const ui::Rect strip = p.layout.strip;
  const LineFades f = line_fades(line, m.tick);
  const std::vector<ColouredRun> runs = war_news_runs(line.body, m.tick);
  const std::string full = runs_text(runs);
  ui::Context& ctx = p.ui.ctx();
  const ui::FontId font = ui::body_font(15 * s);

  std::optional<std::string> count;
  f32 count_room = 0;
  const ui::FontId count_font = ui::display_font(12 * s);
  if (!q.waiting.empty()) {
    count = fmt::format("+{}", q.waiting.size());
    count_room = 8 * s + p.ui.painter().layout_no_wrap(*count, count_font, phone::DIM_TEXT)->size().x;
  }
  const std::optional<BarPoint> target = line_look_target(line, p.input);
  const f32 go_room = target ? 48 * s : 0;
  const f32 available = area_right - strip.min.x;
  const f32 room = std::max(available - 28 * s - 8 * s - count_room - go_room, 0.0f);
  // Measured on one row, then laid out again at the width it gets: cut with "…" there.
  const f32 natural = ctx.layout(coloured_runs_job(runs, font, std::numeric_limits<f32>::infinity(), f.content))->size().x;
  const f32 tw = std::min(natural, room);
  const std::shared_ptr<const ui::Galley> text = ctx.layout(coloured_runs_job(runs, font, std::max(tw, 1.0f), f.content));
  const f32 w = 28 * s + tw + count_room + 8 * s + go_room;
  const f32 x = std::min(std::max(strip.min.x, p.layout.screen.center().x - w / 2), std::max(strip.min.x, area_right - w));
  const f32 lift = f.lift * s;
  const ui::Rect card{{x, strip.center().y - 18 * s - lift}, {x + w, strip.center().y + 18 * s - lift}};

  const ui::Id id = ui::Id::make("phone_msgbar");
  const ui::LayerId layer{ui::Order::Middle, id};
  ui::Ui ui(ctx, layer, id, card);
  ui::Painter& paint = ui.painter();
  const LineLook look = line_look(line.body);
  const ui::Color32 stripe = msgbar_faded(look.accent, f.content);
  paint.rect_filled(card, ui::CornerRadius::same(static_cast<u8>(std::clamp(std::round(8 * s), 0.0f, 255.0f))),
                    msgbar_faded(ui::Color32::from_rgb(16, 20, 32), f.panel));
  paint.rect_filled({card.min, {card.min.x + 3 * s, card.max.y}}, ui::CornerRadius::same(0), stripe);
  ui::draw_icon(paint, ui::Rect::from_center_size({card.min.x + 15 * s, card.center().y}, {16 * s, 16 * s}), look.icon, stripe);
  paint.galley({card.min.x + 28 * s, card.center().y - text->size().y / 2}, text, BAR_LIGHT);
  ui.interact(card, id.with("text"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, full));
  if (count) {
    const ui::Rect c = paint.text({card.min.x + 28 * s + tw + 8 * s, card.center().y}, ui::Align2::left_center(), *count,
                                  count_font, msgbar_faded(phone::DIM_TEXT, f.content));
    ui.interact(c, id.with("count"), ui::Sense::hover())
        .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, *count));
  }
  record_hud_rect(ctx, "phone_msgbar", card);
  if (!target) return true;
  const ui::Rect go{{card.max.x - 44 * s, card.min.y}, {card.max.x, card.max.y}};
  p.hud.element_list.push_back({23, 0, 0, 0, go});
  if (card_button(ui, go, "phone_msgbar_go", "Go", f.content, f.panel, s).tapped) {
    p.actions.push_back(hud_action::LookAt{target->first, target->second});
    if (line.ping_realm) p.actions.push_back(hud_action::PingMark{target->first, target->second, *line.ping_realm});
  }
  return true;
}

}  // namespace wq::hud
