#include <algorithm>
#include <utility>

#include "wq_base/utf8.h"
#include "wq_hud/campaign/scenes/cutscene.h"

namespace wq::hud::campaign {

namespace {

using C = CutsceneCue;

}  // namespace

std::vector<CutsceneCue> bunker_script() {
  return {
      C{.at = 0.0f, .type = 5, .value = 1.5f},
      C{.at = 0.0f, .type = 7, .index = 0},
      C{.at = 0.0f, .type = 6, .text = "The capital has fallen. Somewhere under it, one man is still in charge of everything."},
      C{.at = 0.0f, .type = 3, .index = 0, .flag = 1},
      C{.at = 0.0f, .type = 3, .index = 1, .flag = 1},
      C{.at = 0.0f, .type = 3, .index = 3, .flag = 1},
      C{.at = 0.0f, .type = 3, .index = 4, .flag = 1},
      C{.at = 0.0f, .type = 3, .index = 7, .flag = 1},
      C{.at = 0.0f, .type = 3, .index = 8, .flag = 1},
      C{.at = 0.0f, .type = 3, .index = 13, .flag = 1},
      C{.at = 3.6f, .type = 6, .text = ""},
      C{.at = 4.0f, .type = 2, .value = 1.0f, .span = 0.9f},
      C{.at = 8.0f, .type = 0, .index = 4},
      C{.at = 8.0f, .type = 6, .text = "MARSHAL: Generals! Ministers! The counter-attack begins at dawn!"},
      C{.at = 9.8f, .type = 6, .text = ""},
      C{.at = 9.8f, .type = 0, .index = 0},
      C{.at = 10.6f, .type = 1, .value = 0.74f},
      C{.at = 11.4f, .type = 0, .index = 3},
      C{.at = 11.6f, .type = 6, .text = "MARSHAL: Salute when your Marshal enters the room!"},
      C{.at = 14.0f, .type = 0, .index = 0},
      C{.at = 14.0f, .type = 6, .text = ""},
      C{.at = 14.1f, .type = 1, .value = 0.87f},
      C{.at = 15.0f, .type = 6, .text = "MARSHAL (to the empty chairs): Nobody? Fine. I accept your silence as applause."},
      C{.at = 16.8f, .type = 7, .index = 1},
      C{.at = 17.4f, .type = 6, .text = ""},
      C{.at = 18.0f, .type = 3, .index = 9, .flag = 1},
      C{.at = 18.3f, .type = 6, .text = "MARSHAL (reading): The front holds. The front is this desk. The desk holds."},
      C{.at = 21.8f, .type = 3, .index = 9, .flag = 0},
      C{.at = 22.2f, .type = 6, .text = ""},
      C{.at = 23.0f, .type = 7, .index = 2},
      C{.at = 23.2f, .type = 1, .value = 0.14f},
      C{.at = 24.6f, .type = 7, .index = 2},
      C{.at = 26.0f, .type = 7, .index = 3},
      C{.at = 26.1f, .type = 3, .index = 5, .flag = 1},
      C{.at = 26.3f, .type = 6, .text = "MAMA (on the telephone): Oswald, come up. Your soup is cold and so is your war."},
      C{.at = 29.2f, .type = 7, .index = 3},
      C{.at = 29.6f, .type = 6, .text = ""},
      C{.at = 30.0f, .type = 7, .index = 0},
      C{.at = 30.8f, .type = 3, .index = 5, .flag = 0},
      C{.at = 31.4f, .type = 3, .index = 10, .flag = 1},
      C{.at = 32.2f, .type = 1, .value = 0.22f},
      C{.at = 33.0f, .type = 3, .index = 9, .flag = 1},
      C{.at = 33.2f, .type = 6, .text = "NOTE (in the bowl, from the last loyal subject): Gone to vote. Sorry. Keep the hat."},
      C{.at = 35.4f, .type = 6, .text = "MARSHAL: Treason. Delicious, well-spelled treason."},
      C{.at = 37.0f, .type = 3, .index = 9, .flag = 0},
      C{.at = 37.0f, .type = 6, .text = ""},
      C{.at = 37.0f, .type = 1, .value = 0.9f},
      C{.at = 38.0f, .type = 6, .text = "Alone at last, the Marshal turns to the only friend who never argued."},
      C{.at = 39.6f, .type = 3, .index = 6, .flag = 1},
      C{.at = 40.0f, .type = 7, .index = 6},
      C{.at = 40.0f, .type = 4, .index = 0},
      C{.at = 40.0f, .type = 6, .text = ""},
      C{.at = 41.0f, .type = 6, .text = "♪ a very sad song about being lonely ♪"},
      C{.at = 42.0f, .type = 1, .value = 0.83f},
      C{.at = 44.0f, .type = 3, .index = 11, .flag = 1},
      C{.at = 45.6f, .type = 6, .text = ""},
      C{.at = 45.6f, .type = 0, .index = 4},
      C{.at = 53.0f, .type = 0, .index = 0},
      C{.at = 53.6f, .type = 3, .index = 11, .flag = 0},
      C{.at = 54.0f, .type = 6, .text = "Nobody is left to give him a medal. So he gives himself one more."},
      C{.at = 56.8f, .type = 0, .index = 3},
      C{.at = 58.0f, .type = 7, .index = 4},
      C{.at = 58.0f, .type = 3, .index = 12, .flag = 1},
      C{.at = 58.4f, .type = 6, .text = ""},
      C{.at = 59.4f, .type = 0, .index = 0},
      C{.at = 66.4f, .type = 0, .index = 5},
      C{.at = 67.0f, .type = 7, .index = 5},
      C{.at = 69.0f, .type = 7, .index = 5},
      C{.at = 71.6f, .type = 7, .index = 5},
      C{.at = 74.8f, .type = 7, .index = 5},
      C{.at = 75.6f, .type = 0, .index = 6},
      C{.at = 76.4f, .type = 1, .value = 0.68f},
      C{.at = 77.6f, .type = 3, .index = 2, .flag = 1},
      C{.at = 79.0f, .type = 3, .index = 2, .flag = 0},
      C{.at = 80.0f, .type = 0, .index = 7},
      C{.at = 82.4f, .type = 3, .index = 13, .flag = 0},
      C{.at = 82.4f, .type = 0, .index = 0},
      C{.at = 104.0f, .type = 1, .value = 0.83f},
      C{.at = 106.7f, .type = 0, .index = 2},
      C{.at = 114.5f, .type = 6, .text = "MARSHAL (sitting down): Wake me when they need me again."},
      C{.at = 116.6f, .type = 6, .text = ""},
      C{.at = 117.0f, .type = 2, .value = 0.0f, .span = 1.5f},
  };
}

std::vector<CutsceneCue> election_script() {
  return {
      C{.at = 0.0f, .type = 6, .text = "Some weeks later, in daylight: the first honest election the country has ever had."},
      C{.at = 0.3f, .type = 4, .index = 2},
      C{.at = 4.0f, .type = 6, .text = "AGREER: I have looked at the results, and I agree with them. All of them."},
      C{.at = 7.5f, .type = 6, .text = "MAMA: I voted for the goat. It listens."},
      C{.at = 11.0f, .type = 6, .text = "FACTOTUM (sweeping up the medals): Shall I keep these, or melt them into a bench?"},
      C{.at = 13.6f, .type = 6, .text = ""},
  };
}

std::string_view cutscene_place_label() { return "Brankovia (the bunker)"; }
std::string_view cutscene_closing_line() { return "Brankovia: population 4 million, all of them voters now."; }

const std::array<CreditsRow, 17>& credits_rows() {
  static const std::array<CreditsRow, 17> rows{{
      {"Supreme Everything", "The Marshal, as himself"},
      {"Head of Nodding", "The Minister of Agreeing"},
      {"Editor of Reality", "The Minister of Truth"},
      {"Strategist of Retreats", "The General"},
      {"Maker of Soup", "Mama"},
      {"Holder of the Broom", "The Factotum"},
      {"Last to Leave", "The Loyal Subject"},
      {"Ballot Disposal", "The Hill Goats"},
      {"Previous Owner", "The Old President-for-Life"},
      {"Visiting Royalty", "The Queen"},
      {"Three Chairs", "The Ruling Council"},
      {"Strongly Worded Letters", "The League of Nations"},
      {"Music", "The Anthem and Party of One"},
      {"Made by", "The Velmora makers, with no medals at all"},
      {"", "Every person and place in this story is invented."},
      {"", "Any likeness to a real strongman is his own fault."},
      {"", "THE END. FOR ONCE."},
  }};
  return rows;
}

std::array<usize, 6> epitaph_typewriter(const EpilogueTexts& lines, f32 t) {
  std::array<usize, 6> shown{};
  f32 start = 0.6f;
  for (usize k = 0; k < lines.size(); ++k) {
    const usize length = decode_utf8(lines[k]).size();
    const f32 typed = std::clamp((t - start) * 38.0f, 0.0f, static_cast<f32>(length));
    shown[k] = std::min(static_cast<usize>(typed), length);
    start += static_cast<f32>(length) / 38.0f + 0.7f;
  }
  return shown;
}

Cutscene build_end_scene(FinaleFacts inputs) {
  Cutscene scene;
  scene.epitaph = epilogue_texts(inputs.medals, inputs.seconds_held);
  const f32 reading = epilogue_reading_time(scene.epitaph).first;
  std::vector<CutsceneSegment>& s = scene.player.segments;
  s.push_back({0, 0, 6.0f, {}});
  s.push_back({1, 0, 122.0f, bunker_script()});
  s.push_back({3, 0, 3.0f, {}});
  s.push_back({2, 0, reading, {}});
  s.push_back({2, 1, 4.0f, {}});
  s.push_back({1, 1, 18.0f, election_script()});
  s.push_back({2, 2, 1.5f, {}});
  scene.player.own_music = inputs.own_music;
  scene.inputs = std::move(inputs);
  return scene;
}

}  // namespace wq::hud::campaign
