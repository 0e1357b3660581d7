#include "wq_hud/prompts/gun_lines.h"

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_sim/game/match.h"

namespace wq::hud {

namespace {

constexpr f64 GUN_REACH = 60;


std::string_view gun_realm_name(const sim::Match& m, u16 realm) {
  return realm < m.players.size() ? std::string_view(m.players[realm].name) : std::string_view("?");
}

PromptLine gun_line(std::string text, Rgba colour) { return {false, 12, std::move(text), colour}; }

}  // namespace

std::string fires_in_text(u32 now, bool hold, u32 fires_at) {
  if (hold) return "when you release it";
  return fmt::format("fires in {}", game::format_clock(fires_at > now ? fires_at - now : 0));
}

std::vector<PromptLine> aimed_weapon_status(const sim::Match& m, const GunForecast& f,
                                            const std::optional<LastShot>& last) {
  std::vector<PromptLine> out;
  if (f.aim && (!f.next || !f.next->aimed)) {
    if (f.aim->within_reach)
      out.push_back(gun_line("AIMED \u00b7 nothing to burn there yet", PROMPT_SLATE));
    else
      out.push_back(gun_line(fmt::format("AIMED \u00b7 out of reach \u00b7 {:.0f} tiles, it reaches {:.0f}",
                                         f.aim->distance, GUN_REACH),
                             PROMPT_RED));
  }
  if (f.next) {
    const std::string when = fires_in_text(m.tick, f.hold, f.next->fires_at);
    if (f.next->aimed)
      out.push_back(gun_line(fmt::format("AIMED: {} \u00b7 {}", f.next->target, when), PROMPT_AMBER));
    else
      out.push_back(gun_line(fmt::format("NEXT: {} \u00b7 {}", f.next->target, when), BRIGHT_TEXT));
  } else if (f.unworthy) {
    out.push_back(gun_line(fmt::format("NEXT: nothing worth a shot \u00b7 {}'s {} is under {}",
                                       gun_realm_name(m, f.unworthy->realm),
                                       game::format_compact_number(f.unworthy->figure),
                                       game::format_compact_number(f.unworthy->least)),
                           PROMPT_SLATE));
  } else {
    out.push_back(gun_line("NEXT: nothing in reach", PROMPT_SLATE));
  }
  if (last)
    out.push_back(gun_line(fmt::format("LAST SHOT {} of {} \u00b7 {} ago", game::format_compact_number(last->troops),
                                       gun_realm_name(m, last->victim),
                                       game::format_clock(m.tick > last->tick ? m.tick - last->tick : 0)),
                           PROMPT_SLATE));
  return out;
}

}  // namespace wq::hud
