#include "wq_hud/campaign/pages/texts.h"

#include "wq_game/texts/numbers.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace wq::hud::campaign {

std::string_view campaign_text(std::string_view key) {
  for (const CampaignText& t : CAMPAIGN_TEXTS)
    if (t.key.size() == key.size() && t.key == key) return t.text;
  return "?";
}

std::string_view page_text(std::string_view key) { return campaign_text(key); }

std::string fill_template(std::string_view text, const TemplatePairs& pairs) {
  std::string out(text);
  for (const auto& [key, value] : pairs) {
    const std::string pattern = "{" + key + "}";
    std::string next;
    usize from = 0;
    for (usize at = out.find(pattern); at != std::string::npos; at = out.find(pattern, from)) {
      next.append(out, from, at - from);
      next += value;
      from = at + pattern.size();
    }
    next.append(out, from, std::string::npos);
    out = std::move(next);
  }
  return out;
}

std::string clock_text(u64 seconds) { return game::format_mm_ss(seconds); }

u64 rounded_seconds(f64 seconds) {
  if (!(seconds > 0)) return 0;
  const f64 r = std::round(seconds);
  if (r >= 18446744073709551615.0) return std::numeric_limits<u64>::max();
  return static_cast<u64>(r);
}

}  // namespace wq::hud::campaign
