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

constexpr std::array<std::string_view, 7> TOUR_KEYS{"points",    "open",   "zones", "forbidden",
                                                    "objective", "ring_r", "stages"};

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

u8 tour_field_id(std::string_view key) {
  const auto it = std::find(TOUR_KEYS.begin(), TOUR_KEYS.end(), key);
  return static_cast<u8>(it - TOUR_KEYS.begin());
}

json::Result<Starts> read_starts(json::Value&& v, json::Route route) {
  json::Value::Object* obj = v.as_object();
  // The array form, and the refusal of any other value, are the record's.
  if (obj == nullptr) return json::read_record<Starts>(std::move(v), route);
  Starts out;
  std::array<bool, TOUR_KEYS.size()> seen{};
  for (auto& [key, value] : *obj) {
    const u8 id = tour_field_id(key);
    if (id >= TOUR_KEYS.size()) continue;
    if (seen[id]) return json::fail(json::duplicate_field(TOUR_KEYS[id]));
    seen[id] = true;
    WQ_CHECK(read_tour_field(out, id, std::move(value), route));
  }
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

// Every way of arrival has fields, so a bare name is refused (as a unit variant
// where a struct variant is expected).
Result<sim::Entry> Codec<sim::Entry>::read(Value&& v, Route route) {
  Tagged t = WQ_TRY(split_tagged(std::move(v)));
  if (t.name == "Door") return entry_content<sim::Entry::Door>(std::move(t.content), route);
  if (t.name == "Island") return entry_content<sim::Entry::Island>(std::move(t.content), route);
  if (t.name == "Landings") return entry_content<sim::Entry::Landings>(std::move(t.content), route);
  if (t.name == "Drop") return entry_content<sim::Entry::Drop>(std::move(t.content), route);
  return fail(unknown_variant(t.name, sim::ENTRY_NAMES));
}

Value Codec<sim::Entry>::to_value(const sim::Entry& e) {
  return std::visit([&](const auto& v) { return tagged(e.name(), json::to_value(v)); }, e.value);
}

}  // namespace wq::json

namespace wq::json {

Result<sim::Settings> Codec<sim::Settings>::read(Value&& v, Route route) {
  if (route == Route::Buffered) return sim::deserialize_settings(std::move(v));
  return read_record<sim::Settings>(std::move(v), route);
}
Value Codec<sim::Settings>::to_value(const sim::Settings& s) { return sim::serialize_settings(s); }

}  // namespace wq::json
