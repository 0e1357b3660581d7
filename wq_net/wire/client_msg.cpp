#include "wq_net/wire/client_msg.h"

#include <tuple>

#include "wq_base/json_codec.h"

namespace wq::net {
namespace {

// The lobby reference: {"id":12} or {"code":"ABC"}.
void write_lobby_ref(std::string& out, const LobbyRef& ref) {
  if (auto* id = std::get_if<LobbyId>(&ref)) {
    out += "{\"id\":";
    json::write_text(out, id->id);
  } else {
    out += "{\"code\":";
    json::write_string(out, std::get<LobbyCode>(ref).code);
  }
  out += '}';
}

// Writes `,"name":value` for every field after the "type" member.
class Members {
 public:
  explicit Members(std::string& out) : out_(out) {}
  template <class T>
  Members& add(std::string_view name, const T& value) {
    key(name);
    json::write_text(out_, value);
    return *this;
  }
  Members& add(std::string_view name, const LobbyRef& ref) {
    key(name);
    write_lobby_ref(out_, ref);
    return *this;
  }

 private:
  void key(std::string_view name) {
    out_ += ',';
    json::write_string(out_, name);
    out_ += ':';
  }
  std::string& out_;
};

void write_fields(Members&, const client::ListLobbies&) {}
void write_fields(Members&, const client::LeaveLobby&) {}
void write_fields(Members&, const client::StartMatch&) {}
void write_fields(Members&, const client::Board&) {}
void write_fields(Members& m, const ClientHello& h) {
  m.add("protocol", h.protocol).add("token", h.token).add("name", h.name).add("build", h.build);
  m.add("resume_from", h.resume_from);
  if (!h.version.empty()) m.add("version", h.version);
}
void write_fields(Members& m, const client::CreateLobby& c) {
  m.add("name", c.name).add("public", c.is_public).add("password", c.password).add("max_players", c.max_players);
}
void write_fields(Members& m, const client::JoinLobby& j) { m.add("lobby", j.lobby).add("password", j.password); }
void write_fields(Members& m, const client::SetSettings& s) { m.add("map", s.map).add("extra", s.extra); }
void write_fields(Members& m, const client::Chat& c) { m.add("text", c.text); }
void write_fields(Members& m, const client::Resume& r) { m.add("from_turn", r.from_turn); }
void write_fields(Members& m, const client::Action& a) { m.add("action", a.action); }
void write_fields(Members& m, const client::Hash& h) { m.add("turn", h.turn).add("hash", h.hash); }
void write_fields(Members& m, const client::GameOver& g) { m.add("turn", g.turn); }
void write_fields(Members& m, const client::Ping& p) { m.add("nonce", p.nonce); }
void write_fields(Members& m, const client::Pong& p) { m.add("nonce", p.nonce); }
void write_fields(Members& m, const client::StartWith& s) { m.add("members", s.members); }
void write_fields(Members& m, const client::Result& r) {
  m.add("turn", r.turn).add("rated", r.rated).add("winners", r.winners);
}

}  // namespace

std::string client_msg_text(const ClientMsg& msg) {
  std::string out;
  out.reserve(128);
  out += "{\"type\":";
  json::write_string(out, CLIENT_MSG_TYPES[msg.index()]);
  Members members(out);
  std::visit([&](const auto& kind) { write_fields(members, kind); }, msg);
  out += '}';
  return out;
}

}  // namespace wq::net
