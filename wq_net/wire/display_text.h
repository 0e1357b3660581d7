#pragma once
// Texts that come from the relay, made safe to show: codes and setting names
// cut and escaped, names without control characters.
//
// Free of Boost and SDL: the fuzz build compiles it in.

#include <string>
#include <string_view>

#include "wq_base/types.h"

namespace wq::net {

// The display form of a code or key the relay sent: its first 40 characters
// (code points; a byte that is not UTF-8 counts as one U+FFFD), written with
// backslash escapes: \t \r \n \\ \" \' and \0, and \u{hex} (lower case, no
// leading zeros) for every other character that is not printable and for a
// combining mark that stands first. The result may be longer than 40 characters.
std::string escaped_code_text(std::string_view code);

// The first `limit` characters of a text (control characters counted), without
// the control characters among them (U+0000 to U+001F and U+007F to U+009F).
std::string strip_control_chars(std::string_view text, usize limit);

}  // namespace wq::net
