#pragma once
// The GUI context: one per window (or per offscreen capture). It runs frames
// (begin, paint into layers, end), keeps typed temporary memory, animations,
// the dark and light styles, the fonts with their galley cache, the layers'
// order and transforms, and hands each frame's triangles to the GUI renderer.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "wq_app/ui/animation.h"
#include "wq_app/ui/fonts.h"
#include "wq_app/ui/input.h"
#include "wq_app/ui/layers.h"
#include "wq_app/ui/memory.h"
#include "wq_app/ui/style.h"
#include "wq_app/ui/tessellator.h"
#include "wq_app/ui/text.h"

namespace wq::ui {

class Painter;

enum class CursorIcon : u8 { Default, PointingHand, Text, Grab, Grabbing, NotAllowed, ResizeHorizontal, ResizeVertical, None };

struct PlatformOutput {
  CursorIcon cursor_icon = CursorIcon::Default;
  std::string copied_text;                    // to put on the clipboard
  std::optional<Rect> text_input_rect;        // where an edited text sits (for the platform's input method)
  bool wants_pointer_input = false;
  bool wants_keyboard_input = false;
};

struct FullOutput {
  PlatformOutput platform_output;
  // Seconds until the next frame is wanted; 0 = at once, none = only on input.
  std::optional<f64> repaint_after;
  f32 pixels_per_point = 1;
  Vec2 screen_size_px;
  // The font texture when it changed since the last frame that was handed out.
  const FontImage* font_image = nullptr;
  u64 font_texture_version = 0;
  // The triangles, valid until the context's next frame ends.
  const Tessellator* tessellated = nullptr;
  std::vector<ClippedMesh> meshes() const { return tessellated ? tessellated->meshes() : std::vector<ClippedMesh>{}; }
};

class Context {
 public:
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // ---- frames
  void begin_frame(RawInput input);
  FullOutput end_frame();
  FullOutput run(RawInput input, const std::function<void(Context&)>& frame);
  bool in_frame() const { return in_frame_; }
  u64 frame_nr() const { return frame_nr_; }
  const InputState& input() const { return input_; }
  Rect screen_rect() const { return input_.screen_rect; }
  f32 pixels_per_point() const { return pixels_per_point_; }
  // The interface zoom: pixels per point = the window's scale x zoom.
  f32 zoom_factor() const { return zoom_factor_; }
  void set_zoom_factor(f32 zoom);

  // ---- repaint and outputs
  void request_repaint();
  void request_repaint_after(f64 seconds);
  PlatformOutput& output() { return platform_output_; }

  // ---- typed temporary memory
  IdTypeMap& data() { return data_; }
  const IdTypeMap& data() const { return data_; }

  // ---- animation (ids combine the widget's id with a key)
  f32 animate_bool(Id id, bool on);  // over the style's animation time
  f32 animate_bool_with_time(Id id, bool on, f32 seconds);
  f32 animate_value_with_time(Id id, f32 target, f32 seconds);

  // ---- fonts and text
  Fonts& fonts() { return *fonts_; }
  void set_fonts(FontDefinitions definitions);
  std::shared_ptr<const Galley> layout(LayoutJob job);
  std::shared_ptr<const Galley> layout_no_wrap(std::string text, FontId font, Color32 color);
  std::shared_ptr<const Galley> layout_wrapped(std::string text, FontId font, Color32 color, f32 wrap_width);

  // ---- styles: a dark and a light one, the theme choosing which is current
  const Style& style() const;
  const Style& style_of(Theme theme) const;
  Theme theme() const;
  void set_theme(ThemePreference preference);
  ThemePreference theme_preference() const { return theme_preference_; }
  // Changes one style (copied first when shared).
  void style_mut_of(Theme theme, const std::function<void(Style&)>& change);
  // Changes both, dark first.
  void all_styles_mut(const std::function<void(Style&)>& change);
  void set_visuals_of(Theme theme, Visuals visuals);
  // A shared handle of the current style (what a frame in flight keeps).
  std::shared_ptr<const Style> style_shared() const;

  // ---- layers
  Painter layer_painter(LayerId layer);
  GraphicLayers& graphics() { return graphics_; }
  void move_to_top(LayerId layer) { layer_order_.move_to_top(layer); }
  const LayerOrder& layer_order() const { return layer_order_; }
  void set_transform_layer(LayerId layer, TSTransform transform);
  TSTransform layer_transform(LayerId layer) const;

 private:
  InputState input_;
  f32 zoom_factor_ = 1;
  f32 pixels_per_point_ = 1;
  u64 frame_nr_ = 0;
  bool in_frame_ = false;
  std::optional<f64> repaint_after_;
  PlatformOutput platform_output_;
  IdTypeMap data_;
  AnimationManager animations_;
  std::unique_ptr<Fonts> fonts_;
  GalleyCache galleys_;
  std::shared_ptr<const Style> dark_style_;
  std::shared_ptr<const Style> light_style_;
  ThemePreference theme_preference_ = ThemePreference::Dark;
  GraphicLayers graphics_;
  LayerOrder layer_order_;
  std::map<LayerId, TSTransform> layer_transforms_;
  Tessellator tessellator_;
  u64 handed_font_version_ = 0;
};

}  // namespace wq::ui
