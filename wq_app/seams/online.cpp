#include "wq_app/seams/online.h"

#include "wq_app/netrun/netform_flow.h"
#include "wq_platform/platform.h"

namespace wq::app {

NetConfig load_net_config(const Options& options) {
  const std::optional<std::filesystem::path> file = net_form_file(options, platform::roaming_dir());
  if (!file) return default_net_config();
  net::NetForm form = load_net_form(file).form;
  return NetConfig{.server = std::move(form.server), .name = std::move(form.name), .key = std::move(form.key)};
}

}  // namespace wq::app
