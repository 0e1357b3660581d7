// The airlift tool's aim, prompt and click (see airlift.h).

#include "wq_hud/air/airlift.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_game/texts/modewords.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/labels/realm_labels.h"
#include "wq_hud/hud.h"
#include "wq_hud/prompts/aim_lines.h"
#include "wq_sim/airlift.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/int_sqrt.h"
#include "wq_sim/map.h"
#include "wq_sim/war/defence.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud {

namespace {

constexpr std::string_view NO_AIRPORT = "no Airlift airport";
constexpr f64 DROP_SHARE = 0.08;
constexpr u32 TAKE_OFF = 40;
constexpr std::array<f32, 4> FLIGHT_LINE_BLUE{0.3608f, 0.7686f, 1.0f, 0.65f};
constexpr std::array<f32, 4> FLIGHT_LINE_RED{1.0f, 0.3608f, 0.3608f, 0.65f};
constexpr std::array<f32, 4> RING_RED{1.0f, 0.3608f, 0.3608f, 0.28f};

std::pair<f32, f32> airlift_centre(const sim::TileMap& map, u32 tile) {
  return {static_cast<f32>(map.x_of(tile)) + 0.5f, static_cast<f32>(map.y_of(tile)) + 0.5f};
}

const sim::Unit* unit_on(const sim::Match& m, u32 tile) {
  if (tile >= m.tile_unit.size()) return nullptr;
  const u32 link = m.tile_unit[tile];
  if (link == 0 || link - 1 >= m.units.size()) return nullptr;
  return &m.units[link - 1];
}

// The unit on the tile is the realm's live Airport and its Airlift path is in force.
bool live_airlift_airport(const sim::Match& m, u16 realm, u32 tile) {
  const sim::Unit* u = unit_on(m, tile);
  return u != nullptr && u->alive && u->owner == realm && u->kind == sim::UnitKind::Airport &&
         sim::pick_live_on(m, tile, sim::PickKind::Airlift);
}

u16 owner_of(const sim::Match& m, u32 tile) { return tile < m.tile_owner.size() ? m.tile_owner[tile] : u16{0}; }

// The match has an outsider realm that arrives as an invader, not a bordering neighbour.
bool invaders_in_match(const sim::Match& m) {
  for (u16 id = 1; id < m.players.size(); ++id)
    if (m.players[id].outsider && realm_kind_word(m, id) == "Invader") return true;
  return false;
}

// The phone prompt's landing figure: whole millions from 10 million up to a billion.
std::string phone_figure(f64 v) {
  const f64 a = std::abs(v);
  if (a >= 10'000'000.0 && a < 1'000'000'000.0) return fmt::format("{:.0f}M", v / 1'000'000.0);
  return game::format_compact_number(v);
}

std::string upper_first(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

}  // namespace

std::string drop_refusal_wording(std::string_view text) {
  if (text == "a stronghold stands there") return "stronghold blocks the drop";
  return std::string(text);
}

std::string sam_cut_label(f64 cut) {
  return fmt::format("SAM -{}%", ui::format_trimmed_number(std::round(cut * 100.0)));
}

std::string airlift_cuts_text(std::span<const SamCut> cuts) {
  if (cuts.empty()) return "no SAM rings";
  if (cuts.size() <= 3) {
    std::string out;
    for (const SamCut& c : cuts) {
      if (!out.empty()) out += " · ";
      out += sam_cut_label(c.cut);
    }
    return out;
  }
  f64 kept = 1.0;
  for (const SamCut& c : cuts) kept *= 1.0 - c.cut;
  return fmt::format("{} SAM rings -{:.0f}%", cuts.size(), (1.0 - kept) * 100.0);
}

u32 flight_ticks(const sim::TileMap& map, u32 from, u32 to) {
  const u64 sum = sim::sq_tile_distance(map, from, to);
  u64 g = sim::int_sqrt(sum);
  if (g * g < sum) ++g;
  const u64 ticks = g - g / 2;
  return ticks == 0 ? 1 : static_cast<u32>(ticks);
}

std::pair<i32, i32> flight_position(const sim::AirliftFlight& f, const sim::TileMap& map, u32 tick) {
  const auto at = [&](u32 tile) { return std::pair{static_cast<i32>(map.x_of(tile)), static_cast<i32>(map.y_of(tile))}; };
  if (tick <= f.leave) return at(f.from);
  if (tick >= f.arrive) return at(f.to);
  const i64 span = i64{f.arrive} - i64{f.leave}, k = i64{tick} - i64{f.leave};
  const auto along = [&](i64 a, i64 b) {
    const i64 num = 2 * k * (b - a) + span, den = 2 * span;
    i64 q = num / den;
    if (num % den != 0 && (num < 0) != (den < 0)) --q;
    return static_cast<i32>(a + q);
  };
  const auto [fx, fy] = at(f.from);
  const auto [tx, ty] = at(f.to);
  return {along(fx, tx), along(fy, ty)};
}

std::vector<view::AirliftOverlay::Airport> airlift_airports_of(const sim::Match& m, u16 realm, const Hud& hud) {
  std::vector<view::AirliftOverlay::Airport> out;
  for (const sim::Unit& u : m.units) {
    if (!u.alive || u.owner != realm || u.kind != sim::UnitKind::Airport) continue;
    if (!sim::pick_live_on(m, u.tile, sim::PickKind::Airlift)) continue;
    const auto [x, z] = airlift_centre(*m.map, u.tile);
    out.push_back({.x = x, .z = z, .chosen = hud.chosen_airport == u.tile});
  }
  return out;
}

std::vector<const sim::Unit*> working_sam_launchers(const sim::Match& m) {
  std::vector<const sim::Unit*> out;
  for (const sim::Unit& u : m.units) {
    if (!u.alive || u.kind != sim::UnitKind::SamLauncher) continue;
    if (const auto* s = u.data.get_if<sim::UnitData::Structure>(); s != nullptr && (s->pending != 0 || s->level == 0)) continue;
    out.push_back(&u);
  }
  return out;
}

std::vector<view::AirliftOverlay::CutMarker> cut_markers_of(std::span<const SamCut> cuts, const sim::Match& m) {
  std::vector<view::AirliftOverlay::CutMarker> out;
  for (const SamCut& c : cuts) {
    const auto [x, z] = airlift_centre(*m.map, c.tile);
    out.push_back({.x = x, .z = z, .cut = c.cut});
  }
  return out;
}

void airlift_aim(Hud& hud, view::AirliftOverlay& overlay, const sim::Match& m, std::optional<u16> local,
                 std::optional<u32> hovered) {
  // 1-2. The preview lives for this frame only.
  hud.airlift_preview.reset();
  if (hud.aim_mode != AIRLIFT_MODE || !local || *local >= m.players.size()) return;
  const u16 r = *local;
  const sim::TileMap& map = *m.map;
  overlay.active = true;
  // 3-4. The airports; without a hovered tile the line and rings stay as they were.
  overlay.airports = airlift_airports_of(m, r, hud);
  overlay.cut_markers.clear();
  overlay.landing = {};
  if (!hovered || *hovered >= map.tile_count()) return;
  const u32 t = *hovered;

  // 5-6. The troops and the airport.
  const f64 troops = static_cast<f64>(hud.attack_share) * m.players[r].troops;
  u32 airport = 0;
  bool has_airport = false;
  if (hud.chosen_airport && live_airlift_airport(m, r, *hud.chosen_airport)) {
    airport = *hud.chosen_airport;
    has_airport = true;
  } else if (const sim::AirliftAirport found = sim::airlift_airport_for(m, r, t); !found.refusal) {
    airport = found.tile;
    has_airport = true;
  } else {
    airport = hud.chosen_airport.value_or(0);
    has_airport = hud.chosen_airport.has_value();
  }

  // 7-8. The order's checks.
  const sim::AirliftCheck check = sim::check_airlift(m, r, t, troops);
  std::optional<std::string> refusal;
  bool joins_hub = false;
  f64 sent = 0;
  u16 owner = owner_of(m, t);
  if (!check.refusal) {
    joins_hub = check.plan.reinforce;
    sent = check.plan.troops;
    airport = check.plan.airport;
    owner = check.plan.victim;
  } else if (*check.refusal == NO_AIRPORT && has_airport) {
    sent = std::min(troops, DROP_SHARE * m.players[r].troops);
  } else {
    refusal = std::string(*check.refusal);
    if (!has_airport) airport = t;
  }
  const u32 target = joins_hub ? check.plan.tile : t;

  // 9. The flight line.
  const auto [ax, az] = airlift_centre(map, airport);
  const auto [gx, gz] = airlift_centre(map, target);
  overlay.flight_line = {{.from_x = ax, .from_z = az, .to_x = gx, .to_z = gz, .colour = refusal ? FLIGHT_LINE_RED : FLIGHT_LINE_BLUE}};
  overlay.line_age = 0;

  AirliftPreview preview{.airport = airport, .target = target};
  // 10. A refusal: the line in red and nothing else.
  if (refusal) {
    preview.refusal = refusal;
    overlay.sam_rings.clear();
    hud.airlift_preview = std::move(preview);
    return;
  }

  // 11. The rings of the enemy SAMs whose reach meets the line.
  overlay.sam_rings.clear();
  for (const u32 sam : sim::sams_along_line(m, r, airport, target)) {
    const sim::Unit* u = unit_on(m, sam);
    if (u == nullptr) continue;
    const auto [sx, sz] = airlift_centre(map, sam);
    overlay.sam_rings.push_back({.x = sx, .z = sz, .radius = static_cast<f32>(sim::sam_reach(m, *u)), .colour = RING_RED});
  }

  // 12. The flight flown tick by tick under the SAMs.
  sim::AirliftFlight flight{.troops = sent,
                            .from = airport,
                            .to = target,
                            .launched = m.tick,
                            .leave = m.tick + TAKE_OFF,
                            .arrive = m.tick + TAKE_OFF + flight_ticks(map, airport, target),
                            .owner = r,
                            .victim = owner,
                            .reinforce = joins_hub};
  // Each SAM's owner, reach, rest and path are the same at every tick: they are
  // read once, and a SAM that cannot reach the box round the way is left out.
  struct Shooter {
    u32 tile = 0;
    f64 reach = 0, cut = 0;
    std::optional<u32> ready;
  };
  const i64 x0 = std::min(map.x_of(airport), map.x_of(target)), x1 = std::max(map.x_of(airport), map.x_of(target));
  const i64 y0 = std::min(map.y_of(airport), map.y_of(target)), y1 = std::max(map.y_of(airport), map.y_of(target));
  std::vector<Shooter> shooters;
  for (const sim::Unit* sam : working_sam_launchers(m)) {
    if (sam->owner == r || sim::realms_are_friends(m, r, sam->owner)) continue;
    const f64 reach = sim::sam_reach(m, *sam);
    const i64 sx = map.x_of(sam->tile), sy = map.y_of(sam->tile);
    const i64 dx = std::max<i64>({x0 - sx, sx - x1, 0}), dy = std::max<i64>({y0 - sy, sy - y1, 0});
    if (static_cast<f64>(dx * dx + dy * dy) > (reach + 1.0) * (reach + 1.0)) continue;
    Shooter s{.tile = sam->tile, .reach = reach, .cut = sim::pick_live_on(m, sam->tile, sim::PickKind::Flak) ? 0.6 : 0.4};
    if (const auto it = m.air->sam_ready_at.find(sam->tile); it != m.air->sam_ready_at.end()) s.ready = it->second;
    shooters.push_back(s);
  }
  std::stable_sort(shooters.begin(), shooters.end(), [](const Shooter& a, const Shooter& b) { return a.tile < b.tile; });
  f64 left = sent;
  for (u32 tick = flight.leave; tick < flight.arrive && !shooters.empty(); ++tick) {
    const auto [x, y] = flight_position(flight, map, tick);
    if (x < 0 || y < 0 || static_cast<u32>(x) >= map.width || static_cast<u32>(y) >= map.height) continue;
    const u32 p = static_cast<u32>(y) * map.width + static_cast<u32>(x);
    for (auto it = shooters.begin(); it != shooters.end();) {
      if ((it->ready && *it->ready > tick) || sim::tile_distance(map, it->tile, p) > it->reach) {
        ++it;
        continue;
      }
      // It fires once a flight.
      preview.cuts.push_back({.tile = it->tile, .cut = it->cut});
      left -= left * it->cut;
      it = shooters.erase(it);
    }
  }

  // 13-15. Under a defence ring half lands; the landing marker.
  std::optional<u32> lands;
  if (!joins_hub) {
    lands = sim::drop_tile_near(m, owner, target);
    if (lands && sim::defence_count_at(m, owner, *lands) > 0) {
      left *= 0.5;
      preview.under_post = true;
    }
  }
  preview.landing_percent = sent > 0.0 ? left * 100.0 / sent : 0.0;
  if (joins_hub) {
    overlay.landing = {.x = gx, .z = gz, .owner = owner, .kind = 1, .sets_up_hub = 0};
  } else {
    preview.sets_up_hub = sim::drop_sets_up_hub(m, r, lands.value_or(target));
    if (lands) {
      const auto [lx, lz] = airlift_centre(map, *lands);
      overlay.landing = {.x = lx, .z = lz, .owner = owner, .kind = 0, .sets_up_hub = static_cast<u8>(preview.sets_up_hub)};
    } else {
      overlay.landing = {.x = gx, .z = gz, .owner = owner, .kind = 2, .sets_up_hub = static_cast<u8>(preview.sets_up_hub)};
    }
  }
  overlay.cut_markers = cut_markers_of(preview.cuts, m);

  // 16. The preview.
  preview.troops_sent = sent;
  preview.cut_count = static_cast<u32>(preview.cuts.size());
  preview.valid = true;
  preview.joins_hub = joins_hub;
  hud.airlift_preview = std::move(preview);
}

AirliftLine airlift_prompt(const Hud& hud, const sim::Match& m, std::optional<u16> local) {
  const bool phone = hud.layout_class == 2;
  if (!local) return {"Airlift: choose one of your airports  ·  Esc cancels", AIRLIFT_BLUE};
  if (!hud.airlift_preview) {
    if (phone) return {fmt::format("Aim within {} tiles", AIRLIFT_REACH_TILES), AIRLIFT_BLUE};
    return {fmt::format("Airlift: aim at enemy land within {} tiles of your airport  ·  Esc cancels", AIRLIFT_REACH_TILES),
            AIRLIFT_BLUE};
  }
  const AirliftPreview& p = *hud.airlift_preview;
  if (p.refusal) {
    const std::string why = game::invader_wording(invaders_in_match(m), *p.refusal);
    if (phone) {
      struct Chip {
        std::string_view refusal, chip;
      };
      static constexpr Chip chips[] = {
          {"too few troops for a drop", "Too few troops"},
          {"a stronghold stands there", "A stronghold is there"},
          {"too close to your own land", "Too close to your land"},
          {"your next drop is not ready", "Next drop not ready"},
          {"a drop is already in the air", "A drop is in the air"},
          {"enemy planes over the airport", "Enemy planes overhead"},
      };
      for (const Chip& c : chips)
        if (why == c.refusal) return {std::string(c.chip), AIRLIFT_RED};
      if (why == "you hold 3 Supply Hubs already") return {fmt::format("{} Supply Hubs already", 3), AIRLIFT_RED};
      return {upper_first(drop_refusal_wording(why)), AIRLIFT_RED};
    }
    return {fmt::format("Airlift: {}  ·  Esc cancels", drop_refusal_wording(why)), AIRLIFT_RED};
  }
  const std::string sent = game::format_compact_number(p.troops_sent);
  const f64 landing_value = p.troops_sent * p.landing_percent / 100.0;
  const std::string landing = game::format_compact_number(landing_value);
  if (p.joins_hub) {
    if (phone) return {fmt::format("Joins your hub · {}", phone_figure(landing_value)), AIRLIFT_GREEN};
    return {fmt::format("Airlift {}: lands on your Supply Hub{} · {} join  ·  Esc cancels", sent,
                        p.cuts.empty() ? std::string() : " · " + airlift_cuts_text(p.cuts), landing),
            AIRLIFT_GREEN};
  }
  if (phone)
    return {fmt::format("Lands {} · {}", phone_figure(landing_value), p.sets_up_hub ? "Supply Hub" : "no hub"), AIRLIFT_BLUE};
  std::string hub;
  if (p.sets_up_hub)
    hub = " · sets up a Supply Hub";
  else if (sim::structure_disabled(m, sim::UnitKind::DefensePost))
    hub = " · no Supply Hub in this match";
  else
    hub = " · lands as an attack: no Supply Hub this close to your land";
  return {fmt::format("Airlift {} · {} · lands {} ({:.0f}%){}{}  ·  Esc cancels", sent, airlift_cuts_text(p.cuts), landing,
                      p.landing_percent, p.under_post ? " · under a post: half lands" : "", hub),
          AIRLIFT_BLUE};
}

std::variant<sim::Action, std::string> airlift_click(Hud& hud, const sim::Match& m, u16 realm, u32 tile) {
  if (realm >= m.players.size()) return std::string("aim it at the land of a realm you may attack");
  const f64 troops = static_cast<f64>(hud.attack_share) * m.players[realm].troops;
  const sim::AirliftCheck check = sim::check_airlift(m, realm, tile, troops);
  if (check.refusal) return std::string(*check.refusal);
  hud.airlift_preview.reset();
  hud.chosen_airport.reset();
  hud.aim_mode = 0;
  return sim::Action{sim::Action::Airlift{.tile = tile, .troops = troops}};
}

}  // namespace wq::hud
