/*
 * Turns keys and clicks into changes of the login and creation forms' fields, and stores the
 * finished choice in the client's settings. Each key is first sorted into a kind, and the focused
 * field then decides what that kind does. Text edits share small helpers that handle length limits
 * and the selected state, while the creation form's choices are stepped through lists taken from
 * the race table. Clicks are placed by the same centred area as the drawing. Both forms only raise
 * `submitted` or `cancelled`; writing the settings is left to a separate submit call.
 */
#include "client/intro_forms.h"

#include <algorithm>

#include "client/input_devices.h"
#include "client/intro_drawing.h"
#include "client/program_state.h"
#include "client/server_list.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/data/skills_classes.h"

namespace {

bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// What a key does on a form, whatever the field.
enum class KeyKind { TEXT, BACKSPACE, ENTER, ESC, LEFT, RIGHT, UP, DOWN, OTHER };

// The scancode is looked at before the character, so keypad 4, 6, 8 and 2 move like the arrows and
// never type a digit. Tab counts as Down. Of the remaining keys only ASCII letters and digits are
// text; a space or punctuation mark is OTHER and changes nothing.
KeyKind kind_of(int key) {
  switch (key_scancode(key)) {
    case scan::ESC: return KeyKind::ESC;
    case scan::BACKSPACE: return KeyKind::BACKSPACE;
    case scan::ENTER:
    case scan::ENTER_PAD: return KeyKind::ENTER;
    case scan::LEFT:
    case scan::PAD_4: return KeyKind::LEFT;
    case scan::RIGHT:
    case scan::PAD_6: return KeyKind::RIGHT;
    case scan::UP:
    case scan::PAD_8: return KeyKind::UP;
    case scan::DOWN:
    case scan::PAD_2:
    case scan::TAB: return KeyKind::DOWN;
    default: break;
  }
  const int c = key_char(key);
  return is_letter(c) || is_digit(c) ? KeyKind::TEXT : KeyKind::OTHER;
}

void append(std::string& text, int c, size_t max) {
  // At the limit the character is dropped silently: with a maximum of 15, a sixteenth letter
  // leaves the text as it was.
  if (text.size() < max) text.push_back(static_cast<char>(c));
}
void erase_last(std::string& text) {
  if (!text.empty()) text.pop_back();
}
// A selected field is replaced by what is typed into it, and cleared by Backspace.
void type_into(std::string& text, bool* selected, int c, size_t max) {
  // Clearing comes before the append, so a selected field that is already full still takes the new
  // character. A null flag means the field has no selection to end.
  if (selected && *selected) text.clear();
  if (selected) *selected = false;
  append(text, c, max);
}
void erase_in(std::string& text, bool* selected) {
  // After a selected text is cleared, erase_last below finds it empty and does nothing; otherwise
  // just the last character goes.
  if (selected && *selected) text.clear();
  if (selected) *selected = false;
  erase_last(text);
}

std::string server_name(int idx) {
  // An index outside the list, or any index while the list is empty, gives an empty name instead
  // of reading past the end.
  return idx >= 0 && idx < static_cast<int>(server_list.size()) ? server_list[static_cast<size_t>(idx)].name : "";
}

// The password reaches the settings only when savepasswd is on, but account_password receives it
// either way, so the login works without storing it.
void save_choice(const std::string& account, const std::string& password) {
  client_config.set("account", account);
  if (client_config.is_true("savepasswd")) client_config.set("passwd", password);
  account_password = password;
  client_config.save();
}

// The upper end is excluded, so a pixel on the border of two adjoining rows belongs to the lower
// one alone.
bool inside(int v, int from, int to) { return v >= from && v < to; }

}  // namespace

// ---- The login form.

void LoginForm::key(int key) {
  const int c = key_char(key);
  switch (kind_of(key)) {
    // On those last two lines the flag passed is null, so password_selected stays set and the
    // character is added to the password instead of replacing it.
    case KeyKind::TEXT:
      // Keys typed on the server's and the last line go on into the password.
      if (*focus == LOGIN_NAME) type_into(name, &name_selected, c, LOGIN_CHARACTER_MAX);
      else if (*focus == LOGIN_ACCOUNT) type_into(*account, account_selected, c, ACCOUNT_MAX);
      else type_into(password, *focus == LOGIN_PASSWORD ? &password_selected : nullptr, c, PASSWORD_MAX);
      break;
    case KeyKind::BACKSPACE:
      if (*focus == LOGIN_NAME) erase_in(name, &name_selected);
      else if (*focus == LOGIN_ACCOUNT) erase_in(*account, account_selected);
      else erase_in(password, *focus == LOGIN_PASSWORD ? &password_selected : nullptr);
      break;
    case KeyKind::ESC: cancelled = true; break;
    case KeyKind::LEFT:
      if (*focus == LOGIN_SERVER) *server_idx = std::max(0, *server_idx - 1);
      break;
    case KeyKind::RIGHT:
      // The outer max covers an empty server list: min(-1, index + 1) would give -1, and the index
      // becomes 0 instead.
      if (*focus == LOGIN_SERVER)
        *server_idx = std::max(0, std::min(static_cast<int>(server_list.size()) - 1, *server_idx + 1));
      break;
    case KeyKind::UP: *focus = std::max(0, *focus - 1); break;
    case KeyKind::DOWN: *focus = std::min(static_cast<int>(LOGIN_ENTER), *focus + 1); break;
    case KeyKind::ENTER:
      // Enter leaves a text field only once it is filled. The server line always lets it pass, and
      // the last line submits only when name, account and password are all present.
      if ((*focus == LOGIN_NAME && !name.empty()) || (*focus == LOGIN_ACCOUNT && !account->empty()) ||
          (*focus == LOGIN_PASSWORD && !password.empty()) || *focus == LOGIN_SERVER) {
        ++*focus;
      } else if (*focus == LOGIN_ENTER && complete()) {
        submitted = true;
      }
      break;
    case KeyKind::OTHER: break;
  }
}

// The horizontal position is ignored, so a line reacts across its whole width. With the origin at
// 0 and a line height of 20, the password line covers y 345 to 364, and the last line, set 10
// pixels lower, covers 395 to 414.
void LoginForm::click(const IntroArt& art, int x, int y, bool released) {
  (void)x;
  const int lh = art.line_height();
  for (int field = LOGIN_NAME; field <= LOGIN_ENTER; ++field) {
    const int top = art.origin_y() + 305 + field * lh + (field == LOGIN_ENTER ? 10 : 0);
    if (!inside(y, top, top + lh)) continue;
    *focus = field;
    // A press merely moves the focus; submitting waits for the release over the last line.
    if (released && field == LOGIN_ENTER && complete()) submitted = true;
    return;
  }
}

bool LoginForm::focus_selected() const {
  switch (*focus) {
    case LOGIN_NAME: return name_selected;
    // The account's flag belongs to the caller and may be null, which counts as not selected.
    case LOGIN_ACCOUNT: return account_selected && *account_selected;
    case LOGIN_PASSWORD: return password_selected;
    default: return false;
  }
}

void LoginForm::draw(const IntroArt& art) const {
  display().intro_drawing().draw_login_form(art, *focus, name, *account, password, server_name(*server_idx),
                                            focus_selected());
}

void LoginForm::submit() {
  // The name must be set before save_choice, which writes the settings out.
  client_config.set("name", name);
  save_choice(*account, password);
}

// ---- The creation form.

std::vector<int> CreationForm::classes() const {
  // class_pos indexes this filtered list, not the race's own, so code that uses the position has
  // to go through this method. An unknown race gives an empty list.
  std::vector<int> list;
  const race_struct* r = sc.get_race(race);
  if (!r) return list;
  // A class number the class table does not hold cannot be shown: it is passed over.
  for (int16_t c : r->classes)
    if (c >= 0 && c < sc.max_classes()) list.push_back(c);
  return list;
}

// The result points into the race's own data and is null for an unknown race. Any gender other
// than 'M' takes the female list.
const std::vector<int>* CreationForm::avatars() const {
  const race_struct* r = sc.get_race(race);
  if (!r) return nullptr;
  return gender == 'M' ? &r->male_tiles : &r->female_tiles;
}

bool CreationForm::prepare() {
  if (race < 0 || race >= sc.max_races()) race = 0;
  // Without this return the race looked up next could be null and would be dereferenced.
  if (sc.max_races() == 0) return false;
  const race_struct* r = sc.get_race(race);
  if (avatar == -1 && !r->male_tiles.empty()) avatar = r->male_tiles.front();
  const std::vector<int> list = classes();
  // -1 marks a class not chosen yet. It is settled before the search below, so that class_pos
  // matches it.
  if (cls == -1 && !list.empty()) cls = static_cast<short>(list.front());
  // The form opens on the choices made before (a second character): Left and Right step
  // from those, not from the lists' first entries.
  const auto at_class = std::find(list.begin(), list.end(), cls);
  class_pos = at_class == list.end() ? 0 : static_cast<int>(at_class - list.begin());
  const std::vector<int>* looks = avatars();
  const auto at_avatar = looks ? std::find(looks->begin(), looks->end(), avatar) : std::vector<int>::const_iterator();
  // The null test has to come first: without a list, at_avatar is a default iterator that must not
  // be compared.
  avatar_pos = !looks || at_avatar == looks->end() ? 0 : static_cast<int>(at_avatar - looks->begin());
  return true;
}

void CreationForm::step_server(int by, bool wrap) {
  const int n = static_cast<int>(server_list.size());
  // An empty list would mean a division by zero when wrapping and a reversed range for clamp.
  if (n == 0) return;
  server_idx = wrap ? ((server_idx + by) % n + n) % n : std::clamp(server_idx + by, 0, n - 1);
}

void CreationForm::toggle_gender() {
  // The gender changes first because avatars() picks its list by it. If that list is empty, the
  // old avatar stays.
  gender = gender == 'M' ? 'F' : 'M';
  const std::vector<int>* list = avatars();
  if (list && !list->empty()) avatar = list->front();
  avatar_pos = 0;
}

void CreationForm::step_race(int by) {
  const int n = sc.max_races();
  if (n == 0) return;
  int r = race;
  bool found = false;
  // Race numbers without a key are skipped. At most n steps are made, and the last returns to the
  // starting race, so the search ends even if no other race exists.
  for (int i = 0; i < n && !found; ++i) {
    // Adding n keeps the remainder from being negative: with 5 races, Left from race 0 gives (-1 +
    // 5) % 5 = 4.
    r = ((r + by) % n + n) % n;
    found = sc.get_race_key(static_cast<int16_t>(r));
  }
  if (!found) return;
  race = static_cast<short>(r);
  // In a table of one race the step lands on the same race, so the avatar already picked is kept.
  if (n > 1) {
    const std::vector<int>* list = avatars();
    if (list && !list->empty()) avatar = list->front();
    avatar_pos = 0;
  }
  const std::vector<int> list = classes();
  const auto at = std::find(list.begin(), list.end(), cls);
  // A class the new race also allows is kept, though its position may differ; otherwise the first
  // one is taken, or -1 if there is none.
  if (at != list.end()) {
    class_pos = static_cast<int>(at - list.begin());
  } else {
    cls = list.empty() ? static_cast<short>(-1) : static_cast<short>(list.front());
    class_pos = 0;
  }
}

void CreationForm::step_class(int by) {
  const std::vector<int> list = classes();
  if (list.empty()) return;
  const int n = static_cast<int>(list.size());
  // Wraps both ways: with 3 classes, Left from position 0 gives position 2.
  class_pos = ((class_pos + by) % n + n) % n;
  cls = static_cast<short>(list[static_cast<size_t>(class_pos)]);
}

void CreationForm::step_avatar(int by) {
  const std::vector<int>* list = avatars();
  if (!list || list->empty()) return;
  const int n = static_cast<int>(list->size());
  avatar_pos = ((avatar_pos + by) % n + n) % n;
  avatar = (*list)[static_cast<size_t>(avatar_pos)];
}

void CreationForm::key(int key) {
  const int c = key_char(key);
  const KeyKind kind = kind_of(key);
  const int step = kind == KeyKind::LEFT ? -1 : 1;
  switch (kind) {
    case KeyKind::TEXT:
      if (focus == CREATE_ACCOUNT) type_into(account, account_selected, c, ACCOUNT_MAX);
      if (focus == CREATE_PASSWORD) type_into(password, &password_selected, c, PASSWORD_MAX);
      // The new name takes letters only and has no selected state, so typing always adds to it.
      if (focus == CREATE_NAME && is_letter(c)) append(name, c, NEW_NAME_MAX);
      break;
    case KeyKind::BACKSPACE:
      if (focus == CREATE_ACCOUNT) erase_in(account, account_selected);
      if (focus == CREATE_PASSWORD) erase_in(password, &password_selected);
      if (focus == CREATE_NAME) erase_last(name);
      break;
    case KeyKind::ESC: cancelled = true; break;
    case KeyKind::UP: focus = std::max(0, focus - 1); break;
    case KeyKind::DOWN: focus = std::min(static_cast<int>(CREATE_ENTER), focus + 1); break;
    case KeyKind::ENTER:
      // Unlike the login form, Enter moves on from empty fields too; completeness is checked only
      // on the last line.
      if (focus < CREATE_ENTER) ++focus;
      else if (complete()) submitted = true;
      break;
    case KeyKind::LEFT:
    case KeyKind::RIGHT:
      switch (focus) {
        case CREATE_SERVER: step_server(step, false); break;
        case CREATE_GENDER: toggle_gender(); break;
        case CREATE_RACE: step_race(step); break;
        case CREATE_CLASS: step_class(step); break;
        case CREATE_AVATAR: step_avatar(step); break;
        default: break;
      }
      break;
    case KeyKind::OTHER: break;
  }
}

void CreationForm::click(const IntroArt& art, int x, int y) {
  if (!art.back) return;
  // Twice the origin plus the area's size gives back the buffer's size. On a 1024 x 768 buffer the
  // origin is (192, 144), so x0 is 112 and y0 is 84 + 360 = 444.
  const int x0 = (art.origin_x() * 2 + INTRO_W - 800) / 2;  // the form laid out for 800 x 600
  const int y0 = (art.origin_y() * 2 + INTRO_H - 600) / 2 + 360;
  // The range test is needed because division truncates towards zero: 5 pixels above the form, -5
  // / 19 would count as row 0.
  const int row = inside(y, y0, y0 + 4 * 19) ? (y - y0) / 19 : -1;
  if (row == CREATE_SERVER && inside(x, x0 + 330, x0 + 416)) {
    step_server(1, true);
    return;
  }
  if (inside(x, x0 + 548, x0 + 634)) {
    if (row == 0) toggle_gender();
    if (row == 1) step_race(1);
    if (row == 2) step_class(1);
    // The avatar's button is taller than a row: it starts where row 3 does, at 57, and runs on to
    // 109, below the last row.
    if (inside(y, y0 + 57, y0 + 109)) step_avatar(1);
    // The three upper buttons leave the focus alone. A click on the avatar's button within row 3
    // goes on and moves the focus to 4 + 3, CREATE_AVATAR.
    if (row >= 0 && row <= 2) return;
  }
  if (row >= 0 && inside(x, x0 + 168, x0 + 414)) focus = row;
  if (row >= 0 && inside(x, x0 + 459, x0 + 705)) focus = CREATE_GENDER + row;
  // The submit line is tested by height alone, at any x.
  if (inside(y, y0 + 128, y0 + 148) && complete()) submitted = true;
}

void CreationForm::draw(const IntroArt& art) const {
  CreationFormView view;
  view.account = account;
  view.password = password;
  view.name = name;
  view.server = server_name(server_idx);
  view.gender = gender;
  view.race = race;
  view.cls = cls;
  view.avatar = avatar;
  view.selected = (focus == CREATE_ACCOUNT && account_selected && *account_selected) ||
                  (focus == CREATE_PASSWORD && password_selected);
  display().intro_drawing().draw_creation_form(art, focus, view);
}

void CreationForm::submit() { save_choice(account, password); }
