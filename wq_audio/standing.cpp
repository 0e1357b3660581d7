#include "wq_audio/standing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include <fmt/format.h>

#include "wq_sim/event.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/fortress/fortress_marks.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"

namespace wq::audio {

namespace {

// Re-arming fractions of the 75, 50 and 25 per cent alarms: above the levels,
// so that a Wanderburg must be mended well past a level to sound it again.
constexpr std::array<f64, 3> REARM_AT = {0.9, 0.65, 0.4};
constexpr u32 AIMED_FULL_TICKS = 5;
constexpr f32 TRACKS_DISTANCE = 480.0f;
constexpr f32 TRACKS_EDGE = 0.7f;
constexpr f32 OWN_TRACKS_GAIN = 0.6f;
constexpr f32 OFF_SCREEN_CHARGE_GAIN = 0.5f;

SoundClip plating_clip(u32 level) {
  return level == 25 ? SoundClip::Alarm25 : level == 50 ? SoundClip::Alarm50 : SoundClip::Alarm75;
}

std::array<bool, 3>& plating_flags(SoundMixer& mixer, u32 id) {
  return mixer.plating_alarms.try_emplace(id, std::array<bool, 3>{true, true, true}).first->second;
}

Cue standing_cue(std::string note, SoundClip clip, VoiceKey key, f32 gain, f32 pan, bool muffled, u8 priority,
                 f32 from = 0) {
  return Cue{.note = std::move(note), .seconds = std::nullopt, .key = key, .gain = gain, .pan = pan, .from = from,
             .rate = 1, .muffled = muffled, .priority = priority, .clip = clip};
}

// A live Wanderburg's state; none for another unit, a gone one, or one whose
// state is not a Wanderburg's.
const sim::UnitData::Fortress* hull_state(const sim::Unit& u) {
  if (!u.alive || u.kind != sim::UnitKind::Fortress) return nullptr;
  return u.data.get_if<sim::UnitData::Fortress>();
}

void fuse_beeps(SoundMixer& mixer, const sim::Match& match, const Listener& listener) {
  const u32 tick = match.tick;
  for (const auto& [tile, fuse] : match.lit_charges) {
    if (fuse.at <= tick) continue;
    const u32 remaining = fuse.at - tick;
    if (remaining % 10 != 0) continue;
    const usize before = mixer.cues.size();
    const auto [x, z] = tile_point(match, tile);
    place_cue(mixer, tick, SoundClip::FuseBeep, x, z, {{fuse.captor, "captor"}, {fuse.old, "old owner"}}, listener,
              false);
    const f32 rate = remaining < 20 ? 1.41f : remaining < 30 ? 1.26f : remaining < 40 ? 1.12f : 1.0f;
    for (usize i = before; i < mixer.cues.size(); ++i) mixer.cues[i].rate = rate;
  }
}

void pressed_alarms(SoundMixer& mixer, const sim::Match& match, std::span<const sim::Event> events,
                    const Listener& listener) {
  std::set<u32> pressed;
  for (const sim::Event& e : events)
    if (const auto* p = e.get_if<sim::events::FortressPressed>()) pressed.insert(p->unit);
  for (const u32 slot : pressed) {
    if (slot >= match.units.size()) continue;
    const std::vector<u32> levels = pressed_plating_levels(events, slot, listener.player);
    const PlatingDue due = consume_threshold_marks(plating_flags(mixer, sim::unit_id_of(match, slot)), levels);
    if (due.due) queue_plating_alarm(mixer, match.tick, due.level);
  }
}

void rearm_plating_alarms(SoundMixer& mixer, const sim::Match& match, std::span<const sim::Event> events,
                          const Listener& listener) {
  if (!listener.player) {
    mixer.plating_alarms.clear();
    return;
  }
  std::set<u32> kept;
  for (const sim::Unit& u : match.units) {
    const auto* hull = hull_state(u);
    if (hull == nullptr || u.owner != *listener.player) continue;
    const u32 id = sim::unit_id_of(match, u.index);
    kept.insert(id);
    std::array<bool, 3>& armed = plating_flags(mixer, id);
    const bool captured = std::ranges::any_of(events, [&u](const sim::Event& e) {
      const auto* c = e.get_if<sim::events::UnitCaptured>();
      return c && c->kind == sim::UnitKind::Fortress && c->to == u.owner && c->tile == u.tile;
    });
    if (captured) armed = {true, true, true};
    const f64 full = sim::fortress_full_health(match, u.index);
    const f64 fraction = full > 0 ? hull->health / full : 0.0;
    for (usize i = 0; i < armed.size(); ++i)
      if (fraction >= REARM_AT[i]) armed[i] = true;
  }
  sim::prune_wanderburg_marks(mixer.plating_alarms, kept);
}

// Whether a Wanderburg not of the player's is aiming its next shot at the player.
bool aimed_at_player(const sim::Match& match, const sim::Unit& u, u16 player) {
  if (u.owner == player || sim::realms_are_friends(match, u.owner, player)) return false;
  if (!(boat_route_probe(match, player, u.tile) <= THREAT_REACH)) return false;
  const auto brief = sim::fortress_forecast_brief(match, u.index);
  return brief && brief->plan.target.kind != sim::TARGET_NONE && brief->plan.target.foe == player;
}

void fortress_sounds(SoundMixer& mixer, const sim::Match& match, const Listener& listener) {
  const u32 tick = match.tick;
  std::set<u32> existing;
  for (const sim::Unit& u : match.units) {
    if (!u.alive || u.kind != sim::UnitKind::Fortress) continue;
    const u32 id = sim::unit_id_of(match, u.index);
    existing.insert(id);
    const auto* hull = hull_state(u);
    if (hull == nullptr) continue;
    const auto [x, z] = tile_point(match, u.tile);
    const bool owned = listener.player && *listener.player == u.owner;
    const bool busy = hull->hold || hull->scuttle_at.has_value();
    const bool ready = !hull->charge_from && tick >= sim::fortress_reload_until(match, u.index) && !busy &&
                       tick >= sim::fortress_held_until(match, u.index);

    if (hull->charge_from) {
      const bool aimed = listener.player && !owned && aimed_at_player(match, u, *listener.player);
      const u32 elapsed = tick > *hull->charge_from ? tick - *hull->charge_from : 0;
      const f32 from = static_cast<f32>(elapsed) / 10.0f;
      const char* note = owned ? "owner" : aimed ? "victim" : "onlooker";
      const VoiceKey key = VoiceKey::charge(id);
      if (aimed && elapsed < AIMED_FULL_TICKS) {
        mixer.cues.push_back(standing_cue(note, SoundClip::Charge, key, 1, 0, false, 6, from));
      } else if (owned || aimed) {
        if (const auto heard = heard_at(listener, x, z))
          mixer.cues.push_back(standing_cue(note, SoundClip::Charge, key, heard->first, heard->second, false, 5, from));
        else if (aimed)
          mixer.cues.push_back(standing_cue(note, SoundClip::Charge, key, OFF_SCREEN_CHARGE_GAIN, 0, true, 5, from));
      }
    }

    if (ready && owned && !mixer.ready_announced.contains(id)) {
      mixer.cues.push_back(Cue{.note = "owner", .seconds = clip_seconds(SoundClip::Chime),
                               .key = VoiceKey::of_clip(SoundClip::Chime, tick), .gain = 1, .pan = 0, .from = 0,
                               .rate = 1, .muffled = false, .priority = 1, .clip = SoundClip::Chime});
    }
    if (ready) mixer.ready_announced.insert(id);
    else mixer.ready_announced.erase(id);

    const u32 march_from = std::max({hull->stunned_until, hull->ready_at, hull->refit_until});
    if (tick >= march_from && !hull->path.empty() && listener.camera_distance <= TRACKS_DISTANCE &&
        listener.screen_place) {
      const auto place = listener.screen_place(x, z);
      if (place && place->first <= TRACKS_EDGE) {
        const f32 g = edge_gain(place->first) * zoom_gain(listener.camera_distance);
        if (g > 0.0001f)
          mixer.cues.push_back(standing_cue(owned ? "owner" : "onlooker", SoundClip::Tracks, VoiceKey::tracks(id),
                                            owned ? g * OWN_TRACKS_GAIN : g, place->second * 0.6f, false, 3));
      }
    }
  }
  std::erase_if(mixer.ready_announced, [&existing](u32 id) { return !existing.contains(id); });
}

void flying_nukes(SoundMixer& mixer, const sim::Match& match, const Listener& listener) {
  for (const sim::Unit& u : match.units) {
    if (!u.alive || u.kind != sim::UnitKind::Nuke) continue;
    const auto* nuke = u.data.get_if<sim::UnitData::Nuke>();
    if (nuke == nullptr || nuke->launch_at > match.tick) continue;
    const auto heard = heard_at(listener, static_cast<f32>(nuke->x), static_cast<f32>(nuke->y));
    if (!heard) continue;
    mixer.cues.push_back(standing_cue("flight", SoundClip::NukeWhine, VoiceKey::nuke_whine(sim::unit_id_of(match, u.index)),
                                      heard->first, heard->second, false, 4));
  }
}

}  // namespace

std::vector<u32> pressed_plating_levels(std::span<const sim::Event> events, u32 slot, std::optional<u16> player) {
  std::vector<u32> out;
  if (!player) return out;
  for (const sim::Event& e : events)
    if (const auto* p = e.get_if<sim::events::FortressPressed>(); p && p->unit == slot && p->assaulted &&
                                                                   p->owner == *player)
      out.push_back(p->left);
  return out;
}

PlatingDue consume_threshold_marks(std::array<bool, 3>& armed, std::span<const u32> levels) {
  PlatingDue out;
  for (usize i = 0; i < PLATING_LEVELS.size(); ++i) {
    if (std::ranges::find(levels, PLATING_LEVELS[i]) == levels.end()) continue;
    if (armed[i]) {
      out.due = true;
      out.level = PLATING_LEVELS[i];  // the later levels are the lower ones
    }
    armed[i] = false;
  }
  return out;
}

f64 boat_route_probe(const sim::Match& match, u16 realm, u32 tile) {
  if (tile < match.tile_owner.size() && match.tile_owner[tile] == realm) return 0.0;
  const u32 w = match.map ? std::max<u32>(match.map->width, 1) : 1;
  const std::span<const u32> border =
      realm < match.players.size() ? sim::border_tiles(match, realm) : std::span<const u32>{};
  if (border.empty()) return std::numeric_limits<f64>::infinity();
  const i64 tx = tile % w, ty = tile / w;
  i64 best = std::numeric_limits<i64>::max();
  for (const u32 b : border) {
    const i64 dx = static_cast<i64>(b % w) - tx, dy = static_cast<i64>(b / w) - ty;
    best = std::min(best, dx * dx + dy * dy);
  }
  return std::sqrt(static_cast<f64>(best));
}

void queue_plating_alarm(SoundMixer& mixer, u32 tick, u32 level) {
  const SoundClip clip = plating_clip(level);
  mixer.alarm_queue.push_back(Cue{.note = fmt::format("owner, plating {}%", level), .seconds = clip_seconds(clip),
                                  .key = VoiceKey::of_clip(clip, tick), .gain = 1, .pan = 0, .from = 0, .rate = 1,
                                  .muffled = false, .priority = 7, .clip = clip});
}

void hit_plating_alarm(SoundMixer& mixer, const sim::Match& match, u32 slot, f64 damage, f64 left) {
  if (slot >= match.units.size()) return;
  const f64 full = sim::fortress_full_health(match, slot);
  if (!(full > 0)) return;
  const f64 after = left / full;
  if (!(after > 0)) return;
  const f64 before = (left + damage) / full;
  const auto crossed = [after, before](f64 c) { return after <= c && c < before; };
  const usize level = crossed(0.25) ? 2 : crossed(0.5) ? 1 : crossed(0.75) ? 0 : PLATING_LEVELS.size();
  if (level == PLATING_LEVELS.size()) return;
  std::array<bool, 3>& armed = plating_flags(mixer, sim::unit_id_of(match, slot));
  if (!armed[level]) return;
  armed[level] = false;
  queue_plating_alarm(mixer, match.tick, PLATING_LEVELS[level]);
}

void standing_sounds(SoundMixer& mixer, const sim::Match& match, std::span<const sim::Event> events,
                     const Listener& listener) {
  pressed_alarms(mixer, match, events, listener);
  fuse_beeps(mixer, match, listener);
  rearm_plating_alarms(mixer, match, events, listener);
  fortress_sounds(mixer, match, listener);
  flying_nukes(mixer, match, listener);
}

void ambience_cap(SoundMixer& mixer, u32 tick) {
  std::vector<usize> tracks;
  for (usize i = 0; i < mixer.cues.size(); ++i)
    if (mixer.cues[i].key.kind == VoiceKey::Kind::Tracks) tracks.push_back(i);
  if (tracks.size() < 2) return;
  std::ranges::stable_sort(tracks, [&mixer](usize a, usize b) {
    const bool ha = mixer.held_voices.contains(mixer.cues[a].key), hb = mixer.held_voices.contains(mixer.cues[b].key);
    if (ha != hb) return ha;
    return gain_rank(mixer.cues[a].gain) > gain_rank(mixer.cues[b].gain);
  });
  std::vector<bool> left_out(mixer.cues.size(), false);
  for (usize i = 1; i < tracks.size(); ++i) {
    const Cue& cue = mixer.cues[tracks[i]];
    left_out[tracks[i]] = true;
    if (mixer.drop_logged.insert(cue.key).second) write_drop(mixer, tick, cue.note, SoundClip::Tracks, cue.gain, "ambience cap");
  }
  usize i = 0;
  std::erase_if(mixer.cues, [&left_out, &i](const Cue&) { return left_out[i++]; });
}

}  // namespace wq::audio
