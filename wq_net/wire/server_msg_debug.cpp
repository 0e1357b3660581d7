// The debug form of server messages and of the relay link's events (free of
// Boost, for the fuzz builds). Server messages: the kind's name, then the record in
// parentheses; a record is its name and its fields in declared order,
// "Ping { nonce: 7 }"; texts are quoted with escapes, lists in brackets,
// optional values None or Some(..), enumerations by name, link triples in
// parentheses, values of any JSON as their compact text.

#include <type_traits>

#include "wq_base/numfmt.h"
#include "wq_base/quote.h"
#include "wq_net/wire/server_codec.h"
#include "wq_net/wire/server_msg.h"

namespace wq::net {
namespace {

constexpr std::string_view debug_name(LinkQuality q) {
  constexpr std::string_view names[] = {"Good", "Fair", "Poor", "Away"};
  return names[static_cast<usize>(q)];
}
constexpr std::string_view debug_name(LobbyStatus s) { return s == LobbyStatus::Waiting ? "Waiting" : "Playing"; }

template <class T>
void debug(std::string& out, const T& v);

template <class T>
void debug_record(std::string& out, const T& rec) {
  std::string_view name = json::Record<T>::name;
  if (name.starts_with("struct ")) name.remove_prefix(7);
  out += name;
  out += " { ";
  json::detail::for_each_field<T>([&](auto& fd, usize i) {
    if (i) out += ", ";
    out += fd.name;
    out += ": ";
    debug(out, rec.*(fd.member));
  });
  out += " }";
}

template <class T>
void debug(std::string& out, const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    out += v ? "true" : "false";
  } else if constexpr (std::is_integral_v<T>) {
    static_assert(std::is_unsigned_v<T>, "the server's records hold unsigned numbers");
    append_int(out, static_cast<u64>(v));
  } else if constexpr (std::is_same_v<T, std::string>) {
    append_debug_quoted(out, v);
  } else if constexpr (std::is_same_v<T, json::Value>) {
    v.dump_to(out);
  } else if constexpr (std::is_same_v<T, LinkQuality> || std::is_same_v<T, LobbyStatus>) {
    out += debug_name(v);
  } else if constexpr (std::is_same_v<T, LinkReport>) {
    out += '(';
    append_int(out, static_cast<u64>(v.player));
    out += ", ";
    append_int(out, static_cast<u64>(v.rtt_ms));
    out += ", ";
    out += debug_name(v.quality);
    out += ')';
  } else if constexpr (codec::is_vector<T>::value) {
    out += '[';
    for (usize i = 0; i < v.size(); ++i) {
      if (i) out += ", ";
      debug(out, v[i]);
    }
    out += ']';
  } else if constexpr (codec::is_optional<T>::value) {
    if (!v) {
      out += "None";
    } else {
      out += "Some(";
      debug(out, *v);
      out += ')';
    }
  } else {
    debug_record(out, v);
  }
}

}  // namespace

std::string server_msg_debug(const ServerMsg& msg) {
  std::string out(SERVER_KIND_NAMES[msg.index()]);
  out += '(';
  std::visit([&](const auto& rec) { debug_record(out, rec); }, msg);
  out += ')';
  return out;
}

}  // namespace wq::net
