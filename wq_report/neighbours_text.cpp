#include "wq_report/neighbours_text.h"

#include <algorithm>
#include <tuple>

#include <fmt/format.h>

#include "wq_base/numfmt.h"
#include "wq_report/mode_checks.h"
#include "wq_sim/endgame.h"
#include "wq_sim/game/modes_record.h"

namespace wq::report {

namespace {

std::string counted(u32 n, std::string_view noun) { return fmt::format("{} {}{}", n, noun, n == 1 ? "" : "s"); }

std::string neighbours_text_realm_name(const sim::Match& m, u16 realm) {
  return realm < m.players.size() ? m.players[realm].name : std::string("?");
}

}  // namespace

std::optional<u32> land_win_opens_at(const sim::Match& m) {
  if (m.settings.mode != sim::Mode::Neighbours || m.modes->outsider_state.empty()) return std::nullopt;
  u32 latest = 0;
  for (const sim::LiveOutsider& o : m.modes->outsider_state) latest = std::max(latest, o.arrival_tick);
  return latest + 1800;
}

std::optional<std::string> land_win_text(const sim::Match& m, u32 win_tick) {
  const std::optional<u32> opens = land_win_opens_at(m);
  if (!opens) return std::nullopt;
  std::string text = "land wins open at " + tick_clock_text(*opens);
  if (!m.winner || m.end_reason == sim::NO_BYTE) return text;
  const u16 winner = *m.winner;
  bool land_win = m.end_reason == 0;
  if (m.end_reason == 3 && m.settings.vs_ai && winner < m.players.size()) {
    const sim::Realm& r = m.players[winner];
    land_win = r.in_team && r.team == 0;
  }
  if (land_win) {
    text += win_tick < *opens ? fmt::format(", the win {} before", tick_clock_text(*opens - win_tick))
                              : fmt::format(", the win {} after", tick_clock_text(win_tick - *opens));
  }
  return text;
}

std::string group_thousands(u64 n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (usize i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::vector<std::string> kit_item_texts(u8 city_level, const sim::Kit& k, bool with_levels) {
  std::vector<std::string> items;
  if (k.cities != 0) {
    std::string cities = k.cities == 1 ? std::string("1 city") : fmt::format("{} cities", k.cities);
    items.push_back(with_levels ? fmt::format("{} (level {})", cities, city_level) : cities);
  }
  if (k.posts != 0) items.push_back(counted(k.posts, "post"));
  if (k.sams != 0) items.push_back(counted(k.sams, "SAM"));
  if (k.airports != 0) {
    const std::string airports = counted(k.airports, "airport");
    items.push_back(with_levels ? fmt::format("{} ({} fighters)", airports, k.fighters) : airports);
  }
  if (k.silos != 0) {
    const std::string silos = counted(k.silos, "silo");
    items.push_back(with_levels ? fmt::format("{} ({})", silos, counted(k.warheads, "warhead")) : silos);
  }
  if (!with_levels && k.warheads != 0) items.push_back(counted(k.warheads, "warhead"));
  if (k.ports != 0) items.push_back(counted(k.ports, "port"));
  if (k.warships != 0) items.push_back(counted(k.warships, "warship"));
  if (!with_levels && k.airports == 0 && k.fighters != 0) items.push_back(counted(k.fighters, "fighter"));
  return items;
}

u32 nearest_arrival_checkpoint(u32 tick) {
  u32 best = 0;
  u64 best_distance = tick > 3000 ? tick - 3000 : 3000 - tick;
  for (u32 i = 1; i < 4; ++i) {
    const u32 mark = 3000 * (i + 1);
    const u64 d = tick > mark ? tick - mark : mark - tick;
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

std::vector<std::string> seat_place_items(const sim::Match& m, const std::vector<std::pair<u16, u32>>& seats) {
  std::vector<std::string> items;
  const u32 w = m.map->width;
  for (const auto& [realm, tile] : seats)
    items.push_back(fmt::format("{} (seat {}) at ({}, {})", neighbours_text_realm_name(m, realm), realm, tile % w, tile / w));
  return items;
}

std::vector<std::string> realm_kind_items(const sim::Match& m, const std::vector<u16>& realms) {
  std::vector<std::string> items;
  for (const u16 realm : realms) {
    std::string name = neighbours_text_realm_name(m, realm);
    std::replace(name.begin(), name.end(), ' ', '_');
    const bool human = realm < m.players.size() && m.players[realm].kind == sim::RealmKind::Player;
    items.push_back(name + (human ? ":human" : ":nation"));
  }
  return items;
}

std::vector<std::tuple<u32, u16, f64>> attach_troops(const sim::Match& m, const std::vector<std::pair<u16, u32>>& values) {
  std::vector<std::tuple<u32, u16, f64>> out;
  for (const auto& [realm, value] : values)
    out.emplace_back(value, realm, realm < m.players.size() ? m.players[realm].troops : 0.0);
  return out;
}

f64 report_land(const sim::Match& m) { return static_cast<f64>(std::max<u32>(sim::land_total(m), 1)); }

f64 report_land_share(const sim::Match& m, u64 tiles) { return static_cast<f64>(tiles) * 100.0 / report_land(m); }

std::vector<std::string> invader_share_items(const sim::Match& m, const std::vector<std::pair<u16, u64>>& tiles) {
  std::vector<std::string> items;
  const f64 land = report_land(m);
  for (const auto& [realm, count] : tiles)
    items.push_back(fmt::format("{}={}", neighbours_text_realm_name(m, realm), fmt_fixed(static_cast<f64>(count) * 100.0 / land, 1)));
  return items;
}

}  // namespace wq::report
