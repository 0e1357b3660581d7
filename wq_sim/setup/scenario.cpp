#include "wq_sim/setup/scenario.h"

#include <algorithm>
#include <tuple>
#include <type_traits>

#include "wq_sim/orders/variant_record.h"

// The struct variants of conditions and effects: their fields in declaration
// order. The record names are the expectation texts that length errors quote.
#define F(member) field(#member, &S::member)
#define D(member) field_or_default(#member, &S::member)

WQ_VARIANT_RECORD(Cond, LandPermille, F(seat), F(pm), D(below))
WQ_VARIANT_RECORD(Cond, Owns, F(seat), F(at))
WQ_VARIANT_RECORD(Cond, RegionPermille, F(seat), F(at), F(radius), F(pm))
WQ_VARIANT_RECORD(Cond, Built, F(seat), F(kind), F(count), D(min_level))
WQ_VARIANT_RECORD(Cond, Gold, F(seat), F(at_least))
WQ_VARIANT_RECORD(Cond, Researched, F(seat), D(tech))

WQ_VARIANT_RECORD(Effect, Gold, F(seat), F(amount))
WQ_VARIANT_RECORD(Effect, Troops, F(seat), F(amount))
WQ_VARIANT_RECORD(Effect, Act, F(seat), F(action), D(at))
WQ_VARIANT_RECORD(Effect, Grant, F(seat), F(kind), F(at), F(level))

#undef D
#undef F

namespace wq::sim {

namespace {

using json::Value;

template <class... Fs>
struct ScenarioOverloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
ScenarioOverloaded(Fs...) -> ScenarioOverloaded<Fs...>;

Value pair_value(const SeatRef& a, const SeatRef& b) {
  Value::Array arr;
  arr.push_back(json::to_value(a));
  arr.push_back(json::to_value(b));
  return Value(std::move(arr));
}

Value cond_list(const std::vector<Cond>& conds) {
  Value::Array arr;
  arr.reserve(conds.size());
  for (auto& c : conds) arr.push_back(serialize_cond(c));
  return Value(std::move(arr));
}

}  // namespace

json::Value serialize_cond(const Cond& c) {
  std::string_view name = c.name();
  return std::visit(
      ScenarioOverloaded{
          [&](const Cond::Tick& v) { return json::tagged(name, json::to_value(v.tick)); },
          [&](const Cond::Alive& v) { return json::tagged(name, json::to_value(v.seat)); },
          [&](const Cond::Dead& v) { return json::tagged(name, json::to_value(v.seat)); },
          [&](const Cond::AtWar& v) { return json::tagged(name, pair_value(v.a, v.b)); },
          [&](const Cond::Allied& v) { return json::tagged(name, pair_value(v.a, v.b)); },
          [&](const Cond::Fired& v) { return json::tagged(name, Value(v.id)); },
          [&](const Cond::All& v) { return json::tagged(name, cond_list(v.conds)); },
          [&](const Cond::Any& v) { return json::tagged(name, cond_list(v.conds)); },
          [&](const Cond::Not& v) { return json::tagged(name, serialize_cond(*v.cond)); },
          [&](const Cond::Never&) { return Value(name); },
          // The struct variants: an object of all their fields.
          [&](const auto& v) { return json::tagged(name, json::to_value(v)); },
      },
      c.value);
}

json::Value serialize_effect(const Effect& e) {
  std::string_view name = e.name();
  return std::visit(ScenarioOverloaded{
                        [&](const Effect::AllyPair& v) { return json::tagged(name, pair_value(v.a, v.b)); },
                        [&](const Effect::Break& v) { return json::tagged(name, pair_value(v.a, v.b)); },
                        [&](const Effect::Wake& v) { return json::tagged(name, json::to_value(v.seat)); },
                        [&](const Effect::Calm& v) { return json::tagged(name, json::to_value(v.seat)); },
                        [&](const Effect::Enter& v) { return json::tagged(name, json::to_value(v.seat)); },
                        [&](const Effect::Lock& v) { return json::tagged(name, json::to_value(v.kind)); },
                        [&](const Effect::Unlock& v) { return json::tagged(name, json::to_value(v.kind)); },
                        [&](const Effect::Tell&) { return Value(name); },
                        // Gold, Troops, Act and Grant: an object of all their fields.
                        [&](const auto& v) { return json::tagged(name, json::to_value(v)); },
                    },
                    e.value);
}

json::Value serialize_beat(const Beat& b) { return json::RecordCodec<Beat>::to_value(b); }

json::Value serialize_scenario(const Scenario& s) { return json::RecordCodec<Scenario>::to_value(s); }

json::Result<Scenario> read_scenario(json::Value&& v) { return json::read_record<Scenario>(std::move(v), json::Route::Buffered); }

json::Result<Beat> read_beat(json::Value&& v) { return json::read_record<Beat>(std::move(v), json::Route::Buffered); }

}  // namespace wq::sim

namespace wq::json {

namespace {

Result<sim::SeatRef> seat_ref_from(Value&& v, Route route) {
  Tagged t = WQ_TRY(split_tagged(std::move(v)));
  if (t.name == "Player") {
    WQ_CHECK(unit_content(std::move(t.content), route));
    return sim::SeatRef::Player{};
  }
  if (t.name == "Seat") return sim::SeatRef::Seat{WQ_TRY(newtype_content<u16>(std::move(t.content), route))};
  static constexpr std::array<std::string_view, 2> names{"Player", "Seat"};
  return fail(unknown_variant(t.name, names));
}

}  // namespace

Result<sim::SeatRef> Codec<sim::SeatRef>::read(Value&& v, Route route) {
  if (route == Route::Buffered) return sim::read_seat_ref(std::move(v));
  return seat_ref_from(std::move(v), route);
}

Value Codec<sim::SeatRef>::to_value(const sim::SeatRef& s) {
  if (auto* seat = std::get_if<sim::SeatRef::Seat>(&s.value)) return tagged("Seat", Value(seat->index));
  return Value("Player");
}

Value Codec<sim::Spot>::to_value(const sim::Spot& s) {
  if (auto* tile = std::get_if<sim::Spot::Tile>(&s.value)) return tagged("Tile", json::to_value(tile->at));
  return tagged("Home", json::to_value(std::get<sim::Spot::Home>(s.value).seat));
}

Result<sim::StructureEntry> Codec<sim::StructureEntry>::read(Value&& v, Route route) {
  sim::StructureEntry out;
  WQ_CHECK(detail::read_fixed<3>(std::move(v), expecting, [&](usize i, Value&& item) -> Result<void> {
    if (i == 0)
      out.kind = WQ_TRY(route == Route::Buffered ? sim::read_unit_kind(std::move(item))
                                                 : Codec<sim::UnitKind>::read(std::move(item), route));
    else if (i == 1) out.at = WQ_TRY(Codec<sim::Position>::read(std::move(item), route));
    else out.level = WQ_TRY(Codec<u8>::read(std::move(item), route));
    return {};
  }));
  return out;
}

Value Codec<sim::StructureEntry>::to_value(const sim::StructureEntry& s) {
  Value::Array arr;
  arr.push_back(json::to_value(s.kind));
  arr.push_back(json::to_value(s.at));
  arr.push_back(json::to_value(s.level));
  return Value(std::move(arr));
}

namespace {

// The two seat references of `AtWar`, `Allied`, `AllyPair` and `Break`: an
// array of exactly two.
Result<std::pair<sim::SeatRef, sim::SeatRef>> seat_pair(std::optional<Value>&& content, Route route) {
  if (!content) return fail(invalid_type("unit variant", "newtype variant"));
  return Codec<std::pair<sim::SeatRef, sim::SeatRef>>::read(std::move(*content), route);
}

template <class T>
Result<T> struct_variant(std::optional<Value>&& content, Route route) {
  return struct_content<T>(std::move(content), route);
}

// A condition by its variant's name; the inner conditions of `All`, `Any` and
// `Not` are read through the codec again, so by `read_cond` when buffered.
Result<sim::Cond> cond_from(Value&& v, Route route) {
  using C = sim::Cond;
  Tagged t = WQ_TRY(split_tagged(std::move(v)));
  const auto name = std::find(sim::COND_NAMES.begin(), sim::COND_NAMES.end(), t.name);
  if (name == sim::COND_NAMES.end()) return fail(unknown_variant(t.name, sim::COND_NAMES));
  auto& c = t.content;
  switch (name - sim::COND_NAMES.begin()) {
    case 0: return C(C::Tick{WQ_TRY(newtype_content<u32>(std::move(c), route))});
    case 1: return C(WQ_TRY(struct_variant<C::LandPermille>(std::move(c), route)));
    case 2: return C(WQ_TRY(struct_variant<C::Owns>(std::move(c), route)));
    case 3: return C(WQ_TRY(struct_variant<C::RegionPermille>(std::move(c), route)));
    case 4: return C(WQ_TRY(struct_variant<C::Built>(std::move(c), route)));
    case 5: return C(WQ_TRY(struct_variant<C::Gold>(std::move(c), route)));
    case 6: return C(WQ_TRY(struct_variant<C::Researched>(std::move(c), route)));
    case 7: return C(C::Alive{WQ_TRY(newtype_content<sim::SeatRef>(std::move(c), route))});
    case 8: return C(C::Dead{WQ_TRY(newtype_content<sim::SeatRef>(std::move(c), route))});
    case 9: {
      auto [a, b] = WQ_TRY(seat_pair(std::move(c), route));
      return C(C::AtWar{a, b});
    }
    case 10: {
      auto [a, b] = WQ_TRY(seat_pair(std::move(c), route));
      return C(C::Allied{a, b});
    }
    case 11: return C(C::Fired{WQ_TRY(newtype_content<std::string>(std::move(c), route))});
    case 12: return C(C::All{WQ_TRY(newtype_content<std::vector<C>>(std::move(c), route))});
    case 13: return C(C::Any{WQ_TRY(newtype_content<std::vector<C>>(std::move(c), route))});
    case 14: return C(C::Not{WQ_TRY(newtype_content<C>(std::move(c), route))});
    default: WQ_CHECK(unit_content(std::move(c), route)); return C(C::Never{});
  }
}

Result<sim::Effect> effect_from(Value&& v, Route route) {
  using E = sim::Effect;
  Tagged t = WQ_TRY(split_tagged(std::move(v)));
  const auto name = std::find(sim::EFFECT_NAMES.begin(), sim::EFFECT_NAMES.end(), t.name);
  if (name == sim::EFFECT_NAMES.end()) return fail(unknown_variant(t.name, sim::EFFECT_NAMES));
  auto& c = t.content;
  switch (name - sim::EFFECT_NAMES.begin()) {
    case 0: return E(WQ_TRY(struct_variant<E::Gold>(std::move(c), route)));
    case 1: return E(WQ_TRY(struct_variant<E::Troops>(std::move(c), route)));
    case 2: return E(WQ_TRY(struct_variant<E::Act>(std::move(c), route)));
    case 3: {
      auto [a, b] = WQ_TRY(seat_pair(std::move(c), route));
      return E(E::AllyPair{a, b});
    }
    case 4: {
      auto [a, b] = WQ_TRY(seat_pair(std::move(c), route));
      return E(E::Break{a, b});
    }
    case 5: return E(E::Wake{WQ_TRY(newtype_content<sim::SeatRef>(std::move(c), route))});
    case 6: return E(E::Calm{WQ_TRY(newtype_content<sim::SeatRef>(std::move(c), route))});
    case 7: return E(E::Enter{WQ_TRY(newtype_content<sim::SeatRef>(std::move(c), route))});
    case 8: return E(E::Lock{WQ_TRY(newtype_content<sim::UnitKind>(std::move(c), route))});
    case 9: return E(E::Unlock{WQ_TRY(newtype_content<sim::UnitKind>(std::move(c), route))});
    case 10: return E(WQ_TRY(struct_variant<E::Grant>(std::move(c), route)));
    default: WQ_CHECK(unit_content(std::move(c), route)); return E(E::Tell{});
  }
}

Result<sim::Spot> spot_from(Value&& v, Route route) {
  Tagged t = WQ_TRY(split_tagged(std::move(v)));
  if (t.name == "Tile") return sim::Spot(sim::Spot::Tile{WQ_TRY(newtype_content<sim::Position>(std::move(t.content), route))});
  if (t.name == "Home") return sim::Spot(sim::Spot::Home{WQ_TRY(newtype_content<sim::SeatRef>(std::move(t.content), route))});
  static constexpr std::array<std::string_view, 2> names{"Tile", "Home"};
  return fail(unknown_variant(t.name, names));
}

}  // namespace

Result<sim::Cond> Codec<sim::Cond>::read(Value&& v, Route route) {
  if (route == Route::Buffered) return sim::read_cond(std::move(v));
  return cond_from(std::move(v), route);
}

Result<sim::Effect> Codec<sim::Effect>::read(Value&& v, Route route) {
  if (route == Route::Buffered) return sim::read_effect(std::move(v));
  return effect_from(std::move(v), route);
}

// A spot is only ever read where an optional one stands (the `at` of `Act`),
// and the optional's reader takes null itself.
Result<sim::Spot> Codec<sim::Spot>::read(Value&& v, Route route) {
  if (route == Route::Buffered && !v.is_null()) {
    std::optional<sim::Spot> spot = WQ_TRY(sim::read_spot(std::move(v)));
    return *spot;
  }
  return spot_from(std::move(v), route);
}

Result<sim::Beat> Codec<sim::Beat>::read(Value&& v, Route route) {
  if (route == Route::Buffered) return sim::read_beat(std::move(v));
  return read_record<sim::Beat>(std::move(v), route);
}
Value Codec<sim::Beat>::to_value(const sim::Beat& b) { return sim::serialize_beat(b); }

Result<sim::Scenario> Codec<sim::Scenario>::read(Value&& v, Route route) {
  if (route == Route::Buffered) return sim::read_scenario(std::move(v));
  return read_record<sim::Scenario>(std::move(v), route);
}
Value Codec<sim::Scenario>::to_value(const sim::Scenario& s) { return sim::serialize_scenario(s); }

}  // namespace wq::json

namespace wq::sim {

json::Result<Cond> read_cond(json::Value&& v) { return json::cond_from(std::move(v), json::Route::Buffered); }

json::Result<Effect> read_effect(json::Value&& v) { return json::effect_from(std::move(v), json::Route::Buffered); }

json::Result<std::optional<Spot>> read_spot(json::Value&& v) {
  if (v.is_null()) return std::optional<Spot>();
  return json::spot_from(std::move(v), json::Route::Buffered);
}

json::Result<SeatRef> read_seat_ref(json::Value&& v) { return json::seat_ref_from(std::move(v), json::Route::Buffered); }

}  // namespace wq::sim
