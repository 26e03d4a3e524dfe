/*
 * Draws a level layout, and a driven path when there is one, as SVG text built up in one string.
 * It first works out the frame, mainly from what a driver meets, then writes one group after
 * another from the scenery up to the trace and the legend; SVG paints in document order, so later
 * groups cover earlier ones. Coordinates stay in world metres, and the viewBox with the picture's
 * width and height scales them to pixels. World z is negated on output because SVG's y axis runs
 * downwards, which puts +z at the top.
 */
#include "svg_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace bg::map {

namespace {

// Room around the drawing (m) and the picture's size limits (px).
constexpr double kMargin = 15;
constexpr double kMaxPixels = 1600;
// This limit rules while the longer side is under about 267 m: a 100 m square comes out 600 px
// wide, not 1600.
constexpr double kMaxPixelsPerMetre = 6;
constexpr double kHugeShape = 300;  // m

// Two decimals with the trailing zeros cut: 12.5 gives "12.5" and 3 gives "3". The format writes a
// decimal point, which stops the cutting, so 100 keeps its own zeros. Values that would round to
// zero become 0.0 first, or a tiny negative one would end up as "-0".
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", std::abs(v) < 0.005 ? 0.0 : v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// The input is read once, character by character, so the ampersand of a finished entity is not
// escaped again. Apostrophes can stay as they are, since the attributes here stand in double
// quotes.
std::string escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string xy(Point p) { return num(p.x) + "," + num(-p.z); }

std::string points(const std::vector<Point>& ps) {
  std::string out;
  for (const Point& p : ps) out += (out.empty() ? "" : " ") + xy(p);
  return out;
}

std::string ids(const std::string& cls, const std::string& obj, const std::string& tag) {
  return "class=\"" + cls + "\" data-obj=\"" + escape(obj) + "\" data-tag=\"" + escape(tag) + "\"";
}

// A point `d` metres from `p` along `yaw` (degrees, 0 = +z, 90 = +x).
Point ahead(Point p, double yaw, double d) {
  const double a = yaw * M_PI / 180;
  return {p.x + std::sin(a) * d, p.z + std::cos(a) * d};
}

// A triangle around `at`, its tip `size` metres ahead and its two rear corners 140 degrees to
// either side at 0.8 of that. With size 3 and yaw 0 the tip is at (0, 3) and the corners near
// (1.54, -1.84) and (-1.54, -1.84), relative to `at`.
std::vector<Point> arrowHead(Point at, double yaw, double size) {
  return {ahead(at, yaw, size), ahead(at, yaw + 140, size * 0.8), ahead(at, yaw - 140, size * 0.8)};
}

struct Bounds {
  // Starts inside out, so the first point added sets all four limits, and minX > maxX holds only
  // while there is none.
  double minX = 1e300, maxX = -1e300, minZ = 1e300, maxZ = -1e300;
  void add(Point p) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
  }
  bool empty() const { return minX > maxX; }
};

Bounds boundsOf(const LevelLayout& l, const DrivenPath* d) {
  // What a driver meets sets the picture's frame. Scenery, and anything but a
  // road wider than kHugeShape (a sea, a floor or a fail volume under a whole course),
  // is cut off at it.
  Bounds b;
  for (const Outline& o : l.roads)
    for (Point p : o.points) b.add(p);
  for (const auto* list : {&l.volumes, &l.hazards, &l.solids})
    for (const Outline& o : *list) {
      Bounds own;
      for (Point p : o.points) own.add(p);
      // One long side is enough to leave a shape out of the frame: 310 m by 5 m is skipped,
      // exactly 300 m still counts. The shape is drawn all the same.
      if (own.maxX - own.minX > kHugeShape || own.maxZ - own.minZ > kHugeShape) continue;
      for (Point p : o.points) b.add(p);
    }
  for (const Marker& m : l.markers) b.add(m.at);
  for (const Spot& s : l.stops) b.add(s.at);
  for (const Spot& s : l.starts) b.add(s.at);
  for (const MoverPath& m : l.movers)
    for (Point p : m.points) b.add(p);
  if (d)
    for (const Pose& p : d->poses) b.add(p.at);
  // Scenery counts only when nothing above gave a point. With no scenery either, the origin alone
  // still makes a valid frame, 30 m square once the margin is added on both sides.
  if (b.empty())
    for (const Outline& o : l.scenery)
      for (Point p : o.points) b.add(p);
  if (b.empty()) b.add({0, 0});
  return b;
}

std::string outline(const Outline& o, const std::string& cls, const std::string& style) {
  return "<polygon " + ids(cls, o.obj, o.tag) + " points=\"" + points(o.points) + "\" " + style + "/>\n";
}

}  // namespace

std::string volumeColour(const std::string& tag) {
  static const std::map<std::string, std::string> fixed = {
      {"CheckPoint", "#2a8cf0"}, {"Finish", "#202020"}, {"FinishRace", "#505050"}, {"Pick", "#1fa34a"},
      {"Pick1", "#11793a"},      {"Drop", "#e07800"},   {"Pump", "#9b3fc4"},       {"Left", "#7f99b3"},
      {"Right", "#7f99b3"},      {"Straight", "#7f99b3"}, {"Coin", "#f0c000"},     {"RockTrap", "#d03c3c"},
      {"Damage", "#d03c3c"},     {"OPEN", "#b8b830"},   {"OPEN1", "#b8b830"},      {"OPEN2", "#b8b830"},
      {"OPEN3", "#b8b830"}};
  if (auto it = fixed.find(tag); it != fixed.end()) return it->second;
  // Any other tag: a steady colour of its own from the name.
  unsigned h = 2166136261u;
  // Unsigned arithmetic wraps on overflow, so the same tag gives the same hash in each run, which
  // std::hash does not promise across builds. Reading bytes as unsigned char keeps letters outside
  // ASCII from turning negative.
  for (unsigned char c : tag) h = (h ^ c) * 16777619u;
  // The colour wheel in six sectors: the whole part picks the sector and x is the channel that
  // rises or falls within it. A remainder of 90 gives hue 1.5 and x 0.5, so r is 0.5 and g is 1,
  // which ends as "#7dd228". Channels stay within 40 to 210, so each fits two hex digits.
  const double hue = (h % 360) / 60.0;
  const double x = 1 - std::abs(std::fmod(hue, 2) - 1);
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0: r = 1, g = x; break;
    case 1: r = x, g = 1; break;
    case 2: g = 1, b = x; break;
    case 3: g = x, b = 1; break;
    case 4: r = x, b = 1; break;
    default: r = 1, b = x; break;
  }
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<int>(40 + r * 170), static_cast<int>(40 + g * 170),
                static_cast<int>(40 + b * 170));
  return buf;
}

std::string drawMap(const LevelLayout& l, const DrivenPath* d) {
  const Bounds b = boundsOf(l, d);
  double w = b.maxX - b.minX + 2 * kMargin, h = b.maxZ - b.minZ + 2 * kMargin;
  // A long straight course still leaves room for the legend beside it.
  const double wantW = std::max(w, h / 3), wantH = std::max(h, w / 3);
  // The frame grows evenly on both sides when it is widened. A course 30 m by 900 m is 60 by 930
  // with margins; its width becomes 310, so x0 moves 125 m further left. The top edge comes from
  // maxZ because z is flipped.
  const double x0 = b.minX - kMargin - (wantW - w) / 2, y0 = -b.maxZ - kMargin - (wantH - h) / 2;
  w = wantW, h = wantH;
  // The longer side sets the scale for both, so the proportions hold: 310 m by 930 m comes out as
  // 533 by 1600 px.
  const double scale = std::min(kMaxPixelsPerMetre, kMaxPixels / std::max(w, h));
  // In metres like everything else, so it grows with the frame and text stays readable on a long
  // course: 930 m gives 6.2, while frames up to 300 m use 2.
  const double font = std::max(2.0, std::max(w, h) / 150);

  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + num(x0) + " " + num(y0) + " " + num(w) + " " + num(h) +
       "\" width=\"" + num(std::round(w * scale)) + "\" height=\"" + num(std::round(h * scale)) + "\" font-family=\"sans-serif\" font-size=\"" +
       num(font) + "\">\n";
  s += "<title>" + escape(l.mode + " level " + std::to_string(l.level) + " (" + l.levelObject + ")") + "</title>\n";
  s += "<rect x=\"" + num(x0) + "\" y=\"" + num(y0) + "\" width=\"" + num(w) + "\" height=\"" + num(h) + "\" fill=\"#e4ecd8\"/>\n";

  // Renderers lowest first, so what stands higher covers what lies under it.
  std::vector<const Outline*> scenery;
  for (const Outline& o : l.scenery) scenery.push_back(&o);
  // Stable, so outlines with equal tops keep the order in which they were gathered and the picture
  // does not change between runs.
  std::stable_sort(scenery.begin(), scenery.end(), [](const Outline* a, const Outline* b) { return a->top < b->top; });
  std::set<std::string> roadObjects;
  for (const Outline& r : l.roads) roadObjects.insert(r.obj);
  s += "<g id=\"scenery\">\n";
  for (const Outline* o : scenery)
    s += outline(*o, roadObjects.count(o->obj) ? "road" : "scenery", "fill=\"" + o->fill + "\"");
  s += "</g>\n";

  s += "<g id=\"movers\" fill=\"none\" stroke=\"#a04040\" stroke-width=\"0.5\" stroke-dasharray=\"2 1.5\">\n";
  // SVG joins a polygon's last point to its first, which closes a looping path; a polyline ends at
  // its last waypoint.
  for (const MoverPath& m : l.movers)
    s += std::string("<") + (m.loop ? "polygon " : "polyline ") + ids("mover", m.obj, "") + " points=\"" + points(m.points) + "\"/>\n";
  s += "</g>\n";

  s += "<g id=\"volumes\" fill-opacity=\"0.35\" stroke-width=\"0.3\">\n";
  std::set<std::string> volumeTags;
  for (const Outline& v : l.volumes) {
    const std::string c = volumeColour(v.tag);
    // A set, so the legend lists each tag once and in sorted order, however many volumes carry it.
    volumeTags.insert(v.tag);
    s += outline(v, "volume", "fill=\"" + c + "\" stroke=\"" + c + "\"");
  }
  s += "</g>\n";

  s += "<g id=\"solids\" fill=\"none\" stroke=\"#404040\" stroke-width=\"0.4\">\n";
  for (const Outline& o : l.solids) s += outline(o, "solid", "");
  s += "</g>\n";

  s += "<g id=\"hazards\" fill=\"#d03c3c\" fill-opacity=\"0.8\" stroke=\"#600000\" stroke-width=\"0.3\">\n";
  for (const Outline& o : l.hazards) s += outline(o, "hazard", "");
  s += "</g>\n";

  // Markers in driving order, joined by a thin line; numbered from 1 (guide
  // arrows, which come many to a road, every tenth).
  s += "<g id=\"markers\">\n";
  if (l.markers.size() > 1) {
    std::vector<Point> line;
    for (const Marker& m : l.markers) line.push_back(m.at);
    s += "<polyline class=\"marker-line\" points=\"" + points(line) + "\" fill=\"none\" stroke=\"#2a8cf0\" stroke-width=\"0.4\"/>\n";
  }
  // Decided by the count alone: 40 markers are still drawn large and all numbered. With 45 they
  // shrink, and only 1, 10, 20, 30 and 40 get a number, though data-order is written on each.
  const bool arrows = l.markers.size() > 40;
  for (size_t i = 0; i < l.markers.size(); ++i) {
    const Marker& m = l.markers[i];
    s += "<polygon " + ids("marker", m.obj, m.tag) + " data-order=\"" + std::to_string(i + 1) + "\" points=\"" +
         points(arrowHead(m.at, m.yaw, arrows ? 1.2 : 2.2)) + "\" fill=\"#1560b0\"/>\n";
    if (!arrows || i == 0 || (i + 1) % 10 == 0)
      s += "<text x=\"" + num(m.at.x + 2.2) + "\" y=\"" + num(-m.at.z - 1) + "\" fill=\"#0b3a70\">" + std::to_string(i + 1) + "</text>\n";
  }
  s += "</g>\n";

  s += "<g id=\"stops\">\n";
  for (const Spot& p : l.stops) {
    // A rect is placed by its top left corner, so half its 3 m side comes off both coordinates to
    // centre it on the stop.
    s += "<rect " + ids("stop", p.obj, p.tag) + " x=\"" + num(p.at.x - 1.5) + "\" y=\"" + num(-p.at.z - 1.5) +
         "\" width=\"3\" height=\"3\" fill=\"#ffd23f\" stroke=\"#5a4500\" stroke-width=\"0.3\"/>\n";
    s += "<text x=\"" + num(p.at.x + 2) + "\" y=\"" + num(-p.at.z + 1) + "\" fill=\"#5a4500\">" + escape(p.tag) + "</text>\n";
  }
  s += "</g>\n";

  s += "<g id=\"start\">\n";
  for (const Spot& p : l.starts) {
    s += "<polygon " + ids("start", p.obj, p.tag) + " points=\"" + points(arrowHead(p.at, p.yaw, 3)) +
         "\" fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"0.4\"/>\n";
    s += "<text x=\"" + num(p.at.x + 3) + "\" y=\"" + num(-p.at.z + 3) + "\">start</text>\n";
  }
  s += "</g>\n";

  if (d) {
    std::vector<Point> line;
    for (const Pose& p : d->poses) line.push_back(p.at);
    s += "<g id=\"trace\">\n";
    s += "<polyline class=\"driven\" points=\"" + points(line) + "\" fill=\"none\" stroke=\"#ff00a0\" stroke-width=\"0.6\"/>\n";
    for (const Rest& r : d->rests) {
      char title[64];
      std::snprintf(title, sizeof title, "at rest %.2f-%.2f s", r.from, r.to);
      s += "<circle class=\"rest\" cx=\"" + num(r.at.x) + "\" cy=\"" + num(-r.at.z) +
           "\" r=\"1.4\" fill=\"none\" stroke=\"#ff00a0\" stroke-width=\"0.5\"><title>" + title + "</title></circle>\n";
    }
    // Labels of events at one place stack downwards instead of overprinting.
    std::map<std::pair<long, long>, int> stacked;
    for (const EventMark& e : d->events) {
      // Places are compared to the nearest metre, so events at (10.2, 5.4) and (9.8, 5.1) share
      // one stack. A new place starts at 0 and the count goes up after it is read: the first label
      // gets row 0, the next row 1, one text line lower.
      const int row = stacked[{std::lround(e.at.x), std::lround(e.at.z)}]++;
      char when[32];
      std::snprintf(when, sizeof when, " at %.2f s", e.t);
      const Point p = e.at;
      s += "<polygon class=\"event\" data-ev=\"" + escape(e.kind) + "\" data-label=\"" + escape(e.label) + "\" points=\"" +
           points({{p.x, p.z + 1}, {p.x + 1, p.z}, {p.x, p.z - 1}, {p.x - 1, p.z}}) +
           "\" fill=\"#000000\"><title>" + escape(e.label) + when + "</title></polygon>\n";
      s += "<text x=\"" + num(p.x + 1.5) + "\" y=\"" + num(-p.z - 1.5 + row * font * 0.9) + "\" font-size=\"" + num(font * 0.8) + "\">" +
           escape(e.label) + "</text>\n";
    }
    s += "</g>\n";
  }

  // The legend, in the top left corner.
  s += "<g id=\"legend\">\n";
  // y is the baseline of a row's text, so the first row starts below the frame's top edge, and
  // each swatch begins 0.8 of the font size above its baseline to line up with the letters.
  double y = y0 + font * 1.5;
  const double x = x0 + font;
  for (const std::string& tag : volumeTags) {
    s += "<rect x=\"" + num(x) + "\" y=\"" + num(y - font * 0.8) + "\" width=\"" + num(font) + "\" height=\"" + num(font) +
         "\" fill=\"" + volumeColour(tag) + "\" fill-opacity=\"0.6\"/>\n";
    s += "<text x=\"" + num(x + font * 1.5) + "\" y=\"" + num(y) + "\">" + escape(tag) + "</text>\n";
    y += font * 1.4;
  }
  s += "</g>\n</svg>\n";
  return s;
}

}  // namespace bg::map
