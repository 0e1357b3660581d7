#include "wq_sim/settings.h"

#include <tuple>

#include "wq_sim/variant_record.h"

#define F(member) field(#member, &S::member)

// Every field of every way of arrival is required, in both forms.
WQ_VARIANT_RECORD(Entry, Door, F(rings), F(divisor))
WQ_VARIANT_RECORD(Entry, Island, F(at), F(r), F(seed), F(divisor))
WQ_VARIANT_RECORD(Entry, Landings, F(count), F(r))
WQ_VARIANT_RECORD(Entry, Drop, F(pods), F(r), F(ring))

#undef F

namespace wq::sim {

json::Result<Settings> deserialize_settings(json::Value&& v) { return json::from_value<Settings>(std::move(v)); }

json::Result<Settings> deserialize_settings(const json::Value& v) { return json::from_value<Settings>(v); }

json::Value serialize_settings(const Settings& s) { return json::to_value(s); }

json::Result<Starts> read_starts(json::Value&& v) { return json::from_value<Starts>(std::move(v)); }

json::Value write_tour_section(const Starts& s) { return json::to_value(s); }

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
