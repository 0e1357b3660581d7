#include "wq_app/seams/update.h"

namespace wq::app {

void start_release_notes_fetch(ReleaseNotesState& /*state*/) {}

void load_community_poll(PollState& /*polls*/) {}

}  // namespace wq::app
