#include "wq_app/seams/online.h"

namespace wq::app {

NetConfig load_net_config(const Options& /*options*/) { return default_net_config(); }

}  // namespace wq::app
