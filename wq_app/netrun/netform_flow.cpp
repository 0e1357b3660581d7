#include "wq_app/netrun/netform_flow.h"

#include "wq_app/netrun/netfront.h"
#include "wq_base/text.h"
#include "wq_net/link/relay_link.h"
#include "wq_net/wire/client_key.h"

namespace wq::app {

namespace {

constexpr std::string_view TYPE_YOUR_NAME = "Type your name.";
// The game has no server of its own: an empty field is an address still to type.
constexpr std::string_view TYPE_THE_SERVER = "Type the server's address: it starts with ws:// or wss://.";

}  // namespace

net::NetForm tidy_net_form(const net::NetForm& form) { return net::default_server_url(form); }

std::optional<std::filesystem::path> net_form_file(const Options& options,
                                                   const std::optional<std::filesystem::path>& roaming) {
  if (options.net_config) return *options.net_config;
  if (roaming) return *roaming / "net.json";
  return std::nullopt;
}

NetFormPage net_form_page(net::NetForm form) {
  NetFormPage page;
  page.form = std::move(form);
  page.advanced_open = trim(page.form.server).empty();
  return page;
}

NetFormPage load_net_form(const std::optional<std::filesystem::path>& file) {
  return net_form_page(file ? net::read_net_form(*file) : net::NetForm{});
}

void remember_net_form(const NetFormPage& page, const std::optional<std::filesystem::path>& file) {
  if (!file) return;
  const net::NetForm tidy = tidy_net_form(page.form);
  if (tidy == net::read_net_form(*file)) return;
  net::write_net_form(tidy, *file);
}

Result<net::OnlineSettings> net_settings_from_options(const net::NetForm& form, const Options& options,
                                                 bool command_line_lobby) {
  const net::NetForm tidy = tidy_net_form(form);
  if (tidy.name.empty()) return fail(std::string(TYPE_YOUR_NAME));
  net::LobbyPlan plan = net::plan::Browse{};
  net::StartRule rule;
  if (options.net_form || command_line_lobby) std::tie(plan, rule) = net_harness_lobby(options);
  net::NetTarget target = net::net_target(tidy.server, tidy.key, tidy.name, std::move(plan));
  target.start_rule = rule;
  target.keep_turn_hashes = options.hash_log.has_value();
  target.record_replay = !options.no_replay || options.record_replay.has_value();
  target.replay_file = options.record_replay;
  target.test_protocol = options.test_protocol;
  if (const std::optional<std::string> refusal = net::check_net_form(target)) {
    if (*refusal == net::SERVER_SCHEME_REFUSAL && trim(tidy.server).empty()) return fail(std::string(TYPE_THE_SERVER));
    return fail(*refusal);
  }
  return target;
}

net::OnlineSession start_net_client(net::NetTarget target, const Options& options, u64 now_ms) {
  net::OnlineClient client = net::start_online_client(std::move(target), net::relay_link_maker(), now_ms);
  return net::new_online_session(std::move(client), options.net_guard);
}

std::optional<net::OnlineSession> connect_from_net_form(NetFormPage& page, const Options& options,
                                                        const std::optional<std::filesystem::path>& file, u64 now_ms,
                                                        bool command_line_lobby) {
  if (page.form.key.empty()) page.form.key = net::make_client_key();
  Result<net::NetTarget> target = net_settings_from_options(page.form, options, command_line_lobby);
  if (!target) {
    page.error = target.error().message();
    return std::nullopt;
  }
  if (file) net::write_net_form(tidy_net_form(page.form), *file);
  page.error.reset();
  return start_net_client(std::move(*target), options, now_ms);
}

}  // namespace wq::app
