// The match's sound-effect mixer: the budget of eight voices, bumps and drops,
// the spacing of one-shots, the placing of a sound on screen, the onlooker cap,
// the alarm queue and the retuning of held voices, over scripted cues.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "wq_audio/sfx.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::audio {
namespace {

using ::testing::ElementsAre;

Cue held_cue(VoiceKey key, u8 priority, f32 gain = 1, SoundClip clip = SoundClip::Tracks) {
  return Cue{.note = "yours", .seconds = std::nullopt, .key = key, .gain = gain, .priority = priority, .clip = clip};
}

// Each command as "verb clip-or-key reason/note", short enough to compare in tables.
std::vector<std::string> lines(const std::vector<SoundCommand>& cs) {
  std::vector<std::string> out;
  for (const SoundCommand& c : cs) {
    if (const auto* p = std::get_if<sound::Play>(&c.verb))
      out.push_back("play " + std::string(clip_name(p->clip)) + " " + c.note);
    else if (const auto* d = std::get_if<sound::Drop>(&c.verb))
      out.push_back("drop " + std::string(clip_name(d->clip)) + " " + d->reason);
    else if (const auto* s = std::get_if<sound::Stop>(&c.verb))
      out.push_back("stop " + std::to_string(s->key.id) + " " + std::to_string(s->style) + " " + c.note);
    else
      out.push_back("gain " + std::to_string(std::get<sound::Gain>(c.verb).key.id));
  }
  return out;
}

Listener screen_at(f32 edge, f32 pan, f32 distance, std::optional<u16> player) {
  return Listener{.screen_place = [edge, pan](f32, f32) { return std::optional<std::pair<f32, f32>>{{edge, pan}}; },
                  .camera_distance = distance,
                  .player = player};
}

TEST(SoundMixer, GainsByEdgeAndZoom) {
  struct Row {
    f32 distance, zoom;
  };
  const Row zooms[] = {{200, 1},    {600, 0.65f}, {1000, 0.3f}, {1200, 0.15f},
                       {1400, 0},   {std::numeric_limits<f32>::infinity(), 0}, {std::nanf(""), 0}};
  for (const Row& r : zooms) EXPECT_NEAR(zoom_gain(r.distance), r.zoom, 1e-6) << r.distance;
  struct Edge {
    f32 edge, gain;
  };
  const Edge edges[] = {{0.5f, 1}, {1, 1}, {1.25f, 0.25f}, {1.5f, 0}, {3, 0}};
  for (const Edge& e : edges) EXPECT_NEAR(edge_gain(e.edge), e.gain, 1e-6) << e.edge;
  EXPECT_EQ(seconds_to_ticks(clip_seconds(SoundClip::KlaxonTaken)), 8u);
  EXPECT_EQ(seconds_to_ticks(std::numeric_limits<f32>::infinity()), std::numeric_limits<u32>::max());
}

TEST(SoundMixer, OneShotsOnceAStepAndNotTooSoon) {
  SoundMixer m;
  // Two booms of one tick: the second is dropped yet takes its voice, so of
  // seven sustained cues beside them only six get one.
  plain_cue(m, 100, SoundClip::Boom, 1, "target");
  plain_cue(m, 100, SoundClip::Boom, 1, "target");
  for (u32 id = 1; id <= 7; ++id) m.cues.push_back(held_cue(VoiceKey::tracks(id), 0, 0.5f));
  mix_cues(m, 100);
  const auto out = lines(take_sound_commands(m));
  EXPECT_EQ(std::count(out.begin(), out.end(), "drop Boom twice in one step"), 1);
  EXPECT_EQ(std::count(out.begin(), out.end(), "drop Tracks budget"), 1);
  EXPECT_EQ(m.held_voices.size(), 6u);

  struct Row {
    u32 after;
    const char* heard;
  };
  for (const Row& r : {Row{29, "drop Boom too soon after the last"}, Row{30, "play Boom target"}}) {
    SoundMixer s;
    plain_cue(s, 100, SoundClip::Boom, 1, "target");
    mix_cues(s, 100);
    take_sound_commands(s);
    plain_cue(s, 100 + r.after, SoundClip::Boom, 1, "target");
    mix_cues(s, 100 + r.after);
    EXPECT_THAT(lines(take_sound_commands(s)), ElementsAre(r.heard)) << r.after;
  }
}

TEST(SoundMixer, TheBudgetOfEight) {
  SoundMixer m;
  auto nine = [&m](u32 tick) {
    for (u32 id = 1; id <= 9; ++id) m.cues.push_back(held_cue(VoiceKey::tracks(id), 3));
    mix_cues(m, tick);
    return lines(take_sound_commands(m));
  };
  const auto first = nine(10);
  EXPECT_EQ(std::count_if(first.begin(), first.end(), [](const std::string& l) { return l.starts_with("play"); }), 8);
  EXPECT_THAT(std::vector<std::string>(first.end() - 1, first.end()), ElementsAre("drop Tracks budget"));
  EXPECT_TRUE(nine(11).empty()) << "the ninth's drop is written once";

  // An alarm bumps the held voice with the greatest key.
  queue_klaxon(m, 12, true);
  for (u32 id = 1; id <= 8; ++id) m.cues.push_back(held_cue(VoiceKey::tracks(id), 3));
  mix_cues(m, 12);
  // The bumped one, still asked for, finds no voice left.
  EXPECT_THAT(lines(take_sound_commands(m)),
              ElementsAre("stop 8 0 bumped", "play KlaxonTaken taker", "drop Tracks budget"));

  // A cue no stronger than every held voice bumps nothing.
  SoundMixer same;
  for (u32 id = 1; id <= 8; ++id) same.cues.push_back(held_cue(VoiceKey::charge(id), 5, 1, SoundClip::Charge));
  mix_cues(same, 1);
  take_sound_commands(same);
  for (u32 id = 1; id <= 8; ++id) same.cues.push_back(held_cue(VoiceKey::charge(id), 5, 1, SoundClip::Charge));
  plain_cue(same, 2, SoundClip::Built, 1, "yours");
  same.cues.back().priority = 5;
  mix_cues(same, 2);
  EXPECT_THAT(lines(take_sound_commands(same)), ElementsAre("drop Built budget"));
}

TEST(SoundMixer, HeldVoicesRetuneStopAndPowerDown) {
  struct Row {
    f32 gain;
    bool retuned;
  };
  for (const Row& r : {Row{0.54f, false}, Row{0.56f, true}}) {
    SoundMixer m;
    m.cues.push_back(held_cue(VoiceKey::tracks(4), 3, 0.5f));
    mix_cues(m, 1);
    take_sound_commands(m);
    m.cues.push_back(held_cue(VoiceKey::tracks(4), 3, r.gain));
    mix_cues(m, 2);
    EXPECT_EQ(take_sound_commands(m).size(), r.retuned ? 1u : 0u) << r.gain;
  }
  // A charge nobody asks for stops; a dropped one powers down.
  for (const bool dropped : {false, true}) {
    SoundMixer m;
    m.cues.push_back(held_cue(VoiceKey::charge(9), 5, 1, SoundClip::Charge));
    mix_cues(m, 1);
    take_sound_commands(m);
    if (dropped) m.charges_dropped.insert(9);
    mix_cues(m, 2);
    EXPECT_THAT(lines(take_sound_commands(m)), ElementsAre(dropped ? "stop 9 1 " : "stop 9 0 "));
    EXPECT_TRUE(m.charges_dropped.empty());
  }
}

TEST(SoundMixer, PlacedCues) {
  const Roles roles = {{3, "owner"}, {5, "target"}};
  struct Row {
    const char* what;
    Listener listener;
    bool keep_unplaced;
    std::vector<std::string> heard;
    f32 gain, pan;
    bool muffled;
  };
  const Listener blind{.screen_place = {}, .camera_distance = std::numeric_limits<f32>::infinity(), .player = 5};
  const std::vector<Row> rows = {
      {"the player's role", screen_at(1.25f, 0.5f, 600, 5), false, {"play Boom target"}, 0.25f * 0.65f, 0.3f, false},
      {"an onlooker", screen_at(0.2f, -1, 100, 7), false, {"play Boom onlooker"}, 1, -0.6f, false},
      {"off screen, kept", screen_at(1.6f, 0, 100, 5), true, {"play Boom target"}, 0.5f, 0, true},
      {"no screen, kept", blind, true, {"play Boom target"}, 0.5f, 0, true},
      {"no screen, not kept", blind, false, {}, 0, 0, false},
      {"no screen, no part", Listener{.screen_place = {}, .camera_distance = 0, .player = 7}, true, {}, 0, 0, false},
  };
  for (const Row& r : rows) {
    SoundMixer m;
    place_cue(m, 50, SoundClip::Boom, 10.5f, 3.5f, roles, r.listener, r.keep_unplaced);
    mix_cues(m, 50);
    const auto out = take_sound_commands(m);
    EXPECT_EQ(lines(out), r.heard) << r.what;
    if (out.empty()) continue;
    const auto& p = std::get<sound::Play>(out[0].verb);
    EXPECT_NEAR(p.gain, r.gain, 1e-6) << r.what;
    EXPECT_NEAR(p.pan, r.pan, 1e-6) << r.what;
    EXPECT_EQ(p.muffled, r.muffled) << r.what;
  }
}

TEST(SoundMixer, TheOnlookerCap) {
  struct Row {
    u32 after;
    const char* heard;
  };
  for (const Row& r : {Row{99, "drop Boom other realm cap"}, Row{100, "play Boom onlooker"}}) {
    SoundMixer m;
    const Listener l = screen_at(0, 0, 100, 1);
    place_cue(m, 10, SoundClip::Boom, 0, 0, {}, l, false);
    mix_cues(m, 10);
    take_sound_commands(m);
    place_cue(m, 10 + r.after, SoundClip::Boom, 0, 0, {}, l, false);
    mix_cues(m, 10 + r.after);
    const auto out = take_sound_commands(m);
    EXPECT_THAT(lines(out), ElementsAre(r.heard)) << r.after;
    if (const auto* d = std::get_if<sound::Drop>(&out[0].verb)) {
      EXPECT_EQ(out[0].note, "");
      EXPECT_EQ(d->gain, 0);
    }
  }
}

TEST(SoundMixer, KlaxonsFollowOneAnother) {
  SoundMixer m;
  queue_klaxon(m, 20, true);
  queue_klaxon(m, 21, false);
  std::vector<u32> started;
  for (u32 t = 20; t < 40; ++t) {
    mix_cues(m, t);
    for (const SoundCommand& c : take_sound_commands(m))
      if (std::holds_alternative<sound::Play>(c.verb)) started.push_back(t);
  }
  EXPECT_THAT(started, ElementsAre(20, 28));
}

TEST(SoundMixer, AFrameOfAnEmptyMatchAndTheCounters) {
  SoundMixer m;
  sim::Match match;
  match.tick = 5;
  queue_klaxon(m, 5, false);
  const std::vector<sim::Event> events = {sim::events::PlayerDied{.player = 2}};
  sound_mixer_frame(m, match, events, Listener{.screen_place = {}, .camera_distance = 0, .player = 2});
  const auto out = take_sound_commands(m);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].tick, 5u);
  std::vector<std::pair<std::string, u64>> stats;
  sound_mixer_stats(m, stats);
  std::vector<std::string> names;
  for (const auto& s : stats) names.push_back(s.first);
  EXPECT_THAT(names, ElementsAre("sound playing", "sound busy", "sound press", "sound ready", "sound alarm queue",
                                 "sound budget logged", "sound dropped", "sound klaxon senders", "sound cues",
                                 "sound pending"));
  EXPECT_EQ(stats[1].second, 1u) << "the klaxon still sounds";
}

namespace ev = sim::events;

// A small match on a ten-tile-wide map at tick 100, heard by `player` looking
// straight at every point.
struct Staged {
  sim::Match match;
  SoundMixer mixer;
  Listener listener;
  explicit Staged(std::optional<u16> player, sim::Mode mode = sim::Mode::Classic) {
    auto map = std::make_shared<sim::TileMap>();
    map->width = 10;
    map->height = 10;
    match.map = map;
    match.tick = 100;
    match.settings.mode = mode;
    listener = screen_at(0, 0, 100, player);
  }
  std::vector<SoundCommand> tick(std::vector<sim::Event> events) {
    sound_mixer_frame(mixer, match, events, listener);
    return take_sound_commands(mixer);
  }
};

TEST(EventSounds, EachEventsSound) {
  using K = sim::UnitKind;
  struct Row {
    const char* what;
    std::vector<sim::Event> events;
    std::vector<std::string> heard;
    f32 gain = 1;
    bool sam_sounds = false;
    std::optional<u16> player = 1;
  };
  sim::SamAim at_nuke{sim::SamAim::Nuke{}}, at_flight{sim::SamAim::Flight{}};
  const std::vector<Row> rows = {
      {"coins", {ev::PlayerConquered{.victim = 2, .by = 1, .gold = 5}}, {"play Coins yours"}},
      {"no gold", {ev::PlayerConquered{.victim = 2, .by = 1, .gold = 0.5}}, {}},
      {"a city", {ev::UnitBuilt{.owner = 1, .kind = K::City, .tile = 3, .unit = 7}}, {"play Built yours"}},
      {"another's city", {ev::UnitBuilt{.owner = 2, .kind = K::City, .tile = 3, .unit = 7}}, {}},
      {"a warship is no build", {ev::UnitBuilt{.owner = 1, .kind = K::Warship, .tile = 3, .unit = 7}}, {}},
      {"research", {ev::ResearchStarted{.owner = 1}}, {"play ResearchStart yours"}},
      {"research done", {ev::ResearchDone{.owner = 1}}, {"play ResearchDone yours"}},
      {"a card", {ev::ItemUsed{.player = 1}}, {"play CardPlay yours"}},
      {"a ship hit", {ev::ShipHit{.owner = 2, .unit = 4, .by = 1, .tile = 12}}, {"play Thud shooter"}},
      {"sam launch off", {ev::SamFired{.tile = 5, .owner = 1, .target_owner = 2, .aim = at_nuke}}, {}},
      {"sam launch on", {ev::SamFired{.tile = 5, .owner = 1, .target_owner = 2, .aim = at_nuke}},
       {"play SamLaunch shooter"}, 1, true},
      {"sam at a flight", {ev::SamFired{.tile = 5, .owner = 1, .target_owner = 2, .aim = at_flight}}, {}, 1, true},
      {"a warship sinks", {ev::UnitDestroyed{.owner = 1, .kind = K::Warship, .tile = 9, .by = 2}},
       {"play Groan owner", "play Splash owner"}},
      {"a city falls silent", {ev::UnitDestroyed{.owner = 1, .kind = K::City, .tile = 9, .by = 2}}, {}},
      {"a battery", {ev::CoastFired{.tile = 4, .owner = 1}}, {"play PostShell battery"}, 0.55f},
      {"a nuke lands", {ev::NukeExploded{.owner = 3, .tile = 40}}, {"play NukeThump onlooker"}},
      {"machine guns", {ev::StrongholdFired{.owner = 1, .gun = sim::GunKind::MachineGun, .at = 2}}, {}},
      {"artillery", {ev::StrongholdFired{.owner = 1, .gun = sim::GunKind::Artillery, .at = 2}}, {"play Boom owner"}},
      {"post rounds", {ev::PostFired{.tile = 2, .owner = 2, .attacker = 1, .shot = sim::PostShot::Mg}}, {}},
      {"post shell", {ev::PostFired{.tile = 2, .owner = 2, .attacker = 1, .shot = sim::PostShot::Shell}},
       {"play PostShell target"}},
      {"a delivery", {ev::DeliveryStruck{.player = 2, .victim = 1, .tile = 6}}, {"play Boom target"}},
      {"a horse", {ev::HorseLanded{.player = 1, .victim = 2, .tile = 6}}, {"play Boom owner"}},
      {"a warning shot beyond the units", {ev::WarningShot{.owner = 2, .ship = 1, .merchant = 99, .tile = 3}},
       {"play PostShell target"}, 1, false, 0},
      {"a merchant held", {ev::MerchantHeld{.merchant = 1, .owner = 2, .by = 1, .tile = 3}}, {"play Splash shooter"}, 0.55f},
      {"a charge blown", {ev::ChargeBlown{.tile = 8, .old = 2, .captor = 1}}, {"play NukeThump captor"}, 0.55f},
      {"a charge blown under a nuke", {ev::NukeExploded{.owner = 3, .tile = 8}, ev::ChargeBlown{.tile = 8, .old = 2, .captor = 1}},
       {"play NukeThump onlooker"}},
      {"a fortress taken", {ev::UnitCaptured{.kind = K::Fortress, .from = 2, .to = 1}}, {"play KlaxonTaken taker"}},
      {"a fortress lost", {ev::FortressWrecked{.from = 1, .by = 2}}, {"play KlaxonLost loser"}},
      {"lost as the player dies", {ev::FortressDestroyed{.owner = 1, .by = 2}, ev::PlayerDied{.player = 1}}, {}},
      {"others' fortresses", {ev::FortressScrapped{.owner = 3, .by = 2}}, {}},
      {"a fortress arrives", {ev::FortressArrived{.owner = 1, .unit = 3, .tile = 5}}, {"play Horn owner"}},
      {"a nuke at the player", {ev::NukeLaunched{.owner = 2, .target = 4, .target_owner = 1}}, {"play NukeKlaxon target"}},
      {"a nuke at oneself", {ev::NukeLaunched{.owner = 1, .target = 4, .target_owner = 1}}, {}},
  };
  for (const Row& r : rows) {
    Staged st(r.player);
    st.mixer.sam_sounds = r.sam_sounds;
    const auto out = st.tick(r.events);
    EXPECT_EQ(lines(out), r.heard) << r.what;
    if (!out.empty()) {
      EXPECT_NEAR(std::get<sound::Play>(out[0].verb).gain, r.gain, 1e-6) << r.what;
    }
  }
}

TEST(EventSounds, TheNukeKlaxonOnceIn150Ticks) {
  struct Row {
    u32 apart;
    usize klaxons;
  };
  for (const Row& r : {Row{100, 1}, Row{150, 2}}) {
    Staged st(1);
    usize klaxons = 0;
    for (u32 t = 100; t <= 100 + r.apart + 30; ++t) {
      st.match.tick = t;
      std::vector<sim::Event> events;
      if (t == 100 || t == 100 + r.apart) events.push_back(ev::NukeLaunched{.owner = 2, .target = 4, .target_owner = 1});
      for (const SoundCommand& c : st.tick(events))
        if (std::holds_alternative<sound::Play>(c.verb)) ++klaxons;
    }
    EXPECT_EQ(klaxons, r.klaxons) << r.apart;
  }
  Staged doomsday(1, sim::Mode::Doomsday);
  const auto out = doomsday.tick({ev::NukeLaunched{.owner = 2, .target = 4, .target_owner = 1}});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_FLOAT_EQ(std::get<sound::Play>(out[0].verb).gain, 0.6f);
}

}  // namespace
}  // namespace wq::audio
