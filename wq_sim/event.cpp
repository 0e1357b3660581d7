#include "wq_sim/event.h"

#include <concepts>
#include <type_traits>

#include "wq_base/numfmt.h"
#include "wq_base/quote.h"
#include "wq_sim/game/land_war_record.h"

namespace wq::sim {

// ---------------------------------------------------------------- causes as codes

KeepFallCause KeepFallCause::from_code(u8 code) {
  switch (code) {
    case 0:
    case 1:
    case 2:
    case 3: return Bomb{static_cast<NukeKind>(code)};
    case 4: return Overrun{};
    case 5: return Siege{};
    case 6: return AirStrike{};
    default: return Lost{};
  }
}

u8 KeepFallCause::code() const {
  if (const auto* b = std::get_if<Bomb>(&value)) return static_cast<u8>(b->kind);
  return static_cast<u8>(value.index() + 3);
}

namespace {

// ---------------------------------------------------------------- values

template <class T>
void put(std::string& out, const T& v);

// A value with variants: the variant's name, and a held value in parentheses.
template <class U>
void put_variant(std::string& out, const U& u) {
  out += U::NAMES[u.value.index()];
  std::visit(
      [&out](const auto& x) {
        using X = std::remove_cvref_t<decltype(x)>;
        if constexpr (!std::is_empty_v<X>) {
          const auto& [held] = x;
          out += '(';
          put(out, held);
          out += ')';
        }
      },
      u.value);
}

// Writes ` { a: 1, b: 2 }` after a name, or nothing when no field was given.
class Fields {
 public:
  explicit Fields(std::string& out) : out_(out) {}
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;
  ~Fields() {
    if (count_ > 0) out_ += " }";
  }

  template <class T>
  Fields& operator()(std::string_view name, const T& v) {
    out_ += count_++ > 0 ? ", " : " { ";
    out_ += name;
    out_ += ": ";
    put(out_, v);
    return *this;
  }

 private:
  std::string& out_;
  usize count_ = 0;
};

void fields(Fields& f, const ItemTarget::Nothing&) { (void)f; }
void fields(Fields& f, const ItemTarget::Attack& t) { f("attack", t.attack); }
void fields(Fields& f, const ItemTarget::SiloAt& t) { f("silo", t.silo)("tile", t.tile); }
void fields(Fields& f, const ItemTarget::Tile& t) { f("tile", t.tile); }
void fields(Fields& f, const BlastVictim& v) {
  f("realm", v.realm)("tiles_before", v.tiles_before)("tiles_lost", v.tiles_lost)("troops_before", v.troops_before)
      ("home_before", v.home_before)("killed", v.killed);
}
void fields(Fields& f, const Kit& k) {
  f("cities", k.cities)("posts", k.posts)("sams", k.sams)("airports", k.airports)("silos", k.silos)("ports", k.ports)
      ("warships", k.warships)("warheads", k.warheads)("fighters", k.fighters);
}

template <class T>
void put(std::string& out, const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    out += v ? "true" : "false";
  } else if constexpr (std::is_same_v<T, f64>) {
    append_debug(out, v);
  } else if constexpr (std::unsigned_integral<T>) {
    append_int(out, static_cast<u64>(v));
  } else if constexpr (std::signed_integral<T>) {
    append_int(out, static_cast<i64>(v));
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
    append_debug_quoted(out, v);
  } else if constexpr (std::is_enum_v<T>) {
    out += name_of(v);
  } else if constexpr (std::is_same_v<T, ItemTarget>) {
    out += ITEM_TARGET_NAMES[v.value.index()];
    std::visit([&out](const auto& x) { Fields f(out); fields(f, x); }, v.value);
  } else if constexpr (std::is_same_v<T, BlastVictim>) {
    out += "BlastVictim";
    Fields f(out);
    fields(f, v);
  } else if constexpr (std::is_same_v<T, Kit>) {
    out += "Kit";
    Fields f(out);
    fields(f, v);
  } else if constexpr (requires { T::NAMES; }) {
    put_variant(out, v);
  } else if constexpr (requires { v.has_value(); }) {
    if (v) {
      out += "Some(";
      put(out, *v);
      out += ')';
    } else {
      out += "None";
    }
  } else if constexpr (requires { v.first; v.second; }) {
    out += '(';
    put(out, v.first);
    out += ", ";
    put(out, v.second);
    out += ')';
  } else {
    static_assert(requires { v.size(); v[0]; }, "no text form for this field type");
    out += '[';
    for (usize i = 0; i < v.size(); ++i) {
      if (i > 0) out += ", ";
      put(out, v[i]);
    }
    out += ']';
  }
}

// ---------------------------------------------------------------- the fields of each kind

void fields(Fields&, const events::SpawnPhaseEnded&) {}
void fields(Fields& f, const events::AttackStarted& e) {
  f("attacker", e.attacker)("target", e.target)("troops", e.troops)("spearhead", e.spearhead);
}
void fields(Fields& f, const events::AttackEnded& e) {
  f("attacker", e.attacker)("target", e.target)("survivors", e.survivors)("retreating", e.retreating)
      ("lost", e.lost);
}
void fields(Fields& f, const events::AttackCollided& e) {
  f("attacker", e.attacker)("target", e.target)("cancelled", e.cancelled)("attacker_left", e.attacker_left)
      ("defender_left", e.defender_left);
}
void fields(Fields& f, const events::PlayerConquered& e) { f("victim", e.victim)("by", e.by)("gold", e.gold); }
void fields(Fields& f, const events::PlayerDied& e) { f("player", e.player); }
void fields(Fields& f, const events::Encircled& e) {
  f("victim", e.victim)("by", e.by)("tiles", e.tiles)("at", e.at);
}
void fields(Fields& f, const events::UnitBuilt& e) {
  f("owner", e.owner)("kind", e.kind)("tile", e.tile)("unit", e.unit);
}
void fields(Fields& f, const events::UnitUpgraded& e) {
  f("owner", e.owner)("kind", e.kind)("tile", e.tile)("level", e.level);
}
void fields(Fields& f, const events::TrainArrived& e) {
  f("owner", e.owner)("station_owner", e.station_owner)("gold", e.gold)("tile", e.tile);
}
void fields(Fields& f, const events::TroopsDelivered& e) {
  f("owner", e.owner)("station_owner", e.station_owner)("troops", e.troops)("tile", e.tile);
}
void fields(Fields& f, const events::UnitCaptured& e) {
  f("kind", e.kind)("from", e.from)("to", e.to)("tile", e.tile);
}
void fields(Fields& f, const events::LaunchStarted& e) { f("owner", e.owner)("kind", e.kind)("tile", e.tile); }
void fields(Fields& f, const events::LaserAimed& e) { f("owner", e.owner)("tile", e.tile); }
void fields(Fields& f, const events::FortressAimed& e) {
  f("owner", e.owner)("unit", e.unit)("tile", e.tile)("front", e.front);
}
void fields(Fields& f, const events::LaserAimLapsed& e) { f("owner", e.owner)("unit", e.unit)("tile", e.tile); }
void fields(Fields& f, const events::LaserHuntLapsed& e) { f("owner", e.owner)("unit", e.unit)("realm", e.realm); }
void fields(Fields& f, const events::LaserFrontLapsed& e) { f("owner", e.owner)("unit", e.unit)("attack", e.attack); }
void fields(Fields& f, const events::AttackReinforced& e) {
  f("attacker", e.attacker)("target", e.target)("added", e.added)("total", e.total);
}
void fields(Fields& f, const events::AttackTick& e) {
  f("attacker", e.attacker)("target", e.target)("width", e.width)("lead", e.lead)("inside", e.inside)
      ("outside", e.outside)("swing_capped", e.swing_capped)("air_pace", e.air_pace)("air_focused", e.air_focused);
}
void fields(Fields& f, const events::SatelliteUp& e) { f("owner", e.owner)("kind", e.kind)("tile", e.tile); }
void fields(Fields& f, const events::SatelliteDown& e) {
  f("owner", e.owner)("by", e.by)("kind", e.kind)("at", e.at);
}
void fields(Fields& f, const events::SatelliteShotAt& e) {
  f("owner", e.owner)("by", e.by)("unit", e.unit)("hit", e.hit);
}
void fields(Fields& f, const events::StrikeWarned& e) {
  f("owner", e.owner)("victim", e.victim)("unit", e.unit)("path", e.path)("at", e.at);
}
void fields(Fields& f, const events::SweepStarted& e) {
  f("owner", e.owner)("victim", e.victim)("attack", e.attack)("from_high", e.from_high)("tiles", e.tiles)
      ("total", e.total)("at", e.at);
}
void fields(Fields& f, const events::OrbitalStrike& e) {
  f("owner", e.owner)("victim", e.victim)("tile", e.tile)("killed", e.killed)("planned", e.planned)
      ("from_high", e.from_high)("attack", e.attack)("tiles", e.tiles)("from", e.from)("at", e.at)
      ("flattened", e.flattened)("levelled", e.levelled);
}
void fields(Fields& f, const events::Breached& e) {
  f("owner", e.owner)("victim", e.victim)("unit", e.unit)("at", e.at)("tiles", e.tiles)("ends", e.ends);
}
void fields(Fields& f, const events::BeamFlattened& e) {
  f("owner", e.owner)("victim", e.victim)("kind", e.kind)("tile", e.tile)("from_high", e.from_high);
}
void fields(Fields& f, const events::BeamLevelLost& e) {
  f("owner", e.owner)("victim", e.victim)("kind", e.kind)("tile", e.tile)("level", e.level);
}
void fields(Fields& f, const events::Beamed& e) {
  f("owner", e.owner)("victim", e.victim)("from", e.from)("spots", e.spots)("auto", e.auto_);
}
void fields(Fields& f, const events::BeamWarned& e) {
  f("owner", e.owner)("victim", e.victim)("unit", e.unit)("at", e.at);
}
void fields(Fields& f, const events::MartialLawDeclared& e) { f("realm", e.realm)("until", e.until); }
void fields(Fields& f, const events::FortressCharging& e) {
  f("owner", e.owner)("unit", e.unit)("tile", e.tile)("fires_at", e.fires_at);
}
void fields(Fields& f, const events::FortressChargeDropped& e) {
  f("owner", e.owner)("unit", e.unit)("tile", e.tile);
}
void fields(Fields& f, const events::FortressOrdered& e) { f("owner", e.owner)("tile", e.tile); }
void fields(Fields& f, const events::FortressHalted& e) { f("owner", e.owner)("unit", e.unit)("tile", e.tile); }
void fields(Fields& f, const events::FortressFollowing& e) { f("owner", e.owner)("unit", e.unit)("on", e.on); }
void fields(Fields& f, const events::FortressBlocked& e) {
  f("owner", e.owner)("unit", e.unit)("tile", e.tile)("by", e.by)("blocker", e.blocker);
}
void fields(Fields& f, const events::FortressArrived& e) { f("owner", e.owner)("unit", e.unit)("tile", e.tile); }
void fields(Fields& f, const events::FortressReady& e) { f("owner", e.owner)("unit", e.unit)("tile", e.tile); }
void fields(Fields& f, const events::FortressScrapped& e) { f("owner", e.owner)("tile", e.tile)("by", e.by); }
void fields(Fields& f, const events::FortressRefitted& e) {
  f("owner", e.owner)("unit", e.unit)("tile", e.tile)("level", e.level);
}
void fields(Fields& f, const events::FortressPressed& e) {
  f("owner", e.owner)("unit", e.unit)("tile", e.tile)("by", e.by)("left", e.left)("assaulted", e.assaulted);
}
void fields(Fields& f, const events::FortressWrecked& e) { f("from", e.from)("by", e.by)("tile", e.tile); }
void fields(Fields& f, const events::FortressDoomed& e) {
  f("owner", e.owner)("by", e.by)("unit", e.unit)("tile", e.tile)("blows_at", e.blows_at);
}
void fields(Fields& f, const events::FortressDoused& e) {
  f("owner", e.owner)("by", e.by)("unit", e.unit)("tile", e.tile)("cold_until", e.cold_until);
}
void fields(Fields& f, const events::FortressRetaken& e) {
  f("owner", e.owner)("from", e.from)("unit", e.unit)("tile", e.tile);
}
void fields(Fields& f, const events::FortressScuttling& e) {
  f("owner", e.owner)("unit", e.unit)("tile", e.tile)("blows_at", e.blows_at);
}
void fields(Fields& f, const events::FortressScuttled& e) { f("owner", e.owner)("tile", e.tile); }
void fields(Fields& f, const events::FortressHit& e) {
  f("owner", e.owner)("unit", e.unit)("tile", e.tile)("by", e.by)("cause", e.cause)("damage", e.damage)
      ("left", e.left)("cold_until", e.cold_until);
}
void fields(Fields& f, const events::FortressDestroyed& e) {
  f("owner", e.owner)("by", e.by)("tile", e.tile)("cause", e.cause);
}
void fields(Fields& f, const events::ResearchStarted& e) { f("owner", e.owner)("tech", e.tech)("fee", e.fee); }
void fields(Fields& f, const events::ResearchDone& e) { f("owner", e.owner)("tech", e.tech); }
void fields(Fields& f, const events::WarshipOrdered& e) { f("owner", e.owner)("unit", e.unit)("tile", e.tile); }
void fields(Fields& f, const events::ShipHit& e) {
  f("owner", e.owner)("unit", e.unit)("by", e.by)("damage", e.damage)("left", e.left)("tile", e.tile);
}
void fields(Fields& f, const events::WarshipRetreating& e) { f("owner", e.owner)("unit", e.unit)("port", e.port); }
void fields(Fields& f, const events::WarshipDocked& e) { f("owner", e.owner)("unit", e.unit)("port", e.port); }
void fields(Fields& f, const events::WarshipRepaired& e) { f("owner", e.owner)("unit", e.unit)("tile", e.tile); }
void fields(Fields& f, const events::PortBlockaded& e) { f("owner", e.owner)("by", e.by)("tile", e.tile); }
void fields(Fields& f, const events::BlockadeLifted& e) { f("owner", e.owner)("by", e.by)("tile", e.tile); }
void fields(Fields& f, const events::WarheadBuilt& e) { f("owner", e.owner)("tile", e.tile); }
void fields(Fields& f, const events::WarheadDelivered& e) { f("owner", e.owner)("tile", e.tile)("stock", e.stock); }
void fields(Fields& f, const events::WarheadLost& e) { f("owner", e.owner)("tile", e.tile); }
void fields(Fields& f, const events::Meltdown& e) { f("owner", e.owner)("tile", e.tile); }
void fields(Fields& f, const events::SamFired& e) {
  f("tile", e.tile)("owner", e.owner)("target_owner", e.target_owner)("x", e.x)("y", e.y)("hit", e.hit)
      ("aim", e.aim)("ticks", e.ticks);
}
void fields(Fields& f, const events::FlightHit& e) {
  f("owner", e.owner)("x", e.x)("y", e.y)("lost", e.lost)("by", e.by)("downed", e.downed);
}
void fields(Fields& f, const events::UnitDestroyed& e) {
  f("owner", e.owner)("kind", e.kind)("tile", e.tile)("by", e.by)("troops", e.troops);
}
void fields(Fields& f, const events::BoatLaunched& e) {
  f("owner", e.owner)("target_owner", e.target_owner)("tile", e.tile)("eta_ticks", e.eta_ticks);
}
void fields(Fields& f, const events::BoatLanded& e) { f("owner", e.owner)("tile", e.tile)("troops", e.troops); }
void fields(Fields& f, const events::CoastFired& e) {
  f("tile", e.tile)("owner", e.owner)("at", e.at)("target_kind", e.target_kind);
}
void fields(Fields& f, const events::TradeCompleted& e) {
  f("from", e.from)("to", e.to)("gold", e.gold)("tile", e.tile)("by", e.by);
}
void fields(Fields& f, const events::NukeLaunched& e) {
  f("owner", e.owner)("kind", e.kind)("target", e.target)("target_owner", e.target_owner)("cost", e.cost)
      ("silo", e.silo);
}
void fields(Fields& f, const events::NukeAborted& e) {
  f("owner", e.owner)("kind", e.kind)("target", e.target)("target_owner", e.target_owner);
}
void fields(Fields& f, const events::NukeExploded& e) {
  f("owner", e.owner)("kind", e.kind)("tile", e.tile)("radius", e.radius)("killed", e.killed)
      ("troops_before", e.troops_before)("aimed", e.aimed);
}
void fields(Fields& f, const events::Sheltered& e) { f("tile", e.tile)("owner", e.owner)("saved", e.saved); }
void fields(Fields& f, const events::MirvSplit& e) {
  f("owner", e.owner)("target_owner", e.target_owner)("tile", e.tile)("placed", e.placed)("stopped", e.stopped);
}
void fields(Fields& f, const events::NukeIntercepted& e) {
  f("owner", e.owner)("by", e.by)("tile", e.tile)("kind", e.kind);
}
void fields(Fields& f, const events::AllianceRequested& e) { f("from", e.from)("to", e.to); }
void fields(Fields& f, const events::RenewalProposed& e) { f("from", e.from)("to", e.to); }
void fields(Fields& f, const events::AllianceFormed& e) { f("a", e.a)("b", e.b); }
void fields(Fields& f, const events::AllianceBroken& e) { f("by", e.by)("with", e.with); }
void fields(Fields& f, const events::AllianceExpired& e) { f("a", e.a)("b", e.b); }
void fields(Fields& f, const events::AllianceRejected& e) { f("from", e.from)("by", e.by); }
void fields(Fields& f, const events::Embargo& e) { f("by", e.by)("target", e.target)("on", e.on); }
void fields(Fields& f, const events::Donation& e) {
  f("from", e.from)("to", e.to)("troops", e.troops)("gold", e.gold);
}
void fields(Fields& f, const events::Emote& e) { f("player", e.player)("text", e.text)("to", e.to); }
void fields(Fields& f, const events::Refused& e) { f("player", e.player)("reason", e.reason); }
void fields(Fields& f, const events::GameOver& e) { f("winner", e.winner); }
void fields(Fields& f, const events::PlayingOn& e) { f("player", e.player); }
void fields(Fields& f, const events::WholeWorld& e) { f("player", e.player); }
void fields(Fields& f, const events::Surrendered& e) { f("player", e.player)("gold_to", e.gold_to)("gold", e.gold); }
void fields(Fields& f, const events::LastStand& e) { f("player", e.player)("troops", e.troops); }
void fields(Fields& f, const events::BellWarning& e) { f("ticks_left", e.ticks_left)("leader", e.leader); }
void fields(Fields& f, const events::HegemonyHeld& e) { f("player", e.player)("wins_at", e.wins_at); }
void fields(Fields& f, const events::HegemonyLost& e) { f("player", e.player); }
void fields(Fields& f, const events::ItemUsed& e) {
  f("player", e.player)("item", e.item)("target", e.target)("ends_at", e.ends_at);
}
void fields(Fields& f, const events::ItemEnded& e) { f("player", e.player)("item", e.item); }
void fields(Fields& f, const events::StrongholdRaised& e) {
  f("owner", e.owner)("keep", e.keep)("tile", e.tile)("unit", e.unit);
}
void fields(Fields& f, const events::StrongholdHit& e) {
  f("owner", e.owner)("keep", e.keep)("tile", e.tile)("by", e.by)("blow", e.blow)("left", e.left);
}
void fields(Fields& f, const events::StrongholdFell& e) {
  f("owner", e.owner)("keep", e.keep)("tile", e.tile)("by", e.by)("why", e.why);
}
void fields(Fields& f, const events::GotthardBesieged& e) {
  f("owner", e.owner)("tile", e.tile)("by", e.by)("left", e.left);
}
void fields(Fields& f, const events::StrongholdFired& e) {
  f("owner", e.owner)("from", e.from)("gun", e.gun)("attacker", e.attacker)("attack", e.attack)("at", e.at)
      ("killed", e.killed);
}
void fields(Fields& f, const events::CampRaised& e) { f("owner", e.owner)("tile", e.tile)("unit", e.unit); }
void fields(Fields& f, const events::CampEnded& e) { f("owner", e.owner)("tile", e.tile)("kept", e.kept); }
void fields(Fields& f, const events::DoomsdayFizzled& e) { f("player", e.player)("tile", e.tile); }
void fields(Fields& f, const events::HorseSprung& e) {
  f("player", e.player)("victim", e.victim)("tile", e.tile)("troops", e.troops)("shocked", e.shocked);
}
void fields(Fields& f, const events::HorseRecalled& e) { f("player", e.player)("tile", e.tile)("troops", e.troops); }
void fields(Fields& f, const events::HorseBombed& e) {
  f("player", e.player)("tile", e.tile)("by", e.by)("troops", e.troops);
}
void fields(Fields& f, const events::DeliveryStruck& e) {
  f("player", e.player)("victim", e.victim)("from", e.from)("tile", e.tile)("attacks", e.attacks)
      ("killed", e.killed)("levelled", e.levelled)("destroyed", e.destroyed);
}
void fields(Fields& f, const events::DeliveryShotDown& e) {
  f("player", e.player)("victim", e.victim)("from", e.from)("tile", e.tile)("sam", e.sam);
}
void fields(Fields& f, const events::LeaderRaised& e) {
  f("owner", e.owner)("tile", e.tile)("unit", e.unit)("sister", e.sister);
}
void fields(Fields& f, const events::LeaderWarned& e) {
  f("owner", e.owner)("tile", e.tile)("within", e.within)("by", e.by)("sister", e.sister);
}
void fields(Fields& f, const events::LeaderSheltered& e) { f("owner", e.owner)("tile", e.tile)("inside", e.inside); }
void fields(Fields& f, const events::LeaderDied& e) {
  f("owner", e.owner)("tile", e.tile)("sister", e.sister)("by", e.by)("why", e.why);
}
void fields(Fields& f, const events::LeaderEscaped& e) { f("owner", e.owner)("from", e.from)("to", e.to); }
void fields(Fields& f, const events::BunkerMoved& e) { f("owner", e.owner)("from", e.from)("to", e.to); }
void fields(Fields& f, const events::LineEnded& e) { f("owner", e.owner)("gold_to", e.gold_to)("gold", e.gold); }
void fields(Fields& f, const events::ScenarioBeat& e) { f("beat", e.beat); }
void fields(Fields& f, const events::PostFired& e) {
  f("tile", e.tile)("owner", e.owner)("attacker", e.attacker)("attack", e.attack)("at", e.at)("shot", e.shot)
      ("killed", e.killed);
}
void fields(Fields& f, const events::MinesTripped& e) {
  f("tile", e.tile)("owner", e.owner)("attacker", e.attacker)("attack", e.attack)("lost", e.lost);
}
void fields(Fields& f, const events::FuseLit& e) { f("tile", e.tile)("old", e.old)("captor", e.captor)("at", e.at); }
void fields(Fields& f, const events::FuseOut& e) { f("tile", e.tile)("old", e.old)("captor", e.captor); }
void fields(Fields& f, const events::ChargeBlown& e) {
  f("tile", e.tile)("old", e.old)("captor", e.captor)("lost", e.lost)("cleared", e.cleared);
}
void fields(Fields& f, const events::PickFitted& e) { f("tile", e.tile)("owner", e.owner)("kind", e.kind); }
void fields(Fields& f, const events::CableDug& e) { f("a", e.a)("b", e.b)("owner", e.owner); }
void fields(Fields& f, const events::CableCut& e) {
  f("a", e.a)("b", e.b)("a_owner", e.a_owner)("b_owner", e.b_owner)("owner", e.owner)("at", e.at);
}
void fields(Fields& f, const events::TrenchDug& e) { f("a", e.a)("b", e.b)("owner", e.owner); }
void fields(Fields& f, const events::TrenchCut& e) { f("a", e.a)("b", e.b)("owner", e.owner)("at", e.at); }
void fields(Fields& f, const events::Cracked& e) { f("tile", e.tile)("owner", e.owner)("kind", e.kind)("by", e.by); }
void fields(Fields& f, const events::Mended& e) { f("tile", e.tile); }
void fields(Fields& f, const events::AirliftLaunched& e) {
  f("owner", e.owner)("victim", e.victim)("from", e.from)("to", e.to)("troops", e.troops)("arrive", e.arrive);
}
void fields(Fields& f, const events::AirliftCut& e) {
  f("owner", e.owner)("sam", e.sam)("sam_owner", e.sam_owner)("lost", e.lost)("left", e.left);
}
void fields(Fields& f, const events::AirliftLanded& e) {
  f("owner", e.owner)("victim", e.victim)("tile", e.tile)("troops", e.troops)("posted_lost", e.posted_lost);
}
void fields(Fields& f, const events::AirliftHome& e) { f("owner", e.owner)("troops", e.troops); }
void fields(Fields& f, const events::Salvaged& e) { f("owner", e.owner)("ticks", e.ticks)("tile", e.tile); }
void fields(Fields& f, const events::CrateDelivered& e) { f("owner", e.owner)("crates", e.crates)("tile", e.tile); }
void fields(Fields& f, const events::ArmouryCharged& e) { f("owner", e.owner)("charges", e.charges); }
void fields(Fields& f, const events::BomberLaunched& e) {
  f("owner", e.owner)("victim", e.victim)("from", e.from)("tile", e.tile)("at", e.at);
}
void fields(Fields& f, const events::BomberDown& e) {
  f("owner", e.owner)("victim", e.victim)("from", e.from)("tile", e.tile)("sam", e.sam)("lost", e.lost);
}
void fields(Fields& f, const events::BomberHit& e) {
  f("owner", e.owner)("victim", e.victim)("from", e.from)("tile", e.tile)("troops", e.troops)
      ("levelled", e.levelled)("destroyed", e.destroyed);
}
void fields(Fields& f, const events::AirFocused& e) { f("by", e.by)("on", e.on)("was", e.was); }
void fields(Fields& f, const events::AirheadRaised& e) {
  f("owner", e.owner)("victim", e.victim)("tile", e.tile)("troops", e.troops)("tiles", e.tiles);
}
void fields(Fields& f, const events::AirheadLost& e) {
  f("owner", e.owner)("victim", e.victim)("tile", e.tile)("cause", e.cause);
}
void fields(Fields& f, const events::AirheadLinked& e) { f("owner", e.owner)("tile", e.tile); }
void fields(Fields& f, const events::AirheadReinforced& e) {
  f("owner", e.owner)("tile", e.tile)("troops", e.troops);
}
void fields(Fields& f, const events::ReadyRounds& e) { f("owner", e.owner)("tile", e.tile)("warheads", e.warheads); }
void fields(Fields& f, const events::ThinkTankRefund& e) { f("owner", e.owner)("tech", e.tech)("gold", e.gold); }
void fields(Fields& f, const events::PickRefunded& e) { f("owner", e.owner)("tile", e.tile)("gold", e.gold); }
void fields(Fields& f, const events::WaveComing& e) { f("at", e.at)("from", e.from)("to", e.to); }
void fields(Fields& f, const events::StartDealt& e) { f("player", e.player)("point", e.point); }
void fields(Fields& f, const events::PassSiegeStarted& e) { f("keep", e.keep)("by", e.by)("odds", e.odds); }
void fields(Fields& f, const events::PassSiegeBroken& e) { f("keep", e.keep); }
void fields(Fields& f, const events::PassTaken& e) { f("keep", e.keep)("from", e.from)("to", e.to); }
void fields(Fields& f, const events::TilesClosed& e) { f("count", e.count)("killed", e.killed); }
void fields(Fields& f, const events::StageWon& e) { f("stage", e.stage)("name", e.name)("winner", e.winner); }
void fields(Fields& f, const events::OutsidersWarned& e) {
  f("who", e.who)("at", e.at)("sites", e.sites)("victims", e.victims);
}
void fields(Fields& f, const events::OutsidersArrived& e) { f("who", e.who)("tiles", e.tiles)("troops", e.troops); }
void fields(Fields& f, const events::OutsidersLanded& e) {
  f("who", e.who)("site", e.site)("tiles", e.tiles)("from", e.from)("units", e.units)("killed", e.killed)
      ("troops", e.troops);
}
void fields(Fields& f, const events::OutsiderKit& e) {
  f("who", e.who)("projects", e.projects)("kit", e.kit)("wanted", e.wanted)("gold", e.gold);
}
void fields(Fields& f, const events::HorseLanded& e) {
  f("player", e.player)("victim", e.victim)("tile", e.tile)("troops", e.troops)("posted", e.posted);
}
void fields(Fields& f, const events::HorseFizzled& e) { f("player", e.player)("tile", e.tile); }
void fields(Fields& f, const events::AirfieldRaised& e) { f("owner", e.owner)("tile", e.tile)("unit", e.unit); }
void fields(Fields& f, const events::RenewalDeclined& e) { f("by", e.by)("from", e.from); }
void fields(Fields& f, const events::WarningShot& e) {
  f("owner", e.owner)("ship", e.ship)("merchant", e.merchant)("tile", e.tile);
}
void fields(Fields& f, const events::MerchantHeld& e) {
  f("merchant", e.merchant)("owner", e.owner)("by", e.by)("tile", e.tile)("until", e.until);
}
void fields(Fields& f, const events::PeaceBegan& e) { f("until", e.until)("pairs", e.pairs); }
void fields(Fields&, const events::PeaceEnded&) {}
void fields(Fields& f, const events::StartGate& e) { f("phase", e.phase); }

// ---------------------------------------------------------------- per-kind operations

// The operations on the held kind, one table entry per kind in kind-number order.
template <class T>
void copy_one(void* to, const void* from) {
  ::new (to) T(*static_cast<const T*>(from));
}
template <class T>
void move_one(void* to, void* from) {
  ::new (to) T(std::move(*static_cast<T*>(from)));
}
template <class T>
void destroy_one(void* at) {
  static_cast<T*>(at)->~T();
}
template <class T>
bool equal_one(const void* a, const void* b) {
  return *static_cast<const T*>(a) == *static_cast<const T*>(b);
}
template <class T>
void format_one(std::string& out, const void* at) {
  Fields f(out);
  fields(f, *static_cast<const T*>(at));
}

template <class L>
struct KindOps;
template <class... Ts>
struct KindOps<KindList<Ts...>> {
  static_assert((std::is_nothrow_move_constructible_v<Ts> && ...));
  static constexpr void (*copy[])(void*, const void*) = {&copy_one<Ts>...};
  static constexpr void (*move[])(void*, void*) = {&move_one<Ts>...};
  static constexpr void (*destroy[])(void*) = {&destroy_one<Ts>...};
  static constexpr bool (*equal[])(const void*, const void*) = {&equal_one<Ts>...};
  static constexpr void (*format[])(std::string&, const void*) = {&format_one<Ts>...};
};
using Ops = KindOps<EventKinds>;

}  // namespace

// ---------------------------------------------------------------- the record

Event::Event(const Event& other) : kind_(other.kind_) { Ops::copy[kind_](room_, other.room_); }

Event::Event(Event&& other) noexcept : kind_(other.kind_) { Ops::move[kind_](room_, other.room_); }

Event& Event::operator=(const Event& other) {
  if (this != &other) {
    Event copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Event& Event::operator=(Event&& other) noexcept {
  if (this != &other) {
    Ops::destroy[kind_](room_);
    kind_ = other.kind_;
    Ops::move[kind_](room_, other.room_);
  }
  return *this;
}

Event::~Event() { Ops::destroy[kind_](room_); }

bool Event::operator==(const Event& other) const {
  return kind_ == other.kind_ && Ops::equal[kind_](room_, other.room_);
}

// ---------------------------------------------------------------- text form

void sim_event_format(const Event& e, std::string& out) {
  out += e.name();
  Ops::format[e.kind()](out, e.room_);
}

std::string event_debug_text(const Event& e) {
  std::string out;
  sim_event_format(e, out);
  return out;
}

std::string event_list_debug_text(std::span<const Event> list) {
  std::string out = "[";
  for (usize i = 0; i < list.size(); ++i) {
    if (i > 0) out += ", ";
    sim_event_format(list[i], out);
  }
  out += ']';
  return out;
}

}  // namespace wq::sim
