#include "wq_net/lobby/setting_texts.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_game/setup/mode_rules.h"
#include "wq_net/wire/display_text.h"

namespace wq::net {

std::optional<StartsFault> starts_check(const sim::Starts& s, u32 width, u32 height) {
  const usize limit = STARTS_LIST_LIMIT;
  if (s.points.size() > limit || s.open.size() > limit || s.zones.size() > limit || s.forbidden.size() > limit ||
      s.stages.size() > limit)
    return StartsFault::TooLong;
  if (std::ranges::any_of(s.open, [&](u8 i) { return i >= s.points.size(); })) return StartsFault::OpensMissing;

  const i64 larger = std::max(width, height);
  auto on_map = [&](i32 x, i32 y) { return x >= 0 && y >= 0 && static_cast<i64>(x) < width && static_cast<i64>(y) < height; };
  auto radius_fits = [&](i32 r) { return r >= 1 && static_cast<i64>(r) <= larger; };
  auto circle_fits = [&](i32 x, i32 y, i32 r) { return on_map(x, y) && radius_fits(r); };

  const bool inside = std::ranges::all_of(s.points, [&](const sim::StartPoint& p) { return on_map(p.x, p.y); }) &&
                      std::ranges::all_of(s.zones, [&](const sim::Zone& z) { return circle_fits(z.x, z.y, z.r); }) &&
                      std::ranges::all_of(s.forbidden, [&](const sim::Circle& c) { return circle_fits(c.x, c.y, c.r); }) &&
                      (!s.objective || on_map(s.objective->x, s.objective->y)) && (!s.ring_r || radius_fits(*s.ring_r)) &&
                      std::ranges::all_of(s.stages, [&](const sim::Stage& t) { return circle_fits(t.x, t.y, t.r); });
  if (!inside) return StartsFault::OffMap;
  return std::nullopt;
}

std::string starts_refusal_text(StartsFault fault) {
  switch (fault) {
    case StartsFault::TooLong:
      return fmt::format("The match setting \"starts\" lists more than {} of something.", STARTS_LIST_LIMIT);
    case StartsFault::OpensMissing: return "The match setting \"starts\" opens a point it does not list.";
    case StartsFault::OffMap: break;
  }
  return "The match's fixed starts lie outside its map.";
}

std::string arrival_setting_text() { return fmt::format("\"arrival\" is {}.", game::arrival_minutes_text()); }

std::string unknown_setting_text(std::string_view name) {
  return fmt::format("The server's match setting \"{}\" is not one this game can use.", escaped_code_text(name));
}

}  // namespace wq::net
