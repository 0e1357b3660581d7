#pragma once
// Layers: every shape is painted into a layer, and the layers are painted in
// order at the end of the frame. A layer keeps its shape list until then, so a
// caller can take it, change it (rescale it) and put it back.

#include <map>
#include <vector>

#include "wq_ui/gui/id.h"
#include "wq_ui/gui/shapes.h"

namespace wq::ui {

enum class Order : u8 { Background, Middle, Foreground, Tooltip, Debug };

struct LayerId {
  Order order = Order::Middle;
  Id id;
  static LayerId background() { return {Order::Background, Id::make("background")}; }
  friend constexpr bool operator==(LayerId, LayerId) = default;
  friend constexpr auto operator<=>(LayerId, LayerId) = default;
};

using PaintList = std::vector<ClippedShape>;

// Index of a shape in its layer's list (a reserved slot that can be set later).
struct ShapeIdx {
  std::size_t value = 0;
};

class GraphicLayers {
 public:
  PaintList& list(LayerId layer);
  // Moves the layer's shapes out (the layer is left empty).
  PaintList take(LayerId layer);
  // Replaces the layer's shapes.
  void set(LayerId layer, PaintList shapes);
  // The layers painted this frame.
  std::vector<LayerId> layer_ids() const;
  bool empty() const;
  // Empties every layer for the next frame; the lists' room is kept for the
  // layers painted again, so a busy frame does not grow its lists anew.
  void clear();

 private:
  std::map<LayerId, PaintList> lists_;
  std::map<LayerId, PaintList> spare_;  // last frame's emptied lists, by layer
};

// The painting order of layers inside each `Order`, kept across frames: a layer
// seen for the first time goes on top of its order.
class LayerOrder {
 public:
  void touch(LayerId layer);
  void move_to_top(LayerId layer);
  // All layers of `present`, sorted: by order, then by their place in this list.
  std::vector<LayerId> sorted(const std::vector<LayerId>& present) const;
  // Topmost first, as hit-testing walks them.
  const std::vector<LayerId>& bottom_to_top() const { return order_; }

 private:
  std::vector<LayerId> order_;
};

}  // namespace wq::ui
