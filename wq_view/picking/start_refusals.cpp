#include "wq_view/picking/start_refusals.h"

namespace wq::view {

std::optional<std::string_view> verbatim_start_refusal(std::string_view text) {
  static constexpr std::string_view SHOWN[] = {"your start is dealt", "too near a stage's city",
                                               "start inside the home circle", "start inside your team's circle"};
  for (const std::string_view s : SHOWN)
    if (text == s) return text;
  return std::nullopt;
}

}  // namespace wq::view
