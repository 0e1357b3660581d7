#include "wq_platform/update/version.h"

#include "wq_base/text.h"
#include "wq_base/utf8.h"

namespace wq::platform {

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_unicode(std::string_view text) {
  // Leading: step over code points while they are white space.
  usize start = 0;
  while (start < text.size()) {
    usize next = start;
    if (!is_unicode_space(next_code_point(text, next))) break;
    start = next;
  }
  // Trailing: find the last code point that is not white space.
  usize end = start;
  for (usize i = start; i < text.size();) {
    const char32_t c = next_code_point(text, i);
    if (!is_unicode_space(c)) end = i;
  }
  return text.substr(start, end - start);
}

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (usize i = 0; i < bytes.size();) {
    const usize at = i;
    const char32_t c = next_code_point(bytes, i);
    if (c == 0xFFFD && i == at + 1 && static_cast<u8>(bytes[at]) >= 0x80)
      append_utf8(out, 0xFFFD);
    else
      out.append(bytes.substr(at, i - at));
  }
  return out;
}

std::optional<std::vector<u32>> version_parts(std::string_view text) {
  text = trim_unicode(text);
  std::vector<u32> parts;
  for (usize start = 0;;) {
    const usize dot = text.find('.', start);
    const std::string_view piece = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    auto number = read_unsigned<u32>(piece);
    if (!number) return std::nullopt;
    parts.push_back(*number);
    if (parts.size() > 4) return std::nullopt;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  while (parts.size() > 1 && parts.back() == 0) parts.pop_back();
  return parts;
}

bool is_install_version(std::string_view text) {
  const usize hyphen = text.find('-');
  if (hyphen == std::string_view::npos) return false;
  const std::string_view version = text.substr(0, hyphen);
  const std::string_view tag = text.substr(hyphen + 1);
  if (trim_unicode(version).size() != version.size() || !version_parts(version)) return false;
  if (tag.empty() || tag.size() > 40) return false;
  for (char c : tag) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace wq::platform
