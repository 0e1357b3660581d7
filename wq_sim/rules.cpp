#include "wq_sim/rules.h"

#include <algorithm>

namespace wq::sim {

std::string map_key(std::string_view name) {
  // Multi-byte UTF-8 sequences consist of bytes at or above 0x80, none of which is
  // an ASCII letter or digit, so a byte-wise walk drops exactly the non-ASCII
  // characters.
  std::string key;
  key.reserve(name.size());
  for (char c : name) {
    if (c >= '0' && c <= '9') {
      key.push_back(c);
    } else if (c >= 'a' && c <= 'z') {
      key.push_back(c);
    } else if (c >= 'A' && c <= 'Z') {
      key.push_back(static_cast<char>(c - 'A' + 'a'));
    }
  }
  if (key == "switzerlandanditsneighbours") return "switzerlandneighbours";
  return key;
}

u32 mode_match_minutes(u8 mode, std::string_view map_name) {
  switch (static_cast<Mode>(mode)) {
    case Mode::Classic:
      return 0;
    case Mode::Whiteout:
      return 10;
    case Mode::CaptureTheFlag:
      return 30;
    case Mode::TourDeSuisse:
      return 16;
    case Mode::Neighbours:
      return map_key(map_name) == "world" ? 35 : 25;
    case Mode::Doomsday:
    default: {
      const std::string key = map_key(map_name);
      return key == "usa" || key == "britannia" ? 12 : 10;
    }
  }
}

u32 mode_match_ticks(u8 mode, std::string_view map_name) { return mode_match_minutes(mode, map_name) * 600; }

Settings settings_for_mode(Settings s, std::string_view map_name) {
  if (s.mode != Mode::Classic) {
    // A clock the player chose (`--match-minutes`) stands; otherwise the mode's own.
    if (s.match_ticks == 0) s.match_ticks = mode_match_ticks(s.mode, map_name);
    s.hegemony = false;
    s.win_percent = MODE_WIN_PERCENT;
  }
  if (s.vs_ai) {
    s.teams = 0;
    s.team_of.clear();
    s.ai_teams = AiTeams::Join;
    s.side_win_percent = 60.0;
  }
  if (s.starts) {
    if (!s.starts->points.empty() && s.spawn_phase_ticks != 0) {
      s.spawn_phase_ticks = s.start_gate ? 50 : 100;
    }
    if (s.mode == Mode::TourDeSuisse) {
      s.starts->forbidden.clear();
      for (const Stage& stage : s.starts->stages) {
        // 32-bit signed arithmetic, truncating division; the product wraps like the
        // 32-bit integers it is written for.
        const i32 r = static_cast<i32>(static_cast<u32>(stage.r) * 3u) / 2;
        s.starts->forbidden.push_back(Circle{stage.x, stage.y, r});
      }
    }
  }
  if (s.mode != Mode::Neighbours) {
    s.outsiders.reset();
    s.peace_on_arrival = false;
  } else if (s.vs_ai) {
    s.peace_on_arrival = false;
  }
  if (s.outsiders) {
    u32 latest = 0;
    for (const Outsider& o : s.outsiders->cast) latest = std::max(latest, o.after_ticks);
    s.match_ticks = s.outsiders->arrival_ticks + latest + 6000;
  }
  return s;
}

Settings settings_without_bot_rules(Settings s) {
  s.strategy_for.clear();
  s.no_bot_picks = false;
  s.part3_off = Part3Off{};
  return s;
}

}  // namespace wq::sim
