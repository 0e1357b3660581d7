#pragma once
// The message bar's records: one message of the bar with what it is about and
// its figures, the queue of shown lines and waiting messages that the HUD keeps,
// and the items of the research chip at the bar's right end. The HUD's record
// holds them; the bar's modules read and write them.

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/types.h"

namespace wq::hud {

// What a message is about; two messages about the same subject merge. The
// payload is a realm id or a tile index; subjects without one keep it at 0.
enum class SubjectTag : u16 {
  Launch = 0,         // a nuke launched at the player, by that realm
  Launchers = 1,      // several launchers (made by merging)
  Hit = 2,            // a nuke of that realm hit the player
  Stopped = 3,        // the player's SAMs stopped that realm's nukes
  Attack = 4,         // that realm attacks the player
  Attackers = 5,      // several attackers (made by merging)
  RealmNote = 6,      // a note about that realm
  Landing = 7,        // landing boats of that realm
  Laser = 8,          // a laser aimed at that tile
  Tribes = 9,         // tribes taken by the player
  Defeat = 10,        // that realm defeated by the player
};
struct MsgSubject {
  SubjectTag tag = SubjectTag::Launch;
  u32 payload = 0;
  friend bool operator==(const MsgSubject&, const MsgSubject&) = default;
};

// The nuke kinds of the bar's texts: 0 atom bomb, 1 hydrogen bomb, 2 MIRV, 3 warhead.
namespace msg {
struct NukeLaunched {
  std::string launcher;
  u32 count = 1;
  u8 nuke = 0;
  friend bool operator==(const NukeLaunched&, const NukeLaunched&) = default;
};
struct Launcher {
  std::string name;
  u16 realm = 0;
  f32 last_launch = 0;  // bar clock
  friend bool operator==(const Launcher&, const Launcher&) = default;
};
struct NukesAtYou {
  std::vector<Launcher> launchers;
  u32 count = 0;
  friend bool operator==(const NukesAtYou&, const NukesAtYou&) = default;
};
struct HitByNuke {
  std::string realm;
  f64 troops = 0;
  u32 tiles = 0;
  u8 nuke = 0;
  friend bool operator==(const HitByNuke&, const HitByNuke&) = default;
};
struct SamStopped {
  std::string realm;
  u32 count = 1;
  u8 nuke = 0;
  friend bool operator==(const SamStopped&, const SamStopped&) = default;
};
struct Attacker {
  std::string name;
  f64 troops = 0;
  u16 realm = 0;
  u8 plural = 0;  // the name takes a plural verb ("the Aliens attack")
  friend bool operator==(const Attacker&, const Attacker&) = default;
};
struct AttacksOnYou {
  std::vector<Attacker> attackers;
  friend bool operator==(const AttacksOnYou&, const AttacksOnYou&) = default;
};
struct Note {
  std::string realm;
  std::string text;  // shown as it stands
  f64 value = 0;
  friend bool operator==(const Note&, const Note&) = default;
};
struct LandingBoats {
  std::string realm;
  u32 count = 1;
  friend bool operator==(const LandingBoats&, const LandingBoats&) = default;
};
struct LaserWarning {
  std::string realm;
  u32 fires_at = 0;  // match tick
  friend bool operator==(const LaserWarning&, const LaserWarning&) = default;
};
struct TookTribes {
  std::vector<std::string> names;
  f64 gold = 0;
  friend bool operator==(const TookTribes&, const TookTribes&) = default;
};
struct Defeated {
  std::string realm;
  f64 gold = 0;
  friend bool operator==(const Defeated&, const Defeated&) = default;
};
}  // namespace msg

// The kinds in this order: their index is the kind number that picks the
// line's accent and icon.
using MsgBody = std::variant<msg::NukeLaunched, msg::NukesAtYou, msg::HitByNuke, msg::SamStopped, msg::AttacksOnYou,
                             msg::Note, msg::LandingBoats, msg::LaserWarning, msg::TookTribes, msg::Defeated>;

using BarPoint = std::pair<f32, f32>;  // a world point (x, z) in tile units

// One message of the bar. Every time is in bar-clock seconds.
struct MsgBarEntry {
  std::optional<std::string> override_text;  // shown after the line's text in its hover
  MsgBody body;
  std::optional<u32> until_tick;  // the message goes at this match tick, wherever it is
  MsgSubject subject;
  std::optional<BarPoint> place;  // what "Look there" looks at
  std::optional<u16> about_realm;  // without a place: the meeting point of this realm and the player's
  std::optional<u16> ping_realm;   // a click also drops a ping in this realm's colour
  f32 shown_at = 0;
  f32 touched_at = 0;
  f32 state_time = 0;  // since it last entered the lines or the waiting list
  f32 age = 0;         // time shown, held while hovered, reset by a merge
  f32 lifetime = 6;
  u8 priority = 1;
  friend bool operator==(const MsgBarEntry&, const MsgBarEntry&) = default;
};

// Where the bar went this frame.
struct BarPlacement {
  f32 x = 0, y = 0, width = 0;
  bool narrow = false;
  friend bool operator==(const BarPlacement&, const BarPlacement&) = default;
};

struct MsgBarQueue {
  std::vector<MsgBarEntry> lines;   // on show, in drawing order
  std::deque<MsgBarEntry> waiting;  // highest priority first, newest first among equals
  u8 labs_idle = 0;
  f32 labs_idle_since = 0;
  u8 clock_set = 0;
  f32 last_clock = 0;
  usize max_lines = 1;  // 0 counts as 1
  f32 band_width = 0;
  std::optional<BarPlacement> placement;
  u32 tick = 0;
  bool hovered = false;
};

// Empties the queue for a new match: the lines, the waiting list, the idle-labs
// mark and the stored clock go; the bar takes one line until its frame says more.
inline void msgbar_reset(MsgBarQueue& queue) {
  queue.lines.clear();
  queue.waiting.clear();
  queue.labs_idle = 0;
  queue.clock_set = 0;
  queue.max_lines = 1;
  queue.placement.reset();
  queue.tick = 0;
  queue.hovered = false;
}

// The count of building kinds with a path open to a realm, kept for one tick.
struct PathsOpenCache {
  u32 tick = 0;
  u16 realm = 0;
  u32 count = 0;
};

// What the research chip shows, left to right.
namespace chip {
struct Paths {
  u32 n = 0;
  bool with_research = false;
  friend bool operator==(const Paths&, const Paths&) = default;
};
struct Research {
  std::string short_name;
  std::string full_name;
  usize queued = 0;
  u32 time_left = 0;  // ticks
  f32 progress = 0;   // 0 to 1
  friend bool operator==(const Research&, const Research&) = default;
};
struct Done {
  u32 n = 0;
  friend bool operator==(const Done&, const Done&) = default;
};
struct LabsIdle {
  friend bool operator==(const LabsIdle&, const LabsIdle&) = default;
};
struct Plain {
  friend bool operator==(const Plain&, const Plain&) = default;
};
}  // namespace chip
using ChipItem = std::variant<chip::Paths, chip::Research, chip::Done, chip::LabsIdle, chip::Plain>;

}  // namespace wq::hud
