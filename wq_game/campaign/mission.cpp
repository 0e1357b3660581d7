#include "wq_game/campaign/mission.h"

#include <array>
#include <functional>
#include <limits>

#include <fmt/format.h>

#include "wq_base/json.h"

namespace wq::game {

namespace {

using json::Value;

// A read error on its way up: the sentence and the path of the field it was found in.
struct Fault {
  std::string path;
  std::string message;
};
template <class T>
using Got = tl::expected<T, Fault>;
tl::unexpected<Fault> fault(std::string message) { return tl::unexpected(Fault{"", std::move(message)}); }
// Prefixes the path of an error that travels up through a field.
template <class T>
Got<T> within(std::string_view step, Got<T> got) {
  if (!got) {
    Fault f = std::move(got.error());
    if (f.path.empty() || f.path.front() == '[') f.path = std::string(step) + f.path;
    else f.path = std::string(step) + "." + f.path;
    return tl::unexpected(std::move(f));
  }
  return got;
}

Got<std::string> text_of(const Value& v) {
  if (const std::string* s = v.as_string()) return *s;
  return fault(fmt::format("expected a string, found {}", json::describe(v)));
}
Got<bool> flag_of(const Value& v) {
  if (const bool* b = v.as_bool()) return *b;
  return fault(fmt::format("expected a boolean, found {}", json::describe(v)));
}
template <class N>
Got<N> whole_of(const Value& v) {
  const json::Number* n = v.as_number();
  if (!n || n->kind != json::Number::Kind::PosInt || n->u > std::numeric_limits<N>::max())
    return fault(fmt::format("expected a whole number from 0 to {}, found {}", std::numeric_limits<N>::max(),
                             json::describe(v)));
  return static_cast<N>(n->u);
}
Got<i32> signed_of(const Value& v) {
  const json::Number* n = v.as_number();
  if (n && n->kind == json::Number::Kind::PosInt && n->u <= static_cast<u64>(std::numeric_limits<i32>::max()))
    return static_cast<i32>(n->u);
  if (n && n->kind == json::Number::Kind::NegInt && n->i >= std::numeric_limits<i32>::min()) return static_cast<i32>(n->i);
  return fault(fmt::format("expected a 32-bit whole number, found {}", json::describe(v)));
}
template <class T, class F>
Got<std::vector<T>> list_of(const Value& v, F&& item) {
  const Value::Array* a = v.as_array();
  if (!a) return fault(fmt::format("expected a list, found {}", json::describe(v)));
  std::vector<T> out;
  for (usize i = 0; i < a->size(); ++i) {
    Got<T> got = within(fmt::format("[{}]", i), Got<T>(item((*a)[i])));
    if (!got) return tl::unexpected(std::move(got.error()));
    out.push_back(std::move(*got));
  }
  return out;
}
Got<std::vector<u8>> bytes_of(const Value& v) { return list_of<u8>(v, whole_of<u8>); }
Got<std::vector<std::string>> texts_of(const Value& v) { return list_of<std::string>(v, text_of); }
Got<sim::Cond> cond_of(const Value& v) {
  json::Result<sim::Cond> c = sim::read_cond(Value(v));
  if (!c) return fault(c.error().to_string());
  return std::move(*c);
}

Got<sim::Scenario> scenario_of(const Value& v) {
  json::Result<sim::Scenario> s = sim::read_scenario(Value(v));
  if (!s) return fault(s.error().to_string());
  return std::move(*s);
}

// Walks an object's keys: each known key once, an unknown or repeated key refused.
class Fields {
 public:
  using Reader = std::function<Got<bool>(const Value&)>;
  Fields& on(std::string_view key, Reader r) {
    readers_.push_back({key, std::move(r)});
    return *this;
  }
  template <class T, class F>
  Fields& put(std::string_view key, T& out, F&& read) {
    return on(key, [&out, read](const Value& v) -> Got<bool> {
      auto got = read(v);
      if (!got) return tl::unexpected(std::move(got.error()));
      out = std::move(*got);
      return true;
    });
  }
  Got<void> run(const Value& v, std::span<const std::string_view> required = {}) {
    const Value::Object* o = v.as_object();
    if (!o) return fault(fmt::format("expected an object, found {}", json::describe(v)));
    std::vector<std::string_view> seen;
    // Named members, not structured bindings: clang++ 14 cannot capture those.
    for (const auto& member : *o) {
      const std::string& key = member.first;
      const Value& value = member.second;
      auto it = std::find_if(readers_.begin(), readers_.end(), [&key](const auto& r) { return r.first == key; });
      if (it == readers_.end()) return fault(fmt::format("unknown field `{}`", key));
      if (std::find(seen.begin(), seen.end(), it->first) != seen.end())
        return fault(fmt::format("duplicate field `{}`", key));
      seen.push_back(it->first);
      Got<bool> got = within(key, it->second(value));
      if (!got) return tl::unexpected(std::move(got.error()));
    }
    for (std::string_view key : required)
      if (std::find(seen.begin(), seen.end(), key) == seen.end()) return fault(fmt::format("missing field `{}`", key));
    return {};
  }

 private:
  std::vector<std::pair<std::string_view, Reader>> readers_;
};

// A tagged value: a bare name, or an object of one key naming the variant.
struct Tag {
  std::string name;
  const Value* content = nullptr;
};
Got<Tag> tag_of(const Value& v) {
  if (const std::string* s = v.as_string()) return Tag{*s, nullptr};
  const Value::Object* o = v.as_object();
  if (o && o->size() == 1) return Tag{o->front().first, &o->front().second};
  return fault(fmt::format("expected a variant name or an object of one key, found {}", json::describe(v)));
}
Got<void> no_content(const Tag& t) {
  if (t.content && !t.content->is_null()) return fault(fmt::format("`{}` takes no value", t.name));
  return {};
}
Got<const Value*> content(const Tag& t) {
  if (!t.content) return fault(fmt::format("`{}` needs a value", t.name));
  return t.content;
}
Got<void> unknown_tag(const Tag& t, std::string_view expected) {
  return fault(fmt::format("unknown variant `{}`, expected one of {}", t.name, expected));
}

constexpr std::array<std::string_view, EVENT_FACT_KINDS> KIND_NAMES{
    "SpawnPhaseEnded",   "AttackStarted",  "AttackEnded",    "PlayerConquered", "Encircled",        "UnitBuilt",
    "UnitUpgraded",      "UnitCaptured",   "UnitDestroyed",  "TrainArrived",    "ResearchStarted",  "WarheadDelivered",
    "FlightHit",         "TradeCompleted", "BoatLaunched",   "BoatLanded",      "WarshipOrdered",   "ResearchDone",
    "NukeLaunched",      "NukeExploded",   "NukeIntercepted", "AllianceRequested", "AllianceFormed", "AllianceBroken",
    "Embargo",           "Donation",       "Surrendered",    "LastStand",       "Refused"};

Got<RealmMatch> realm_match_of(const Value& v) {
  Got<Tag> t = tag_of(v);
  if (!t) return tl::unexpected(std::move(t.error()));
  if (t->name == "Player" || t->name == "Any") {
    if (Got<void> c = no_content(*t); !c) return tl::unexpected(std::move(c.error()));
    return RealmMatch{t->name == "Player" ? RealmMatch::Player : RealmMatch::Any, 0};
  }
  if (t->name == "Seat") {
    Got<const Value*> c = content(*t);
    if (!c) return tl::unexpected(std::move(c.error()));
    Got<u16> seat = within("Seat", whole_of<u16>(**c));
    if (!seat) return tl::unexpected(std::move(seat.error()));
    return RealmMatch{RealmMatch::Seat, *seat};
  }
  if (Got<void> u = unknown_tag(*t, "`Player`, `Seat`, `Any`"); !u) return tl::unexpected(std::move(u.error()));
  return RealmMatch{};
}

Got<EventPattern> pattern_of(const Value& v) {
  EventPattern p;
  bool kind_seen = false;
  Fields f;
  f.on("kind", [&](const Value& k) -> Got<bool> {
    Got<std::string> name = text_of(k);
    if (!name) return tl::unexpected(std::move(name.error()));
    auto it = std::find(KIND_NAMES.begin(), KIND_NAMES.end(), *name);
    if (it == KIND_NAMES.end()) return fault(fmt::format("unknown event kind `{}`", *name));
    p.kind = static_cast<EventKind>(it - KIND_NAMES.begin());
    kind_seen = true;
    return true;
  });
  f.put("actor", p.actor, realm_match_of).put("other", p.other, realm_match_of);
  f.put("unit_kind", p.unit_kind, whole_of<u8>).put("tech", p.tech, whole_of<u8>);
  f.on("text", [&](const Value& t) -> Got<bool> {
    Got<std::string> s = text_of(t);
    if (!s) return tl::unexpected(std::move(s.error()));
    p.text = std::move(*s);
    return true;
  });
  f.on("near", [&](const Value& n) -> Got<bool> {
    PatternNear near;
    Fields g;
    g.put("x", near.x, signed_of).put("y", near.y, signed_of).put("radius", near.radius, whole_of<u32>);
    static constexpr std::array<std::string_view, 3> req{"x", "y", "radius"};
    if (Got<void> r = g.run(n, req); !r) return tl::unexpected(std::move(r.error()));
    p.near = near;
    return true;
  });
  static constexpr std::array<std::string_view, 1> req{"kind"};
  if (Got<void> r = f.run(v, req); !r) return tl::unexpected(std::move(r.error()));
  (void)kind_seen;
  return p;
}

Got<std::vector<EventPattern>> patterns_of(const Value& v) { return list_of<EventPattern>(v, pattern_of); }

Got<CondCount> cond_count_of(const Value& v) {
  CondCount c;
  Fields f;
  f.put("conds", c.conds, [](const Value& l) { return list_of<sim::Cond>(l, cond_of); });
  f.put("n", c.n, whole_of<u32>);
  if (Got<void> r = f.run(v); !r) return tl::unexpected(std::move(r.error()));
  return c;
}

Got<StorySpec> story_of(const Value& v) {
  const Value* card = v.find("card");
  if (!card) {
    StoryLineSpec l;
    Fields f;
    f.put("speaker", l.speaker, text_of).put("text", l.text, text_of);
    f.put("touch_text", l.touch_text, text_of).put("sound", l.sound, text_of);
    f.put("tip", l.tip, flag_of).put("call", l.call, flag_of).put("mood", l.mood, whole_of<u8>);
    f.put("now", l.now, flag_of);
    f.on("layout", [&](const Value& b) -> Got<bool> {
      Got<u8> n = whole_of<u8>(b);
      if (!n) return tl::unexpected(std::move(n.error()));
      if (*n > 2) return fault("expected 0 (desktop), 1 (touch) or 2 (both)");
      l.layout = *n;
      return true;
    });
    static constexpr std::array<std::string_view, 2> req{"speaker", "text"};
    if (Got<void> r = f.run(v, req); !r) return tl::unexpected(std::move(r.error()));
    return StorySpec{l};
  }
  Got<std::string> kind = within("card", text_of(*card));
  if (!kind) return tl::unexpected(std::move(kind.error()));
  std::string ignored;
  Fields f;
  f.put("card", ignored, text_of);
  CardContent c;
  if (*kind == "medal") {
    cards::Medal m;
    f.put("title", m.title, text_of).put("line", m.line, text_of);
    if (Got<void> r = f.run(v); !r) return tl::unexpected(std::move(r.error()));
    c = m;
  } else if (*kind == "intertitle" || *kind == "poster") {
    std::string text;
    f.put("text", text, text_of);
    if (Got<void> r = f.run(v); !r) return tl::unexpected(std::move(r.error()));
    if (*kind == "poster") c = cards::Poster{text};
    else c = cards::Intertitle{text};
  } else if (*kind == "paper") {
    cards::Paper p;
    f.put("masthead", p.masthead, text_of).put("headline", p.headline, text_of).put("deck", p.deck, text_of);
    f.put("cue", p.cue, text_of);
    if (Got<void> r = f.run(v); !r) return tl::unexpected(std::move(r.error()));
    c = p;
  } else if (*kind == "election") {
    cards::Election e;
    f.put("rows", e.rows, [](const Value& l) {
      return list_of<std::pair<std::string, std::string>>(l, [](const Value& row) -> Got<std::pair<std::string, std::string>> {
        const Value::Array* a = row.as_array();
        if (!a || a->size() != 2 || !(*a)[0].is_string() || !(*a)[1].is_string())
          return fault("expected a row of two strings");
        return std::pair{*(*a)[0].as_string(), *(*a)[1].as_string()};
      });
    });
    f.put("cue", e.cue, text_of);
    if (Got<void> r = f.run(v); !r) return tl::unexpected(std::move(r.error()));
    c = e;
  } else if (*kind == "still") {
    cards::Still s;
    f.put("key", s.key, text_of).put("caption", s.caption, text_of);
    f.put("cue", s.cue, text_of);
    if (Got<void> r = f.run(v); !r) return tl::unexpected(std::move(r.error()));
    c = s;
  } else {
    return tl::unexpected(Fault{"card", fmt::format("unknown card `{}`, expected one of `medal`, `intertitle`, "
                                                    "`paper`, `poster`, `election`, `still`",
                                                    *kind)});
  }
  return StorySpec{c};
}

Got<std::vector<StorySpec>> stories_of(const Value& v) { return list_of<StorySpec>(v, story_of); }

template <class Out>
Got<Out> wrap(auto got) {
  if (!got) return tl::unexpected(std::move(got.error()));
  return Out{std::move(*got)};
}

Got<TriggerWhen> trigger_when_of(const Value& v) {
  Got<Tag> t = tag_of(v);
  if (!t) return tl::unexpected(std::move(t.error()));
  const std::string& n = t->name;
  auto bare = [&](auto variant) -> Got<TriggerWhen> {
    if (Got<void> c = no_content(*t); !c) return tl::unexpected(std::move(c.error()));
    return TriggerWhen{variant};
  };
  if (n == "LastStandOpen") return bare(when::LastStandOpen{});
  if (n == "Reminder") return bare(when::Reminder{});
  if (n == "AttackStalled") return bare(when::AttackStalled{});
  if (n == "ArmyFull") return bare(when::ArmyFull{});
  static constexpr std::array<std::string_view, 9> with_value{"Cond",       "Event",   "AtSecs",  "LandBelowBeat", "Refused",
                                                              "AnyEvent",   "AttackWeak", "AtLeast", "HeldFor"};
  if (std::find(with_value.begin(), with_value.end(), n) == with_value.end()) {
    Got<void> u = unknown_tag(*t, "`Cond`, `Event`, `AtSecs`, `LandBelowBeat`, `LastStandOpen`, `Refused`, "
                                  "`Reminder`, `AnyEvent`, `AttackStalled`, `AttackWeak`, `AtLeast`, `HeldFor`, "
                                  "`ArmyFull`");
    return tl::unexpected(std::move(u.error()));
  }
  Got<const Value*> c = content(*t);
  if (!c) return tl::unexpected(std::move(c.error()));
  const Value& x = **c;
  Got<TriggerWhen> out = [&]() -> Got<TriggerWhen> {
    if (n == "Cond") return wrap<TriggerWhen>(cond_of(x));
    if (n == "Event") return wrap<TriggerWhen>(pattern_of(x));
    if (n == "AtSecs") return wrap<TriggerWhen>(whole_of<u32>(x).map([](u32 s) { return when::AtSecs{s}; }));
    if (n == "Refused") return wrap<TriggerWhen>(text_of(x).map([](std::string s) { return when::Refused{std::move(s)}; }));
    if (n == "AnyEvent")
      return wrap<TriggerWhen>(patterns_of(x).map([](std::vector<EventPattern> p) { return when::AnyEvent{std::move(p)}; }));
    if (n == "AttackWeak") return wrap<TriggerWhen>(whole_of<u32>(x).map([](u32 p) { return when::AttackWeak{p}; }));
    if (n == "AtLeast") return wrap<TriggerWhen>(cond_count_of(x));
    if (n == "LandBelowBeat") {
      when::LandBelowBeat b;
      Fields f;
      f.put("beat", b.beat, text_of).put("permille", b.permille, whole_of<u32>);
      static constexpr std::array<std::string_view, 2> req{"beat", "permille"};
      if (Got<void> r = f.run(x, req); !r) return tl::unexpected(std::move(r.error()));
      return TriggerWhen{b};
    }
    if (n == "HeldFor") {
      when::HeldFor h;
      Fields f;
      f.put("cond", h.cond, cond_of).put("secs", h.secs, whole_of<u32>);
      static constexpr std::array<std::string_view, 2> req{"cond", "secs"};
      if (Got<void> r = f.run(x, req); !r) return tl::unexpected(std::move(r.error()));
      return TriggerWhen{h};
    }
    if (Got<void> u = unknown_tag(*t, "`Cond`, `Event`, `AtSecs`, `LandBelowBeat`, `LastStandOpen`, `Refused`, "
                                      "`Reminder`, `AnyEvent`, `AttackStalled`, `AttackWeak`, `AtLeast`, `HeldFor`, "
                                      "`ArmyFull`");
        !u)
      return tl::unexpected(std::move(u.error()));
    return TriggerWhen{};
  }();
  return within(n, std::move(out));
}

Got<GoalWhen> goal_when_of(const Value& v) {
  Got<Tag> t = tag_of(v);
  if (!t) return tl::unexpected(std::move(t.error()));
  const std::string& n = t->name;
  if (n != "Cond" && n != "Event" && n != "AnyEvent" && n != "AtLeast") {
    Got<void> u = unknown_tag(*t, "`Cond`, `Event`, `AnyEvent`, `AtLeast`");
    return tl::unexpected(std::move(u.error()));
  }
  Got<const Value*> c = content(*t);
  if (!c) return tl::unexpected(std::move(c.error()));
  const Value& x = **c;
  Got<GoalWhen> out = [&]() -> Got<GoalWhen> {
    if (n == "Cond") return wrap<GoalWhen>(cond_of(x));
    if (n == "Event") return wrap<GoalWhen>(pattern_of(x));
    if (n == "AnyEvent")
      return wrap<GoalWhen>(patterns_of(x).map([](std::vector<EventPattern> p) { return when::AnyEvent{std::move(p)}; }));
    if (n == "AtLeast") return wrap<GoalWhen>(cond_count_of(x));
    if (Got<void> u = unknown_tag(*t, "`Cond`, `Event`, `AnyEvent`, `AtLeast`"); !u)
      return tl::unexpected(std::move(u.error()));
    return GoalWhen{};
  }();
  return within(n, std::move(out));
}

Got<UiCheck> ui_check_of(const Value& v) {
  Got<Tag> t = tag_of(v);
  if (!t) return tl::unexpected(std::move(t.error()));
  static constexpr std::array<std::string_view, 10> names{"Pan",        "Zoom",        "Rotate",     "Page",
                                                          "Click",      "CountIn",     "SliderHeld", "MarkChanged",
                                                          "ClickFixed", "All"};
  auto it = std::find(names.begin(), names.end(), t->name);
  if (it == names.end()) {
    Got<void> u = unknown_tag(*t, "`Pan`, `Zoom`, `Rotate`, `Page`, `Click`, `CountIn`, `SliderHeld`, `MarkChanged`, "
                                  "`ClickFixed`, `All`");
    return tl::unexpected(std::move(u.error()));
  }
  UiCheck c;
  c.kind = static_cast<u8>(it - names.begin());
  if (c.kind == UiCheck::Pan || c.kind == UiCheck::Zoom || c.kind == UiCheck::Rotate || c.kind == UiCheck::MarkChanged ||
      c.kind == UiCheck::ClickFixed) {
    if (Got<void> n = no_content(*t); !n) return tl::unexpected(std::move(n.error()));
    return c;
  }
  Got<const Value*> got = content(*t);
  if (!got) return tl::unexpected(std::move(got.error()));
  const Value& x = **got;
  Got<void> read = [&]() -> Got<void> {
    switch (c.kind) {
      case UiCheck::Page: {
        Got<u8> p = whole_of<u8>(x);
        if (!p) return tl::unexpected(std::move(p.error()));
        c.page = *p;
        return {};
      }
      case UiCheck::Click: {
        Got<std::string> s = text_of(x);
        if (!s) return tl::unexpected(std::move(s.error()));
        c.target = std::move(*s);
        return {};
      }
      case UiCheck::CountIn: {
        const Value::Array* a = x.as_array();
        if (!a || a->size() != 2) return fault("expected [min, max]");
        Got<u32> lo = whole_of<u32>((*a)[0]);
        Got<u32> hi = whole_of<u32>((*a)[1]);
        if (!lo) return tl::unexpected(std::move(lo.error()));
        if (!hi) return tl::unexpected(std::move(hi.error()));
        c.min = *lo;
        c.max = *hi;
        return {};
      }
      case UiCheck::SliderHeld: {
        Got<u32> s = whole_of<u32>(x);
        if (!s) return tl::unexpected(std::move(s.error()));
        c.secs = *s;
        return {};
      }
      default: {
        Got<std::vector<UiCheck>> all = list_of<UiCheck>(x, ui_check_of);
        if (!all) return tl::unexpected(std::move(all.error()));
        c.all = std::move(*all);
        return {};
      }
    }
  }();
  if (!read) return within(t->name, Got<UiCheck>(tl::unexpected(std::move(read.error()))));
  return c;
}

Got<LessonDone> lesson_done_of(const Value& v) {
  Got<Tag> t = tag_of(v);
  if (!t) return tl::unexpected(std::move(t.error()));
  const std::string& n = t->name;
  if (n == "Spawned" || n == "SpawnOver") {
    if (Got<void> c = no_content(*t); !c) return tl::unexpected(std::move(c.error()));
    return n == "Spawned" ? LessonDone{done::Spawned{}} : LessonDone{done::SpawnOver{}};
  }
  if (n != "Cond" && n != "Event" && n != "Ui" && n != "Wait") {
    Got<void> u = unknown_tag(*t, "`Cond`, `Event`, `Ui`, `Spawned`, `SpawnOver`, `Wait`");
    return tl::unexpected(std::move(u.error()));
  }
  Got<const Value*> c = content(*t);
  if (!c) return tl::unexpected(std::move(c.error()));
  const Value& x = **c;
  Got<LessonDone> out = [&]() -> Got<LessonDone> {
    if (n == "Cond") return wrap<LessonDone>(cond_of(x));
    if (n == "Event") return wrap<LessonDone>(pattern_of(x));
    if (n == "Ui") return wrap<LessonDone>(ui_check_of(x));
    if (n == "Wait") return wrap<LessonDone>(whole_of<u32>(x).map([](u32 s) { return done::Wait{s}; }));
    if (Got<void> u = unknown_tag(*t, "`Cond`, `Event`, `Ui`, `Spawned`, `SpawnOver`, `Wait`"); !u)
      return tl::unexpected(std::move(u.error()));
    return LessonDone{};
  }();
  return within(n, std::move(out));
}

Got<StoryTrigger> trigger_of(const Value& v) {
  StoryTrigger t;
  Fields f;
  f.put("id", t.id, text_of).put("then", t.then, stories_of).put("when", t.when, trigger_when_of);
  f.put("once", t.once, flag_of);
  f.on("lesson", [&](const Value& l) -> Got<bool> {
    Got<std::string> s = text_of(l);
    if (!s) return tl::unexpected(std::move(s.error()));
    t.lesson = std::move(*s);
    return true;
  });
  static constexpr std::array<std::string_view, 1> req{"when"};
  if (Got<void> r = f.run(v, req); !r) return tl::unexpected(std::move(r.error()));
  return t;
}

// ---- what a scripted player works toward

Got<sim::SeatRef> seat_ref_of(const Value& v) {
  Got<Tag> t = tag_of(v);
  if (!t) return tl::unexpected(std::move(t.error()));
  if (t->name == "Player") {
    if (Got<void> c = no_content(*t); !c) return tl::unexpected(std::move(c.error()));
    return sim::SeatRef{sim::SeatRef::Player{}};
  }
  if (t->name != "Seat") {
    if (Got<void> u = unknown_tag(*t, "`Player`, `Seat`"); !u) return tl::unexpected(std::move(u.error()));
  }
  Got<const Value*> c = content(*t);
  if (!c) return tl::unexpected(std::move(c.error()));
  Got<u16> seat = within("Seat", whole_of<u16>(**c));
  if (!seat) return tl::unexpected(std::move(seat.error()));
  return sim::SeatRef{sim::SeatRef::Seat{*seat}};
}

Got<sim::Task> task_of(const Value& v) {
  sim::Task task;
  Fields f;
  f.put("actor", task.actor, seat_ref_of).put("kind", task.kind, whole_of<u8>);
  f.put("build_kind", task.build_kind, whole_of<u8>);
  f.on("target", [&](const Value& t) -> Got<bool> {
    Got<sim::SeatRef> ref = seat_ref_of(t);
    if (!ref) return tl::unexpected(std::move(ref.error()));
    task.target = std::move(*ref);
    return true;
  });
  f.on("circle", [&](const Value& c) -> Got<bool> {
    sim::GateCircle circle;
    Fields g;
    g.put("x", circle.x, signed_of).put("y", circle.y, signed_of).put("radius", circle.radius, signed_of);
    static constexpr std::array<std::string_view, 3> req{"x", "y", "radius"};
    if (Got<void> r = g.run(c, req); !r) return tl::unexpected(std::move(r.error()));
    task.circle = circle;
    return true;
  });
  static constexpr std::array<std::string_view, 2> req{"actor", "kind"};
  if (Got<void> r = f.run(v, req); !r) return tl::unexpected(std::move(r.error()));
  if (task.kind < 1 || task.kind > 25) return fault("a task's `kind` is 1 to 25");
  return task;
}

Got<sim::SettingsGoal> settings_item_of(const Value& v) {
  sim::SettingsGoal item;
  Fields f;
  f.put("tag", item.tag, whole_of<u8>).put("setting", item.setting, whole_of<u8>);
  f.put("lo", item.lo, signed_of).put("hi", item.hi, signed_of);
  f.put("group", item.group, [](const Value& l) { return list_of<sim::SettingsGoal>(l, settings_item_of); });
  static constexpr std::array<std::string_view, 1> req{"tag"};
  if (Got<void> r = f.run(v, req); !r) return tl::unexpected(std::move(r.error()));
  return item;
}

Got<sim::StepGoal> step_goal_of(const Value& v) {
  Got<Tag> t = tag_of(v);
  if (!t) return tl::unexpected(std::move(t.error()));
  const auto bare = [&](auto goal) -> Got<sim::StepGoal> {
    if (Got<void> c = no_content(*t); !c) return tl::unexpected(std::move(c.error()));
    return sim::StepGoal{goal};
  };
  if (t->name == "Event") return bare(sim::step_goal::Event{});
  if (t->name == "Start") return bare(sim::step_goal::Start{});
  if (t->name == "Screen") return bare(sim::step_goal::Screen{});
  if (t->name != "Cond" && t->name != "Task" && t->name != "Settings") {
    if (Got<void> u = unknown_tag(*t, "`Cond`, `Task`, `Settings`, `Event`, `Start`, `Screen`"); !u)
      return tl::unexpected(std::move(u.error()));
  }
  Got<const Value*> c = content(*t);
  if (!c) return tl::unexpected(std::move(c.error()));
  if (t->name == "Cond") {
    Got<sim::Cond> cond = within("Cond", cond_of(**c));
    if (!cond) return tl::unexpected(std::move(cond.error()));
    return sim::StepGoal{std::move(*cond)};
  }
  if (t->name == "Task") {
    Got<sim::Task> task = within("Task", task_of(**c));
    if (!task) return tl::unexpected(std::move(task.error()));
    return sim::StepGoal{std::move(*task)};
  }
  Got<sim::SettingsGoal> item = within("Settings", settings_item_of(**c));
  if (!item) return tl::unexpected(std::move(item.error()));
  return sim::StepGoal{std::move(*item)};
}

Got<MissionGoal> goal_of(const Value& v) {
  MissionGoal g;
  Fields f;
  f.put("text", g.text, text_of).put("when", g.when, goal_when_of).put("required", g.required, flag_of);
  f.put("tasks", g.tasks, [](const Value& l) { return list_of<sim::Task>(l, task_of); });
  f.on("medal", [&](const Value& m) -> Got<bool> {
    Got<std::string> s = text_of(m);
    if (!s) return tl::unexpected(std::move(s.error()));
    g.medal = std::move(*s);
    return true;
  });
  static constexpr std::array<std::string_view, 2> req{"text", "when"};
  if (Got<void> r = f.run(v, req); !r) return tl::unexpected(std::move(r.error()));
  return g;
}

Got<GuideTarget> guide_target_of(const Value& v) {
  Got<Tag> t = tag_of(v);
  if (!t) return tl::unexpected(std::move(t.error()));
  constexpr std::string_view expected =
      "`Named`, `DockTile`, `DockArms`, `Element`, `BuildKind`, `TileSpot`, `TileArea`, `UnitSpot` or a fixed control "
      "such as `ClockPause`";
  if (const std::optional<guide::Fixed> fixed = fixed_control_of(t->name)) {
    if (Got<void> n = no_content(*t); !n) return tl::unexpected(std::move(n.error()));
    return GuideTarget{guide::Control{*fixed}};
  }
  const std::string& n = t->name;
  if (n != "Named" && n != "DockTile" && n != "DockArms" && n != "Element" && n != "BuildKind" && n != "TileSpot" &&
      n != "TileArea" && n != "UnitSpot") {
    Got<void> u = unknown_tag(*t, expected);
    return tl::unexpected(std::move(u.error()));
  }
  Got<const Value*> c = content(*t);
  if (!c) return tl::unexpected(std::move(c.error()));
  const Value& x = **c;
  auto numbers = [&](usize count) -> Got<std::vector<i32>> {
    const Value::Array* a = x.as_array();
    if (!a || a->size() != count) return fault(fmt::format("expected a list of {} numbers", count));
    std::vector<i32> out;
    for (const Value& e : *a) {
      Got<i32> got = signed_of(e);
      if (!got) return tl::unexpected(std::move(got.error()));
      out.push_back(*got);
    }
    return out;
  };
  Got<GuideTarget> out = [&]() -> Got<GuideTarget> {
    if (n == "Named") return text_of(x).map([](std::string s) { return GuideTarget{guide::Named{std::move(s)}}; });
    if (n == "DockTile") return whole_of<u8>(x).map([](u8 k) { return GuideTarget{guide::DockTile{k}}; });
    if (n == "DockArms") {
      Got<u8> k = whole_of<u8>(x);
      if (k && *k > 6) return fault("an arms kind runs from 0 to 6");
      return k.map([](u8 a) { return GuideTarget{guide::DockArms{a}}; });
    }
    if (n == "BuildKind") return whole_of<u8>(x).map([](u8 k) { return GuideTarget{guide::BuildKind{k}}; });
    if (n == "UnitSpot") return whole_of<u32>(x).map([](u32 u) { return GuideTarget{guide::UnitSpot{u}}; });
    if (n == "Element") {
      const Value::Array* a = x.as_array();
      if (!a || a->size() != 4) return fault("expected [code, index, 16-bit value, 32-bit value]");
      Got<u8> code = whole_of<u8>((*a)[0]);
      Got<u8> index = whole_of<u8>((*a)[1]);
      Got<u16> v16 = whole_of<u16>((*a)[2]);
      Got<u32> v32 = whole_of<u32>((*a)[3]);
      if (!code) return tl::unexpected(std::move(code.error()));
      if (!index) return tl::unexpected(std::move(index.error()));
      if (!v16) return tl::unexpected(std::move(v16.error()));
      if (!v32) return tl::unexpected(std::move(v32.error()));
      return GuideTarget{guide::Element{{*code, *index, *v16, *v32}}};
    }
    const bool area = n == "TileArea";
    Got<std::vector<i32>> xs = numbers(area ? 3 : 2);
    if (!xs) return tl::unexpected(std::move(xs.error()));
    if (!area) return GuideTarget{guide::TileSpot{(*xs)[0], (*xs)[1]}};
    if ((*xs)[2] < 1) return fault("the radius is at least 1 tile");
    return GuideTarget{guide::TileArea{(*xs)[0], (*xs)[1], (*xs)[2]}};
  }();
  return within(n, std::move(out));
}

Got<LessonHint> lesson_hint_of(const Value& v) {
  LessonHint h;
  Fields f;
  f.put("text", h.text, text_of).put("shown", h.shown, flag_of).put("layout", h.layout, whole_of<u8>);
  f.on("touch_text", [&](const Value& t) -> Got<bool> {
    Got<std::string> s = text_of(t);
    if (!s) return tl::unexpected(std::move(s.error()));
    h.touch_text = std::move(*s);
    return true;
  });
  static constexpr std::array<std::string_view, 1> req{"text"};
  if (Got<void> r = f.run(v, req); !r) return tl::unexpected(std::move(r.error()));
  if (h.layout > 2) return fault("`layout` is 0 (desktop), 1 (touch) or 2 (both)");
  return h;
}

Got<LessonStep> lesson_of(const Value& v) {
  LessonStep s;
  Fields f;
  f.put("id", s.id, text_of).put("story", s.story, stories_of).put("unlocks", s.unlocks, bytes_of);
  f.on("allowed", [&](const Value& a) -> Got<bool> {
    Got<std::vector<u8>> b = bytes_of(a);
    if (!b) return tl::unexpected(std::move(b.error()));
    s.allowed = std::move(*b);
    return true;
  });
  f.on("area_kinds", [&](const Value& a) -> Got<bool> {
    Got<std::vector<u8>> b = bytes_of(a);
    if (!b) return tl::unexpected(std::move(b.error()));
    s.area_kinds = std::move(*b);
    return true;
  });
  f.on("goal", [&](const Value& d) -> Got<bool> {
    Got<sim::StepGoal> got = step_goal_of(d);
    if (!got) return tl::unexpected(std::move(got.error()));
    s.goal = std::move(*got);
    return true;
  });
  f.on("done_when", [&](const Value& d) -> Got<bool> {
    Got<LessonDone> got = lesson_done_of(d);
    if (!got) return tl::unexpected(std::move(got.error()));
    s.done_when = std::move(*got);
    return true;
  });
  f.on("area", [&](const Value& a) -> Got<bool> {
    LessonArea area;
    Fields g;
    g.put("x", area.x, signed_of).put("y", area.y, signed_of).put("radius", area.radius, signed_of);
    static constexpr std::array<std::string_view, 3> req{"x", "y", "radius"};
    if (Got<void> r = g.run(a, req); !r) return tl::unexpected(std::move(r.error()));
    if (area.radius < 0) return fault("the radius must not be negative");
    s.area = area;
    return true;
  });
  f.put("modal", s.modal, whole_of<u8>);
  for (const auto& entry : {std::pair{"guide", &s.guide}, std::pair{"phone_guide", &s.phone_guide}}) {
    std::optional<GuideTarget>* slot = entry.second;
    f.on(entry.first, [slot](const Value& g) -> Got<bool> {
      Got<GuideTarget> got = guide_target_of(g);
      if (!got) return tl::unexpected(std::move(got.error()));
      *slot = std::move(*got);
      return true;
    });
  }
  f.put("hints", s.hints, [](const Value& h) { return list_of<LessonHint>(h, lesson_hint_of); });
  f.put("goal_targets", s.goal_targets, texts_of);
  if (Got<void> r = f.run(v); !r) return tl::unexpected(std::move(r.error()));
  return s;
}

Got<CastEntry> cast_of(const Value& v) {
  const Value::Array* a = v.as_array();
  if (!a || a->size() != 2 || !(*a)[0].is_string() || !(*a)[1].is_string())
    return fault("expected [cast id, display name]");
  return CastEntry{*(*a)[0].as_string(), *(*a)[1].as_string()};
}

Got<Mission> mission_of(const Value& v) {
  Mission m;
  Fields f;
  f.put("id", m.id, text_of).put("title", m.title, text_of).put("number", m.number, whole_of<u8>);
  f.put("last_stand", m.last_stand, flag_of).put("next", m.next, text_of);
  f.put("cast", m.cast, [](const Value& l) { return list_of<CastEntry>(l, cast_of); });
  f.put("intro_story", m.intro_story, stories_of);
  f.put("triggers", m.triggers, [](const Value& l) { return list_of<StoryTrigger>(l, trigger_of); });
  f.put("lessons", m.lessons, [](const Value& l) { return list_of<LessonStep>(l, lesson_of); });
  f.put("locked_controls", m.locked_controls, bytes_of);
  f.put("goals", m.goals, [](const Value& l) { return list_of<MissionGoal>(l, goal_of); });
  f.put("medal", m.medal, text_of).put("extra_medals", m.extra_medals, texts_of);
  f.put("won_story", m.won_story, stories_of).put("won_closing", m.won_closing, stories_of);
  f.put("lost_story", m.lost_story, stories_of).put("lost_closing", m.lost_closing, stories_of);
  f.put("win_when", m.win_when, cond_of).put("lose_when", m.lose_when, cond_of);
  f.put("start_music", m.start_music, text_of).put("won_music", m.won_music, text_of);
  f.on("lost_music", [&](const Value& s) -> Got<bool> {
    Got<std::string> t = text_of(s);
    if (!t) return tl::unexpected(std::move(t.error()));
    m.lost_music = std::move(*t);
    return true;
  });
  f.on("beat_story", [&](const Value& b) -> Got<bool> {
    const Value::Object* o = b.as_object();
    if (!o) return fault(fmt::format("expected an object, found {}", json::describe(b)));
    for (const auto& [beat, specs] : *o) {
      if (m.beat_story.contains(beat)) return fault(fmt::format("duplicate field `{}`", beat));
      Got<std::vector<StorySpec>> s = within(beat, stories_of(specs));
      if (!s) return tl::unexpected(std::move(s.error()));
      m.beat_story.emplace(beat, std::move(*s));
    }
    return true;
  });
  f.put("beats", m.beats, texts_of).put("country", m.country, text_of).put("marshal_title", m.marshal_title, text_of);
  f.put("spawn_end_guess", m.spawn_end_guess, whole_of<u32>).put("hold_from", m.hold_from, whole_of<u32>);
  f.put("barred_projects", m.barred_projects, bytes_of);
  f.put("scenario", m.scenario, scenario_of).put("seed", m.seed, whole_of<u64>);
  f.put("bots", m.bots, whole_of<u32>).put("nations", m.nations, whole_of<u32>);
  static constexpr std::array<std::string_view, 2> req{"id", "title"};
  if (Got<void> r = f.run(v, req); !r) return tl::unexpected(std::move(r.error()));
  return m;
}

}  // namespace

Result<Mission> read_mission(std::string_view text) {
  json::Result<Value> v = json::parse_buffered(text);
  if (!v) return fail(fmt::format("the mission is not JSON: {}", v.error().to_string()));
  Got<Mission> m = mission_of(*v);
  if (!m) {
    if (m.error().path.empty()) return fail(fmt::format("mission: {}", m.error().message));
    return fail(fmt::format("mission field `{}`: {}", m.error().path, m.error().message));
  }
  return std::move(*m);
}

std::optional<CardContent> last_story_card(const Mission& mission, StoryCardKind kind) {
  const std::array<const std::vector<StorySpec>*, 5> lists{&mission.intro_story, &mission.won_story, &mission.won_closing,
                                                           &mission.lost_story, &mission.lost_closing};
  for (auto list = lists.rbegin(); list != lists.rend(); ++list)
    for (auto spec = (*list)->rbegin(); spec != (*list)->rend(); ++spec) {
      const CardContent* card = std::get_if<CardContent>(&spec->value);
      if (!card) continue;
      if (kind == StoryCardKind::Paper ? std::holds_alternative<cards::Paper>(*card)
                                       : std::holds_alternative<cards::Poster>(*card))
        return *card;
    }
  return std::nullopt;
}

}  // namespace wq::game
