#pragma once
// The names of installed builds, as the launcher's install store writes them:
// a version, a hyphen and a build tag ("1.0.14-abc1234"); and the text helpers
// the update's readers share.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"

namespace wq::platform {

// Unicode white space: tab to carriage return, space, U+0085, U+00A0, U+1680,
// U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
bool is_unicode_space(char32_t c);
// The text without Unicode white space at either end.
std::string_view trim_unicode(std::string_view text);
// The bytes as UTF-8 text, each byte that is not UTF-8 replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// The numbers of a build name's version: trimmed of Unicode white space, 1 to
// 4 pieces separated by ".", each an optional "+" and digits up to 4294967295;
// trailing zero pieces dropped while more than one remains (1.2.0.0 gives
// [1, 2]). None for any other text.
std::optional<std::vector<u32>> version_parts(std::string_view text);

// Whether a text names an installed build: a version that `version_parts`
// reads and that neither begins nor ends with white space, a "-", and a tag of
// 1 to 40 ASCII letters, digits and "-" (1.0.14-abc1234, 1.0.14-rc-2).
bool is_install_version(std::string_view text);

}  // namespace wq::platform
