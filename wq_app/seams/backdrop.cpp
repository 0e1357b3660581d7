#include "wq_app/seams/backdrop.h"

namespace wq::app {

Backdrop new_backdrop(const std::filesystem::path& /*maps*/, game::BackdropMode mode, std::optional<u8> /*scene*/,
                      std::optional<u32> /*seed*/) {
  return Backdrop{.mode = mode};
}

void set_backdrop_mode(Backdrop& backdrop, game::BackdropMode mode) { backdrop.mode = mode; }

bool backdrop_step(Backdrop& /*backdrop*/, f32 /*dt*/) { return false; }

}  // namespace wq::app
