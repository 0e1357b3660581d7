#pragma once
// One or more sample orders of every variant with their three written forms:
// the text form (fields in declaration order), the value form printed compactly
// (keys in byte order) and the debug text.

#include <cmath>
#include <limits>
#include <vector>

#include "wq_sim/orders/orders.h"

namespace wq::sim::test {

struct Sample {
  Action action;
  const char* text;
  const char* value;  // nullptr: the same as `text`
  const char* debug;
};

inline const std::vector<Sample>& samples() {
  using A = Action;
  static const std::vector<Sample> table = {
      {A::Spawn{5}, R"({"Spawn":{"tile":5}})", nullptr, "Spawn { tile: 5 }"},
      {A::Attack{4294967295u}, R"({"Attack":{"tile":4294967295}})", nullptr, "Attack { tile: 4294967295 }"},
      {A::Retreat{7}, R"({"Retreat":{"attack":7}})", nullptr, "Retreat { attack: 7 }"},
      {A::Boat{12}, R"({"Boat":{"tile":12}})", nullptr, "Boat { tile: 12 }"},
      {A::Build{UnitKind::DefensePost, 300}, R"({"Build":{"kind":"DefensePost","tile":300}})", nullptr,
       "Build { kind: DefensePost, tile: 300 }"},
      {A::BuyWarship{9}, R"({"BuyWarship":{"tile":9}})", nullptr, "BuyWarship { tile: 9 }"},
      {A::Nuke{NukeKind::Mirv, 77}, R"({"Nuke":{"kind":"Mirv","tile":77}})", nullptr, "Nuke { kind: Mirv, tile: 77 }"},
      {A::SetTroopRatio{0.1}, R"({"SetTroopRatio":{"ratio":0.1}})", nullptr, "SetTroopRatio { ratio: 0.1 }"},
      {A::SetTroopRatio{-2}, R"({"SetTroopRatio":{"ratio":-2.0}})", nullptr, "SetTroopRatio { ratio: -2.0 }"},
      {A::SetAutoExpand{true}, R"({"SetAutoExpand":{"on":true}})", nullptr, "SetAutoExpand { on: true }"},
      {A::AutoExpand{}, R"("AutoExpand")", nullptr, "AutoExpand"},
      {A::ShipStance{3, true}, R"({"ShipStance":{"unit":3,"hold":true}})", R"({"ShipStance":{"hold":true,"unit":3}})",
       "ShipStance { unit: 3, hold: true }"},
      {A::SetAttackRatio{1}, R"({"SetAttackRatio":{"ratio":1.0}})", nullptr, "SetAttackRatio { ratio: 1.0 }"},
      {A::RequestAlliance{65535}, R"({"RequestAlliance":{"to":65535}})", nullptr, "RequestAlliance { to: 65535 }"},
      {A::AcceptAlliance{2}, R"({"AcceptAlliance":{"from":2}})", nullptr, "AcceptAlliance { from: 2 }"},
      {A::RejectAlliance{0}, R"({"RejectAlliance":{"from":0}})", nullptr, "RejectAlliance { from: 0 }"},
      {A::BreakAlliance{4}, R"({"BreakAlliance":{"with":4}})", nullptr, "BreakAlliance { with: 4 }"},
      {A::Embargo{6, false}, R"({"Embargo":{"target":6,"on":false}})", R"({"Embargo":{"on":false,"target":6}})",
       "Embargo { target: 6, on: false }"},
      {A::DonateTroops{3, 0.5}, R"({"DonateTroops":{"to":3,"amount":0.5}})",
       R"({"DonateTroops":{"amount":0.5,"to":3}})", "DonateTroops { to: 3, amount: 0.5 }"},
      {A::DonateGold{1, 1e16}, R"({"DonateGold":{"to":1,"amount":1e16}})", R"({"DonateGold":{"amount":1e16,"to":1}})",
       "DonateGold { to: 1, amount: 1e16 }"},
      {A::DonateGold{2, 1e15}, R"({"DonateGold":{"to":2,"amount":1000000000000000.0}})",
       R"({"DonateGold":{"amount":1000000000000000.0,"to":2}})", "DonateGold { to: 2, amount: 1000000000000000.0 }"},
      {A::EmbargoAll{true}, R"({"EmbargoAll":{"on":true}})", nullptr, "EmbargoAll { on: true }"},
      {A::ExtendAlliance{8}, R"({"ExtendAlliance":{"with":8}})", nullptr, "ExtendAlliance { with: 8 }"},
      {A::RetreatBoat{11}, R"({"RetreatBoat":{"unit":11}})", nullptr, "RetreatBoat { unit: 11 }"},
      {A::Launch{SatKind::Beam}, R"({"Launch":{"kind":"Beam"}})", nullptr, "Launch { kind: Beam }"},
      {A::LaunchToward{SatKind::Laser, 500}, R"({"LaunchToward":{"kind":"Laser","toward":500}})", nullptr,
       "LaunchToward { kind: Laser, toward: 500 }"},
      {A::AimLaser{NO_TILE}, R"({"AimLaser":{"tile":4294967295}})", nullptr, "AimLaser { tile: 4294967295 }"},
      {A::UnitOrder{14, SatOrder::Realm{4}}, R"({"UnitOrder":{"unit":14,"order":{"Realm":4}}})",
       R"({"UnitOrder":{"order":{"Realm":4},"unit":14}})", "UnitOrder { unit: 14, order: Realm(4) }"},
      {A::UnitOrder{1, SatOrder::Auto{}}, R"({"UnitOrder":{"unit":1,"order":"Auto"}})",
       R"({"UnitOrder":{"order":"Auto","unit":1}})", "UnitOrder { unit: 1, order: Auto }"},
      {A::UnitOrder{1, SatOrder::Hold{}}, R"({"UnitOrder":{"unit":1,"order":"Hold"}})",
       R"({"UnitOrder":{"order":"Hold","unit":1}})", "UnitOrder { unit: 1, order: Hold }"},
      {A::UnitOrder{1, SatOrder::Tile{7}}, R"({"UnitOrder":{"unit":1,"order":{"Tile":{"tile":7}}}})",
       R"({"UnitOrder":{"order":{"Tile":{"tile":7}},"unit":1}})", "UnitOrder { unit: 1, order: Tile { tile: 7 } }"},
      {A::UnitOrder{1, SatOrder::Front{2}}, R"({"UnitOrder":{"unit":1,"order":{"Front":{"attack":2}}}})",
       R"({"UnitOrder":{"order":{"Front":{"attack":2}},"unit":1}})",
       "UnitOrder { unit: 1, order: Front { attack: 2 } }"},
      {A::HoldFire{2, false}, R"({"HoldFire":{"unit":2,"hold":false}})", R"({"HoldFire":{"hold":false,"unit":2}})",
       "HoldFire { unit: 2, hold: false }"},
      {A::AimFortress{5, NO_TILE}, R"({"AimFortress":{"unit":5,"tile":4294967295}})",
       R"({"AimFortress":{"tile":4294967295,"unit":5}})", "AimFortress { unit: 5, tile: 4294967295 }"},
      {A::FortressStance{5, GunStance::Support}, R"({"FortressStance":{"unit":5,"stance":"Support"}})",
       R"({"FortressStance":{"stance":"Support","unit":5}})", "FortressStance { unit: 5, stance: Support }"},
      {A::MoveFortress{5, 1234}, R"({"MoveFortress":{"unit":5,"tile":1234}})",
       R"({"MoveFortress":{"tile":1234,"unit":5}})", "MoveFortress { unit: 5, tile: 1234 }"},
      {A::FortressHome{5}, R"({"FortressHome":{"unit":5}})", nullptr, "FortressHome { unit: 5 }"},
      {A::FortressFollow{5, true}, R"({"FortressFollow":{"unit":5,"on":true}})",
       R"({"FortressFollow":{"on":true,"unit":5}})", "FortressFollow { unit: 5, on: true }"},
      {A::Scuttle{5}, R"({"Scuttle":{"unit":5}})", nullptr, "Scuttle { unit: 5 }"},
      {A::RefitFortress{6}, R"({"RefitFortress":{"unit":6}})", nullptr, "RefitFortress { unit: 6 }"},
      {A::Spearhead{5, 999}, R"({"Spearhead":{"unit":5,"tile":999}})", R"({"Spearhead":{"tile":999,"unit":5}})",
       "Spearhead { unit: 5, tile: 999 }"},
      {A::Research{TechId::AntiSatellite}, R"({"Research":{"tech":"AntiSatellite"}})", nullptr,
       "Research { tech: AntiSatellite }"},
      {A::CancelResearch{TechId::WarningShots}, R"({"CancelResearch":{"tech":"WarningShots"}})", nullptr,
       "CancelResearch { tech: WarningShots }"},
      {A::MoveWarship{8, 4000}, R"({"MoveWarship":{"unit":8,"tile":4000}})",
       R"({"MoveWarship":{"tile":4000,"unit":8}})", "MoveWarship { unit: 8, tile: 4000 }"},
      {A::Demolish{21}, R"({"Demolish":{"unit":21}})", nullptr, "Demolish { unit: 21 }"},
      {A::AirStance{640, Stance::Grounded}, R"({"AirStance":{"airport":640,"stance":"Grounded"}})", nullptr,
       "AirStance { airport: 640, stance: Grounded }"},
      {A::Emote{"gg \"x\"\n\x01\\ \xc3\xa9"}, R"({"Emote":{"text":"gg \"x\"\n\u0001\\ )"
                                                "\xc3\xa9"
                                                R"("}})",
       nullptr,
       "Emote { text: \"gg \\\"x\\\"\\n\\u{1}\\\\ \xc3\xa9\" }"},
      {A::Emote{""}, R"({"Emote":{"text":""}})", nullptr, R"(Emote { text: "" })"},
      {A::AbortNuke{30}, R"({"AbortNuke":{"unit":30}})", nullptr, "AbortNuke { unit: 30 }"},
      {A::SendFleet{{3, 1, 3}, 70}, R"({"SendFleet":{"units":[3,1,3],"tile":70}})",
       R"({"SendFleet":{"tile":70,"units":[3,1,3]}})", "SendFleet { units: [3, 1, 3], tile: 70 }"},
      {A::MartialLaw{}, R"("MartialLaw")", nullptr, "MartialLaw"},
      {A::AirFocus{}, R"({"AirFocus":{"target":null}})", nullptr, "AirFocus { target: None }"},
      {A::AirFocus{3}, R"({"AirFocus":{"target":3}})", nullptr, "AirFocus { target: Some(3) }"},
      {A::Surrender{}, R"("Surrender")", nullptr, "Surrender"},
      {A::LastStand{}, R"("LastStand")", nullptr, "LastStand"},
      {A::AskForAllies{}, R"("AskForAllies")", nullptr, "AskForAllies"},
      {A::StartNow{}, R"("StartNow")", nullptr, "StartNow"},
      {A::PlayOn{}, R"("PlayOn")", nullptr, "PlayOn"},
      {A::ChooseCulture{Culture::NorthKorea}, R"({"ChooseCulture":{"culture":"NorthKorea"}})", nullptr,
       "ChooseCulture { culture: NorthKorea }"},
      {A::UseItem{ItemTarget::SiloAt{3, 9}}, R"({"UseItem":{"target":{"SiloAt":{"silo":3,"tile":9}}}})", nullptr,
       "UseItem { target: SiloAt { silo: 3, tile: 9 } }"},
      {A::UseItem{ItemTarget::Nothing{}}, R"({"UseItem":{"target":"Nothing"}})", nullptr,
       "UseItem { target: Nothing }"},
      {A::UseItem{ItemTarget::Attack{4}}, R"({"UseItem":{"target":{"Attack":{"attack":4}}}})", nullptr,
       "UseItem { target: Attack { attack: 4 } }"},
      {A::UseItem{ItemTarget::Tile{8}}, R"({"UseItem":{"target":{"Tile":{"tile":8}}}})", nullptr,
       "UseItem { target: Tile { tile: 8 } }"},
      {A::MoveLeader{44}, R"({"MoveLeader":{"tile":44}})", nullptr, "MoveLeader { tile: 44 }"},
      {A::LeaderBunker{true}, R"({"LeaderBunker":{"enter":true}})", nullptr, "LeaderBunker { enter: true }"},
      {A::MoveBunker{45}, R"({"MoveBunker":{"tile":45}})", nullptr, "MoveBunker { tile: 45 }"},
      {A::RecallHorse{46}, R"({"RecallHorse":{"tile":46}})", nullptr, "RecallHorse { tile: 46 }"},
      {A::PickUpgrade{47, PickKind::Seilbahn}, R"({"PickUpgrade":{"tile":47,"pick":"Seilbahn"}})",
       R"({"PickUpgrade":{"pick":"Seilbahn","tile":47}})", "PickUpgrade { tile: 47, pick: Seilbahn }"},
      {A::Airlift{48, 3}, R"({"Airlift":{"tile":48,"troops":3.0}})", nullptr, "Airlift { tile: 48, troops: 3.0 }"},
      {A::Airlift{1, 1e-5}, R"({"Airlift":{"tile":1,"troops":0.00001}})", nullptr, "Airlift { tile: 1, troops: 1e-5 }"},
      {A::Airlift{1, -1.5e-7}, R"({"Airlift":{"tile":1,"troops":-1.5e-7}})", nullptr,
       "Airlift { tile: 1, troops: -1.5e-7 }"},
      {A::AimCable{49, 50}, R"({"AimCable":{"post":49,"partner":50}})", R"({"AimCable":{"partner":50,"post":49}})",
       "AimCable { post: 49, partner: 50 }"},
      {A::ChooseUpgrade{PickKind::ParadeSquare}, R"({"ChooseUpgrade":{"pick":"ParadeSquare"}})", nullptr,
       "ChooseUpgrade { pick: ParadeSquare }"},
      {A::DeclineRenewal{9}, R"({"DeclineRenewal":{"with":9}})", nullptr, "DeclineRenewal { with: 9 }"},
      {A::AskPause{}, R"({"AskPause":{"away":[]}})", nullptr, "AskPause { away: [] }"},
      {A::AskPause{{2, 5}}, R"({"AskPause":{"away":[2,5]}})", nullptr, "AskPause { away: [2, 5] }"},
      {A::VotePause{true}, R"({"VotePause":{"yes":true}})", nullptr, "VotePause { yes: true }"},
      {A::ResumePlay{}, R"("ResumePlay")", nullptr, "ResumePlay"},
      {A::Loaded{}, R"("Loaded")", nullptr, "Loaded"},
  };
  return table;
}

}  // namespace wq::sim::test
