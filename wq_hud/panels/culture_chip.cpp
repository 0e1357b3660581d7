#include "wq_hud/panels/culture_chip.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cultures/cards.h"
#include "wq_hud/panels/culture_chips.h"
#include "wq_hud/panels/culture_item.h"
#include "wq_hud/research/texts.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/leader.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/culture_sigil.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 CHIP_WHITE = ui::Color32::from_rgb(255, 255, 255);


// Ticks as whole seconds rounded up, "m:ss".
std::string leader_clock(u32 ticks) { return game::format_mm_ss(ticks / 10 + (ticks % 10 != 0 ? 1 : 0)); }

// The ticks of the mourning still to run: the Leader has died and his Sister
// has not risen yet.
u32 mourning_ticks(const sim::Match& m, const sim::LeaderRecord& e) {
  return e.mourning_until > m.tick ? e.mourning_until - m.tick : 0;
}

bool sister_leads(const sim::LeaderRecord& e) { return e.flag_a; }
bool line_has_ended(const sim::LeaderRecord& e) { return e.flag_b; }

std::string_view power_name(const sim::CultureCard& card) { return sim::item_kind_name(card.item); }

ui::Color32 culture_colour(const sim::CultureCard* card) {
  if (!card) return ui::AMBER;
  return ui::Color32::from_rgb(card->colour[0], card->colour[1], card->colour[2]);
}

// "Pharaoh's Works · every city level +10%": the culture's heritage project and
// what it gives.
std::string culture_heritage_line(u8 culture) {
  return fmt::format("{} \u00b7 {}", research::heritage_project_name(culture, true),
                     research::culture_project_effect(culture));
}

// Removes every occurrence of `cut` from `text`.
std::string erase_all(std::string text, std::string_view cut) {
  if (cut.empty()) return text;
  for (usize at = text.find(cut); at != std::string::npos; at = text.find(cut, at)) text.erase(at, cut.size());
  return text;
}

// A realm eliminated (no longer seated or alive) mourns no Leader and waits
// for no Sister: its fall is the end of his line's story.
bool out_of_the_match(const sim::Match& m, u16 realm) {
  const sim::Realm& r = m.players[realm];
  return !r.seated || !r.alive;
}

// The touch row height while the stored metrics are the touch layout's.
std::optional<f32> touch_row_height(const ui::Ui& ui) {
  const std::optional<ui::UiMetrics> m = ui::ui_metrics(ui.ctx());
  if (!m || !m->is_touch) return std::nullopt;
  return m->interact_height;
}

}  // namespace

std::string culture_chip_hover(const sim::Match& m, u8 culture, const sim::CultureCard& card) {
  const std::optional<std::string> uniques = culture_uniques_text(culture);
  const std::string known = uniques ? fmt::format("{} known from the start", *uniques) : std::string{};
  std::string passive(card.perk_line);
  if (uniques) passive = erase_all(std::move(passive), fmt::format("{}; ", known));
  const bool heritage_off = m.settings.part3_off.heritage;
  const std::string first_extra = heritage_off && uniques ? fmt::format("\n{}", known) : std::string{};
  const std::string second_extra = heritage_off ? std::string{} : fmt::format("\n{}", culture_heritage_line(culture));
  return fmt::format("{}\n{}\n\nPassive: {}\nItem: {}\nUnique: {}\nWeakness: {}{}{}\nClick for its page in How to play.",
                     card.tagline, card.motto, passive, research::culture_unique_text(culture, card.item_line),
                     research::culture_building_text(culture, card.unique_line),
                     research::culture_flaw_text(culture, card.flaw_line), first_extra, second_extra);
}

std::optional<LeaderStateTag> leader_state_tag(const sim::Match& m, u16 realm) {
  if (realm >= m.players.size()) return std::nullopt;
  const sim::LeaderRecord* e = sim::leader_entry_of(m, realm);
  if (!e || out_of_the_match(m, realm)) return std::nullopt;
  const std::string& name = m.players[realm].name;
  // Mourning follows the Leader's death only: the protection of a living
  // Leader is no mourning.
  if (const u32 left = mourning_ticks(m, *e); left > 0) {
    const std::string t = leader_clock(left);
    return LeaderStateTag{
        fmt::format("MOURNING \u00b7 SISTER IN {}", t), fmt::format("MOURNING {}", t), t,
        fmt::format("{}'s Supreme Leader is dead. It mourns: no new attacks, defence x{}, no growth. His Sister takes "
                    "over in {}.",
                    name, sim::LEADER_PROTECTED_LOSS_SCALE, t),
        ui::SOFT_OUTLINE};
  }
  if (sister_leads(*e) && sim::leader_unit_of(m, realm))
    return LeaderStateTag{
        "LED BY THE SISTER", "SISTER", "SISTER",
        fmt::format("{0}'s Supreme Leader is dead and his Sister leads it. If she dies, {0} falls.", name), ui::GOLD};
  return std::nullopt;
}

std::optional<LeaderLine> leader_line(const sim::Match& m, u16 realm) {
  const sim::LeaderRecord* e = sim::leader_entry_of(m, realm);
  if (!e) return std::nullopt;
  if (line_has_ended(*e)) return LeaderLine{"LINE ENDED", "The Sister died: the realm collapsed.", ui::ALERT_RED};
  if (out_of_the_match(m, realm)) return std::nullopt;
  if (mourning_ticks(m, *e) > 0) {
    const std::optional<LeaderStateTag> tag = leader_state_tag(m, realm);
    if (tag) return LeaderLine{tag->long_label, tag->hover, ui::ALERT_RED};
  }
  if (!sim::leader_bunker_of(m, realm))
    return LeaderLine{"Bunker lost", "The Bunker has fallen, and it is never rebuilt.", ui::ALERT_RED};
  if (sister_leads(*e)) return LeaderLine{"Led by the Sister", "If she dies, the realm falls.", ui::AMBER};
  return std::nullopt;
}

std::optional<PowerLine> culture_power_line(const sim::Match& m, u16 realm) {
  const std::optional<CulturePowerState> state = culture_power_state(m, realm);
  if (!state || !state->card) return std::nullopt;
  const std::string name(power_name(*state->card));
  const ui::Color32 chip = ui::lerp_colour(culture_colour(state->card), CHIP_WHITE, 0.32f);
  switch (state->phase) {
    case ItemPhase::Ready:
      return PowerLine{fmt::format("{} ready", name), ui::OK_GREEN, name};
    case ItemPhase::Running:
      return PowerLine{fmt::format("{} {}", name, game::format_mm_ss(state->seconds_left)), chip, name};
    case ItemPhase::NoCharge:
      return PowerLine{fmt::format("{} next {}", name, state->recharge ? game::format_mm_ss(state->recharge->seconds) : ""),
                       ui::SOFT_OUTLINE, name};
    case ItemPhase::WaitForLand:
      return PowerLine{name, ui::SOFT_OUTLINE, name};
  }
  return std::nullopt;
}

bool gotthard_lost(const sim::Match& m, u16 realm) {
  if (realm >= m.players.size() || m.players[realm].culture != sim::Culture::Switzerland) return false;
  return !m.spawn_phase && !sim::stronghold_of(m, realm);
}

void culture_chip_sigil(ui::Painter& painter, const ui::Rect& rect, u8 culture, ui::Color32 colour) {
  std::vector<ui::Shape> shapes;
  ui::paint_culture_sigil(shapes, rect, culture, colour);
  painter.extend(std::move(shapes));
}

void culture_chip_body(ui::Ui& row, const sim::Match& m, u16 realm, const sim::CultureCard& card,
                       std::optional<std::string>& page) {
  const u8 culture = static_cast<u8>(m.players[realm].culture);
  const ui::Color32 colour = culture_colour(&card);
  const ui::Color32 chip = ui::lerp_colour(colour, CHIP_WHITE, 0.32f);
  {
    ui::Painter& p = row.painter();
    auto name = p.layout_no_wrap(std::string(card.name), ui::display_font(11), chip);
    const ui::Vec2 size{name->size().x + 32, 22};
    // In the touch layout the target is at least a touch row square; the chip
    // stays 22 high in its middle.
    const std::optional<f32> touch = touch_row_height(row);
    const ui::Vec2 space = touch ? ui::Vec2{std::max(size.x, *touch), std::max(*touch, size.y)} : size;
    auto [target, response] = row.allocate_exact_size(space, ui::Sense::click());
    const ui::Rect rect = ui::Rect::from_center_size(target.center(), size);
    p.rect(rect, ui::CornerRadius::same(6), ui::Color32::from_rgba_unmultiplied(colour.r, colour.g, colour.b, 46),
           {1, chip});
    const ui::Pos2 mid = rect.center();
    culture_chip_sigil(p, ui::Rect{{rect.min.x + 6, mid.y - 8}, {rect.min.x + 22, mid.y + 8}}, culture, chip);
    p.galley({rect.min.x + 26, mid.y - name->size().y / 2}, name, chip);
    response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, std::string(card.name)));
    ui::hover_text_owned(response, culture_chip_hover(m, culture, card));
    if (response.clicked()) page = std::string(card.name);
    if (const std::optional<PowerLine> power = culture_power_line(m, realm)) {
      if (const std::optional<CulturePowerState> state = culture_power_state(m, realm))
        paint_charge_pips(row, state->charges, state->max_charges, chip);
      if (touch) {
        auto text = p.layout_no_wrap(power->text, ui::body_font(13), power->colour);
        const ui::Vec2 room{std::max(text->size().x, *touch), std::max(text->size().y, *touch)};
        const auto [spot, r] = row.allocate_exact_size(room, ui::Sense::click());
        p.galley(spot.center() - text->size() / 2, text, power->colour);
        r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, power->text));
        ui::hover_text(r, "Tap for its page in How to play");
        if (r.clicked()) page = power->page;
      } else {
        const ui::Response r =
            ui::Label(ui::LayoutJob::simple_singleline(power->text, ui::body_font(13), power->colour))
                .sense(ui::Sense::click())
                .ui(row);
        ui::hover_text(r, "Click for its page in How to play");
        if (r.clicked()) page = power->page;
      }
    }
    if (gotthard_lost(m, realm))
      ui::Label(ui::LayoutJob::simple_singleline("Gotthard lost", ui::body_font(12), ui::ALERT_RED)).ui(row);
    if (const std::optional<LeaderLine> line = leader_line(m, realm)) {
      const ui::Response r =
          ui::Label(ui::LayoutJob::simple_singleline(line->label, ui::body_font(12), line->colour)).ui(row);
      ui::hover_text_owned(r, line->hover);
    }
  }
}

std::optional<std::string> realm_culture_chip(ui::Ui& ui, const sim::Match& m, u16 realm) {
  if (realm >= m.players.size()) return std::nullopt;
  const u8 culture = static_cast<u8>(m.players[realm].culture);
  const sim::CultureCard* card = sim::culture_by_id(culture);
  if (culture == 0 || !card) return std::nullopt;
  std::optional<std::string> page;
  ui.horizontal_wrapped([&](ui::Ui& row) { culture_chip_body(row, m, realm, *card, page); });
  return page;
}

}  // namespace wq::hud
