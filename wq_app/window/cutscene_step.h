#pragma once
// The window's side of the campaign's closing film: starting it when the last
// chapter's end asks for it, advancing its timeline before the HUD draws it,
// and playing what the timeline reports (the bunker's notes, the three music
// tracks and the fades).

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "wq_audio/commands.h"
#include "wq_hud/campaign/scenes/cutscene_player.h"

namespace wq::sim {
struct Match;
}  // namespace wq::sim

namespace wq::app {

struct WindowState;

// The film's centre on the map: the middle of the player's start tile, else
// the point by the map's corner that stands for none.
std::array<f32, 2> finale_centre(const sim::Match& match, std::optional<u16> player);
// Starts the film over the held match: only with a match and a campaign run.
void show_end_scene(WindowState& w);
// The frame's step while the film runs (the frame time clamped to 0.25 s).
void step_campaign_scene(WindowState& w, f32 dt);
// The film's notes as sound commands noted "bunker": the group byte is the
// clip (34 Boom, 33 Static, 6 Chime, 19 Tick, 20 Tap), the flag muffles it,
// the first number is the gain and the second the rate.
std::vector<audio::SoundCommand> cutscene_sound_commands(std::span<const hud::campaign::CutsceneEvent> events);
// The music piece of a track: "party_of_one", "music_box", "music_box_daylight".
std::string_view cutscene_track_piece(u8 track);

}  // namespace wq::app
