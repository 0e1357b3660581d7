#include "wq_net/link/url.h"

#include <charconv>

#include <fmt/format.h>

namespace wq::net {

namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A host name's characters: letters, digits and the unreserved and sub-delimiter
// marks of a URL, and "%" for percent-encoded bytes.
bool is_host_char(char c) {
  if (is_alpha(c) || is_digit(c)) return true;
  switch (c) {
    case '-': case '.': case '_': case '~': case '%': case '!': case '$': case '&': case '\'':
    case '(': case ')': case '*': case '+': case ',': case ';': case '=':
      return true;
    default:
      return false;
  }
}

bool is_ipv6_literal(std::string_view inner) {
  if (inner.empty()) return false;
  for (char c : inner)
    if (!is_hex(c) && c != ':' && c != '.') return false;
  return inner.find(':') != std::string_view::npos;
}

// Bytes beyond ASCII become %XX; the rest is kept.
std::string encode_non_ascii(std::string_view s) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

tl::expected<Url, std::string> parse_url(std::string_view text) {
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f) return tl::unexpected(std::string("invalid character"));
  }
  Url url;
  // Scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
  usize colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !is_alpha(text[0]))
    return tl::unexpected(std::string("relative URL without a base"));
  for (usize i = 0; i < colon; ++i) {
    char c = text[i];
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.')
      return tl::unexpected(std::string("relative URL without a base"));
    url.scheme += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  std::string_view rest = text.substr(colon + 1);
  if (usize hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);

  if (rest.starts_with("//")) {
    url.has_authority = true;
    rest.remove_prefix(2);
    usize end = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    if (usize at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);

    std::string_view host = authority;
    std::string_view port;
    bool has_port = false;
    if (authority.starts_with('[')) {
      usize close = authority.find(']');
      if (close == std::string_view::npos || !is_ipv6_literal(authority.substr(1, close - 1)))
        return tl::unexpected(std::string("invalid IPv6 address"));
      host = authority.substr(0, close + 1);
      std::string_view after = authority.substr(close + 1);
      if (!after.empty()) {
        if (after[0] != ':') return tl::unexpected(std::string("invalid IPv6 address"));
        has_port = true;
        port = after.substr(1);
      }
    } else if (usize c = authority.rfind(':'); c != std::string_view::npos) {
      host = authority.substr(0, c);
      has_port = true;
      port = authority.substr(c + 1);
    }
    if (!host.starts_with('['))
      for (char c : host)
        if (!is_host_char(c)) return tl::unexpected(std::string("invalid domain character"));
    url.host = std::string(host);
    // An empty port (a ":" with nothing after it) is no port.
    if (has_port && !port.empty()) {
      u32 value = 0;
      for (char c : port)
        if (!is_digit(c)) return tl::unexpected(std::string("invalid port number"));
      auto [p, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
      if (ec != std::errc() || value > 65535) return tl::unexpected(std::string("invalid port number"));
      url.port = static_cast<u16>(value);
    }
  }

  usize q = rest.find('?');
  url.path = encode_non_ascii(rest.substr(0, q));
  if (q != std::string_view::npos) url.query = encode_non_ascii(rest.substr(q + 1));
  return url;
}

tl::expected<LinkTarget, std::string> link_target(std::string_view address) {
  auto url = parse_url(address);
  if (!url) return tl::unexpected(fmt::format("{} is not a server address ({})", address, url.error()));
  LinkTarget t;
  if (url->scheme == "wss") {
    t.tls = true;
  } else if (url->scheme != "ws") {
    return tl::unexpected(fmt::format("{} is not a server address: it must start with ws:// or wss://", address));
  }
  if (url->host.empty()) return tl::unexpected(fmt::format("{} has no server name", address));
  t.host = url->host;
  t.lookup_host = url->host;
  if (t.lookup_host.starts_with('[') && t.lookup_host.ends_with(']'))
    t.lookup_host = t.lookup_host.substr(1, t.lookup_host.size() - 2);
  t.port = url->port.value_or(t.tls ? 443 : 80);
  t.target = url->path.empty() ? std::string("/") : url->path;
  if (url->query) t.target += "?" + *url->query;
  t.host_header = url->port ? fmt::format("{}:{}", url->host, *url->port) : url->host;
  return t;
}

}  // namespace wq::net
