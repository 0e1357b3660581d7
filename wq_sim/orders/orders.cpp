#include "wq_sim/orders/orders.h"

#include <algorithm>
#include <concepts>
#include <tuple>

#include "wq_base/numfmt.h"
#include "wq_base/quote.h"
#include "wq_sim/orders/variant_record.h"

namespace wq::sim {
namespace {
// A pick named on the tree route: the name and its content, split as for every
// tagged value.
json::Result<PickKind> pick_kind_from_tree(json::Value&& v) {
  json::Tagged t = WQ_TRY(json::split_tagged(std::move(v)));
  return read_pick_kind_variant(t.name, std::move(t.content));
}
}  // namespace
}  // namespace wq::sim

// The fields of every variant that has named fields. The fields that hold a
// named value, a list or a nested record are read by that value's own reader.
#define F(member) field(#member, &S::member)
#define R(member, reader) field(#member, &S::member).read_by(&wq::sim::reader)
#define RT(member, reader, tree) field(#member, &S::member).read_by(&wq::sim::reader, &wq::sim::tree)

WQ_VARIANT_RECORD(SatOrder, Tile, F(tile))
WQ_VARIANT_RECORD(SatOrder, Front, F(attack))

WQ_VARIANT_RECORD(ItemTarget, Attack, F(attack))
WQ_VARIANT_RECORD(ItemTarget, SiloAt, F(silo), F(tile))
WQ_VARIANT_RECORD(ItemTarget, Tile, F(tile))

WQ_VARIANT_RECORD(Action, Spawn, F(tile))
WQ_VARIANT_RECORD(Action, Attack, F(tile))
WQ_VARIANT_RECORD(Action, Retreat, F(attack))
WQ_VARIANT_RECORD(Action, Boat, F(tile))
WQ_VARIANT_RECORD(Action, Build, R(kind, read_unit_kind), F(tile))
WQ_VARIANT_RECORD(Action, BuyWarship, F(tile))
WQ_VARIANT_RECORD(Action, Nuke, R(kind, read_nuke_kind), F(tile))
WQ_VARIANT_RECORD(Action, SetTroopRatio, F(ratio))
WQ_VARIANT_RECORD(Action, SetAutoExpand, F(on))
WQ_VARIANT_RECORD(Action, ShipStance, F(unit), F(hold))
WQ_VARIANT_RECORD(Action, SetAttackRatio, F(ratio))
WQ_VARIANT_RECORD(Action, RequestAlliance, F(to))
WQ_VARIANT_RECORD(Action, AcceptAlliance, F(from))
WQ_VARIANT_RECORD(Action, RejectAlliance, F(from))
WQ_VARIANT_RECORD(Action, BreakAlliance, F(with))
WQ_VARIANT_RECORD(Action, Embargo, F(target), F(on))
WQ_VARIANT_RECORD(Action, DonateTroops, F(to), F(amount))
WQ_VARIANT_RECORD(Action, DonateGold, F(to), F(amount))
WQ_VARIANT_RECORD(Action, EmbargoAll, F(on))
WQ_VARIANT_RECORD(Action, ExtendAlliance, F(with))
WQ_VARIANT_RECORD(Action, RetreatBoat, F(unit))
WQ_VARIANT_RECORD(Action, Launch, RT(kind, read_sat_kind, read_sat_kind_value))
WQ_VARIANT_RECORD(Action, LaunchToward, RT(kind, read_sat_kind, read_sat_kind_value), F(toward))
WQ_VARIANT_RECORD(Action, AimLaser, F(tile))
WQ_VARIANT_RECORD(Action, UnitOrder, F(unit), F(order))
WQ_VARIANT_RECORD(Action, HoldFire, F(unit), F(hold))
WQ_VARIANT_RECORD(Action, AimFortress, F(unit), F(tile))
WQ_VARIANT_RECORD(Action, FortressStance, F(unit), R(stance, read_gun_stance))
WQ_VARIANT_RECORD(Action, MoveFortress, F(unit), F(tile))
WQ_VARIANT_RECORD(Action, FortressHome, F(unit))
WQ_VARIANT_RECORD(Action, FortressFollow, F(unit), F(on))
WQ_VARIANT_RECORD(Action, Scuttle, F(unit))
WQ_VARIANT_RECORD(Action, RefitFortress, F(unit))
WQ_VARIANT_RECORD(Action, Spearhead, F(unit), F(tile))
WQ_VARIANT_RECORD(Action, Research, RT(tech, read_tech, read_tech_value))
WQ_VARIANT_RECORD(Action, CancelResearch, RT(tech, read_tech, read_tech_value))
WQ_VARIANT_RECORD(Action, MoveWarship, F(unit), F(tile))
WQ_VARIANT_RECORD(Action, Demolish, F(unit))
WQ_VARIANT_RECORD(Action, AirStance, F(airport), R(stance, read_stance))
WQ_VARIANT_RECORD(Action, Emote, F(text))
WQ_VARIANT_RECORD(Action, AbortNuke, F(unit))
WQ_VARIANT_RECORD(Action, SendFleet, R(units, read_unit_slot_list), F(tile))
WQ_VARIANT_RECORD(Action, AirFocus, F(target))
WQ_VARIANT_RECORD(Action, ChooseCulture, RT(culture, read_culture, read_culture_value))
WQ_VARIANT_RECORD(Action, UseItem, F(target))
WQ_VARIANT_RECORD(Action, MoveLeader, F(tile))
WQ_VARIANT_RECORD(Action, LeaderBunker, F(enter))
WQ_VARIANT_RECORD(Action, MoveBunker, F(tile))
WQ_VARIANT_RECORD(Action, RecallHorse, F(tile))
WQ_VARIANT_RECORD(Action, PickUpgrade, F(tile), RT(pick, read_pick_kind, pick_kind_from_tree))
WQ_VARIANT_RECORD(Action, Airlift, F(tile), F(troops))
WQ_VARIANT_RECORD(Action, AimCable, F(post), F(partner))
WQ_VARIANT_RECORD(Action, ChooseUpgrade, RT(pick, read_pick_kind, pick_kind_from_tree))
WQ_VARIANT_RECORD(Action, DeclineRenewal, F(with))
WQ_VARIANT_RECORD(Action, AskPause, R(away, read_realm_list))
WQ_VARIANT_RECORD(Action, VotePause, F(yes))

#undef RT
#undef R
#undef F

namespace wq::sim {
namespace {

using json::Reader;
using json::Route;
using json::Value;

// ---------------------------------------------------------------- name lookup

// A name table sorted once for lookups by binary search.
template <usize N>
struct NameIndex {
  std::array<std::string_view, N> sorted{};
  std::array<u8, N> position{};

  constexpr explicit NameIndex(const std::array<std::string_view, N>& names) {
    for (usize i = 0; i < N; ++i) {
      sorted[i] = names[i];
      position[i] = static_cast<u8>(i);
    }
    for (usize i = 1; i < N; ++i)
      for (usize j = i; j > 0 && sorted[j] < sorted[j - 1]; --j) {
        std::swap(sorted[j], sorted[j - 1]);
        std::swap(position[j], position[j - 1]);
      }
  }

  std::optional<usize> find(std::string_view name) const {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), name);
    if (it == sorted.end() || *it != name) return std::nullopt;
    return position[static_cast<usize>(it - sorted.begin())];
  }
};

// ---------------------------------------------------------------- the three tagged unions

template <class U>
struct Union;
template <>
struct Union<Action> {
  static constexpr const auto& names = ACTION_NAMES;
  static constexpr NameIndex<ACTION_COUNT> index{ACTION_NAMES};
};
template <>
struct Union<SatOrder> {
  static constexpr const auto& names = SAT_ORDER_NAMES;
  static constexpr NameIndex<SAT_ORDER_NAMES.size()> index{SAT_ORDER_NAMES};
};
template <>
struct Union<ItemTarget> {
  static constexpr const auto& names = ITEM_TARGET_NAMES;
  static constexpr NameIndex<ITEM_TARGET_NAMES.size()> index{ITEM_TARGET_NAMES};
};

// `SatOrder::Realm` is the one variant whose payload is a single unnamed value.
template <class T>
constexpr bool is_newtype = std::is_same_v<T, SatOrder::Realm>;

json::Error unknown_name(std::string_view name, std::span<const std::string_view> names) {
  return json::unknown_variant(name, names);
}

// The content of a variant with named fields, read from a value tree: an object
// only (a bare name or an array is refused), its keys in byte order, the first
// field missing in declaration order refused, unknown keys passed over.
template <class T>
json::Result<T> read_struct_variant_value(std::optional<Value>&& content) {
  return json::struct_content<T>(std::move(content), Route::Tree);
}

template <class U, usize I>
json::Result<U> read_alternative(std::optional<Value>&& content, Route route) {
  using T = std::variant_alternative_t<I, typename U::Variant>;
  static_assert(json::IsRecord<T> || is_newtype<T> || std::is_empty_v<T>, "a variant with fields needs its record");
  if constexpr (json::IsRecord<T>) {
    T x = WQ_TRY(route == Route::Tree ? read_struct_variant_value<T>(std::move(content))
                                      : json::struct_content<T>(std::move(content), route));
    return U(std::move(x));
  } else if constexpr (is_newtype<T>) {
    u16 realm = WQ_TRY(json::newtype_content<u16>(std::move(content), route));
    return U(T{realm});
  } else {
    WQ_CHECK(json::unit_content(std::move(content), route));
    return U(T{});
  }
}

// The content of a variant with named fields, read from the text: the reader
// stands at the content and ends just past its closing bracket or brace.
template <class T>
json::Result<T> read_struct_variant_text(Reader& r, const json::TextTag& tag) {
  return json::struct_content_text<T>(r, tag);
}

template <class U, usize I>
json::Result<U> read_alternative_text(Reader& r, const json::TextTag& tag) {
  using T = std::variant_alternative_t<I, typename U::Variant>;
  if constexpr (json::IsRecord<T>) {
    T x = WQ_TRY(read_struct_variant_text<T>(r, tag));
    return U(std::move(x));
  } else if constexpr (is_newtype<T>) {
    u16 realm = WQ_TRY(json::newtype_content_text<u16>(r, tag));
    return U(T{realm});
  } else {
    WQ_CHECK(json::unit_content_text(r, tag));
    return U(T{});
  }
}

template <class U>
using ValueReader = json::Result<U> (*)(std::optional<Value>&&, Route);
template <class U>
using TextReader = json::Result<U> (*)(Reader&, const json::TextTag&);

template <class U, usize... I>
constexpr std::array<ValueReader<U>, sizeof...(I)> value_readers(std::index_sequence<I...>) {
  return {&read_alternative<U, I>...};
}
template <class U, usize... I>
constexpr std::array<TextReader<U>, sizeof...(I)> text_readers(std::index_sequence<I...>) {
  return {&read_alternative_text<U, I>...};
}

// The variant of that name made from its content (absent when the variant was
// named by a bare string).
template <class U>
json::Result<U> visit_variant(std::string_view name, std::optional<Value>&& content, Route route) {
  static constexpr auto readers = value_readers<U>(std::make_index_sequence<std::variant_size_v<typename U::Variant>>{});
  auto i = Union<U>::index.find(name);
  if (!i) return json::fail(unknown_name(name, Union<U>::names));
  return readers[*i](std::move(content), route);
}

template <class U>
json::Result<U> read_union(Value&& v, Route route) {
  json::Tagged t = WQ_TRY(json::split_tagged(std::move(v)));
  return visit_variant<U>(t.name, std::move(t.content), route);
}

// A variant named by a bare string: the reader stands before the value and
// ends just past the string. Gives the variant's index in its name table.
template <class U>
json::Result<usize> read_variant_name_text(Reader& r) {
  const int c = r.peek();
  if (c < 0) return json::fail(r.eof("a value"));
  // Anything but a string is the wrong type here, whatever it is.
  if (c != '"') return json::fail(json::invalid_type_here(r, "variant identifier"));
  const std::string name = WQ_TRY(r.string());
  const auto i = Union<U>::index.find(name);
  if (!i) return json::fail(r.at_position(unknown_name(name, Union<U>::names)));
  return *i;
}

// A variant named by the key of an object: the reader stands just after the
// object's `{` and ends just after the colon that follows the key, at the
// variant's content. Gives the variant's index in its name table.
template <class U>
json::Result<usize> read_variant_key_text(Reader& r) {
  int c = r.peek();
  if (c < 0) return json::fail(r.eof("an object"));
  // An empty object names no variant.
  if (c == '}') return json::fail(r.peek_error(json::ErrorKind::Syntax, "expected value"));
  if (c != '"') return json::fail(r.peek_error(json::ErrorKind::Syntax, "key must be a string"));
  const std::string name = WQ_TRY(r.string());
  c = r.peek();
  if (c < 0) return json::fail(r.eof("an object"));
  if (c != ':') return json::fail(r.peek_error(json::ErrorKind::Syntax, "expected `:`"));
  r.bump();
  // Looked up past the colon, where the read from a value tree reports it too.
  const auto i = Union<U>::index.find(name);
  if (!i) return json::fail(r.at_position(unknown_name(name, Union<U>::names)));
  return *i;
}

template <class U>
json::Result<U> read_union_text(Reader& r) {
  static constexpr auto readers = text_readers<U>(std::make_index_sequence<std::variant_size_v<typename U::Variant>>{});
  const bool keyed = r.peek() == '{';
  usize i = 0;
  if (keyed) {
    WQ_CHECK(r.enter());
    r.bump();
    i = WQ_TRY(read_variant_key_text<U>(r));
  } else {
    i = WQ_TRY(read_variant_name_text<U>(r));
  }
  const json::TextTag t{std::string(Union<U>::names[i]), keyed};
  U out = WQ_TRY(readers[i](r, t));
  WQ_CHECK(json::end_tagged_text(r, t));
  return out;
}

template <class U>
Value union_to_value(const U& u) {
  std::string_view name = Union<U>::names[u.value.index()];
  return std::visit(
      [name](const auto& x) -> Value {
        using T = std::remove_cvref_t<decltype(x)>;
        if constexpr (json::IsRecord<T>) return json::tagged(name, json::Codec<T>::to_value(x));
        else if constexpr (is_newtype<T>) return json::tagged(name, json::Codec<u16>::to_value(x.realm));
        else return Value(name);
      },
      u.value);
}

template <class U>
void write_union(std::string& out, const U& u) {
  std::string_view name = Union<U>::names[u.value.index()];
  std::visit(
      [&out, name](const auto& x) {
        using T = std::remove_cvref_t<decltype(x)>;
        if constexpr (json::IsRecord<T>) json::write_tagged(out, name, x);
        else if constexpr (is_newtype<T>) json::write_tagged(out, name, x.realm);
        else json::write_tagged_unit(out, name);
      },
      u.value);
}

// ---------------------------------------------------------------- debug text

template <class T>
void debug_value(std::string& out, const T& v);
template <class U>
void debug_union(std::string& out, const U& u);

// ` { a: 1, b: 2 }` after a variant's name.
template <class T>
void debug_fields(std::string& out, const T& x) {
  out += " { ";
  std::apply(
      [&](const auto&... fd) {
        usize i = 0;
        ((out += (i++ ? ", " : ""), out += fd.name, out += ": ", debug_value(out, x.*(fd.member))), ...);
      },
      json::Record<T>::fields);
  out += " }";
}

template <class T>
void debug_value(std::string& out, const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    out += v ? "true" : "false";
  } else if constexpr (std::is_same_v<T, f64>) {
    append_debug(out, v);
  } else if constexpr (std::unsigned_integral<T>) {
    append_int(out, static_cast<u64>(v));
  } else if constexpr (std::is_same_v<T, std::string>) {
    append_debug_quoted(out, v);
  } else if constexpr (json::IsNamedEnum<T>) {
    out += name_of(v);
  } else if constexpr (std::is_same_v<T, SatOrder> || std::is_same_v<T, ItemTarget>) {
    debug_union(out, v);
  } else if constexpr (requires { v.has_value(); }) {
    if (v) {
      out += "Some(";
      debug_value(out, *v);
      out += ')';
    } else {
      out += "None";
    }
  } else {
    static_assert(requires { v.size(); v[0]; }, "no debug form for this field type");
    out += '[';
    for (usize i = 0; i < v.size(); ++i) {
      if (i) out += ", ";
      debug_value(out, v[i]);
    }
    out += ']';
  }
}

template <class U>
void debug_union(std::string& out, const U& u) {
  out += Union<U>::names[u.value.index()];
  std::visit(
      [&out](const auto& x) {
        using T = std::remove_cvref_t<decltype(x)>;
        if constexpr (json::IsRecord<T>) {
          debug_fields(out, x);
        } else if constexpr (is_newtype<T>) {
          out += '(';
          debug_value(out, x.realm);
          out += ')';
        }
      },
      u.value);
}

}  // namespace

// ---------------------------------------------------------------- writing

json::Value serialize_action(const Action& a) { return union_to_value(a); }

json::Value serialize_intent(const Intent& i) { return json::RecordCodec<Intent>::to_value(i); }

void serialize_action_text(const Action& a, std::string& out) { write_union(out, a); }

std::string action_debug_text(const Action& a) {
  std::string out;
  debug_union(out, a);
  return out;
}

// ---------------------------------------------------------------- reading

json::Result<Intent> read_intent(json::Value&& v) { return json::read_record<Intent>(std::move(v), Route::Buffered); }
json::Result<Action> deserialize_action(json::Value&& v) { return read_union<Action>(std::move(v), Route::Buffered); }
json::Result<SatOrder> read_sat_order(json::Value&& v) { return read_union<SatOrder>(std::move(v), Route::Buffered); }
json::Result<ItemTarget> read_item_target(json::Value&& v) {
  return read_union<ItemTarget>(std::move(v), Route::Buffered);
}
json::Result<UnitKind> read_unit_kind(json::Value&& v) { return json::from_value<UnitKind>(std::move(v)); }
json::Result<NukeKind> read_nuke_kind(json::Value&& v) { return json::from_value<NukeKind>(std::move(v)); }
json::Result<Stance> read_stance(json::Value&& v) { return json::from_value<Stance>(std::move(v)); }
json::Result<GunStance> read_gun_stance(json::Value&& v) { return json::from_value<GunStance>(std::move(v)); }
json::Result<SatKind> read_sat_kind(json::Value&& v) { return json::from_value<SatKind>(std::move(v)); }
json::Result<TechId> read_tech(json::Value&& v) { return json::from_value<TechId>(std::move(v)); }
json::Result<Culture> read_culture(json::Value&& v) { return json::from_value<Culture>(std::move(v)); }
json::Result<PickKind> read_pick_kind(json::Value&& v) { return json::from_value<PickKind>(std::move(v)); }
json::Result<std::vector<u32>> read_unit_slot_list(json::Value&& v) {
  return json::from_value<std::vector<u32>>(std::move(v));
}
json::Result<std::vector<u16>> read_realm_list(json::Value&& v) {
  return json::from_value<std::vector<u16>>(std::move(v));
}

json::Result<Action> read_action_text(json::Reader& r) { return read_union_text<Action>(r); }

bool actions_match(const Action& a, const Action& b) {
  if (a == b) return true;
  std::string text;
  serialize_action_text(a, text);
  json::Reader r(text);
  const json::Result<Action> back = read_action_text(r);
  return back && r.end() && *back == b;
}

json::Result<Action> visit_action_variant(std::string&& name, std::optional<json::Value>&& content) {
  const std::string owned = std::move(name);
  return visit_variant<Action>(owned, std::move(content), Route::Tree);
}

json::Result<Action> read_action_value(json::Value&& v) {
  json::Tagged t = WQ_TRY(json::split_tagged(std::move(v)));
  return visit_action_variant(std::move(t.name), std::move(t.content));
}
json::Result<Culture> read_culture_value(json::Value&& v) { return json::from_value<Culture>(std::move(v), Route::Tree); }
json::Result<SatKind> read_sat_kind_value(json::Value&& v) { return json::from_value<SatKind>(std::move(v), Route::Tree); }
json::Result<TechId> read_tech_value(json::Value&& v) { return json::from_value<TechId>(std::move(v), Route::Tree); }

json::Result<PickKind> read_pick_kind_variant(std::string_view name, std::optional<json::Value>&& content) {
  auto pick = json::enum_from_name<PickKind>(name);
  if (!pick) return json::fail(json::unknown_enum_name<PickKind>(name));
  WQ_CHECK(json::unit_content(std::move(content), Route::Tree));
  return *pick;
}

}  // namespace wq::sim

// ---------------------------------------------------------------- codecs

namespace wq::json {

Result<sim::Action> Codec<sim::Action>::read(Value&& v, Route route) {
  if (route == Route::Buffered) return sim::deserialize_action(std::move(v));
  return sim::read_union<sim::Action>(std::move(v), route);
}
Result<sim::Action> Codec<sim::Action>::read_text(Reader& r) { return sim::read_union_text<sim::Action>(r); }
Value Codec<sim::Action>::to_value(const sim::Action& a) { return sim::union_to_value(a); }
void Codec<sim::Action>::write(std::string& out, const sim::Action& a) { sim::write_union(out, a); }

Result<sim::SatOrder> Codec<sim::SatOrder>::read(Value&& v, Route route) {
  if (route == Route::Buffered) return sim::read_sat_order(std::move(v));
  return sim::read_union<sim::SatOrder>(std::move(v), route);
}
Result<sim::SatOrder> Codec<sim::SatOrder>::read_text(Reader& r) { return sim::read_union_text<sim::SatOrder>(r); }
Value Codec<sim::SatOrder>::to_value(const sim::SatOrder& o) { return sim::union_to_value(o); }
void Codec<sim::SatOrder>::write(std::string& out, const sim::SatOrder& o) { sim::write_union(out, o); }

Result<sim::ItemTarget> Codec<sim::ItemTarget>::read(Value&& v, Route route) {
  if (route == Route::Buffered) return sim::read_item_target(std::move(v));
  return sim::read_union<sim::ItemTarget>(std::move(v), route);
}
Result<sim::ItemTarget> Codec<sim::ItemTarget>::read_text(Reader& r) {
  return sim::read_union_text<sim::ItemTarget>(r);
}
Value Codec<sim::ItemTarget>::to_value(const sim::ItemTarget& t) { return sim::union_to_value(t); }
void Codec<sim::ItemTarget>::write(std::string& out, const sim::ItemTarget& t) { sim::write_union(out, t); }

Result<sim::Intent> Codec<sim::Intent>::read(Value&& v, Route route) {
  if (route == Route::Buffered) return sim::read_intent(std::move(v));
  return read_record<sim::Intent>(std::move(v), route);
}
Value Codec<sim::Intent>::to_value(const sim::Intent& i) { return sim::serialize_intent(i); }

}  // namespace wq::json
