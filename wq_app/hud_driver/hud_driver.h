#pragma once
// The HUD driver: the in-match interface of one seat run with no window inside
// a headless or playtest run. It drives the window's own HUD state, event feed,
// goal gauge and two sound mixers (the seat's, and a camera's that hears the
// whole match) without drawing, presses the seat's scripted inputs (X,
// retaliate, the right-click ring) and logs tick by tick what the seat was
// shown and heard. At the end it prints a summary and writes the log to its
// file.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_app/cli/options.h"
#include "wq_audio/sfx.h"
#include "wq_base/error.h"
#include "wq_hud/hud.h"
#include "wq_report/report_lists.h"

namespace wq::app {

// The script from the `--hud-at` and `--hud-script` entries, each due from
// its tick on with its input written "x", "retaliate", "ring" or "ring WEDGE"
// (the wedge's words joined by one blank), sorted by tick (entries of one tick
// keep their order); the first bad entry is the error.
Result<std::vector<report::HudScriptEntry>> parse_hud_script(std::span<const std::string> entries);

// The starts of one clip in one mixer.
struct ClipTally {
  std::optional<u32> last_start;
  std::optional<u32> closest;  // the least gap in ticks between two starts
  u32 starts = 0;
  friend bool operator==(const ClipTally&, const ClipTally&) = default;
};
void note_clip_start(std::map<u8, ClipTally>& clips, u8 clip, u32 tick);

struct HudDriver {
  hud::Hud hud;
  audio::SoundMixer seat_mixer;
  audio::SoundMixer camera_mixer;
  std::vector<report::HudScriptEntry> script;
  u64 next_input = 0;
  std::string log;
  std::optional<u32> first_tick;
  std::optional<std::vector<std::string>> last_row_keys;
  std::optional<std::string> last_goal_label;
  bool last_goal_losing = false;
  u32 lines_world = 0, lines_chatter = 0, lines_yours = 0, lines_alarm = 0;
  u64 most_rows = 0;
  u32 x_pressed = 0, retaliate_pressed = 0, rings_opened = 0, rings_chosen = 0, rings_closed_empty = 0;
  u32 sounds_started = 0;
  std::map<u8, ClipTally> seat_clips;
  std::map<u8, ClipTally> camera_clips;
  u16 seat = 1;
  // The log file, opened when the driver is made so that a path that cannot
  // take it ends the run before the match plays; written at the end.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, &std::fclose};
};

// What calling a push off costs: its state and the share of its troops lost.
enum class RetreatState : u8 { OpenLand, Laser, Charge, Grace, GraceSpent, Malus };
struct AttackStatus {
  RetreatState state = RetreatState::Malus;
  u32 until = 0;  // GraceSpent: the tick from which a retreat is free again
  f64 loss = 0.0;  // percent
};
// The push's state for an order (0: a retreat), from the simulation's own terms.
AttackStatus attack_status(const sim::Match& match, u8 order, const sim::AttackState& push);
std::string_view retreat_state_name(RetreatState state);

// A driver for the seat, with the script of the options, and the log file of
// `--hud-log` opened for it ("creating the HUD log PATH" when it cannot be).
Result<HudDriver> new_hud_driver(const Options& options, u16 seat);
// The orders of the scripted inputs due by the match's tick (before the step).
std::vector<sim::Intent> hud_driver_inputs(HudDriver& driver, const sim::Match& match);
// The interface over one tick, after the step, with the tick's events.
void hud_driver_observe(HudDriver& driver, const sim::Match& match, std::span<const sim::Event> events);
// Appends "t{tick} {text}" and a line feed to the log.
void hud_log_line(HudDriver& driver, u32 tick, std::string_view text);
// The threat rows of the seat: (key, display text), in display order: the
// realms attacking it, then at most two Wanderburgs and two satellites overhead.
std::vector<std::pair<std::string, std::string>> threat_rows(const hud::Hud& hud, const sim::Match& match, u16 realm);
// The summary lines, in their printed order.
std::vector<std::string> hud_log_summary(HudDriver& driver, const sim::Match& match);
// Prints the summary, appends it to the log and writes the log to its file,
// `path`.
Result<void> finish_hud_log(HudDriver& driver, const std::function<void(std::string_view)>& print, const sim::Match& match,
                            const std::filesystem::path& path);

}  // namespace wq::app
