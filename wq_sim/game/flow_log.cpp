// The flow log's container: the members that copy, compare and make room.
#include "wq_sim/game/flow_log.h"

#include <algorithm>
#include <utility>

#include "wq_base/panic.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"

namespace wq::sim {

FlowLog::FlowLog() = default;

FlowLog::FlowLog(std::initializer_list<FlowRecord> records) {
  for (const FlowRecord& r : records) push_back(r);
}

FlowLog::FlowLog(const FlowLog& other) : records_(other.records_), tiles_(other.tiles_), runs_(other.runs_) {
  reserve_tile_changes(other.room_ - std::min(other.room_, tiles_.size()));
}

FlowLog::FlowLog(FlowLog&& other) noexcept = default;

FlowLog& FlowLog::operator=(const FlowLog& other) {
  if (this == &other) return *this;
  records_ = other.records_;
  tiles_ = other.tiles_;
  runs_ = other.runs_;
  reserve_tile_changes(other.room_ - std::min(other.room_, tiles_.size()));
  return *this;
}

FlowLog& FlowLog::operator=(FlowLog&& other) noexcept = default;

FlowLog::~FlowLog() = default;

FlowRecord FlowLog::operator[](usize i) const {
  WQ_ASSERT(i < size(), "a flow log record past the end of the log");
  usize before = 0;  // whole records before run k
  for (const FlowTileRun& run : runs_) {
    if (i < run.at - before) return records_[before + i];
    i -= run.at - before;
    before = run.at;
    if (i < run.count) return tile_change_record(run.tick, tiles_[run.first + i]);
    i -= run.count;
  }
  return records_[before + i];
}

void FlowLog::reserve_tile_changes(usize more) {
  const usize count = tiles_.size() + more;
  room_ = std::max(room_, count);
  if (tiles_.capacity() >= count) return;
  // Made and touched here, so that the tick that writes them pays for neither.
  const usize had = tiles_.size();
  tiles_.reserve(count);
  tiles_.resize(count);
  tiles_.resize(had);
}

bool operator==(const FlowLog& x, const FlowLog& y) {
  return x.records_ == y.records_ && x.tiles_ == y.tiles_ && x.runs_ == y.runs_;
}

void log_boat(Match& match, u16 realm, u32 slot, u32 order_tile, std::optional<std::pair<u32, u32>> pace) {
  if (!match.flow_log_on) return;
  WQ_ASSERT(slot < match.units.size() && match.units[slot].data.get_if<UnitData::Transport>() != nullptr,
            "a boat launch logged without its landing boat");
  const UnitData::Transport& boat = *match.units[slot].data.get_if<UnitData::Transport>();
  FlowRecord f;
  f.kind = FLOW_BOAT_LAUNCH;
  // A Greek boat launched with the Heritage research behind it.
  const bool heritage = match.settings.cultures && realm_culture(match, realm) == Culture::Greece &&
                        !match.settings.part3_off.heritage && has_research(match, realm, TechId::Heritage);
  f.flag = heritage ? 1 : 0;
  f.a = realm;
  f.b = boat.target;
  f.words[0] = match.tick;
  f.words[1] = unit_id_of(match, slot);
  f.words[2] = order_tile;
  f.words[3] = boat.landing;
  f.words[4] = pace ? 1 : 0;
  f.words[5] = pace ? pace->first : 0;
  f.words[6] = pace ? pace->second : 0;
  f.amounts[0] = boat.troops;
  match.flow_log.push_back(f);
}

}  // namespace wq::sim
