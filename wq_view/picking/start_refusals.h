#pragma once
// Which answers of the start check the start view may show word for word;
// every other refusal is worded by the view itself.

#include <optional>
#include <string_view>

namespace wq::view {

// The text itself when it is one of the refusals meant for the player as they
// stand (exact bytes), else none.
std::optional<std::string_view> verbatim_start_refusal(std::string_view text);

}  // namespace wq::view
