#include "wq_hud/feed/nuke_arms.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "wq_hud/feed/arm_ink.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/feed/world_arms.h"
#include "wq_hud/hud.h"
#include "wq_hud/msgbar/texts.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"

namespace wq::hud {

namespace {

namespace ev = sim::events;

constexpr std::array<std::string_view, 4> NUKE_NAMES{"Atom Bomb", "Hydrogen Bomb", "MIRV", "Warhead"};
// Launches by one owner at one target this close together count as one line.
constexpr f32 NUKE_REPEAT_SECONDS = 30.0f;
constexpr usize LAUNCH_NOTES_KEPT = 32;

std::string_view nuke_name(sim::NukeKind kind) {
  const auto i = static_cast<usize>(kind);
  return i < NUKE_NAMES.size() ? NUKE_NAMES[i] : NUKE_NAMES.back();
}

void nuke_launched(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::NukeLaunched& e) {
  FeedState& s = hud.feed_state;
  const u8 kind = static_cast<u8>(e.kind);
  if (turn.local) {
    const u16 you = *turn.local;
    if (e.target_owner == you) {
      ++s.nukes_at_you;
      note_nuke_launch(hud, m, e.owner, kind, you, e.silo, true, turn.now);
      return;
    }
    if (e.target_owner != 0 && e.owner != you && sim::realms_are_friends(m, you, e.target_owner)) {
      note_nuke_launch(hud, m, e.owner, kind, e.target_owner, e.silo, false, turn.now);
      return;
    }
    if (e.owner == you) {
      push_feed_message(hud,
                        fmt::format("Launched {} at {}", with_article(nuke_name(e.kind)),
                                    realm_name_or_unclaimed(m, e.target_owner)),
                        arms::INK_AMBER, turn.now, FeedPriority::Yours);
      return;
    }
  }
  if (e.kind == sim::NukeKind::Atom) {
    if (s.atom_launch_told) return;
    s.atom_launch_told = true;
  }
  arms::park_world_news(hud,
                  launch_line_text(arms::named_realm(m, e.owner).name, 1, static_cast<u8>(e.kind),
                                   realm_name_or_unclaimed(m, e.target_owner)),
                  arms::tile_middle(m, e.target), arms::INK_AMBER, turn.now, true);
}

void nuke_aborted(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::NukeAborted& e) {
  if (e.owner == *turn.local)
    push_feed_message(hud, fmt::format("Called back {}: gold and warheads returned", with_article(nuke_name(e.kind))),
                      arms::INK_AMBER, turn.now, FeedPriority::Yours);
  else if (e.target_owner == *turn.local)
    push_feed_message(hud,
                      fmt::format("{} called back the {} aimed at you", arms::named_realm(m, e.owner).name, nuke_name(e.kind)),
                      arms::INK_GREEN, turn.now, FeedPriority::Yours);
}

void nuke_exploded(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::NukeExploded& e) {
  if (e.aimed.realm != *turn.local || e.owner == *turn.local) return;
  ++hud.bombs_taken;
  const MapPoint at = arms::tile_middle(m, e.tile);
  arms::bar_push(hud, m,
           MsgBarEntry{.body = msg::HitByNuke{arms::named_realm(m, e.owner).name, e.aimed.killed, e.aimed.tiles_lost,
                                              static_cast<u8>(e.kind)},
                       .subject = {SubjectTag::Hit, e.owner},
                       .place = BarPoint{at.first, at.second},
                       .lifetime = 6,
                       .priority = 3},
           FeedPriority::Yours, turn.now);
}

void nuke_intercepted(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::NukeIntercepted& e) {
  const u16 you = *turn.local;
  if (e.by == you && e.owner != you)
    arms::bar_push(hud, m,
             MsgBarEntry{.body = msg::SamStopped{arms::named_realm(m, e.owner).name, 1, static_cast<u8>(e.kind)},
                         .subject = {SubjectTag::Stopped, e.owner},
                         .lifetime = 4,
                         .priority = 3},
             FeedPriority::Yours, turn.now);
  else if (e.by != you && e.owner == you)
    push_feed_message(hud, fmt::format("{}'s SAM shot down your nuke", realm_name_or_unclaimed(m, e.by)), arms::INK_RED,
                      turn.now, FeedPriority::Yours);
}

}  // namespace

void push_who_nuked(Hud& hud, MsgBarEntry entry, FeedPriority priority, f32 time) {
  push_msgbar_notice(hud, std::move(entry), priority, time);
}

void note_nuke_launch(Hud& hud, const sim::Match& m, u16 owner, u8 nuke, u16 target, u32 silo, bool at_you, f32 now) {
  const std::string& name = arms::named_realm(m, owner).name;
  if (at_you) {
    const MapPoint at = arms::tile_middle(m, silo);
    push_who_nuked(hud,
                   MsgBarEntry{.body = msg::NukeLaunched{name, 1, nuke},
                               .subject = {SubjectTag::Launch, owner},
                               .place = BarPoint{at.first, at.second},
                               .ping_realm = owner,
                               .lifetime = 6,
                               .priority = 3},
                   FeedPriority::Alarm, message_clock(hud, m, now));
    return;
  }
  const std::string target_name = realm_name_or_unclaimed(m, target);
  const MapPoint place = arms::tile_middle(m, silo);
  auto& notes = hud.feed_state.recent_launches;
  // A note lasts while 0 <= now - its time < 30 s; a clock gone back drops it.
  std::erase_if(notes, [&](const FeedState::LaunchNote& n) { return n.time > now || now - n.time >= NUKE_REPEAT_SECONDS; });
  const auto newest_with = [&](const std::string& text) {
    const auto it = std::ranges::find(hud.messages.rbegin(), hud.messages.rend(), text, &FeedMessage::text);
    return it == hud.messages.rend() ? nullptr : &*it;
  };
  const auto same_pair = [&](const FeedState::LaunchNote& n) { return n.attacker == owner && n.target == target; };
  if (const auto note = std::ranges::find_if(notes, same_pair); note != notes.end()) {
    if (FeedMessage* line = hud.messages.empty() ? nullptr : newest_with(note->text)) {
      ++note->count;
      note->time = now;
      note->text = launch_line_text(name, note->count, nuke, target_name);
      line->text = note->text;
      line->count = 1;
      line->time = now;
      line->place = place;
      line->realm = owner;
      if (auto& log = hud.feed_state.message_log) log->push_back({note->text, true, FeedPriority::Yours, false});
      return;
    }
    // The line has left the list: the launch starts a new one.
    std::erase_if(notes, same_pair);
  }
  std::string text = launch_line_text(name, 1, nuke, target_name);
  push_feed_message(hud, text, arms::INK_BLUE, now, FeedPriority::Yours, place);
  FeedMessage* line = newest_with(text);
  if (!line) return;  // the list let it go at once
  line->realm = owner;
  const u32 repeats = line->count;
  if (repeats >= 2) {
    // The same words were still listed and took this launch in: they count it.
    text = launch_line_text(name, repeats, nuke, target_name);
    line->text = text;
    line->count = 1;
  }
  if (notes.size() >= LAUNCH_NOTES_KEPT) notes.erase(notes.begin());
  notes.push_back({std::move(text), std::max(repeats, 1u), now, owner, target});
}

bool nuke_arm(Hud& hud, const sim::Match& m, FeedTurn& turn, const sim::Event& event, u8 /*priority*/) {
  if (const auto* e = event.get_if<ev::NukeLaunched>()) {
    nuke_launched(hud, m, turn, *e);
    return true;
  }
  const bool ours = event.get_if<ev::NukeAborted>() || event.get_if<ev::NukeExploded>() ||
                    event.get_if<ev::NukeIntercepted>();
  if (!ours) return false;
  if (!turn.local) return true;
  if (const auto* e = event.get_if<ev::NukeAborted>()) nuke_aborted(hud, m, turn, *e);
  if (const auto* e = event.get_if<ev::NukeExploded>()) nuke_exploded(hud, m, turn, *e);
  if (const auto* e = event.get_if<ev::NukeIntercepted>()) nuke_intercepted(hud, m, turn, *e);
  return true;
}

}  // namespace wq::hud
