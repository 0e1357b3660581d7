#include "wq_view/map_labels.h"

#include <algorithm>
#include <numeric>

#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/outsiders/outsiders.h"
#include "wq_sim/setup/settings.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::view {

namespace {

// The outsider announced and not yet on the map, coming through a door (or by
// a way the settings cannot tell).
bool outsider_on_its_way(const sim::Match& match, u16 id) {
  const sim::Realm& realm = match.players[id];
  if (!realm.outsider || realm.alive) return false;
  const sim::LiveOutsider* entry = sim::outsider_entry_of(match, id);
  if (entry == nullptr || !entry->warned) return false;
  const std::optional<sim::Outsiders>& cast = match.settings.outsiders;
  if (!cast || realm.outsider_group >= cast->cast.size()) return true;
  return std::holds_alternative<sim::Entry::Door>(cast->cast[realm.outsider_group].how.value);
}

}  // namespace

std::vector<usize> label_order(std::span<const MapLabel> labels) {
  std::vector<usize> order(labels.size());
  std::iota(order.begin(), order.end(), usize{0});
  std::sort(order.begin(), order.end(), [&](usize a, usize b) {
    const MapLabel &x = labels[a], &y = labels[b];
    if ((x.large != 0) != (y.large != 0)) return x.large != 0;
    if (x.area != y.area) return x.area > y.area;
    if (x.realm != y.realm) return x.realm < y.realm;
    return a < b;
  });
  return order;
}

void map_label_colour(const sim::Match& match, std::span<const MapLabel> labels, std::vector<Color32>& out) {
  out.reserve(out.size() + labels.size());
  for (const MapLabel& l : labels) {
    if (l.mountain != 0) out.push_back(MOUNTAIN_LABEL_COLOUR);
    else if (l.realm >= match.players.size()) out.push_back(UNKNOWN_REALM_LABEL_COLOUR);
    else if (outsider_on_its_way(match, l.realm)) out.push_back(ON_ITS_WAY_COLOUR);
    else out.push_back(ui::realm_label_colour(match.players[l.realm]));
  }
}

}  // namespace wq::view
