// Authoring helpers: the nation and place tables, country outlines from
// TopoJSON, outlines traced from a tile mask, the game's even-odd ring test, and
// file writing.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <stdexcept>

#include "tools/mapgen/mapgen.h"

namespace mapgen {

namespace {

std::vector<std::string> split_csv_line(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        out.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        out.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      out.emplace_back();
    } else if (c != '\r') {
      out.back() += c;
    }
  }
  return out;
}

double parse_double(const std::string& s, const std::string& where) {
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) throw std::runtime_error("not a number in " + where + ": " + s);
  return v;
}

using Pt = std::array<double, 2>;

double seg_distance(const Pt& p, const Pt& a, const Pt& b) {
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  const double len2 = dx * dx + dy * dy;
  if (len2 == 0) {
    const double ex = p[0] - a[0], ey = p[1] - a[1];
    return std::sqrt(ex * ex + ey * ey);
  }
  return std::fabs(dx * (a[1] - p[1]) - (a[0] - p[0]) * dy) / std::sqrt(len2);
}

// Douglas-Peucker on an open polyline; keeps both ends.
void simplify_into(const std::vector<Pt>& pts, size_t lo, size_t hi, double tol, std::vector<char>& keep) {
  if (hi <= lo + 1) return;
  double best = -1;
  size_t idx = lo;
  for (size_t i = lo + 1; i < hi; ++i) {
    const double d = seg_distance(pts[i], pts[lo], pts[hi]);
    if (d > best) {
      best = d;
      idx = i;
    }
  }
  if (best <= tol) return;
  keep[idx] = 1;
  simplify_into(pts, lo, idx, tol, keep);
  simplify_into(pts, idx, hi, tol, keep);
}

// A closed ring: split at the vertex farthest from the first, simplify both halves.
Ring simplify_ring(const std::vector<Pt>& pts, double tol) {
  Ring out;
  if (pts.size() < 3) return out;
  size_t far = 0;
  double fd = -1;
  for (size_t i = 0; i < pts.size(); ++i) {
    const double dx = pts[i][0] - pts[0][0], dy = pts[i][1] - pts[0][1];
    if (dx * dx + dy * dy > fd) {
      fd = dx * dx + dy * dy;
      far = i;
    }
  }
  std::vector<Pt> closed = pts;
  closed.push_back(pts[0]);
  std::vector<char> keep(closed.size(), 0);
  keep[0] = keep[far] = keep[closed.size() - 1] = 1;
  simplify_into(closed, 0, far, tol, keep);
  simplify_into(closed, far, closed.size() - 1, tol, keep);
  for (size_t i = 0; i + 1 < closed.size(); ++i) {
    if (!keep[i]) continue;
    const std::array<int, 2> p{static_cast<int>(std::floor(closed[i][0] + 0.5)), static_cast<int>(std::floor(closed[i][1] + 0.5))};
    if (out.empty() || out.back() != p) out.push_back(p);
  }
  while (out.size() > 1 && out.front() == out.back()) out.pop_back();
  if (out.size() < 3) out.clear();
  return out;
}

// Sutherland-Hodgman against the frame grown by m tiles.
std::vector<Pt> clip_to_frame(std::vector<Pt> pts, double x0, double y0, double x1, double y1) {
  struct Edge {
    int axis;
    double bound;
    bool keep_below;
  };
  const Edge edges[4] = {{0, x0, false}, {0, x1, true}, {1, y0, false}, {1, y1, true}};
  for (const Edge& e : edges) {
    std::vector<Pt> out;
    auto inside = [&](const Pt& p) { return e.keep_below ? p[e.axis] <= e.bound : p[e.axis] >= e.bound; };
    for (size_t i = 0; i < pts.size(); ++i) {
      const Pt& a = pts[i];
      const Pt& b = pts[(i + 1) % pts.size()];
      const bool ia = inside(a), ib = inside(b);
      if (ia) out.push_back(a);
      if (ia != ib) {
        const double t = (e.bound - a[e.axis]) / (b[e.axis] - a[e.axis]);
        out.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])});
      }
    }
    pts.swap(out);
    if (pts.empty()) break;
  }
  return pts;
}

}  // namespace

std::vector<Place> load_places(const std::string& csv_path) {
  std::ifstream f(csv_path);
  if (!f) throw std::runtime_error("cannot read " + csv_path);
  std::vector<Place> out;
  std::string line;
  bool header = true;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (header) {  // flag,name,lon,lat
      header = false;
      continue;
    }
    const auto cells = split_csv_line(line);
    if (cells.size() < 4) throw std::runtime_error(csv_path + ": a row needs flag,name,lon,lat: " + line);
    out.push_back({cells[1], cells[0], parse_double(cells[2], csv_path), parse_double(cells[3], csv_path)});
  }
  return out;
}

bool point_in_rings(const std::vector<Ring>& rings, i64 cx, i64 cy) {
  bool inside = false;
  for (const Ring& r : rings) {
    if (r.size() < 3) continue;
    for (size_t i = 0; i < r.size(); ++i) {
      const auto& p = r[i];
      const auto& q = r[(i + 1) % r.size()];
      i64 x1 = 2 * static_cast<i64>(p[0]), y1 = 2 * static_cast<i64>(p[1]);
      i64 x2 = 2 * static_cast<i64>(q[0]), y2 = 2 * static_cast<i64>(q[1]);
      if (y1 == y2) continue;
      if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
      }
      if (cy < y1 || cy >= y2) continue;
      // Strictly left of the edge at the centre's height.
      if ((cx - x1) * (y2 - y1) < (cy - y1) * (x2 - x1)) inside = !inside;
    }
  }
  return inside;
}

bool tile_in_areas(const std::vector<std::vector<Ring>>& areas, int x, int y) {
  // A nation of the full grid at (x, y) is tested on each grid at the centre of its tile there.
  for (const i64 div : {1, 2, 4}) {
    const i64 tx = x / div, ty = y / div;
    const i64 cx = (2 * tx + 1) * div, cy = (2 * ty + 1) * div;
    for (const auto& a : areas)
      if (point_in_rings(a, cx, cy)) return true;
  }
  return false;
}

std::vector<Ring> country_rings(const Json& topo, const std::string& id, const Geo& geo, double margin,
                                double tolerance) {
  const Json& tr = topo.at("transform");
  const double sx = tr.at("scale")[0], sy = tr.at("scale")[1], ox = tr.at("translate")[0], oy = tr.at("translate")[1];
  // Arcs are delta-encoded and quantised.
  std::vector<std::vector<Pt>> arcs;
  for (const Json& a : topo.at("arcs")) {
    std::vector<Pt> pts;
    i64 x = 0, y = 0;
    for (const Json& p : a) {
      x += p[0].get<i64>();
      y += p[1].get<i64>();
      pts.push_back({static_cast<double>(x) * sx + ox, static_cast<double>(y) * sy + oy});
    }
    arcs.push_back(std::move(pts));
  }
  auto ring_of = [&](const Json& idxs) {
    std::vector<Pt> ring;
    for (const Json& jv : idxs) {
      const i64 k = jv.get<i64>();
      std::vector<Pt> a = arcs.at(static_cast<size_t>(k >= 0 ? k : ~k));
      if (k < 0) std::reverse(a.begin(), a.end());
      ring.insert(ring.end(), ring.empty() ? a.begin() : a.begin() + 1, a.end());
    }
    return ring;
  };
  std::vector<Ring> out;
  for (const Json& g : topo.at("objects").at("countries").at("geometries")) {
    if (!g.contains("id") || g.at("id") != id) continue;
    std::vector<Json> polys;
    if (g.at("type") == "Polygon") polys.push_back(g.at("arcs"));
    else for (const Json& p : g.at("arcs")) polys.push_back(p);
    for (const Json& poly : polys)
      for (const Json& r : poly) {
        std::vector<Pt> pts;
        for (const Pt& ll : ring_of(r)) pts.push_back({geo.fx(ll[0]), geo.fy(ll[1])});
        if (!pts.empty() && pts.front() == pts.back()) pts.pop_back();
        pts = clip_to_frame(std::move(pts), -margin, -margin, geo.width + margin, geo.height + margin);
        Ring s = simplify_ring(pts, tolerance);
        if (!s.empty()) out.push_back(std::move(s));
      }
  }
  if (out.empty()) throw std::runtime_error("no outline of country " + id + " on the map");
  return out;
}

std::vector<Ring> trace_outlines(const std::vector<u8>& mask, int w, int h, double tolerance, int min_area) {
  // Drop regions smaller than min_area tiles (4-connected).
  std::vector<u8> m = mask;
  std::vector<int> label(m.size(), 0);
  int next = 0;
  for (size_t s = 0; s < m.size(); ++s) {
    if (!m[s] || label[s]) continue;
    std::vector<size_t> stack{s}, members;
    label[s] = ++next;
    while (!stack.empty()) {
      const size_t t = stack.back();
      stack.pop_back();
      members.push_back(t);
      const int x = static_cast<int>(t % w), y = static_cast<int>(t / w);
      const int nb[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      for (const auto& d : nb) {
        const int nx = x + d[0], ny = y + d[1];
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        const size_t k = static_cast<size_t>(ny) * w + nx;
        if (m[k] && !label[k]) {
          label[k] = next;
          stack.push_back(k);
        }
      }
    }
    if (static_cast<int>(members.size()) < min_area)
      for (size_t t : members) m[t] = 0;
  }
  auto filled = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && m[static_cast<size_t>(y) * w + x]; };
  // Directed boundary edges between tile corners; each corner has at most two outgoing.
  const int cw = w + 1;
  std::map<i64, std::vector<i64>> out_edges;
  auto add = [&](int x0, int y0, int x1, int y1) {
    out_edges[static_cast<i64>(y0) * cw + x0].push_back(static_cast<i64>(y1) * cw + x1);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!filled(x, y)) continue;
      if (!filled(x, y - 1)) add(x + 1, y, x, y);
      if (!filled(x - 1, y)) add(x, y, x, y + 1);
      if (!filled(x, y + 1)) add(x, y + 1, x + 1, y + 1);
      if (!filled(x + 1, y)) add(x + 1, y + 1, x + 1, y);
    }
  std::vector<Ring> rings;
  for (auto& [start, outs] : out_edges) {
    while (!outs.empty()) {
      std::vector<Pt> loop;
      i64 v = start;
      do {
        auto& o = out_edges[v];
        loop.push_back({static_cast<double>(v % cw), static_cast<double>(v / cw)});
        const i64 nxt = o.back();
        o.pop_back();
        v = nxt;
      } while (v != start && !out_edges[v].empty());
      // Drop points in the middle of straight runs before simplifying.
      std::vector<Pt> pts;
      for (size_t i = 0; i < loop.size(); ++i) {
        const Pt& a = loop[(i + loop.size() - 1) % loop.size()];
        const Pt& b = loop[i];
        const Pt& c = loop[(i + 1) % loop.size()];
        if ((b[0] - a[0]) * (c[1] - b[1]) != (b[1] - a[1]) * (c[0] - b[0])) pts.push_back(b);
      }
      Ring r = simplify_ring(pts, tolerance);
      if (!r.empty()) rings.push_back(std::move(r));
    }
  }
  return rings;
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
  if (!f.flush()) throw std::runtime_error("cannot write " + path);
}

void write_bytes(const std::string& path, const std::vector<u8>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f.flush()) throw std::runtime_error("cannot write " + path);
}

namespace {

bool has_object(const Json& j) {
  if (j.is_object()) return true;
  if (j.is_array())
    for (const Json& e : j)
      if (has_object(e)) return true;
  return false;
}

void pretty_into(const Json& j, int indent, std::string& out) {
  const std::string compact = j.dump();
  if (!j.is_structured() || j.empty() || (!has_object(j) && j.is_array()) || (compact.size() <= 100 && indent > 0)) {
    // Compact, with a space after commas between numbers for readability.
    out += compact;
    return;
  }
  const std::string pad(static_cast<size_t>(indent + 1), ' ');
  if (j.is_object()) {
    out += "{\n";
    size_t k = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++k) {
      out += pad + Json(it.key()).dump() + ": ";
      pretty_into(it.value(), indent + 1, out);
      out += k + 1 < j.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<size_t>(indent), ' ') + "}";
  } else {
    out += "[\n";
    for (size_t k = 0; k < j.size(); ++k) {
      out += pad;
      pretty_into(j[k], indent + 1, out);
      out += k + 1 < j.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<size_t>(indent), ' ') + "]";
  }
}

}  // namespace

std::string pretty(const Json& j) {
  std::string out;
  pretty_into(j, 0, out);
  out += "\n";
  return out;
}

}  // namespace mapgen
