#include "client/login.h"

#include <cctype>
#include <string_view>

#include "client/graphics_library.h"
#include "client/initial_state.h"
#include "client/level_cache.h"
#include "client/local_player.h"
#include "client/local_server.h"
#include "client/program_state.h"
#include "client/server_rules.h"
#include "client/sound.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/log.h"
#include "common/login_protocol.h"
#include "common/net/socket.h"
#include "common/field_scanner.h"
#include "common/strings.h"
#include "platform/clock.h"
#include "platform/wake_pipe.h"

namespace {

// Word 15 of the login line: a number the server does not read. Word 1 is the login's
// version (common/login_protocol.h).
constexpr unsigned LOGIN_RESERVED_WORD = 0;
// A prompt's rest: where no key can wake it, and where one can (then the longest, between
// two looks at the close button).
constexpr int KEY_WAIT_MS = 10, PROMPT_REST_MS = 100;
constexpr int RETRY_PAUSE_MS = 100;
// Where a banned player may plead his case.
#define FORUM_ADDRESS "the game's forum"

bool is_word(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (std::isspace(c)) return false;
  return true;
}

// The reply's meaning: the message shown and the handshake's result.
struct Reply {
  const char* line;
  const char* message;
  int result;
};
constexpr int WORDS_NOT_SENT = 9;  // client_init: the login's words cannot be sent

const Reply REPLIES[] = {
    {"C2", "New character name exists!", 3},
    {"C3", "Incorrect account login!", 4},
    {"C4", "Already logged in!", 5},
    {"C5", "Character not found!", 6},
    {"C6", "Requested character not linked to this account!", 6},
    {"C7", "You have been banned! You may plead your case on the forums: " FORUM_ADDRESS, 7},
    {"C8", "Character creation has been disabled on this server!", 8},
    {LOGIN_CANNOT_READ, "The server cannot read this character at the moment; try again later.", 1},
};
constexpr const char* STILL_MAKING_MESSAGE = "Your character is being made; please wait ...";

// One line of the player's state; false when it did not come.
bool receive_line(std::string& line) { return net.sckRecv(0, line, true) >= 0; }

// The ten lines after "C0" into the local player and the server's rules; 0, or 1 when a
// line did not come or did not read.
int receive_player_state() {
  TraceScope ts("client init");
  std::string line;
  InitLine init;
  if (!receive_line(line)) return 1;
  if (!parse_init_line(line, init)) {
    display().msg("Initialisation error!");
    return 1;
  }
  me.id = init.id;
  server_rules.permadeath_on = init.permadeath != 0;
  server_rules.class_cap_on = init.class_cap != 0;
  server_rules.skill_cap = init.skill_cap;
  server_rules.skill_cap_on = init.skill_cap > 0;
  server_rules.remort_step = init.remort;
  server_rules.selective_cap = init.selective_cap != 0;
  server_rules.stat_cap = init.stat_cap;
  me.name = init.name;
  me.gender = init.gender;
  me.race = init.race;
  me.cls = init.cls;
  ts.log("my id is %d - am_dm=%d", init.id, init.dm);
  ts.log("my xyz is %d %d %d", me.x, me.y, me.map_level);

  if (!receive_line(line)) return 1;
  me.read_stats_line(line, false, nullptr, nullptr);

  if (!receive_line(line)) return 1;
  FieldScanner sight_field(line);
  int sight = 0;
  if (sight_field.dec(sight).failed()) return 1;
  me.set_base_sight(sight < 0 ? 0 : sight > 32767 ? 32767 : sight);

  if (!receive_line(line)) return 1;
  SettingsLine settings;
  if (!parse_settings_line(line, settings)) return 1;
  PLAYER_LEVELS = settings.player_levels != 0;
  armour_scales_with_skill = settings.armour_scaled != 0;
  PERMADEATH = settings.permanent_death != 0;
  STAT_VALUE = settings.stat_value;
  server_rules.max_level = settings.max_level;
  server_rules.level_up_orbs = settings.level_up_orbs;
  enforced_pvp = settings.enforced_pvp != 0;
  enforced_pvp_min_level = settings.enforced_pvp_min_level;
  disable_level_req = settings.disable_level_req != 0;
  server_rules.dungeon_flying = settings.dungeon_flying != 0;

  if (!receive_line(line)) return 1;
  me.read_arms_sync(line);
  if (!receive_line(line)) return 1;
  me.read_skills_string(line, false);
  if (!receive_line(line)) return 1;
  me.read_skills_string(line, true);
  if (!receive_line(line)) return 1;
  read_hotkey_line(line, me.item_binds);
  if (!receive_line(line)) return 1;
  read_spell_binds(line, me.spell_binds);
  if (!receive_line(line)) return 1;
  learn_known_spells(line, me);

  me.dm = init.dm != 0;
  return 0;
}

// The server's reply to the login line. While it says the new character is still being
// made the client waits on (the user is told once); a stop ends the wait. False when no
// reply came.
bool receive_reply(std::string& reply) {
  bool told = false;
  for (;;) {
    if (net.sckRecv(0, reply, true) < 0) return false;
    if (reply != LOGIN_STILL_MAKING) return true;
    if (!told) {
      display().msg("%s", STILL_MAKING_MESSAGE);
      display().draw_msgs_only();
      told = true;
    }
    poll_close_button();
    if (stop_pending()) return false;
  }
}

}  // namespace

std::string take_creation_reason(std::string& reply) {
  constexpr std::string_view head = "C8 ";
  if (reply.compare(0, head.size(), head) != 0) return "";
  std::string reason = trim2(strip_control_bytes(std::string_view(reply).substr(head.size())));
  reply.resize(head.size() - 1);
  if (reason.size() > MOST_REASON_BYTES) reason.resize(MOST_REASON_BYTES);
  return reason;
}

std::string program_name_word(const std::string& program_path) {
  const size_t slash = program_path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? program_path : program_path.substr(slash + 1);
  for (char& c : name)
    if (std::isspace(static_cast<unsigned char>(c))) c = '_';
  return name.empty() ? "drel" : name;
}

std::optional<std::string> build_login_line(const LoginLineWords& w) {
  for (const std::string* word : {&w.account, &w.password, &w.character, &w.dm_password, &w.program_name, &w.machine})
    if (!is_word(*word)) return std::nullopt;
  return sprintf_to_string("C %x %s %s %s %s %s %s x x x %d %x %d %c %x 0 %d %d", LOGIN_VERSION,
                           w.account.c_str(), w.password.c_str(), w.character.c_str(), w.dm_password.c_str(),
                           w.program_name.c_str(), w.machine.c_str(), w.new_character ? 1 : 0,
                           static_cast<unsigned>(w.avatar), w.cls, w.gender, LOGIN_RESERVED_WORD, w.hidden, w.race);
}

int wait_for_key() {
  // The messages stay as they are while the prompt waits: drawn once.
  display().draw_msgs_only();
  for (;;) {
    poll_close_button();
    if (exit_flag) return -1;
    keyboard().poll();
    if (keyboard().keypressed()) return keyboard().readkey();
    sound.poll_mp3();
    // A key or the mouse ends the rest at once; a stop is seen at the next look.
    const int input = keyboard().wake_fd();
    if (input < 0)
      platform::sleep_ms(KEY_WAIT_MS);
    else
      platform::wait_readable_any({input}, PROMPT_REST_MS);
  }
}

int client_init(const LoginRequest& request) {
  TraceScope ts("client init");
  ts.log("player init");
  switch (net.getAck()) {
    case 1:
      display().msg("Server full!");
      ts.log("got nack - server full?");
      return 1;
    case -1:
      display().msg("Connection timeout!");
      ts.log("get ack returned -1 for error");
      return 1;
    case 2:
      display().msg("Connection error!");
      writelog("Connection time out or some other obscure error!\n");
      ts.log("get ack got something unexpected");
      return 1;
    default: ts.log("ok to join");
  }

  LoginLineWords words;
  words.account = request.account;
  words.password = account_password;
  words.character = request.new_character ? request.new_name : client_config.get("name");
  set_explorer(words.character);
  if (client_config.get_int("dm") != 0) words.dm_password = client_config.get("dm_passwd");
  words.program_name = request.program_name;
  words.machine = machine_id;
  words.new_character = request.new_character;
  words.avatar = request.avatar;
  words.cls = request.cls;
  words.gender = request.gender;
  words.hidden = client_config.get_int("hide_dm_logon");
  words.race = request.race;
  const std::optional<std::string> line = build_login_line(words);
  if (!line) {
    display().msg("Account, password and character name must be filled in, without blanks.");
    return WORDS_NOT_SENT;
  }
  net.sckSend(*line);

  std::string reply;
  if (!receive_reply(reply)) return 1;
  if (reply == "C1") {
    writelog("Incorrect client version.\n");
    // There is no patcher on this system: the user updates by hand.
    display().msg("Some game files are out of date! Please run patch.exe by hand from your ZYT directory! (%s)",
                  program_dir.c_str());
    return 2;
  }
  const std::string reason = take_creation_reason(reply);
  for (const Reply& r : REPLIES) {
    if (reply != r.line) continue;
    display().msg("%s", reason.empty() ? r.message : reason.c_str());
    return r.result;
  }
  if (reply != "C0") {
    display().msg("Connection closed!");
    return 1;
  }
  if (receive_player_state() != 0) return 1;
  net.sckSend(checksum_line());
  return 0;
}

int connect(const LoginRequest& request) {
  TraceScope ts("connect");
  sound.stop_music();
  intro_state = INTRO_CONNECTED;
  display().msg("%s client version %s", CLIENT_NAME, CLIENT_VERSION);
  display().msg("Allegro version %s", graphics_library_id());
  int64_t patient_until = platform::now_ms() + request.patience_ms;
  bool announced = false;
  // A local server is started at most once for each round of attempts the user asks for.
  bool start_tried = false;
  for (;;) {
    const std::string server = client_config.get("server");
    const int port = client_config.get_int("port");
    if (!announced) {
      display().msg("Connecting to %s:%d ...", server.c_str(), port);
      display().draw_msgs_only();
      announced = true;
    }
    poll_close_button();
    if (exit_flag) return 1;
    if (net.skcConnect(server, port) != 0) {
      if (request.local_server && !start_tried) {
        const LocalStart start = start_local_server_if_free();
        start_tried = start != LocalStart::FOLDER_HELD;
        if (start_tried) patient_until = start == LocalStart::STARTED ? platform::now_ms() + request.patience_ms : 0;
      }
      if (platform::now_ms() < patient_until) {
        // The local server is still starting, or another is still stopping.
        sound.poll_mp3();
        platform::sleep_ms(RETRY_PAUSE_MS);
        continue;
      }
      ts.log("could not connect to %s:%d", server.c_str(), port);
      writelog("could not connect to %s:%d", server.c_str(), port);
      display().msg("Could not connect to %s:%d", server.c_str(), port);
      display().msg("Press q to quit now or any other key to try again.");
      keyboard().clear_buffer();
      const int key = wait_for_key();
      if (key < 0 || key_char(key) == 'q' || key_scancode(key) == scan::ESC) return 1;
      announced = start_tried = false;
      continue;
    }
    display().msg("Connected.");
    display().draw_msgs_only();
    ts.log("connected");
    const int rc = client_init(request);
    if (rc != 0) net.close_connection(0);
    ts.log("Init rc %d", rc);
    if (rc == 0) return 0;
    // A login the user stopped ends without its prompt.
    poll_close_button();
    if (exit_flag) return 1;
    display().msg("Press any key ...");
    keyboard().clear_buffer();
    wait_for_key();
    if (rc == 2 || rc == 3) return rc;
    if (rc == 6) return 3;
    return rc == 4 || rc == WORDS_NOT_SENT ? 4 : 1;
  }
}
