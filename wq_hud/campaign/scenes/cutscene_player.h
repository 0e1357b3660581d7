#pragma once
// The campaign's closing film as a timeline: a script of segments (the title
// over the map, the bunker shot, a black pause, the epitaph, the credits, the
// election and the closing line), played against real time. The player keeps
// the position, fires the timed cues once, follows the music, waits at the
// cards for the player and reports what the window must play as events; the
// painters draw from the view it computes for the current shot.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/cutscene_record.h"

namespace wq::hud::campaign {

void cutscene_advance(CutscenePlayer& player, f64 dt, bool music_known, f64 music_position);
void cutscene_enter(CutscenePlayer& player, usize index, f64 leftover);
void cutscene_skip(CutscenePlayer& player);
void cutscene_seek(CutscenePlayer& player, const CutsceneMoment& target);
void cutscene_fire_cue(CutscenePlayer& player, const CutsceneCue& cue);
std::optional<CutsceneView> cutscene_view_at(const CutscenePlayer& player);
// A press at a stop: completes it, or (once complete) leaves it; whether the
// player is at a stop at all.
bool cutscene_go_on(CutscenePlayer& player);
// The scene second at which a segment starts (-6 plus the durations before it).
f64 cutscene_segment_start(const CutscenePlayer& player, usize index);
// The notes of a sound phrase (0 to 6; none for others).
std::vector<cutscene_event::Sound> cutscene_phrase(u8 index);

// The two scripts: the bunker shot (82 cues) and the election (6 cues).
std::vector<CutsceneCue> bunker_script();
std::vector<CutsceneCue> election_script();

// A caption's speaker id when it is speech ("LABEL: line"), with its label and
// its line; none for narration.
struct CaptionSpeech {
  std::string id;
  std::string label;
  std::string line;
};
std::optional<CaptionSpeech> caption_speech(std::string_view caption);

// The moment of one `--cutscene-at` item, or none; the refusal of a bad item.
std::optional<CutsceneMoment> read_cutscene_moment(std::string_view item);
std::string cutscene_moment_refusal(std::string_view item);
// A capture moment's file label: "credits", "post", "fine", or the seconds with
// "." as "_" and "-" as "m".
std::string end_scene_capture_label(const CutsceneMoment& moment);

}  // namespace wq::hud::campaign
