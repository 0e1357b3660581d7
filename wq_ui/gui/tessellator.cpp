#include "wq_ui/gui/tessellator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include <imgui.h>
#include <imgui_internal.h>

#include "wq_ui/gui/text.h"

namespace wq::ui {

TextureId texture_from_handle(void* handle) {
  return TextureId{static_cast<u64>(reinterpret_cast<std::uintptr_t>(handle)) - 1};
}
void* texture_handle(TextureId id) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id.value + 1)); }

f32 signed_area2(std::span<const Pos2> pts) {
  f32 a = 0;
  for (std::size_t i = 0, n = pts.size(); i < n; ++i) {
    const Pos2 p = pts[i];
    const Pos2 q = pts[(i + 1) % n];
    a += p.x * q.y - q.x * p.y;
  }
  return a;
}

namespace {

f32 cross(Pos2 a, Pos2 b, Pos2 c) { return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x); }

bool in_triangle(Pos2 p, Pos2 a, Pos2 b, Pos2 c) {
  const f32 d1 = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  const f32 d2 = (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x);
  const f32 d3 = (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x);
  const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
  const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

}  // namespace

bool is_convex(std::span<const Pos2> pts) {
  const std::size_t n = pts.size();
  if (n < 4) return true;
  int sign = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const f32 c = cross(pts[i], pts[(i + 1) % n], pts[(i + 2) % n]);
    if (std::abs(c) < 1e-6f) continue;
    const int s = c > 0 ? 1 : -1;
    if (sign == 0) sign = s;
    if (s != sign) return false;
  }
  return true;
}

std::vector<u32> triangulate_polygon(std::span<const Pos2> pts) {
  std::vector<u32> out;
  const std::size_t n = pts.size();
  if (n < 3) return out;
  const f32 orient = signed_area2(pts) >= 0 ? 1.0f : -1.0f;
  std::vector<u32> rest(n);
  for (u32 i = 0; i < n; ++i) rest[i] = i;
  out.reserve((n - 2) * 3);
  std::size_t guard = 0;
  std::size_t i = 0;
  while (rest.size() > 3) {
    const std::size_t m = rest.size();
    const u32 ia = rest[(i + m - 1) % m];
    const u32 ib = rest[i % m];
    const u32 ic = rest[(i + 1) % m];
    bool ear = cross(pts[ia], pts[ib], pts[ic]) * orient > 0;
    for (std::size_t k = 0; ear && k < m; ++k) {
      const u32 ip = rest[k];
      if (ip == ia || ip == ib || ip == ic) continue;
      if (in_triangle(pts[ip], pts[ia], pts[ib], pts[ic])) ear = false;
    }
    // A polygon with no ear left (degenerate or crossing) is clipped anyway.
    if (ear || guard > m) {
      out.insert(out.end(), {ia, ib, ic});
      rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i % m));
      guard = 0;
      if (i >= rest.size()) i = 0;
    } else {
      ++guard;
      i = (i + 1) % m;
    }
  }
  out.insert(out.end(), {rest[0], rest[1], rest[2]});
  return out;
}

struct Tessellator::Impl {
  ImDrawListSharedData shared;
  std::vector<std::unique_ptr<ImDrawList>> lists;
  std::vector<ImDrawList*> used;
  ImDrawData data;

  // Per-call state.
  ImDrawList* dl = nullptr;
  f32 k = 1;  // points -> pixels scale of the current layer
  TSTransform t;  // points -> pixels
  Fonts* fonts = nullptr;
  ImVec2 white;
  Rect screen;
  std::vector<ImVec2> path;
  std::vector<Pos2> scratch;
  std::array<std::vector<ImVec2>, 513> unit_circles;  // by segment count, 8 to 512
  struct StepMemo {
    f32 radius = -1;
    f32 angle = 0;
  };
  std::array<StepMemo, 128> step_memo;  // circle radius -> step angle, by the radius's bits
  // The corners' quarter circles by segment count (2 to 64), and for each
  // corner the last radius asked for with its count.
  static constexpr f32 ARC_FROM[4] = {std::numbers::pi_v<f32>, 1.5f * std::numbers::pi_v<f32>, 0,
                                      0.5f * std::numbers::pi_v<f32>};
  static constexpr f32 ARC_TO[4] = {1.5f * std::numbers::pi_v<f32>, 2 * std::numbers::pi_v<f32>,
                                    0.5f * std::numbers::pi_v<f32>, std::numbers::pi_v<f32>};
  std::array<std::array<std::vector<ImVec2>, 65>, 4> unit_arcs;
  std::array<f32, 4> arc_radius{-1, -1, -1, -1};
  std::array<int, 4> arc_segs{2, 2, 2, 2};

  ImVec2 px(Pos2 p) const {
    const Pos2 q = t.apply(p);
    return {q.x, q.y};
  }

  // Dear ImGui's fringes fade to the colour with alpha 0; premultiplied, that
  // must be all zero, or the fringe would add light.
  void fix_fringes(int from) {
    ImDrawVert* v = dl->VtxBuffer.Data;
    for (int i = from, n = dl->VtxBuffer.Size; i < n; ++i) {
      const ImU32 c = v[i].col;
      v[i].col = (c & IM_COL32_A_MASK) != 0 ? c : 0;
    }
  }

  void set_texture(TextureId id) {
    ImTextureID h = texture_handle(id);
    if (dl->_CmdHeader.TextureId != h) {
      dl->PopTextureID();
      dl->PushTextureID(h);
    }
  }

  // A stroke in pixels; hairlines become 1 px wide and fainter.
  bool stroke_px(const Stroke& s, f32& width, ImU32& col) const {
    if (s.is_empty()) return false;
    width = s.width * k;
    Color32 c = s.color;
    if (width < 1) {
      c = c.gamma_multiply(width);
      width = 1;
    }
    col = c.to_packed();
    return col != 0;
  }

  void stroke_path(const Stroke& s, bool closed) {
    f32 w = 0;
    ImU32 col = 0;
    if (path.size() < 2 || !stroke_px(s, w, col)) return;
    const int from = dl->VtxBuffer.Size;
    dl->AddPolyline(path.data(), static_cast<int>(path.size()), col, closed ? ImDrawFlags_Closed : 0, w);
    fix_fringes(from);
  }

  // Fills the pixel path (any simple polygon) with anti-aliased edges; whether
  // it turned the path round to fill it clockwise.
  bool fill_path(Color32 fill) {
    if (fill == TRANSPARENT || path.size() < 3) return false;
    scratch.resize(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) scratch[i] = {path[i].x, path[i].y};
    const bool reversed = signed_area2(scratch) < 0;
    if (reversed) {
      std::reverse(path.begin(), path.end());
      std::reverse(scratch.begin(), scratch.end());
    }
    const ImU32 col = fill.to_packed();
    if (is_convex(scratch)) {
      const int from = dl->VtxBuffer.Size;
      dl->AddConvexPolyFilled(path.data(), static_cast<int>(path.size()), col);
      fix_fringes(from);
      return reversed;
    }
    // Concave: ear-clipped inner polygon plus a fringe, as the convex fill does.
    const std::vector<u32> tris = triangulate_polygon(scratch);
    const int n = static_cast<int>(path.size());
    const f32 aa = dl->_FringeScale;
    dl->PrimReserve(static_cast<int>(tris.size()) + n * 6, n * 2);
    const unsigned base = dl->_VtxCurrentIdx;
    std::vector<ImVec2> normals(static_cast<std::size_t>(n));
    for (int i0 = n - 1, i1 = 0; i1 < n; i0 = i1++) {
      f32 dx = path[static_cast<std::size_t>(i1)].x - path[static_cast<std::size_t>(i0)].x;
      f32 dy = path[static_cast<std::size_t>(i1)].y - path[static_cast<std::size_t>(i0)].y;
      const f32 d2 = dx * dx + dy * dy;
      if (d2 > 0) {
        const f32 inv = 1.0f / std::sqrt(d2);
        dx *= inv;
        dy *= inv;
      }
      normals[static_cast<std::size_t>(i0)] = {dy, -dx};
    }
    for (int i0 = n - 1, i1 = 0; i1 < n; i0 = i1++) {
      const ImVec2 n0 = normals[static_cast<std::size_t>(i0)];
      const ImVec2 n1 = normals[static_cast<std::size_t>(i1)];
      f32 mx = (n0.x + n1.x) * 0.5f;
      f32 my = (n0.y + n1.y) * 0.5f;
      const f32 d2 = mx * mx + my * my;
      if (d2 > 0.000001f) {
        const f32 inv = std::min(1.0f / d2, 100.0f);
        mx *= inv;
        my *= inv;
      }
      mx *= aa * 0.5f;
      my *= aa * 0.5f;
      const ImVec2 p = path[static_cast<std::size_t>(i1)];
      dl->_VtxWritePtr[0] = ImDrawVert{ImVec2(p.x - mx, p.y - my), white, col};
      dl->_VtxWritePtr[1] = ImDrawVert{ImVec2(p.x + mx, p.y + my), white, 0};
      dl->_VtxWritePtr += 2;
    }
    for (u32 idx : tris) *dl->_IdxWritePtr++ = static_cast<ImDrawIdx>(base + idx * 2);
    for (int i0 = n - 1, i1 = 0; i1 < n; i0 = i1++) {
      const unsigned a0 = base + static_cast<unsigned>(i0) * 2;
      const unsigned a1 = base + static_cast<unsigned>(i1) * 2;
      ImDrawIdx* w = dl->_IdxWritePtr;
      w[0] = static_cast<ImDrawIdx>(a1);
      w[1] = static_cast<ImDrawIdx>(a0);
      w[2] = static_cast<ImDrawIdx>(a0 + 1);
      w[3] = static_cast<ImDrawIdx>(a0 + 1);
      w[4] = static_cast<ImDrawIdx>(a1 + 1);
      w[5] = static_cast<ImDrawIdx>(a1);
      dl->_IdxWritePtr += 6;
    }
    dl->_VtxCurrentIdx += static_cast<unsigned>(n) * 2;
    return reversed;
  }
  // Fills the path, then strokes it as it was given.
  void fill_and_stroke_path(Color32 fill, const Stroke& stroke, bool closed) {
    if (fill_path(fill)) std::reverse(path.begin(), path.end());
    stroke_path(stroke, closed);
  }

  // A quarter of a circle round `c`, corner 0 to 3 clockwise from the top left
  // (angles from pi on), its points from the corner's table.
  void arc(ImVec2 c, f32 r, int corner) {
    if (r <= 0) {
      path.push_back(c);
      return;
    }
    const f32 a0 = ARC_FROM[corner], a1 = ARC_TO[corner];
    const auto corner_at = static_cast<std::size_t>(corner);
    if (r != arc_radius[corner_at]) {
      arc_radius[corner_at] = r;
      arc_segs[corner_at] = std::clamp(static_cast<int>(std::ceil((a1 - a0) / (2 * std::numbers::pi_v<f32>) * std::numbers::pi_v<f32> /
                                                       step_angle(r))),
                            2, 64);
    }
    const int segs = arc_segs[corner_at];
    std::vector<ImVec2>& unit = unit_arcs[corner_at][static_cast<std::size_t>(segs)];
    if (unit.empty()) {
      for (int i = 0; i <= segs; ++i) {
        const f32 a = a0 + (a1 - a0) * static_cast<f32>(i) / static_cast<f32>(segs);
        unit.push_back({std::cos(a), std::sin(a)});
      }
    }
    for (const ImVec2 u : unit) path.push_back({c.x + u.x * r, c.y + u.y * r});
  }

  void rect(const RectShape& s) {
    const ImVec2 a = px(s.rect.min);
    const ImVec2 b = px(s.rect.max);
    if (!(b.x > a.x) || !(b.y > a.y)) return;
    const f32 limit = std::min(b.x - a.x, b.y - a.y) * 0.5f;
    const f32 nw = std::min(s.corner_radius.nw * k, limit);
    const f32 ne = std::min(s.corner_radius.ne * k, limit);
    const f32 sw = std::min(s.corner_radius.sw * k, limit);
    const f32 se = std::min(s.corner_radius.se * k, limit);
    const bool square = nw == 0 && ne == 0 && sw == 0 && se == 0;
    auto on_grid = [](f32 v) { return v == std::round(v); };
    if (square && s.fill != TRANSPARENT && on_grid(a.x) && on_grid(a.y) && on_grid(b.x) && on_grid(b.y)) {
      dl->PrimReserve(6, 4);
      dl->PrimRect(a, b, s.fill.to_packed());
    } else {
      path.clear();
      arc({a.x + nw, a.y + nw}, nw, 0);
      arc({b.x - ne, a.y + ne}, ne, 1);
      arc({b.x - se, b.y - se}, se, 2);
      arc({a.x + sw, b.y - sw}, sw, 3);
      fill_path(s.fill);
    }
    if (!s.stroke.is_empty()) {
      // The stroke's centre line: the edge, or half the width inside or outside it.
      const f32 d = s.stroke_kind == StrokeKind::Inside    ? -s.stroke.width * k / 2
                    : s.stroke_kind == StrokeKind::Outside ? s.stroke.width * k / 2
                                                           : 0.0f;
      const ImVec2 sa{a.x - d, a.y - d};
      const ImVec2 sb{b.x + d, b.y + d};
      if (!(sb.x > sa.x) || !(sb.y > sa.y)) return;
      auto grown = [&](f32 r) { return r > 0 ? std::max(0.0f, r + d) : 0.0f; };
      const f32 slimit = std::min(sb.x - sa.x, sb.y - sa.y) * 0.5f;
      const f32 snw = std::min(grown(nw), slimit);
      const f32 sne = std::min(grown(ne), slimit);
      const f32 ssw = std::min(grown(sw), slimit);
      const f32 sse = std::min(grown(se), slimit);
      path.clear();
      arc({sa.x + snw, sa.y + snw}, snw, 0);
      arc({sb.x - sne, sa.y + sne}, sne, 1);
      arc({sb.x - sse, sb.y - sse}, sse, 2);
      arc({sa.x + ssw, sb.y - ssw}, ssw, 3);
      stroke_path(s.stroke, true);
    }
  }

  void ellipse(Pos2 center, Vec2 radius, Color32 fill, const Stroke& stroke) {
    const ImVec2 c = px(center);
    const f32 rx = radius.x * k;
    const f32 ry = radius.y * k;
    if (!(rx > 0) || !(ry > 0)) return;
    f32 w = 0;
    ImU32 stroke_col = 0;
    const bool stroked = stroke_px(stroke, w, stroke_col);
    if ((fill == TRANSPARENT && !stroked) || off_clip(c, rx, ry, stroked ? w : 0)) return;
    const std::vector<ImVec2>& unit = unit_circle(circle_segments(std::max(rx, ry)));
    path.resize(unit.size());
    for (std::size_t i = 0; i < unit.size(); ++i) path[i] = {c.x + unit[i].x * rx, c.y + unit[i].y * ry};
    if (fill != TRANSPARENT && std::min(rx, ry) >= 1) {
      // Clockwise and convex as made: filled as the convex path of fill_path would be.
      const int from = dl->VtxBuffer.Size;
      dl->AddConvexPolyFilled(path.data(), static_cast<int>(path.size()), fill.to_packed());
      fix_fringes(from);
      stroke_path(stroke, true);
      return;
    }
    fill_and_stroke_path(fill, stroke, true);
  }

  // The segments of a circle of radius `r` pixels, its edge at most 0.3 px off
  // the true circle.
  int circle_segments(f32 r) {
    return std::clamp(static_cast<int>(std::ceil(std::numbers::pi_v<f32> / step_angle(r))), 8, 512);
  }
  // The angle of one such segment's step for a circle of radius `r` pixels,
  // the same rule for the corners' arcs; the last radii asked for are
  // remembered, as the same rings and corners come back every frame.
  f32 step_angle(f32 r) {
    u32 bits = 0;
    std::memcpy(&bits, &r, sizeof bits);
    StepMemo& memo = step_memo[(bits ^ (bits >> 11)) % step_memo.size()];
    if (memo.radius != r) {
      memo.radius = r;
      memo.angle = std::acos(1 - std::min(0.3f, r) / r);
    }
    return memo.angle;
  }

  // The points of the unit circle at `segs` equal steps from angle 0, made once
  // for each count the ellipses ask for.
  const std::vector<ImVec2>& unit_circle(int segs) {
    std::vector<ImVec2>& ring = unit_circles[static_cast<std::size_t>(segs)];
    if (ring.empty()) {
      ring.reserve(static_cast<std::size_t>(segs));
      for (int i = 0; i < segs; ++i) {
        const f32 a = 2 * std::numbers::pi_v<f32> * static_cast<f32>(i) / static_cast<f32>(segs);
        ring.push_back({std::cos(a), std::sin(a)});
      }
    }
    return ring;
  }

  // Whether an ellipse with a stroke `stroke_w` pixels wide lies wholly outside
  // the current clip rectangle, its fringe included: nothing of it would show.
  bool off_clip(ImVec2 c, f32 rx, f32 ry, f32 stroke_w) const {
    const ImVec4 clip = dl->_CmdHeader.ClipRect;
    const f32 reach = stroke_w / 2 + dl->_FringeScale + 1;
    return c.x + rx + reach < clip.x || c.x - rx - reach > clip.z || c.y + ry + reach < clip.y || c.y - ry - reach > clip.w;
  }

  void text(const TextShape& s) {
    if (!s.galley) return;
    const Galley& g = *s.galley;
    const f32 kk = k * s.scale;
    const ImVec2 origin = px(s.pos);
    const bool rotated = s.angle != 0;
    const f32 ca = std::cos(s.angle);
    const f32 sa = std::sin(s.angle);
    const ImVec2 o = rotated ? origin : ImVec2(std::round(origin.x), std::round(origin.y));
    auto place = [&](f32 x, f32 y) {  // galley points -> screen pixels
      const f32 dx = x * kk;
      const f32 dy = y * kk;
      return rotated ? ImVec2(o.x + dx * ca - dy * sa, o.y + dx * sa + dy * ca) : ImVec2(o.x + dx, o.y + dy);
    };
    auto colour_of = [&](const TextFormat& f) {
      Color32 c = f.color == PLACEHOLDER ? s.fallback_color : f.color;
      if (s.override_text_color) c = *s.override_text_color;
      return c.gamma_multiply(s.opacity_factor).to_packed();
    };
    const auto& sections = g.job->sections;
    // The glyph colour of the last section seen: a row's glyphs mostly share one.
    std::size_t coloured_section = sections.size();
    ImU32 section_col = 0;
    for (const Row& row : g.rows) {
      // Backgrounds and decorations first, glyphs over them.
      for (const Glyph& gl : row.glyphs) {
        const TextFormat& f = sections[gl.section_index].format;
        if (f.background != TRANSPARENT) {
          const ImVec2 a = place(gl.pos.x, row.rect.min.y);
          const ImVec2 b = place(gl.pos.x + gl.advance, row.rect.max.y);
          const ImVec2 c2 = place(gl.pos.x + gl.advance, row.rect.min.y);
          const ImVec2 d = place(gl.pos.x, row.rect.max.y);
          const ImU32 bg = f.background.gamma_multiply(s.opacity_factor).to_packed();
          dl->PrimReserve(6, 4);
          dl->PrimQuadUV(a, c2, b, d, white, white, white, white, bg);
        }
      }
      for (const Glyph& gl : row.glyphs) {
        if (!gl.visible) continue;
        const TextFormat& f = sections[gl.section_index].format;
        if (gl.section_index != coloured_section) {
          coloured_section = gl.section_index;
          section_col = colour_of(f);
        }
        const ImU32 col = section_col;
        if (col == 0) continue;
        f32 x0 = gl.pos.x + gl.quad.min.x;
        f32 x1 = gl.pos.x + gl.quad.max.x;
        const f32 y0 = gl.pos.y + gl.quad.min.y;
        const f32 y1 = gl.pos.y + gl.quad.max.y;
        ImVec2 a, b, c2, d;
        if (!rotated) {
          // Pen positions snapped to whole pixels keep glyphs one texel per pixel.
          const f32 pen_x = std::round(gl.pos.x * kk);
          const f32 pen_y = std::round(gl.pos.y * kk);
          const f32 ax = o.x + pen_x + gl.quad.min.x * kk;
          const f32 bx = o.x + pen_x + gl.quad.max.x * kk;
          const f32 ay = o.y + pen_y + gl.quad.min.y * kk;
          const f32 by = o.y + pen_y + gl.quad.max.y * kk;
          a = {ax, ay};
          c2 = {bx, ay};
          b = {bx, by};
          d = {ax, by};
        } else {
          a = place(x0, y0);
          c2 = place(x1, y0);
          b = place(x1, y1);
          d = place(x0, y1);
        }
        if (f.italics) {
          const f32 lean = (y1 - y0) * kk * 0.2f;
          a.x += lean * ca;
          a.y += lean * sa;
          c2.x += lean * ca;
          c2.y += lean * sa;
        }
        dl->PrimReserve(6, 4);
        dl->PrimQuadUV(a, c2, b, d, ImVec2(gl.uv.min.x, gl.uv.min.y), ImVec2(gl.uv.max.x, gl.uv.min.y),
                       ImVec2(gl.uv.max.x, gl.uv.max.y), ImVec2(gl.uv.min.x, gl.uv.max.y), col);
      }
      for (const Glyph& gl : row.glyphs) {
        const TextFormat& f = sections[gl.section_index].format;
        auto deco = [&](const Stroke& st, f32 y) {
          f32 w = 0;
          ImU32 col = 0;
          if (!stroke_px(Stroke{st.width * s.scale, st.color.gamma_multiply(s.opacity_factor)}, w, col)) return;
          path.clear();
          path.push_back(place(gl.pos.x, y));
          path.push_back(place(gl.pos.x + gl.advance, y));
          const int from = dl->VtxBuffer.Size;
          dl->AddPolyline(path.data(), 2, col, 0, w);
          fix_fringes(from);
        };
        deco(f.underline, row.rect.max.y - f.underline.width * 0.5f);
        deco(f.strikethrough, (row.rect.min.y + row.rect.max.y) * 0.5f);
      }
    }
  }

  void mesh(const Mesh& m) {
    if (m.indices.empty() || m.vertices.empty()) return;
    set_texture(m.texture);
    const bool font_tex = m.texture == TextureId::font();
    auto write_vertex = [&](const Vertex& v) {
      const ImVec2 uv = font_tex ? white : ImVec2(v.uv.x, v.uv.y);
      dl->PrimWriteVtx(px(v.pos), uv, v.color.to_packed());
    };
    if (m.vertices.size() < 0xFFFF) {
      dl->PrimReserve(static_cast<int>(m.indices.size()), static_cast<int>(m.vertices.size()));
      const unsigned base = dl->_VtxCurrentIdx;
      for (const Vertex& v : m.vertices) write_vertex(v);
      for (u32 i : m.indices) *dl->_IdxWritePtr++ = static_cast<ImDrawIdx>(base + std::min<u32>(i, static_cast<u32>(m.vertices.size() - 1)));
    } else {
      // Too many vertices for 16-bit indices: triangle by triangle, in chunks.
      constexpr std::size_t CHUNK = 3 * 10000;
      for (std::size_t s = 0; s + 2 < m.indices.size(); s += CHUNK) {
        const std::size_t e = std::min(m.indices.size() / 3 * 3, s + CHUNK);
        dl->PrimReserve(static_cast<int>(e - s), static_cast<int>(e - s));
        for (std::size_t j = s; j < e; ++j) dl->PrimVtx(px(m.vertices[std::min<std::size_t>(m.indices[j], m.vertices.size() - 1)].pos),
                                                        font_tex ? white : ImVec2(m.vertices[std::min<std::size_t>(m.indices[j], m.vertices.size() - 1)].uv.x,
                                                                                  m.vertices[std::min<std::size_t>(m.indices[j], m.vertices.size() - 1)].uv.y),
                                                        m.vertices[std::min<std::size_t>(m.indices[j], m.vertices.size() - 1)].color.to_packed());
      }
    }
    set_texture(TextureId::font());
  }

  void shape(const Shape& sh) {
    std::visit(
        [&](const auto& s) {
          using S = std::decay_t<decltype(s)>;
          if constexpr (std::is_same_v<S, RectShape>) {
            rect(s);
          } else if constexpr (std::is_same_v<S, CircleShape>) {
            ellipse(s.center, {s.radius, s.radius}, s.fill, s.stroke);
          } else if constexpr (std::is_same_v<S, EllipseShape>) {
            ellipse(s.center, s.radius, s.fill, s.stroke);
          } else if constexpr (std::is_same_v<S, LineSegmentShape>) {
            path.clear();
            path.push_back(px(s.points[0]));
            path.push_back(px(s.points[1]));
            stroke_path(s.stroke, false);
          } else if constexpr (std::is_same_v<S, PathShape>) {
            path.clear();
            for (Pos2 p : s.points) path.push_back(px(p));
            if (s.closed)
              fill_and_stroke_path(s.fill, s.stroke, true);
            else
              stroke_path(s.stroke, false);
          } else if constexpr (std::is_same_v<S, TextShape>) {
            text(s);
          } else if constexpr (std::is_same_v<S, MeshShape>) {
            if (s.mesh) mesh(*s.mesh);
          }
        },
        sh);
  }
};

Tessellator::Tessellator() : impl_(std::make_unique<Impl>()) {
  impl_->shared.SetCircleTessellationMaxError(0.3f);
  impl_->shared.CurveTessellationTol = 1.25f;
  impl_->shared.InitialFlags = ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill | ImDrawListFlags_AllowVtxOffset;
}
Tessellator::~Tessellator() = default;

void Tessellator::tessellate(const std::vector<LayerPaint>& layers, f32 pixels_per_point, Vec2 screen_px, Fonts& fonts) {
  Impl& m = *impl_;
  m.fonts = &fonts;
  const Pos2 w = fonts.white_uv();
  m.white = ImVec2(w.x, w.y);
  m.shared.TexUvWhitePixel = m.white;
  m.shared.ClipRectFullscreen = ImVec4(0, 0, screen_px.x, screen_px.y);
  m.screen = Rect{{0, 0}, {screen_px.x, screen_px.y}};
  m.used.clear();
  std::size_t next = 0;
  for (const LayerPaint& lp : layers) {
    if (!lp.shapes || lp.shapes->empty()) continue;
    if (next == m.lists.size()) m.lists.push_back(std::make_unique<ImDrawList>(&m.shared));
    ImDrawList* dl = m.lists[next++].get();
    dl->_ResetForNewFrame();
    dl->PushTextureID(texture_handle(TextureId::font()));
    m.dl = dl;
    m.t = TSTransform{lp.transform.scaling * pixels_per_point, lp.transform.translation * pixels_per_point};
    m.k = m.t.scaling;
    Rect current_clip = Rect::nothing();
    bool clip_pushed = false;
    // A layer's shapes mostly share one clip rectangle: its pixel rectangle is
    // worked out again only when the rectangle changes.
    Rect last_given = Rect::nothing(), clip = Rect::nothing();
    bool have_clip = false;
    for (const ClippedShape& cs : *lp.shapes) {
      if (std::holds_alternative<NoopShape>(cs.shape)) continue;
      if (!have_clip || !(cs.clip_rect == last_given)) {
        last_given = cs.clip_rect;
        have_clip = true;
        clip = m.t.apply(cs.clip_rect).intersect(m.screen);
        clip = Rect{{std::floor(clip.min.x), std::floor(clip.min.y)}, {std::ceil(clip.max.x), std::ceil(clip.max.y)}};
      }
      if (!clip.is_positive()) continue;
      if (!clip_pushed || !(clip == current_clip)) {
        if (clip_pushed) dl->PopClipRect();
        dl->PushClipRect(ImVec2(clip.min.x, clip.min.y), ImVec2(clip.max.x, clip.max.y), false);
        current_clip = clip;
        clip_pushed = true;
      }
      m.shape(cs.shape);
    }
    if (clip_pushed) dl->PopClipRect();
    dl->PopTextureID();
    dl->_PopUnusedDrawCmd();
    if (dl->VtxBuffer.Size > 0) m.used.push_back(dl);
  }
  ImDrawData& d = m.data;
  d.Valid = true;
  d.CmdLists = m.used.data();
  d.CmdListsCount = static_cast<int>(m.used.size());
  d.TotalVtxCount = 0;
  d.TotalIdxCount = 0;
  for (ImDrawList* dl : m.used) {
    d.TotalVtxCount += dl->VtxBuffer.Size;
    d.TotalIdxCount += dl->IdxBuffer.Size;
  }
  d.DisplayPos = ImVec2(0, 0);
  d.DisplaySize = ImVec2(screen_px.x, screen_px.y);
  d.FramebufferScale = ImVec2(1, 1);
}

const ImDrawData* Tessellator::draw_data() const { return &impl_->data; }
std::size_t Tessellator::vertex_count() const { return static_cast<std::size_t>(impl_->data.TotalVtxCount); }
std::size_t Tessellator::index_count() const { return static_cast<std::size_t>(impl_->data.TotalIdxCount); }

std::vector<ClippedMesh> Tessellator::meshes() const {
  std::vector<ClippedMesh> out;
  for (const ImDrawList* dl : impl_->used) {
    for (const ImDrawCmd& cmd : dl->CmdBuffer) {
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      ClippedMesh cm;
      cm.clip_rect = Rect{{cmd.ClipRect.x, cmd.ClipRect.y}, {cmd.ClipRect.z, cmd.ClipRect.w}};
      cm.texture = texture_from_handle(cmd.TextureId);
      std::map<u32, u32> remap;
      for (unsigned i = 0; i < cmd.ElemCount; ++i) {
        const u32 src = cmd.VtxOffset + dl->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)];
        auto [it, fresh] = remap.try_emplace(src, static_cast<u32>(cm.vertices.size()));
        if (fresh) {
          const ImDrawVert& v = dl->VtxBuffer[static_cast<int>(src)];
          cm.vertices.push_back(Vertex{{v.pos.x, v.pos.y}, {v.uv.x, v.uv.y}, Color32::from_packed(v.col)});
        }
        cm.indices.push_back(it->second);
      }
      out.push_back(std::move(cm));
    }
  }
  return out;
}

}  // namespace wq::ui
