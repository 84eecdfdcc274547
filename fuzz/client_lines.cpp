// What the client reads from its server and its server list: arbitrary bytes through the
// server list reader and the readers of the login's lines (the reply with a refusal's
// reason, "INIT", the settings, status, skills, health, hot key, spell binding and
// known-spells lines). The first byte picks the reader. Nothing may crash or trip a sanitizer, and what is read must be in range.
#include <cstdint>
#include <string>

#include "client/initial_state.h"
#include "client/login.h"
#include "client/server_list.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/log.h"
#include "common/program.h"
#include "world/creatures/player.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  program_kind = PROGRAM_CLIENT;
  log_file_name = "/dev/null";
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  // More skills than the lists hold: a skills line must still stay inside them.
  sc.skills.assign(MAX_SKILLS + 20, skill_struct());
  spells.rows.assign(64, spell_struct());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string line(reinterpret_cast<const char*>(data) + 1, size - 1);
  static Player p;
  switch (data[0] % 10) {
    case 0:
      for (const server_entry& e : parse_server_list(line))
        if (e.port < 1 || e.port > 65535 || e.host.find(':') != std::string::npos) __builtin_trap();
      break;
    case 1: {
      InitLine init;
      if (parse_init_line(line, init) && init.name.size() > 1000) __builtin_trap();
      break;
    }
    case 2: {
      SettingsLine s;
      parse_settings_line(line, s);
      break;
    }
    case 3: {
      int x = 0, y = 0;
      p.read_stats_line(line, data[0] & 16, &x, &y);
      break;
    }
    case 4:
      p.read_skills_string(line, data[0] & 16);
      break;
    case 5:
      read_hotkey_line(line, p.item_binds);
      break;
    case 6:
      read_spell_binds(line, p.spell_binds);
      break;
    case 7:
      p.unlearn_spells();
      learn_known_spells(line, p);
      if (p.known_spells.size() > spells.rows.size()) __builtin_trap();
      break;
    case 8:
      p.read_health_line(line);
      break;
    case 9: {
      std::string reply = line;
      const std::string reason = take_creation_reason(reply);
      if (reason.size() > MOST_REASON_BYTES) __builtin_trap();
      for (unsigned char c : reason)
        if (c < 32) __builtin_trap();
      break;
    }
  }
  return 0;
}
