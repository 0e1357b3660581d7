#pragma once
// The story-beat stage of the backdrop world and the record of its shot
// director: the beats staged so far with their windows, events and captions,
// the beat timers, the capture's staged beat and the current camera shot. The
// world owns one stage; the world step advances it once a step.

#include <string>
#include <variant>
#include <vector>

#include "wq_base/types.h"

namespace wq::view::backdrop {

struct Point {
  f32 x = 0;
  f32 y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// The numbering of staged beats and of beat windows.
enum class BeatKind : u8 { Landing = 0, Sink = 1, Fighters = 2, Bomb = 3, Card = 4, Hit = 5 };

// A busy interval of a staged beat (kinds 1 sink to 4 card; landings and hits
// make none).
struct BeatWindow {
  f32 start = 0;
  f32 end = 0;
  u8 kind = 0;
  friend bool operator==(const BeatWindow&, const BeatWindow&) = default;
};

// The payloads of the beat events, by event kind.
struct BombBeat {  // 0 in flight, 1 landed
  Point silo;
  Point target;
  Point sam;
  f32 launch = 0;
  u32 seed = 0;
  u16 bomber = 0;
  u16 target_realm = 0;
  bool intercepted = false;
  friend bool operator==(const BombBeat&, const BombBeat&) = default;
};
struct LandingBeat {  // 2: the boat itself is in the world's boats
  friend bool operator==(const LandingBeat&, const LandingBeat&) = default;
};
struct SinkBeat {  // 3
  u64 warship = 0;
  u64 fleet = 0;
  f32 start_offset = 0;
  f32 start = 0;
  f32 sink_time = 0;
  friend bool operator==(const SinkBeat&, const SinkBeat&) = default;
};
struct FightersBeat {  // 4
  Point front;
  Point heading;
  u16 realm = 0;
  friend bool operator==(const FightersBeat&, const FightersBeat&) = default;
};
struct CardBeat {  // 6
  u16 realm = 0;
  friend bool operator==(const CardBeat&, const CardBeat&) = default;
};

// Event kinds: 0 bomb in flight, 1 bomb landed, 2 landing, 3 sink, 4 fighters, 6 card.
struct BeatEvent {
  u8 kind = 0;
  u32 id = 0;
  f32 shown_from = 0;
  f32 shown_until = 0;
  std::variant<BombBeat, LandingBeat, SinkBeat, FightersBeat, CardBeat> payload;
  friend bool operator==(const BeatEvent&, const BeatEvent&) = default;
};

// A piece of a story line: neutral connecting words (realm 0) or a realm's name
// in its colour.
struct CaptionSpan {
  std::string text;
  u16 realm = 0;
  friend bool operator==(const CaptionSpan&, const CaptionSpan&) = default;
};

struct Caption {
  std::vector<CaptionSpan> spans;
  f32 time = 0;  // when the line becomes due
  u32 id = 0;    // the id of the beat's event
  friend bool operator==(const Caption&, const Caption&) = default;
};

// A sink beat's fleet (an index into the world's fleets) and the moment of the sink.
struct SinkEntry {
  u64 fleet = 0;
  f32 at = 0;
  friend bool operator==(const SinkEntry&, const SinkEntry&) = default;
};

// The beat a capture asked for.
struct StagedBeat {
  u64 row = 0;  // the crossing of a landing, the warship of a sink, else 0
  f32 at = 0;
  f32 until = 0;
  f32 offset = 0;
  u8 kind = 0;  // a BeatKind
  u8 variant = 0;
  u8 state = 2;  // 0 pending, 1 played, 2 none
  friend bool operator==(const StagedBeat&, const StagedBeat&) = default;
};

// 0 establishing, 1 push, 2 column, 3 wide, 4 event.
enum class ShotKind : u8 { Establishing = 0, Push = 1, Column = 2, Wide = 3, Event = 4 };

// The shot director's record.
struct Shot {
  i32 subject_kind = -1;  // -1 no shot yet, 0 a point, 1 an attack, 2 a unit, 3 free
  u32 subject_id = 0;     // an attack's or a unit's id; for a point the bits of its x
  f32 subject_y = 0;
  u32 serial = 0;
  f32 start = 0;
  f32 duration = 0;
  Point point;
  bool cut = false;
  bool held = false;
  u8 kind = 0;  // a ShotKind
  u8 pending_kind = 255;
  f32 pending_at = 0;
  u32 rng = 0;
  u32 next_serial = 1;
  friend bool operator==(const Shot&, const Shot&) = default;
};

struct BackdropStage {
  std::vector<BeatWindow> windows;
  std::vector<BeatEvent> events;
  std::vector<Caption> captions;
  std::vector<SinkEntry> sinks;
  f32 hit_at = 0;
  u8 hit_kind = 2;  // 1 a tank is hit, 0 a squad of men is hit, 2 none
  StagedBeat staged;
  Shot shot;
  u32 rng = 0;
  f32 next_sea = 0;
  f32 next_air = 0;
  f32 next_bomb = 0;
  f32 next_card = 0;
  u32 next_id = 1;
  bool long_bomb_gap = false;
  bool air_opened = false;
  friend bool operator==(const BackdropStage&, const BackdropStage&) = default;
};

}  // namespace wq::view::backdrop
