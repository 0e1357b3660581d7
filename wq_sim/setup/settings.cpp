#include "wq_sim/setup/settings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "wq_sim/orders/variant_record.h"

#define F(member) field(#member, &S::member)

// Every field of every way of arrival is required, in both forms.
WQ_VARIANT_RECORD(Entry, Door, F(rings), F(divisor))
WQ_VARIANT_RECORD(Entry, Island, F(at), F(r), F(seed), F(divisor))
WQ_VARIANT_RECORD(Entry, Landings, F(count), F(r))
WQ_VARIANT_RECORD(Entry, Drop, F(pods), F(r), F(ring))

#undef F

namespace wq::sim {

json::Result<Settings> deserialize_settings(json::Value&& v) {
  return json::read_record<Settings>(std::move(v), json::Route::Buffered);
}

json::Result<Settings> deserialize_settings(const json::Value& v) { return deserialize_settings(json::Value(v)); }

json::Value serialize_settings(const Settings& s) { return json::RecordCodec<Settings>::to_value(s); }

namespace {

// The keys of each record in declaration order: a key's place is its field number.
constexpr std::array<std::string_view, 9> SWITCH_KEYS{"factory_lab", "heritage",     "air_hostile",
                                                      "sweeps",      "focus_cargo",  "contested",
                                                      "air_pace",    "nation_focus", "logistics_nudge"};
constexpr std::array<std::string_view, 3> GATE_KEYS{"gather", "culture", "reveal"};
constexpr std::array<std::string_view, 7> TOUR_KEYS{"points",    "open",   "zones", "forbidden",
                                                    "objective", "ring_r", "stages"};

template <usize N>
u8 field_number(const std::array<std::string_view, N>& keys, std::string_view key) {
  return static_cast<u8>(std::find(keys.begin(), keys.end(), key) - keys.begin());
}

// Walks an object's members in their order: a member whose key `field_id`
// knows is handed to `read` with its field number, a known key met twice is
// refused, any other member is skipped with its value. Which fields were met.
template <usize N, class Read>
json::Result<std::array<bool, N>> read_known_keys(json::Value::Object& obj, const std::array<std::string_view, N>& keys,
                                                  u8 (*field_id)(std::string_view), Read&& read) {
  std::array<bool, N> seen{};
  for (auto& [key, value] : obj) {
    const u8 id = field_id(key);
    if (id >= N) continue;
    if (seen[id]) return json::fail(json::duplicate_field(keys[id]));
    seen[id] = true;
    WQ_CHECK(read(id, std::move(value)));
  }
  return seen;
}

// The switch of a field number, in declaration order.
bool& switch_of(Part3Off& p, u8 id) {
  switch (id) {
    case 0: return p.factory_lab;
    case 1: return p.heritage;
    case 2: return p.air_hostile;
    case 3: return p.sweeps;
    case 4: return p.focus_cargo;
    case 5: return p.contested;
    case 6: return p.air_pace;
    case 7: return p.nation_focus;
    default: return p.logistics_nudge;
  }
}

u32& phase_of(GateRules& g, u8 id) {
  switch (id) {
    case 0: return g.gather;
    case 1: return g.culture;
    default: return g.reveal;
  }
}

}  // namespace

u8 part3_off_field_id(std::string_view key) { return field_number(SWITCH_KEYS, key); }

json::Result<Part3Off> read_part3_off(json::Value&& v, json::Route route) {
  json::Value::Object* obj = v.as_object();
  // The array form, and the refusal of any other value, are the record's.
  if (obj == nullptr) return json::read_record<Part3Off>(std::move(v), route);
  Part3Off out;
  WQ_CHECK(read_known_keys(*obj, SWITCH_KEYS, part3_off_field_id, [&](u8 id, json::Value&& value) -> json::Result<void> {
    switch_of(out, id) = WQ_TRY(json::Codec<bool>::read(std::move(value), route));
    return {};
  }));
  return out;
}

json::Value write_part3_off(const Part3Off& p) { return json::RecordCodec<Part3Off>::to_value(p); }

u8 gate_rules_field_id(std::string_view key) { return field_number(GATE_KEYS, key); }

json::Result<GateRules> read_gate_rules(json::Value&& v, json::Route route) {
  json::Value::Object* obj = v.as_object();
  if (obj == nullptr) return json::read_record<GateRules>(std::move(v), route);
  GateRules out;
  const std::array<bool, 3> seen =
      WQ_TRY(read_known_keys(*obj, GATE_KEYS, gate_rules_field_id, [&](u8 id, json::Value&& value) -> json::Result<void> {
        phase_of(out, id) = WQ_TRY(json::Codec<u32>::read(std::move(value), route));
        return {};
      }));
  for (u8 id = 0; id < GATE_KEYS.size(); ++id) {
    if (!seen[id]) return json::fail(json::missing_field(GATE_KEYS[id]));
  }
  return out;
}

json::Value write_gate_rules(const GateRules& g) { return json::RecordCodec<GateRules>::to_value(g); }

namespace {

// Reads the value of one known key into its field.
json::Result<void> read_tour_field(Starts& out, u8 id, json::Value&& v, json::Route route) {
  switch (id) {
    case 0: out.points = WQ_TRY(json::Codec<std::vector<StartPoint>>::read(std::move(v), route)); break;
    case 1: out.open = WQ_TRY(json::Codec<std::vector<u8>>::read(std::move(v), route)); break;
    case 2: out.zones = WQ_TRY(json::Codec<std::vector<Zone>>::read(std::move(v), route)); break;
    case 3: out.forbidden = WQ_TRY(json::Codec<std::vector<Circle>>::read(std::move(v), route)); break;
    case 4: out.objective = WQ_TRY(json::Codec<std::optional<Position>>::read(std::move(v), route)); break;
    case 5: out.ring_r = WQ_TRY(json::Codec<std::optional<i32>>::read(std::move(v), route)); break;
    default: out.stages = WQ_TRY(json::Codec<std::vector<Stage>>::read(std::move(v), route)); break;
  }
  return {};
}

}  // namespace

u8 tour_field_id(std::string_view key) { return field_number(TOUR_KEYS, key); }

json::Result<Starts> read_starts(json::Value&& v, json::Route route) {
  json::Value::Object* obj = v.as_object();
  // The array form, and the refusal of any other value, are the record's.
  if (obj == nullptr) return json::read_record<Starts>(std::move(v), route);
  Starts out;
  WQ_CHECK(read_known_keys(*obj, TOUR_KEYS, tour_field_id, [&](u8 id, json::Value&& value) {
    return read_tour_field(out, id, std::move(value), route);
  }));
  return out;
}

json::Value write_tour_section(const Starts& s) { return json::RecordCodec<Starts>::to_value(s); }

json::Result<StartPoint> read_start_point(json::Value&& v, json::Route route) {
  return json::read_record<StartPoint>(std::move(v), route);
}
json::Result<Zone> read_zone(json::Value&& v, json::Route route) { return json::read_record<Zone>(std::move(v), route); }
json::Result<Stage> read_stage(json::Value&& v, json::Route route) { return json::read_record<Stage>(std::move(v), route); }

json::Value write_start_point(const StartPoint& p) { return json::RecordCodec<StartPoint>::to_value(p); }
json::Value write_zone(const Zone& z) { return json::RecordCodec<Zone>::to_value(z); }
json::Value write_stage(const Stage& s) { return json::RecordCodec<Stage>::to_value(s); }

}  // namespace wq::sim

namespace wq::json {

namespace {

template <class V>
Result<sim::Entry> entry_content(std::optional<Value>&& content, Route route) {
  return sim::Entry(WQ_TRY(struct_content<V>(std::move(content), route)));
}

}  // namespace

}  // namespace wq::json

namespace wq::sim {

// Every way of arrival has fields, so a bare name is refused (as a unit variant
// where a struct variant is expected).
json::Result<Entry> read_entry(json::Value&& v, json::Route route) {
  json::Tagged t = WQ_TRY(json::split_tagged(std::move(v)));
  if (t.name == "Door") return json::entry_content<Entry::Door>(std::move(t.content), route);
  if (t.name == "Island") return json::entry_content<Entry::Island>(std::move(t.content), route);
  if (t.name == "Landings") return json::entry_content<Entry::Landings>(std::move(t.content), route);
  if (t.name == "Drop") return json::entry_content<Entry::Drop>(std::move(t.content), route);
  return json::fail(json::unknown_variant(t.name, ENTRY_NAMES));
}

json::Value write_entry(const Entry& e) {
  return std::visit([&](const auto& v) { return json::tagged(e.name(), json::to_value(v)); }, e.value);
}

json::Result<Outsider> read_outsider(json::Value&& v, json::Route route) {
  return json::read_record<Outsider>(std::move(v), route);
}
json::Value write_outsider(const Outsider& o) { return json::RecordCodec<Outsider>::to_value(o); }

json::Result<Outsiders> read_outsiders(json::Value&& v, json::Route route) {
  return json::read_record<Outsiders>(std::move(v), route);
}
json::Value write_outsiders(const Outsiders& o) { return json::RecordCodec<Outsiders>::to_value(o); }

}  // namespace wq::sim

namespace wq::json {

Result<sim::Settings> Codec<sim::Settings>::read(Value&& v, Route route) {
  if (route == Route::Buffered) return sim::deserialize_settings(std::move(v));
  return read_record<sim::Settings>(std::move(v), route);
}
Value Codec<sim::Settings>::to_value(const sim::Settings& s) { return sim::serialize_settings(s); }

}  // namespace wq::json
