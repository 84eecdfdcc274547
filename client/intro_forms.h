#pragma once
// The intro's two forms: what each key and click does to their fields, and the submit
// that stores the choice in client.cfg.
#include <string>
#include <vector>

#include "client/intro_art.h"

// The login form's fields (focus) and the creation form's.
enum LoginField { LOGIN_NAME = 0, LOGIN_ACCOUNT = 1, LOGIN_PASSWORD = 2, LOGIN_SERVER = 3, LOGIN_ENTER = 4 };
enum CreateField {
  CREATE_ACCOUNT = 0,
  CREATE_PASSWORD = 1,
  CREATE_NAME = 2,
  CREATE_SERVER = 3,
  CREATE_GENDER = 4,
  CREATE_RACE = 5,
  CREATE_CLASS = 6,
  CREATE_AVATAR = 7,
  CREATE_ENTER = 8
};
constexpr size_t LOGIN_CHARACTER_MAX = 30, ACCOUNT_MAX = 15, PASSWORD_MAX = 15, NEW_NAME_MAX = 15;

// A field the form opened with, filled from the settings, is selected: the first letter
// typed into it replaces it and Backspace clears it, so that a second player on the same
// machine types his own account over the first one's. Any edit ends the selection.
struct LoginForm {
  std::string name;      // the character to log in with
  std::string password;
  bool name_selected = false, password_selected = false;
  bool* account_selected = nullptr;  // the caller's, shared with the creation form
  std::string* account = nullptr;    // the caller's
  int* server_idx = nullptr;       // the caller's
  int* focus = nullptr;            // kept between calls
  bool submitted = false, cancelled = false;

  void key(int key);
  // The pointer at (x, y): a press on a field's line focuses it, a click on the last line
  // submits.
  void click(const IntroArt& art, int x, int y, bool released);
  void draw(const IntroArt& art) const;
  // client.cfg name and account (and passwd with savepasswd), the password for the login.
  void submit();
  bool complete() const { return !name.empty() && !account->empty() && !password.empty(); }
  // Whether the focused field is still selected.
  bool focus_selected() const;
};

struct CreationForm {
  std::string& account;
  std::string& name;
  char& gender;
  short& race;
  short& cls;
  int& avatar;
  int& server_idx;
  std::string password;
  int focus = CREATE_ACCOUNT;
  int class_pos = 0;   // in the race's list of classes
  int avatar_pos = 0;  // in the race's list of the gender's avatars
  bool submitted = false, cancelled = false;
  bool password_selected = false;    // filled from the settings (see LoginForm)
  bool* account_selected = nullptr;  // the caller's, shared with the login form

  // A race and a class the race allows, and an avatar; false when there is no race at all.
  bool prepare();
  void key(int key);
  void click(const IntroArt& art, int x, int y);
  void draw(const IntroArt& art) const;
  void submit();
  bool complete() const { return !account.empty() && !password.empty() && !name.empty(); }

  // The choices (Left and Right, the choice buttons).
  void step_server(int by, bool wrap);
  void toggle_gender();
  void step_race(int by);
  void step_class(int by);
  void step_avatar(int by);
  // The race's classes that the class table holds, and its avatars of the current gender.
  std::vector<int> classes() const;
  const std::vector<int>* avatars() const;
};
