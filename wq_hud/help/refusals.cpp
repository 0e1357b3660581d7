#include "wq_hud/help/refusals.h"

#include <array>
#include <string_view>

#include "wq_hud/feed/why_not.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/rules.h"

namespace wq::hud {

namespace {

// The Gotthard's row below tells the keep's rule in words: two atom bombs take
// it, one hydrogen bomb does, and so does a siege at 2 to 1 for 60 s.
static_assert(sim::KEEP_FALL_HITS == 2 * sim::KEEP_ATOM_HITS && sim::KEEP_BIG_BOMB_HITS >= sim::KEEP_FALL_HITS,
              "the Gotthard's refusal says two atom bombs or a hydrogen bomb take it");
static_assert(sim::KEEP_SIEGE_ODDS == 2.0 && sim::GOTTHARD_SIEGE_TICKS == 60 * sim::TICKS_A_SECOND,
              "the Gotthard's refusal says a siege at 2 to 1 for 60 s takes it");

// The explanation of each why-not key, by the key's place.
constexpr std::array<std::string_view, WHY_NOT_ROWS> EXPLANATIONS{
    // 1 to 12
    "Only land can be attacked; click a realm's ground or open land, not the sea.",
    "You clicked your own ground: there is nothing there to take. Click the land of another realm or open land.",
    "You cannot attack or answer yourself; pick another realm.",
    "Your click landed on ground with no front against yours; a landing boat (B) can still land troops there from "
    "the sea.",
    "That realm is already being attacked by you there; send more with another click, or wait for the push to end.",
    "You called off a claim on that land a moment ago; wait a little before you claim it again.",
    "There is no open land left next to yours to expand into; attack a realm instead.",
    "The share of your troops it would send (your ATTACK slider, or a fifth for Keep expanding) came to under one; "
    "wait for TROOPS or raise the slider.",
    "The realm you aimed at has fallen or left; choose another target.",
    "The target has fallen, left, or is now your friend; choose another one.",
    "For a short while after a realm begins, no human player may attack it; bots and nations are not held back.",
    "While your start grace holds, nothing may attack you, tribes included, and you may not attack a nation or "
    "another player; tribes are fair game. Nations still fight each other.",
    // 13 to 24
    "You are allied with that realm; break the alliance on its card before you attack it.",
    "Teammates never fight; pick a realm of another team.",
    "That ground belongs to your teammate, and teammates never fight.",
    "In Humans vs AI the AI nations stand together against you and never take an alliance.",
    "The neighbours of Outside Threat do not make alliances or answer asks.",
    "A propaganda beam has jammed your country: until it passes (the seconds shown) or Martial Law ends it, every "
    "order is refused but chat, surrender, calling back attacks and landing boats already out, calling off your own "
    "bomb still on its silo, and Continue playing.",
    "That attack has already ended; there is nothing to change.",
    "That attack is another realm's; you can only order your own.",
    "That attack is already on its way back.",
    "The Wanderburg's ring holds none of your ground next to that realm, so there is no front to push from.",
    "X calls off the push nearest the cursor; Shift+X calls off every push at once.",
    "Pulling back an attack: free in its first 3 seconds (once per target a minute), free on open land or while a "
    "laser not on your side burns it, otherwise a quarter of the troops carried are lost.",
    // 25 to 36
    "A landing boat carries troops to a shore: aim it at land across the water, not at the sea.",
    "You already have the match's cap of landing boats afloat; wait for one to land or sink.",
    "No stretch of water joins your coast to that beach; aim at a shore your ports or coast can reach.",
    "That landing boat has landed or sunk.",
    "That landing boat is another realm's; you can only order your own.",
    "The order is for landing boats, and that is not one.",
    "That landing boat is already heading home.",
    "The order named no ship; select your warships first.",
    "One order can move only so many ships; split the fleet and send them in turns.",
    "There is not enough open water there for the whole fleet; send it to wider water.",
    "Warships sail only on water; aim at the sea.",
    "That ship has sunk or been taken.",
    // 37 to 48
    "That warship is another realm's; you can only order your own.",
    "Warships and landing boats need a port of yours; build one on an ocean shore.",
    "Your nearest port lies on water that does not reach the open sea; use another port.",
    "There is no coast there for the boat to land on; aim at a shore.",
    "A fortress guards that beach, and no boat may land under it; land elsewhere.",
    "That needs a shore of yours or a port to start from.",
    "The place it would start from has no sea next to it.",
    "The landing you aimed at has no sea next to it.",
    "No route over water joins the two ends.",
    "You do not have enough gold in hand for this yet.",
    "That needs a research project you have not finished; start it in Research.",
    "That project needs an earlier one first; Research shows which.",
    // 49 to 60
    "You have already researched that project.",
    "That project is already on your research list.",
    "That project is not on your research list, so there is nothing to take off.",
    "Research needs a Laboratory; build one first.",
    "There is nothing there of yours that takes another level.",
    "That belongs to another realm; you can only order your own.",
    "It is still being built; wait until it is finished.",
    "Research speed tops out at four lab levels, and you have them. Another Laboratory or level would add nothing, so "
    "none can be built; if you lose one you can build it again.",
    "Four lab levels is the most research speed there is, and your last one is still being built. Research reaches "
    "full speed when it is up; nothing more can be built past it.",
    "The lobby turned this building or unit off; it cannot be built or bought this match.",
    "A realm may have one Wanderburg at a time; yours still stands.",
    "That can only be built on land.",
    // 61 to 72
    "That can only be built on your own ground.",
    "Another structure already stands on that tile; choose an open one.",
    "A nuclear crater sits there; nothing can be built on scorched ground until it fades.",
    "Structures need room between them; build a little farther from the others.",
    "Defence posts need room between them; build this one farther from your other posts.",
    "That order is for a structure, and there is none there.",
    "A port must stand on a shore of the ocean; build it on the coast.",
    "A click near a building of yours upgrades it, and elsewhere on your own land snaps to the nearest open tile; Build "
    "mode disarms after a placed one unless Shift is held, and stays armed on its own after a miss.",
    "Nothing of that kind is there any more.",
    "A Wanderburg cannot be demolished outright; Scuttle it instead, which lights a fuse someone can still race to put "
    "out by taking it.",
    "The Gotthard comes with the card and cannot be demolished; it falls only to two atom bombs, a hydrogen bomb, or a "
    "siege at 2 to 1 for 60 s.",
    "That order is for a defence post, and this is not one.",
    // 73 to 84
    "That needs the Engineering project; research it first.",
    "That order is for a SAM launcher, and this is not one.",
    "That needs the Rocketry project; research it first.",
    "A camp still on trial cannot take a path until it becomes a building of its own.",
    "A building takes one path and may change it once; this one has done both.",
    "The building already has that path.",
    "Its charge is already lit; it cannot be changed now.",
    "That path is for a City, and this is not one.",
    "That path is for a Port, and this is not one.",
    "That path is for an Airport, and this is not one.",
    "That path is for a Missile Silo, and this is not one.",
    "That path is for a Factory, and this is not one.",
    // 85 to 96
    "That needs the Aviation project; research it first.",
    "That needs the Enrichment project; research it first.",
    "That needs the Logistics project; research it first.",
    "That needs the Fortification project; research it first.",
    "That needs the Jet Age project; research it first.",
    "That needs the Thermonuclear project; research it first.",
    "That needs one project of your own culture first; Research shows which.",
    "That is not part of this version of the game.",
    "That building already has a path; it may change it once, on its card.",
    "Your research choice applies to every building of that kind by itself; there is nothing to choose here.",
    "The mission you are playing does not allow that.",
    "The Pyramid is Egypt's Heritage building: only an Egyptian realm may give a city that path.",
    // 97 to 108
    "That path is Poland's Heritage: only a Polish realm may choose it.",
    "That path is Switzerland's Heritage: only a Swiss realm may choose it.",
    "That path is Greece's Heritage: only a Greek realm may choose it.",
    "That path is the USA's Heritage: only an American realm may choose it.",
    "That path is North Korea's Heritage: only a North Korean realm may choose it.",
    "That path belongs to one culture's Heritage; only realms of that culture may choose it.",
    "A stronghold stands on that ground; nothing else may go there.",
    "Airlift is for deep landings: too close to your own land means within 30 tiles of your own land.",
    "A drop must be able to link up with your land: it cannot land more than 60 tiles past your own land.",
    "A drop needs an airport of yours with Airlift; research it and build an airport.",
    "No Airlift airport of yours reaches that far: an airport reaches 200 tiles. Aim nearer one.",
    "That airport is reloading after its last drop; wait for it or use another.",
    // 109 to 120
    "One of your drops is already flying; wait for it to land.",
    "Your next drop is still being readied; wait for it.",
    "You need more troops to make a drop; wait for TROOPS to grow.",
    "You may hold 3 Supply Hubs at once. Link one up with your land, or drop within 10 tiles of one to reinforce it.",
    "A Supply Hub stays as it is: it takes no path.",
    "A Supply Hub stays a level-1 post; it takes no more levels.",
    "A Supply Hub cannot be demolished; it goes when it links up or falls.",
    "Land under snow belongs to nobody for the rest of the match: nothing may start, land or be taken there.",
    "Nobody may take that land in this match.",
    "Outside Threat: the neighbours' land (on the World \"the invaders' land\": Atlantis's island) stays closed until "
    "they arrive; nothing may start, land, fall or be taken there, not even a bomb or a laser.",
    "Outside Threat: the mountains in the east are closed all match. Nobody comes from there, and nothing may start, "
    "land, fall or be taken there, not even a bomb or a laser.",
    "A Defence Post (and the Wanderburg, while its guns are warm) makes the ground within its ring fight as if a post "
    "stood there: attackers lose more and pay more per tile.",
    // 121 to 132
    "There is no airport there; aim at one of your airports.",
    "That airport is another realm's; you can only order your own.",
    "Allies are not targets: an air focus goes on a realm you may fight.",
    "Enemy planes are over this airport. Its fighters can engage them; cargo, Airlift, Delivery and Bomber launches "
    "wait or use another airport.",
    "That needs an airport of yours; build one first.",
    "None of your finished airports reaches this realm's border: without Aviation fighters reach 150 tiles from their "
    "airports, with it the whole map.",
    "Your air focus goes on another realm, not on your own.",
    "That realm is not in this match.",
    "Warheads go to a silo first; a bomb is launched from a silo.",
    "The lobby turned nuclear weapons off for this match.",
    "That is not a place a bomb can be aimed at; aim at land on the map.",
    "None of your silos is ready to fire; wait for one to reload or build another.",
    // 133 to 144
    "None of your silos holds the warheads that bomb needs; a reactor breeds them.",
    "That bomb has already struck or been shot down.",
    "That bomb is another realm's; you can only order your own.",
    "That bomb has left its silo, so it can no longer be called back.",
    "Satellites need the Satellites project; research it first.",
    "Satellites are launched from a Launch Pad; build one first.",
    "You already have your laser in orbit; send it where you need it.",
    "You already fly as many craft as a realm may have.",
    "Every launch pad of yours is already holding a craft; wait for a launch.",
    "Aiming at a place needs a laser in orbit or a Wanderburg with its gun; you have neither.",
    "A propaganda beam is aimed at a realm, not at a place on the map.",
    "The beam fires only at a realm you name; choose one.",
    // 145 to 156
    "Nobody holds that ground, so there is nothing for the beam to burn.",
    "That ground is a friend's; the beam burns only foes.",
    "No realm you are fighting holds that front.",
    "That fight has already ended.",
    "A propaganda beam is aimed at a realm, not at a front.",
    "That needs a war with that realm; you are not at war with them.",
    "They are on your side; pick a realm you fight.",
    "That satellite has been shot down or is gone.",
    "That satellite is another realm's; you can only order your own.",
    "There is no gun there to hold fire.",
    "There is no gun there to hold fire.",
    "Your country is not jammed, so there is nothing for Martial Law to end.",
    // 157 to 168
    "You are at peace with that realm; that waits until the peace ends.",
    "That Wanderburg is another realm's; you can only order your own.",
    "That fortress is another realm's; you can only order your own.",
    "The Wanderburg's gun burns only a realm's border within 30 tiles of the spot you aim at; aim nearer their front.",
    "A spearhead runs over land; aim it at ground, not the sea.",
    "A spearhead goes into another realm's land; aim it across your border.",
    "A retake goes at the realm that holds the ground now; aim at them.",
    "That works only inside the Wanderburg's ring; aim within it.",
    "The Wanderburg is still on its yard; wait until it is built.",
    "This Wanderburg's guns are off for good.",
    "The Wanderburg rolls over land only; it cannot go into the sea.",
    "The Wanderburg cannot cross the sea; send it somewhere on its own landmass.",
    // 169 to 180
    "It is already where you sent it.",
    "No way over land leads there; send it somewhere it can reach.",
    "It is standing still, so there is no march to stop.",
    "It can only follow your front where you hold ground on its landmass.",
    "It is already following your main front.",
    "It is not following your front, so there is nothing to stop.",
    "It is already at the top level.",
    "It is already being refitted.",
    "It has been scuttled; nothing more can be ordered.",
    "A refit only starts while the Wanderburg is quietly mending: on your own ground, with nothing pressing it for "
    "fifteen seconds.",
    "Its fuse is already burning.",
    "That player is not in this match.",
    // 181 to 192
    "That player is not in this match.",
    "That is your own realm; choose another.",
    "You are already allied with that realm.",
    "You have already asked; wait for their answer.",
    "Tribes never ally with anyone.",
    "You broke an alliance recently; nobody will accept a request from you until that memory fades.",
    "That request is no longer waiting; it was answered or ran out.",
    "Nobody asked you to renew that alliance.",
    "They declined to renew; the alliance ends on its own clock.",
    "Online, pausing is asked of everyone through the Menu's Ask to pause.",
    "There is no start gate waiting right now.",
    "Everyone agreed to a pause, so no order is taken. Anyone still playing presses Resume (Space on a PC), and the "
    "match goes on after a short countdown.",
    // 193 to 204
    "Online, the match first waits for every player to load, then for everyone's culture. No order on the map is "
    "taken until the time to place your start begins.",
    "That is not allowed while the peace holds; wait until it ends.",
    "The peace on arrival comes once and cannot be renewed.",
    "You are not allied with that realm.",
    "Gifts of gold or troops go only to allies and teammates.",
    "You have nothing of that to give.",
    "You have surrendered; your orders are over for this match.",
    "You surrendered already.",
    "A Last Stand can be called once a match, and you have called it.",
    "A Last Stand can only be called when you are truly cornered: more troops marching at you than you hold, or under "
    "two percent of the world's land left.",
    "Ask for allies asks every neighbour you are not at war with, not allied to and not already asking; none is left, "
    "and tribes never ally.",
    "That waits until the match has started.",
    // 205 to 216
    "You have not placed your start yet; click the land where you want to begin.",
    "The time to place your start is over; the match is on.",
    "A start goes on land; click ground, not the sea.",
    "Place your start first.",
    "That is for a game with one player only.",
    "Playing on after the end is for a game on your own.",
    "The match is still running; that comes when it is over.",
    "You are already playing on.",
    "Starts need room between them; choose ground farther from the others.",
    "In this mode the starts are dealt: yours is the pin you were given.",
    "A replay of a match from before 1.0.8: there each team's humans started inside its circle. Teams now start "
    "anywhere.",
    "Your start must be inside the home circle; choose ground within it.",
    // 217 to 228
    "In the Tour nobody starts within one and a half times a stage's circle; choose ground farther out.",
    "Cultures are switched off in this match.",
    "Choose one of the cultures dealt to you.",
    "Tribes have no culture.",
    "You have already chosen your culture.",
    "You have no culture in this match.",
    "That culture's item is dealt and shown, but its rules are not built yet.",
    "That item is aimed at something else; read its card for where it goes.",
    "That item is already working; wait until it ends.",
    "No charge of the item is left; the next one comes on its own clock.",
    "Dates and Milk add people only up to your maximum population, and you are there.",
    "Behind the Réduit all your land is held as if under a defence post, but you start no attack until it ends.",
    // 229 to 240
    "Only North Korea has a Supreme Leader, and yours is gone or was never there.",
    "After the Supreme Leader dies your realm mourns: it starts no attack, has weaker defence and does not grow until "
    "his Sister takes over.",
    "The Supreme Leader walks only on your own land.",
    "He is already there.",
    "No road over your own land leads there.",
    "No road over your own land leads to the bunker.",
    "He is not in the bunker.",
    "He is already in the bunker.",
    "Your bunker has fallen; there is nowhere to go.",
    "The bunker moves only once a match, and it has.",
    "That needs one of your Cities; choose one.",
    "There is no room next to that City; choose another.",
    // 241 to 252
    "The Supreme Leader leads for life; he does not retire.",
    "Hussar camps need room between them; choose ground farther from the other camp.",
    "The Winged Hussars ride with one of your attacks on a realm; start one first.",
    "Dates and Milk and Réduit cards are played on your own land: drop the card anywhere on it.",
    "Aim it at the land of a realm you may attack.",
    "That is not the coast of a realm you fight; aim at an enemy shore.",
    "No port of yours can reach that shore by sea.",
    "You have no Trojan Horse to send.",
    "The horse is already on its way from the sea.",
    "The bombers need an airport of yours; build one first.",
    "The bombers fly from an airport holding at least 10 fighters, to a target no more than 150 tiles from it.",
    "That needs one of your missile silos; choose one.",
};

}  // namespace

std::vector<HelpRow> refusal_help_rows() {
  std::vector<HelpRow> rows;
  rows.reserve(WHY_NOT_ROWS);
  for (usize i = 0; i < WHY_NOT_ROWS; ++i) rows.push_back({std::string(why_not_keys[i]), std::string(EXPLANATIONS[i])});
  return rows;
}

}  // namespace wq::hud
