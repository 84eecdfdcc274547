/*
 * Reads the recipe text into sheets, pictures and defined shapes, and refuses it at the first
 * fault. parse_recipe splits the text into words and feeds each line to Parser, which picks a
 * handler by the first word and adds to the newest sheet, the newest picture or the open "define".
 * Names of used shapes are checked in finish, after the last line. The painter indexes numbers and
 * colours without checking them again, so the counts enforced here are its guarantee. frame_origin
 * is shared with the painter, so the place checked is the place drawn.
 */
#include "tools/pics/picture_recipe.h"

#include <cstdlib>
#include <sstream>

namespace pics {

namespace {

// A shape's name and how many numbers follow its colour. draw_shape reads exactly that many, so a
// new shape needs an entry here and a branch there.
struct ShapeArity {
  const char* name;
  int numbers;
};

// rect/box/disc/ring take a box X Y W H; line and thick two end points; tri three points.
const ShapeArity kShapes[] = {{"rect", 4}, {"box", 4}, {"disc", 4}, {"ring", 4},
                              {"line", 4}, {"thick", 4}, {"tri", 6}};

// Must agree with pattern_hit in the painter: a name known only here is accepted but marks no
// pixel.
const char* const kPatterns[] = {"bricks", "planks", "cobbles", "waves",  "grass",  "speckle",
                                 "checks", "stripes", "cracks", "ripples", "dots"};

// Accepts digits with an optional minus. Six characters at most keep atoi far from overflow. A
// lone "-", a "+5" or "12px" is refused and leaves the value untouched, but a number beyond the
// coordinate limit has already been stored when false is returned.
bool read_int(const std::string& word, int& value) {
  if (word.empty() || word.size() > 6) return false;
  size_t i = word[0] == '-' ? 1 : 0;
  if (i == word.size()) return false;
  for (size_t k = i; k < word.size(); ++k)
    if (word[k] < '0' || word[k] > '9') return false;
  value = std::atoi(word.c_str());
  return value >= -kMaxCoordinate && value <= kMaxCoordinate;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes "mask", a parameter $1 to $4, or six hex digits in either case: "ff8000" gives 255, 128,
// 0. Whether a parameter is allowed at this place is left to Parser::colours.
bool read_colour(const std::string& word, Colour& c) {
  c = Colour{};
  if (word == "mask") {
    c.r = 255, c.b = 255, c.mask = true;
    return true;
  }
  if (word.size() == 2 && word[0] == '$' && word[1] >= '1' && word[1] <= '4') {
    c.param = word[1] - '0';
    return true;
  }
  if (word.size() != 6) return false;
  int v[6];
  for (int i = 0; i < 6; ++i)
    if ((v[i] = hex_digit(word[static_cast<size_t>(i)])) < 0) return false;
  c.r = v[0] * 16 + v[1], c.g = v[2] * 16 + v[3], c.b = v[4] * 16 + v[5];
  // The mask colour written out is the mask: it would vanish from the sheet anyway.
  c.mask = c.r == 255 && c.g == 0 && c.b == 255;
  return true;
}

// Accepts 1 to 64 printable ASCII characters without blanks.
bool valid_name(const std::string& word) {
  if (word.empty() || word.size() > 64) return false;
  for (char c : word)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) > '~') return false;
  return true;
}

// Holds the place in the text: the current line, and whether a "define" is open and its name. The
// current sheet and picture are simply the last ones in the recipe. Results go straight into the
// caller's recipe, so after a refusal it holds whatever was read before the fault.
class Parser {
 public:
  explicit Parser(Recipe& out) : out_(out) {}

  // Needs at least one word; parse_recipe skips blank lines. A word that is no keyword here falls
  // through to step, which reports it if it is unknown there too.
  bool line(int number, const std::vector<std::string>& w, std::string& why) {
    line_ = number;
    const std::string& key = w[0];
    if (key == "define") return define(w, why);
    if (key == "end") {
      if (!in_define_) return fail(why, "\"end\" without \"define\"");
      // The last picture is still current, so steps after "end" go on adding to it.
      in_define_ = false;
      return true;
    }
    if (key == "sheet") return sheet(w, why);
    if (key == "pic" || key == "cell" || key == "area") return picture(w, why);
    if (key == "frames") return frames(w, why);
    return step(w, why);
  }

  // Run once after the last line. Checking uses this late lets a recipe use a shape above the
  // place where it is defined.
  bool finish(std::string& why) {
    if (in_define_) return fail(why, "\"define " + define_name_ + "\" has no \"end\"");
    for (const Picture& p : out_.pictures)
      for (const Step& s : p.steps)
        if (!check_use(s, why)) return false;
    for (const auto& d : out_.defines)
      for (const Step& s : d.second)
        if (!check_use(s, why)) return false;
    return true;
  }

 private:
  // Returns false so that a handler can report and leave in one statement.
  bool fail(std::string& why, const std::string& text) {
    why = "line " + std::to_string(line_) + ": " + text;
    return false;
  }

  bool check_use(const Step& s, std::string& why) {
    if (s.kind != StepKind::Use || out_.defines.count(s.name)) return true;
    // By now line_ is the last line read, so the step's own line is put back for the message.
    line_ = s.line;
    return fail(why, "no shape \"" + s.name + "\" is defined");
  }

  bool define(const std::vector<std::string>& w, std::string& why) {
    if (in_define_) return fail(why, "\"define\" inside \"define\"");
    if (w.size() != 2 || !valid_name(w[1])) return fail(why, "\"define\" takes one name");
    if (out_.defines.count(w[1])) return fail(why, "\"" + w[1] + "\" is defined twice");
    if (static_cast<int>(out_.defines.size()) >= kMaxDefines) return fail(why, "too many defined shapes");
    in_define_ = true;
    define_name_ = w[1];
    // Creates the entry at once, so a shape with no steps still counts as defined and a second
    // "define" of the name is caught.
    out_.defines[w[1]];
    return true;
  }

  bool sheet(const std::vector<std::string>& w, std::string& why) {
    if (in_define_) return fail(why, "a sheet inside \"define\"");
    Sheet s;
    if (w.size() != 4 && !(w.size() == 6 && w[4] == "grid")) return fail(why, "sheet FILE W H [grid CELL]");
    s.file = w[1];
    // mkpics joins this path to the output folder, which is why a leading slash and ".." are
    // refused. At least five characters leave one before ".png" and keep the subtraction in
    // compare from wrapping below zero.
    if (!valid_name(s.file) || s.file.find("..") != std::string::npos || s.file[0] == '/' ||
        s.file.size() < 5 || s.file.compare(s.file.size() - 4, 4, ".png") != 0)
      return fail(why, "a sheet is a relative .png path without \"..\"");
    // The sides are tested before the product, so the multiplication sees only sides within the
    // limit.
    if (!read_int(w[2], s.w) || !read_int(w[3], s.h) || s.w < 1 || s.h < 1 || s.w > kMaxSheetSide ||
        s.h > kMaxSheetSide || s.w * s.h > kMaxSheetPixels)
      return fail(why, "sheet size out of range");
    // A grid below 1 is refused before it is used as a divisor. A sheet of 256 by 64 with grid 32
    // has 8 columns and 2 rows.
    if (w.size() == 6 && (!read_int(w[5], s.grid) || s.grid < 1 || s.w % s.grid != 0 || s.h % s.grid != 0))
      return fail(why, "the grid cell must divide the sheet");
    for (const Sheet& other : out_.sheets)
      if (other.file == s.file) return fail(why, s.file + " is named twice");
    if (static_cast<int>(out_.sheets.size()) >= kMaxSheets) return fail(why, "too many sheets");
    out_.sheets.push_back(s);
    return true;
  }

  // Adds a picture to the newest sheet. "pic" and "cell" both end as a grid number, from which
  // position and size follow; "area" gives position and size itself and leaves the number at its
  // default.
  bool picture(const std::vector<std::string>& w, std::string& why) {
    if (in_define_) return fail(why, "a picture inside \"define\"");
    if (out_.sheets.empty()) return fail(why, "a picture before any sheet");
    if (static_cast<int>(out_.pictures.size()) >= kMaxPictures) return fail(why, "too many pictures");
    const Sheet& s = out_.sheets.back();
    Picture p;
    p.sheet = static_cast<int>(out_.sheets.size()) - 1;
    p.line = line_;
    if (w[0] == "area") {
      if (w.size() != 6) return fail(why, "area X Y W H NAME");
      if (!read_int(w[1], p.x) || !read_int(w[2], p.y) || !read_int(w[3], p.w) || !read_int(w[4], p.h) ||
          p.w < 1 || p.h < 1)
        return fail(why, "area numbers out of range");
    } else {
      if (!s.grid) return fail(why, "\"" + w[0] + "\" needs a grid sheet");
      const int columns = s.w / s.grid;
      if (w[0] == "pic") {
        if (w.size() != 3 || !read_int(w[1], p.index) || p.index < 0) return fail(why, "pic N NAME");
      } else {
        int column = 0, row = 0;
        // The column needs its own limit, since column 9 of 8 would slip into the next row. A row
        // that is too large is caught by fits.
        if (w.size() != 4 || !read_int(w[1], column) || !read_int(w[2], row) || column < 0 || row < 0 ||
            column >= columns)
          return fail(why, "cell COLUMN ROW NAME");
        // On 8 columns, "cell 3 2" is number 2 * 8 + 3 = 19; with grid 32 that is x = 96, y = 64.
        p.index = row * columns + column;
      }
      p.w = p.h = s.grid;
      p.x = p.index % columns * s.grid;
      p.y = p.index / columns * s.grid;
    }
    p.name = w.back();
    if (!valid_name(p.name)) return fail(why, "a picture needs a name without blanks");
    out_.pictures.push_back(p);
    // Checked now with the default frame count, and again by frames when that count changes.
    return fits(out_.pictures.back(), why);
  }

  // Tests each frame where the painter will put it. On a grid sheet frames may wrap to the next
  // row, so testing the first and last alone would not follow the same path.
  bool fits(const Picture& p, std::string& why) {
    const Sheet& s = out_.sheets[static_cast<size_t>(p.sheet)];
    for (int f = 0; f < p.frames; ++f) {
      int x = 0, y = 0;
      frame_origin(out_, p, f, x, y);
      if (x < 0 || y < 0 || x + p.w > s.w || y + p.h > s.h)
        return fail(why, "\"" + p.name + "\" frame " + std::to_string(f) + " lies outside " + s.file);
    }
    return true;
  }

  // Changes the newest picture, and may come before or after its steps. The values are written
  // directly into the picture, then the larger set of frames is checked against the sheet.
  bool frames(const std::vector<std::string>& w, std::string& why) {
    if (in_define_ || out_.pictures.empty()) return fail(why, "\"frames\" belongs to a picture");
    Picture& p = out_.pictures.back();
    if (w.size() != 2 && !(w.size() == 5 && w[2] == "move")) return fail(why, "frames K [move DX DY]");
    if (!read_int(w[1], p.frames) || p.frames < 1 || p.frames > kMaxFrames) return fail(why, "frames out of range");
    if (w.size() == 5 && (!read_int(w[3], p.move_dx) || !read_int(w[4], p.move_dy) || std::abs(p.move_dx) > 64 ||
                          std::abs(p.move_dy) > 64))
      return fail(why, "frame move out of range");
    return fits(p, why);
  }

  // Appends exactly count colours starting at word from. A line that is too short is reported as a
  // missing colour. Parameters are refused in a picture because only a "use" supplies them.
  bool colours(const std::vector<std::string>& w, size_t from, size_t count, Step& s, std::string& why) {
    for (size_t i = from; i < from + count; ++i) {
      Colour c;
      if (i >= w.size() || !read_colour(w[i], c)) return fail(why, "colour expected: rrggbb, mask or $1..$4");
      if (c.param && !in_define_) {
        std::string text = "$";
        text += std::to_string(c.param);
        return fail(why, text += " outside \"define\"");
      }
      s.colours.push_back(c);
    }
    return true;
  }

  bool numbers(const std::vector<std::string>& w, size_t from, size_t count, Step& s, std::string& why) {
    // The numbers must end the line, so a surplus word is refused as well as a missing one.
    if (w.size() != from + count) return fail(why, std::to_string(count) + " numbers expected");
    for (size_t i = from; i < from + count; ++i) {
      int v = 0;
      if (!read_int(w[i], v)) return fail(why, "number out of range: " + w[i]);
      s.numbers.push_back(v);
    }
    return true;
  }

  // An optional box X Y W H after `from`.
  bool optional_box(const std::vector<std::string>& w, size_t from, Step& s, std::string& why) {
    if (w.size() == from) return true;
    if (!numbers(w, from, 4, s, why)) return false;
    if (s.numbers[2] < 1 || s.numbers[3] < 1) return fail(why, "a box needs a size above 0");
    return true;
  }

  // Reads one drawing step completely and stores it only at the end, so a refused line adds no
  // half-read step.
  bool step(const std::vector<std::string>& w, std::string& why) {
    static const char* const kSteps[] = {"fill", "gradient", "pattern", "shape", "outline", "glyph", "use"};
    bool known = false;
    for (const char* k : kSteps) known = known || w[0] == k;
    if (!known) return fail(why, "unknown word \"" + w[0] + "\"");
    std::vector<Step>* steps = nullptr;
    // An open "define" takes the step, even when a picture came before it.
    if (in_define_) {
      steps = &out_.defines[define_name_];
    } else {
      if (out_.pictures.empty()) return fail(why, "a drawing step before any picture");
      steps = &out_.pictures.back().steps;
    }
    if (static_cast<int>(steps->size()) >= kMaxSteps) return fail(why, "too many steps");
    Step s;
    s.line = line_;
    const std::string& key = w[0];
    if (key == "fill") {
      s.kind = StepKind::Fill;
      if (w.size() != 2) return fail(why, "fill C");
      if (!colours(w, 1, 1, s, why)) return false;
    } else if (key == "gradient") {
      s.kind = StepKind::Gradient;
      // Both colours are read first, so the line has at least three words when the optional box is
      // looked for.
      if (!colours(w, 1, 2, s, why) || !optional_box(w, 3, s, why)) return false;
    } else if (key == "pattern") {
      s.kind = StepKind::Pattern;
      if (w.size() < 3 || !is_pattern(w[1])) return fail(why, "unknown pattern");
      s.name = w[1];
      if (!colours(w, 2, 1, s, why) || !optional_box(w, 3, s, why)) return false;
    } else if (key == "shape") {
      s.kind = StepKind::Shape;
      if (w.size() < 3 || shape_arity(w[1]) < 0) return fail(why, "unknown shape");
      s.name = w[1];
      // The check above has ruled out -1, which the cast to size_t would turn into a huge count.
      if (!colours(w, 2, 1, s, why) || !numbers(w, 3, static_cast<size_t>(shape_arity(w[1])), s, why)) return false;
    } else if (key == "outline") {
      s.kind = StepKind::Outline;
      if (w.size() != 2) return fail(why, "outline C");
      if (!colours(w, 1, 1, s, why)) return false;
    } else if (key == "glyph") {
      s.kind = StepKind::Glyph;
      if (w.size() < 6) return fail(why, "glyph C X Y SCALE TEXT");
      if (!colours(w, 1, 1, s, why)) return false;
      // numbers wants the line to end after the last number, so it gets a copy without the text
      // words.
      std::vector<std::string> three(w.begin(), w.begin() + 5);
      if (!numbers(three, 2, 3, s, why)) return false;
      if (s.numbers[2] < 1 || s.numbers[2] > kMaxGlyphScale) return fail(why, "glyph scale out of range");
      // The words are joined again with one blank each, so a run of blanks in the recipe becomes a
      // single one.
      for (size_t i = 5; i < w.size(); ++i) s.text += (i > 5 ? " " : "") + w[i];
      if (s.text.size() > 200) return fail(why, "glyph text too long");
    } else if (key == "use") {
      s.kind = StepKind::Use;
      if (w.size() < 2 || !valid_name(w[1])) return fail(why, "use NAME [C ...] [at X Y W H]");
      s.name = w[1];
      size_t i = 2;
      // Colours run up to the word "at" or the end of the line. The first becomes $1 inside the
      // shape, the fourth $4.
      while (i < w.size() && w[i] != "at") {
        if (s.colours.size() >= 4) return fail(why, "at most four colours");
        if (!colours(w, i, 1, s, why)) return false;
        ++i;
      }
      if (i < w.size()) {
        if (!numbers(w, i + 1, 4, s, why)) return false;
        if (s.numbers[2] < 1 || s.numbers[3] < 1) return fail(why, "a box needs a size above 0");
      }
      // Catches only direct self-use. A circle through a second shape passes here and is stopped
      // by the depth limit in draw_use.
      if (in_define_ && s.name == define_name_) return fail(why, "a shape cannot use itself");
    }
    steps->push_back(std::move(s));
    return true;
  }

  Recipe& out_;
  int line_ = 0;
  bool in_define_ = false;
  std::string define_name_;
};

}  // namespace

int shape_arity(const std::string& shape) {
  for (const ShapeArity& s : kShapes)
    if (shape == s.name) return s.numbers;
  return -1;
}

bool is_pattern(const std::string& pattern) {
  for (const char* p : kPatterns)
    if (pattern == p) return true;
  return false;
}

// Gives the top left pixel of a frame. On a grid the frames take consecutive numbers and wrap:
// number 7 on 8 columns puts frame 1 at number 8, the start of the second row. An area's frames
// stand side by side: x = 10 and width 20 put frame 2 at 50.
void frame_origin(const Recipe& recipe, const Picture& p, int frame, int& x, int& y) {
  const Sheet& s = recipe.sheets[static_cast<size_t>(p.sheet)];
  if (s.grid && p.index >= 0) {
    const int columns = s.w / s.grid;
    const int n = p.index + frame;
    x = n % columns * s.grid;
    y = n / columns * s.grid;
  } else {
    x = p.x + frame * p.w;
    y = p.y;
  }
}

bool parse_recipe(const std::string& text, Recipe& out, std::string& error) {
  out = Recipe{};
  Parser parser(out);
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines count too, so messages give the line as an editor shows it.
    ++number;
    std::istringstream words(raw);
    std::vector<std::string> w;
    std::string word;
    while (words >> word) {
      if (w.size() >= 64) {
        error = "line " + std::to_string(number) + ": too many words";
        return false;
      }
      w.push_back(word);
    }
    // A "#" starts a comment only at the first word; later in a line it is an ordinary word, for
    // example in glyph text.
    if (w.empty() || w[0][0] == '#') continue;
    if (!parser.line(number, w, error)) return false;
  }
  return parser.finish(error);
}

}  // namespace pics
