#include "wq_ui/gui/memory.h"

namespace wq::ui {

void IdTypeMap::remove_all(Id id) {
  std::erase_if(map_, [id](const auto& kv) { return kv.second.id == id; });
}

}  // namespace wq::ui
