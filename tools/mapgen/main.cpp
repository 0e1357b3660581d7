// mapgen: generates one map folder of the game's map bundle.
//
//   mapgen gmt CONFIG CACHE        prints the GMT commands that make the map's inputs
//   mapgen make CONFIG CACHE OUT PREVIEW
//                                  writes the map folder OUT and the preview picture
//
// CONFIG is tools/mapgen/maps/<id>.json; CACHE holds what sources.sh installed
// (the colour picture) and what the GMT commands wrote (mask, rivers).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "tools/mapgen/mapgen.h"

namespace fs = std::filesystem;
using namespace mapgen;

namespace {

constexpr const char* DEM_FOLDER = "/usr/share/marble/data/maps/earth/srtm/3";

Json read_json(const fs::path& p) {
  std::ifstream f(p);
  if (!f) throw std::runtime_error("cannot read " + p.string());
  return Json::parse(f);
}

Geo geo_of(const Json& cfg) {
  Geo g;
  g.width = cfg.at("width");
  g.height = cfg.at("height");
  if (g.width % 4 || g.height % 4) throw std::runtime_error("width and height must be multiples of 4");
  g.lon_left = cfg.at("lon_left");
  g.lat_top = cfg.at("lat_top");
  g.dlon = (cfg.at("lon_right").get<double>() - g.lon_left) / g.width;
  g.dlat = (g.lat_top - cfg.at("lat_bottom").get<double>()) / g.height;
  return g;
}

std::string num(double v) { return Json(v).dump(); }

void print_gmt(const Json& cfg, const fs::path& cache) {
  const Geo g = geo_of(cfg);
  const std::string id = cfg.at("id");
  const std::string region = "-R" + num(g.lon_left) + "/" + num(cfg.at("lon_right").get<double>()) + "/" +
                             num(cfg.at("lat_bottom").get<double>()) + "/" + num(g.lat_top);
  const std::string res = cfg.value("shore", std::string("f"));
  std::string area;
  if (cfg.contains("min_area_km2")) area = " -A" + num(cfg.at("min_area_km2").get<double>());
  std::cout << "gmt grdlandmask " << region << " -I" << 2 * g.width << "+n/" << 2 * g.height << "+n -r -D" << res
            << area << " -N0/1/2/1/2 -G" << (cache / (id + ".mask")).string() << "=bb\n";
  if (cfg.value("rivers", false))
    std::cout << "gmt coast " << region << " -D" << res << " -I1 -M > " << (cache / (id + ".rivers.txt")).string() << "\n";
}

struct Snapper {
  const Grid *full, *g4, *g16;
  const std::vector<std::vector<Ring>>* avoid = nullptr;
  bool ok(int x, int y) const {
    if (!full->is_land(x, y) || !g4->is_land(x / 2, y / 2) || !g16->is_land(x / 4, y / 4)) return false;
    return !avoid || !tile_in_areas(*avoid, x, y);
  }
  // The nearest tile (Euclidean, then row-major) within r that is land on all three grids.
  std::optional<std::array<int, 2>> snap(int x, int y, int r, const std::vector<u8>* inside = nullptr) const {
    std::optional<std::array<int, 2>> best;
    long bd = 0;
    for (int j = -r; j <= r; ++j)
      for (int i = -r; i <= r; ++i) {
        const long d = static_cast<long>(i) * i + static_cast<long>(j) * j;
        if (d > static_cast<long>(r) * r || (best && d >= bd)) continue;
        const int xx = x + i, yy = y + j;
        if (!ok(xx, yy)) continue;
        if (inside && !(*inside)[static_cast<size_t>(yy) * full->w + xx]) continue;
        best = std::array<int, 2>{xx, yy};
        bd = d;
      }
    return best;
  }
};

std::array<int, 2> tile_of(const Geo& g, double lon, double lat) {
  return {static_cast<int>(std::floor(g.fx(lon))), static_cast<int>(std::floor(g.fy(lat)))};
}

// Farthest-point order from `first`: each next point is the one farthest from all chosen.
std::vector<int> farthest_order(const std::vector<std::array<int, 2>>& p, int first) {
  std::vector<int> order{first};
  std::vector<long> md(p.size(), -1);
  std::vector<char> used(p.size(), 0);
  used[static_cast<size_t>(first)] = 1;
  while (order.size() < p.size()) {
    const auto& last = p[static_cast<size_t>(order.back())];
    int best = -1;
    for (size_t i = 0; i < p.size(); ++i) {
      const long dx = p[i][0] - last[0], dy = p[i][1] - last[1];
      const long d = dx * dx + dy * dy;
      if (md[i] < 0 || d < md[i]) md[i] = d;
      if (!used[i] && (best < 0 || md[i] > md[static_cast<size_t>(best)])) best = static_cast<int>(i);
    }
    used[static_cast<size_t>(best)] = 1;
    order.push_back(best);
  }
  return order;
}

Json pos(const std::array<int, 2>& p) { return Json::array({p[0], p[1]}); }

struct Named {
  std::string name;
  std::array<int, 2> at;
};

Json points_json(const std::vector<Named>& pts, const std::vector<int>& idx) {
  Json a = Json::array();
  for (int i : idx) a.push_back({{"name", pts[static_cast<size_t>(i)].name}, {"at", pos(pts[static_cast<size_t>(i)].at)}});
  return a;
}

// For n seats, the first n of a spread-out order of the chosen points.
Json open_map(const std::vector<Named>& pts, const std::vector<int>& chosen, int lo, int hi) {
  std::vector<std::array<int, 2>> pp;
  for (int i : chosen) pp.push_back(pts[static_cast<size_t>(i)].at);
  const auto ord = farthest_order(pp, 0);
  Json o = Json::object();
  for (int n = lo; n <= hi; ++n) {
    Json l = Json::array();
    for (int k = 0; k < n; ++k) l.push_back(ord[static_cast<size_t>(k)]);
    o[std::to_string(n)] = l;
  }
  return o;
}

std::vector<int> spread(const std::vector<Named>& pts, int n) {
  std::vector<std::array<int, 2>> pp;
  for (const auto& p : pts) pp.push_back(p.at);
  auto ord = farthest_order(pp, 0);
  if (static_cast<int>(ord.size()) < n) throw std::runtime_error("too few places for " + std::to_string(n) + " points");
  ord.resize(static_cast<size_t>(n));
  return ord;
}

Json sides_json(const std::vector<Named>& pts, int r) {
  Json sides = Json::object();
  for (int k = 2; k <= 4; ++k) {
    Json l = Json::array();
    for (int i : spread(pts, k)) l.push_back({{"at", pos(pts[static_cast<size_t>(i)].at)}, {"r", r}});
    sides[std::to_string(k)] = l;
  }
  return sides;
}

// The place nearest the mean position of the land.
int central(const std::vector<Named>& pts, const Grid& full) {
  double sx = 0, sy = 0, n = 0;
  for (int y = 0; y < full.h; y += 4)
    for (int x = 0; x < full.w; x += 4)
      if (full.is_land(x, y)) {
        sx += x;
        sy += y;
        n += 1;
      }
  const double cx = sx / n, cy = sy / n;
  int best = 0;
  double bd = 1e300;
  for (size_t i = 0; i < pts.size(); ++i) {
    const double dx = pts[i].at[0] - cx, dy = pts[i].at[1] - cy;
    if (dx * dx + dy * dy < bd) {
      bd = dx * dx + dy * dy;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void write_png(const fs::path& p, const Picture& pic) {
  if (!stbi_write_png(p.c_str(), pic.w, pic.h, 3, pic.rgb.data(), pic.w * 3))
    throw std::runtime_error("cannot write " + p.string());
}

void make(const fs::path& config, const fs::path& cache, const fs::path& out, const fs::path& preview) {
  const auto t0 = std::chrono::steady_clock::now();
  const Json cfg = read_json(config);
  const fs::path dir = config.parent_path();
  const std::string id = cfg.at("id");
  const Geo geo = geo_of(cfg);
  const u64 seed = cfg.value("seed", 1u);

  const Mask mask = load_mask((cache / (id + ".mask")).string(), geo.width, geo.height);
  const Dem dem = load_dem(DEM_FOLDER);
  const Imagery img = load_imagery((cache / "globe_colors.jpg").string());

  GridInputs in{&geo, &mask, &dem, seed, {}, {}, {}};
  if (cfg.value("rivers", false)) in.rivers = load_polylines((cache / (id + ".rivers.txt")).string());
  auto lines = [&](const char* key) {
    std::vector<Polyline> v;
    if (cfg.contains(key))
      for (const Json& c : cfg.at(key)) {
        Polyline pl;
        for (const Json& p : c.at("line")) pl.push_back({p[0].get<double>(), p[1].get<double>()});
        v.push_back(std::move(pl));
      }
    return v;
  };
  in.carve = lines("carve");
  in.fill = lines("fill");
  const Grid full = build_grid(in, 1), g4 = build_grid(in, 2), g16 = build_grid(in, 4);
  fs::create_directories(out);
  write_bytes((out / "map.bin").string(), full.bytes);
  write_bytes((out / "map4x.bin").string(), g4.bytes);
  write_bytes((out / "map16x.bin").string(), g16.bytes);

  const Look look = build_look(geo, img, g4, g16, seed);
  write_bytes((out / "climate.bin").string(), look.climate);
  if (!stbi_write_jpg((out / "colour.jpg").c_str(), look.colour.w, look.colour.h, 3, look.colour.rgb.data(), 90))
    throw std::runtime_error("cannot write colour.jpg");

  const Json& modes_cfg = cfg.at("modes");
  Snapper snap{&full, &g4, &g16};

  // Doors of the neighbours mode come first: the nations must stand outside them.
  Json modes = Json::object();
  std::vector<std::vector<Ring>> areas;
  Json doors = Json::array();
  const Json* nb = modes_cfg.contains("neighbours") ? &modes_cfg.at("neighbours") : nullptr;
  if (nb && nb->contains("doors")) {
    const Json topo = read_json(dir / "../node/node_modules/world-atlas/countries-10m.json");
    for (const Json& d : nb->at("doors")) {
      auto rings = country_rings(topo, d.at("id"), geo, 8.0, 1.5);
      areas.push_back(rings);
      doors.push_back({{"name", d.at("name")}, {"flag", d.at("flag")}, {"cantons", d.at("cantons")}, {"rings", Json::array()}, {"places", Json::array()}});
      for (const Ring& r : rings) {
        Json jr = Json::array();
        for (const auto& p : r) jr.push_back(pos(p));
        doors.back()["rings"].push_back(jr);
      }
    }
    snap.avoid = &areas;
  }

  // Nations.
  const auto nation_rows = load_places((dir / cfg.at("nations").get<std::string>()).string());
  Json nations = Json::array();
  std::vector<Named> npos;
  std::vector<std::array<int, 2>> marks;
  for (const Place& p : nation_rows) {
    const auto t = tile_of(geo, p.lon, p.lat);
    const auto s = snap.snap(t[0], t[1], 40);
    if (!s) {
      std::cerr << id << ": nation " << p.name << " has no land within 40 tiles; left out\n";
      continue;
    }
    nations.push_back({{"name", p.name}, {"flag", p.flag}, {"coordinates", pos(*s)}});
    npos.push_back({p.name, *s});
    marks.push_back(*s);
  }
  const Snapper plain{&full, &g4, &g16};
  auto at_ll = [&](const Json& ll, int r = 40) {
    const auto t = tile_of(geo, ll[0].get<double>(), ll[1].get<double>());
    const auto s = plain.snap(t[0], t[1], r);
    if (!s) throw std::runtime_error("no land near " + ll.dump());
    return *s;
  };
  std::vector<Named> places = npos;
  if (cfg.contains("places")) {
    places.clear();
    for (const Place& p : load_places((dir / cfg.at("places").get<std::string>()).string())) {
      const auto t = tile_of(geo, p.lon, p.lat);
      if (const auto s = plain.snap(t[0], t[1], 40)) places.push_back({p.name, *s});
    }
  }

  // modes.json, its sections in the game's reading order.
  if (modes_cfg.contains("flag")) {
    const Json& f = modes_cfg.at("flag");
    const auto chosen = spread(places, f.at("points"));
    modes["flag"] = {{"pass", pos(at_ll(f.at("pass")))}, {"points", points_json(places, chosen)},
                     {"open", open_map(places, chosen, f.at("open")[0], f.at("open")[1])}};
  }
  if (modes_cfg.contains("whiteout")) {
    const Json& w = modes_cfg.at("whiteout");
    const auto eye = at_ll(w.at("eye"));
    long rmax = 0;
    for (int y = 0; y < full.h; ++y)
      for (int x = 0; x < full.w; ++x)
        if (full.is_land(x, y)) {
          const long dx = x - eye[0], dy = y - eye[1];
          rmax = std::max(rmax, dx * dx + dy * dy);
        }
    const auto chosen = spread(places, w.at("points"));
    modes["whiteout"] = {{"eye", pos(eye)}, {"r", static_cast<int>(std::ceil(std::sqrt(static_cast<double>(rmax))))},
                         {"points", points_json(places, chosen)},
                         {"open", open_map(places, chosen, w.at("open")[0], w.at("open")[1])}};
  }
  if (modes_cfg.contains("sides")) modes["sides"] = sides_json(npos, modes_cfg.at("sides").at("r"));
  if (modes_cfg.contains("vs_ai"))
    modes["vs_ai"] = {{"at", pos(npos[static_cast<size_t>(central(npos, full))].at)}, {"r", modes_cfg.at("vs_ai").at("r")}};
  if (modes_cfg.contains("stages")) {
    Json st = Json::array();
    for (const Json& s : modes_cfg.at("stages")) st.push_back({{"name", s[0]}, {"at", pos(at_ll(Json::array({s[1], s[2]})))}, {"r", 60}});
    modes["stages"] = st;
  }
  if (modes_cfg.contains("doomsday_free_starts")) modes["doomsday_free_starts"] = modes_cfg.at("doomsday_free_starts");
  if (nb) {
    Json n = Json::object();
    if (nb->contains("doors")) {
      // Places of each door: named towns, on land inside that door's outline.
      size_t k = 0;
      for (const Json& d : nb->at("doors")) {
        std::vector<u8> inside(static_cast<size_t>(full.w) * full.h, 0);
        for (int y = 0; y < full.h; ++y)
          for (int x = 0; x < full.w; ++x)
            inside[static_cast<size_t>(y) * full.w + x] = point_in_rings(areas[k], 2 * x + 1, 2 * y + 1);
        for (const Json& p : d.at("places")) {
          const auto t = tile_of(geo, p[1].get<double>(), p[2].get<double>());
          const auto s = plain.snap(t[0], t[1], 40, &inside);
          if (!s) throw std::runtime_error("door place " + p[0].get<std::string>() + " is not in its country");
          doors[k]["places"].push_back({{"name", p[0]}, {"at", pos(*s)}});
        }
        ++k;
      }
      n["doors"] = doors;
    }
    if (nb->contains("mountains")) {
      // Closed mountain land: high ground outside the doors, clear of every nation.
      const Json& mc = nb->at("mountains");
      const int min_h = mc.at("min_height"), clear = mc.at("clear_radius");
      std::vector<u8> m(static_cast<size_t>(full.w) * full.h, 0);
      for (int y = 0; y < full.h; ++y)
        for (int x = 0; x < full.w; ++x) {
          const u8 b = full.bytes[static_cast<size_t>(y) * full.w + x];
          if (!(b & LAND) || (b & MAGNITUDE) < min_h) continue;
          bool in_door = false;
          for (const auto& a : areas) in_door = in_door || point_in_rings(a, 2 * x + 1, 2 * y + 1);
          m[static_cast<size_t>(y) * full.w + x] = !in_door;
        }
      // An opening (erode, then dilate) removes thin spurs.
      const int rad = mc.value("open_radius", 2);
      for (int pass = 0; pass < 2; ++pass) {
        std::vector<u8> o = m;
        for (int y = 0; y < full.h; ++y)
          for (int x = 0; x < full.w; ++x) {
            bool any = false, all = true;
            for (int j = -rad; j <= rad; ++j)
              for (int i = -rad; i <= rad; ++i) {
                const int xx = std::clamp(x + i, 0, full.w - 1), yy = std::clamp(y + j, 0, full.h - 1);
                const bool v = m[static_cast<size_t>(yy) * full.w + xx];
                any = any || v;
                all = all && v;
              }
            o[static_cast<size_t>(y) * full.w + x] = pass == 0 ? all : any;
          }
        m.swap(o);
      }
      for (const auto& p : npos)
        for (int j = -clear; j <= clear; ++j)
          for (int i = -clear; i <= clear; ++i) {
            const int xx = p.at[0] + i, yy = p.at[1] + j;
            if (xx >= 0 && yy >= 0 && xx < full.w && yy < full.h && i * i + j * j <= clear * clear)
              m[static_cast<size_t>(yy) * full.w + xx] = 0;
          }
      Json mj = Json::array();
      std::vector<Ring> mrings = trace_outlines(m, full.w, full.h, mc.value("tolerance", 1.5), mc.at("min_area"));
      for (const Ring& r : mrings) {
        Json jr = Json::array();
        for (const auto& p : r) jr.push_back(pos(p));
        mj.push_back(jr);
      }
      n["mountains"] = mj;
      areas.push_back(mrings);
    }
    if (nb->contains("sides")) n["sides"] = sides_json(npos, nb->at("sides").at("r"));
    if (nb->contains("vs_ai")) n["vs_ai"] = {{"at", pos(npos[static_cast<size_t>(central(npos, full))].at)}, {"r", nb->at("vs_ai").at("r")}};
    if (nb->contains("atlantis")) {
      const Json& a = nb->at("atlantis");
      const auto at = tile_of(geo, a.at("at")[0].get<double>(), a.at("at")[1].get<double>());
      const int r = a.at("r");
      // Open sea all around: no land within r + 6 tiles on any grid (the game's
      // margins are 6, 3 and 1 tiles on the full, 4x and 16x grids).
      for (const Grid* g : {&full, &g4, &g16}) {
        const int cx = at[0] / g->div, cy = at[1] / g->div, rr = r / g->div + 6;
        for (int j = -rr; j <= rr; ++j)
          for (int i = -rr; i <= rr; ++i)
            if (g->is_land(cx + i, cy + j) || cx + i < 0 || cy + j < 0 || cx + i >= g->w || cy + j >= g->h)
              throw std::runtime_error("Atlantis has land or the map's edge near it");
      }
      n["atlantis"] = {{"name", a.at("name")}, {"flag", a.at("flag")}, {"at", pos(at)}, {"r", r}, {"seed", a.at("seed")}};
    }
    if (nb->contains("aliens")) n["aliens"] = nb->at("aliens");
    if (nb->contains("moon")) n["moon"] = nb->at("moon");
    modes["neighbours"] = n;
  }
  for (const auto& p : npos)
    if (!areas.empty() && tile_in_areas(areas, p.at[0], p.at[1]))
      throw std::runtime_error("nation " + p.name + " stands on the neighbours' land");
  write_text((out / "modes.json").string(), pretty(modes));

  Json landmarks = Json::object();
  if (cfg.contains("landmarks"))
    for (auto it = cfg.at("landmarks").begin(); it != cfg.at("landmarks").end(); ++it) landmarks[it.key()] = pos(at_ll(it.value()));
  auto dims = [](const Grid& g) { return Json{{"width", g.w}, {"height", g.h}, {"num_land_tiles", g.land}}; };
  const Json manifest = {
      {"name", cfg.at("name")},
      {"map", dims(full)},
      {"map4x", dims(g4)},
      {"map16x", dims(g16)},
      {"nations", nations},
      {"campaign", false},
      {"landmarks", landmarks},
      // Not read by the game: the georeference, for tools.
      {"projection",
       {{"kind", "equidistant cylindrical"},
        {"lon_left", geo.lon_left},
        {"lat_top", geo.lat_top},
        {"deg_per_tile_x", geo.dlon},
        {"deg_per_tile_y", geo.dlat}}}};
  write_text((out / "manifest.json").string(), pretty(manifest));

  // SOURCES.txt: the common text, then what this map adds.
  std::ifstream common(dir / "../SOURCES.common.txt");
  std::string text((std::istreambuf_iterator<char>(common)), {});
  std::string head = "Map: " + cfg.at("name").get<std::string>() + " (" + id + ")\n";
  head += "Extent: longitude " + num(geo.lon_left) + " to " + num(cfg.at("lon_right").get<double>()) + ", latitude " +
          num(cfg.at("lat_bottom").get<double>()) + " to " + num(geo.lat_top) +
          ", equidistant cylindrical (rows linear in latitude)\n";
  head += "Grids: " + std::to_string(full.w) + "x" + std::to_string(full.h) + ", " + std::to_string(g4.w) + "x" +
          std::to_string(g4.h) + ", " + std::to_string(g16.w) + "x" + std::to_string(g16.h) + " tiles\n";
  head += "Coastlines: GSHHG " + std::string(cfg.value("shore", std::string("f")) == "f" ? "full" : "high") + " resolution\n";
  std::string extra;
  for (const Json& l : cfg.value("sources", Json::array())) extra += "- " + l.get<std::string>() + "\n";
  write_text((out / "SOURCES.txt").string(), head + "\n" + text + (extra.empty() ? "" : "\nThis map also uses:\n" + extra));

  write_png(preview, build_preview(geo, full, g4, look, marks, 640));
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::cout << id << ": " << full.w << "x" << full.h << ", land " << 100.0 * full.land / (static_cast<double>(full.w) * full.h)
            << " %, " << npos.size() << " nations, " << secs << " s\n";
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() == 3 && a[0] == "gmt") {
      print_gmt(read_json(a[1]), a[2]);
      return 0;
    }
    if (a.size() == 5 && a[0] == "make") {
      make(a[1], a[2], a[3], a[4]);
      return 0;
    }
    std::cerr << "usage: mapgen gmt CONFIG CACHE | mapgen make CONFIG CACHE OUT PREVIEW\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "mapgen: " << e.what() << "\n";
    return 1;
  }
}
