// mkpics: draws the world's pictures from their text recipe (tools/pics/picture_recipe.h)
// into PNG sheets, so that no picture file is edited by hand.
//
//   mkpics RECIPE OUTPUT_FOLDER [--contact FILE]
//
// Each sheet of the recipe is written as OUTPUT_FOLDER/<its file>. With --contact, the
// contact sheet of the first grid sheet (the tile pictures) is written to FILE, labelled
// with the names of dat/tiles.txt and dat/mtiles.txt read from the working folder (the
// build runs it in game/). A refused recipe writes nothing and exits with 1 after one
// message naming the line.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/pics/contact_sheet.h"
#include "tools/pics/painter.h"
#include "tools/pics/picture_recipe.h"

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--contact") == 0)) {
    std::fputs("usage: mkpics RECIPE OUTPUT_FOLDER [--contact FILE]\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "mkpics: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  pics::Recipe recipe;
  std::string error;
  if (!pics::parse_recipe(text.str(), recipe, error)) {
    std::fprintf(stderr, "mkpics: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!pics::start_library()) {
    std::fputs("mkpics: the graphics library does not start\n", stderr);
    return 1;
  }
  std::vector<BITMAP*> sheets = pics::paint_sheets(recipe);
  int result = 0;
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::string path = std::string(argv[2]) + "/" + recipe.sheets[i].file;
    if (!sheets[i] || !pics::save_picture(sheets[i], path)) {
      std::fprintf(stderr, "mkpics: cannot write %s\n", path.c_str());
      result = 1;
    }
  }
  if (argc == 5 && result == 0) {
    for (size_t i = 0; i < sheets.size(); ++i) {
      if (!recipe.sheets[i].grid) continue;
      BITMAP* contact = pics::make_contact_sheet(recipe, sheets[i], static_cast<int>(i), pics::table_names());
      if (!contact || !pics::save_picture(contact, argv[4])) {
        std::fprintf(stderr, "mkpics: cannot write %s\n", argv[4]);
        result = 1;
      }
      if (contact) destroy_bitmap(contact);
      break;
    }
  }
  for (BITMAP* b : sheets)
    if (b) destroy_bitmap(b);
  return result;
}
