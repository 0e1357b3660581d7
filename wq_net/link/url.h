#pragma once
// Server addresses: a small URL parser (scheme, authority, path and query) and
// the relay link's reading of an address into what it connects to.
//
// The parser takes "scheme:" then, after "//", an authority (an optional
// "user@", a host name or a bracketed IPv6 literal, an optional ":port"), a path,
// a query after "?" and a fragment after "#", which is dropped. The scheme is
// lower-cased; the host is kept as written. Its refusals are the reasons that the
// link's "is not a server address (...)" text carries:
//   "relative URL without a base"   no scheme (a bare host name)
//   "invalid port number"           a port that is not digits or is above 65535
//   "invalid IPv6 address"          a bracketed host that is not an IPv6 literal
//   "invalid domain character"      a host with a character no host name holds
//   "invalid character"             a space, a control character or DEL anywhere
// Bytes beyond ASCII in the path and query are percent-encoded, so the request
// line the link writes stays plain ASCII.

#include <optional>
#include <string>
#include <string_view>

#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::net {

struct Url {
  std::string scheme;                 // lower case
  bool has_authority = false;         // the address had "//" after the scheme
  std::string host;                   // as written, brackets of an IPv6 literal included
  std::optional<u16> port;
  std::string path;                   // "" when the address has none
  std::optional<std::string> query;   // without its "?"
  friend bool operator==(const Url&, const Url&) = default;
};

// Reads an address; the error is the reason alone.
tl::expected<Url, std::string> parse_url(std::string_view text);

// Where a relay link connects: the address read by the link's first four steps.
struct LinkTarget {
  bool tls = false;           // wss (else ws)
  std::string host;           // as written in the address (brackets kept), for texts
  std::string lookup_host;    // what the resolver and the TLS check take: no brackets
  u16 port = 0;               // the address's own, else 443 for wss and 80 for ws
  std::string target;         // the request target: the path ("/" when empty) and "?query"
  std::string host_header;    // the Host header: the host, with ":port" when the address names one
  friend bool operator==(const LinkTarget&, const LinkTarget&) = default;
};

// The error is the whole text of the link's `Closed` event:
//   "{address} is not a server address ({reason})"
//   "{address} is not a server address: it must start with ws:// or wss://"
//   "{address} has no server name"
tl::expected<LinkTarget, std::string> link_target(std::string_view address);

}  // namespace wq::net
