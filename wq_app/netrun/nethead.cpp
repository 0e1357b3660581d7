#include "wq_app/netrun/nethead.h"

#include <fmt/format.h>


namespace wq::app {


}  // namespace wq::app
