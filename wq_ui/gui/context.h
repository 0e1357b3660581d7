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
#include <unordered_map>

#include "wq_ui/gui/animation.h"
#include "wq_ui/gui/fonts.h"
#include "wq_ui/gui/input.h"
#include "wq_ui/gui/interaction.h"
#include "wq_ui/gui/layers.h"
#include "wq_ui/gui/memory.h"
#include "wq_ui/gui/style.h"
#include "wq_ui/gui/tessellator.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/textures.h"

namespace wq::ui {

class Painter;

enum class CursorIcon : u8 { Default, PointingHand, Text, Grab, Grabbing, NotAllowed, ResizeHorizontal, ResizeVertical, None };

struct PlatformOutput {
  CursorIcon cursor_icon = CursorIcon::Default;
  // What happened to widgets this frame (clicks, focus, changes), in order.
  std::vector<OutputEvent> events;
  // The widget-info log: every widget that reported itself this frame, in the
  // order of its first report (the accessibility output).
  std::vector<WidgetReport> widgets;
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
  // The program's pictures loaded or changed since the last frame's output.
  std::vector<TextureUpload> texture_uploads;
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
  f32 animate_bool_with_time(Id id, bool on, f32 seconds);
  f32 animate_value_with_time(Id id, f32 target, f32 seconds);

  // ---- fonts and text
  Fonts& fonts() { return *fonts_; }
  // The program's pictures for meshes (the minimap's); see textures.h.
  TextureStore& textures() { return textures_; }
  const TextureStore& textures() const { return textures_; }
  void set_fonts(FontDefinitions definitions);
  std::shared_ptr<const Galley> layout(LayoutJob job);
  std::shared_ptr<const Galley> layout_no_wrap(std::string text, FontId font, Color32 color);
  std::shared_ptr<const Galley> layout_wrapped(std::string text, FontId font, Color32 color, f32 wrap_width);

  // ---- styles: a dark and a light one, the theme choosing which is current
  const Style& style() const;
  const Style& style_of(Theme theme) const;
  Theme theme() const;
  void set_theme(ThemePreference preference);
  // Changes one style (copied first when shared).
  void style_mut_of(Theme theme, const std::function<void(Style&)>& change);
  // Changes both, dark first.
  void all_styles_mut(const std::function<void(Style&)>& change);
  void set_visuals_of(Theme theme, Visuals visuals);
  // A shared handle of the current style (what a frame in flight keeps).
  std::shared_ptr<const Style> style_shared() const;

  // ---- interaction
  // The core of every widget: registers the rectangle for this frame and
  // answers from the pointer and keyboard (hit-tested against the last frame).
  Response interact(LayerId layer, Rect clip_rect, Rect rect, Id id, Sense sense, bool enabled);
  const WidgetRects& widget_rects() const { return widgets_this_frame_; }
  const WidgetRects& widget_rects_last_frame() const { return widgets_last_frame_; }
  // What lies under the pointer (against the last frame's widgets and layers).
  const PointerInteraction& pointer_interaction() const { return pointer_; }
  // The pointer's press and click state, and its longest press that is a click.
  PointerTracker& pointer_tracker() { return tracker_; }
  // The topmost layer with a widget under the position, in the last frame.
  std::optional<LayerId> layer_id_at(Pos2 pos) const;
  bool is_being_dragged(Id id) const { return pointer_.dragged == id; }
  bool dragging_something() const { return pointer_.dragged.has_value(); }
  // The type a widget reported in the last frame.
  std::optional<WidgetType> widget_type_last_frame(Id id) const;

  // ---- keyboard focus
  Focus& focus() { return focus_; }
  const Focus& focus() const { return focus_; }
  std::optional<Id> focused_id() const { return focus_.focused(); }
  bool has_focus(Id id) const { return focus_.has_focus(id); }
  void request_focus(Id id) { focus_.request_focus(id); }
  void surrender_focus(Id id) { focus_.surrender_focus(id); }
  // True when the focused widget is a text field (it then keeps Enter, Space and arrows).
  bool text_edit_focused() const;

  // ---- widget reports and hover texts
  void report_widget(const Response& response, const WidgetInfo& info);
  void note_tooltip_shown(Id widget) { tooltips_this_frame_.push_back(widget); }
  bool tooltip_shown_last_frame(Id widget) const;

  // ---- scrolling into view (scroll areas take the request)
  struct ScrollRequest {
    Rect rect;
    std::optional<Align> align;
  };
  void scroll_to_rect(Rect rect, std::optional<Align> align) { scroll_request_ = ScrollRequest{rect, align}; }
  const std::optional<ScrollRequest>& scroll_request() const { return scroll_request_; }
  void set_scroll_request(std::optional<ScrollRequest> request) { scroll_request_ = std::move(request); }

  // ---- layers
  Painter layer_painter(LayerId layer);
  GraphicLayers& graphics() { return graphics_; }
  void move_to_top(LayerId layer) { layer_order_.move_to_top(layer); }
  const LayerOrder& layer_order() const { return layer_order_; }
  void set_transform_layer(LayerId layer, TSTransform transform);
  TSTransform layer_transform(LayerId layer) const;
  // How much a layer holds so far this frame: its shapes, and the frame's
  // widget rectangles and widget reports.
  struct LayerMarks {
    std::size_t shapes = 0;
    std::size_t widgets = 0;
    std::size_t reports = 0;
  };
  LayerMarks layer_marks(LayerId layer);
  // Moves what the layer took this frame since the marks (its shapes, its
  // widgets' rectangles and their reports) by `by`: a floating area placed anew
  // by the size its contents took in this very frame. A clip edge at or past
  // the screen's edge stays there; the others move with the shapes.
  void shift_layer_since(LayerId layer, LayerMarks since, Vec2 by);

  // ---- lifetime
  // Expires when the context is destroyed: lets a module that remembers a
  // context (the culture pictures' current one) tell that it is gone.
  std::weak_ptr<const void> lifetime() const { return alive_; }

 private:
  void begin_interaction();
  void end_interaction();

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
  TextureStore textures_;
  GalleyCache galleys_;
  std::shared_ptr<const Style> dark_style_;
  std::shared_ptr<const Style> light_style_;
  ThemePreference theme_preference_ = ThemePreference::Dark;
  GraphicLayers graphics_;
  LayerOrder layer_order_;
  std::map<LayerId, TSTransform> layer_transforms_;
  Tessellator tessellator_;
  u64 handed_font_version_ = 0;
  WidgetRects widgets_this_frame_;
  WidgetRects widgets_last_frame_;
  std::vector<LayerId> hit_layers_;
  HitTest hits_;
  PointerTracker tracker_;
  PointerInteraction pointer_;
  Focus focus_;
  std::unordered_map<Id, std::size_t> report_index_;
  std::unordered_map<Id, WidgetType> types_last_frame_;
  std::vector<Id> tooltips_this_frame_;
  std::vector<Id> tooltips_last_frame_;
  std::optional<ScrollRequest> scroll_request_;
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace wq::ui
