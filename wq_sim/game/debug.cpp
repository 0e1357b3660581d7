// Debug texts of the unit data and of the small records of the match: the name,
// then the fields in braces as "name: value" in declaration order. Floats in the
// debug form of the number printers, optional values as Some(..) or None, lists
// in brackets, pairs in parentheses.

#include <array>
#include <concepts>
#include <string>
#include <type_traits>

#include "wq_base/numfmt.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

namespace {

std::string_view wing_name(Wing w) {
  constexpr std::array<std::string_view, 3> names{"None", "Crate", "Delivered"};
  return names[static_cast<usize>(w)];
}

std::string_view fortress_order_name(FortressOrder o) {
  constexpr std::array<std::string_view, 3> names{"Sent", "Home", "Follow"};
  return names[static_cast<usize>(o)];
}

void debug_put(std::string& out, bool v) { out += v ? "true" : "false"; }
void debug_put(std::string& out, f64 v) { append_debug(out, v); }
template <std::unsigned_integral T>
  requires(!std::is_same_v<T, bool>)
void debug_put(std::string& out, T v) {
  append_int(out, static_cast<u64>(v));
}
void debug_put(std::string& out, Wing v) { out += wing_name(v); }
void debug_put(std::string& out, FortressOrder v) { out += fortress_order_name(v); }
template <class E>
  requires requires { wq::json::EnumNames<E>::names; }
void debug_put(std::string& out, E v) {
  out += name_of(v);
}
void debug_put(std::string& out, const HullClaim& v);
void debug_put(std::string& out, const FighterJob& v);
void debug_put(std::string& out, const ShipMend& v);
void debug_put(std::string& out, const SatOrder& v);
void debug_put(std::string& out, const StrikeAim& v);

template <class A, class B>
void debug_put(std::string& out, const std::pair<A, B>& v) {
  out += '(';
  debug_put(out, v.first);
  out += ", ";
  debug_put(out, v.second);
  out += ')';
}
template <class T>
void debug_put(std::string& out, const std::optional<T>& v) {
  if (!v) {
    out += "None";
    return;
  }
  out += "Some(";
  debug_put(out, *v);
  out += ')';
}
template <class T>
void debug_put(std::string& out, const std::vector<T>& v) {
  out += '[';
  for (usize i = 0; i < v.size(); ++i) {
    if (i) out += ", ";
    debug_put(out, v[i]);
  }
  out += ']';
}

// Writes "Name { a: 1, b: 2 }"; a record without fields is its name alone.
class DebugFields {
 public:
  DebugFields(std::string& out, std::string_view name) : out_(out) { out_ += name; }
  ~DebugFields() {
    if (any_) out_ += " }";
  }
  template <class T>
  DebugFields& operator()(std::string_view name, const T& value) {
    out_ += any_ ? ", " : " { ";
    any_ = true;
    out_ += name;
    out_ += ": ";
    debug_put(out_, value);
    return *this;
  }

 private:
  std::string& out_;
  bool any_ = false;
};

void debug_put(std::string& out, const HullClaim& v) {
  DebugFields(out, "HullClaim")("taken_from", v.taken_from)("retake_ticks", v.retake_ticks)("doomed_by", v.doomed_by)(
      "douse_ticks", v.douse_ticks);
}

void debug_put(std::string& out, const FighterJob& v) {
  std::visit(
      [&out](const auto& job) {
        using T = std::remove_cvref_t<decltype(job)>;
        if constexpr (std::is_same_v<T, FighterJob::Patrol>) out += "Patrol";
        if constexpr (std::is_same_v<T, FighterJob::Support>) DebugFields(out, "Support")("attack", job.attack);
        if constexpr (std::is_same_v<T, FighterJob::Engage>) out += "Engage";
        if constexpr (std::is_same_v<T, FighterJob::Intercept>) out += "Intercept";
        if constexpr (std::is_same_v<T, FighterJob::Return>) out += "Return";
        if constexpr (std::is_same_v<T, FighterJob::Sweep>) DebugFields(out, "Sweep")("target", job.target);
      },
      v.value);
}

void debug_put(std::string& out, const ShipMend& v) {
  std::visit(
      [&out](const auto& mend) {
        using T = std::remove_cvref_t<decltype(mend)>;
        if constexpr (std::is_same_v<T, ShipMend::Patrol>) out += "Patrol";
        if constexpr (std::is_same_v<T, ShipMend::Retreat>) DebugFields(out, "Retreat")("port", mend.port);
        if constexpr (std::is_same_v<T, ShipMend::Docked>) DebugFields(out, "Docked")("port", mend.port);
      },
      v.value);
}

void debug_put(std::string& out, const SatOrder& v) {
  std::visit(
      [&out](const auto& order) {
        using T = std::remove_cvref_t<decltype(order)>;
        if constexpr (std::is_same_v<T, SatOrder::Auto>) out += "Auto";
        if constexpr (std::is_same_v<T, SatOrder::Hold>) out += "Hold";
        if constexpr (std::is_same_v<T, SatOrder::Tile>) DebugFields(out, "Tile")("tile", order.tile);
        if constexpr (std::is_same_v<T, SatOrder::Realm>) {
          out += "Realm(";
          debug_put(out, order.realm);
          out += ')';
        }
        if constexpr (std::is_same_v<T, SatOrder::Front>) DebugFields(out, "Front")("attack", order.attack);
      },
      v.value);
}

void debug_put(std::string& out, const StrikeAim& v) {
  // Both variants hold one unnamed value.
  std::visit(
      [&out](const auto& aim) {
        using T = std::remove_cvref_t<decltype(aim)>;
        if constexpr (std::is_same_v<T, StrikeAim::Attack>) {
          out += "Attack(";
          debug_put(out, aim.attack);
        } else {
          out += "Structure(";
          debug_put(out, aim.unit);
        }
        out += ')';
      },
      v.value);
}

void put_data(std::string& out, const UnitData::Structure& d) {
  DebugFields(out, "Structure")("level", d.level)("cooldown_until", d.cooldown_until)("ready_at", d.ready_at)(
      "pending", d.pending)("reloads", d.reloads);
}
void put_data(std::string& out, const UnitData::Transport& d) {
  DebugFields(out, "Transport")("path", d.path)("step", d.step)("troops", d.troops)("target", d.target)(
      "landing", d.landing)("returning", d.returning)("pace", d.pace)("hits", d.hits);
}
void put_data(std::string& out, const UnitData::Train& d) {
  DebugFields(out, "Train")("path", d.path)("step", d.step)("dest", d.dest)("visited", d.visited)("arms", d.arms)(
      "wing", d.wing);
}
void put_data(std::string& out, const UnitData::Satellite& d) {
  DebugFields(out, "Satellite")("kind", d.kind)("x", d.x)("y", d.y)("vx", d.vx)("vy", d.vy)("next_act", d.next_act)(
      "order", d.order);
}
void put_data(std::string& out, const UnitData::Fortress& d) {
  DebugFields(out, "Fortress")("health", d.health)("path", d.path)("step", d.step)("next_shot", d.next_shot)(
      "stunned_until", d.stunned_until)("blast_cold_until", d.blast_cold_until)("hold", d.hold)("aim", d.aim)(
      "aim_front", d.aim_front)("stance", d.stance)("charge_from", d.charge_from)("scuttle_at", d.scuttle_at)(
      "quiet", d.quiet)("order", d.order)("level", d.level)("ready_at", d.ready_at)("refit_until", d.refit_until)(
      "gait", d.gait)("claim", d.claim)("struck_until", d.struck_until)("halted_by", d.halted_by);
}
void put_data(std::string& out, const UnitData::Stronghold& d) {
  DebugFields(out, "Stronghold")("keep", d.keep)("hits", d.hits)("next_shell", d.next_shell)("siege", d.siege)(
      "told", d.told);
}
void put_data(std::string& out, const UnitData::Leader& d) {
  DebugFields(out, "Leader")("sister", d.sister)("inside", d.inside)("path", d.path)("step", d.step)("enter", d.enter);
}
void put_data(std::string& out, const UnitData::Convoy& d) {
  DebugFields(out, "Convoy")("path", d.path)("step", d.step)("dest", d.dest);
}
void put_data(std::string& out, const UnitData::Fighter& d) {
  DebugFields(out, "Fighter")("home", d.home)("x", d.x)("y", d.y)("planes", d.planes)("fuel", d.fuel)("job", d.job)(
      "tx", d.tx)("ty", d.ty);
}
void put_data(std::string& out, const UnitData::TradePlane& d) {
  DebugFields(out, "TradePlane")("x", d.x)("y", d.y)("dest_airport", d.dest_airport)("dest_owner", d.dest_owner)(
      "route_len", d.route_len);
}
void put_data(std::string& out, const UnitData::TradeShip& d) {
  DebugFields(out, "TradeShip")("path", d.path)("step", d.step)("dest_owner", d.dest_owner)("dest_port", d.dest_port)(
      "route_len", d.route_len)("safe_until", d.safe_until)("held_until", d.held_until);
}
void put_data(std::string& out, const UnitData::Warship& d) {
  DebugFields(out, "Warship")("health", d.health)("patrol_center", d.patrol_center)("patrol_target", d.patrol_target)(
      "target", d.target)("next_shot", d.next_shot)("path", d.path)("step", d.step)("mend", d.mend)(
      "manual_until", d.manual_until)("boat_waits", d.boat_waits);
}
void put_data(std::string& out, const UnitData::Nuke& d) {
  DebugFields(out, "Nuke")("kind", d.kind)("x", d.x)("y", d.y)("target", d.target)("target_owner", d.target_owner)(
      "from", d.from)("launch_at", d.launch_at)("doomed_at", d.doomed_at)("doomed_by", d.doomed_by)(
      "rolled", d.rolled)("cost", d.cost);
}
void put_data(std::string& out, const UnitData::Shell& d) {
  DebugFields(out, "Shell")("target", d.target)("x", d.x)("y", d.y)("speed", d.speed)("expires", d.expires)(
      "from", d.from)("warning", d.warning);
}

}  // namespace

std::string debug_text(const UnitData& data) {
  std::string out;
  std::visit([&out](const auto& d) { put_data(out, d); }, data.value);
  return out;
}

std::string debug_text(const Airhead& a) {
  std::string out;
  DebugFields(out, "Airhead")("owner", a.owner)("victim", a.victim)("tile", a.tile)("post", a.post)("attacks", a.attacks);
  return out;
}

std::string debug_text(const DropPlan& d) {
  std::string out;
  DebugFields(out, "DropPlan")("victim", d.victim)("from", d.from)("troops", d.troops)("airhead", d.airhead);
  return out;
}

std::string debug_text(const Strike& s) {
  std::string out;
  DebugFields(out, "Strike")("from", s.from)("tile", s.tile)("at", s.at)("aim", s.aim)("victim", s.victim);
  return out;
}

}  // namespace wq::sim
