#include "wq_audio/sfx.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "wq_audio/standing.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"

namespace wq::audio {

namespace {

constexpr u32 ONLOOKER_TICKS = 100;
constexpr f32 GAIN_STEP = 0.05f;
constexpr f32 UNPLACED_GAIN = 0.5f;
constexpr f32 AUDIBLE = 0.0001f;


Cue one_shot(std::string note, SoundClip clip, u32 tick, f32 gain, f32 pan, bool muffled, u8 priority) {
  return Cue{.note = std::move(note), .seconds = clip_seconds(clip), .key = VoiceKey::of_clip(clip, tick), .gain = gain,
             .pan = pan, .from = 0, .rate = 1, .muffled = muffled, .priority = priority, .clip = clip};
}


const std::string* role_of(const Roles& roles, const std::optional<u16>& player) {
  if (!player) return nullptr;
  for (const auto& [realm, role] : roles)
    if (realm == *player) return &role;
  return nullptr;
}


struct EventSounds {
  SoundMixer& mixer;
  const sim::Match& match;
  const Listener& listener;
  u32 tick;
  bool player_died;

  bool is_player(u16 realm) const { return listener.player && *listener.player == realm; }
  void yours(SoundClip clip) { plain_cue(mixer, tick, clip, 1, "yours"); }
  void place(SoundClip clip, u32 tile, const Roles& roles, f32 factor = 1) {
    const usize before = mixer.cues.size();
    const auto [x, z] = tile_point(match, tile);
    place_cue(mixer, tick, clip, x, z, roles, listener, true);
    for (usize i = before; i < mixer.cues.size(); ++i) mixer.cues[i].gain *= factor;
  }
  void klaxon(u16 taker, u16 loser) {
    if (!listener.player) return;
    if (is_player(taker)) queue_klaxon(mixer, tick, true);
    else if (is_player(loser) && !player_died) queue_klaxon(mixer, tick, false);
  }
  void alarm(std::string note, SoundClip clip, f32 gain) {
    mixer.alarm_queue.push_back(one_shot(std::move(note), clip, tick, gain, 0, false, 7));
  }

  void operator()(const sim::events::PlayerConquered& e) { if (is_player(e.by) && e.gold >= 1) yours(SoundClip::Coins); }
  void operator()(const sim::events::UnitBuilt& e) {
    using K = sim::UnitKind;
    switch (e.kind) {
      case K::City: case K::Port: case K::DefensePost: case K::MissileSilo: case K::SamLauncher: case K::Factory:
      case K::Airport: case K::Reactor: case K::Laboratory: case K::LaunchPad:
        if (is_player(e.owner)) yours(SoundClip::Built);
        break;
      default: break;
    }
  }
  void operator()(const sim::events::UnitCaptured& e) { if (e.kind == sim::UnitKind::Fortress) klaxon(e.to, e.from); }
  void operator()(const sim::events::FortressChargeDropped& e) {
    if (e.unit < match.units.size()) mixer.charges_dropped.insert(sim::unit_id_of(match, e.unit));
  }
  void operator()(const sim::events::FortressHit& e) {
    if (is_player(e.owner)) hit_plating_alarm(mixer, match, e.unit, e.damage, e.left);
  }
  void operator()(const sim::events::SweepStarted& e) {
    const auto [x, z] = sweep_point(e);
    place_cue(mixer, tick, SoundClip::Crack, x, z, {{e.owner, "owner"}, {e.victim, "victim"}}, listener, true);
  }
  void operator()(const sim::events::Beamed& e) {
    if (sim::realm_culture(match, e.victim) != sim::Culture::Greece) {
      if (is_player(e.victim)) plain_cue(mixer, tick, SoundClip::Static, 1, "victim");
      else if (is_player(e.owner)) plain_cue(mixer, tick, SoundClip::Static, 0.6f, "owner");
      return;
    }
    if (is_player(e.victim)) return alarm("victim", SoundClip::ExcuseMe, 1);
    if (is_player(e.owner)) return alarm("owner", SoundClip::ExcuseMe, 0.6f);
    onlooker_beam(e);
  }
  void operator()(const sim::events::NukeIntercepted& e) {
    if (!mixer.sam_sounds) return;
    Roles roles = {{e.by, "shooter"}, {e.owner, "launcher"}};
    for (const sim::Unit& u : match.units) {
      const auto* n = u.kind == sim::UnitKind::Nuke && u.owner == e.owner ? u.data.get_if<sim::UnitData::Nuke>() : nullptr;
      // The intercepted warhead leaves the map in the tick of its interception.
      if (n != nullptr && !u.alive && u.tile == e.tile && n->doomed_at != 0 && n->doomed_at <= tick &&
          n->doomed_by == e.by) {
        roles.emplace_back(n->target_owner, "target");
        break;
      }
    }
    place(SoundClip::SamBurst, e.tile, roles);
  }
  void operator()(const sim::events::FortressArrived& e) {
    if (!is_player(e.owner)) return;
    const auto [x, z] = tile_point(match, e.tile);
    place_cue(mixer, tick, SoundClip::Horn, x, z, {{e.owner, "owner"}}, listener, false);
  }
  void operator()(const sim::events::FortressScrapped& e) { klaxon(e.by, e.owner); }
  void operator()(const sim::events::FortressWrecked& e) { klaxon(e.by, e.from); }
  void operator()(const sim::events::FortressDoomed& e) { klaxon(e.by, e.owner); }
  void operator()(const sim::events::FortressDestroyed& e) { klaxon(e.by, e.owner); }
  void operator()(const sim::events::ResearchStarted& e) { if (is_player(e.owner)) yours(SoundClip::ResearchStart); }
  void operator()(const sim::events::ResearchDone& e) { if (is_player(e.owner)) yours(SoundClip::ResearchDone); }
  void operator()(const sim::events::ShipHit& e) { place(SoundClip::Thud, e.tile, {{e.owner, "owner"}, {e.by, "shooter"}}); }
  void operator()(const sim::events::SamFired& e) {
    if (std::holds_alternative<sim::SamAim::Nuke>(e.aim.value) && mixer.sam_sounds)
      place(SoundClip::SamLaunch, e.tile, {{e.owner, "shooter"}, {e.target_owner, "launcher"}});
  }
  void operator()(const sim::events::UnitDestroyed& e) {
    if (e.kind != sim::UnitKind::Warship) return;
    const Roles roles = {{e.owner, "owner"}, {e.by, "sinker"}};
    place(SoundClip::Groan, e.tile, roles);
    place(SoundClip::Splash, e.tile, roles);
  }
  void operator()(const sim::events::CoastFired& e) { place(SoundClip::PostShell, e.tile, {{e.owner, "battery"}}, 0.55f); }
  void operator()(const sim::events::NukeLaunched& e) {
    for (const sim::Unit& u : match.units) {
      const auto* n = u.alive && u.kind == sim::UnitKind::Nuke && u.owner == e.owner ? u.data.get_if<sim::UnitData::Nuke>()
                                                                                  : nullptr;
      if (n != nullptr && n->target == e.target) {
        place(SoundClip::NukeWhoosh, u.tile, {{e.owner, "launcher"}});
        break;
      }
    }
    if (!is_player(e.target_owner) || is_player(e.owner)) return;
    if (const auto it = mixer.klaxon_senders.find(e.owner);
        it != mixer.klaxon_senders.end() && tick >= it->second && tick - it->second < 150)
      return;
    mixer.klaxon_senders[e.owner] = tick;
    alarm("target", SoundClip::NukeKlaxon, match.settings.mode == sim::Mode::Doomsday ? 0.6f : 1.0f);
  }
  void operator()(const sim::events::NukeExploded& e) { place(SoundClip::NukeThump, e.tile, {{e.owner, "owner"}}); }
  void operator()(const sim::events::ItemUsed& e) { if (is_player(e.player)) yours(SoundClip::CardPlay); }
  void operator()(const sim::events::StrongholdFired& e) {
    if (e.gun != sim::GunKind{}) place(SoundClip::Boom, e.at, {{e.owner, "owner"}, {e.attacker, "target"}});
  }
  void operator()(const sim::events::DeliveryStruck& e) {
    place(SoundClip::Boom, e.tile, {{e.player, "owner"}, {e.victim, "target"}});
  }
  void operator()(const sim::events::PostFired& e) {
    if (e.shot != sim::PostShot{}) place(SoundClip::PostShell, e.tile, {{e.owner, "owner"}, {e.attacker, "target"}});
  }
  void operator()(const sim::events::HorseLanded& e) {
    place(SoundClip::Boom, e.tile, {{e.player, "owner"}, {e.victim, "target"}});
  }
  void operator()(const sim::events::WarningShot& e) {
    const u16 target = e.merchant < match.units.size() ? match.units[e.merchant].owner : 0;
    place(SoundClip::PostShell, e.tile, {{e.owner, "shooter"}, {target, "target"}});
  }
  void operator()(const sim::events::MerchantHeld& e) {
    place(SoundClip::Splash, e.tile, {{e.by, "shooter"}, {e.owner, "target"}}, 0.55f);
  }
  template <class T>
  void operator()(const T&) {}

  // Where a sweep sounds: at the Wanderburg whose gun fired it, else at the
  // point its beam comes from; at its first tile without a record of it.
  std::pair<f32, f32> sweep_point(const sim::events::SweepStarted& e) const {
    for (const sim::Sweep& s : match.space->orbital_strikes) {
      if (s.owner != e.owner || s.path.empty() || s.path.front() != e.at) continue;
      const std::optional<u32> unit = s.gun ? s.gun : s.satellite;
      if (unit && *unit < match.units.size()) {
        const sim::Unit& u = match.units[*unit];
        if (u.alive && u.kind == sim::UnitKind::Fortress && u.owner == e.owner) return tile_point(match, u.tile);
      }
      return {static_cast<f32>(s.from_x), static_cast<f32>(s.from_y)};
    }
    return tile_point(match, e.at);
  }
  // A Greek realm beamed while the player looks on: its answer at the spot
  // nearest the screen's centre, by the zoom alone.
  void onlooker_beam(const sim::events::Beamed& e) {
    std::vector<std::pair<f32, f32>> points;
    if (e.spots.empty()) points.emplace_back(static_cast<f32>(e.from.first), static_cast<f32>(e.from.second));
    else tile_centres(e.spots, match.map ? match.map->width : 1, points);
    if (!listener.screen_place) return;
    std::optional<std::pair<f32, f32>> best;
    for (const auto& [x, z] : points) {
      const auto place = listener.screen_place(x, z);
      if (!place || !(place->first <= 1.0f)) continue;
      if (!best || gain_rank(place->first) < gain_rank(best->first)) best = place;
    }
    const f32 zoom = zoom_gain(listener.camera_distance);
    if (!best || !(zoom > AUDIBLE) || !(listener.camera_distance <= 1400.0f)) return;
    mixer.cues.push_back(one_shot("onlooker", SoundClip::ExcuseMe, tick, zoom, best->second * 0.6f, false, 4));
  }
};

// The sounds of the tick's events, in their order.
void event_sounds(SoundMixer& mixer, const sim::Match& match, std::span<const sim::Event> events,
                  const Listener& listener, bool player_died) {
  EventSounds sounds{mixer, match, listener, match.tick, player_died};
  for (const sim::Event& e : events) {
    if (const auto* blown = e.get_if<sim::events::ChargeBlown>()) {
      const bool nuked = std::ranges::any_of(events, [blown](const sim::Event& other) {
        const auto* n = other.get_if<sim::events::NukeExploded>();
        return n && n->tile == blown->tile;
      });
      if (!nuked) sounds.place(SoundClip::NukeThump, blown->tile, {{blown->captor, "captor"}, {blown->old, "old owner"}}, 0.55f);
      continue;
    }
    e.visit(sounds);
  }
}


}  // namespace

void write_drop(SoundMixer& mixer, u32 tick, std::string note, SoundClip clip, f32 gain, std::string reason) {
  mixer.commands.push_back(
      SoundCommand{.note = std::move(note), .verb = sound::Drop{.clip = clip, .gain = gain, .reason = std::move(reason)},
                   .tick = tick});
}

i32 gain_rank(f32 v) {
  i32 i = std::bit_cast<i32>(v);
  i ^= static_cast<i32>(static_cast<u32>(i >> 31) >> 1);
  return i;
}

std::optional<std::pair<f32, f32>> heard_at(const Listener& listener, f32 x, f32 z) {
  if (!listener.screen_place) return std::nullopt;
  const auto place = listener.screen_place(x, z);
  if (!place) return std::nullopt;
  const f32 g = edge_gain(place->first) * zoom_gain(listener.camera_distance);
  if (!(g > AUDIBLE)) return std::nullopt;
  return std::pair{g, place->second * 0.6f};
}

std::pair<f32, f32> tile_centre(u32 width, u32 tile) {
  const u32 w = std::max<u32>(width, 1);
  return {static_cast<f32>(tile % w) + 0.5f, static_cast<f32>(tile / w) + 0.5f};
}

void tile_centres(std::span<const u32> tiles, u32 width, std::vector<std::pair<f32, f32>>& points) {
  for (const u32 t : tiles) points.push_back(tile_centre(width, t));
}

std::pair<f32, f32> tile_point(const sim::Match& match, u32 tile) {
  return tile_centre(match.map ? match.map->width : 1, tile);
}

f32 clip_seconds(SoundClip clip) {
  static constexpr std::array<f32, CLIP_COUNT> SECONDS = {
      2.0f,  0,     0.3f,  0.75f, 0.75f, 0,     0.3f,  1.1f,  0.18f, 0.36f, 0.54f, 0.2f, 0.8f,  0.8f,
      1.1f,  0,     1.5f,  2.0f,  0.095f, 0.04f, 0.07f, 0.11f, 0.11f, 0.14f, 0.48f, 0.17f, 0.12f, 0.32f,
      0.16f, 0.13f, 0.3f,  0.7f,  0.25f, 1.2f,  0.7f,  0.45f, 0.6f,  0.5f,  0.3f,  0.15f, 0.5f,  0.22f,
  };
  const auto i = static_cast<usize>(clip);
  return i < CLIP_COUNT ? SECONDS[i] : 0.0f;
}

u32 seconds_to_ticks(f32 seconds) {
  const f64 ticks = std::ceil(static_cast<f64>(seconds) * 10.0);
  if (!(ticks >= 0)) return 0;
  if (ticks > static_cast<f64>(std::numeric_limits<u32>::max())) return std::numeric_limits<u32>::max();
  return static_cast<u32>(ticks);
}

u32 clip_spacing(SoundClip clip) {
  using S = SoundClip;
  switch (clip) {
    case S::Crack: case S::Chime: case S::Horn: case S::Thud: case S::Groan: case S::Splash: case S::Static:
    case S::Boom: return 30;
    case S::NukeKlaxon: return 20;
    case S::NukeWhoosh: case S::NukeThump: case S::SamLaunch: case S::SamBurst: case S::PostShell: return 15;
    default: return 10;
  }
}

f32 edge_gain(f32 edge) {
  if (edge <= 1.0f) return 1.0f;
  if (edge < 1.5f) {
    const f32 v = (1.5f - edge) * 2.0f;
    return v * v;
  }
  return 0.0f;
}

f32 zoom_gain(f32 d) {
  if (d <= 200.0f) return 1.0f;
  if (d <= 1000.0f) return 1.0f - 0.7f * (d - 200.0f) / 800.0f;
  if (d <= 1400.0f) return 0.3f * (1.0f - (d - 1000.0f) / 400.0f);
  return 0.0f;
}

void plain_cue(SoundMixer& mixer, u32 tick, SoundClip clip, f32 gain, std::string note) {
  mixer.cues.push_back(one_shot(std::move(note), clip, tick, gain, 0, false, 0));
}

void place_cue(SoundMixer& mixer, u32 tick, SoundClip clip, f32 x, f32 z, const Roles& roles, const Listener& listener,
               bool keep_unplaced) {
  const std::string* role = role_of(roles, listener.player);
  std::optional<std::pair<f32, f32>> place;
  if (listener.screen_place) place = listener.screen_place(x, z);
  const f32 g = place ? edge_gain(place->first) * zoom_gain(listener.camera_distance) : 0.0f;
  if (place && g > AUDIBLE) {
    const u8 horn = 2;
    if (role) {
      mixer.cues.push_back(one_shot(*role, clip, tick, g, place->second * 0.6f, false, clip == SoundClip::Horn ? horn : 5));
      return;
    }
    if (clip < SoundClip::FuseBeep && clip_seconds(clip) > 0) {
      if (const auto it = mixer.onlooker_cap.find(clip); it != mixer.onlooker_cap.end() && tick < it->second + ONLOOKER_TICKS) {
        write_drop(mixer, tick, "", clip, 0, "other realm cap");
        return;
      }
      mixer.onlooker_cap[clip] = tick;
    }
    mixer.cues.push_back(
        one_shot("onlooker", clip, tick, g, place->second * 0.6f, false, clip == SoundClip::Horn ? horn : 4));
    return;
  }
  if (keep_unplaced && role) mixer.cues.push_back(one_shot(*role, clip, tick, UNPLACED_GAIN, 0, true, 5));
}

void queue_klaxon(SoundMixer& mixer, u32 tick, bool taken) {
  const SoundClip clip = taken ? SoundClip::KlaxonTaken : SoundClip::KlaxonLost;
  mixer.alarm_queue.push_back(one_shot(taken ? "taker" : "loser", clip, tick, 1, 0, false, 7));
}

bool start_voice(SoundMixer& mixer, u32 tick, SoundClip clip, f32 gain, f32 pan, bool muffled,
                 std::optional<VoiceKey> key, f32 from, f32 rate, const std::string& note) {
  if (!key) {
    if (mixer.played_this_step.contains(clip)) {
      write_drop(mixer, tick, note, clip, gain, "twice in one step");
      return false;
    }
    if (const auto it = mixer.last_play.find(clip); it != mixer.last_play.end() && tick < it->second + clip_spacing(clip)) {
      write_drop(mixer, tick, note, clip, gain, "too soon after the last");
      return false;
    }
    mixer.played_this_step.insert(clip);
    mixer.last_play[clip] = tick;
  }
  mixer.commands.push_back(SoundCommand{
      .note = note,
      .verb = sound::Play{.take = 0, .clip = clip, .muffled = muffled, .gain = gain, .pan = pan, .from = from,
                          .rate = rate, .key = key},
      .tick = tick});
  return true;
}

void mix_cues(SoundMixer& mixer, u32 tick) {
  if (tick >= mixer.alarm_free_at && !mixer.alarm_queue.empty()) {
    Cue alarm = std::move(mixer.alarm_queue.front());
    mixer.alarm_queue.pop_front();
    mixer.alarm_free_at = tick + std::max<u32>(1, seconds_to_ticks(clip_seconds(alarm.clip)));
    mixer.cues.push_back(std::move(alarm));
  }
  std::ranges::stable_sort(mixer.cues, [](const Cue& a, const Cue& b) {
    if (a.priority != b.priority) return a.priority > b.priority;
    const i32 ga = gain_rank(a.gain), gb = gain_rank(b.gain);
    if (ga != gb) return ga > gb;
    return a.key < b.key;
  });

  // Keyed voices nobody asks for any more.
  for (auto it = mixer.held_voices.begin(); it != mixer.held_voices.end();) {
    const VoiceKey key = it->first;
    if (std::ranges::any_of(mixer.cues, [&key](const Cue& c) { return c.key == key; })) {
      ++it;
      continue;
    }
    it = mixer.held_voices.erase(it);
    const bool power_down = key.kind == VoiceKey::Kind::Charge && mixer.charges_dropped.contains(key.id);
    mixer.commands.push_back(
        SoundCommand{.note = "", .verb = sound::Stop{.style = static_cast<u8>(power_down ? 1 : 0), .key = key}, .tick = tick});
  }
  std::erase_if(mixer.busy, [tick](const auto& entry) { return entry.second <= tick; });

  const usize used = mixer.busy.size() + mixer.held_voices.size();
  usize free = used < VOICE_BUDGET ? VOICE_BUDGET - used : 0;
  for (const Cue& cue : mixer.cues) {
    const auto held = mixer.held_voices.find(cue.key);
    if (held == mixer.held_voices.end()) {
      if (free > 0) {
        --free;
      } else {
        auto weakest = mixer.held_voices.end();
        for (auto it = mixer.held_voices.begin(); it != mixer.held_voices.end(); ++it)
          if (weakest == mixer.held_voices.end() || it->second.priority <= weakest->second.priority) weakest = it;
        if (weakest == mixer.held_voices.end() || weakest->second.priority >= cue.priority) {
          if (mixer.drop_logged.insert(cue.key).second) write_drop(mixer, tick, cue.note, cue.clip, cue.gain, "budget");
          continue;
        }
        const VoiceKey bumped = weakest->first;
        mixer.held_voices.erase(weakest);
        mixer.commands.push_back(
            SoundCommand{.note = "bumped", .verb = sound::Stop{.style = 0, .key = bumped}, .tick = tick});
      }
    }
    mixer.drop_logged.erase(cue.key);
    if (cue.seconds) {
      const u32 ticks = seconds_to_ticks(*cue.seconds);
      if (start_voice(mixer, tick, cue.clip, cue.gain, cue.pan, cue.muffled, std::nullopt, cue.from, cue.rate, cue.note) &&
          ticks > 0)
        mixer.busy[cue.key] = tick + ticks;
      continue;
    }
    if (const auto it = mixer.held_voices.find(cue.key); it != mixer.held_voices.end()) {
      HeldVoice& h = it->second;
      if (std::abs(cue.gain - h.gain) > GAIN_STEP || std::abs(cue.pan - h.pan) > GAIN_STEP || cue.muffled != h.muffled) {
        mixer.commands.push_back(SoundCommand{
            .note = cue.note,
            .verb = sound::Gain{.muffled = cue.muffled, .gain = cue.gain, .pan = cue.pan, .key = cue.key},
            .tick = tick});
        h.gain = cue.gain;
        h.pan = cue.pan;
        h.muffled = cue.muffled;
      }
      h.priority = cue.priority;
      continue;
    }
    start_voice(mixer, tick, cue.clip, cue.gain, cue.pan, cue.muffled, cue.key, cue.from, cue.rate, cue.note);
    mixer.held_voices[cue.key] = HeldVoice{.gain = cue.gain, .pan = cue.pan, .priority = cue.priority, .muffled = cue.muffled};
  }
  mixer.charges_dropped.clear();
  mixer.cues.clear();
}

void sound_mixer_frame(SoundMixer& mixer, const sim::Match& match, std::span<const sim::Event> events,
                       const Listener& listener) {
  const u32 tick = match.tick;
  mixer.cues.clear();
  bool player_died = false;
  if (listener.player)
    for (const sim::Event& e : events)
      if (const auto* died = e.get_if<sim::events::PlayerDied>(); died && died->player == *listener.player)
        player_died = true;
  event_sounds(mixer, match, events, listener, player_died);
  standing_sounds(mixer, match, events, listener);
  ambience_cap(mixer, tick);
  mix_cues(mixer, tick);
}

std::vector<SoundCommand> take_sound_commands(SoundMixer& mixer) {
  mixer.played_this_step.clear();
  return std::exchange(mixer.commands, {});
}

void sound_mixer_stats(const SoundMixer& mixer, std::vector<std::pair<std::string, u64>>& out) {
  out.emplace_back("sound playing", mixer.held_voices.size());
  out.emplace_back("sound busy", mixer.busy.size());
  out.emplace_back("sound press", mixer.plating_alarms.size());
  out.emplace_back("sound ready", mixer.ready_announced.size());
  out.emplace_back("sound alarm queue", mixer.alarm_queue.size());
  out.emplace_back("sound budget logged", mixer.drop_logged.size());
  out.emplace_back("sound dropped", mixer.charges_dropped.size());
  out.emplace_back("sound klaxon senders", mixer.klaxon_senders.size());
  out.emplace_back("sound cues", mixer.commands.size());
  out.emplace_back("sound pending", mixer.cues.size());
}

}  // namespace wq::audio
