// The hotbar: eight buttons for the F1..F8 hotkey slots over the play window. A button
// shows its slot's spell on the school's colour, labelled with the spell's spoken words or
// its name, or else its item's picture; a veil darkens it while that kind of use is still
// cooling off. The mouse over a button shows its key, and after a rest the slot's full name
// with the modifier keys that reach it.
#include <algorithm>
#include <string>
#include <vector>

#include "client/client.h"
#include "client/client_settings.h"
#include "client/hotkeys.h"
#include "client/local_player.h"
#include "client/ui.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/translucent.h"
#include "display/widgets.h"
#include "world/creatures/player.h"

namespace {

constexpr int VEIL_OPACITY = 120;
constexpr int SPELL_GLOSS_OPACITY = 150;
constexpr int SPELL_GLOSS_X = 196, SPELL_GLOSS_Y = 0, SPELL_GLOSS_SIZE = 32;
constexpr int LABEL_ROWS = 4, LABEL_CHARS = 4, LABEL_ROW_PX = 8;
// The mouse must rest this long before a slot's caption shows.
constexpr int64_t CAPTION_REST_MS = 500;

bool hotkey_slot(int index) { return index >= FIRST_FKEY_SLOT && index <= LAST_FKEY_SLOT; }

// The spell a slot holds, or -1: a number of the table whose name is neither empty nor
// "invalid" (what Spells::get_spell_str answers for none). The bound number is the spell
// itself: looking it up again by its name would give the same spell in a table without
// repeated names. Read in place, as the hotbar is drawn with every frame.
int slot_spell(int index) {
  const int spell = me.spell_binds[index];
  if (!spells.is_valid_id(spell)) return -1;
  const std::string& name = spells.rows[static_cast<size_t>(spell)].name;
  return name.empty() || name == "invalid" ? -1 : spell;
}

// Up to four rows of up to four characters: the spoken words' beginnings in a school that
// casts with words, otherwise the name (Spells::get_full_spell_name without words) cut
// into pieces.
void draw_spell_label(const Display& display, BITMAP* dest, int x, int y, int spell) {
  FONT* f = Display::text_font(display.default_font);
  const spell_struct& s = spells.rows[static_cast<size_t>(spell)];
  const bool words = spells.cast_with_words(spell);
  const std::string& text = words || s.full_name.empty() ? s.name : s.full_name;
  char row[LABEL_CHARS + 1];
  for (int r = 0; r < LABEL_ROWS; ++r) {
    size_t n = 0;
    if (words) {
      if (static_cast<size_t>(r) >= text.size()) break;
      const std::string word = spells.get_word(text[static_cast<size_t>(r)]);  // a few letters: no allocation
      n = word.copy(row, LABEL_CHARS);
    } else {
      if (static_cast<size_t>(r) * LABEL_CHARS >= text.size()) break;
      n = text.copy(row, LABEL_CHARS, static_cast<size_t>(r) * LABEL_CHARS);
    }
    row[n] = '\0';
    textout_ex(dest, f, row, x, y + LABEL_ROW_PX * r, display.col_white, -1);
  }
}

void veil(const Display& display, BITMAP* dest, int x, int y) {
  translucent_rectfill(dest, x, y, cell_px, cell_px, display.col_black, VEIL_OPACITY);
}

// The spell picture of the sheet of special pictures, blended over the button.
void draw_spell_gloss(const Display& display, BITMAP* dest, int x, int y) {
  BITMAP* sheet = display.special_bmp;
  if (!sheet || sheet->w < SPELL_GLOSS_X + SPELL_GLOSS_SIZE || sheet->h < SPELL_GLOSS_Y + SPELL_GLOSS_SIZE) return;
  BITMAP* gloss = create_sub_bitmap(sheet, SPELL_GLOSS_X, SPELL_GLOSS_Y, SPELL_GLOSS_SIZE, SPELL_GLOSS_SIZE);
  if (!gloss) return;
  translucent_masked_blit(gloss, dest, x, y, SPELL_GLOSS_OPACITY);
  destroy_bitmap(gloss);
}

// The faces of spell buttons, each made once: the school's colour, the spell picture
// blended in and the veils, by what they are made of. Blitting a made face gives the same
// pixels as blending anew, and the hotbar is drawn with every frame.
struct SpellFace {
  int colour, veils, depth;
  BITMAP* sheet;
  BITMAP* face;
};
std::vector<SpellFace> spell_faces;
// Two readiness states of a few schools' colours; more than this means stale entries.
constexpr size_t MAX_SPELL_FACES = 32;

BITMAP* spell_face(const Display& display, int colour, int veils, int depth) {
  for (const SpellFace& f : spell_faces)
    if (f.colour == colour && f.veils == veils && f.depth == depth && f.sheet == display.special_bmp) return f.face;
  if (spell_faces.size() >= MAX_SPELL_FACES) release_hotbar_faces();
  BITMAP* face = create_bitmap_ex(depth, cell_px, cell_px);
  if (!face) return nullptr;
  clear_to_color(face, colour);
  draw_spell_gloss(display, face, 0, 0);
  for (int v = 0; v < veils; ++v) veil(display, face, 0, 0);
  spell_faces.push_back({colour, veils, depth, display.special_bmp, face});
  return face;
}

// The face of a spell button: the inner area in the school's colour with the picture and
// the veils over its top-left square.
void draw_spell_face(const Display& display, BITMAP* dest, int x, int y, int w, int h, int colour, int veils) {
  if (w - 2 == cell_px && h - 2 == cell_px) {
    if (BITMAP* face = spell_face(display, colour, veils, bitmap_color_depth(dest))) {
      blit(face, dest, 0, 0, x + 1, y + 1, cell_px, cell_px);
      return;
    }
  }
  rectfill(dest, x + 1, y + 1, x + w - 2, y + h - 2, colour);
  draw_spell_gloss(display, dest, x + 1, y + 1);
  for (int v = 0; v < veils; ++v) veil(display, dest, x + 1, y + 1);
}

}  // namespace

void release_hotbar_faces() {
  for (SpellFace& f : spell_faces) destroy_bitmap(f.face);
  spell_faces.clear();
}

const char* hotkey_modifier_caption(int index) {
  static const char* const captions[] = {"SHIFT",      "ALT",            "CTRL+SHIFT", "SHIFT+ALT",
                                         "CTRL+ALT",   "CTRL+SHIFT+ALT", "RMB",        "CTRL+RMB"};
  return hotkey_slot(index) ? captions[index - FIRST_FKEY_SLOT] : "";
}

bool Button::is_mouse_over(int mx, int my) const {
  if (disabled) return false;
  const int left = x < 0 ? x + res_x - 1 : x;
  const int top = y < 0 ? y + res_y - 1 : y;
  return mx >= left && mx < left + w && my >= top && my < top + h;
}

void Button::draw(BITMAP* dest) { draw_for(d, dest); }

void Button::draw_caption(BITMAP* dest, int mx, int my) const { draw_caption_for(d, dest, mx, my); }

void Button::draw_for(Display& display, BITMAP* dest) const {
  if (!dest) return;
  rect(dest, x, y, x + w - 1, y + h - 1, makecol(48, 48, 48));
  const int spell = hotkey_slot(index) ? slot_spell(index) : -1;
  // The school's colour covers the first veil wherever the inner area holds the veil's square.
  if (spell < 0 || w - 2 < cell_px || h - 2 < cell_px) veil(display, dest, x + 1, y + 1);

  if (hotkey_slot(index)) {
    const Item& item = me.item_binds[index];
    if (spell >= 0) {
      draw_spell_face(display, dest, x, y, w, h, display.get_school_colour(spell), client.gates.cast_ready ? 1 : 2);
      draw_spell_label(display, dest, x + 1, y + 1, spell);
    } else if (item.code != 0) {
      display.draw_item_icon(item, dest, x + 1, y + 1, false);
      if (!client.gates.use_ready) veil(display, dest, x + 1, y + 1);
    }
  }

  if (is_mouse_over(mouse().x(), mouse().y()))
    textout_ex(dest, Display::text_font(display.names_font), label.c_str(), x, y - 8, display.col_white, -1);
}

std::string Button::caption_text() const {
  if (!hotkey_slot(index)) return "";
  const int spell = slot_spell(index);
  if (spell >= 0) {
    std::string text = spells.get_full_spell_name(spell, false);
    if (spells.cast_with_words(spell)) text += " (" + spells.get_full_spell_name(spell, true) + ")";
    return text;
  }
  const Item& item = me.item_binds[index];
  return item.code != 0 ? wl.get_full_name(item, false) : "";
}

void Button::draw_caption_for(Display& display, BITMAP* dest, int mx, int my) const {
  if (!dest || !hotkey_slot(index) || client.pointer.idle_ms <= CAPTION_REST_MS) return;
  const std::string text = caption_text();
  if (text.empty()) return;
  FONT* f = Display::text_font(display.default_font);
  textout_ex(dest, f, text.c_str(), mx + 20, my - 5, display.col_white, -1);
  textout_ex(dest, f, hotkey_modifier_caption(index), mx + 20, my + 5, display.col_white, -1);
}

void Display::draw_hotbar(BITMAP* dest) {
  for (const Button& b : hotbar) b.draw_for(*this, dest);
  const int mx = mouse().x(), my = mouse().y();
  for (const Button& b : hotbar)
    if (b.is_mouse_over(mx, my)) b.draw_caption_for(*this, dest, mx, my);
}

bool Display::mouse_on_hotbar_button(int n) {
  if (n < 0 || n > 7 || static_cast<size_t>(n) >= hotbar.size()) return false;
  return hotbar[static_cast<size_t>(n)].is_mouse_over(mouse().x(), mouse().y());
}

bool Display::mouse_on_hotbar() {
  for (int n = 0; n < 8; ++n)
    if (mouse_on_hotbar_button(n)) return true;
  return false;
}
