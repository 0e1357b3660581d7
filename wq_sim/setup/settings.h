#pragma once
// Match settings: the one record from which a match is built (how many humans,
// nations and bots take part, the seed, the difficulty, the mode and its clocks,
// the win shares, teams, cultures, rule switches, and the optional blocks of fixed
// starts, invaders, a scripted scenario and a start gate), with every record
// nested in it and their JSON form.
//
// The match copies the settings when it is built, adjusts its copy once and
// never changes it afterwards; replays and online play rebuild a match from the
// same record, so equal settings on the same map build the same match.
//
// JSON reading takes a buffered value (objects in text order, a repeated key
// kept so that it can be refused). Every record reads from an object (keys
// matched exactly, unknown keys skipped with their values, a key given twice
// refused, a missing key refused or defaulted as its record says) or from an
// array of its fields in declaration order (trailing fields with defaults may be
// left off). Integers must be written without fraction or exponent and fit their
// field; null is taken only by optional fields; enums are a bare name or a
// one-key object holding null or {}. Any failure fails the whole read with the
// JSON reader's error.
//
// Writing builds a value tree, so every object lists its keys in ascending byte
// order; the settings and the nested records leave out the keys that hold their
// absent values, as each record below says.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/json.h"
#include "wq_base/json_codec.h"
#include "wq_base/types.h"
#include "wq_sim/kinds.h"
#include "wq_sim/setup/maps.h"
#include "wq_sim/setup/scenario.h"

namespace wq::sim {

// ---------------------------------------------------------------- enums of the settings

enum class Difficulty : u8 { Easy, Medium, Hard, Impossible };

enum class Mode : u8 { Classic, Doomsday, Whiteout, CaptureTheFlag, TourDeSuisse, Neighbours };

// In a team match with `team_of`: Join deals the nations onto the teams, smaller
// teams first; Own leaves them on no team.
enum class AiTeams : u8 { Join, Own };

// A named AI realm's fixed strategy.
enum class Strategy : u8 { Air, AirNoFocus, AirPeace, Land, Nukes, Sea, Economy, SamHeavy, Breach, Shield, Blockade };
inline constexpr usize STRATEGY_COUNT = 11;

// ---------------------------------------------------------------- rule switches and the start gate

// Switches that turn features of the third feature set off; every switch false
// is the normal game. JSON: every key may be left out (false); written with all
// nine keys.
struct Part3Off {
  bool factory_lab = false;      // the Factory and Laboratory building paths
  bool heritage = false;         // the culture heritage layer
  bool air_hostile = false;      // fighters also fight over an air focus between realms at peace
  bool sweeps = false;           // focused wings sweeping over the focused realm's border
  bool focus_cargo = false;      // focused fighters hunting cargo planes
  bool contested = false;        // contested airports
  bool air_pace = false;         // focused air cover speeding attacks up
  bool nation_focus = false;     // the named nations' own air focus
  bool logistics_nudge = false;  // the nations' Logistics nudge

  friend bool operator==(const Part3Off&, const Part3Off&) = default;
};

// The phases of the start gate, in ticks: the longest wait for every human to
// load, the time to choose cultures, and how long the cultures are shown. JSON:
// all three keys required.
struct GateRules {
  u32 gather = 0;
  u32 culture = 0;
  u32 reveal = 0;
  friend bool operator==(const GateRules&, const GateRules&) = default;
};

// ---------------------------------------------------------------- start places, zones and stages

// Coordinates are tiles of the match's grid (x the column, y the row); a tile
// lies inside a circle when dx² + dy² ≤ r² in 64-bit integers.

// A named start point. JSON: all keys required; an array of exactly three.
struct StartPoint {
  i32 x = 0;
  i32 y = 0;
  std::string name;
  friend bool operator==(const StartPoint&, const StartPoint&) = default;
};

// A start circle: the team's when `team` is given, else a home circle. JSON:
// `team` may be left out or null; written only when present.
struct Zone {
  i32 x = 0;
  i32 y = 0;
  i32 r = 0;
  std::optional<u8> team;
  friend bool operator==(const Zone&, const Zone&) = default;
};

// A circle inside which no start may be placed. JSON [x, y, r].
struct Circle {
  i32 x = 0;
  i32 y = 0;
  i32 r = 0;
  friend bool operator==(const Circle&, const Circle&) = default;
};

// A stage of the tour: a named city and the radius of its zone. JSON: all keys
// required; an array of exactly four.
struct Stage {
  std::string name;
  i32 x = 0;
  i32 y = 0;
  i32 r = 0;
  friend bool operator==(const Stage&, const Stage&) = default;
};

// The fixed places of a match; also the tour section of a map's mode data.
// JSON: every key may be left out; only the lists that are not empty and the
// options that are present are written (an empty block is {}).
struct Starts {
  std::vector<StartPoint> points;  // not empty: starts are dealt from the open points
  std::vector<u8> open;            // indices into `points`; empty opens every point
  std::vector<Zone> zones;
  std::vector<Circle> forbidden;
  std::optional<Position> objective;  // the mode's objective point
  std::optional<i32> ring_r;          // the radius of the ring around `objective`
  std::vector<Stage> stages;          // the tour's stages, in order
  friend bool operator==(const Starts&, const Starts&) = default;
};

// ---------------------------------------------------------------- outsiders

// How hard the outsiders hit.
enum class Strength : u8 { Scaled, Brutal };

// The ways an outsider arrives, reached as `Entry::Door` and so on. Places and
// rings are in tiles of the full grid unless a field says otherwise.
namespace entries {

// It waits on its own land, closed to everyone until it arrives: the land tiles
// whose centres the rings enclose, divided by `divisor` (below 2 counts as 1).
struct Door {
  std::vector<std::vector<Position>> rings;
  i32 divisor = 0;
  bool operator==(const Door&) const = default;
};
// An island of radius `r` around `at` rises from the sea; `seed` fixes its shape.
struct Island {
  Position at;
  i32 r = 0;
  u64 seed = 0;
  i32 divisor = 0;
  bool operator==(const Island&) const = default;
};
// It lands in up to `count` realms, each landing of radius `r` (tiles of the
// match's grid).
struct Landings {
  u32 count = 0;
  i32 r = 0;
  bool operator==(const Landings&) const = default;
};
// It drops `pods` pods on one realm: one near the centre of its land, the rest on
// a circle of radius `ring`; each lands with radius `r` (tiles of the match's grid).
struct Drop {
  u32 pods = 0;
  i32 r = 0;
  i32 ring = 0;
  bool operator==(const Drop&) const = default;
};

}  // namespace entries

// The way an outsider arrives. JSON: an object with the variant's name as its one
// key, holding the variant's fields as an object or as an array of all of them.
struct Entry {
  using Door = entries::Door;
  using Island = entries::Island;
  using Landings = entries::Landings;
  using Drop = entries::Drop;

  using Variant = std::variant<Door, Island, Landings, Drop>;
  Variant value;

  Entry() = default;
  template <detail::AlternativeOf<Variant> T>
  Entry(T&& v) : value(std::forward<T>(v)) {}

  std::string_view name() const;
  friend bool operator==(const Entry&, const Entry&) = default;
};
inline constexpr std::array<std::string_view, 4> ENTRY_NAMES{"Door", "Island", "Landings", "Drop"};
inline std::string_view Entry::name() const { return ENTRY_NAMES[value.index()]; }

// One invader. JSON: `after_ticks` may be left out (0) and is always written;
// `places` may be left out and is written only when not empty.
struct Outsider {
  std::string name;
  std::string flag;     // the realm's flag key
  u32 after_ticks = 0;  // arrives at `arrival_ticks` + this
  Entry how;
  std::vector<Position> places;  // a door's named places, full-grid tiles
  friend bool operator==(const Outsider&, const Outsider&) = default;
};

// The invaders of a Neighbours match. JSON: `arrival_ticks` and `cast` required;
// `strength`, `walls` and `wall_divisor` may be left out and are written only
// when they differ from Scaled, empty and 0.
struct Outsiders {
  u32 arrival_ticks = 0;  // the common arrival tick
  Strength strength = Strength::Scaled;
  std::vector<Outsider> cast;  // in the order their realms are added
  std::vector<std::vector<Position>> walls;  // rings closed to every realm, full-grid tiles
  i32 wall_divisor = 0;                      // divisor of `walls`; below 2 counts as 1
  friend bool operator==(const Outsiders&, const Outsiders&) = default;
};

// ---------------------------------------------------------------- the settings

// A name (compared without regard to ASCII case; "*" in `culture_for` is every
// realm that is not a tribe) and what it is given. JSON [name, variant name].
using CultureFor = std::pair<std::string, Culture>;
using StrategyFor = std::pair<std::string, Strategy>;

// A default-constructed record is the default record (`default_settings`). In
// JSON the first 16 keys (`seed` to `early_grace_ticks`) are required; the other
// 15 take the values their members start with here when left out, and the
// writer leaves out those keys among them that hold these values, except
// `cultures` and `culture_for`, which are always written.
struct Settings {
  u64 seed = 1;
  u32 bots = 30;      // tribes: plain AI realms with generated names
  u32 nations = 999;  // the map's named nations, shuffled with the seed and cut to this
  Difficulty difficulty = Difficulty::Medium;
  u32 spawn_phase_ticks = 100;
  u32 spawn_immunity_ticks = 50;   // a newly arrived realm is safe from human attacks this long
  std::vector<std::string> humans{"You"};  // one human realm each, from realm 1; empty: AIs only
  bool infinite_gold = false;
  std::vector<UnitKind> disabled;  // kinds switched off for this match
  f64 win_percent = 80.0;          // share of the land that wins; above 100 no land win
  u8 teams = 0;                    // 2, 3 or 4 teams; 0 is free for all
  bool instant_build = false;
  bool instant_research = false;
  u32 match_ticks = 0;  // the match clock; 0 is none
  bool hegemony = false;
  u32 early_grace_ticks = 0;  // humans and nations at peace this long after a human arrives

  bool cultures = false;
  std::vector<CultureFor> culture_for;  // applied in order after the nations' deal
  std::optional<Scenario> scenario;     // replaces `humans` and `nations`
  bool no_bot_picks = false;
  Part3Off part3_off;
  std::vector<StrategyFor> strategy_for;  // the last matching entry counts
  Mode mode = Mode::Classic;
  std::vector<u8> team_of;  // each human realm's team, in seat order
  AiTeams ai_teams = AiTeams::Join;
  std::optional<f64> side_win_percent;  // absent: the side win check uses 95
  bool vs_ai = false;                   // every human on one side against every nation
  std::optional<Starts> starts;
  std::optional<Outsiders> outsiders;  // Neighbours mode only
  bool peace_on_arrival = false;       // Neighbours: all allied for 5 minutes on arrival
  std::optional<GateRules> start_gate;

  friend bool operator==(const Settings&, const Settings&) = default;
};

// The default record: seed 1, 30 bots, 999 nations, Medium, a spawn phase of 100
// ticks, 50 ticks of immunity, one human "You", 80 percent to win, Classic, Join;
// every switch off, every other list empty, every optional block absent.
inline Settings default_settings() { return Settings{}; }

// Reads settings from a parsed JSON value (an object, or an array of the 31
// fields in declaration order), all or nothing.
json::Result<Settings> deserialize_settings(json::Value&& v);
json::Result<Settings> deserialize_settings(const json::Value& v);

// The JSON object of the settings; keys in ascending byte order. Never fails.
json::Value serialize_settings(const Settings& s);

// The field number of a switch's key: `factory_lab` 0, `heritage` 1,
// `air_hostile` 2, `sweeps` 3, `focus_cargo` 4, `contested` 5, `air_pace` 6,
// `nation_focus` 7, `logistics_nudge` 8, and 9 for any other key. Keys are
// compared byte for byte, letter case included.
u8 part3_off_field_id(std::string_view key);
// Reads the rule switches: an object whose keys go through
// `part3_off_field_id` (unknown keys skipped with their values, a known key
// twice refused, an absent one false), or an array of at most nine booleans in
// declaration order (the ones left off false).
json::Result<Part3Off> read_part3_off(json::Value&& v, json::Route route = json::Route::Buffered);
// The JSON object of the switches, with all nine keys. Never fails.
json::Value write_part3_off(const Part3Off& p);

// The field number of a start gate key: `gather` 0, `culture` 1, `reveal` 2,
// and 3 for any other key, compared byte for byte.
u8 gate_rules_field_id(std::string_view key);
// Reads the start gate's phase lengths: an object whose keys go through
// `gate_rules_field_id` (unknown keys skipped, a known key twice refused, a
// missing one refused in the order gather, culture, reveal), or an array of
// exactly the three numbers.
json::Result<GateRules> read_gate_rules(json::Value&& v, json::Route route = json::Route::Buffered);
// The JSON object of the three phase lengths. Never fails.
json::Value write_gate_rules(const GateRules& g);

// Reads the invaders' block: an object (keys matched exactly, unknown keys
// skipped, a key twice refused, `arrival_ticks` and `cast` required) or an array
// of at least its first three fields in declaration order.
json::Result<Outsiders> read_outsiders(json::Value&& v, json::Route route = json::Route::Buffered);
// Reads one member of the cast, in the same two forms; `name`, `flag`, and in
// the array form `after_ticks`, and `how` are required.
json::Result<Outsider> read_outsider(json::Value&& v, json::Route route = json::Route::Buffered);
// Reads a way of arrival: an object whose one key names the variant, holding the
// variant's fields as an object or as an array of all of them.
json::Result<Entry> read_entry(json::Value&& v, json::Route route = json::Route::Buffered);
// The JSON objects of the block, a member and a way of arrival. Never fail.
json::Value write_outsiders(const Outsiders& o);
json::Value write_outsider(const Outsider& o);
json::Value write_entry(const Entry& e);

// The field number of a key of a block of fixed places: "points" 0, "open" 1,
// "zones" 2, "forbidden" 3, "objective" 4, "ring_r" 5, "stages" 6, and 7 for any
// other key (which the reader skips with its value). Keys are compared byte for
// byte, letter case included.
u8 tour_field_id(std::string_view key);
// Reads a block of fixed places (also the tour section of a map's mode data):
// an object whose keys go through `tour_field_id` (a known key twice is
// refused, an absent one leaves its field empty), or an array of up to seven
// fields in declaration order.
json::Result<Starts> read_starts(json::Value&& v, json::Route route = json::Route::Buffered);
// The JSON object of a block of fixed places. Never fails.
json::Value write_tour_section(const Starts& s);

// One element of the `points`, `zones` and `stages` lists: an object (unknown
// keys skipped, a known key twice refused, required keys checked in declaration
// order) or an array of the fields in declaration order (a zone's `team` may be
// left off).
json::Result<StartPoint> read_start_point(json::Value&& v, json::Route route);
json::Result<Zone> read_zone(json::Value&& v, json::Route route);
json::Result<Stage> read_stage(json::Value&& v, json::Route route);
// The JSON object of one element: every key, a zone's `team` only when present.
json::Value write_start_point(const StartPoint& p);
json::Value write_zone(const Zone& z);
json::Value write_stage(const Stage& s);

}  // namespace wq::sim

// ---------------------------------------------------------------- name tables and codecs

template <>
struct wq::json::EnumNames<wq::sim::Difficulty> {
  static constexpr std::array<std::string_view, 4> names{"Easy", "Medium", "Hard", "Impossible"};
};

template <>
struct wq::json::EnumNames<wq::sim::Mode> {
  static constexpr std::array<std::string_view, 6> names{"Classic",        "Doomsday",     "Whiteout",
                                                          "CaptureTheFlag", "TourDeSuisse", "Neighbours"};
};

template <>
struct wq::json::EnumNames<wq::sim::AiTeams> {
  static constexpr std::array<std::string_view, 2> names{"Join", "Own"};
};

template <>
struct wq::json::EnumNames<wq::sim::Strategy> {
  static constexpr std::array<std::string_view, 11> names{"Air",     "AirNoFocus", "AirPeace", "Land",
                                                           "Nukes",   "Sea",        "Economy",  "SamHeavy",
                                                           "Breach",  "Shield",     "Blockade"};
};

template <>
struct wq::json::EnumNames<wq::sim::Strength> {
  static constexpr std::array<std::string_view, 2> names{"Scaled", "Brutal"};
};

template <>
struct wq::json::Record<wq::sim::Part3Off> {
  using T = wq::sim::Part3Off;
  static constexpr std::string_view name = "struct Part3Off";
  static constexpr auto fields = std::tuple{
      field_or_default("factory_lab", &T::factory_lab),   field_or_default("heritage", &T::heritage),
      field_or_default("air_hostile", &T::air_hostile),   field_or_default("sweeps", &T::sweeps),
      field_or_default("focus_cargo", &T::focus_cargo),   field_or_default("contested", &T::contested),
      field_or_default("air_pace", &T::air_pace),         field_or_default("nation_focus", &T::nation_focus),
      field_or_default("logistics_nudge", &T::logistics_nudge)};
};

template <>
struct wq::json::Record<wq::sim::GateRules> {
  using T = wq::sim::GateRules;
  static constexpr std::string_view name = "struct GateRules";
  static constexpr auto fields =
      std::tuple{field("gather", &T::gather), field("culture", &T::culture), field("reveal", &T::reveal)};
};

// Read and written as values through the switches' own reader and writer; the
// text form is the record's.
template <>
struct wq::json::Codec<wq::sim::Part3Off> : wq::json::RecordCodec<wq::sim::Part3Off> {
  static Result<sim::Part3Off> read(Value&& v, Route route) { return sim::read_part3_off(std::move(v), route); }
  static Value to_value(const sim::Part3Off& p) { return sim::write_part3_off(p); }
};

// Read and written as values through the gate's own reader and writer; the text
// form is the record's.
template <>
struct wq::json::Codec<wq::sim::GateRules> : wq::json::RecordCodec<wq::sim::GateRules> {
  static Result<sim::GateRules> read(Value&& v, Route route) { return sim::read_gate_rules(std::move(v), route); }
  static Value to_value(const sim::GateRules& g) { return sim::write_gate_rules(g); }
};

template <>
struct wq::json::Record<wq::sim::StartPoint> {
  using T = wq::sim::StartPoint;
  static constexpr std::string_view name = "struct StartPoint";
  static constexpr auto fields = std::tuple{field("x", &T::x), field("y", &T::y), field("name", &T::name)};
};

// Read and written as values through the list's element reader and writer; the
// text form is the record's.
template <>
struct wq::json::Codec<wq::sim::StartPoint> : wq::json::RecordCodec<wq::sim::StartPoint> {
  static Result<sim::StartPoint> read(Value&& v, Route route) { return sim::read_start_point(std::move(v), route); }
  static Value to_value(const sim::StartPoint& p) { return sim::write_start_point(p); }
};

template <>
struct wq::json::Record<wq::sim::Zone> {
  using T = wq::sim::Zone;
  static constexpr std::string_view name = "struct Zone";
  static constexpr auto fields =
      std::tuple{field("x", &T::x), field("y", &T::y), field("r", &T::r), field_omit_default("team", &T::team)};
};

// Read and written as values through the list's element reader and writer; the
// text form is the record's.
template <>
struct wq::json::Codec<wq::sim::Zone> : wq::json::RecordCodec<wq::sim::Zone> {
  static Result<sim::Zone> read(Value&& v, Route route) { return sim::read_zone(std::move(v), route); }
  static Value to_value(const sim::Zone& z) { return sim::write_zone(z); }
};

template <>
struct wq::json::Codec<wq::sim::Circle> {
  using Triple = std::array<i32, 3>;
  static constexpr std::string_view expecting = Codec<Triple>::expecting;
  static Result<sim::Circle> read(Value&& v, Route route) {
    Triple t = WQ_TRY(Codec<Triple>::read(std::move(v), route));
    return sim::Circle{t[0], t[1], t[2]};
  }
  static Value to_value(const sim::Circle& c) { return Codec<Triple>::to_value(Triple{c.x, c.y, c.r}); }
  static void write(std::string& out, const sim::Circle& c) { Codec<Triple>::write(out, Triple{c.x, c.y, c.r}); }
};

template <>
struct wq::json::Record<wq::sim::Stage> {
  using T = wq::sim::Stage;
  static constexpr std::string_view name = "struct Stage";
  static constexpr auto fields =
      std::tuple{field("name", &T::name), field("x", &T::x), field("y", &T::y), field("r", &T::r)};
};

// Read and written as values through the list's element reader and writer; the
// text form is the record's.
template <>
struct wq::json::Codec<wq::sim::Stage> : wq::json::RecordCodec<wq::sim::Stage> {
  static Result<sim::Stage> read(Value&& v, Route route) { return sim::read_stage(std::move(v), route); }
  static Value to_value(const sim::Stage& s) { return sim::write_stage(s); }
};

template <>
struct wq::json::Record<wq::sim::Starts> {
  using T = wq::sim::Starts;
  static constexpr std::string_view name = "struct Starts";
  static constexpr auto fields = std::tuple{
      field_omit_default("points", &T::points),       field_omit_default("open", &T::open),
      field_omit_default("zones", &T::zones),         field_omit_default("forbidden", &T::forbidden),
      field_omit_default("objective", &T::objective), field_omit_default("ring_r", &T::ring_r),
      field_omit_default("stages", &T::stages)};
};

// Read and written as values through the list's element reader and writer; the
// text form is the record's.
template <>
struct wq::json::Codec<wq::sim::Starts> : wq::json::RecordCodec<wq::sim::Starts> {
  static Result<sim::Starts> read(Value&& v, Route route) { return sim::read_starts(std::move(v), route); }
  static Value to_value(const sim::Starts& s) { return sim::write_tour_section(s); }
};

template <>
struct wq::json::Codec<wq::sim::Entry> {
  static constexpr std::string_view expecting = "string or map";
  static Result<sim::Entry> read(Value&& v, Route route) { return sim::read_entry(std::move(v), route); }
  static Value to_value(const sim::Entry& e) { return sim::write_entry(e); }
  static void write(std::string& out, const sim::Entry& e) { to_value(e).dump_to(out); }
};

template <>
struct wq::json::Record<wq::sim::Outsider> {
  using T = wq::sim::Outsider;
  static constexpr std::string_view name = "struct Outsider";
  static constexpr auto fields =
      std::tuple{field("name", &T::name), field("flag", &T::flag), field_or_default("after_ticks", &T::after_ticks),
                 field("how", &T::how), field_omit_default("places", &T::places)};
};

// Read and written as values through the member's own reader and writer; the
// text form is the record's.
template <>
struct wq::json::Codec<wq::sim::Outsider> : wq::json::RecordCodec<wq::sim::Outsider> {
  static Result<sim::Outsider> read(Value&& v, Route route) { return sim::read_outsider(std::move(v), route); }
  static Value to_value(const sim::Outsider& o) { return sim::write_outsider(o); }
};

template <>
struct wq::json::Record<wq::sim::Outsiders> {
  using T = wq::sim::Outsiders;
  static constexpr std::string_view name = "struct Outsiders";
  static constexpr auto fields =
      std::tuple{field("arrival_ticks", &T::arrival_ticks), field_omit_default("strength", &T::strength),
                 field("cast", &T::cast), field_omit_default("walls", &T::walls),
                 field_omit_default("wall_divisor", &T::wall_divisor)};
};

// Read and written as values through the block's own reader and writer; the
// text form is the record's.
template <>
struct wq::json::Codec<wq::sim::Outsiders> : wq::json::RecordCodec<wq::sim::Outsiders> {
  static Result<sim::Outsiders> read(Value&& v, Route route) { return sim::read_outsiders(std::move(v), route); }
  static Value to_value(const sim::Outsiders& o) { return sim::write_outsiders(o); }
};

template <>
struct wq::json::Record<wq::sim::Settings> {
  using T = wq::sim::Settings;
  static constexpr std::string_view name = "struct Settings";
  static constexpr auto fields = std::tuple{
      field("seed", &T::seed),
      field("bots", &T::bots),
      field("nations", &T::nations),
      field("difficulty", &T::difficulty),
      field("spawn_phase_ticks", &T::spawn_phase_ticks),
      field("spawn_immunity_ticks", &T::spawn_immunity_ticks),
      field("humans", &T::humans),
      field("infinite_gold", &T::infinite_gold),
      field("disabled", &T::disabled),
      field("win_percent", &T::win_percent),
      field("teams", &T::teams),
      field("instant_build", &T::instant_build),
      field("instant_research", &T::instant_research),
      field("match_ticks", &T::match_ticks),
      field("hegemony", &T::hegemony),
      field("early_grace_ticks", &T::early_grace_ticks),
      field_or_default("cultures", &T::cultures),
      field_or_default("culture_for", &T::culture_for),
      field_omit_default("scenario", &T::scenario),
      field_omit_default("no_bot_picks", &T::no_bot_picks),
      field_omit_default("part3_off", &T::part3_off),
      field_omit_default("strategy_for", &T::strategy_for),
      field_omit_default("mode", &T::mode),
      field_omit_default("team_of", &T::team_of),
      field_omit_default("ai_teams", &T::ai_teams),
      field_omit_default("side_win_percent", &T::side_win_percent),
      field_omit_default("vs_ai", &T::vs_ai),
      field_omit_default("starts", &T::starts),
      field_omit_default("outsiders", &T::outsiders),
      field_omit_default("peace_on_arrival", &T::peace_on_arrival),
      field_omit_default("start_gate", &T::start_gate)};
};

// The settings are read by `deserialize_settings` and written by
// `serialize_settings` wherever a record carries them (the replay's header).
template <>
struct wq::json::Codec<wq::sim::Settings> : wq::json::RecordCodec<wq::sim::Settings> {
  static Result<sim::Settings> read(Value&& v, Route route);
  static Value to_value(const sim::Settings& s);
};
