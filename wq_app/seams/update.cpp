#include "wq_app/seams/update.h"

namespace wq::app {

UpdateState new_update_state(std::optional<std::string> address) { return UpdateState{.address = std::move(address)}; }

void start_update_check(UpdateState& /*state*/) {}

void start_release_notes_fetch(ReleaseNotesState& /*state*/) {}

void load_community_poll(PollState& /*polls*/) {}

}  // namespace wq::app
