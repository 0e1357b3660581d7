#include "wq_hud/campaign/story/samples.h"

#include <array>
#include <utility>

#include "wq_hud/campaign/story/flow.h"

namespace wq::hud::story {

StoryItem line_item(std::string_view speaker, std::string_view label, std::string_view text, bool aside, bool call) {
  return Line{std::string(speaker), std::string(label), std::string(text), aside, call, 255};
}

namespace {
std::vector<std::pair<std::string_view, StoryItem>> sample_catalogue(bool touch) {
  using namespace game::cards;
  std::vector<std::pair<std::string_view, StoryItem>> out;
  // The line and the call are the cast's: their badges are the speakers' portraits.
  out.emplace_back("line", line_item("agreer", "The Agreer, Minister of Agreeing",
                                     "Excellency, the nation awaits your first decree.", false, false));
  out.emplace_back("tip", line_item("vogt", "Minister Vogt, Minister of Everything",
                                    touch ? "Tap the green land to start." : "Click the green land to start.", true,
                                    false));
  out.emplace_back("call", line_item("general", "The General, Chief of Staff",
                                     "The border posts report movement, Excellency.", false, true));
  out.emplace_back("intertitle", Intertitle{"Meanwhile, in the capital..."});
  out.emplace_back("paper", Paper{"THE DAILY VELMORAN", "NEW LEADER SWORN IN", "Crowds cheer in the square", {}});
  out.emplace_back("poster", Poster{"WORK. BUILD. PREVAIL."});
  out.emplace_back("election",
                   Election{{{"THE PARTY", "99.7%"}, {"THE OTHERS", "0.3%"}, {"TURNOUT", "104%"}}, {}});
  out.emplace_back("still", Still{"statue",
                                  "The unveiling. A drumroll. The nose falls off. Then the whole statue tips over, "
                                  "slowly, onto the Ministry of Statues.",
                                  {}});
  out.emplace_back("medal", Medal{"Order of the Steady Hand", "For a first day without disaster."});
  out.emplace_back("won", Choice{"Chapter 1 won", "Time 12:34  \u00b7  medals 2 of 3",
                                 {"Next chapter", "Keep playing", "Campaign"}});
  out.emplace_back("pause", Choice{"STRATEGIC PAUSE", "The chapter is lost. For now.", {"Retry", "Campaign"}});
  return out;
}

std::array<StoryItem, 3> sample_remarks() {
  return {line_item("vogt", "Minister Vogt, Minister of Everything", "Cities raise the realm's troop cap.", true,
                    false),
          line_item("radio", "State Radio", "Bulletin: the harvest exceeds every plan.", false, false),
          line_item("brandt", "General Brandt, Chief of Staff", "A word, Excellency, when you have a moment.", false,
                    true)};
}
}  // namespace

void story_sample_items(StoryState& story, std::string_view key, bool touch, bool at_once) {
  for (auto& [k, item] : sample_catalogue(touch))
    if (key == "all" || key == k) story_push_item(story, std::move(item), true, std::nullopt);
  if (key == "all" || key == "chip")
    for (StoryItem& remark : sample_remarks()) story_hold_remark(story, std::move(remark), std::nullopt);
  if (at_once) story_show_all(story);
}

std::vector<std::string_view> story_sample_keys() {
  std::vector<std::string_view> keys;
  for (const auto& [key, item] : sample_catalogue(false)) keys.push_back(key);
  keys.push_back("chip");
  keys.push_back("all");
  return keys;
}

}  // namespace wq::hud::story
