#include "wq_hud/cultures/card_lines.h"

#include <algorithm>
#include <array>
#include <optional>

#include <fmt/format.h>

#include "wq_hud/cultures/cards.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/leader.h"
#include "wq_sim/research.h"
#include "wq_sim/rules.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/map.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud {

namespace {

// The research line's names are joined with ", " past this many characters.
constexpr u64 START_LINE_CHARS = 24;

std::string card_seconds_text(u32 seconds) { return fmt::format("{} s", seconds); }
std::string share(f64 percent) { return ui::format_trimmed_number(percent); }
// How much faster a Hussar Camp's attacks run, and how much slower Greece
// researches, in per cent.
f64 camp_percent() { return (sim::HUSSAR_CAMP_SPEED - 1) * 100; }
f64 greek_research_cut() {
  return static_cast<f64>((sim::GREEK_RESEARCH_RATE_D - sim::GREEK_RESEARCH_RATE_N) * 100 / sim::GREEK_RESEARCH_RATE_D);
}
// How much faster a Polish attack takes plains, in per cent.
f64 cavalry_percent() { return (sim::POLISH_CAVALRY_SPEED - 1) * 100; }
// The culture's item: the seconds from playing it to its effect, the minutes between charges.
u32 card_charge_minutes(u8 culture) {
  const sim::CultureCard* card = sim::culture_by_id(culture);
  return card != nullptr ? card->charge_interval / (sim::TICKS_A_SECOND * 60) : 0;
}

// The project a culture without a free one is pointed to, by culture number.
constexpr std::array<std::string_view, 7> ROAD_PROJECT{"Enrichment", "Engineering", "Logistics", "Logistics",
                                                        "Rocketry",   "Aviation",    "Enrichment"};

usize utf8_chars(std::string_view s) {
  usize n = 0;
  for (char c : s) n += (static_cast<u8>(c) & 0xC0) != 0x80;
  return n;
}

// The free projects joined with " and ", or with ", " past the limit.
std::optional<std::string> start_projects(u8 culture) {
  std::optional<std::string> joined = culture_uniques_text(culture);
  if (!joined || utf8_chars(*joined) <= START_LINE_CHARS) return joined;
  std::string text;
  for (u8 project : sim::culture_unique_kinds(*sim::culture_by_id(culture))) {
    if (project > 253) continue;
    if (!text.empty()) text += ", ";
    text += sim::research_project_info(static_cast<sim::TechId>(project)).name;
  }
  return text;
}

std::string start_line(u8 culture) {
  if (sim::culture_by_id(culture) == nullptr) return "Its culture's own project";
  if (const std::optional<std::string> known = start_projects(culture)) return fmt::format("Starts with {}", *known);
  return fmt::format("Your road starts with {}", ROAD_PROJECT[culture]);
}

// The tile of the realm's Supreme Leader; none without a leader entry, before
// he is placed, or once he is gone or out of play.
std::optional<u32> leader_tile_of(const sim::Match& m, u16 realm) {
  const std::optional<u32> slot = sim::leader_unit_of(m, realm);
  if (!slot) return std::nullopt;
  return m.units[*slot].tile;
}

}  // namespace

CultureCardLines culture_card_lines(u8 culture) {
  CultureCardLines l;
  switch (culture) {
    case 1:
      l = {fmt::format("+{}% of max population", share(sim::EGYPT_RATIONS_SHARE * 100)),
           fmt::format("Bread: item every {} min", card_charge_minutes(culture)),
           fmt::format("+{}K people a level", share(sim::EGYPT_CITY_PEOPLE / 1000)), "",
           fmt::format("Workers earn {}% less", share((1 - sim::EGYPT_WORKER_PAY) * 100)), ""};
      break;
    case 2:
      l = {fmt::format("Attack ignores posts, {}", card_seconds_text(sim::item_seconds(culture))),
           fmt::format("Plains taken {}% faster", share(cavalry_percent())),
           fmt::format("Camp: attacks {}% faster", share(camp_percent())), "",
           fmt::format("Growth {}% slower", share((1 - sim::POLAND_GROWTH) * 100)), ""};
      break;
    case 3:
      l = {fmt::format("Land under posts, {}", card_seconds_text(sim::item_seconds(culture))),
           fmt::format("Hills: attackers lose {}% more", share((sim::SWISS_HILLS_LOSS - 1) * 100)),
           fmt::format("Gotthard: guns reach {} tiles", share(sim::GOTTHARD_GUN_REACH)), "", fmt::format("Your attacks lose {}% more", share((sim::SWISS_ATTACK_LOSS - 1) * 100)),
           ""};
      break;
    case 4:
      l = {fmt::format("Sea gift: {}% of troops", share(sim::TROJAN_HORSE_SHARE * 100)), fmt::format("{} landing boats, faster", sim::GREEK_LANDING_BOATS),
           "Free post at every landing", "", fmt::format("Research {}% slower", share(greek_research_cut())), ""};
      break;
    case 5:
      l = {fmt::format("Bombers hit a {}-tile ring", share(sim::FREEDOM_DELIVERY_RADIUS)),
           fmt::format("Fighters rebuilt {}x faster", sim::PENTAGON_REBUILD_SPEED),
           fmt::format("Free airfield, +{}% fighters", sim::PENTAGON_HANGAR_PERCENT), "",
           fmt::format("Budget: posts/paths +{}%", sim::PENTAGON_BUDGET_PERCENT), ""};
      break;
    case 6:
      l = {fmt::format("{} bombs, Party pays", sim::PARADE_BOMBS), fmt::format("+{}% growth for {} min", share((sim::NORTH_KOREA_EARLY_GROWTH - 1) * 100),
                                                   sim::NORTH_KOREA_EARLY_GROWTH_TICKS / (sim::TICKS_A_SECOND * 60)),
           fmt::format("Leader: Bunker {}%, near {}%", share((1 - sim::LEADER_BUNKER_LOSS_SCALE) * 100),
                       share((1 - sim::LEADER_EYE_LOSS_SCALE) * 100)), "Sister dies: you lose",
           fmt::format("Trade, trains: {}%", share(sim::NORTH_KOREA_TRADE_PAY * 100)), ""};
      break;
    default:
      return {"Whichever item the dice deal", "The dice choose your card", "The drawn card's unique", "",
              "Its weakness comes too", "Its culture's own project"};
  }
  l.start = start_line(culture);
  return l;
}

std::string culture_special_line(const sim::CultureCard& card) {
  if (card.item == sim::ItemKind::TrojanHorse)
    return fmt::format(
        "Trojan Horse: a horse lands on an enemy coast with {}% of your home troops, {} s after everyone is told",
        share(sim::TROJAN_HORSE_SHARE * 100), sim::item_seconds(card.id));
  return std::string(card.item_text);
}

bool front_mostly_plains(std::span<const u8> front_terrain) {
  const usize n = front_terrain.size();
  if (n == 0) return false;  // a front without tiles lies on no plains
  const usize step = (n + 255) / 256;
  usize samples = 0;
  usize plains = 0;
  for (usize i = 0; i < n; i += step) {
    const u8 t = front_terrain[i];
    ++samples;
    const bool land = (t & 0x80) != 0;
    const u8 height = static_cast<u8>((t >> 1) & 0x0F);
    if (land && height < 10) ++plains;
  }
  return plains * 2 + 1 > samples;
}

bool attack_on_plains(const sim::Match& match, const sim::AttackState& attack) {
  if (!match.settings.cultures || attack.target == 0 || attack.finished) return false;
  if (sim::realm_culture(match, attack.attacker) != sim::Culture::Poland) return false;
  std::vector<u8> terrain;
  const sim::TileSet& front = sim::attack_front_tiles(attack);
  terrain.reserve(front.size());
  for (u32 tile : front) terrain.push_back(match.map->terrain[tile]);
  return front_mostly_plains(terrain);
}

std::optional<u16> dear_leader_on_attack(const sim::AttackState& attack, const sim::Match& m) {
  if (!m.settings.cultures) return std::nullopt;
  const auto near = [&](u16 realm) {
    if (sim::realm_culture(m, realm) != sim::Culture::NorthKorea) return false;
    const std::optional<u32> at = leader_tile_of(m, realm);
    if (!at) return false;
    const u64 reach = u64{sim::LEADER_REACH} * sim::LEADER_REACH;
    const sim::TileSet& front = sim::attack_front_tiles(attack);
    return std::any_of(front.begin(), front.end(),
                       [&](u32 tile) { return sim::sq_tile_distance(*m.map, tile, *at) <= reach; });
  };
  if (attack.attacker != 0 && near(attack.attacker)) return attack.attacker;
  if (attack.target != 0 && near(attack.target)) return attack.target;
  return std::nullopt;
}

std::vector<AttackBadge> attack_badges(ui::Context& ctx, bool leader_near, bool on_plains, f32 x0, f32 y0, f32 x1) {
  std::vector<AttackBadge> out;
  const f32 mid = (x0 + x1) / 2;
  f32 bottom = y0 - 1;
  if (leader_near) {
    auto g = ctx.layout_no_wrap("DEAR LEADER", ui::display_font(11), ui::Color32::from_rgb(18, 20, 28));
    const ui::Vec2 size{g->size().x + 8 + 0.8F * g->size().y + 3, g->size().y + 2};
    const ui::Rect r{{mid - size.x / 2, bottom - size.y}, {mid + size.x / 2, bottom}};
    out.push_back({g, ui::Color32::from_rgb(255, 205, 82), ui::Color32::from_rgb(18, 20, 28), r, true});
    bottom = r.min.y - 1;
  }
  if (on_plains) {
    const sim::CultureCard* poland = sim::culture_by_id(u8{2});
    const ui::Color32 fill = poland != nullptr
                                 ? ui::Color32::from_rgb(poland->colour[0], poland->colour[1], poland->colour[2])
                                 : ui::Color32::from_rgb(255, 179, 71);
    auto g = ctx.layout_no_wrap(fmt::format("CAVALRY +{}%", share(cavalry_percent())), ui::display_font(11), ui::LIGHT_TEXT);
    const ui::Vec2 size{g->size().x + 8, g->size().y + 2};
    const ui::Rect r{{mid - size.x / 2, bottom - size.y}, {mid + size.x / 2, bottom}};
    out.push_back({g, fill, ui::LIGHT_TEXT, r, false});
  }
  return out;
}

std::vector<AttackBadge> attack_badges(ui::Context& ctx, const sim::Match& match, const sim::AttackState& attack,
                                       f32 x0, f32 y0, f32 x1) {
  const bool leader = attack.attacker != 0 && dear_leader_on_attack(attack, match) == attack.attacker;
  return attack_badges(ctx, leader, attack_on_plains(match, attack), x0, y0, x1);
}

void paint_attack_badges(ui::Painter& painter, const std::vector<AttackBadge>& badges) {
  for (const AttackBadge& b : badges) {
    painter.rect_filled(b.rect, ui::CornerRadius::same(4), b.fill);
    f32 x = b.rect.min.x + 4;
    if (b.leader) {
      const f32 s = 0.8F * b.text->size().y;
      const f32 cy = b.rect.center().y;
      ui::draw_icon(painter, ui::Rect{{x, cy - s / 2}, {x + s, cy + s / 2}}, ui::IconKind::Star, b.text_colour);
      x += s + 3;
    }
    painter.galley({x, b.rect.min.y + 1}, b.text, b.text_colour);
  }
}

}  // namespace wq::hud
