#pragma once
// The records of the HUD's event feed: the message list's entries, the
// transcript lines, the parked world news and the running tallies that the
// feed's arms add to; the message bar's queue (msgbar_record.h) lives here too.

#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/msgbar_record.h"

namespace wq::hud {

// How much a message matters; also its eviction rank (a lower one leaves first).
enum class FeedPriority : u8 { World = 0, Chatter = 1, Yours = 2, Alarm = 3 };
inline constexpr u8 NO_PRIORITY = 255;
inline constexpr u8 NO_BADGE = 255;

// A UI colour packed with the bytes r, g, b, a in that order from the lowest.
constexpr u32 feed_rgba(u8 r, u8 g, u8 b, u8 a = 255) {
  return u32{r} | (u32{g} << 8) | (u32{b} << 16) | (u32{a} << 24);
}
constexpr u8 colour_byte(u32 colour, unsigned i) { return static_cast<u8>((colour >> (8 * i)) & 0xFF); }

using MapPoint = std::pair<f32, f32>;  // tile units

// The centre of a tile of a map `width` tiles wide (never 0): its column and
// row, each plus a half.
inline MapPoint tile_centre(u32 width, u32 tile) {
  return {static_cast<f32>(tile % width) + 0.5f, static_cast<f32>(tile / width) + 0.5f};
}

// One entry of the message list; a repeated text raises its count.
struct FeedMessage {
  std::string text;
  std::optional<std::string> target;
  std::optional<MapPoint> place;
  std::optional<u16> realm;
  u32 colour = feed_rgba(255, 255, 255);
  f32 time = 0;
  u32 count = 1;
  FeedPriority priority = FeedPriority::Yours;
  u8 badge = NO_BADGE;
  friend bool operator==(const FeedMessage&, const FeedMessage&) = default;
};

// One line of the feed's transcript.
struct FeedLogLine {
  std::string text;
  bool has_place = false;
  FeedPriority priority = FeedPriority::Yours;
  bool fresh = false;  // the push made a new entry
  friend bool operator==(const FeedLogLine&, const FeedLogLine&) = default;
};

// A line of news about the rest of the world, parked until its turn.
struct WorldNews {
  std::string text;
  std::optional<MapPoint> place;
  u32 colour = 0;
  f32 queued_at = 0;
  u32 queued_tick = 0;
  bool urgent = false;
  friend bool operator==(const WorldNews&, const WorldNews&) = default;
};

// The counters of the minute's digest, opened by the first event that counts.
struct MinuteTally {
  f32 start = 0;
  u32 pushes = 0;
  f64 push_troops = 0;
  u32 reinforced = 0;
  u32 taken = 0;
  u32 met = 0;
  u32 landing_boats = 0;
  f64 landed_troops = 0;
  u32 trades = 0;
  f64 trade_gold = 0;
};
struct AgainstYou {
  u32 met = 0;
  u32 taken = 0;
  f64 cancelled_troops = 0;
};
struct WorldDeath {
  std::string victim;
  std::string eliminator;
  std::optional<u16> by;
};
struct EndedPushes {
  std::string target;
  f32 opened = 0;
  u32 wiped_out = 0;
  u32 finished = 0;
  f64 survivors = 0;
};

// What the alliance lines saw at the feed's previous call: the local realm's
// allies and the open asks that name it, in the match's order.
struct AllianceWatch {
  std::vector<u16> allies;
  std::vector<std::pair<u16, u16>> asks;  // (asking, asked)
  std::optional<u16> realm;
  u32 last_tick = 0;
};

// A moment of the match for the end card's chronicle.
struct ChronicleEntry {
  std::string text;
  f64 score = 0;
  u32 tick = 0;
  u16 realm = 0;
  friend bool operator==(const ChronicleEntry&, const ChronicleEntry&) = default;
};

// A sample of the land for the chronicle: the leading realms with their share
// of the land in percent, the leader first, at a match tick.
struct ChronicleSample {
  u32 tick = 0;
  std::vector<std::pair<u16, f32>> shares;
  friend bool operator==(const ChronicleSample&, const ChronicleSample&) = default;
};

// A flash on a Wanderburg's health bar: until when (on the feed's clock) and
// where, the centre of the Wanderburg's tile when the hit came (x, y in tile
// units); the HUD frame draws it there while it lasts.
struct FortressHitFlash {
  f32 until = 0;
  f32 x = 0;
  f32 y = 0;
  friend bool operator==(const FortressHitFlash&, const FortressHitFlash&) = default;
};

// A hostile satellite's strike on the local realm that is coming.
struct OverheadStrike {
  std::string owner;  // the satellite owner's name
  u8 kind = 0;        // the satellite's kind byte
  u8 flag_a = 0;      // the three flags start at 0
  u8 flag_b = 0;
  u8 flag_c = 0;
  u32 seconds = 0;  // whole seconds until the strike
  friend bool operator==(const OverheadStrike&, const OverheadStrike&) = default;
};

// Which of a Wanderburg's health alarms (75, 50 and 25 per cent) may sound.
struct FortressHealthMarks {
  bool at_75 = true;
  bool at_50 = true;
  bool at_25 = true;
  friend bool operator==(const FortressHealthMarks&, const FortressHealthMarks&) = default;
};

// A foreign Wanderburg that threatens the local realm, as the HUD marks it:
// where it stands, what its forecast says of its next shot, and whether it is
// ordered against the local realm.
struct HullMark {
  MapPoint position;
  f64 figure = 0;
  u32 ticks = 0;  // until the forecast's next action, 0 once due
  u16 owner = 0;
  bool aimed = false;
  u8 ready = 0;
  u8 mode = 0;
  u8 detail = 0;
  u8 kind = 0;
  friend bool operator==(const HullMark&, const HullMark&) = default;
};

// What the feed keeps from one call to the next.
struct FeedState {
  std::optional<std::vector<FeedLogLine>> message_log;  // on for a transcript
  std::vector<std::pair<std::string, u8>> message_badges;
  u32 last_feed_tick = 0;
  bool match_clock = false;  // time counts from the match tick instead of the caller's clock
  std::deque<WorldNews> quiet_queue;
  f32 quiet_release_time = -std::numeric_limits<f32>::infinity();
  u32 quiet_release_tick = 0;
  MsgBarQueue msgbar;
  // The land war's tallies, emptied by the roll-ups after the event loop.
  std::optional<MinuteTally> minute_tally;
  std::map<u16, f32> wars_told;
  std::set<u16> grudge_warned;
  std::map<u16, AgainstYou> against_you_batched;
  std::optional<f32> against_you_start;
  std::vector<WorldDeath> world_deaths;
  std::optional<f32> world_deaths_start;
  std::map<u16, EndedPushes> attack_ends_batched;
  AllianceWatch alliance_watch;
  // The Wanderburg a card follows (a unit id), and per realm owning a
  // Wanderburg its latest ground strike: troops killed, tick, victim.
  std::optional<u32> watched_fortress;
  struct GroundStrike {
    f64 killed = 0;
    u32 tick = 0;
    u16 victim = 0;
    friend bool operator==(const GroundStrike&, const GroundStrike&) = default;
  };
  std::map<u16, GroundStrike> fortress_last_strike;
  // The match's moments, in the order they were recorded (bounded by pruning).
  std::vector<ChronicleEntry> chronicle;
  // The land samples, one a minute of match time, the latest 30; the tick of the last.
  std::vector<ChronicleSample> chronicle_samples;
  std::optional<u32> sampled_tick;
  // Present while a run measures it: how long each fallen-realms batch waited (s).
  std::optional<std::vector<f32>> world_deaths_delays;
  // Structures: the kinds whose first building was told, the kinds whose first
  // loss was told, the seizure times of each pirate (the last minute's), and
  // the upgrades waiting for their roll-up by kind: from level, to level, time.
  std::set<u8> milestones;
  std::set<u8> captures_told;
  std::map<u16, std::vector<f32>> piracy_seizures;
  struct LevelUps {
    u32 from = 0;
    u32 to = 0;
    f32 time = 0;
    friend bool operator==(const LevelUps&, const LevelUps&) = default;
  };
  std::map<u8, LevelUps> level_ups_batched;
  // Nukes: launches aimed at the local realm, and whether an onlooker's Atom
  // Bomb launch was told already.
  u32 nukes_at_you = 0;
  bool atom_launch_told = false;
  // Launches at other realms of the last 30 s, in the order they were first
  // listed, at most 32: the text last written into a line stays the key for
  // merging while the line is listed.
  struct LaunchNote {
    std::string text;
    u32 count = 1;
    f32 time = 0;
    u16 attacker = 0;
    u16 target = 0;
    friend bool operator==(const LaunchNote&, const LaunchNote&) = default;
  };
  std::vector<LaunchNote> recent_launches;
  // Diplomacy: the pairs whose alliance onlookers read, and per coalition
  // target the feed time it was last told.
  std::set<std::pair<u16, u16>> alliance_pairs_told;
  std::map<u16, f32> coalitions_told;
  // Air focus notices: per (nation, local realm) the tick of the last one, for
  // the local realm and the tick of the latest check.
  std::map<std::pair<u16, u16>, u32> focus_notice_times;
  std::optional<u16> focus_notice_realm;
  std::optional<u32> focus_notice_tick;
  // Research: projects finished since the HUD frame took note, and the
  // building kinds whose fixed path a finished project opened.
  u32 research_done_bits = 0;
  bool research_done_noted = false;
  std::vector<u8> path_kinds_opened;
  // The local realm's Wanderburg alarms: the armed marks per unit, the fall
  // warning shown and the tick from which it has been out of danger.
  std::map<u32, FortressHealthMarks> fortress_health_marks;
  bool fall_warned = false;
  std::optional<u32> fall_warn_calm_since;
  // The owners whose Wanderburg's roll to the border has been told.
  std::set<u16> wanderburg_warned;
  // (owner, shooter) to the tick of the latest shelling hit on its Wanderburg.
  std::map<std::pair<u16, u16>, u32> shelling_ticks;
  // The navy's throttles on the feed's clock: (warship slot, shooter) to the
  // last "UNDER FIRE" line, a port's tile to its last blockade line; and the
  // local realm's warships whose sinking was told.
  std::map<std::pair<u32, u16>, f32> warship_fire_times;
  std::map<u32, f32> blockade_times;
  u32 warships_lost = 0;
  // The realms already named, with their culture, in a line of the cultures' events.
  std::set<u16> culture_realms_introduced;
};

// The fade of a feed line of time `time` at `now`: full until 9.5 s, gone at 11.5 s.
f32 feed_line_fade(f32 time, f32 now);
// A feed line's text: the message, with "  x{}" after it when it came more than once.
std::string feed_line_text(const FeedMessage& message);

}  // namespace wq::hud
