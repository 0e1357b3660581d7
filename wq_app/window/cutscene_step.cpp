#include "wq_app/window/cutscene_step.h"

#include <algorithm>

#include "wq_app/window/app.h"
#include "wq_audio/music_file.h"
#include "wq_audio/music_render.h"
#include "wq_audio/music_slot.h"
#include "wq_base/log.h"
#include "wq_hud/campaign/pages/run.h"
#include "wq_hud/campaign/scenes/cutscene.h"
#include "wq_hud/hud.h"

namespace wq::app {

namespace {

namespace film = hud::campaign::cutscene_event;
using hud::campaign::CutscenePlayer;

constexpr f32 LONGEST_FRAME = 0.25f;
constexpr std::array<std::string_view, 3> PIECES{"party_of_one", "music_box", "music_box_daylight"};

// Track 0: the player's own file when it plays, else the game's own song.
void play_bunker_song(WindowState& w, CutscenePlayer& player) {
  if (w.audio.finale_own_music) {
    if (audio::play_music(w.audio.engine, audio::MusicRequest::file(w.audio.finale_own_music->string()), 0)) {
      player.sync = hud::campaign::SYNC_OWN;
      return;
    }
    log::warn(LOG_WINDOW, "bunker: the own song {} did not play; the game's song plays instead",
              w.audio.finale_own_music->string());
  }
  player.own_music = false;
  player.sync = audio::play_music(w.audio.engine, PIECES[0], 0) ? hud::campaign::SYNC_FOLLOW
                                                                 : hud::campaign::SYNC_FAILED;
}

void play_events(WindowState& w, CutscenePlayer& player, std::vector<hud::campaign::CutsceneEvent> events) {
  const std::vector<audio::SoundCommand> sounds = cutscene_sound_commands(events);
  if (!sounds.empty()) audio::apply_sound_commands(w.audio.engine, sounds);
  for (const hud::campaign::CutsceneEvent& e : events) {
    if (const auto* music = std::get_if<film::Music>(&e)) {
      if (music->track == 0)
        play_bunker_song(w, player);
      else
        w.audio.music_asked.push_back({audio::MusicRequest::piece(cutscene_track_piece(music->track)), 0});
    } else if (const auto* fade = std::get_if<film::Fade>(&e)) {
      audio::stop_music(w.audio.engine, fade->seconds);
    }
  }
}

}  // namespace

std::string_view cutscene_track_piece(u8 track) { return PIECES[std::min<usize>(track, PIECES.size() - 1)]; }

std::vector<audio::SoundCommand> cutscene_sound_commands(std::span<const hud::campaign::CutsceneEvent> events) {
  std::vector<audio::SoundCommand> out;
  for (const hud::campaign::CutsceneEvent& e : events) {
    const auto* s = std::get_if<film::Sound>(&e);
    if (!s || s->group >= audio::CLIP_COUNT) continue;
    out.push_back(audio::SoundCommand{
        .note = "bunker",
        .verb = audio::sound::Play{
            .clip = static_cast<audio::SoundClip>(s->group), .muffled = s->flag, .gain = s->first, .rate = s->second}});
  }
  return out;
}

std::array<f32, 2> finale_centre(const sim::Match& match, std::optional<u16> player) {
  if (!player || *player >= match.players.size() || !match.players[*player].start) return hud::FINALE_NO_CENTRE;
  const u32 tile = *match.players[*player].start, width = match.map->width;
  if (width == 0) return hud::FINALE_NO_CENTRE;
  return {static_cast<f32>(tile % width) + 0.5f, static_cast<f32>(tile / width) + 0.5f};
}

void show_end_scene(WindowState& w) {
  if (!w.session || !w.hud.mission_run) {
    log::warn(LOG_WINDOW, "bunker: the end scene needs a campaign match");
    return;
  }
  const hud::campaign::CampaignRun& run = *w.hud.mission_run;
  hud::FinaleFacts inputs;
  inputs.medals = hud::campaign::count_medals(run);
  inputs.nation_colours = hud::campaign::nation_colours(w.session->match);
  const u32 tick = w.session->match.tick;
  inputs.seconds_held = run.spawn_ended && tick > *run.spawn_ended ? (tick - *run.spawn_ended) / 10 : 0;
  inputs.centre = finale_centre(w.session->match, w.session->local_realm);
  const hud::campaign::CampaignPageState& page = w.hud.campaign_page_state;
  const std::optional<std::filesystem::path> folder = page.find_music_folder ? page.find_music_folder() : std::nullopt;
  const audio::PlayerMusicSearch own = audio::find_player_music(folder);
  w.audio.finale_own_music.reset();
  if (const auto* found = std::get_if<audio::PlayerMusic>(&own)) w.audio.finale_own_music = found->path;
  inputs.own_music = w.audio.finale_own_music.has_value();
  log::info(LOG_WINDOW, "bunker: {} medals, held {} s, own song {}", inputs.medals, inputs.seconds_held,
            inputs.own_music);
  for (const std::string_view piece : PIECES) audio::start_music_render(w.audio.engine, piece);
  // The film stands alone over the held match: none of the match's HUD lists,
  // sheets or end card carry into it.
  hud::reset_hud_for_match(w.hud);
  w.hud.open_sheet = 0;
  w.hud.cutscene = hud::campaign::build_end_scene(std::move(inputs));
  hud::campaign::cutscene_enter(w.hud.cutscene->player, 0, 0);
  w.paused = true;
}

void step_campaign_scene(WindowState& w, f32 dt) {
  if (!w.hud.cutscene) return;
  CutscenePlayer& player = w.hud.cutscene->player;
  const std::shared_ptr<audio::MusicSlot>& slot = w.audio.engine.music;
  const bool known = slot != nullptr && player.sync == hud::campaign::SYNC_FOLLOW;
  const f64 position = known ? static_cast<f64>(slot->cursor->position.load()) / audio::SAMPLE_RATE : 0.0;
  hud::campaign::cutscene_advance(player, std::clamp(dt, 0.0f, LONGEST_FRAME), known, position);
  play_events(w, player, std::exchange(player.events, {}));
  if (player.finished) w.hud.cutscene->ended = true;
}

}  // namespace wq::app
