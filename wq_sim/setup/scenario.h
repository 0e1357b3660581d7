#pragma once
// Scenarios: the scripted set-up of a match. Who the human player is and where it
// starts, the seats (named nations and tribes with fixed starts, starting gold,
// troops and buildings, and conditions that keep them asleep, peaceful or out of
// the match for a while), the names of the bot tribes, the structure kinds locked
// at the start, land that nobody may take, whether the AI nations choose building
// paths, and the beats: conditions (`Cond`) on which effects (`Effect`) run.
//
// A scenario travels as the optional `scenario` key of the match settings. Every
// position and radius in it is written for the full-resolution grid; the match
// divides them by the scale of `res` (1, 2 or 4) before use.
//
// JSON: every record reads from a buffered value (an object of named fields in
// any order, unknown keys skipped, a key given twice refused, or an array of the
// fields in declaration order with trailing defaults left off) and is written as
// a value tree (objects with their keys in ascending byte order). Conditions and
// effects are externally tagged: a bare name for `Never` and `Tell`, else an
// object with one key. Any failure fails the whole read with the JSON reader's
// error.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/json.h"
#include "wq_base/json_codec.h"
#include "wq_base/types.h"
#include "wq_sim/kinds.h"
#include "wq_sim/map.h"
#include "wq_sim/orders/orders.h"
#include "wq_sim/setup/maps.h"

namespace wq::sim {

// An owned value on the heap that copies and compares as the value itself; for
// records that hold a value of their own type. A moved-from box is empty and may
// only be assigned to or destroyed.
template <class T>
class Box {
 public:
  Box() : p_(std::make_unique<T>()) {}
  // From anything a T is made of (a T, or one of its variants for a variant record).
  template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Box> && std::is_constructible_v<T, U &&>)
  Box(U&& v) : p_(std::make_unique<T>(std::forward<U>(v))) {}
  Box(const Box& o) : p_(std::make_unique<T>(*o.p_)) {}
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& o) {
    if (this != &o) p_ = std::make_unique<T>(*o.p_);
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;
  ~Box() = default;

  T& operator*() { return *p_; }
  const T& operator*() const { return *p_; }
  T* operator->() { return p_.get(); }
  const T* operator->() const { return p_.get(); }

  friend bool operator==(const Box& a, const Box& b) { return *a.p_ == *b.p_; }

 private:
  std::unique_ptr<T> p_;
};

// ---------------------------------------------------------------- seat references

// The realm that a condition or an effect is about: the human player's realm
// (realm 1), or a seat by its index in the scenario's `seats`.
struct SeatRef {
  struct Player {
    friend bool operator==(const Player&, const Player&) = default;
  };
  struct Seat {
    u16 index = 0;
    friend bool operator==(const Seat&, const Seat&) = default;
  };

  using Variant = std::variant<Player, Seat>;
  Variant value;

  SeatRef() = default;
  template <detail::AlternativeOf<Variant> T>
  SeatRef(T&& v) : value(std::forward<T>(v)) {}

  friend bool operator==(const SeatRef&, const SeatRef&) = default;
};

enum class SeatKind : u8 { Nation, Tribe };

// ---------------------------------------------------------------- conditions

struct Cond;

// The variants of `Cond`, reached as `Cond::Tick` and so on.
namespace conds {

// The match's tick counter is at least `tick`.
struct Tick {
  u32 tick = 0;
  bool operator==(const Tick&) const = default;
};
// The realm holds at least `pm` permille of the map's land (the answer inverted
// with `below`).
struct LandPermille {
  SeatRef seat;
  u32 pm = 0;
  bool below = false;
  bool operator==(const LandPermille&) const = default;
};
// The realm owns the tile at `at`.
struct Owns {
  SeatRef seat;
  Position at;
  bool operator==(const Owns&) const = default;
};
// The realm holds at least `pm` permille of the land within `radius` of `at`.
struct RegionPermille {
  SeatRef seat;
  Position at;
  u32 radius = 0;
  u32 pm = 0;
  bool operator==(const RegionPermille&) const = default;
};
// The realm has at least `count` live units of `kind` at `min_level` or above.
struct Built {
  SeatRef seat;
  UnitKind kind{};
  u32 count = 0;
  u32 min_level = 0;
  bool operator==(const Built&) const = default;
};
// The realm's gold is at least `at_least`.
struct Gold {
  SeatRef seat;
  i64 at_least = 0;
  bool operator==(const Gold&) const = default;
};
// The realm has researched `tech`, or anything at all when none is given.
struct Researched {
  SeatRef seat;
  std::optional<TechId> tech;
  bool operator==(const Researched&) const = default;
};
struct Alive {
  SeatRef seat;
  bool operator==(const Alive&) const = default;
};
struct Dead {
  SeatRef seat;
  bool operator==(const Dead&) const = default;
};
struct AtWar {
  SeatRef a;
  SeatRef b;
  bool operator==(const AtWar&) const = default;
};
struct Allied {
  SeatRef a;
  SeatRef b;
  bool operator==(const Allied&) const = default;
};
// The first beat with this id has fired.
struct Fired {
  std::string id;
  bool operator==(const Fired&) const = default;
};
struct All {
  std::vector<Cond> conds;
  bool operator==(const All&) const;
};
struct Any {
  std::vector<Cond> conds;
  bool operator==(const Any&) const;
};
struct Not {
  Box<Cond> cond;
  bool operator==(const Not&) const;
};
struct Never {
  bool operator==(const Never&) const = default;
};

}  // namespace conds

// A yes-or-no question about the running match; a tree that owns its parts.
struct Cond {
  using Tick = conds::Tick;
  using LandPermille = conds::LandPermille;
  using Owns = conds::Owns;
  using RegionPermille = conds::RegionPermille;
  using Built = conds::Built;
  using Gold = conds::Gold;
  using Researched = conds::Researched;
  using Alive = conds::Alive;
  using Dead = conds::Dead;
  using AtWar = conds::AtWar;
  using Allied = conds::Allied;
  using Fired = conds::Fired;
  using All = conds::All;
  using Any = conds::Any;
  using Not = conds::Not;
  using Never = conds::Never;

  using Variant = std::variant<Tick, LandPermille, Owns, RegionPermille, Built, Gold, Researched, Alive, Dead, AtWar,
                               Allied, Fired, All, Any, Not, Never>;
  Variant value;

  Cond() = default;
  template <detail::AlternativeOf<Variant> T>
  Cond(T&& v) : value(std::in_place_type<std::remove_cvref_t<T>>, std::forward<T>(v)) {}
  // Placed by its type and copied out of line, as an order's action
  // (variant_members.cpp).
  Cond(const Cond&);
  Cond(Cond&&) noexcept;
  Cond& operator=(const Cond&);
  Cond& operator=(Cond&&) noexcept;
  ~Cond();

  std::string_view name() const;
  bool operator==(const Cond&) const;
};

inline bool conds::All::operator==(const All& o) const { return conds == o.conds; }
inline bool conds::Any::operator==(const Any& o) const { return conds == o.conds; }
inline bool conds::Not::operator==(const Not& o) const { return cond == o.cond; }

inline constexpr std::array<std::string_view, 16> COND_NAMES{
    "Tick",  "LandPermille", "Owns",  "RegionPermille", "Built", "Gold", "Researched", "Alive",
    "Dead",  "AtWar",        "Allied", "Fired",         "All",   "Any",  "Not",        "Never"};
inline std::string_view Cond::name() const { return COND_NAMES[value.index()]; }

// ---------------------------------------------------------------- effects

// Where an `Act` order is aimed: the land tile nearest to a position, or the
// start tile of a seat's realm.
struct Spot {
  struct Tile {
    Position at;
    friend bool operator==(const Tile&, const Tile&) = default;
  };
  struct Home {
    SeatRef seat;
    friend bool operator==(const Home&, const Home&) = default;
  };

  using Variant = std::variant<Tile, Home>;
  Variant value;

  Spot() = default;
  template <detail::AlternativeOf<Variant> T>
  Spot(T&& v) : value(std::forward<T>(v)) {}

  friend bool operator==(const Spot&, const Spot&) = default;
};

// The variants of `Effect`, reached as `Effect::Gold` and so on.
namespace effects {

struct Gold {
  SeatRef seat;
  i64 amount = 0;
  bool operator==(const Gold&) const = default;
};
struct Troops {
  SeatRef seat;
  i64 amount = 0;
  bool operator==(const Troops&) const = default;
};
// The realm gives `action`, aimed at the tile that `at` names when given.
struct Act {
  SeatRef seat;
  Action action;
  std::optional<Spot> at;
  bool operator==(const Act&) const = default;
};
struct AllyPair {
  SeatRef a;
  SeatRef b;
  bool operator==(const AllyPair&) const = default;
};
struct Break {
  SeatRef a;
  SeatRef b;
  bool operator==(const Break&) const = default;
};
struct Wake {
  SeatRef seat;
  bool operator==(const Wake&) const = default;
};
struct Calm {
  SeatRef seat;
  bool operator==(const Calm&) const = default;
};
struct Enter {
  SeatRef seat;
  bool operator==(const Enter&) const = default;
};
struct Lock {
  UnitKind kind{};
  bool operator==(const Lock&) const = default;
};
struct Unlock {
  UnitKind kind{};
  bool operator==(const Unlock&) const = default;
};
// A finished structure of `kind` at `level` (0 counts as 1) for the realm at `at`.
struct Grant {
  SeatRef seat;
  UnitKind kind{};
  Position at;
  u8 level = 0;
  bool operator==(const Grant&) const = default;
};
struct Tell {
  bool operator==(const Tell&) const = default;
};

}  // namespace effects

// One thing that a beat does to the running match.
struct Effect {
  using Gold = effects::Gold;
  using Troops = effects::Troops;
  using Act = effects::Act;
  using AllyPair = effects::AllyPair;
  using Break = effects::Break;
  using Wake = effects::Wake;
  using Calm = effects::Calm;
  using Enter = effects::Enter;
  using Lock = effects::Lock;
  using Unlock = effects::Unlock;
  using Grant = effects::Grant;
  using Tell = effects::Tell;

  using Variant = std::variant<Gold, Troops, Act, AllyPair, Break, Wake, Calm, Enter, Lock, Unlock, Grant, Tell>;
  Variant value;

  Effect() = default;
  template <detail::AlternativeOf<Variant> T>
  Effect(T&& v) : value(std::in_place_type<std::remove_cvref_t<T>>, std::forward<T>(v)) {}
  // Placed by its type and copied out of line, as an order's action
  // (variant_members.cpp).
  Effect(const Effect&);
  Effect(Effect&&) noexcept;
  Effect& operator=(const Effect&);
  Effect& operator=(Effect&&) noexcept;
  ~Effect();

  std::string_view name() const;
  bool operator==(const Effect&) const;
};

inline constexpr std::array<std::string_view, 12> EFFECT_NAMES{"Gold",   "Troops", "Act",  "AllyPair",
                                                               "Break",  "Wake",   "Calm", "Enter",
                                                               "Lock",   "Unlock", "Grant", "Tell"};
inline std::string_view Effect::name() const { return EFFECT_NAMES[value.index()]; }

// One trigger of a scenario: when `when` holds, `then` runs. Fires once, or with
// `repeat_every` again at least that many ticks apart, up to `max_fires` times.
struct Beat {
  std::string id;
  Cond when;
  std::optional<u32> repeat_every;
  std::optional<u32> max_fires;
  std::vector<Effect> then;
  bool operator==(const Beat&) const = default;
};

// ---------------------------------------------------------------- seats and the scenario

// A circle: a centre and a radius. JSON [[x, y], r].
struct Ring {
  Position at;
  u32 r = 0;
  friend bool operator==(const Ring&, const Ring&) = default;
};

// A building placed for a realm once it is placed. JSON [kind, [x, y], level].
struct StructureEntry {
  UnitKind kind{};
  Position at;
  u8 level = 0;
  friend bool operator==(const StructureEntry&, const StructureEntry&) = default;
};

// What a realm starts with.
struct Start {
  u32 reach = 0;   // radius of the land held around the start tile; 0: the ordinary start
  i64 gold = 0;    // replaces the realm's gold once it is placed, also when 0
  i64 troops = 0;  // above 0: the realm's troops once placed; else the ordinary troops
  std::vector<StructureEntry> structures;
  friend bool operator==(const Start&, const Start&) = default;
};

// Conditions that keep an AI seat asleep or peaceful until they hold.
struct AiSpec {
  std::optional<Cond> asleep_until;
  std::optional<Cond> peaceful_until;
  friend bool operator==(const AiSpec&, const AiSpec&) = default;
};

// A scripted realm; seat k becomes realm k + 2.
struct SeatSpec {
  std::string name;
  SeatKind kind = SeatKind::Nation;
  std::optional<u16> color;  // colour slot; none gives k + 1 for seat k
  Position at;               // the start position
  Start start;
  AiSpec ai;
  std::optional<Cond> enter_when;  // present: the seat enters once it holds
  friend bool operator==(const SeatSpec&, const SeatSpec&) = default;
};

// The human player's realm, realm 1.
struct HumanSpec {
  std::string name;
  std::optional<Position> at;     // a fixed start: the player does not choose
  std::optional<Ring> spawn_ring;  // the player must start inside it
  Start start;
  friend bool operator==(const HumanSpec&, const HumanSpec&) = default;
};

struct Scenario {
  Resolution res = Resolution::Full;  // the grid its positions are divided down from
  std::vector<SeatSpec> seats;
  std::vector<std::string> tribe_names;  // names of the bot tribes, in order
  HumanSpec human;
  std::vector<UnitKind> locked;  // kinds that may not be built until a beat unlocks them
  std::vector<Beat> beats;
  std::vector<Ring> wild;  // land that nobody may take
  bool picks = false;      // the AI nations choose their building paths at the start
  friend bool operator==(const Scenario&, const Scenario&) = default;
};

// ---------------------------------------------------------------- JSON

json::Value serialize_scenario(const Scenario& s);
json::Value serialize_cond(const Cond& c);
json::Value serialize_effect(const Effect& e);
json::Value serialize_beat(const Beat& b);

json::Result<Scenario> read_scenario(json::Value&& v);
json::Result<Cond> read_cond(json::Value&& v);
json::Result<Effect> read_effect(json::Value&& v);
// The `at` of an `Act` effect: null (none), {"Tile": [x, y]} or {"Home": seat}.
json::Result<std::optional<Spot>> read_spot(json::Value&& v);
json::Result<Beat> read_beat(json::Value&& v);
// "Player", {"Player": null or {}}, or {"Seat": u16}.
json::Result<SeatRef> read_seat_ref(json::Value&& v);

}  // namespace wq::sim

// ---------------------------------------------------------------- name tables and codecs

template <>
struct wq::json::EnumNames<wq::sim::Resolution> {
  static constexpr std::array<std::string_view, 3> names{"Full", "Quarter", "Sixteenth"};
};

template <>
struct wq::json::EnumNames<wq::sim::SeatKind> {
  static constexpr std::array<std::string_view, 2> names{"Nation", "Tribe"};
};

template <>
struct wq::json::Codec<wq::sim::SeatRef> {
  static constexpr std::string_view expecting = "string or map";
  static Result<sim::SeatRef> read(Value&& v, Route route);
  static Value to_value(const sim::SeatRef& s);
  static void write(std::string& out, const sim::SeatRef& s) { to_value(s).dump_to(out); }
};

template <>
struct wq::json::Codec<wq::sim::Cond> {
  static constexpr std::string_view expecting = "string or map";
  static Result<sim::Cond> read(Value&& v, Route route);
  static Value to_value(const sim::Cond& c) { return sim::serialize_cond(c); }
  static void write(std::string& out, const sim::Cond& c) { to_value(c).dump_to(out); }
};

template <>
struct wq::json::Codec<wq::sim::Spot> {
  static constexpr std::string_view expecting = "string or map";
  static Result<sim::Spot> read(Value&& v, Route route);
  static Value to_value(const sim::Spot& s);
  static void write(std::string& out, const sim::Spot& s) { to_value(s).dump_to(out); }
};

template <>
struct wq::json::Codec<wq::sim::Effect> {
  static constexpr std::string_view expecting = "string or map";
  static Result<sim::Effect> read(Value&& v, Route route);
  static Value to_value(const sim::Effect& e) { return sim::serialize_effect(e); }
  static void write(std::string& out, const sim::Effect& e) { to_value(e).dump_to(out); }
};

template <>
struct wq::json::Codec<wq::sim::Ring> {
  using Pair = std::pair<sim::Position, u32>;
  static constexpr std::string_view expecting = Codec<Pair>::expecting;
  static Result<sim::Ring> read(Value&& v, Route route) {
    Pair p = WQ_TRY(Codec<Pair>::read(std::move(v), route));
    return sim::Ring{p.first, p.second};
  }
  static Value to_value(const sim::Ring& r) { return Codec<Pair>::to_value(Pair{r.at, r.r}); }
  static void write(std::string& out, const sim::Ring& r) { Codec<Pair>::write(out, Pair{r.at, r.r}); }
};

template <>
struct wq::json::Codec<wq::sim::StructureEntry> {
  static constexpr std::string_view expecting = "a tuple of size 3";
  static Result<sim::StructureEntry> read(Value&& v, Route route);
  static Value to_value(const sim::StructureEntry& s);
  static void write(std::string& out, const sim::StructureEntry& s) { to_value(s).dump_to(out); }
};

template <>
struct wq::json::Record<wq::sim::Beat> {
  using T = wq::sim::Beat;
  static constexpr std::string_view name = "struct Beat";
  static constexpr auto fields = std::tuple{field("id", &T::id), field("when", &T::when),
                                            field_or_default("repeat_every", &T::repeat_every),
                                            field_or_default("max_fires", &T::max_fires),
                                            field_or_default("then", &T::then)};
};

// A beat is read by `read_beat` and written by `serialize_beat` wherever a
// record carries one.
template <>
struct wq::json::Codec<wq::sim::Beat> : wq::json::RecordCodec<wq::sim::Beat> {
  static Result<sim::Beat> read(Value&& v, Route route);
  static Value to_value(const sim::Beat& b);
};

template <>
struct wq::json::Record<wq::sim::Start> {
  using T = wq::sim::Start;
  static constexpr std::string_view name = "struct Start";
  static constexpr auto fields =
      std::tuple{field_or_default("reach", &T::reach), field_or_default("gold", &T::gold),
                 field_or_default("troops", &T::troops), field_or_default("structures", &T::structures)};
};

template <>
struct wq::json::Record<wq::sim::AiSpec> {
  using T = wq::sim::AiSpec;
  static constexpr std::string_view name = "struct AiSpec";
  static constexpr auto fields = std::tuple{field_or_default("asleep_until", &T::asleep_until),
                                            field_or_default("peaceful_until", &T::peaceful_until)};
};

template <>
struct wq::json::Record<wq::sim::SeatSpec> {
  using T = wq::sim::SeatSpec;
  static constexpr std::string_view name = "struct SeatSpec";
  static constexpr auto fields =
      std::tuple{field("name", &T::name),          field("kind", &T::kind),
                 field_or_default("color", &T::color), field("at", &T::at),
                 field_or_default("start", &T::start), field_or_default("ai", &T::ai),
                 field_or_default("enter_when", &T::enter_when)};
};

template <>
struct wq::json::Record<wq::sim::HumanSpec> {
  using T = wq::sim::HumanSpec;
  static constexpr std::string_view name = "struct HumanSpec";
  static constexpr auto fields =
      std::tuple{field("name", &T::name), field_or_default("at", &T::at),
                 field_or_default("spawn_ring", &T::spawn_ring), field_or_default("start", &T::start)};
};

template <>
struct wq::json::Record<wq::sim::Scenario> {
  using T = wq::sim::Scenario;
  static constexpr std::string_view name = "struct Scenario";
  static constexpr auto fields =
      std::tuple{field_or_default("res", &T::res),     field("seats", &T::seats),
                 field_or_default("tribe_names", &T::tribe_names), field("human", &T::human),
                 field_or_default("locked", &T::locked), field_or_default("beats", &T::beats),
                 field_omit_default("wild", &T::wild),  field_omit_default("picks", &T::picks)};
};

// The settings' scenario is read by `read_scenario` and written by
// `serialize_scenario`.
template <>
struct wq::json::Codec<wq::sim::Scenario> : wq::json::RecordCodec<wq::sim::Scenario> {
  static Result<sim::Scenario> read(Value&& v, Route route);
  static Value to_value(const sim::Scenario& s);
};

