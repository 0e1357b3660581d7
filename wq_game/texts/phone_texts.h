#pragma once
// The phone layout's online pages. Today only the text helper that they share
// with the lobby rows and the lobby's refusals: the pages themselves come later.

#include <string>
#include <string_view>

namespace wq::game {

// A refusal phrase as a short sentence: "" stays ""; exactly "Coming in a later
// version" becomes "Coming soon"; any other text gets its first character in
// upper case (the rest unchanged).
std::string shorten_for_phone(std::string_view text);

}  // namespace wq::game
