#include "wq_hud/prompts/target_prompt.h"

#include <cmath>

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_game/texts/modewords.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/prompts/threat_lines.h"
#include "wq_sim/game/match.h"

namespace wq::hud {

namespace {

constexpr Rgba HOSTILE{255, 92, 92, 255};
constexpr Rgba WARNING{255, 179, 71, 255};
constexpr Rgba LIGHT{242, 244, 248, 255};
constexpr Rgba CALM{94, 227, 111, 255};

std::string troops(f64 n) { return game::format_compact_number(n); }

// Seconds of a reload, whole and rounded up (ten ticks a second).
u32 reload_seconds(u32 ticks) { return (ticks + 9) / 10; }

bool cancels_only(const TargetPreview& p) { return p.kind == PreviewKind::Counter && p.sent <= 0; }

std::string header(const TargetPreview& p) {
  const std::string name = game::upper_case_text(p.target_name);
  switch (p.kind) {
    case PreviewKind::Attack: return fmt::format("ATTACK \u00b7 {}", name);
    case PreviewKind::Reinforce: return fmt::format("REINFORCE \u00b7 {}", name);
    case PreviewKind::Counter: return fmt::format("COUNTER \u00b7 {}", name);
    case PreviewKind::LandingBoat: return fmt::format("LANDING BOAT \u00b7 {}", name);
  }
  return {};
}

std::string forces(const TargetPreview& p) {
  switch (p.kind) {
    case PreviewKind::Attack: return fmt::format("{} against {}", troops(p.sent), troops(p.defenders));
    case PreviewKind::Reinforce:
      return fmt::format("{} there + {} = {} against {}", troops(p.there), troops(p.sent), troops(p.there + p.sent),
                         troops(p.defenders));
    case PreviewKind::Counter:
      if (p.sent > 0)
        return fmt::format("{} cancels their inbound \u00b7 {} reaches their land vs {}", troops(p.cancelled),
                           troops(p.sent), troops(p.defenders));
      return fmt::format("{} cancels {} of their inbound \u00b7 nothing reaches their land", troops(p.cancelled),
                         troops(p.cancelled));
    case PreviewKind::LandingBoat: return fmt::format("{} by sea \u00b7 no shared border", troops(p.sent));
  }
  return {};
}

std::string notes(const TargetPreview& p) {
  std::vector<std::string> out;
  if (p.air_factor && *p.air_factor > 1) out.push_back(fmt::format("AIR +{:.0f}%", (*p.air_factor - 1) * 100));
  if (p.kind != PreviewKind::LandingBoat) out.push_back(fmt::format("presses all {} tiles", p.front_tiles));
  if (p.posts) out.emplace_back("their posts \u00b7 losses x5 \u00b7 x3 time");
  if (p.defence_factor < 1) out.push_back(fmt::format("their defence x{} (mourning) \u00b7 odds estimated", p.defence_factor));
  return fmt::format("{}", fmt::join(out, " \u00b7 "));
}

PromptLine body(std::string text, std::optional<Rgba> colour) { return {false, 12, std::move(text), colour}; }

// A Breach's change of the attacker's losses, in percent.
constexpr int BREACH_LOSSES = -67;

}  // namespace

OddsClass odds_class(const TargetPreview& p) {
  if (cancels_only(p)) return {"CANCELS ONLY", PROMPT_SLATE};
  const f64 ratio = odds_ratio(p);
  if (ratio >= 3.0) return {"OVERWHELMING", PROMPT_GREEN};
  if (ratio >= 1.2) return {"FAVOURABLE", PROMPT_AMBER};
  if (ratio >= 0.7) return {"EVEN", BRIGHT_TEXT};
  return {"OUTNUMBERED", PROMPT_RED};
}

f64 odds_ratio(const TargetPreview& p) {
  const f64 mine = p.sent + p.there;
  const f64 theirs = p.defenders * p.defence_factor;
  return theirs > 0 ? mine / theirs : 9.99;
}

std::string sam_threat_line(const SamThreat& sam) {
  const std::string state = sam.reload_ticks == 0 ? std::string("ready")
                                                  : fmt::format("reloading {}s", reload_seconds(sam.reload_ticks));
  return fmt::format("their SAM Lv{} \u00b7 reach {:.0f} \u00b7 {}", sam.level, sam.reach, state);
}

std::optional<PromptLine> wanderburg_target_line(const TargetPreview& p) {
  const std::string losses = fmt::format("losses {:+.0f}%", -100 * p.shield);
  if (p.leads) {
    if (p.shield > 0) return body(fmt::format("your Wanderburg: leads here \u00b7 {}", losses), PROMPT_GREEN);
    return body("your Wanderburg: leads here \u00b7 theirs evens the losses", PROMPT_GREEN);
  }
  if (p.shield < 0) return body(fmt::format("their Wanderburg: shields here \u00b7 {}", losses), PROMPT_RED);
  return std::nullopt;
}

std::optional<PointerLine> breach_line(const TargetPreview& target) {
  if (!target.breach) return std::nullopt;
  return PointerLine{fmt::format("your Breach here \u00b7 losses {:+}% \u00b7 {} \u00b7 open {}", BREACH_LOSSES,
                                 "tiles twice as fast", game::format_clock(target.breach_ticks)),
                     PROMPT_GREEN};
}

std::string silo_threat_line(const SiloThreat& silo) {
  const std::string reload =
      silo.reload_ticks > 0 ? fmt::format(" \u00b7 reloading {}s", reload_seconds(silo.reload_ticks)) : std::string();
  return fmt::format("their Silo \u00b7 {} loaded{}", silo.loaded, reload);
}

PromptLines target_prompt_lines(const TargetPreview& p) {
  const OddsClass odds = odds_class(p);
  PromptLines out;
  out.odds_colour = odds.colour;
  out.lines.push_back({true, 16, header(p), BRIGHT_TEXT});
  out.lines.push_back(body(forces(p), BRIGHT_TEXT));
  const std::string joined = notes(p);
  out.lines.push_back(body(joined.empty() ? std::string(odds.word) : fmt::format("{} \u00b7 {}", odds.word, joined),
                           odds.colour));
  if (auto line = wanderburg_target_line(p)) out.lines.push_back(std::move(*line));
  if (auto line = breach_line(p)) out.lines.push_back(body(std::move(line->text), line->colour));
  std::vector<ThreatLine> threats;
  sam_threat_lines(p.their_sams, threats);
  silo_threat_lines(p.their_silos, threats);
  for (ThreatLine& t : threats) out.lines.push_back(body(std::move(t.text), t.colour));
  if (const auto& a = p.air_detail; a && !(a->losses == 0 && a->hull == 0))
    out.lines.push_back(body(fmt::format("air {:+.2f} -> losses {:+.0f}% \u00b7 hull {:+.0f}% \u00b7 capped {:+.0f}%",
                                         a->balance, a->losses, a->hull, a->capped),
                             a->capped > 0 ? PROMPT_RED : PROMPT_GREEN));
  return out;
}

std::optional<Comparison> compare_to_yours(f64 theirs, f64 yours) {
  if (yours < 1) return std::nullopt;
  const f64 q = std::max(theirs, 0.0) / yours;
  if (q >= 1.75) {
    const f64 r = std::round(q);
    if (r <= 2) return Comparison{"twice yours", HOSTILE};
    return Comparison{fmt::format("{:.0f}x yours", r), HOSTILE};
  }
  if (q >= 1.15) return Comparison{"more than yours", WARNING};
  if (q > 0.87) return Comparison{"about yours", LIGHT};
  if (q > 0.6) return Comparison{"fewer than yours", CALM};
  if (q >= 0.4) return Comparison{"half yours", CALM};
  if (q >= 0.29) return Comparison{"a third of yours", CALM};
  if (q >= 0.2) return Comparison{"a quarter of yours", CALM};
  return Comparison{"under a fifth of yours", CALM};
}

std::optional<Comparison> their_troops_line(const sim::Match& match, std::optional<u16> local, u16 realm) {
  if (!local || *local >= match.players.size() || realm >= match.players.size()) return std::nullopt;
  const sim::Realm& me = match.players[*local];
  if (!me.seated || !me.alive) return std::nullopt;
  auto c = compare_to_yours(match.players[realm].troops, me.troops);
  if (!c) return std::nullopt;
  c->words = "Their troops: " + c->words;
  return c;
}

Comparison realm_strength_note(const sim::Match& match, std::optional<u16> local, u16 realm) {
  WQ_ASSERT(realm < match.players.size(), "a strength line of a realm outside the match");
  const f64 theirs = match.players[realm].troops;
  const std::string figure = troops(theirs);
  if (local && *local < match.players.size()) {
    const sim::Realm& me = match.players[*local];
    if (me.seated && me.alive)
      if (auto c = compare_to_yours(theirs, me.troops)) return {fmt::format("{} troops \u00b7 {}", figure, c->words), c->colour};
  }
  return {figure + " troops", LIGHT};
}

std::vector<PromptLine> preview_box_lines(const PromptLines& prompt, const std::optional<Comparison>& strength,
                                          const std::optional<std::string>& link) {
  std::vector<PromptLine> out = prompt.lines;
  if (strength) {
    // It follows the first two lines (all of them when there are fewer).
    const usize at = std::min<usize>(2, out.size());
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), body(strength->words, strength->colour));
  }
  if (link) out.push_back(body(*link, std::nullopt));
  return out;
}

}  // namespace wq::hud
