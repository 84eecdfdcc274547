/*
 * Builds the labelled review picture in two halves that meet in a map from picture number to
 * names. table_names fills the map from the two tables, object names before ground names, and
 * skips a line it cannot use. make_contact_sheet collects the picture numbers that the recipe
 * draws on one sheet and lays them out in ascending order with their names. It needs the graphics
 * library started and the sheet already painted.
 */
#include "tools/pics/contact_sheet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace pics {

namespace {

constexpr int kCellW = 200;
constexpr int kCellH = 36;
constexpr int kColumns = 4;

std::string blanks_for_underscores(std::string s) {
  std::replace(s.begin(), s.end(), '_', ' ');
  return s;
}

// A number field of the tables, or -1 when it does not read.
int number(const std::string& field, int base) {
  // strtol reads nothing from an empty field and still stops at the end of the text, so without
  // this test the field would count as 0.
  if (field.empty()) return -1;
  char* end = nullptr;
  const long v = std::strtol(field.c_str(), &end, base);
  if (*end != '\0' || v < 0 || v > 100000) return -1;
  return static_cast<int>(v);
}

}  // namespace

std::map<int, std::vector<std::string>> table_names() {
  std::map<int, std::vector<std::string>> names;
  std::ifstream objects("dat/tiles.txt");
  std::string line;
  while (std::getline(objects, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) f.push_back(field);
    if (f.size() < 4) continue;
    // An unreadable frame count becomes -1 here and one frame in the loop below, so the object
    // still gets its name.
    const int code = number(f[0], 16), gfx = number(f[2], 10), frames = std::min(number(f[3], 10), 16);
    if (code < 0 || gfx < 0) continue;
    const std::string name = blanks_for_underscores(f[1]);
    char code_text[16];
    std::snprintf(code_text, sizeof code_text, "%x ", static_cast<unsigned>(code));
    // Code 10e with picture 40 and 3 frames labels 40 "10e name", 41 "10e name +1" and 42 "10e
    // name +2".
    for (int k = 0; k < std::max(frames, 1); ++k)
      names[gfx + k].push_back(code_text + name + (k ? " +" + std::to_string(k) : ""));
  }
  std::ifstream ground("dat/mtiles.txt");
  while (std::getline(ground, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::vector<std::string> w;
    std::string word;
    while (in >> word) w.push_back(word);
    if (w.size() < 6) continue;
    const int code = number(w[0], 10), gfx = number(w[1], 10);
    if (code < 0 || gfx < 0) continue;
    std::string name = "m";
    name += std::to_string(code);
    name += ' ';
    name += blanks_for_underscores(w[5]);
    if (code == 0) {
      // Map tile 0 starts the three animated grounds the play window steps through.
      const char* const kinds[] = {"background", "high seas", "lava"};
      // Four pictures per kind: k = 5 is the second of the second kind, "high seas 2".
      for (int k = 0; k < 12; ++k) names[gfx + k].push_back(std::string(kinds[k / 4]) + " " + std::to_string(k % 4 + 1));
    } else {
      names[gfx].push_back(name);
    }
  }
  return names;
}

BITMAP* make_contact_sheet(const Recipe& recipe, BITMAP* sheet, int sheet_index,
                           const std::map<int, std::vector<std::string>>& names) {
  // A set, so a number drawn by two pictures takes one cell.
  std::set<int> shown;
  for (const Picture& p : recipe.pictures)
    if (p.sheet == sheet_index && p.index >= 0)
      for (int f = 0; f < p.frames; ++f) shown.insert(p.index + f);
  const Sheet& s = recipe.sheets[static_cast<size_t>(sheet_index)];
  // Rounds up: 5 pictures need (5 + 3) / 4 = 2 rows.
  const int rows = (static_cast<int>(shown.size()) + kColumns - 1) / kColumns;
  BITMAP* out = create_bitmap_ex(24, kColumns * kCellW, std::max(1, rows) * kCellH);
  if (!out) return nullptr;
  clear_to_color(out, makecol24(36, 36, 44));
  // Divides by the grid size, so the sheet must be a grid sheet; mkpics skips the others.
  const int columns = s.w / s.grid;
  int i = 0;
  for (int n : shown) {
    const int x = i % kColumns * kCellW, y = i / kColumns * kCellH;
    // A backing one pixel larger than the picture on each side; it shows through where masked_blit
    // skips mask pixels.
    rectfill(out, x + 2, y + 2, x + 3 + s.grid, y + 3 + s.grid, makecol24(96, 96, 100));
    masked_blit(sheet, out, n % columns * s.grid, n / columns * s.grid, x + 3, y + 3, s.grid, s.grid);
    std::string number = "#";
    number += std::to_string(n);
    textout_ex(out, font, number.c_str(), x + s.grid + 8, y + 4, makecol24(255, 230, 140), -1);
    auto found = names.find(n);
    std::string label = found == names.end() ? "(not in the tables)" : found->second.front();
    if (found != names.end() && found->second.size() > 1) label += " & " + std::to_string(found->second.size() - 1);
    // With the library's 8-pixel font and a 32-pixel grid, 19 characters end at 40 + 152 = 192,
    // inside the 200-pixel cell.
    if (label.size() > 19) label.resize(19);
    textout_ex(out, font, label.c_str(), x + s.grid + 8, y + 18, makecol24(235, 235, 235), -1);
    ++i;
  }
  return out;
}

}  // namespace pics
