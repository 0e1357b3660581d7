#include "wq_ui/gui/layers.h"

#include <algorithm>
#include <utility>

namespace wq::ui {

PaintList& GraphicLayers::list(LayerId layer) {
  if (const auto it = lists_.find(layer); it != lists_.end()) return it->second;
  if (auto node = spare_.extract(layer)) return lists_.insert(std::move(node)).position->second;
  return lists_[layer];
}

PaintList GraphicLayers::take(LayerId layer) {
  auto it = lists_.find(layer);
  if (it == lists_.end()) return {};
  return std::exchange(it->second, {});
}

void GraphicLayers::set(LayerId layer, PaintList shapes) { lists_[layer] = std::move(shapes); }

std::vector<LayerId> GraphicLayers::layer_ids() const {
  std::vector<LayerId> out;
  for (const auto& [id, list] : lists_) out.push_back(id);
  return out;
}

bool GraphicLayers::empty() const {
  return std::all_of(lists_.begin(), lists_.end(), [](const auto& kv) { return kv.second.empty(); });
}

void GraphicLayers::clear() {
  spare_.clear();
  while (!lists_.empty()) {
    auto node = lists_.extract(lists_.begin());
    node.mapped().clear();
    spare_.insert(std::move(node));
  }
}

void LayerOrder::touch(LayerId layer) {
  if (std::find(order_.begin(), order_.end(), layer) == order_.end()) order_.push_back(layer);
}

void LayerOrder::move_to_top(LayerId layer) {
  std::erase(order_, layer);
  order_.push_back(layer);
}

std::vector<LayerId> LayerOrder::sorted(const std::vector<LayerId>& present) const {
  std::vector<LayerId> out = present;
  auto rank = [this](LayerId l) {
    auto it = std::find(order_.begin(), order_.end(), l);
    return it == order_.end() ? order_.size() : static_cast<std::size_t>(it - order_.begin());
  };
  std::stable_sort(out.begin(), out.end(), [&](LayerId a, LayerId b) {
    if (a.order != b.order) return a.order < b.order;
    return rank(a) < rank(b);
  });
  return out;
}

}  // namespace wq::ui
