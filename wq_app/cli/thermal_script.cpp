#include "wq_app/cli/thermal_script.h"

#include "wq_base/text.h"

namespace wq::app {

tl::expected<std::vector<ThermalScriptEntry>, std::string> parse_thermal_script(std::string_view text) {
  std::vector<ThermalScriptEntry> out;
  usize i = 0;
  while (i < text.size()) {
    // A word runs to the next comma or blank.
    if (text[i] == ',' || text[i] == ' ') {
      ++i;
      continue;
    }
    usize end = i;
    while (end < text.size() && text[end] != ',' && text[end] != ' ') ++end;
    std::string_view word = text.substr(i, end - i);
    i = end;
    auto refuse = [&] {
      return tl::unexpected("--thermal-script takes SECOND:STATUS[:HEADROOM] words, not " + std::string(word));
    };

    std::vector<std::string_view> parts;
    for (usize start = 0;;) {
      usize colon = word.find(':', start);
      parts.push_back(word.substr(start, colon == std::string_view::npos ? colon : colon - start));
      if (colon == std::string_view::npos) break;
      start = colon + 1;
    }
    if (parts.size() != 2 && parts.size() != 3) return refuse();
    auto second = read_f64(parts[0]);
    auto status = read_unsigned<u8>(parts[1]);
    if (!second || !status || *status > 6) return refuse();
    ThermalScriptEntry entry{*second, *status, std::nullopt};
    if (parts.size() == 3) {
      auto headroom = read_f32(parts[2]);
      if (!headroom) return refuse();
      entry.headroom = *headroom;
    }
    if (!out.empty() && entry.second < out.back().second) return refuse();
    out.push_back(entry);
  }
  return out;
}

}  // namespace wq::app
