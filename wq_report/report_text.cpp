#include "wq_report/report_text.h"

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"

namespace wq::report {

std::string report_amount(f64 x) {
  if (x >= 1'000'000.0) return fmt_fixed(x / 1'000'000.0, 2) + "M";
  if (x >= 1000.0) return fmt_fixed(x / 1000.0, 1) + "K";
  return fmt_fixed(x, 0);
}

std::string pad(std::string_view text, usize width, bool left_align) {
  usize chars = 0;
  for (const char c : text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  if (chars >= width) return std::string(text);
  const std::string blanks(width - chars, ' ');
  return left_align ? std::string(text) + blanks : blanks + std::string(text);
}

std::string clock_text(u32 tick) { return fmt::format("{:02}:{:02}", tick / 600, (tick / 10) % 60); }

std::string tile_position(const sim::Match& m, u32 tile) {
  if (tile >= m.map->tile_count()) panic(fmt::format("tile {} of a report line is off the map", tile));
  const u32 w = m.map->width;
  return fmt::format("{},{}", static_cast<i32>(tile % w), static_cast<i32>(tile / w));
}

const std::string& listed_realm_name(const sim::Match& m, u16 realm) {
  if (realm >= m.players.size()) panic(fmt::format("realm {} of a report list is not a realm of the match", realm));
  return m.players[realm].name;
}

std::string game_time(u32 tick) { return fmt::format("{}:{:02}", tick / 600, (tick / 10) % 60); }

}  // namespace wq::report
