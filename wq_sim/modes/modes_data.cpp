#include "wq_sim/modes/modes_data.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

#include <fmt/format.h>

#include "wq_base/json_codec.h"
#include "wq_sim/setup/maps.h"

namespace wq::sim::modes {

namespace {

using json::Value;
template <class T>
using JResult = json::Result<T>;

constexpr std::string_view FEWER = "fewer elements in array";
constexpr std::string_view POSITION = "an array of length 2";
constexpr std::string_view TUPLE = "a tuple of size 2";
constexpr std::string_view SEQUENCE = "a sequence";
constexpr std::string_view A_MAP = "a map";

// One field of a record: its key, whether it may be left out, and how its value
// is read into the record under construction.
struct FieldRule {
  std::string_view key;
  bool optional = false;
  std::function<JResult<void>(const Value&)> read;
};

// Reads a record whose fields `rules` lists in declaration order: an object by
// its keys (in the order the parsed object holds them), an array by position.
// `name` is the record's expecting text ("struct Flag"), `length` the text of a
// too short array. A record with a key table of its own gives `field_id`, which
// names the rule of a key (a number past the rules: a key to skip).
JResult<void> read_fields(const Value& v, std::string_view name, std::string_view length, std::span<const FieldRule> rules,
                          u8 (*field_id)(std::string_view) = nullptr) {
  if (const Value::Object* obj = v.as_object()) {
    std::vector<bool> seen(rules.size(), false);
    for (const auto& [key, value] : *obj) {
      if (field_id != nullptr) {
        const usize i = field_id(key);
        if (i >= rules.size()) continue;
        seen[i] = true;
        if (auto r = rules[i].read(value); !r) return r;
        continue;
      }
      for (usize i = 0; i < rules.size(); ++i) {
        if (rules[i].key != key) continue;
        seen[i] = true;
        if (auto r = rules[i].read(value); !r) return r;
        break;
      }
    }
    for (usize i = 0; i < rules.size(); ++i) {
      if (!seen[i] && !rules[i].optional) return json::fail(json::missing_field(rules[i].key));
    }
    return {};
  }
  if (const Value::Array* arr = v.as_array()) {
    for (usize i = 0; i < rules.size(); ++i) {
      if (i >= arr->size()) {
        if (!rules[i].optional) return json::fail(json::invalid_length(arr->size(), length));
        continue;
      }
      if (auto r = rules[i].read((*arr)[i]); !r) return r;
    }
    if (arr->size() > rules.size()) return json::fail(json::invalid_length(arr->size(), FEWER));
    return {};
  }
  return json::fail(json::invalid_type(json::describe(v), name));
}

// The rule that stores the value read by `reader` into `slot`.
template <class T, class Reader>
FieldRule into(std::string_view key, T& slot, Reader reader, bool optional = false) {
  return FieldRule{key, optional, [&slot, reader](const Value& v) -> JResult<void> {
                     auto r = reader(v);
                     if (!r) return json::fail(std::move(r).error());
                     slot = std::move(*r);
                     return {};
                   }};
}

template <class T>
JResult<T> read_scalar(const Value& v) {
  return json::Codec<T>::read(Value(v), json::Route::Buffered);
}

template <class T, class Reader>
JResult<std::vector<T>> read_list(const Value& v, Reader reader) {
  const Value::Array* arr = v.as_array();
  if (!arr) return json::fail(json::invalid_type(json::describe(v), SEQUENCE));
  std::vector<T> out;
  out.reserve(arr->size());
  for (const Value& item : *arr) {
    auto r = reader(item);
    if (!r) return json::fail(std::move(r).error());
    out.push_back(std::move(*r));
  }
  return out;
}

// An [x, y] pair; `what` is its expecting text.
JResult<Position> read_pair(const Value& v, std::string_view what) {
  const Value::Array* arr = v.as_array();
  if (!arr) return json::fail(json::invalid_type(json::describe(v), what));
  std::array<i32, 2> xy{};
  for (usize i = 0; i < 2; ++i) {
    if (i >= arr->size()) return json::fail(json::invalid_length(arr->size(), what));
    xy[i] = WQ_TRY(read_scalar<i32>((*arr)[i]));
  }
  if (arr->size() > 2) return json::fail(json::invalid_length(arr->size(), FEWER));
  return Position{xy[0], xy[1]};
}

JResult<Ring> read_ring(const Value& v) { return read_list<Position>(v, read_position); }
JResult<Ring> read_mountain(const Value& v) {
  return read_list<Position>(v, [](const Value& p) { return read_pair(p, TUPLE); });
}

template <class K, class V, class Reader>
JResult<std::map<K, V>> read_keyed(const Value& v, u32 max, Reader reader) {
  const Value::Object* obj = v.as_object();
  if (!obj) return json::fail(json::invalid_type(json::describe(v), A_MAP));
  std::map<K, V> out;
  for (const auto& [key, value] : *obj) {
    const u32 k = WQ_TRY(read_side_key(key, max));
    out.insert_or_assign(static_cast<K>(k), WQ_TRY(reader(value)));
  }
  return out;
}

// A JSON number with nothing around it: '-'? int frac? exp?; false for any other text.
bool is_json_number(std::string_view s) {
  usize i = 0;
  const auto digit = [&s](usize k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
  if (i < s.size() && s[i] == '-') ++i;
  if (!digit(i)) return false;
  if (s[i] == '0') {
    ++i;
  } else {
    while (digit(i)) ++i;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!digit(i)) return false;
    while (digit(i)) ++i;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digit(i)) return false;
    while (digit(i)) ++i;
  }
  return i == s.size();
}

JResult<u8> read_u8(const Value& v) { return read_scalar<u8>(v); }
JResult<std::string> read_text(const Value& v) { return read_scalar<std::string>(v); }
JResult<i32> read_i32(const Value& v) { return read_scalar<i32>(v); }

// A record given as null is absent here.
template <class T, class Reader>
auto nullable(Reader reader) {
  return [reader](const Value& v) -> JResult<std::optional<T>> {
    if (v.is_null()) return std::optional<T>();
    return std::optional<T>(WQ_TRY(reader(v)));
  };
}

JResult<Circle> read_circle_as(const Value& v, std::string_view name, std::string_view length) {
  Circle c;
  const FieldRule rules[] = {into("at", c.at, read_position), into("r", c.r, read_i32)};
  WQ_CHECK(read_fields(v, name, length, rules));
  return c;
}

JResult<Circle> read_circle_at(const Value& v) { return read_circle_as(v, "struct CircleAt", "struct CircleAt with 2 elements"); }

// A named tile: the mode places' `Point` and the neighbours' `PlaceAt` alike.
JResult<Point> read_point_as(const Value& v, std::string_view name, std::string_view length) {
  Point p;
  const FieldRule rules[] = {into("name", p.name, read_text), into("at", p.at, read_position)};
  WQ_CHECK(read_fields(v, name, length, rules));
  return p;
}

JResult<Point> read_place_at(const Value& v) { return read_point_as(v, "struct PlaceAt", "struct PlaceAt with 2 elements"); }

JResult<DoorAt> read_door(const Value& v) {
  DoorAt d;
  const FieldRule rules[] = {
      into("name", d.name, read_text),
      into("flag", d.flag, read_text),
      into("cantons", d.cantons, [](const Value& c) { return read_list<std::string>(c, read_text); }, true),
      into("rings", d.rings, [](const Value& c) { return read_list<Ring>(c, read_ring); }),
      into("places", d.places, [](const Value& c) { return read_list<Point>(c, read_place_at); }, true)};
  WQ_CHECK(read_fields(v, "struct DoorAt", "struct DoorAt with 5 elements", rules));
  return d;
}

JResult<AtlantisAt> read_atlantis(const Value& v) {
  AtlantisAt a;
  const FieldRule rules[] = {into("name", a.name, read_text), into("flag", a.flag, read_text),
                             into("at", a.at, read_position), into("r", a.r, read_i32),
                             into("seed", a.seed, read_scalar<u64>, true)};
  WQ_CHECK(read_fields(v, "struct AtlantisAt", "struct AtlantisAt with 5 elements", rules));
  return a;
}

JResult<AliensAt> read_aliens(const Value& v) {
  AliensAt a;
  const FieldRule rules[] = {into("name", a.name, read_text), into("flag", a.flag, read_text),
                             into("landings", a.landings, read_scalar<u32>), into("r", a.r, read_i32)};
  WQ_CHECK(read_fields(v, "struct AliensAt", "struct AliensAt with 4 elements", rules));
  return a;
}

JResult<MoonAt> read_moon(const Value& v) {
  MoonAt m;
  const FieldRule rules[] = {into("name", m.name, read_text), into("flag", m.flag, read_text),
                             into("pods", m.pods, read_scalar<u32>), into("r", m.r, read_i32),
                             into("ring", m.ring, read_i32)};
  WQ_CHECK(read_fields(v, "struct MoonAt", "struct MoonAt with 5 elements", rules));
  return m;
}

JResult<std::vector<Point>> read_points(const Value& v) { return read_list<Point>(v, read_point); }

}  // namespace

bool is_empty(const ModesData& d) {
  return !d.flag && !d.whiteout && d.sides.empty() && !d.vs_ai && d.stages.empty() && d.doomsday_free_starts.empty() &&
         !d.neighbours;
}

JResult<Position> read_position(const Value& v) { return read_pair(v, POSITION); }

JResult<u32> read_side_key(std::string_view text, u32 max) {
  const bool starts_right = !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '-');
  if (!starts_right || !is_json_number(text)) {
    return json::fail(json::Error{json::ErrorKind::InvalidValue, "invalid value: expected key to be a number in quotes"});
  }
  Value number = WQ_TRY(json::parse_tree(text));
  if (max == 255) return WQ_TRY(read_u8(number));
  return read_scalar<u32>(number);
}

JResult<Point> read_point(const Value& v) { return read_point_as(v, "struct Point", "struct Point with 2 elements"); }

JResult<Named> read_named(const Value& v) {
  Named n;
  const FieldRule rules[] = {into("name", n.name, read_text), into("at", n.at, read_position), into("r", n.r, read_i32)};
  WQ_CHECK(read_fields(v, "struct Named", "struct Named with 3 elements", rules));
  return n;
}

JResult<OpenMap> read_open_map(const Value& v) {
  return read_keyed<u32, std::vector<u8>>(v, UINT32_MAX, [](const Value& l) { return read_list<u8>(l, read_u8); });
}

JResult<Flag> read_flag(const Value& v) {
  Flag f;
  const FieldRule rules[] = {into("pass", f.pass, read_position), into("points", f.points, read_points),
                             into("open", f.open, read_open_map, true)};
  WQ_CHECK(read_fields(v, "struct Flag", "struct Flag with 3 elements", rules));
  return f;
}

JResult<Whiteout> read_whiteout(const Value& v) {
  Whiteout w;
  const FieldRule rules[] = {into("eye", w.eye, read_position), into("r", w.r, read_i32),
                             into("points", w.points, read_points), into("open", w.open, read_open_map, true)};
  WQ_CHECK(read_fields(v, "struct Whiteout", "struct Whiteout with 4 elements", rules));
  return w;
}

JResult<Circle> read_circle(const Value& v) { return read_circle_as(v, "struct Circle", "struct Circle with 2 elements"); }

JResult<SidesMap> read_sides(const Value& v) {
  return read_keyed<u8, std::vector<Circle>>(v, 255, [](const Value& l) { return read_list<Circle>(l, read_circle); });
}

JResult<std::vector<Named>> read_stages(const Value& v) { return read_list<Named>(v, read_named); }

JResult<std::vector<u8>> read_small_numbers(const Value& v) { return read_list<u8>(v, read_u8); }

JResult<NeighboursData> read_neighbours_data(const Value& v) {
  NeighboursData n;
  const FieldRule rules[] = {
      into("doors", n.doors, [](const Value& d) { return read_list<DoorAt>(d, read_door); }, true),
      into("mountains", n.mountains, [](const Value& m) { return read_list<Ring>(m, read_mountain); }, true),
      into("sides", n.sides,
           [](const Value& s) {
             return read_keyed<u8, std::vector<Circle>>(s, 255, [](const Value& l) { return read_list<Circle>(l, read_circle_at); });
           },
           true),
      into("vs_ai", n.vs_ai, nullable<Circle>(read_circle_at), true),
      into("atlantis", n.atlantis, nullable<AtlantisAt>(read_atlantis), true),
      into("aliens", n.aliens, nullable<AliensAt>(read_aliens), true),
      into("moon", n.moon, nullable<MoonAt>(read_moon), true)};
  WQ_CHECK(read_fields(v, "struct NeighboursData", "struct NeighboursData with 7 elements", rules, modes_extras_field_id));
  return n;
}

ModesData read_map_modes(std::string_view text, std::string_view map, const WarnLine& warn, std::string_view file) {
  ModesData out;
  const std::string name = file.empty() ? fmt::format("{}/modes.json", map) : std::string(file);
  auto parsed = json::parse_tree(text);
  if (!parsed) {
    if (warn) warn(fmt::format("{} is not readable ({}); free starts on this map", name, parsed.error().to_string()));
    return out;
  }
  if (!parsed->is_object()) return out;
  // Each reader refuses a value of the wrong JSON kind with its own error, null included.
  const auto store = [](auto& slot, auto reader) {
    return std::function<JResult<void>(const Value&)>([&slot, reader](const Value& v) -> JResult<void> {
      slot = WQ_TRY(reader(v));
      return {};
    });
  };
  const std::array<std::pair<std::string_view, std::function<JResult<void>(const Value&)>>, 7> sections{{
      {"flag", store(out.flag, read_flag)},
      {"whiteout", store(out.whiteout, read_whiteout)},
      {"sides", store(out.sides, read_sides)},
      {"vs_ai", store(out.vs_ai, read_circle)},
      {"stages", store(out.stages, read_stages)},
      {"doomsday_free_starts", store(out.doomsday_free_starts, read_small_numbers)},
      {"neighbours", store(out.neighbours, read_neighbours_data)},
  }};
  for (const auto& [key, read] : sections) {
    const Value* value = parsed->find(key);
    if (value == nullptr) continue;
    if (auto r = read(*value); !r && warn) {
      warn(fmt::format("{}: the \"{}\" section is not readable ({}); that mode keeps free starts", name, key,
                       r.error().to_string()));
    }
  }
  return out;
}

// ---------------------------------------------------------------- builders

i32 grid_divisor(u32 grid) { return grid == 0 ? 1 : grid == 1 ? 2 : 4; }

std::vector<Point> scale_named_points(const std::vector<Point>& points, i32 divisor) {
  std::vector<Point> out;
  out.reserve(points.size());
  for (const Point& p : points) out.push_back(Point{p.name, Position{p.at.x / divisor, p.at.y / divisor}});
  return out;
}

std::vector<Point> scale_points(const std::vector<Point>& points, i32 divisor) {
  return scale_named_points(points, divisor);
}

std::vector<u8> valid_point_indexes(const std::vector<u8>& indexes, usize points) {
  std::vector<u8> out;
  for (const u8 index : indexes)
    if (index < points) out.push_back(index);
  return out;
}

void replace_keyed_change(std::vector<KeyedChange>& changes, const KeyedChange& change) {
  std::erase_if(changes, [&](const KeyedChange& c) {
    return c.kind == change.kind && (change.kind != 1 || c.number == change.number);
  });
  changes.push_back(change);
}

Starts mode_point_set(u32 realms, i32 divisor, const std::vector<Point>& points, const OpenMap& lists) {
  // 1. The list of the count, else of the smallest count above it, else of the largest.
  const std::vector<u8>* picked = nullptr;
  if (!lists.empty()) {
    auto it = lists.lower_bound(realms);
    if (it == lists.end()) it = std::prev(lists.end());
    picked = &it->second;
  }
  // 2–4. The scaled points and the indexes of those that exist.
  Starts s;
  for (const Point& p : scale_points(points, divisor)) s.points.push_back(StartPoint{p.at.x, p.at.y, p.name});
  if (picked) s.open = valid_point_indexes(*picked, points.size());
  return s;
}

std::vector<Stage> scale_tour_zones(const std::vector<Named>& zones, i32 divisor) {
  std::vector<Stage> out;
  out.reserve(zones.size());
  for (const Named& n : zones) out.push_back(Stage{n.name, n.at.x / divisor, n.at.y / divisor, n.r / divisor});
  return out;
}

std::optional<Starts> mode_places_by_detail(const ModesData& data, Mode mode, i32 seats, u32 grid) {
  const i32 d = grid_divisor(grid);
  switch (mode) {
    case Mode::Whiteout: {
      if (!data.whiteout || data.whiteout->points.empty()) return std::nullopt;
      const Whiteout& w = *data.whiteout;
      Starts s = mode_point_set(static_cast<u32>(std::max(seats, 0)), d, w.points, w.open);
      s.objective = Position{w.eye.x / d, w.eye.y / d};
      s.ring_r = w.r / d;
      return s;
    }
    case Mode::CaptureTheFlag: {
      if (!data.flag || data.flag->points.empty()) return std::nullopt;
      const Flag& f = *data.flag;
      Starts s = mode_point_set(static_cast<u32>(std::max(seats, 0)), d, f.points, f.open);
      s.objective = Position{f.pass.x / d, f.pass.y / d};
      return s;
    }
    case Mode::TourDeSuisse: {
      if (data.stages.empty()) return std::nullopt;
      Starts s;
      s.stages = scale_tour_zones(data.stages, d);
      return s;
    }
    case Mode::Classic:
    case Mode::Doomsday:
    case Mode::Neighbours:
      break;
  }
  return std::nullopt;
}

bool neighbours_bring_invaders(const NeighboursData& data) { return !data.doors.empty() || data.atlantis.has_value(); }

std::optional<NeighboursPlan> neighbours_plan(const NeighboursData& data, u32 arrival, bool peace_on_arrival,
                                              u32 grid) {
  using Neighbour = NeighboursPlan::NeighbourEntry;
  if (!neighbours_bring_invaders(data)) return std::nullopt;
  const i32 scale = grid_divisor(grid);
  const auto entry = [](const std::string& name, const std::string& flag, Neighbour::Kind kind, u64 tick) {
    return Neighbour{.name = name, .flag = flag, .places = {}, .kind = std::move(kind), .tick = tick};
  };
  NeighboursPlan plan;
  if (!data.doors.empty()) {
    for (const DoorAt& door : data.doors) {
      // A canton is named, not given by its tiles: no tile to pick its centre from.
      Neighbour::Custom custom{.centres = std::vector<std::pair<u32, u32>>(door.cantons.size(), {0, 0}),
                               .scale = scale};
      Neighbour e = entry(door.name, door.flag, std::move(custom), 0);
      for (const Point& p : door.places) e.places.push_back(p.at);
      plan.entries.push_back(std::move(e));
    }
  } else {
    const AtlantisAt& a = *data.atlantis;
    plan.entries.push_back(entry(a.name, a.flag, Neighbour::Atlantis{a.at, a.seed, a.r, scale}, 0));
    if (data.aliens) {
      const AliensAt& x = *data.aliens;
      plan.entries.push_back(entry(x.name, x.flag, Neighbour::Aliens{x.landings, std::max(x.r / scale, 1)}, 3000));
    }
    if (data.moon) {
      const MoonAt& m = *data.moon;
      const Neighbour::Moon pods{m.pods, std::max(m.r / scale, 1), std::max(m.ring / scale, 1)};
      plan.entries.push_back(entry(m.name, m.flag, pods, 6000));
    }
  }
  plan.point_lists = data.mountains;
  plan.list_scale = data.mountains.empty() ? 0 : static_cast<u32>(scale);
  plan.arrival = arrival;
  plan.peace_on_arrival = peace_on_arrival;
  return plan;
}

std::optional<Outsiders> outsiders_plan(const NeighboursData& data, u32 arrival_ticks, bool brutal, u32 grid) {
  using Neighbour = NeighboursPlan::NeighbourEntry;
  // The peace-on-arrival choice travels in the settings beside the block.
  const std::optional<NeighboursPlan> plan = neighbours_plan(data, arrival_ticks, false, grid);
  if (!plan) return std::nullopt;
  Outsiders block;
  block.arrival_ticks = plan->arrival;
  block.strength = brutal ? Strength::Brutal : Strength::Scaled;
  block.walls = plan->point_lists;
  block.wall_divisor = static_cast<i32>(plan->list_scale);
  for (usize k = 0; k < plan->entries.size(); ++k) {
    const Neighbour& e = plan->entries[k];
    Outsider o{.name = e.name, .flag = e.flag, .after_ticks = static_cast<u32>(e.tick), .how = {}, .places = e.places};
    if (const auto* c = std::get_if<Neighbour::Custom>(&e.kind)) {
      // The doors come first and in their order: entry k is door k, whose
      // outlines the plan does not carry.
      o.how = Entry::Door{data.doors[k].rings, c->scale};
    } else if (const auto* a = std::get_if<Neighbour::Atlantis>(&e.kind)) {
      o.how = Entry::Island{a->at, a->r, a->seed, a->scale};
    } else if (const auto* x = std::get_if<Neighbour::Aliens>(&e.kind)) {
      o.how = Entry::Landings{x->landings, x->r};
    } else if (const auto* m = std::get_if<Neighbour::Moon>(&e.kind)) {
      o.how = Entry::Drop{m->pods, m->r, m->ring};
    }
    block.cast.push_back(std::move(o));
  }
  return block;
}

}  // namespace wq::sim::modes
