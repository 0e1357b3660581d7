#pragma once
// Orders: every decision that changes a match enters it as an `Intent` (the realm
// that gives it and one `Action`). This module holds the record and its JSON
// codec, shared by replays, scenarios, online play and the latency trace.
//
// Writing: `serialize_action` / `serialize_intent` give the value form (a value
// tree, objects in ascending key order), `serialize_action_text` the text form
// (fields in declaration order), `action_debug_text` the text for logs.
//
// Reading, three routes with one set of rules:
//  - a buffered value (objects in text order, repeated keys kept): `read_intent`,
//    `deserialize_action` and the readers of the nested values (`read_sat_order`,
//    `read_unit_kind`, ...); a struct variant may also be an array of its fields;
//  - JSON text in one pass: `read_action_text`;
//  - a value tree (objects sorted, each key once; for relay turns):
//    `read_action_value` and `read_culture_value`, `read_sat_kind_value`,
//    `read_tech_value`, `read_pick_kind_variant`; struct variants only as objects.
// Names are compared byte for byte; numbers are range-checked, never cut; nothing
// is defaulted except the target of `AirFocus`. A read that fails gives one
// error and no order.
//
// Unit references (`unit` fields, the `units` of `SendFleet`, `silo` of the
// `SiloAt` item target) are slots: positions in the match's unit list.

#include <array>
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

namespace wq::sim {

// The tile value that names no tile in `AimLaser`, `AimFortress` and `MoveFortress`.
inline constexpr u32 NO_TILE = 0xFFFF'FFFFu;

// The variants of `Action`, one struct each, named `Action::Spawn` and so on.
// (They live in a namespace of their own so that their default member values
// are usable inside `Action`.)
namespace actions {

struct Spawn {
  u32 tile = 0;
  bool operator==(const Spawn&) const = default;
};
struct Attack {
  u32 tile = 0;
  bool operator==(const Attack&) const = default;
};
struct Retreat {
  u32 attack = 0;
  bool operator==(const Retreat&) const = default;
};
struct Boat {
  u32 tile = 0;
  bool operator==(const Boat&) const = default;
};
struct Build {
  UnitKind kind{};
  u32 tile = 0;
  bool operator==(const Build&) const = default;
};
struct BuyWarship {
  u32 tile = 0;
  bool operator==(const BuyWarship&) const = default;
};
struct Nuke {
  NukeKind kind{};
  u32 tile = 0;
  bool operator==(const Nuke&) const = default;
};
// The share of the population held as troops (the match clamps it).
struct SetTroopRatio {
  f64 ratio = 0;
  bool operator==(const SetTroopRatio&) const = default;
};
struct SetAutoExpand {
  bool on = false;
  bool operator==(const SetAutoExpand&) const = default;
};
// One automatic expansion step; only the game itself gives it.
struct AutoExpand {
  bool operator==(const AutoExpand&) const = default;
};
struct ShipStance {
  u32 unit = 0;
  bool hold = false;
  bool operator==(const ShipStance&) const = default;
};
// The share of the troops sent with each attack (the match clamps it).
struct SetAttackRatio {
  f64 ratio = 0;
  bool operator==(const SetAttackRatio&) const = default;
};
struct RequestAlliance {
  u16 to = 0;
  bool operator==(const RequestAlliance&) const = default;
};
struct AcceptAlliance {
  u16 from = 0;
  bool operator==(const AcceptAlliance&) const = default;
};
struct RejectAlliance {
  u16 from = 0;
  bool operator==(const RejectAlliance&) const = default;
};
struct BreakAlliance {
  u16 with = 0;
  bool operator==(const BreakAlliance&) const = default;
};
struct Embargo {
  u16 target = 0;
  bool on = false;
  bool operator==(const Embargo&) const = default;
};
struct DonateTroops {
  u16 to = 0;
  f64 amount = 0;
  bool operator==(const DonateTroops&) const = default;
};
struct DonateGold {
  u16 to = 0;
  f64 amount = 0;
  bool operator==(const DonateGold&) const = default;
};
struct EmbargoAll {
  bool on = false;
  bool operator==(const EmbargoAll&) const = default;
};
struct ExtendAlliance {
  u16 with = 0;
  bool operator==(const ExtendAlliance&) const = default;
};
struct RetreatBoat {
  u32 unit = 0;
  bool operator==(const RetreatBoat&) const = default;
};
struct Launch {
  SatKind kind{};
  bool operator==(const Launch&) const = default;
};
struct LaunchToward {
  SatKind kind{};
  u32 toward = 0;
  bool operator==(const LaunchToward&) const = default;
};
// NO_TILE stands the laser satellites and the Wanderburg down.
struct AimLaser {
  u32 tile = 0;
  bool operator==(const AimLaser&) const = default;
};
struct UnitOrder {
  u32 unit = 0;
  SatOrder order;
  bool operator==(const UnitOrder&) const = default;
};
struct HoldFire {
  u32 unit = 0;
  bool hold = false;
  bool operator==(const HoldFire&) const = default;
};
// NO_TILE clears the aim.
struct AimFortress {
  u32 unit = 0;
  u32 tile = 0;
  bool operator==(const AimFortress&) const = default;
};
struct FortressStance {
  u32 unit = 0;
  GunStance stance{};
  bool operator==(const FortressStance&) const = default;
};
// NO_TILE halts the fortress where it stands.
struct MoveFortress {
  u32 unit = 0;
  u32 tile = 0;
  bool operator==(const MoveFortress&) const = default;
};
struct FortressHome {
  u32 unit = 0;
  bool operator==(const FortressHome&) const = default;
};
struct FortressFollow {
  u32 unit = 0;
  bool on = false;
  bool operator==(const FortressFollow&) const = default;
};
struct Scuttle {
  u32 unit = 0;
  bool operator==(const Scuttle&) const = default;
};
struct RefitFortress {
  u32 unit = 0;
  bool operator==(const RefitFortress&) const = default;
};
struct Spearhead {
  u32 unit = 0;
  u32 tile = 0;
  bool operator==(const Spearhead&) const = default;
};
struct Research {
  TechId tech{};
  bool operator==(const Research&) const = default;
};
struct CancelResearch {
  TechId tech{};
  bool operator==(const CancelResearch&) const = default;
};
struct MoveWarship {
  u32 unit = 0;
  u32 tile = 0;
  bool operator==(const MoveWarship&) const = default;
};
struct Demolish {
  u32 unit = 0;
  bool operator==(const Demolish&) const = default;
};
// `airport` is the tile of one of the realm's Airports.
struct AirStance {
  u32 airport = 0;
  Stance stance{};
  bool operator==(const AirStance&) const = default;
};
// Any length is an order; the match keeps the first 64 characters.
struct Emote {
  std::string text;
  bool operator==(const Emote&) const = default;
};
struct AbortNuke {
  u32 unit = 0;
  bool operator==(const AbortNuke&) const = default;
};
// The match takes 1 to 64 ships, sorted, without repeats.
struct SendFleet {
  std::vector<u32> units;
  u32 tile = 0;
  bool operator==(const SendFleet&) const = default;
};
struct MartialLaw {
  bool operator==(const MartialLaw&) const = default;
};
// No target clears the focus.
struct AirFocus {
  std::optional<u16> target;
  bool operator==(const AirFocus&) const = default;
};
struct Surrender {
  bool operator==(const Surrender&) const = default;
};
struct LastStand {
  bool operator==(const LastStand&) const = default;
};
struct AskForAllies {
  bool operator==(const AskForAllies&) const = default;
};
struct StartNow {
  bool operator==(const StartNow&) const = default;
};
struct PlayOn {
  bool operator==(const PlayOn&) const = default;
};
struct ChooseCulture {
  Culture culture{};
  bool operator==(const ChooseCulture&) const = default;
};
struct UseItem {
  ItemTarget target;
  bool operator==(const UseItem&) const = default;
};
struct MoveLeader {
  u32 tile = 0;
  bool operator==(const MoveLeader&) const = default;
};
struct LeaderBunker {
  bool enter = false;
  bool operator==(const LeaderBunker&) const = default;
};
struct MoveBunker {
  u32 tile = 0;
  bool operator==(const MoveBunker&) const = default;
};
// Kept for old replays; a running match refuses it.
struct RecallHorse {
  u32 tile = 0;
  bool operator==(const RecallHorse&) const = default;
};
struct PickUpgrade {
  u32 tile = 0;
  PickKind pick{};
  bool operator==(const PickUpgrade&) const = default;
};
struct Airlift {
  u32 tile = 0;
  f64 troops = 0;
  bool operator==(const Airlift&) const = default;
};
// `post` carries the Seilbahn pick; `partner` is the post at the cable's other end.
struct AimCable {
  u32 post = 0;
  u32 partner = 0;
  bool operator==(const AimCable&) const = default;
};
struct ChooseUpgrade {
  PickKind pick{};
  bool operator==(const ChooseUpgrade&) const = default;
};
struct DeclineRenewal {
  u16 with = 0;
  bool operator==(const DeclineRenewal&) const = default;
};
// The pause orders belong to online play; the match never applies them.
struct AskPause {
  std::vector<u16> away;
  bool operator==(const AskPause&) const = default;
};
struct VotePause {
  bool yes = false;
  bool operator==(const VotePause&) const = default;
};
struct ResumePlay {
  bool operator==(const ResumePlay&) const = default;
};
// The client has finished loading the match.
struct Loaded {
  bool operator==(const Loaded&) const = default;
};

}  // namespace actions

// One order. The variant's index (0 to 64) is its tag; orders travel by name.
// Field kinds: tiles, unit slots and attack ids are u32, realms u16, shares and
// amounts f64.
struct Action {
  using Spawn = actions::Spawn;
  using Attack = actions::Attack;
  using Retreat = actions::Retreat;
  using Boat = actions::Boat;
  using Build = actions::Build;
  using BuyWarship = actions::BuyWarship;
  using Nuke = actions::Nuke;
  using SetTroopRatio = actions::SetTroopRatio;
  using SetAutoExpand = actions::SetAutoExpand;
  using AutoExpand = actions::AutoExpand;
  using ShipStance = actions::ShipStance;
  using SetAttackRatio = actions::SetAttackRatio;
  using RequestAlliance = actions::RequestAlliance;
  using AcceptAlliance = actions::AcceptAlliance;
  using RejectAlliance = actions::RejectAlliance;
  using BreakAlliance = actions::BreakAlliance;
  using Embargo = actions::Embargo;
  using DonateTroops = actions::DonateTroops;
  using DonateGold = actions::DonateGold;
  using EmbargoAll = actions::EmbargoAll;
  using ExtendAlliance = actions::ExtendAlliance;
  using RetreatBoat = actions::RetreatBoat;
  using Launch = actions::Launch;
  using LaunchToward = actions::LaunchToward;
  using AimLaser = actions::AimLaser;
  using UnitOrder = actions::UnitOrder;
  using HoldFire = actions::HoldFire;
  using AimFortress = actions::AimFortress;
  using FortressStance = actions::FortressStance;
  using MoveFortress = actions::MoveFortress;
  using FortressHome = actions::FortressHome;
  using FortressFollow = actions::FortressFollow;
  using Scuttle = actions::Scuttle;
  using RefitFortress = actions::RefitFortress;
  using Spearhead = actions::Spearhead;
  using Research = actions::Research;
  using CancelResearch = actions::CancelResearch;
  using MoveWarship = actions::MoveWarship;
  using Demolish = actions::Demolish;
  using AirStance = actions::AirStance;
  using Emote = actions::Emote;
  using AbortNuke = actions::AbortNuke;
  using SendFleet = actions::SendFleet;
  using MartialLaw = actions::MartialLaw;
  using AirFocus = actions::AirFocus;
  using Surrender = actions::Surrender;
  using LastStand = actions::LastStand;
  using AskForAllies = actions::AskForAllies;
  using StartNow = actions::StartNow;
  using PlayOn = actions::PlayOn;
  using ChooseCulture = actions::ChooseCulture;
  using UseItem = actions::UseItem;
  using MoveLeader = actions::MoveLeader;
  using LeaderBunker = actions::LeaderBunker;
  using MoveBunker = actions::MoveBunker;
  using RecallHorse = actions::RecallHorse;
  using PickUpgrade = actions::PickUpgrade;
  using Airlift = actions::Airlift;
  using AimCable = actions::AimCable;
  using ChooseUpgrade = actions::ChooseUpgrade;
  using DeclineRenewal = actions::DeclineRenewal;
  using AskPause = actions::AskPause;
  using VotePause = actions::VotePause;
  using ResumePlay = actions::ResumePlay;
  using Loaded = actions::Loaded;

  using Variant = std::variant<Spawn, Attack, Retreat, Boat, Build, BuyWarship, Nuke, SetTroopRatio, SetAutoExpand,
                               AutoExpand, ShipStance, SetAttackRatio, RequestAlliance, AcceptAlliance,
                               RejectAlliance, BreakAlliance, Embargo, DonateTroops, DonateGold, EmbargoAll,
                               ExtendAlliance, RetreatBoat, Launch, LaunchToward, AimLaser, UnitOrder, HoldFire,
                               AimFortress, FortressStance, MoveFortress, FortressHome, FortressFollow, Scuttle,
                               RefitFortress, Spearhead, Research, CancelResearch, MoveWarship, Demolish, AirStance,
                               Emote, AbortNuke, SendFleet, MartialLaw, AirFocus, Surrender, LastStand, AskForAllies,
                               StartNow, PlayOn, ChooseCulture, UseItem, MoveLeader, LeaderBunker, MoveBunker,
                               RecallHorse, PickUpgrade, Airlift, AimCable, ChooseUpgrade, DeclineRenewal, AskPause,
                               VotePause, ResumePlay, Loaded>;

  Variant value;

  Action() = default;
  // Placed by its type: the variant's converting constructor would weigh every
  // alternative against the argument, a compile-time cost for each kind built.
  template <detail::AlternativeOf<Variant> T>
  Action(T&& v) : value(std::in_place_type<std::remove_cvref_t<T>>, std::forward<T>(v)) {}
  // Out of line (variant_members.cpp): inline, a variant of this many alternatives cost
  // every translation unit that copied, moved, compared or destroyed one
  // several seconds of compile time.
  Action(const Action&);
  Action(Action&&) noexcept;
  Action& operator=(const Action&);
  Action& operator=(Action&&) noexcept;
  ~Action();

  // The tag: the variant's position in declaration order.
  usize index() const { return value.index(); }
  // The variant's name ("Spawn").
  std::string_view name() const;

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(value);
  }
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&value);
  }
  template <class T>
  T* get_if() {
    return std::get_if<T>(&value);
  }

  // Equal when the variants are the same and every field is equal (floats by value).
  bool operator==(const Action&) const;
};

inline constexpr usize ACTION_COUNT = std::variant_size_v<Action::Variant>;
static_assert(ACTION_COUNT == 65);

// The variant names in declaration order.
inline constexpr std::array<std::string_view, ACTION_COUNT> ACTION_NAMES{
    "Spawn",          "Attack",         "Retreat",        "Boat",          "Build",          "BuyWarship",
    "Nuke",           "SetTroopRatio",  "SetAutoExpand",  "AutoExpand",    "ShipStance",     "SetAttackRatio",
    "RequestAlliance", "AcceptAlliance", "RejectAlliance", "BreakAlliance", "Embargo",        "DonateTroops",
    "DonateGold",     "EmbargoAll",     "ExtendAlliance", "RetreatBoat",   "Launch",         "LaunchToward",
    "AimLaser",       "UnitOrder",      "HoldFire",       "AimFortress",   "FortressStance", "MoveFortress",
    "FortressHome",   "FortressFollow", "Scuttle",        "RefitFortress", "Spearhead",      "Research",
    "CancelResearch", "MoveWarship",    "Demolish",       "AirStance",     "Emote",          "AbortNuke",
    "SendFleet",      "MartialLaw",     "AirFocus",       "Surrender",     "LastStand",      "AskForAllies",
    "StartNow",       "PlayOn",         "ChooseCulture",  "UseItem",       "MoveLeader",     "LeaderBunker",
    "MoveBunker",     "RecallHorse",    "PickUpgrade",    "Airlift",       "AimCable",       "ChooseUpgrade",
    "DeclineRenewal", "AskPause",       "VotePause",      "ResumePlay",    "Loaded"};

inline std::string_view Action::name() const { return ACTION_NAMES[value.index()]; }

// One order of one realm.
struct Intent {
  u16 player = 0;  // the realm that gives the order
  Action action;
  bool operator==(const Intent&) const = default;
};

// ---------------------------------------------------------------- writing

// The value form: a unit variant is a string of its name, a struct variant an
// object with one key (the name) holding an object of the fields. Floats that
// are not finite become null (and so do not read back). Never fails.
json::Value serialize_action(const Action& a);
// {"action": ..., "player": N} (keys sorted).
json::Value serialize_intent(const Intent& i);
// The text form: the same shapes, fields in declaration order, appended to `out`.
void serialize_action_text(const Action& a, std::string& out);
// For logs: `Spawn { tile: 5 }`, `AutoExpand`, `AirFocus { target: None }`.
std::string action_debug_text(const Action& a);

// ---------------------------------------------------------------- reading: buffered values

json::Result<Intent> read_intent(json::Value&& v);
json::Result<Action> deserialize_action(json::Value&& v);
json::Result<SatOrder> read_sat_order(json::Value&& v);
json::Result<ItemTarget> read_item_target(json::Value&& v);
json::Result<UnitKind> read_unit_kind(json::Value&& v);
json::Result<NukeKind> read_nuke_kind(json::Value&& v);
json::Result<Stance> read_stance(json::Value&& v);
json::Result<GunStance> read_gun_stance(json::Value&& v);
json::Result<SatKind> read_sat_kind(json::Value&& v);
json::Result<TechId> read_tech(json::Value&& v);
json::Result<Culture> read_culture(json::Value&& v);
json::Result<PickKind> read_pick_kind(json::Value&& v);
json::Result<std::vector<u32>> read_unit_slot_list(json::Value&& v);
json::Result<std::vector<u16>> read_realm_list(json::Value&& v);

// ---------------------------------------------------------------- reading: JSON text

// Reads one order at the reader (white space before it skipped) and leaves the
// reader just past it; what may follow is the caller's matter.
json::Result<Action> read_action_text(json::Reader& r);

// ---------------------------------------------------------------- comparing

// Whether `a` stands for `b`: equal, or written as compact JSON text and read
// back it equals `b` (the latency trace matches its sent orders with the
// processed ones this way). No when the trip through the text fails.
bool actions_match(const Action& a, const Action& b);

// ---------------------------------------------------------------- reading: value trees

// An order from a value tree: a string names a variant with no content, an
// object with exactly one key names it and holds its content; an object with no
// key or several, and any other value, is refused.
json::Result<Action> read_action_value(json::Value&& v);
// The order of that name (one of the 65, exactly) from its content, absent when
// it was named by a bare string: a unit variant takes none or null, a struct
// variant an object of its fields.
json::Result<Action> visit_action_variant(std::string&& name, std::optional<json::Value>&& content);
json::Result<Culture> read_culture_value(json::Value&& v);
json::Result<SatKind> read_sat_kind_value(json::Value&& v);
json::Result<TechId> read_tech_value(json::Value&& v);
// A pick named by a variant name with its content (absent or null).
json::Result<PickKind> read_pick_kind_variant(std::string_view name, std::optional<json::Value>&& content);

}  // namespace wq::sim

// ---------------------------------------------------------------- codecs, for records that carry orders

template <>
struct wq::json::Codec<wq::sim::Action> {
  static constexpr std::string_view expecting = "string or map";
  static Result<sim::Action> read(Value&& v, Route route);
  static Result<sim::Action> read_text(Reader& r);
  static Value to_value(const sim::Action& a);
  static void write(std::string& out, const sim::Action& a);
};

template <>
struct wq::json::Codec<wq::sim::SatOrder> {
  static constexpr std::string_view expecting = "string or map";
  static Result<sim::SatOrder> read(Value&& v, Route route);
  static Result<sim::SatOrder> read_text(Reader& r);
  static Value to_value(const sim::SatOrder& o);
  static void write(std::string& out, const sim::SatOrder& o);
};

template <>
struct wq::json::Codec<wq::sim::ItemTarget> {
  static constexpr std::string_view expecting = "string or map";
  static Result<sim::ItemTarget> read(Value&& v, Route route);
  static Result<sim::ItemTarget> read_text(Reader& r);
  static Value to_value(const sim::ItemTarget& t);
  static void write(std::string& out, const sim::ItemTarget& t);
};

template <>
struct wq::json::Record<wq::sim::Intent> {
  static constexpr std::string_view name = "struct Intent";
  static constexpr auto fields = std::tuple{field("player", &sim::Intent::player), field("action", &sim::Intent::action)};
};

// An intent read from a buffered value is read by `read_intent`, and written by
// `serialize_intent`, wherever a record carries one (the replay's tick lines).
template <>
struct wq::json::Codec<wq::sim::Intent> : wq::json::RecordCodec<wq::sim::Intent> {
  static Result<sim::Intent> read(Value&& v, Route route);
  static Value to_value(const sim::Intent& i);
};
