#pragma once
// The text recipe of the world's pictures: which sheets exist, where each picture lies on
// its sheet and the few drawing steps that make it. The recipe is authored by hand and
// reviewed like the text levels; mkpics turns it into PNG sheets at build time.
//
//   sheet FILE W H [grid CELL]     a new sheet (a grid sheet numbers its cells row by row)
//   pic N NAME                     cell N of the current grid sheet
//   cell COLUMN ROW NAME           the cell at COLUMN, ROW of the current grid sheet
//   area X Y W H NAME              any rectangle of the current sheet
//   frames K [move DX DY]          the picture is drawn K times into the following cells
//                                  (or, outside a grid, the next W pixels to the right),
//                                  frame f moved by f x (DX, DY) with pattern phase f
//   define NAME ... end            a shape drawn in a 32 x 32 box, used by "use"
// Drawing steps (coordinates in pixels of the picture, or in the 32 x 32 box of a shape):
//   fill C                         gradient C1 C2 [X Y W H]
//   pattern NAME C [X Y W H]       shape NAME C NUMBERS...
//   outline C                      glyph C X Y SCALE TEXT...
//   use NAME [C ...] [at X Y W H]
// A colour is six hexadecimal digits rrggbb, "mask" (the transparent 255, 0, 255), or $1 to
// $4, the colours a "use" passes to a defined shape.
#include <map>
#include <string>
#include <vector>

namespace pics {

// Bounds that keep a damaged or hostile recipe from asking for absurd amounts of memory or
// time: the generator is build input, but its parser is fuzzed like every other reader.
constexpr int kMaxSheetSide = 8192;
constexpr int kMaxSheetPixels = 8192 * 6144;
constexpr int kMaxSheets = 64;
constexpr int kMaxPictures = 20000;
constexpr int kMaxSteps = 256;
constexpr int kMaxDefines = 256;
constexpr int kMaxFrames = 16;
constexpr int kMaxCoordinate = 10000;
constexpr int kMaxGlyphScale = 8;
constexpr int kMaxUseDepth = 6;

struct Colour {
  int r = 0, g = 0, b = 0;
  bool mask = false;
  int param = 0;  // 1..4: the colour a "use" passes; 0: the colour itself
  bool operator==(const Colour&) const = default;
};

enum class StepKind { Fill, Gradient, Pattern, Shape, Outline, Glyph, Use };

struct Step {
  StepKind kind = StepKind::Fill;
  std::string name;             // pattern, shape or defined shape
  std::vector<Colour> colours;
  std::vector<int> numbers;     // box or points; empty: the whole picture
  std::string text;             // glyph text
  int line = 0;
};

struct Sheet {
  std::string file;  // relative path under the output folder, e.g. pics/special.png
  int w = 0, h = 0;
  int grid = 0;      // cell size of a grid sheet, 0 for none
};

struct Picture {
  int sheet = 0;     // index into Recipe::sheets
  int x = 0, y = 0, w = 0, h = 0;
  int index = -1;    // cell number on a grid sheet
  std::string name;
  int frames = 1;
  int move_dx = 0, move_dy = 0;
  std::vector<Step> steps;
  int line = 0;
};

struct Recipe {
  std::vector<Sheet> sheets;
  std::vector<Picture> pictures;
  std::map<std::string, std::vector<Step>> defines;
};

// Number of numbers a shape takes; -1 for an unknown shape.
int shape_arity(const std::string& shape);
bool is_pattern(const std::string& pattern);

// Reads a recipe. On a refusal `error` says "line N: why" and the result is false.
bool parse_recipe(const std::string& text, Recipe& out, std::string& error);

// Where frame f of a picture lies on its sheet.
void frame_origin(const Recipe& recipe, const Picture& p, int frame, int& x, int& y);

}  // namespace pics
