#include "wq_hud/campaign/pages/epilogue.h"

#include <fmt/format.h>

#include "wq_base/utf8.h"

namespace wq::hud {

EpilogueTexts epilogue_texts(u64 medals, u32 bunker_seconds) {
  const std::string medal_words = medals == 1 ? std::string("1 medal") : fmt::format("{} medals", medals);
  const u32 m = bunker_seconds / 60;
  std::string bunker;
  if (m == 0) {
    bunker = "He held the bunker less than a minute. The Daily Truth reported a century.";
  } else if (m == 1) {
    bunker = "He held the bunker 1 minute. The Daily Truth reported 1 century.";
  } else {
    bunker = fmt::format("He held the bunker {} minutes. The Daily Truth reported {} centuries.", m, m);
  }
  return {"OSWALD BRANKOVICH",
          "Supreme Grand Emperor-Marshal of Land, Sea, Sky, Atom and Moon.",
          fmt::format("Father of Rivers. Inventor of Breakfast. Wearer of {}, all self-awarded.", medal_words),
          "He conquered everything and kept only the hat.",
          "Final election: one voter, one vote, 100%. For once, it was honest.",
          std::move(bunker)};
}

std::pair<f32, f32> epilogue_reading_time(const EpilogueTexts& texts) {
  const auto line_time = [](const std::string& line) {
    return static_cast<f32>(decode_utf8(line).size()) / 38.0f + 0.7f;
  };
  f32 whole = 0;
  for (const std::string& line : texts) whole += line_time(line);
  return {whole + 0.6f, line_time(texts.back())};
}

}  // namespace wq::hud
