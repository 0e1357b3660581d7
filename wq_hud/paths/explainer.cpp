#include "wq_hud/paths/explainer.h"

#include <fmt/format.h>

#include <array>

#include "wq_hud/cards/path_texts.h"
#include "wq_hud/marks/pick_overlay.h"
#include "wq_hud/research/texts.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/rules.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud::paths {
namespace {

// The prices of the explainer lines in thousands, by path kind.
constexpr std::array<u32, PATH_KIND_COUNT> PRICE_THOUSANDS{75,  75,  75,  400, 400, 400, 100, 100, 100, 100,
                                                          100, 100, 150, 150, 150, 400, 400, 400, 100, 100,
                                                          100, 150, 150, 150, 300, 100, 150, 150, 200, 400};

std::string explainer_seconds(u32 s) { return fmt::format("{} s", s); }

std::string first_line_of(std::string_view text) { return std::string(text.substr(0, text.find('\n'))); }

// "75K", "400K": the path's price in the explainer lines.
std::string explainer_price_text(u8 kind) { return fmt::format("{}K", PRICE_THOUSANDS[kind]); }

}  // namespace

std::vector<ExplainerEntry> path_explainer_entries() {
  std::vector<ExplainerEntry> e;
  e.reserve(48);
  e.push_back({"Path",
               "Once its opening project is known, choose one of three paths for a building kind in Research. The choice "
               "goes on every building of that kind, the ones you have, the ones you build and the ones you capture, by "
               "itself. It costs no more gold."});
  e.push_back({"Research",
               fmt::format("The Research screen: four lanes, ATOM, SPACE, AIR and LAND, in three steps, and a row of eight "
                           "buildings under them. A project is Known (gold), Learning (your labs work on it now, its ring "
                           "fills), Queued behind the one learning, or Not yet while a project it needs is unknown; NOW lists "
                           "what you can do next. A building's tile reads Choose while its choice is open, the path's name "
                           "once chosen, or Reserved. To choose a path, take one of its three cards and hold it for {} s: the "
                           "stamp lands, the two other paths are Closed.",
                           ui::format_trimmed_number(0.5))});
  e.push_back({"Reserved",
               "A path chosen before its own project is known (Airlift before Jet Age, Deep Magazine before "
               "Thermonuclear): nothing fits until that project lands, then it goes on every building of that kind at once."});
  e.push_back({"Engineering",
               "The project that opens the Post and City paths. Fortification needs it, and turns your Post path Mark II. " +
                   research::trench_rule_text()});
  e.push_back({"Rocketry", "The project that opens the SAM and Port paths."});
  e.push_back({"Aviation", "The project that lets your fighters reach the whole map, and opens the Airport paths."});
  e.push_back({"Enrichment", "The project that opens the Silo paths."});
  for (u8 kind = 0; kind < PATH_KIND_COUNT; ++kind) {
    e.push_back({pick_name(static_cast<sim::PickKind>(kind)),
                 first_line_of(path_catalogue_text(kind, explainer_price_text(kind)))});
  }
  std::string heritage;
  for (const std::string& line : research::heritage_research_text()) heritage += (heritage.empty() ? "" : " ") + line;
  e.push_back({"Heritage", std::move(heritage)});
  e.push_back({"Opener",
               "The project that opens a building's paths. Lab paths need one project you researched yourself; starting "
               "knowledge does not count."});
  e.push_back({"Badges",
               "Path badges: shield is tougher ground or blast cover; guns add fire; skull means charge or nukes; dish "
               "means reach or warning; dots mean more ships, planes, or warheads; double arrow means faster reload or "
               "movement. Rings: gold earns, red dashed strikes, grey double holds, dark countdown waits."});
  e.push_back({"Mark II",
               "Your Post path turns Mark II when Fortification finishes: a mine belt on Bastion, heavier guns on Battery, "
               "a shorter fuse on Scorched Earth."});
  e.push_back({"Mine belt",
               fmt::format("A Bastion Mark II's one-shot belt on the outer {} tiles of its reach: the first enemy attack to "
                           "walk into it loses {}%; the belt is laid again after {} with no enemy in reach.",
                           2, 5, explainer_seconds(120))});
  e.push_back({"Fuse",
               fmt::format("The {} (Mark II {}) before a captured Scorched Earth post blows. Taking the post back puts it "
                           "out. Everyone sees the countdown.",
                           explainer_seconds(sim::SCORCHED_FUSE_TICKS / sim::TICKS_A_SECOND),
                           explainer_seconds(sim::SCORCHED_FUSE_TICKS_MARK_TWO / sim::TICKS_A_SECOND))});
  e.push_back({"Charge", atom_fuse_sentence()});
  e.push_back({"Tarp",
               fmt::format("The {} a path is cold after its building changes hands: it does nothing, so the old owner has a "
                           "window to take it back.",
                           explainer_seconds(20))});
  e.push_back({"Fitting",
               fmt::format("The {} after a path is bought ({} on a SAM): the building works as a plain one until the path "
                           "comes on.",
                           explainer_seconds(8), explainer_seconds(15))});
  e.push_back({"Trench",
               fmt::format("The line that digs itself between two posts of yours that carry a path, {} to {} tiles apart "
                           "with no water between them: +{} on both posts' defence, at most {} links a post, never past x{} "
                           "(x{} at Mark II). Take, bomb or pull down a post and its lines are cut that instant.",
                           18, 45, 1, 2, 9, 10)});
  e.push_back({"Break scar", fmt::format("The charred mark where a trench was cut, on the map for {}.", explainer_seconds(20))});
  return e;
}

}  // namespace wq::hud::paths
