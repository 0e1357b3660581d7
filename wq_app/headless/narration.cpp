#include "wq_app/headless/narration.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/numfmt.h"
#include "wq_game/texts/numbers.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/relations.h"

namespace wq::app {
namespace {

namespace ev = sim::events;

// The cause in its debug form: "Taken", "Bomb(Atom)", "Bunker(...)". It is the
// event's own text form of the field, which ends the event's text.
std::string death_cause_text(const ev::LeaderDied& died) {
  const std::string text = sim::event_debug_text(sim::Event(died));
  const usize at = text.rfind("why: ");
  if (at == std::string::npos || !text.ends_with(" }")) return text;
  return text.substr(at + 5, text.size() - 2 - (at + 5));
}

// The name of a fixed start point of the settings; "?" when there is none.
std::string_view start_point_name(const sim::Match& match, u8 point) {
  const auto& starts = match.settings.starts;
  if (!starts || point >= starts->points.size()) return "?";
  return starts->points[point].name;
}

}  // namespace

std::string game_time(u32 tick) { return fmt::format("{:02}:{:02}", tick / 600, tick / 10 % 60); }

std::string clock_text(u32 ticks) { return game::clock_text_down(ticks); }

std::string realm_names_text(const sim::Match& match, std::span<const u16> realms) {
  std::string out;
  for (usize i = 0; i < realms.size(); ++i) {
    if (i > 0) out += ", ";
    out += realm_name(match, realms[i]);
  }
  return out;
}

std::string_view realm_name(const sim::Match& match, u16 realm) {
  if (realm >= match.players.size()) return "?";
  return match.players[realm].name;
}

std::vector<u16> wave_through_realms(const sim::Match& match, u32 tick) {
  std::vector<u16> out;
  const auto& wave = match.modes->vs_ai_state.plan;
  if (!wave || wave->launch_at != tick) return out;
  for (const sim::WaveEntry& e : wave->entries) {
    // A landing by sea names the realm whose coast it aims at.
    if ((e.through & 1) == 0 || e.via == 0) continue;
    if (std::find(out.begin(), out.end(), e.via) == out.end()) out.push_back(e.via);
  }
  return out;
}

void narrate_step(RunNarration& narration, const sim::Match& match, StepEvents events) {
  const std::string stamp = game_time(match.tick);
  auto name = [&match](u16 realm) { return realm_name(match, realm); };
  for (const sim::Event& e : events) {
    std::string line;
    if (const auto* s = e.get_if<ev::Surrendered>()) {
      line = fmt::format("{} {} surrendered; {} gold to {}", stamp, name(s->player), fmt_fixed(s->gold, 0),
                         name(s->gold_to));
    } else if (const auto* l = e.get_if<ev::LastStand>()) {
      line = fmt::format("{} {} made its Last Stand with {}", stamp, name(l->player), fmt_fixed(l->troops, 0));
    } else if (const auto* b = e.get_if<ev::BellWarning>()) {
      line = fmt::format("{} the bell in {} min; {} leads", stamp, b->ticks_left / 600, name(b->leader));
    } else if (const auto* h = e.get_if<ev::HegemonyHeld>()) {
      line = fmt::format("{} {} holds the hegemony with {}% of the land", stamp, name(h->player),
                         fmt_fixed(h->player < match.players.size() ? sim::realm_land_percent(match, h->player).percent : 0.0, 1));
    } else if (const auto* lost = e.get_if<ev::HegemonyLost>()) {
      line = fmt::format("{} {} lost the hegemony", stamp, name(lost->player));
    } else if (const auto* d = e.get_if<ev::LeaderDied>()) {
      line = fmt::format("{} {}'s {} died ({}) by {}", stamp, name(d->owner), d->sister ? "Sister" : "Supreme Leader",
                         death_cause_text(*d), name(d->by));
    } else if (const auto* ended = e.get_if<ev::LineEnded>()) {
      line = fmt::format("{} {}'s line ended; {} gold to {}", stamp, name(ended->owner), fmt_fixed(ended->gold, 0),
                         name(ended->gold_to));
    } else if (const auto* w = e.get_if<ev::WaveComing>()) {
      const std::vector<u16> through = wave_through_realms(match, w->at);
      line = fmt::format("{} wave announced: leaves {}, from {} at {}{}", stamp, game_time(w->at),
                         realm_names_text(match, w->from), realm_names_text(match, w->to),
                         through.empty() ? std::string() : " through " + realm_names_text(match, through));
    } else if (const auto* dealt = e.get_if<ev::StartDealt>()) {
      line = fmt::format("{} start dealt: {} on {} (point {})", stamp, name(dealt->player),
                         start_point_name(match, dealt->point), dealt->point);
    } else {
      continue;
    }
    narration.lines.push_back(std::move(line));
  }
}

std::string ending_block(const RunNarration& narration, const sim::Match& match) {
  const u32 clock = match.settings.match_ticks;
  const bool hegemony = match.settings.hegemony;
  if (clock == 0 && !hegemony && narration.lines.empty()) return {};
  std::string out = fmt::format("ending: match clock {}, hegemony clock {}; {} events\n",
                                clock == 0 ? std::string("off") : clock_text(clock), hegemony ? "on" : "off",
                                narration.lines.size());
  for (const std::string& line : narration.lines) out += fmt::format("  {}\n", line);
  return out;
}

}  // namespace wq::app
