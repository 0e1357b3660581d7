#include "wq_sim/event.h"
#include "wq_sim/game/land_war_record.h"

#include <limits>
#include <type_traits>

#include <gtest/gtest.h>

namespace wq::sim {
namespace {

constexpr f64 EventNaN = std::numeric_limits<f64>::quiet_NaN();
constexpr f64 INF = std::numeric_limits<f64>::infinity();

struct EventCase {
  u8 kind;
  Event event;
  const char* text;
};

// One event of every kind, with field values that tell the fields apart.
TEST(EventText, EveryKind) {
  const EventCase cases[] = {
      {0, events::SpawnPhaseEnded{},
       "SpawnPhaseEnded"},
      {1, events::AttackStarted{.attacker = 2, .target = 3, .troops = 1.5e-5, .spearhead = true},
       "AttackStarted { attacker: 2, target: 3, troops: 1.5e-5, spearhead: true }"},
      {2, events::AttackEnded{.attacker = 2, .target = 3, .survivors = -0.0, .retreating = false, .lost = 0.0001},
       "AttackEnded { attacker: 2, target: 3, survivors: -0.0, retreating: false, lost: 0.0001 }"},
      {3, events::AttackCollided{.attacker = 2, .target = 3, .cancelled = 300.5, .attacker_left = 0.0001, .defender_left = 12.125},
       "AttackCollided { attacker: 2, target: 3, cancelled: 300.5, attacker_left: 0.0001, defender_left: 12.125 }"},
      {4, events::PlayerConquered{.victim = 2, .by = 3, .gold = 0.0001},
       "PlayerConquered { victim: 2, by: 3, gold: 0.0001 }"},
      {5, events::PlayerDied{.player = 2},
       "PlayerDied { player: 2 }"},
      {6, events::Encircled{.victim = 2, .by = 3, .tiles = 3006, .at = 4006},
       "Encircled { victim: 2, by: 3, tiles: 3006, at: 4006 }"},
      {7, events::UnitBuilt{.owner = 2, .kind = UnitKind::Train, .tile = 3007, .unit = 4007},
       "UnitBuilt { owner: 2, kind: Train, tile: 3007, unit: 4007 }"},
      {8, events::UnitUpgraded{.owner = 2, .kind = UnitKind::TradePlane, .tile = 3008, .level = 4008},
       "UnitUpgraded { owner: 2, kind: TradePlane, tile: 3008, level: 4008 }"},
      {9, events::TrainArrived{.owner = 2, .station_owner = 3, .gold = 0.25, .tile = 4009},
       "TrainArrived { owner: 2, station_owner: 3, gold: 0.25, tile: 4009 }"},
      {10, events::TroopsDelivered{.owner = 2, .station_owner = 3, .troops = 1e16, .tile = 4010},
       "TroopsDelivered { owner: 2, station_owner: 3, troops: 1e16, tile: 4010 }"},
      {11, events::UnitCaptured{.kind = UnitKind::TradeShip, .from = 3, .to = 4, .tile = 4011},
       "UnitCaptured { kind: TradeShip, from: 3, to: 4, tile: 4011 }"},
      {12, events::LaunchStarted{.owner = 2, .kind = SatKind::Laser, .tile = 3012},
       "LaunchStarted { owner: 2, kind: Laser, tile: 3012 }"},
      {13, events::LaserAimed{.owner = 2, .tile = 2013},
       "LaserAimed { owner: 2, tile: 2013 }"},
      {14, events::FortressAimed{.owner = 2, .unit = 2014, .tile = 3014, .front = 20},
       "FortressAimed { owner: 2, unit: 2014, tile: 3014, front: Some(20) }"},
      {15, events::LaserAimLapsed{.owner = 2, .unit = 2015, .tile = 3015},
       "LaserAimLapsed { owner: 2, unit: 2015, tile: 3015 }"},
      {16, events::LaserHuntLapsed{.owner = 2, .unit = 2016, .realm = 4},
       "LaserHuntLapsed { owner: 2, unit: 2016, realm: 4 }"},
      {17, events::LaserFrontLapsed{.owner = 2, .unit = 2017, .attack = 3017},
       "LaserFrontLapsed { owner: 2, unit: 2017, attack: 3017 }"},
      {18, events::AttackReinforced{.attacker = 2, .target = 3, .added = 1250.0, .total = 0.25},
       "AttackReinforced { attacker: 2, target: 3, added: 1250.0, total: 0.25 }"},
      {19, events::AttackTick{.attacker = 2, .target = 3, .width = 0.25, .lead = true, .inside = {12.5, 40.5}, .outside = {12.5, 40.5}, .swing_capped = 7019, .air_pace = 0.0001, .air_focused = false},
       "AttackTick { attacker: 2, target: 3, width: 0.25, lead: true, inside: (12.5, 40.5), outside: (12.5, 40.5), swing_capped: 7019, air_pace: 0.0001, air_focused: false }"},
      {20, events::SatelliteUp{.owner = 2, .kind = SatKind::Laser, .tile = 3020},
       "SatelliteUp { owner: 2, kind: Laser, tile: 3020 }"},
      {21, events::SatelliteDown{.owner = 2, .by = 3, .kind = SatKind::Beam, .at = {12.5, 40.5}},
       "SatelliteDown { owner: 2, by: 3, kind: Beam, at: (12.5, 40.5) }"},
      {22, events::SatelliteShotAt{.owner = 2, .by = 3, .unit = 3022, .hit = false},
       "SatelliteShotAt { owner: 2, by: 3, unit: 3022, hit: false }"},
      {23, events::StrikeWarned{.owner = 2, .victim = 3, .unit = 3023, .path = {}, .at = 5023},
       "StrikeWarned { owner: 2, victim: 3, unit: 3023, path: [], at: 5023 }"},
      {24, events::SweepStarted{.owner = 2, .victim = 3, .attack = 19, .from_high = false, .tiles = 5024, .total = 2.0, .at = 7024},
       "SweepStarted { owner: 2, victim: 3, attack: Some(19), from_high: false, tiles: 5024, total: 2.0, at: 7024 }"},
      {25, events::OrbitalStrike{.owner = 2, .victim = 3, .tile = 3025, .killed = 1e-5, .planned = 2.0, .from_high = true, .attack = std::nullopt, .tiles = 8025, .from = {12.5, 40.5}, .at = {12.5, 40.5}, .flattened = 11025, .levelled = 12025},
       "OrbitalStrike { owner: 2, victim: 3, tile: 3025, killed: 1e-5, planned: 2.0, from_high: true, attack: None, tiles: 8025, from: (12.5, 40.5), at: (12.5, 40.5), flattened: 11025, levelled: 12025 }"},
      {26, events::Breached{.owner = 2, .victim = 3, .unit = 3026, .at = 4026, .tiles = 5026, .ends = 6026},
       "Breached { owner: 2, victim: 3, unit: 3026, at: 4026, tiles: 5026, ends: 6026 }"},
      {27, events::BeamFlattened{.owner = 2, .victim = 3, .kind = UnitKind::SamLauncher, .tile = 4027, .from_high = false},
       "BeamFlattened { owner: 2, victim: 3, kind: SamLauncher, tile: 4027, from_high: false }"},
      {28, events::BeamLevelLost{.owner = 2, .victim = 3, .kind = UnitKind::Factory, .tile = 4028, .level = 5028},
       "BeamLevelLost { owner: 2, victim: 3, kind: Factory, tile: 4028, level: 5028 }"},
      {29, events::Beamed{.owner = 2, .victim = 3, .from = {12.5, 40.5}, .spots = {}, .auto_ = false},
       "Beamed { owner: 2, victim: 3, from: (12.5, 40.5), spots: [], auto: false }"},
      {30, events::BeamWarned{.owner = 2, .victim = 3, .unit = 3030, .at = 4030},
       "BeamWarned { owner: 2, victim: 3, unit: 3030, at: 4030 }"},
      {31, events::MartialLawDeclared{.realm = 2, .until = 2031},
       "MartialLawDeclared { realm: 2, until: 2031 }"},
      {32, events::FortressCharging{.owner = 2, .unit = 2032, .tile = 3032, .fires_at = 4032},
       "FortressCharging { owner: 2, unit: 2032, tile: 3032, fires_at: 4032 }"},
      {33, events::FortressChargeDropped{.owner = 2, .unit = 2033, .tile = 3033},
       "FortressChargeDropped { owner: 2, unit: 2033, tile: 3033 }"},
      {34, events::FortressOrdered{.owner = 2, .tile = 2034},
       "FortressOrdered { owner: 2, tile: 2034 }"},
      {35, events::FortressHalted{.owner = 2, .unit = 2035, .tile = 3035},
       "FortressHalted { owner: 2, unit: 2035, tile: 3035 }"},
      {36, events::FortressFollowing{.owner = 2, .unit = 2036, .on = true},
       "FortressFollowing { owner: 2, unit: 2036, on: true }"},
      {37, events::FortressBlocked{.owner = 2, .unit = 2037, .tile = 3037, .by = 5, .blocker = 5037},
       "FortressBlocked { owner: 2, unit: 2037, tile: 3037, by: 5, blocker: 5037 }"},
      {38, events::FortressArrived{.owner = 2, .unit = 2038, .tile = 3038},
       "FortressArrived { owner: 2, unit: 2038, tile: 3038 }"},
      {39, events::FortressReady{.owner = 2, .unit = 2039, .tile = 3039},
       "FortressReady { owner: 2, unit: 2039, tile: 3039 }"},
      {40, events::FortressScrapped{.owner = 2, .tile = 2040, .by = 4},
       "FortressScrapped { owner: 2, tile: 2040, by: 4 }"},
      {41, events::FortressRefitted{.owner = 2, .unit = 2041, .tile = 3041, .level = 4041},
       "FortressRefitted { owner: 2, unit: 2041, tile: 3041, level: 4041 }"},
      {42, events::FortressPressed{.owner = 2, .unit = 2042, .tile = 3042, .by = 5, .left = 5042, .assaulted = false},
       "FortressPressed { owner: 2, unit: 2042, tile: 3042, by: 5, left: 5042, assaulted: false }"},
      {43, events::FortressWrecked{.from = 2, .by = 3, .tile = 3043},
       "FortressWrecked { from: 2, by: 3, tile: 3043 }"},
      {44, events::FortressDoomed{.owner = 2, .by = 3, .unit = 3044, .tile = 4044, .blows_at = 5044},
       "FortressDoomed { owner: 2, by: 3, unit: 3044, tile: 4044, blows_at: 5044 }"},
      {45, events::FortressDoused{.owner = 2, .by = 3, .unit = 3045, .tile = 4045, .cold_until = 5045},
       "FortressDoused { owner: 2, by: 3, unit: 3045, tile: 4045, cold_until: 5045 }"},
      {46, events::FortressRetaken{.owner = 2, .from = 3, .unit = 3046, .tile = 4046},
       "FortressRetaken { owner: 2, from: 3, unit: 3046, tile: 4046 }"},
      {47, events::FortressScuttling{.owner = 2, .unit = 2047, .tile = 3047, .blows_at = 4047},
       "FortressScuttling { owner: 2, unit: 2047, tile: 3047, blows_at: 4047 }"},
      {48, events::FortressScuttled{.owner = 2, .tile = 2048},
       "FortressScuttled { owner: 2, tile: 2048 }"},
      {49, events::FortressHit{.owner = 2, .unit = 2049, .tile = 3049, .by = 5, .cause = FortressHitCause::Orbital{}, .damage = -0.0, .left = 300.5, .cold_until = 8049},
       "FortressHit { owner: 2, unit: 2049, tile: 3049, by: 5, cause: Orbital, damage: -0.0, left: 300.5, cold_until: 8049 }"},
      {50, events::FortressDestroyed{.owner = 2, .by = 3, .tile = 3050, .cause = FortressHitCause::Bomb{NukeKind::Warhead}},
       "FortressDestroyed { owner: 2, by: 3, tile: 3050, cause: Bomb(Warhead) }"},
      {51, events::ResearchStarted{.owner = 2, .tech = TechId::Logistics, .fee = 1.5e-5},
       "ResearchStarted { owner: 2, tech: Logistics, fee: 1.5e-5 }"},
      {52, events::ResearchDone{.owner = 2, .tech = TechId::Thermonuclear},
       "ResearchDone { owner: 2, tech: Thermonuclear }"},
      {53, events::WarshipOrdered{.owner = 2, .unit = 2053, .tile = 3053},
       "WarshipOrdered { owner: 2, unit: 2053, tile: 3053 }"},
      {54, events::ShipHit{.owner = 2, .unit = 2054, .by = 4, .damage = 12.125, .left = 1e-5, .tile = 6054},
       "ShipHit { owner: 2, unit: 2054, by: 4, damage: 12.125, left: 1e-5, tile: 6054 }"},
      {55, events::WarshipRetreating{.owner = 2, .unit = 2055, .port = 3055},
       "WarshipRetreating { owner: 2, unit: 2055, port: 3055 }"},
      {56, events::WarshipDocked{.owner = 2, .unit = 2056, .port = 3056},
       "WarshipDocked { owner: 2, unit: 2056, port: 3056 }"},
      {57, events::WarshipRepaired{.owner = 2, .unit = 2057, .tile = 3057},
       "WarshipRepaired { owner: 2, unit: 2057, tile: 3057 }"},
      {58, events::PortBlockaded{.owner = 2, .by = 3, .tile = 3058},
       "PortBlockaded { owner: 2, by: 3, tile: 3058 }"},
      {59, events::BlockadeLifted{.owner = 2, .by = 3, .tile = 3059},
       "BlockadeLifted { owner: 2, by: 3, tile: 3059 }"},
      {60, events::WarheadBuilt{.owner = 2, .tile = 2060},
       "WarheadBuilt { owner: 2, tile: 2060 }"},
      {61, events::WarheadDelivered{.owner = 2, .tile = 2061, .stock = 3061},
       "WarheadDelivered { owner: 2, tile: 2061, stock: 3061 }"},
      {62, events::WarheadLost{.owner = 2, .tile = 2062},
       "WarheadLost { owner: 2, tile: 2062 }"},
      {63, events::Meltdown{.owner = 2, .tile = 2063},
       "Meltdown { owner: 2, tile: 2063 }"},
      {64, events::SamFired{.tile = 1064, .owner = 3, .target_owner = 4, .x = 12.125, .y = 1e-5, .hit = false, .aim = SamAim::Nuke{NukeKind::Hydrogen}, .ticks = 8064},
       "SamFired { tile: 1064, owner: 3, target_owner: 4, x: 12.125, y: 1e-5, hit: false, aim: Nuke(Hydrogen), ticks: 8064 }"},
      {65, events::FlightHit{.owner = 2, .x = 0.0001, .y = 12.125, .lost = 4065, .by = 6, .downed = true},
       "FlightHit { owner: 2, x: 0.0001, y: 12.125, lost: 4065, by: 6, downed: true }"},
      {66, events::UnitDestroyed{.owner = 2, .kind = UnitKind::Convoy, .tile = 3066, .by = 5, .troops = 1250.0},
       "UnitDestroyed { owner: 2, kind: Convoy, tile: 3066, by: 5, troops: 1250.0 }"},
      {67, events::BoatLaunched{.owner = 2, .target_owner = 3, .tile = 3067, .eta_ticks = 4067},
       "BoatLaunched { owner: 2, target_owner: 3, tile: 3067, eta_ticks: 4067 }"},
      {68, events::BoatLanded{.owner = 2, .tile = 2068, .troops = 1250.0},
       "BoatLanded { owner: 2, tile: 2068, troops: 1250.0 }"},
      {69, events::CoastFired{.tile = 1069, .owner = 3, .at = 3069, .target_kind = CoastTarget::Transport},
       "CoastFired { tile: 1069, owner: 3, at: 3069, target_kind: Transport }"},
      {70, events::TradeCompleted{.from = 2, .to = 3, .gold = 1e16, .tile = 4070, .by = UnitKind::Port},
       "TradeCompleted { from: 2, to: 3, gold: 1e16, tile: 4070, by: Port }"},
      {71, events::NukeLaunched{.owner = 2, .kind = NukeKind::Warhead, .target = 3071, .target_owner = 5, .cost = 300.5, .silo = 6071},
       "NukeLaunched { owner: 2, kind: Warhead, target: 3071, target_owner: 5, cost: 300.5, silo: 6071 }"},
      {72, events::NukeAborted{.owner = 2, .kind = NukeKind::Atom, .target = 3072, .target_owner = 5},
       "NukeAborted { owner: 2, kind: Atom, target: 3072, target_owner: 5 }"},
      {73, events::NukeExploded{.owner = 2, .kind = NukeKind::Hydrogen, .tile = 3073, .radius = -24, .killed = 12.125, .troops_before = 1e-5, .aimed = BlastVictim{6, 900, 120, 5200.0, 5100.5, 1800.0}},
       "NukeExploded { owner: 2, kind: Hydrogen, tile: 3073, radius: -24, killed: 12.125, troops_before: 1e-5, aimed: BlastVictim { realm: 6, tiles_before: 900, tiles_lost: 120, troops_before: 5200.0, home_before: 5100.5, killed: 1800.0 } }"},
      {74, events::Sheltered{.tile = 1074, .owner = 3, .saved = 0.0001},
       "Sheltered { tile: 1074, owner: 3, saved: 0.0001 }"},
      {75, events::MirvSplit{.owner = 2, .target_owner = 3, .tile = 3075, .placed = 4075, .stopped = 5075},
       "MirvSplit { owner: 2, target_owner: 3, tile: 3075, placed: 4075, stopped: 5075 }"},
      {76, events::NukeIntercepted{.owner = 2, .by = 3, .tile = 3076, .kind = NukeKind::Atom},
       "NukeIntercepted { owner: 2, by: 3, tile: 3076, kind: Atom }"},
      {77, events::AllianceRequested{.from = 2, .to = 3},
       "AllianceRequested { from: 2, to: 3 }"},
      {78, events::RenewalProposed{.from = 2, .to = 3},
       "RenewalProposed { from: 2, to: 3 }"},
      {79, events::AllianceFormed{.a = 2, .b = 3},
       "AllianceFormed { a: 2, b: 3 }"},
      {80, events::AllianceBroken{.by = 2, .with = 3},
       "AllianceBroken { by: 2, with: 3 }"},
      {81, events::AllianceExpired{.a = 2, .b = 3},
       "AllianceExpired { a: 2, b: 3 }"},
      {82, events::AllianceRejected{.from = 2, .by = 3},
       "AllianceRejected { from: 2, by: 3 }"},
      {83, events::Embargo{.by = 2, .target = 3, .on = false},
       "Embargo { by: 2, target: 3, on: false }"},
      {84, events::Donation{.from = 2, .to = 3, .troops = 0.0001, .gold = 12.125},
       "Donation { from: 2, to: 3, troops: 0.0001, gold: 12.125 }"},
      {85, events::Emote{.player = 2, .text = "Tell \"them\"\n", .to = std::nullopt},
       "Emote { player: 2, text: \"Tell \\\"them\\\"\\n\", to: None }"},
      {86, events::Refused{.player = 2, .reason = "choose one of the cultures"},
       "Refused { player: 2, reason: \"choose one of the cultures\" }"},
      {87, events::GameOver{.winner = 2},
       "GameOver { winner: 2 }"},
      {88, events::PlayingOn{.player = 2},
       "PlayingOn { player: 2 }"},
      {89, events::WholeWorld{.player = 2},
       "WholeWorld { player: 2 }"},
      {90, events::Surrendered{.player = 2, .gold_to = 3, .gold = 1e16},
       "Surrendered { player: 2, gold_to: 3, gold: 1e16 }"},
      {91, events::LastStand{.player = 2, .troops = 1e16},
       "LastStand { player: 2, troops: 1e16 }"},
      {92, events::BellWarning{.ticks_left = 1092, .leader = 3},
       "BellWarning { ticks_left: 1092, leader: 3 }"},
      {93, events::HegemonyHeld{.player = 2, .wins_at = 2093},
       "HegemonyHeld { player: 2, wins_at: 2093 }"},
      {94, events::HegemonyLost{.player = 2},
       "HegemonyLost { player: 2 }"},
      {95, events::ItemUsed{.player = 2, .item = ItemKind::Doomsday, .target = ItemTarget::SiloAt{4, 3071}, .ends_at = 4095},
       "ItemUsed { player: 2, item: Doomsday, target: SiloAt { silo: 4, tile: 3071 }, ends_at: 4095 }"},
      {96, events::ItemEnded{.player = 2, .item = ItemKind::Rations},
       "ItemEnded { player: 2, item: Rations }"},
      {97, events::StrongholdRaised{.owner = 2, .keep = KeepKind::Bunker, .tile = 3097, .unit = 4097},
       "StrongholdRaised { owner: 2, keep: Bunker, tile: 3097, unit: 4097 }"},
      {98, events::StrongholdHit{.owner = 2, .keep = KeepKind::Pass, .tile = 3098, .by = 5, .blow = KeepBlow::AirStrike{}, .left = 6098},
       "StrongholdHit { owner: 2, keep: Pass, tile: 3098, by: 5, blow: AirStrike, left: 6098 }"},
      {99, events::StrongholdFell{.owner = 2, .keep = KeepKind::Gotthard, .tile = 3099, .by = 5, .why = KeepFallCause::Bomb{NukeKind::Atom}},
       "StrongholdFell { owner: 2, keep: Gotthard, tile: 3099, by: 5, why: Bomb(Atom) }"},
      {100, events::GotthardBesieged{.owner = 2, .tile = 2100, .by = 4, .left = 4100},
       "GotthardBesieged { owner: 2, tile: 2100, by: 4, left: 4100 }"},
      {101, events::StrongholdFired{.owner = 2, .from = 2101, .gun = GunKind::Artillery, .attacker = 5, .attack = 5101, .at = 6101, .killed = 12.125},
       "StrongholdFired { owner: 2, from: 2101, gun: Artillery, attacker: 5, attack: 5101, at: 6101, killed: 12.125 }"},
      {102, events::CampRaised{.owner = 2, .tile = 2102, .unit = 3102},
       "CampRaised { owner: 2, tile: 2102, unit: 3102 }"},
      {103, events::CampEnded{.owner = 2, .tile = 2103, .kept = false},
       "CampEnded { owner: 2, tile: 2103, kept: false }"},
      {104, events::DoomsdayFizzled{.player = 2, .tile = 2104},
       "DoomsdayFizzled { player: 2, tile: 2104 }"},
      {105, events::HorseSprung{.player = 2, .victim = 3, .tile = 3105, .troops = 1e-5, .shocked = 2.0},
       "HorseSprung { player: 2, victim: 3, tile: 3105, troops: 1e-5, shocked: 2.0 }"},
      {106, events::HorseRecalled{.player = 2, .tile = 2106, .troops = 1e-5},
       "HorseRecalled { player: 2, tile: 2106, troops: 1e-5 }"},
      {107, events::HorseBombed{.player = 2, .tile = 2107, .by = 4, .troops = 1250.0},
       "HorseBombed { player: 2, tile: 2107, by: 4, troops: 1250.0 }"},
      {108, events::DeliveryStruck{.player = 2, .victim = 3, .from = 3108, .tile = 4108, .attacks = 5108, .killed = 1.5e-5, .levelled = 7108, .destroyed = 8108},
       "DeliveryStruck { player: 2, victim: 3, from: 3108, tile: 4108, attacks: 5108, killed: 1.5e-5, levelled: 7108, destroyed: 8108 }"},
      {109, events::DeliveryShotDown{.player = 2, .victim = 3, .from = 3109, .tile = 4109, .sam = 5109},
       "DeliveryShotDown { player: 2, victim: 3, from: 3109, tile: 4109, sam: 5109 }"},
      {110, events::LeaderRaised{.owner = 2, .tile = 2110, .unit = 3110, .sister = false},
       "LeaderRaised { owner: 2, tile: 2110, unit: 3110, sister: false }"},
      {111, events::LeaderWarned{.owner = 2, .tile = 2111, .within = 3111, .by = 5, .sister = false},
       "LeaderWarned { owner: 2, tile: 2111, within: 3111, by: 5, sister: false }"},
      {112, events::LeaderSheltered{.owner = 2, .tile = 2112, .inside = true},
       "LeaderSheltered { owner: 2, tile: 2112, inside: true }"},
      {113, events::LeaderDied{.owner = 2, .tile = 2113, .sister = false, .by = 5, .why = LeaderDeathCause::Bunker{KeepFallCause::Siege{}}},
       "LeaderDied { owner: 2, tile: 2113, sister: false, by: 5, why: Bunker(Siege) }"},
      {114, events::LeaderEscaped{.owner = 2, .from = 2114, .to = 3114},
       "LeaderEscaped { owner: 2, from: 2114, to: 3114 }"},
      {115, events::BunkerMoved{.owner = 2, .from = 2115, .to = 3115},
       "BunkerMoved { owner: 2, from: 2115, to: 3115 }"},
      {116, events::LineEnded{.owner = 2, .gold_to = 3, .gold = 1e-5},
       "LineEnded { owner: 2, gold_to: 3, gold: 1e-5 }"},
      {117, events::ScenarioBeat{.beat = 2},
       "ScenarioBeat { beat: 2 }"},
      {118, events::PostFired{.tile = 1118, .owner = 3, .attacker = 4, .attack = 4118, .at = 5118, .shot = PostShot::Mg, .killed = -0.0},
       "PostFired { tile: 1118, owner: 3, attacker: 4, attack: 4118, at: 5118, shot: Mg, killed: -0.0 }"},
      {119, events::MinesTripped{.tile = 1119, .owner = 3, .attacker = 4, .attack = 4119, .lost = 1.5e-5},
       "MinesTripped { tile: 1119, owner: 3, attacker: 4, attack: 4119, lost: 1.5e-5 }"},
      {120, events::FuseLit{.tile = 1120, .old = 3, .captor = 4, .at = 4120},
       "FuseLit { tile: 1120, old: 3, captor: 4, at: 4120 }"},
      {121, events::FuseOut{.tile = 1121, .old = 3, .captor = 4},
       "FuseOut { tile: 1121, old: 3, captor: 4 }"},
      {122, events::ChargeBlown{.tile = 1122, .old = 3, .captor = 4, .lost = 300.5, .cleared = 5122},
       "ChargeBlown { tile: 1122, old: 3, captor: 4, lost: 300.5, cleared: 5122 }"},
      {123, events::PickFitted{.tile = 1123, .owner = 3, .kind = PickKind::Radar},
       "PickFitted { tile: 1123, owner: 3, kind: Radar }"},
      {124, events::CableDug{.a = 1124, .b = 2124, .owner = 4},
       "CableDug { a: 1124, b: 2124, owner: 4 }"},
      {125, events::CableCut{.a = 1125, .b = 2125, .a_owner = 4, .b_owner = 5, .owner = 6, .at = 6125},
       "CableCut { a: 1125, b: 2125, a_owner: 4, b_owner: 5, owner: 6, at: 6125 }"},
      {126, events::TrenchDug{.a = 1126, .b = 2126, .owner = 4},
       "TrenchDug { a: 1126, b: 2126, owner: 4 }"},
      {127, events::TrenchCut{.a = 1127, .b = 2127, .owner = 4, .at = 4127},
       "TrenchCut { a: 1127, b: 2127, owner: 4, at: 4127 }"},
      {128, events::Cracked{.tile = 1128, .owner = 3, .kind = UnitKind::Shell, .by = 5},
       "Cracked { tile: 1128, owner: 3, kind: Shell, by: 5 }"},
      {129, events::Mended{.tile = 1129},
       "Mended { tile: 1129 }"},
      {130, events::AirliftLaunched{.owner = 2, .victim = 3, .from = 3130, .to = 4130, .troops = -0.0, .arrive = 6130},
       "AirliftLaunched { owner: 2, victim: 3, from: 3130, to: 4130, troops: -0.0, arrive: 6130 }"},
      {131, events::AirliftCut{.owner = 2, .sam = 2131, .sam_owner = 4, .lost = -0.0, .left = 300.5},
       "AirliftCut { owner: 2, sam: 2131, sam_owner: 4, lost: -0.0, left: 300.5 }"},
      {132, events::AirliftLanded{.owner = 2, .victim = 3, .tile = 3132, .troops = 300.5, .posted_lost = 0.0001},
       "AirliftLanded { owner: 2, victim: 3, tile: 3132, troops: 300.5, posted_lost: 0.0001 }"},
      {133, events::AirliftHome{.owner = 2, .troops = -0.0},
       "AirliftHome { owner: 2, troops: -0.0 }"},
      {134, events::Salvaged{.owner = 2, .ticks = 2134, .tile = 3134},
       "Salvaged { owner: 2, ticks: 2134, tile: 3134 }"},
      {135, events::CrateDelivered{.owner = 2, .crates = 2, .tile = 3135},
       "CrateDelivered { owner: 2, crates: 2, tile: 3135 }"},
      {136, events::ArmouryCharged{.owner = 2, .charges = 2},
       "ArmouryCharged { owner: 2, charges: 2 }"},
      {137, events::BomberLaunched{.owner = 2, .victim = 3, .from = 3137, .tile = 4137, .at = 5137},
       "BomberLaunched { owner: 2, victim: 3, from: 3137, tile: 4137, at: 5137 }"},
      {138, events::BomberDown{.owner = 2, .victim = 3, .from = 3138, .tile = 4138, .sam = 5138, .lost = 6138},
       "BomberDown { owner: 2, victim: 3, from: 3138, tile: 4138, sam: 5138, lost: 6138 }"},
      {139, events::BomberHit{.owner = 2, .victim = 3, .from = 3139, .tile = 4139, .troops = 1.5e-5, .levelled = 6139, .destroyed = 7139},
       "BomberHit { owner: 2, victim: 3, from: 3139, tile: 4139, troops: 1.5e-5, levelled: 6139, destroyed: 7139 }"},
      {140, events::AirFocused{.by = 2, .on = 18, .was = 19},
       "AirFocused { by: 2, on: Some(18), was: Some(19) }"},
      {141, events::AirheadRaised{.owner = 2, .victim = 3, .tile = 3141, .troops = -0.0, .tiles = 5141},
       "AirheadRaised { owner: 2, victim: 3, tile: 3141, troops: -0.0, tiles: 5141 }"},
      {142, events::AirheadLost{.owner = 2, .victim = 3, .tile = 3142, .cause = AirheadLossCause::Closed},
       "AirheadLost { owner: 2, victim: 3, tile: 3142, cause: Closed }"},
      {143, events::AirheadLinked{.owner = 2, .tile = 2143},
       "AirheadLinked { owner: 2, tile: 2143 }"},
      {144, events::AirheadReinforced{.owner = 2, .tile = 2144, .troops = 0.0001},
       "AirheadReinforced { owner: 2, tile: 2144, troops: 0.0001 }"},
      {145, events::ReadyRounds{.owner = 2, .tile = 2145, .warheads = 3145},
       "ReadyRounds { owner: 2, tile: 2145, warheads: 3145 }"},
      {146, events::ThinkTankRefund{.owner = 2, .tech = TechId::Aviation, .gold = 1e-5},
       "ThinkTankRefund { owner: 2, tech: Aviation, gold: 1e-5 }"},
      {147, events::PickRefunded{.owner = 2, .tile = 2147, .gold = 2.0},
       "PickRefunded { owner: 2, tile: 2147, gold: 2.0 }"},
      {148, events::WaveComing{.at = 1148, .from = {1, 4}, .to = {1, 4}},
       "WaveComing { at: 1148, from: [1, 4], to: [1, 4] }"},
      {149, events::StartDealt{.player = 2, .point = 2},
       "StartDealt { player: 2, point: 2 }"},
      {150, events::PassSiegeStarted{.keep = 1150, .by = 3, .odds = 1e16},
       "PassSiegeStarted { keep: 1150, by: 3, odds: 1e16 }"},
      {151, events::PassSiegeBroken{.keep = 1151},
       "PassSiegeBroken { keep: 1151 }"},
      {152, events::PassTaken{.keep = 1152, .from = 3, .to = 4},
       "PassTaken { keep: 1152, from: 3, to: 4 }"},
      {153, events::TilesClosed{.count = 1153, .killed = -0.0},
       "TilesClosed { count: 1153, killed: -0.0 }"},
      {154, events::StageWon{.stage = 1, .name = "Tell \"them\"\n", .winner = 4},
       "StageWon { stage: 1, name: \"Tell \\\"them\\\"\\n\", winner: 4 }"},
      {155, events::OutsidersWarned{.who = 2, .at = 2155, .sites = {}, .victims = {1, 4}},
       "OutsidersWarned { who: 2, at: 2155, sites: [], victims: [1, 4] }"},
      {156, events::OutsidersArrived{.who = 2, .tiles = 2156, .troops = 1e-5},
       "OutsidersArrived { who: 2, tiles: 2156, troops: 1e-5 }"},
      {157, events::OutsidersLanded{.who = 2, .site = 2157, .tiles = {}, .from = {{3, 120}, {0, 5}}, .units = 5157, .killed = 1e16, .troops = 1.5e-5},
       "OutsidersLanded { who: 2, site: 2157, tiles: [], from: [(3, 120), (0, 5)], units: 5157, killed: 1e16, troops: 1.5e-5 }"},
      {158, events::OutsiderKit{.who = 2, .projects = 2158, .kit = Kit{2, 0, 1, 0, 0, 1, 2, 0, 0}, .wanted = Kit{3, 1, 1, 1, 1, 1, 3, 2, 4}, .gold = 1e16},
       "OutsiderKit { who: 2, projects: 2158, kit: Kit { cities: 2, posts: 0, sams: 1, airports: 0, silos: 0, ports: 1, warships: 2, warheads: 0, fighters: 0 }, wanted: Kit { cities: 3, posts: 1, sams: 1, airports: 1, silos: 1, ports: 1, warships: 3, warheads: 2, fighters: 4 }, gold: 1e16 }"},
      {159, events::HorseLanded{.player = 2, .victim = 3, .tile = 3159, .troops = 1e16, .posted = false},
       "HorseLanded { player: 2, victim: 3, tile: 3159, troops: 1e16, posted: false }"},
      {160, events::HorseFizzled{.player = 2, .tile = 2160},
       "HorseFizzled { player: 2, tile: 2160 }"},
      {161, events::AirfieldRaised{.owner = 2, .tile = 2161, .unit = 3161},
       "AirfieldRaised { owner: 2, tile: 2161, unit: 3161 }"},
      {162, events::RenewalDeclined{.by = 2, .from = 3},
       "RenewalDeclined { by: 2, from: 3 }"},
      {163, events::WarningShot{.owner = 2, .ship = 2163, .merchant = 3163, .tile = 4163},
       "WarningShot { owner: 2, ship: 2163, merchant: 3163, tile: 4163 }"},
      {164, events::MerchantHeld{.merchant = 1164, .owner = 3, .by = 4, .tile = 4164, .until = 5164},
       "MerchantHeld { merchant: 1164, owner: 3, by: 4, tile: 4164, until: 5164 }"},
      {165, events::PeaceBegan{.until = 1165, .pairs = 2165},
       "PeaceBegan { until: 1165, pairs: 2165 }"},
      {166, events::PeaceEnded{},
       "PeaceEnded"},
      {167, events::StartGate{.phase = GatePhase::Done},
       "StartGate { phase: Done }"},
  };
  ASSERT_EQ(std::size(cases), EVENT_KIND_COUNT);
  for (usize i = 0; i < std::size(cases); ++i) {
    const EventCase& c = cases[i];
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.kind, i);
    EXPECT_EQ(c.event.kind(), c.kind);
    EXPECT_EQ(c.event.name(), std::string_view(c.text).substr(0, c.event.name().size()));
    EXPECT_EQ(event_debug_text(c.event), c.text);
    std::string out = "> ";
    sim_event_format(c.event, out);
    EXPECT_EQ(out, std::string("> ") + c.text);
    // `visit` hands over the kind that the number names.
    usize seen = EVENT_KIND_COUNT;
    c.event.visit([&seen](const auto& k) { seen = EVENT_KIND<decltype(k)>; });
    EXPECT_EQ(seen, c.kind);
  }
}

static_assert(EVENT_KIND<events::SpawnPhaseEnded> == 0);
static_assert(EVENT_KIND<events::UnitDestroyed> == 66);
static_assert(EVENT_KIND<events::Refused> == 86);
static_assert(EVENT_KIND<events::StartGate> == 167);

// The examples that the event texts are known by.
TEST(EventText, KnownExamples) {
  const std::pair<Event, const char*> cases[] = {
      {events::AttackStarted{.attacker = 3, .target = 7, .troops = 1250, .spearhead = false},
       "AttackStarted { attacker: 3, target: 7, troops: 1250.0, spearhead: false }"},
      {events::AttackCollided{.attacker = 2, .target = 5, .cancelled = 300, .attacker_left = 0, .defender_left = 200},
       "AttackCollided { attacker: 2, target: 5, cancelled: 300.0, attacker_left: 0.0, defender_left: 200.0 }"},
      {events::UnitBuilt{.owner = 4, .kind = UnitKind::Factory, .tile = 81233, .unit = 57},
       "UnitBuilt { owner: 4, kind: Factory, tile: 81233, unit: 57 }"},
      {events::MerchantHeld{.merchant = 77, .owner = 2, .by = 6, .tile = 40210, .until = 5400},
       "MerchantHeld { merchant: 77, owner: 2, by: 6, tile: 40210, until: 5400 }"},
      {events::NukeExploded{.owner = 3,
                            .kind = NukeKind::Atom,
                            .tile = 52011,
                            .radius = 24,
                            .killed = 1800,
                            .troops_before = 5200,
                            .aimed = {6, 900, 120, 5200, 5200, 1800}},
       "NukeExploded { owner: 3, kind: Atom, tile: 52011, radius: 24, killed: 1800.0, troops_before: 5200.0, aimed: "
       "BlastVictim { realm: 6, tiles_before: 900, tiles_lost: 120, troops_before: 5200.0, home_before: 5200.0, "
       "killed: 1800.0 } }"},
      {events::LeaderDied{.owner = 5, .tile = 700, .sister = false, .by = 2,
                          .why = LeaderDeathCause::Bunker{KeepFallCause::Overrun{}}},
       "LeaderDied { owner: 5, tile: 700, sister: false, by: 2, why: Bunker(Overrun) }"},
      {events::Refused{.player = 4, .reason = "choose one of the cultures"},
       R"(Refused { player: 4, reason: "choose one of the cultures" })"},
      {events::ItemUsed{.player = 1, .item = ItemKind::Doomsday, .target = ItemTarget::SiloAt{4, 3071}, .ends_at = 9},
       "ItemUsed { player: 1, item: Doomsday, target: SiloAt { silo: 4, tile: 3071 }, ends_at: 9 }"},
      {events::OutsiderKit{.who = 9, .projects = 0, .kit = {2, 0, 1, 0, 0, 1, 2, 0, 0}, .wanted = {}, .gold = 0},
       "OutsiderKit { who: 9, projects: 0, kit: Kit { cities: 2, posts: 0, sams: 1, airports: 0, silos: 0, ports: 1, "
       "warships: 2, warheads: 0, fighters: 0 }, wanted: Kit { cities: 0, posts: 0, sams: 0, airports: 0, silos: 0, "
       "ports: 0, warships: 0, warheads: 0, fighters: 0 }, gold: 0.0 }"},
      {events::SpawnPhaseEnded{}, "SpawnPhaseEnded"},
      {events::PeaceEnded{}, "PeaceEnded"},
  };
  for (const auto& [event, text] : cases) EXPECT_EQ(event_debug_text(event), text);
}

// The value forms, one field at a time.
TEST(EventText, ValueForms) {
  using LD = LeaderDeathCause;
  using KF = KeepFallCause;
  auto died = [](LD why) { return events::LeaderDied{.owner = 1, .tile = 2, .sister = true, .by = 3, .why = why}; };
  auto tell = [](std::string text) { return events::Emote{.player = 1, .text = std::move(text), .to = std::nullopt}; };
  auto troops = [](f64 v) { return events::LastStand{.player = 1, .troops = v}; };
  auto fired = [](SamAim aim) {
    return events::SamFired{.tile = 1, .owner = 2, .target_owner = 3, .x = 4.5, .y = 5.5, .hit = true, .aim = aim};
  };
  const std::pair<Event, const char*> cases[] = {
      // Causes that hold other values.
      {died(LD::Bunker{KF::Bomb{NukeKind::Mirv}}),
       "LeaderDied { owner: 1, tile: 2, sister: true, by: 3, why: Bunker(Bomb(Mirv)) }"},
      {died(LD::Bomb{NukeKind::Hydrogen}), "LeaderDied { owner: 1, tile: 2, sister: true, by: 3, why: Bomb(Hydrogen) }"},
      {died(LD::Taken{}), "LeaderDied { owner: 1, tile: 2, sister: true, by: 3, why: Taken }"},
      {died(LD{}), "LeaderDied { owner: 1, tile: 2, sister: true, by: 3, why: Taken }"},
      {events::StrongholdFell{.owner = 1, .keep = KeepKind::Bunker, .tile = 2, .by = 3, .why = KF{}},
       "StrongholdFell { owner: 1, keep: Bunker, tile: 2, by: 3, why: Bomb(Atom) }"},
      {events::StrongholdFell{.owner = 1, .keep = KeepKind::Gotthard, .tile = 2, .by = 0, .why = KF::Lost{}},
       "StrongholdFell { owner: 1, keep: Gotthard, tile: 2, by: 0, why: Lost }"},
      {events::StrongholdHit{.owner = 1, .keep = KeepKind::Pass, .tile = 2, .by = 3,
                             .blow = KeepBlow::Bomb{NukeKind::Warhead}, .left = 4},
       "StrongholdHit { owner: 1, keep: Pass, tile: 2, by: 3, blow: Bomb(Warhead), left: 4 }"},
      {events::FortressDestroyed{.owner = 1, .by = 2, .tile = 3, .cause = FortressHitCause::Gun{}},
       "FortressDestroyed { owner: 1, by: 2, tile: 3, cause: Gun }"},
      {fired(SamAim::Flight{}),
       "SamFired { tile: 1, owner: 2, target_owner: 3, x: 4.5, y: 5.5, hit: true, aim: Flight, ticks: 0 }"},
      {fired(SamAim::Nuke{NukeKind::Warhead}),
       "SamFired { tile: 1, owner: 2, target_owner: 3, x: 4.5, y: 5.5, hit: true, aim: Nuke(Warhead), ticks: 0 }"},
      {fired(SamAim::CargoPlane{}),
       "SamFired { tile: 1, owner: 2, target_owner: 3, x: 4.5, y: 5.5, hit: true, aim: CargoPlane, ticks: 0 }"},
      // Optional values.
      {events::FortressAimed{.owner = 1, .unit = 2, .tile = 3, .front = std::nullopt},
       "FortressAimed { owner: 1, unit: 2, tile: 3, front: None }"},
      {events::FortressAimed{.owner = 1, .unit = 2, .tile = 3, .front = 0},
       "FortressAimed { owner: 1, unit: 2, tile: 3, front: Some(0) }"},
      {events::AirFocused{.by = 1, .on = 65535, .was = std::nullopt},
       "AirFocused { by: 1, on: Some(65535), was: None }"},
      // Lists and pairs.
      {events::Beamed{.owner = 1, .victim = 2, .from = {-0.5, 1e16}, .spots = {}, .auto_ = true},
       "Beamed { owner: 1, victim: 2, from: (-0.5, 1e16), spots: [], auto: true }"},
      {events::Beamed{.owner = 1, .victim = 2, .from = {0, 0}, .spots = {4294967295u}, .auto_ = false},
       "Beamed { owner: 1, victim: 2, from: (0.0, 0.0), spots: [4294967295], auto: false }"},
      {events::WaveComing{.at = 10, .from = {}, .to = {1}}, "WaveComing { at: 10, from: [], to: [1] }"},
      {events::OutsidersLanded{.who = 9, .site = 5, .tiles = {5, 6}, .from = {{0, 7}}, .units = 0, .killed = 0,
                               .troops = 2},
       "OutsidersLanded { who: 9, site: 5, tiles: [5, 6], from: [(0, 7)], units: 0, killed: 0.0, troops: 2.0 }"},
      {events::AttackTick{.attacker = 1, .target = 0, .width = 3, .lead = false, .inside = {0, 0},
                          .outside = {12.5, 0.25}, .swing_capped = 0, .air_pace = 1, .air_focused = false},
       "AttackTick { attacker: 1, target: 0, width: 3.0, lead: false, inside: (0.0, 0.0), outside: (12.5, 0.25), "
       "swing_capped: 0, air_pace: 1.0, air_focused: false }"},
      // Text.
      {tell(R"(say "hi")"), R"(Emote { player: 1, text: "say \"hi\"", to: None })"},
      {tell("a\\b\nc\rd\te"), R"(Emote { player: 1, text: "a\\b\nc\rd\te", to: None })"},
      {tell(std::string("x\0y\x07", 4)), R"(Emote { player: 1, text: "x\0y\u{7}", to: None })"},
      {tell("Grüezi 🚀"), R"(Emote { player: 1, text: "Grüezi 🚀", to: None })"},
      {events::StageWon{.stage = 255, .name = "", .winner = 0}, R"(StageWon { stage: 255, name: "", winner: 0 })"},
      // Numbers.
      {troops(1200), "LastStand { player: 1, troops: 1200.0 }"},
      {troops(1e16), "LastStand { player: 1, troops: 1e16 }"},
      {troops(0.00001), "LastStand { player: 1, troops: 1e-5 }"},
      {troops(0.000015), "LastStand { player: 1, troops: 1.5e-5 }"},
      {troops(0.0001), "LastStand { player: 1, troops: 0.0001 }"},
      {troops(0.25), "LastStand { player: 1, troops: 0.25 }"},
      {troops(-0.0), "LastStand { player: 1, troops: -0.0 }"},
      {troops(-2.5e20), "LastStand { player: 1, troops: -2.5e20 }"},
      {troops(EventNaN), "LastStand { player: 1, troops: NaN }"},
      {troops(INF), "LastStand { player: 1, troops: inf }"},
      {troops(-INF), "LastStand { player: 1, troops: -inf }"},
      {events::NukeExploded{.radius = -3},
       "NukeExploded { owner: 0, kind: Atom, tile: 0, radius: -3, killed: 0.0, troops_before: 0.0, aimed: BlastVictim "
       "{ realm: 0, tiles_before: 0, tiles_lost: 0, troops_before: 0.0, home_before: 0.0, killed: 0.0 } }"},
      {events::CrateDelivered{.owner = 65535, .crates = 255, .tile = 4294967295u},
       "CrateDelivered { owner: 65535, crates: 255, tile: 4294967295 }"},
  };
  for (const auto& [event, text] : cases) EXPECT_EQ(event_debug_text(event), text);
}

TEST(EventText, ListDebugForm) {
  EXPECT_EQ(event_list_debug_text({}), "[]");
  const std::vector<Event> list{events::SpawnPhaseEnded{}, events::PlayerDied{.player = 5},
                                events::StartGate{.phase = GatePhase::Done}};
  EXPECT_EQ(event_list_debug_text(list), "[SpawnPhaseEnded, PlayerDied { player: 5 }, StartGate { phase: Done }]");
}

TEST(EventRecord, CopiesOwnTheirListsAndText) {
  Event a = events::OutsidersWarned{.who = 9, .at = 100, .sites = {1, 2}, .victims = {3}};
  Event b = a;
  b.get_if<events::OutsidersWarned>()->sites.push_back(7);
  EXPECT_EQ(a.get_if<events::OutsidersWarned>()->sites, (std::vector<u32>{1, 2}));
  EXPECT_NE(a, b);

  Event c = events::Emote{.player = 2, .text = "hello", .to = 4};
  Event d = c;
  d.get_if<events::Emote>()->text += "!";
  EXPECT_EQ(c.get_if<events::Emote>()->text, "hello");
  EXPECT_EQ(event_debug_text(d), R"(Emote { player: 2, text: "hello!", to: Some(4) })");
}

TEST(EventRecord, RefusalTextIsNotCopied) {
  static constexpr std::string_view SENTENCE = "your country is jammed";
  Event a = events::Refused{.player = 3, .reason = SENTENCE};
  Event b = a;
  EXPECT_EQ(b.get_if<events::Refused>()->reason.data(), SENTENCE.data());
}

TEST(EventRecord, AssignmentAcrossKinds) {
  Event a = events::StrikeWarned{.owner = 1, .victim = 2, .unit = 3, .path = {4, 5, 6}, .at = 7};
  const Event b = events::StageWon{.stage = 1, .name = "Bern", .winner = 4};
  const Event c = events::PlayerDied{.player = 8};
  a = b;
  EXPECT_EQ(a, b);
  EXPECT_TRUE(a.is<events::StageWon>());
  a = c;
  EXPECT_EQ(a, c);
  Event moved = std::move(a);
  EXPECT_EQ(moved, c);
  a = Event(b);
  EXPECT_EQ(a, b);
  const Event& same = a;
  a = same;
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.get_if<events::PlayerDied>(), nullptr);

  // Kinds differ even when the fields look alike.
  EXPECT_NE(Event(events::AllianceFormed{.a = 1, .b = 2}), Event(events::AllianceExpired{.a = 1, .b = 2}));
  EXPECT_EQ(Event(), Event(events::SpawnPhaseEnded{}));
}

TEST(EventRecord, ListKeepsOrderAndIsEmptiedInPlace) {
  std::vector<Event> list;
  list.reserve(4);
  for (u16 p = 1; p <= 40; ++p) list.push_back(events::Emote{.player = p, .text = std::string(p, 'x')});
  for (u16 p = 1; p <= 40; ++p) EXPECT_EQ(list[p - 1].get_if<events::Emote>()->player, p);
  const usize room = list.capacity();
  list.clear();
  EXPECT_EQ(list.capacity(), room);
  EXPECT_TRUE(list.empty());
}

TEST(KeepFallCause, Codes) {
  const std::pair<u8, KeepFallCause> cases[] = {
      {0, KeepFallCause::Bomb{NukeKind::Atom}},    {1, KeepFallCause::Bomb{NukeKind::Hydrogen}},
      {2, KeepFallCause::Bomb{NukeKind::Mirv}},    {3, KeepFallCause::Bomb{NukeKind::Warhead}},
      {4, KeepFallCause::Overrun{}},               {5, KeepFallCause::Siege{}},
      {6, KeepFallCause::AirStrike{}},             {7, KeepFallCause::Lost{}},
  };
  for (const auto& [code, cause] : cases) {
    EXPECT_EQ(KeepFallCause::from_code(code), cause) << int(code);
    EXPECT_EQ(cause.code(), code);
  }
  EXPECT_EQ(KeepFallCause::from_code(200), KeepFallCause::Lost{});
}

}  // namespace
}  // namespace wq::sim
