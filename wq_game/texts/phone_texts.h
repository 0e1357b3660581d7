#pragma once
// Text helpers that fit texts on a phone: the refusal phrase of the lobby rows
// and refusals, and the two replacements of the set-up panel and the phone
// research header.

#include <string>
#include <string_view>

namespace wq::game {

// A refusal phrase as a short sentence: "" stays ""; exactly "Coming in a later
// version" becomes "Coming soon"; any other text gets its first character in
// upper case (the rest unchanged).
std::string shorten_for_phone(std::string_view text);

// The text with its first `count` matches of `pattern` replaced, left to right,
// matches not overlapping; an empty pattern matches nothing.
std::string replace_first_n(std::string_view text, std::string_view pattern, std::string_view replacement,
                            std::size_t count);
// The text without any match of `pattern`, found left to right in the text as
// given (what a removal joins is not looked at again).
std::string remove_all(std::string_view text, std::string_view pattern);

}  // namespace wq::game
