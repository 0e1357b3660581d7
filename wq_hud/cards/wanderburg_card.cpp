#include "wq_hud/cards/wanderburg_card.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/burg_words.h"
#include "wq_hud/cards/card_figures.h"
#include "wq_hud/cards/card_helpers.h"
#include "wq_hud/cards/firing_caption.h"
#include "wq_hud/cards/relation_word.h"
#include "wq_hud/cards/structure_card.h"
#include "wq_hud/hud.h"
#include "wq_hud/jam/support.h"
#include "wq_hud/prompts/aim_lines.h"
#include "wq_hud/prompts/last_shot.h"
#include "wq_hud/status/status_lines.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/rules.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/card_header.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

namespace act = sim::actions;

constexpr u8 AIM_MODE_WANDERBURG = 6;
constexpr std::string_view HOLDING_FIRE = "HOLDING FIRE";

u32 seconds_of(u32 ticks) { return ticks / 10 + (ticks % 10 != 0 ? 1 : 0); }
u32 burg_ticks_until(u32 now, u32 end) { return end > now ? end - now : 0; }

const sim::UnitData::Fortress& fortress_of_slot(const sim::Match& m, u32 slot) {
  if (slot >= m.units.size()) panic("the Wanderburg card names a unit outside the match");
  const auto* f = m.units[slot].data.get_if<sim::UnitData::Fortress>();
  if (!f) panic("the Wanderburg card names a unit that is no Wanderburg");
  return *f;
}

// The charging gun fires 30 ticks after its charge began, never before its next shot.
u32 charge_end_tick(const sim::UnitData::Fortress& f) {
  return f.charge_from ? cooldown_end_tick(*f.charge_from, f.next_shot) : f.next_shot;
}

void order(HudActions& actions, sim::Action a) { actions.push_back(hud_action::Order{std::move(a)}); }

std::string percent_whole(f32 fraction) { return fmt::format("{:.0f}", static_cast<f64>(fraction) * 100.0); }

std::string follow_standing_rule() {
  return fmt::format(
      "up to {} tiles back toward your nearest city there, at the first of your tiles where its ring still reaches "
      "the front and the fight would take {} minutes or more to wear it from {}% to {}%; failing that, where its ring "
      "reaches the front and it would be worn least; with no city there, or no tile of yours on the way whose ring "
      "reaches the front, on your ground nearest the middle of the front. With a hostile Wanderburg in gun reach and "
      "yours at {}% or more, on the line to duel it; never within {} tiles of another Wanderburg",
      30, 10, 90, 40, 90, 24);
}

}  // namespace

// ---- the rows of orders

void wanderburg_gun_buttons(ui::Ui& ui, Hud& hud, const sim::UnitData::Fortress& f, u32 id, bool holding, HudActions& actions) {
  if (f.scuttle_at) return;
  ui.horizontal([&](ui::Ui& row) {
    const std::string hover = fmt::format(
        "Hold keeps the shot for the push you plan; released, it charges for {} s and fires. The cover stays up either "
        "way.",
        sim::CHARGE_TICKS / sim::TICKS_A_SECOND);
    if (card_order_button(row, holding ? "Release the gun" : "Hold fire", holding ? ui::ButtonKind::Gold : ui::ButtonKind::Plain,
               hover))
      order(actions, act::HoldFire{id, !holding});
    // The question, while open for this Wanderburg, stands in the button's place.
    if (hud.scuttle_confirm != id &&
        card_order_button(row, "Scuttle", ui::ButtonKind::Danger,
               fmt::format("Blow it up rather than let it be taken: its guns go off at once, a beam it is firing too, "
                           "and it goes up after {} s, unless someone takes it first.",
                           SCUTTLE_DELAY_SECONDS)))
      hud.scuttle_confirm = id;
  });
}

void scuttle_confirm_buttons(ui::Ui& ui, Hud& hud, u32 id, HudActions& actions) {
  ui.horizontal([&](ui::Ui& row) {
    if (card_order_button(row, "Really scuttle", ui::ButtonKind::Danger, "")) {
      order(actions, act::Scuttle{id});
      hud.scuttle_confirm.reset();
    }
    if (card_order_button(row, "Keep it", ui::ButtonKind::Plain, "")) hud.scuttle_confirm.reset();
  });
}

void wanderburg_aim_buttons(ui::Ui& ui, Hud& hud, const sim::FortressForecast& forecast, u32 id,
             HudActions& actions) {
  ui.horizontal([&](ui::Ui& row) {
    const bool aimed = forecast.aim.kind != sim::TARGET_NONE;
    const std::string hover = fmt::format(
        "Click the map: within {} tiles of a front, your own ground too, it burns that front as it would left to "
        "choose; anywhere else, the ground. Out of reach the aim waits until it gets there, and the gun fires its own "
        "choice meanwhile. J aims your lasers and it together at a place.",
        6);
    const bool lit = hud.aim_mode == AIM_MODE_WANDERBURG;
    if (card_order_button(row, aimed ? "Re-aim" : "Aim", lit ? ui::ButtonKind::Gold : ui::ButtonKind::Plain, hover))
      hud.aim_mode = lit ? 0 : AIM_MODE_WANDERBURG;
    if (aimed && card_order_button(row, "Clear aim", ui::ButtonKind::Plain, "")) order(actions, act::AimFortress{id, CLEAR_AIM_TILE});
    const bool defend = forecast.stance == sim::GunStance::Defend;
    const std::string_view stance_hover =
        defend ? "Left to choose, it counts an attack on you double, your own push once, others' fights half. Click to "
                 "switch it to Support."
               : "Left to choose, it counts your own push double, an attack on you once, others' fights half. Click to "
                 "switch it to Defend.";
    if (card_order_button(row, defend ? "Defend" : "Support", ui::ButtonKind::Plain, std::string(stance_hover)))
      order(actions, act::FortressStance{id, defend ? sim::GunStance::Support : sim::GunStance::Defend});
  });
}

void wanderburg_march_buttons(ui::Ui& ui, const sim::Match& m, u32 slot, const sim::UnitData::Fortress& f, u32 id, u64 steps_left,
               HudActions& actions) {
  ui.horizontal([&](ui::Ui& row) {
    const bool moving = steps_left > 0 || f.order != sim::FortressOrder::Sent;
    if (card_order_button(row, "Halt", ui::ButtonKind::Plain, "Stop where it stands; it stops following or going home too.", moving))
      order(actions, act::MoveFortress{id, CLEAR_AIM_TILE});
    if (card_order_button(row, "Go home", f.order == sim::FortressOrder::Home ? ui::ButtonKind::Gold : ui::ButtonKind::Plain,
               "To your nearest city on its landmass that no fight reaches, where it mends fastest. It stops following."))
      order(actions, act::FortressHome{id});
    const bool following = f.order == sim::FortressOrder::Follow;
    const std::string follow_hover = fmt::format(
        "Follow your main front on its landmass, as nations march theirs: it stands off behind the biggest fight "
        "there, {}; home to mend at {}% plating and back at {}%. Any march, halt or Go home ends it.",
        follow_standing_rule(), 40, 75);
    if (card_order_button(row, "Follow", following ? ui::ButtonKind::Gold : ui::ButtonKind::Plain, follow_hover))
      order(actions, act::FortressFollow{id, !following});
    const u32 next = f.level + 1;
    if (next > 3) return;
    const f64 price = next == 2 ? 2'500'000.0 : next == 3 ? 5'000'000.0 : 0.0;
    const std::string label = fmt::format("\u25b2 {} \u00b7 {}", next, game::format_compact_number(price));
    const std::string stats = wanderburg_stats_line(next);
    if (const sim::Refusal refusal = sim::fortress_refit_check(m, m.units[slot].owner, slot)) {
      card_order_button(row, label, ui::ButtonKind::Muted, fmt::format("Not now: {}. Level {}: {}.", *refusal, next, stats), false,
             "U");
    } else if (card_order_button(row, label, ui::ButtonKind::Plain,
                      fmt::format("Refit to level {}, {}s: {}. It stands and holds its fire while it refits.", next, 30,
                                  stats),
                      true, "U")) {
      order(actions, act::RefitFortress{id});
    }
  });
}

void wanderburg_owner_line(ui::Ui& ui, const sim::Match& m, const sim::Unit& unit, std::string_view word,
                           ui::Color32 colour) {
  ui.horizontal([&](ui::Ui& row) { relation_title_row(row, m, unit.owner, word, colour); });
}

namespace {

// The lines about the gun: the unit's task, its aim and next shot, the siege
// around it and a blast's cold.
std::vector<std::string> gun_lines(const sim::Match& m, std::optional<u16> viewer, u32 slot,
                                   const WanderburgFigures& fig, const std::optional<LastShot>& last_shot) {
  std::vector<std::string> lines;
  if (std::optional<BurgLine> task = unit_task_line(m, slot)) lines.push_back(std::move(task->text));
  if (!fortress_of_slot(m, slot).scuttle_at)
    if (const std::optional<sim::FortressForecast> forecast = sim::fortress_forecast(m, slot))
      for (PromptLine& l : aimed_weapon_status(m, gun_forecast_of(m, slot, *forecast), last_shot))
        lines.push_back(std::move(l.text));
  if (std::optional<BurgLine> siege = wanderburg_siege_line(m, viewer, slot)) lines.push_back(std::move(siege->text));
  if (fig.bombed) lines.push_back(fmt::format("BOMBED \u00b7 cold for {} \u00b7 it rolls on", game::format_clock(burg_ticks_until(m.tick, fig.cold_until))));
  return lines;
}

void burg_header(ui::Ui& ui, Hud& hud, const sim::Match& m, u32 slot, const WanderburgFigures& fig, HudActions& actions) {
  const sim::UnitData::Fortress& f = fortress_of_slot(m, slot);
  const std::optional<WanderburgFiring> firing = wanderburg_firing(m, slot);
  std::string tag;
  if (fig.yours) {
    tag = "Yours: its ring shields your ground like a defence post, and its gun burns the front worth most on its own, "
          "or wherever you aim it.";
  } else {
    const f64 falloff = sim::blast_falloff(sim::NukeKind::Atom, 0).value_or(0);
    const u64 wear = static_cast<u64>(std::ceil(wanderburg_plating(1) / 25.0));
    tag = fmt::format(
        "Assault it from within {} tiles: {} to 1 wears it through in {} s. An atom bomb takes {}% and cools its guns {} "
        "s.",
        30, 2, std::min<u64>(wear, std::numeric_limits<u32>::max()) / 10, std::lround(falloff * 100), 30);
  }
  std::vector<ui::HeaderChip> chips = wanderburg_header_chips(m, slot, fig, firing);
  // The firing chip fits the card's width less 12, the realm's name shortened.
  if (firing) chips.front().text = firing_chip_text(ui.ctx(), firing->target, ui.available_width() - 12, firing->push);
  std::optional<std::string> level_hover;
  if (f.level >= sim::WANDERBURG_TOP_LEVEL)
    level_hover = fmt::format("Level {}, the top: {}.", f.level, wanderburg_stats_line(f.level));
  const ui::HeaderClicks clicks =
      ui::header_with_chips(ui, "Wanderburg", tag, ui::HeaderLevel{f.level, std::move(level_hover)}, chips);
  const bool help = clicks.help, close = clicks.close;
  if (close) actions.push_back(hud_action::Select{std::nullopt});
  if (help) {
    if (fig.yours) {
      const ui::Id id = ui::Id::make("burg_rules");
      const bool on = ui.ctx().data().get_temp<bool>(id).value_or(false);
      ui.ctx().data().insert_temp(id, !on);
    } else {
      hud.open_sheet = 4;
      hud.help_target = "The Wanderburg";
    }
  }
}

void plating_meter(ui::Ui& ui, const sim::Match& m, u32 slot, const sim::UnitData::Fortress& f, const WanderburgFigures& fig) {
  const std::string label = fmt::format("LEVEL {} PLATING", f.level);
  const std::string value = fmt::format("{}% of {}", percent_whole(fig.health_fraction),
                                        game::format_compact_number(sim::fortress_full_health(m, slot)));
  // The gauge answers to its caption, so the window's checks find the bar it fills.
  info_card(ui, 296, 22, fig.health_fraction, fig.plating_colour, label, value, false)
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::ProgressIndicator, true, label));
}

ui::StatRow plating_cell(const sim::Match& m, u32 slot, const WanderburgFigures& fig) {
  const std::string pct = percent_whole(fig.health_fraction);
  return {.value = fmt::format("{}%", pct),
          .hover = fmt::format("{}% of {}.", pct, game::format_compact_number(sim::fortress_full_health(m, slot))),
          .label = "PLATING",
          .colour = fig.plating_colour,
          .icon = static_cast<u8>(ui::IconKind::Fortress)};
}

// The four figure tiles side by side; a tile that would pass the card's right
// edge starts a second line, so that none is cut off in the narrow panel.
void burg_tiles(ui::Ui& ui, std::span<const ui::StatRow> cells) {
  ui.vertical([&](ui::Ui& column) {
    usize next = 0;
    while (next < cells.size())
      column.horizontal([&](ui::Ui& row) { next += ui::stat_tiles_body(row, cells.subspan(next), true, next).size(); });
  });
}

ui::StatRow cell(std::string_view label, std::string value, ui::Color32 colour, std::string hover,
                 std::optional<std::string> suffix = std::nullopt) {
  return {.value = std::move(value), .hover = std::move(hover), .secondary = std::move(suffix), .label = label,
          .colour = colour};
}

void own_layout(ui::Ui& ui, Hud& hud, const sim::Match& m, u32 slot, const WanderburgFigures& fig, HudActions& actions) {
  const sim::Unit& u = m.units[slot];
  const sim::UnitData::Fortress& f = fortress_of_slot(m, slot);
  const u32 id = sim::unit_id_of(m, slot);
  plating_meter(ui, m, slot, f, fig);
  std::optional<LastShot> last_shot;
  if (const auto shot = hud.last_shots.find(u.owner); shot != hud.last_shots.end()) last_shot = shot->second;
  const std::vector<std::string> lines = gun_lines(m, u.owner, slot, fig, last_shot);
  std::vector<ui::StatRow> cells{plating_cell(m, slot, fig)};
  std::string joined;
  for (const std::string& l : lines) joined += (joined.empty() ? "" : " \u00b7 ") + l;
  const BurgLine gun = wanderburg_gun_chip(m, slot);
  cells.push_back(cell("NEXT SHOT", gun.text, gun.colour, joined.empty() ? "What it fires on next and when." : joined));
  if (const auto shot = hud.last_shots.find(u.owner); shot != hud.last_shots.end()) {
    const std::string victim = shot->second.victim < m.players.size() ? m.players[shot->second.victim].name : "?";
    cells.push_back(cell("LAST SHOT", game::format_compact_number(shot->second.troops), ui::LIGHT_TEXT,
                         fmt::format("of {}, {} ago", victim,
                                     game::format_clock(burg_ticks_until(shot->second.tick, m.tick)))));
  } else {
    cells.push_back(cell("LAST SHOT", "-", ui::LIGHT_TEXT, "It has not fired yet."));
  }
  {
    // A Wanderburg stopped by another hull says so under its course or stance.
    const std::optional<std::string> halted = wanderburg_halt_text(m, u);
    const std::string halt_note = halted ? fmt::format(" {}", *halted) : std::string();
    CourseRow course =
        wanderburg_course_row(m, u, fig.marching, f.order == sim::FortressOrder::Home,
                              f.stance == sim::GunStance::Support ? u8{1} : u8{0}, halt_note);
    cells.push_back(cell(course.label, std::move(course.value), ui::Color32::from_packed(course.colour),
                         std::move(course.hover)));
  }
  burg_tiles(ui, cells);
  if (const std::optional<sim::WanderburgCard> status = sim::wanderburg_state(m, slot))
    if (const std::optional<BurgLine> disc = disc_state_line(m, *status, u.owner, u.owner))
      ui::ladder_label(ui, disc->text, disc->colour);
  wanderburg_gun_buttons(ui, hud, f, id, fig.holding, actions);
  if (hud.scuttle_confirm == id) {
    ui::help_paragraph(ui, fmt::format("Scuttle it? Its guns go off now, a beam it is firing too, and it goes up in {} "
                                       "s; whoever takes it first keeps it.",
                                       SCUTTLE_DELAY_SECONDS));
    scuttle_confirm_buttons(ui, hud, id, actions);
  }
  if (const std::optional<sim::FortressForecast> forecast = sim::fortress_forecast(m, slot); forecast && !f.scuttle_at)
    wanderburg_aim_buttons(ui, hud, *forecast, id, actions);
  wanderburg_march_buttons(ui, m, slot, f, id, fig.steps_left, actions);
  if (ui.ctx().data().get_temp<bool>(ui::Id::make("burg_rules")).value_or(false)) {
    ui::help_paragraph(ui, fmt::format("{}: {}.", fmt::format("March here \u00b7 {} tiles/s \u00b7 stays on its landmass",
                                                    sim::WANDERBURG_GAIT_PER_TICK * sim::TICKS_A_SECOND / sim::WANDERBURG_STRAIGHT_STEP),
                                        "click it (or K), then left-click land (enemy land in its ring: a Spearhead); "
                                        "the click lets it go"));
    ui::help_paragraph(ui, fmt::format("Spearhead: {}.",
                                        fmt::format("left-click enemy land within {} tiles of it: your attack share, "
                                                    "held inside that ring and following it",
                                                    30)));
    for (const std::string& paragraph : wanderburg_rule_paragraphs()) ui::help_paragraph(ui, paragraph);
    ui.add_space(6);
    wanderburg_rules_table(ui);
  }
}

// FALLS IN: the clock while the disc would wear out within 600 seconds; its
// hover the disc's fall words after their separator.
ui::StatRow falls_in_cell(const std::optional<sim::WanderburgCard>& status) {
  const std::string value = status && status->rate < 0 ? falls_in_value(status->health, status->rate) : "-";
  return cell("FALLS IN", value, ui::LIGHT_TEXT, falls_in_hover(status));
}

void other_layout(ui::Ui& ui, const sim::Match& m, std::optional<u16> viewer, u32 slot, const WanderburgFigures& fig) {
  const sim::Unit& u = m.units[slot];
  const sim::UnitData::Fortress& f = fortress_of_slot(m, slot);
  const std::optional<sim::WanderburgCard> status = sim::wanderburg_state(m, slot);
  std::vector<ui::StatRow> cells{plating_cell(m, slot, fig)};
  const std::string odds_hover = "Your attack's odds against its disc, while you lean on it.";
  if (status && viewer && sim::disc_attacker(*status, *viewer)) {
    const f64 odds = sim::disc_odds(*status);
    cells.push_back(cell("YOUR ODDS", fmt::format("{:.1f} : 1", odds), odds >= 2 ? ui::OK_GREEN : ui::ALERT_RED, odds_hover));
  } else {
    cells.push_back(cell("YOUR ODDS", "-", ui::DIM_TEXT, odds_hover));
  }
  cells.push_back(falls_in_cell(status));
  if (const std::optional<std::string> answer = viewer ? answer_wanderburg_line(m, *viewer, slot) : std::nullopt)
    cells.push_back(cell("TO ANSWER IT", "2", ui::LIGHT_TEXT, *answer, " atoms"));
  else
    cells.push_back(cell("TO ANSWER IT", "-", ui::DIM_TEXT,
                         viewer ? "You already hold enough land to press it directly." : "No seat to press it from."));
  burg_tiles(ui, cells);
  if (fig.cold) {
    ui::ladder_label(ui, fmt::format("Push now: guns cold {}", game::format_clock(burg_ticks_until(m.tick, fig.cold_until))),
                     ui::OK_GREEN);
  } else if (f.charge_from) {
    ui::ladder_label(ui, fmt::format("CHARGING {}s", seconds_of(burg_ticks_until(m.tick, charge_end_tick(f)))),
                     ui::ALERT_RED);
  } else if (const std::optional<BurgLine> siege = wanderburg_siege_line(m, viewer, slot); siege && !siege->text.empty()) {
    ui::ladder_label(ui, siege->text, siege->colour);
  }
  const auto [word, tone] = relation_of(m, viewer, u.owner);
  wanderburg_owner_line(ui, m, u, word, tone);
}

}  // namespace

std::optional<WanderburgFiring> wanderburg_firing(const sim::Match& m, u32 slot) {
  if (slot >= m.units.size()) return std::nullopt;
  const sim::Unit& hull = m.units[slot];
  // The beam's gun must still be this live Wanderburg, fired in its owner's
  // name: a hull taken while its beam burns on is not the one firing it.
  if (!hull.alive || hull.kind != sim::UnitKind::Fortress) return std::nullopt;
  for (const sim::Sweep& s : m.space->orbital_strikes)
    if (!s.from_high && s.gun == slot && s.owner == hull.owner)
      return WanderburgFiring{s.victim < m.players.size() ? m.players[s.victim].name : std::string("?"),
                              s.attack.has_value()};
  return std::nullopt;
}

bool wanderburg_hit_flashing(const Hud& hud, u32 slot, f32 now) {
  const auto flash = hud.fortress_hit_flash.find(slot);
  return flash != hud.fortress_hit_flash.end() && flash->second.until > now;
}

WanderburgFigures wanderburg_card_figures(const sim::Match& m, std::optional<u16> viewer, u32 slot, bool hit_flash) {
  const sim::UnitData::Fortress& f = fortress_of_slot(m, slot);
  const sim::Unit& u = m.units[slot];
  WanderburgFigures fig;
  fig.health_fraction = wanderburg_health_share(m, slot);
  fig.plating_colour = wanderburg_health_colour(fig.health_fraction, hit_flash);
  fig.cold_until = sim::fortress_reload_until(m, slot);
  fig.cold = fig.cold_until > m.tick;
  fig.bombed = fig.cold && !(f.stunned_until > m.tick);
  fig.yours = viewer && *viewer == u.owner;
  fig.holding = f.hold && fig.yours;
  fig.steps_left = f.path.size() > f.step + 1 ? f.path.size() - (f.step + 1) : 0;
  fig.marching = fig.yours && fig.steps_left > 0;
  return fig;
}

std::vector<ui::HeaderChip> wanderburg_header_chips(const sim::Match& m, u32 slot, const WanderburgFigures& fig,
                                                const std::optional<WanderburgFiring>& firing) {
  const sim::UnitData::Fortress& f = fortress_of_slot(m, slot);
  const u32 now = m.tick;
  std::vector<ui::HeaderChip> chips;
  if (firing) {
    chips.push_back({fmt::format("FIRING \u00b7 {}",
                                 fmt::format(fmt::runtime(firing->push ? "{}'s push" : "{}'s line"), firing->target)),
                     ui::ALERT_RED});
  } else if (f.scuttle_at) {
    chips.push_back({fmt::format("{} \u00b7 {}s", f.claim.doomed_by != 0 ? "ON FIRE" : "SCUTTLED",
                                 seconds_of(burg_ticks_until(now, *f.scuttle_at))),
                     ui::ALERT_RED});
  } else if (now < f.ready_at) {
    chips.push_back({fmt::format("ASSEMBLING {}", game::format_clock(burg_ticks_until(now, sim::fortress_held_until(m, slot)))),
                     ui::AMBER});
  } else if (now < f.refit_until) {
    chips.push_back(
        {fmt::format("REFITTING {}", game::format_clock(burg_ticks_until(now, sim::fortress_held_until(m, slot)))), ui::AMBER});
  } else if (f.charge_from) {
    chips.push_back(
        {fmt::format("CHARGING {}s", seconds_of(burg_ticks_until(now, charge_end_tick(f)))), ui::ALERT_RED});
  } else if (fig.cold) {
    chips.push_back({fmt::format("GUNS COLD {}s", seconds_of(burg_ticks_until(now, fig.cold_until))), ui::ALERT_RED});
  } else if (now < f.next_shot) {
    const f64 left = static_cast<f64>(f.next_shot - now) / 10.0;
    if (fig.holding)
      chips.push_back({fmt::format("HOLDING FIRE \u00b7 {:.0f}s", left), ui::ALERT_RED});
    else
      chips.push_back({fmt::format("RELOADING {:.0f}s", left), ui::DIM_TEXT});
  } else {
    chips.push_back(fig.holding ? ui::HeaderChip{std::string(HOLDING_FIRE), ui::ALERT_RED}
                                : ui::HeaderChip{"GUN READY", ui::OK_GREEN});
  }
  const bool said = std::any_of(chips.begin(), chips.end(), [](const ui::HeaderChip& c) { return c.text.starts_with(HOLDING_FIRE); });
  if (fig.holding && !said) chips.push_back({std::string(HOLDING_FIRE), ui::ALERT_RED});
  return chips;
}


std::string falls_in_hover(const std::optional<sim::WanderburgCard>& status) {
  constexpr std::string_view FALL_WORDS_SEP = " \u00b7 ";
  const std::string words = status ? structure_state_words(*status) : std::string();
  if (words.empty()) return "Not being worn down at the moment.";
  // The words after their separator; none when there is nothing after it.
  const usize at = words.find(FALL_WORDS_SEP);
  return at == std::string::npos ? std::string() : words.substr(at + FALL_WORDS_SEP.size());
}

std::string falls_in_value(f64 health, f64 rate) {
  if (!(rate < 0)) return "-";
  const f64 ticks = std::max(1.0, std::ceil(health / -rate));
  const u32 t = ticks >= static_cast<f64>(std::numeric_limits<u32>::max()) ? std::numeric_limits<u32>::max()
                                                                           : static_cast<u32>(ticks);
  return seconds_of(t) < 601 ? game::format_clock(t) : "-";
}

void settle_scuttle_question(Hud& hud, const sim::Match& m, std::optional<u16> local, u32 slot) {
  if (!hud.scuttle_confirm) return;
  const sim::Unit* u = slot < m.units.size() ? &m.units[slot] : nullptr;
  const auto* f = u ? u->data.get_if<sim::UnitData::Fortress>() : nullptr;
  const bool keeps = f != nullptr && *hud.scuttle_confirm == sim::unit_id_of(m, slot) && !f->scuttle_at && local &&
                     *local == u->owner;
  if (!keeps) hud.scuttle_confirm.reset();
}

void wanderburg_panel(ui::Ui& ui, Hud& hud, const HudInput& in, u32 slot, HudActions& actions) {
  wanderburg_card(ui, hud, in, slot, actions);
}

void wanderburg_card(ui::Ui& ui, Hud& hud, const HudInput& in, u32 slot, HudActions& actions) {
  const sim::Match& m = *in.match;
  const WanderburgFigures fig =
      wanderburg_card_figures(m, in.local_realm, slot, wanderburg_hit_flashing(hud, slot, in.anim_time));
  burg_header(ui, hud, m, slot, fig, actions);
  if (fig.yours)
    own_layout(ui, hud, m, slot, fig, actions);
  else
    other_layout(ui, m, in.local_realm, slot, fig);
}

}  // namespace wq::hud
