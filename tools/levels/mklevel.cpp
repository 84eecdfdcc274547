// mklevel: turns the text form of a level (tools/levels/level_text.h) into its level file,
// written by the level class's own writer, so that nobody edits binary level files.
//
//   mklevel [--level N] TEXT OUTPUT_FOLDER
//
// Run from the world folder: the tile table (dat/mtiles.txt) is read from the working
// folder, and every tile the text names must be defined there. The file is written as
// OUTPUT_FOLDER/lvlNNN.map after the level number of the text; --level N refuses a text
// whose number differs (the build names each output after its source file). A text that
// is refused leaves no file and makes the program exit with 1 after one message on the
// error stream that names the file and the line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/data/tiles.h"
#include "common/log.h"
#include "common/program.h"
#include "common/strings.h"
#include "platform/textfile.h"
#include "tools/levels/level_text.h"
#include "world/levels/cmap.h"

namespace {

int refuse(const std::string& where, const std::string& why) {
  std::fprintf(stderr, "mklevel: %s: %s\n", where.c_str(), why.c_str());
  return 1;
}

int usage() {
  std::fputs("usage: mklevel [--level N] TEXT OUTPUT_FOLDER\n", stderr);
  return 2;
}

// The first cell where the written file reads back differently from the text, or "".
std::string read_back_difference(const std::string& bytes, const LevelText& text) {
  CMap back;
  if (back.read_level_bytes(bytes) != 0) return "the written level file does not read back";
  std::string drawn = draw_rows(back, text.legend);
  for (int y = 0; y < text.height; ++y)
    for (int x = 0; x < text.width; ++x)
      if (drawn[static_cast<size_t>(y) * (text.width + 1) + x] != text.rows[y][x])
        return sprintf_to_string("tile %d at %d,%d cannot be stored in a level file", text.legend.at(text.rows[y][x]),
                                 x, y);
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  program_kind = PROGRAM_LEVEL_TOOL;
  log_file_name = "/dev/null";  // the level code's log lines would land in the world folder

  int expected_level = -1;
  int arg = 1;
  if (arg < argc && std::strcmp(argv[arg], "--level") == 0) {
    if (arg + 1 >= argc) return usage();
    expected_level = str_to_int(argv[arg + 1]);
    arg += 2;
  }
  if (argc - arg != 2) return usage();
  const std::string source = argv[arg], folder = argv[arg + 1];

  const auto bytes = platform::read_binary_file(source);
  if (!bytes) return refuse(source, "cannot be read");
  LevelText text;
  std::string error;
  if (!parse_level_text(*bytes, text, error)) return refuse(source, error);
  if (expected_level >= 0 && text.level != expected_level)
    return refuse(source, sprintf_to_string("the header says level %d, but the file is built as level %d", text.level,
                                            expected_level));

  if (tiledata.load() != 0) return refuse("dat/mtiles.txt", "the tile table cannot be read from the working folder");
  if (const std::vector<int> bad = undefined_tiles(text, tiledata); !bad.empty())
    return refuse(source, sprintf_to_string("tile %d is not defined in dat/mtiles.txt", bad.front()));

  CMap map;
  build_level(text, map);
  const std::string written = map.level_file_bytes();
  const std::string difference = read_back_difference(written, text);
  if (!difference.empty()) return refuse(source, difference);

  map.map_dir = folder;
  if (map.save_map() != 0) return refuse(map.get_filename(), "cannot be written");
  return 0;
}
