#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_hud/cards/card_figures.h"
#include "wq_hud/cultures/art.h"
#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/face.h"
#include "wq_hud/help/culture_card.h"
#include "wq_hud/help/page.h"
#include "wq_hud/help/rows.h"
#include "wq_hud/screens/culture_rules_items.h"
#include "wq_hud/screens/culture_rules_panel.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/cultures/road.h"
#include "wq_sim/leader.h"
#include "wq_sim/research.h"
#include "wq_sim/rules.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud {

namespace {

std::string item_description(sim::ItemKind kind) {
  switch (kind) {
    case sim::ItemKind::TrojanHorse:
      return fmt::format(" Aim at an enemy coast within {} tiles by sea of one of your ports. Everyone sees the "
                         "countdown. Under an enemy post, only {}% of home troops land. A Camp is raised only if you "
                         "hold its empty site and posts are enabled. No landing boat is made. Changed friendly or lost "
                         "ground fizzles; the charge stays spent.",
                         sim::TROJAN_ROUTE_STEPS, sim::TROJAN_POSTED_SHARE * 100);
    case sim::ItemKind::FreedomDelivery:
      return fmt::format(" Only the target and realms at war with you or under an embargo are hit. A SAM of theirs at "
                         "level {} or more whose ring covers the target shoots the bombers down, and the charge is "
                         "gone. A fortress takes one hit; the Gotthard falls to a second. Your fighters are not spent.",
                         sim::BOMBER_SAM_LEVEL);
    case sim::ItemKind::Doomsday:
      return " Each bomb is paid at the atom's price and needs its warheads; short of either when the countdown ends, "
             "it fizzles and the charge is gone.";
    default: return {};
  }
}

std::string unique_text(u8 culture) {
  switch (culture) {
    case 2:
      return fmt::format(" A Polish attack with at least half its front on a realm's plains wears \"CAVALRY +{}%\" "
                         "over its troops on the map.",
                         ui::format_trimmed_number((sim::POLISH_CAVALRY_SPEED - 1) * 100));
    case 3:
      return fmt::format(" It is free, and its shells fall on the largest attack in reach. Its tile cannot be taken by "
                         "land. The atom bombs must burst within {} tiles of it, the hydrogen bomb within {}. The "
                         "siege: enemy attacks in its ring with twice the troops you hold there; below that it falls "
                         "back at half the pace. It is never rebuilt.",
                         sim::KEEP_ATOM_HIT_REACH, sim::KEEP_HYDROGEN_HIT_REACH);
    case 5:
      return fmt::format(" The airfield stands when the match starts, a level-1 airport with {} fighters ready. It is "
                         "an ordinary airport: an enemy who takes it keeps it, and your next airport costs what a "
                         "first one does.",
                         airport_fighters(1));
    case 6:
      return fmt::format(
          " He stands on your start with his Bunker and walks your own land where you click. In the Bunker he is safe "
          "while it stands, and his eye is on all your land; it takes {} hits (an atom bomb within {} tiles counts one, "
          "a hydrogen bomb within {} two, a MIRV warhead within {} two, a Freedom Delivery one), falls when you hold no "
          "land within {} tiles of it, moves once to a City and is never rebuilt. He cannot die in the first {} "
          "minutes. After them, when an enemy takes his tile he steps to your nearest land within {} tiles; with none "
          "there, he is lost. He dies if the inner ring of an atom bomb or a MIRV warhead, or any hydrogen bomb, reaches "
          "him out of the bunker, or if bombs or bombers bring the bunker down with him inside; overrun, it lets him "
          "out by a tunnel to a City far from it. Everyone is told when enemy troops come within {}, {} and {} tiles of "
          "him. Mourning him lasts {} s: no new attacks, defence x{}, no growth. His Sister then takes over at your "
          "largest City and cannot die for {} s; after that she slips away the same way. If she dies, your realm "
          "collapses as a surrender does.",
          sim::KEEP_FALL_HITS, sim::KEEP_ATOM_HIT_REACH, sim::KEEP_HYDROGEN_HIT_REACH, sim::KEEP_ATOM_HIT_REACH,
          sim::BUNKER_HOLD_RADIUS, sim::LEADER_SAFE_TICKS / sim::TICKS_A_SECOND / 60, sim::ESCAPE_RADIUS,
          sim::LEADER_WARNING_TILES[0], sim::LEADER_WARNING_TILES[1], sim::LEADER_WARNING_TILES[2],
          sim::LEADER_MOURNING_TICKS / sim::TICKS_A_SECOND, sim::LEADER_PROTECTED_LOSS_SCALE,
          sim::SISTER_SAFE_TICKS / sim::TICKS_A_SECOND);
    default: return {};
  }
}

std::string_view nations_text(u8 culture) {
  if (culture == 4) return " Greek nations settle tribe shores across the water.";
  if (culture == 5) return " American nations with no airport left buy one before more cities.";
  return {};
}

}  // namespace

std::string culture_item_help_text(u8 culture) {
  const sim::CultureCard* card = sim::culture_by_id(culture);
  if (card == nullptr) return {};
  return std::string(trim(fmt::format("{} Starts with {} of {}; one more every {} minutes, on a clock that runs from the land "
                             "claim even while you are full.",
                             item_description(card->item), card->start_charges, card->max_charges,
                             card->charge_interval / (sim::TICKS_A_SECOND * 60))));
}

std::string culture_unique_help_text(u8 culture) { return std::string(trim(unique_text(culture))); }

namespace {

ui::Id culture_nations_key() { return ui::Id::make("culture_nations_key"); }

constexpr usize NAMES_SHOWN = 8;
constexpr u8 ROAD_HERITAGE_KIND = 14;

}  // namespace

void publish_culture_nations(ui::Context& ctx, CultureNations nations) {
  ctx.data().insert_temp(culture_nations_key(), std::move(nations));
}

CultureNations stored_culture_nations(const ui::Context& ctx) {
  return ctx.data().get_temp<CultureNations>(culture_nations_key()).value_or(CultureNations{});
}

std::string in_this_match_text(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  std::string shown;
  for (usize i = 0; i < std::min(names.size(), NAMES_SHOWN); ++i) shown += (i == 0 ? "" : ", ") + names[i];
  if (names.size() <= NAMES_SHOWN) return fmt::format("In this match: {}", shown);
  return fmt::format("In this match: {} and {} more", shown, names.size() - NAMES_SHOWN);
}

std::vector<RoadPart> culture_road_parts(u8 culture) {
  std::vector<RoadPart> parts;
  const std::vector<u8> road = sim::culture_road_plan(culture);
  for (usize i = 0; i < road.size(); ++i)
    parts.push_back({fmt::format("{}\u00a0{}", i + 1,
                                 sim::research_project_name(static_cast<sim::TechId>(road[i]), static_cast<sim::Culture>(culture))),
                     road[i] == ROAD_HERITAGE_KIND});
  return parts;
}
std::string culture_nations_help_text(u8 culture) { return std::string(trim(nations_text(culture))); }

void culture_help_page(ui::Ui& ui, u8 culture, std::optional<std::string_view> target) {
  const sim::CultureCard* card = sim::culture_by_id(culture);
  if (card == nullptr) return;
  const HelpMetrics m = help_metrics(ui);
  const f32 s = m.touch ? m.s : 1.0f;
  const HelpTouch touch{m.touch, s};
  const CultureColours colours = culture_colours(culture);
  std::vector<std::string> names;
  for (const auto& [c, realms] : stored_culture_nations(ui.ctx()))
    if (c == culture) {
      names = realms;
      break;
    }
  // The banner: the culture's art, a third as high as it is wide (a quarter on touch).
  const f32 banner_width = ui.available_width();
  const auto [banner, banner_response] =
      ui.allocate_exact_size({banner_width, banner_width / (m.touch ? 4.0f : 3.0f)}, ui::Sense::hover());
  std::vector<ui::Shape> art;
  paint_culture_art(art, banner, culture, 8 * s, 0);
  ui.painter().extend(std::move(art));
  ui.add_space(8 * s);
  // The header: the culture's tile beside its name, tag line and motto.
  const ui::Response header =
      culture_card_header(ui, culture_tile_size(touch), *card, colours.c, colours.f, s, touch);
  if (target && *target == card->name) outline_help_target(ui, header.rect());
  ui.add_space(8 * s);
  const std::string_view item = item_kind_name(card->item);
  // The touch layout lists the rules as its culture pager does.
  for (const CultureInfoRow& row : m.touch ? phone_culture_rules(culture) : culture_item_text(culture)) {
    const ui::Response r = culture_rows(ui, row, s, colours.f, {card->start_charges, card->max_charges}, touch);
    if (target && *target == item && row.label == "ITEM") outline_help_target(ui, r.rect());
  }
  ui.add_space(8 * s);
  help_row(ui, item, culture_item_help_text(culture));
  if (const std::string unique = culture_unique_help_text(culture); !unique.empty())
    help_row(ui, card->unique_name.empty() ? std::string_view("Unique") : card->unique_name, unique);
  // The road: the culture's research steps, Heritage in the culture's tint.
  ui.add_space(8 * s);
  ui::dim_caption(ui, "Your road", m.touch, s);
  {
    ui::LayoutJob road;
    road.wrap.max_width = std::max(ui.available_width(), 24.0f);
    const std::vector<RoadPart> parts = culture_road_parts(culture);
    for (usize i = 0; i < parts.size(); ++i) {
      if (i > 0) road.append(" \u00b7 ", 0, ui::TextFormat::simple(ui::body_font(13 * s), HELP_BODY));
      road.append(parts[i].text, 0,
                  ui::TextFormat::simple(ui::body_font(13 * s), parts[i].heritage ? colours.f : HELP_BODY));
    }
    ui::Label(std::move(road)).ui(ui);
  }
  if (const std::optional<std::string> known = culture_uniques_text(culture)) {
    ui.add_space(4 * s);
    ui::Label(ui::LayoutJob::simple(fmt::format("Known from the start: {}", *known), ui::body_font(13 * s), HELP_BODY,
                                    std::max(ui.available_width(), 24.0f)))
        .ui(ui);
  }
  if (const std::string nations = culture_nations_help_text(culture); !nations.empty()) {
    ui.add_space(8 * s);
    help_row(ui, "Nations", nations);
  }
  if (const std::string match_names = in_this_match_text(names); !match_names.empty()) {
    ui.add_space(8 * s);
    ui::Label(ui::LayoutJob::simple(match_names, ui::body_font(13 * s), HELP_BODY, std::max(ui.available_width(), 24.0f)))
        .ui(ui);
  }
  ui.add_space(8 * s);
}

}  // namespace wq::hud
