#pragma once
// Connecting to the chosen server and logging in: the TCP connection (the user may try
// again), the server's acknowledgement, the login line, the reply, the player's state in
// ten lines and the client's checksums of the shared data files.
#include <cstddef>
#include <optional>
#include <string>

// What the play cycle hands to the login.
struct LoginRequest {
  std::string program_path;
  std::string program_name;  // the program file's name (the server writes it to its log)
  bool new_character = false;
  std::string account;
  std::string new_name;  // the new character's name; "" when logging in
  char gender = 'x';     // 'M' or 'F' for a new character
  short race = 0;
  short cls = 0;
  int avatar = 0;
  // The server is the local one beside the client: when nothing answers, the login starts
  // it (local_server.h), and failed connection attempts are repeated silently for
  // `patience_ms` before the user is asked, while a server starts or one that is stopping
  // gives way to a new one.
  bool local_server = false;
  int patience_ms = 0;
};

// The words of the login line.
struct LoginLineWords {
  std::string account, password, character;
  std::string dm_password = "x";
  std::string program_name;
  std::string machine;
  bool new_character = false;
  int avatar = 0;
  int cls = 0;
  char gender = 'x';
  int hidden = 0;
  int race = 0;
};
// The 19 blank-separated words of the login line; nothing when a word the user or the
// configuration supplied is empty or holds white space (the server would read the words
// shifted).
std::optional<std::string> build_login_line(const LoginLineWords& words);
// The program file's name as the login sends it: the path's last part, blanks as '_'.
std::string program_name_word(const std::string& program_path);

// The longest reason of a server's refusal that is shown.
inline constexpr size_t MOST_REASON_BYTES = 200;
// A server that says why it refused a new character sends the reason after "C8" and a
// blank. The reply is cut back to "C8"; the reason, a server's text, comes back as plain
// text (without its control bytes, colours among them) of at most MOST_REASON_BYTES; ""
// when none was given (the reply is then left as it came, unless it was "C8" and blanks).
std::string take_creation_reason(std::string& reply);

// 0 logged in (the connection stays open); 1 back to the intro menu (or, with exit_flag
// set, the program ends); 2 the client is too old (the server refused its version); 3
// back to the character creation form; 4 the account, password or name were refused
// (empty, or a wrong login): back to the login form, even for a start with "-s".
int connect(const LoginRequest& request);

// The handshake on an open connection: 0, 1 (the connection or the player's state
// failed, the server cannot read the character now, or a stop), 2 to 8 as the server's
// reply "C1" to "C8" says, or 9 when the account, password or character name is empty or
// holds a blank (nothing was sent). While the server says the new character is still being
// made, the reply is waited for past the usual time.
int client_init(const LoginRequest& request);

// Waits for a key, keeping the message box drawn and the music fed; the key read, or -1
// once the program is to end (the close button, SIGTERM).
int wait_for_key();
