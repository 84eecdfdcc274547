// The bundled world's files and configuration: every shared data file is present, the
// three configuration files load silently, and every key the rules read is set with a
// value of the kind the rules expect.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/strings.h"
#include "platform/directory.h"
#include "tests/common/temp_dir.h"
#include "world_fixture.h"

namespace {

// Returns the pieces that split() appends to its output vector, so a caller can loop over them or
// use them in an initializer without declaring a vector first. The server list is cut at ":" this
// way, and the starting inventories first at ":" and then at "x".
std::vector<std::string> fields(const std::string& text, const char* sep) {
  std::vector<std::string> out;
  split(text, sep, out);
  return out;
}

// The 21 files that client and server must hold in the same version, in wire order.
const char* const kSharedFiles[] = {
    "dat/tiles.txt",    "dat/mtiles.txt",    "dat/misc.txt",       "dat/weapons.txt",
    "dat/wearable.txt", "dat/named.txt",     "dat/other.txt",      "dat/spells.txt",
    "dat/common.cfg",   "dat/skills.txt",    "dat/classes.txt",    "dat/food.txt",
    "dat/races.txt",    "dat/materials.txt", "dat/mounts.txt",     "dat/buffs.txt",
    "dat/mobnames.txt", "dat/crops.txt",     "dat/serverlist.txt", "dat/underneath.txt",
    "dat/cards.txt"};

// Checks presence, not content. The paths are relative, so they are looked up from the working
// directory in force while the test runs. The checks are EXPECTs, so one run names each missing
// file instead of stopping at the first.
TEST_F(WorldFolder, HoldsEverySharedDataFileAndTheServerFiles) {
  for (const char* f : kSharedFiles) EXPECT_TRUE(platform::file_exists(f)) << f;
  // These are not in kSharedFiles: the two configuration files at the top of the folder and the
  // files under etc and sdat. dat/common.cfg is already covered by the shared list.
  for (const char* f : {"server.cfg", "client.cfg", "etc/vars.txt", "etc/passwd.txt",
                        "etc/accounts.txt", "etc/crops.txt", "sdat/banned.txt", "sdat/gms.txt",
                        "sdat/dms.txt"})
    EXPECT_TRUE(platform::file_exists(f)) << f;
}

// How strictly reads_as() judges a value. Int is decimal, Hex is bare digits without sign or "0x",
// Flag must come to 0 or 1, and Text must not be empty. Any accepts whatever stands there, even
// nothing, but the key itself must still be in its file.
enum class Kind { Int, Hex, Float, Flag, Text, Any };
// The values index the array of loaded files in the key test below, so their order must match that
// array: Server is 0, Common 1, Client 2. The enum is unscoped so that it converts to an index by
// itself.
enum File { Server, Common, Client };

// One row of the key table. File and key identify a setting together, because a name may occur in
// two files with different demands: "dm_passwd" is Any in the server's file but Text in the
// client's.
struct KeyRule {
  File file;
  const char* key;
  Kind kind;
};

// Every configuration key the rules read, with the file it lives in and how it is read.
// Keys built from a name (si_, weapon_delay_, enchant_, starting_inv_, schoolcolor,
// disable_keymap_, family_) are listed with the names this world uses.
const KeyRule kKeys[] = {
    // server start-up, sessions and accounts
    {Server, "port", Kind::Int}, {Server, "server_dir_suffix", Kind::Any},
    {Server, "server_id", Kind::Text}, {Server, "delete_logfile_on_load", Kind::Flag},
    {Server, "single_player", Kind::Flag}, {Server, "spawner_kickstarts", Kind::Int},
    {Server, "trace", Kind::Flag}, {Server, "trace_password", Kind::Any},
    {Server, "db_password", Kind::Any}, {Server, "dm_passwd", Kind::Any},
    {Server, "private_database", Kind::Flag}, {Server, "private_database_password", Kind::Any},
    {Server, "dm_only", Kind::Flag}, {Server, "disable_creation", Kind::Flag},
    {Server, "log_budget_keys", Kind::Int},
    {Server, "ban_file_path", Kind::Text}, {Server, "passwd_file", Kind::Any},
    {Server, "scripts2", Kind::Any}, {Server, "jail", Kind::Text},
    // character rules
    {Server, "player_levels", Kind::Flag}, {Server, "permanent_death", Kind::Flag},
    {Server, "disable_level_req", Kind::Flag}, {Server, "max_level", Kind::Int},
    {Server, "stat_value", Kind::Float}, {Server, "start_level", Kind::Int},
    {Server, "reset_level", Kind::Int}, {Server, "reset_player_time", Kind::Int},
    {Server, "delete_random_maps_on_new_player", Kind::Flag},
    {Server, "dungeon_flying", Kind::Flag}, {Server, "level_up_orbs", Kind::Int},
    {Server, "fast_level_up", Kind::Flag}, {Server, "remort", Kind::Int},
    {Server, "enable_remort", Kind::Flag}, {Server, "stat_cap", Kind::Int},
    {Server, "selective_cap", Kind::Flag}, {Server, "skill_cap", Kind::Int},
    {Server, "class_cap", Kind::Int}, {Server, "minimum_stat_value", Kind::Float},
    {Server, "stats_cap_skills", Kind::Flag}, {Server, "skill_points_per_level", Kind::Int},
    {Server, "max_training", Kind::Int}, {Server, "xp_multiplier", Kind::Int},
    {Server, "skill_multiplier", Kind::Int}, {Server, "stat_multiplier", Kind::Int},
    {Server, "max_skill_increase", Kind::Float}, {Server, "subscription_bonus_xp", Kind::Int},
    {Server, "boss_xp_multiplier", Kind::Int}, {Server, "danger_xp_multiplier", Kind::Int},
    {Server, "max_monster_level", Kind::Int}, {Server, "xp_from_pet", Kind::Float},
    {Server, "xp_from_summon", Kind::Float}, {Server, "lotl_gets_xp", Kind::Flag},
    {Server, "gold_for_xp", Kind::Int}, {Server, "starting_inv_common", Kind::Text},
    {Server, "starting_inv_Warrior", Kind::Text}, {Server, "starting_inv_Mage", Kind::Text},
    {Server, "starting_inv_Rogue", Kind::Text}, {Server, "starting_inv_Ranger", Kind::Text},
    // player versus player
    {Server, "enforced_pvp", Kind::Flag}, {Server, "enforced_pvp_min_level", Kind::Int},
    {Server, "enforced_lotl", Kind::Flag}, {Server, "pvp_level", Kind::Int},
    {Server, "pvp_cooloff", Kind::Int}, {Server, "griefer_crim_time", Kind::Int},
    {Server, "newbie_protection", Kind::Int}, {Server, "dm_takes_damage", Kind::Flag},
    {Server, "drop_gold_level", Kind::Int}, {Server, "show_deaths", Kind::Flag},
    {Server, "resurrection_sickness", Kind::Int}, {Server, "no_fast_res", Kind::Flag},
    // combat and spells named by the rules
    {Server, "parry", Kind::Int}, {Server, "parry_weapon_skill", Kind::Text},
    {Server, "tactics_class", Kind::Text}, {Server, "bash_rand", Kind::Int},
    {Server, "spell_backstab", Kind::Text}, {Server, "spell_bash", Kind::Text},
    {Server, "spell_heal", Kind::Text}, {Server, "spell_heal_friend", Kind::Text},
    {Server, "spell_kill", Kind::Text}, {Server, "spell_recall", Kind::Text},
    {Server, "spell_resurrect", Kind::Text}, {Server, "family_1", Kind::Text},
    // per-second rules
    {Server, "hp_regen_rate", Kind::Float}, {Server, "mana_regen_rate", Kind::Float},
    {Server, "min_poison", Kind::Int}, {Server, "cure_poison_chance", Kind::Int},
    // monsters and spawning
    {Server, "global_spawn_rate", Kind::Int}, {Server, "phase_beast_rarity", Kind::Int},
    {Server, "always_spawn", Kind::Flag}, {Server, "show_bosses", Kind::Flag},
    {Server, "hide_boss_name", Kind::Flag}, {Server, "boss_rarity", Kind::Int},
    {Server, "max_summon_slots", Kind::Int}, {Server, "evolve_level", Kind::Int},
    {Server, "bond_time", Kind::Int}, {Server, "bcode_container", Kind::Hex},
    {Server, "bcode_merchant", Kind::Hex}, {Server, "bcode_zombie", Kind::Hex},
    {Server, "bcode_gm", Kind::Hex}, {Server, "bcode_ambush_digging", Kind::Hex},
    {Server, "bcode_red", Kind::Hex}, {Server, "bcode_blue", Kind::Hex},
    {Server, "bcode_torch", Kind::Hex},
    // levels
    {Server, "default_bind_level", Kind::Int}, {Server, "default_vampire_bind_level", Kind::Int},
    {Server, "default_tp_level", Kind::Int}, {Server, "midnight_tp", Kind::Int},
    {Server, "continent_level", Kind::Int}, {Server, "maps_with_ore", Kind::Any},
    {Server, "relock_time", Kind::Int}, {Server, "decay_time", Kind::Int},
    {Server, "fast_decay", Kind::Flag}, {Server, "temp_map_time", Kind::Int},
    {Server, "randtilepairs", Kind::Text},
    // items and houses
    {Server, "tool_breakage_rate", Kind::Int}, {Server, "wand_breakage_rate", Kind::Int},
    {Server, "immovable_statues", Kind::Flag}, {Server, "disable_housing", Kind::Flag},
    {Server, "no_selling", Kind::Flag},

    // shared settings
    {Common, "game_name", Kind::Text}, {Common, "class_label", Kind::Text},
    {Common, "race_label", Kind::Text}, {Common, "currency", Kind::Text},
    {Common, "currency_long", Kind::Text}, {Common, "currency_long_single", Kind::Text},
    {Common, "c1", Kind::Hex}, {Common, "c2", Kind::Hex},
    {Common, "stats", Kind::Text}, {Common, "stat_keys", Kind::Text},
    {Common, "skill_SK_UNARMED", Kind::Int}, {Common, "skill_SK_TACTICS", Kind::Int},
    {Common, "skill_SK_ARMOUR_HEAVY", Kind::Int}, {Common, "skill_SK_ARMOUR_MEDIUM", Kind::Int},
    {Common, "skill_SK_ARMOUR_LIGHT", Kind::Int},
    {Common, "skill_SK_ARMOUR_UNARMOURED", Kind::Int},
    {Common, "skill_SK_NECROMANCY", Kind::Int}, {Common, "skill_SK_ENCHANTING", Kind::Int},
    {Common, "skill_SK_MEDITATION", Kind::Int}, {Common, "skill_SK_HEALING", Kind::Int},
    {Common, "skill_SK_ITEM_LORE", Kind::Int}, {Common, "skill_SK_STEALTH", Kind::Int},
    {Common, "skill_SK_LOCKPICKING", Kind::Int}, {Common, "skill_SK_TRAPS", Kind::Int},
    {Common, "skill_SK_TAMING", Kind::Int}, {Common, "skill_SK_CARTOGRAPHY", Kind::Int},
    {Common, "block_skill", Kind::Text}, {Common, "dual_wield_skill", Kind::Text},
    {Common, "si_swords", Kind::Float}, {Common, "si_maces", Kind::Float},
    {Common, "si_daggers", Kind::Float}, {Common, "si_archery", Kind::Float},
    {Common, "si_throwing", Kind::Float}, {Common, "si_firearms", Kind::Float},
    {Common, "si_blasters", Kind::Float}, {Common, "si_staves", Kind::Float},
    {Common, "si_unarmed", Kind::Float},
    {Common, "weapon_delay_swords", Kind::Int}, {Common, "weapon_delay_maces", Kind::Int},
    {Common, "weapon_delay_daggers", Kind::Int}, {Common, "weapon_delay_archery", Kind::Int},
    {Common, "weapon_delay_throwing", Kind::Int}, {Common, "weapon_delay_firearms", Kind::Int},
    {Common, "weapon_delay_blasters", Kind::Int}, {Common, "weapon_delay_staves", Kind::Int},
    {Common, "weapon_delay_unarmed", Kind::Int},
    {Common, "ready_weight_multiple", Kind::Int}, {Common, "thaco_increase_per_level", Kind::Int},
    {Common, "thaco_bonus_str_min_stat", Kind::Int}, {Common, "thaco_bonus_str_rate", Kind::Int},
    {Common, "thaco_bonus_dex_min_stat", Kind::Int}, {Common, "thaco_bonus_dex_rate", Kind::Int},
    {Common, "thaco_bonus_int_min_stat", Kind::Int}, {Common, "thaco_bonus_int_rate", Kind::Int},
    {Common, "combat_cooloff", Kind::Int}, {Common, "rage_bump_only_for_rage_class", Kind::Flag},
    {Common, "max_inventory", Kind::Int}, {Common, "max_banked_items", Kind::Int},
    {Common, "quest_item_start", Kind::Hex}, {Common, "quest_item_end", Kind::Hex},
    {Common, "level_req_multiplier", Kind::Float},
    {Common, "enchant_1", Kind::Hex}, {Common, "enchant_2", Kind::Hex},
    {Common, "enchant_3", Kind::Hex}, {Common, "enchant_4", Kind::Hex},
    {Common, "enchant_5", Kind::Hex}, {Common, "combined_security", Kind::Flag},
    {Common, "cast_with_words_skills", Kind::Text}, {Common, "cast_with_words", Kind::Flag},
    {Common, "staff_schools", Kind::Text}, {Common, "staff_mana_discount", Kind::Float},
    {Common, "spell_levels", Kind::Flag}, {Common, "spell_skill_bracket", Kind::Float},
    {Common, "casting_failure", Kind::Flag},
    {Common, "schoolcolorf", Kind::Hex}, {Common, "schoolcolor10", Kind::Hex},
    {Common, "schoolcolor11", Kind::Hex}, {Common, "schoolcolor12", Kind::Hex},
    {Common, "schoolcolor1b", Kind::Hex}, {Common, "schoolcolor1d", Kind::Hex},
    {Common, "schoolcolor1e", Kind::Hex}, {Common, "schoolcolor1f", Kind::Hex},
    {Common, "bcode_dead", Kind::Hex}, {Common, "bcode_hallucinating", Kind::Hex},
    {Common, "bcode_hexed", Kind::Hex}, {Common, "bcode_lycan", Kind::Hex},
    {Common, "bcode_lycan_vamp", Kind::Hex}, {Common, "turn_based", Kind::Flag},
    {Common, "old_style_classes", Kind::Flag}, {Common, "disable_keymap_18", Kind::Flag},
    {Common, "disable_keymap_23", Kind::Flag}, {Common, "scramble_key", Kind::Text},

    // client settings
    {Client, "patched", Kind::Flag}, {Client, "version", Kind::Text},
    {Client, "server", Kind::Text}, {Client, "port", Kind::Int},
    {Client, "server_idx", Kind::Int}, {Client, "dont_spawn_server", Kind::Flag},
    {Client, "account", Kind::Any}, {Client, "name", Kind::Any}, {Client, "passwd", Kind::Any},
    {Client, "savepasswd", Kind::Flag}, {Client, "dm", Kind::Flag},
    {Client, "dm_passwd", Kind::Text}, {Client, "hide_dm_logon", Kind::Flag},
    {Client, "res_x", Kind::Int}, {Client, "res_y", Kind::Int}, {Client, "fullscreen", Kind::Flag},
    {Client, "multicore", Kind::Flag}, {Client, "color_depth", Kind::Int},
    {Client, "tiles32", Kind::Flag}, {Client, "remove_border", Kind::Flag},
    {Client, "old_lighting", Kind::Flag}, {Client, "smooth_scaling", Kind::Flag},
    {Client, "smooth_scrolling", Kind::Flag}, {Client, "show_threat", Kind::Flag},
    {Client, "dont_show_quake", Kind::Flag}, {Client, "fps", Kind::Flag},
    {Client, "no_fps_limit", Kind::Flag}, {Client, "hide_bar", Kind::Flag},
    {Client, "hide_status_icons", Kind::Flag}, {Client, "no_shadows", Kind::Flag},
    {Client, "disable_grey_areas", Kind::Flag}, {Client, "large_crosshair", Kind::Flag},
    {Client, "large_statbox", Kind::Flag}, {Client, "large_message_font", Kind::Flag},
    {Client, "boxr", Kind::Int}, {Client, "boxg", Kind::Int}, {Client, "boxb", Kind::Int},
    {Client, "music", Kind::Flag}, {Client, "music_volume", Kind::Int},
    {Client, "volume", Kind::Int}, {Client, "mute", Kind::Flag},
    {Client, "no_background_sounds", Kind::Flag}, {Client, "turn_delay", Kind::Int},
    {Client, "disable_mouse", Kind::Flag}, {Client, "rage_bar", Kind::Int},
    {Client, "target_type", Kind::Int}, {Client, "hide_combat_messages", Kind::Flag},
    {Client, "no_block_msg", Kind::Flag}, {Client, "no_splat_numbers", Kind::Flag},
    {Client, "no_attack_anims", Kind::Flag}, {Client, "right_click_context", Kind::Flag},
    {Client, "spell_queueing", Kind::Flag}, {Client, "hide_spell_cooloff", Kind::Flag},
    {Client, "disable_hotbar", Kind::Flag}, {Client, "hotbar_top", Kind::Flag},
    {Client, "swap_get_keys", Kind::Flag}, {Client, "inv_search", Kind::Flag},
    {Client, "log_chat", Kind::Flag}, {Client, "disable_help_messages", Kind::Flag},
    {Client, "old_style_skills", Kind::Flag}, {Client, "old_shift_func", Kind::Flag},
    {Client, "old_ctrl_func", Kind::Flag}, {Client, "old_alt_func", Kind::Flag},
    {Client, "block_dm", Kind::Flag}, {Client, "no_share", Kind::Flag},
    {Client, "dir_msg", Kind::Flag}, {Client, "trace", Kind::Flag},
    {Client, "trace_password", Kind::Any},
};

// Whether the whole text is a number of the kind (surrounding blanks are not allowed:
// the configuration reader keeps them as part of the value).
bool reads_as(const std::string& v, Kind kind) {
  // The order of these three tests matters. Any must return before emptiness is looked at, and
  // Text asks for nothing more than a character. The numeric kinds must refuse an empty value
  // here, because strtol() on one leaves end at the terminating zero and the last line of the
  // function would take that for a number read to its end.
  if (kind == Kind::Any) return true;
  if (kind == Kind::Text) return !v.empty();
  if (v.empty()) return false;
  char* end = nullptr;
  // The strto functions set errno on a range error but do not clear it on success, so an old error
  // from some earlier call would otherwise make a good number fail.
  errno = 0;
  switch (kind) {
    // The number itself is thrown away; what counts is where end stops. For "12a" it stops at the
    // "a", so the closing check refuses the value.
    case Kind::Int: std::strtol(v.c_str(), &end, 10); break;
    case Kind::Flag: {
      long n = std::strtol(v.c_str(), &end, 10);
      // This looks at the number alone. A word such as "yes" converts to 0 and gets past this
      // line; it is the closing check that refuses it, since end still points at the "y".
      if (n != 0 && n != 1) return false;
      break;
    }
    case Kind::Hex:
      // strtoul() would take these forms without complaint: "-1" wraps round to the largest
      // unsigned value and "0x1f" reads as 1f. They are refused beforehand because the files write
      // bare digits, such as "1f".
      if (v[0] == '-' || v[0] == '+' || (v.size() > 1 && v[1] == 'x')) return false;
      std::strtoul(v.c_str(), &end, 16);
      break;
    // Whole numbers pass as well as fractions, so "2" is as good as "0.5" for a Float key.
    case Kind::Float: std::strtod(v.c_str(), &end); break;
    // Any and Text have returned above, so no kind in use arrives here. A kind added to the enum
    // without a case of its own is refused until it gets one.
    default: return false;
  }
  // Two things make a number good: it did not overflow or underflow its type (errno), and the
  // conversion used the text up to its terminating zero.
  return errno == 0 && end && *end == '\0';
}

TEST_F(WorldFolder, ConfigurationFilesLoadSilentlyAndSetEveryKeyWithItsKind) {
  // Must stay in the order of enum File, since a rule picks its file by files[r.file]. Swapping
  // two entries would look the keys up in the wrong file.
  Config files[3] = {Config("server.cfg"), Config("dat/common.cfg"), Config("client.cfg")};
  // A file that fails to load ends the test here. Going on would only report a long row of missing
  // keys that hides the real cause.
  for (Config& c : files) ASSERT_EQ(0, c.load()) << c.get_file_name();
  // Asked after the three loads, so that a complaint about one of the files counts as a failure
  // even where load() returned 0.
  EXPECT_EQ("", loader_output());
  for (const KeyRule& r : kKeys) {
    const Config& c = files[r.file];
    const std::string* v = c.find(r.key);
    // find() gives a null pointer for a key that is not there, which tells a missing key from one
    // set to nothing. An Any key may be empty but not missing. The continue keeps *v from being
    // read through null and lets the loop go on to report the other keys.
    if (!v) {
      ADD_FAILURE() << c.get_file_name() << " lacks " << r.key;
      continue;
    }
    EXPECT_TRUE(reads_as(*v, r.kind)) << c.get_file_name() << ": " << r.key << "=" << *v;
  }
}

// Follows the client's way to the server on this computer: client.cfg must name localhost and the
// same port as server.cfg, and the server list must offer that pair too. The three places have to
// agree, so a port changed in one of them alone fails here.
TEST_F(WorldFolder, ClientFindsTheLocalServerItsConfigurationNames) {
  Config server("server.cfg"), client("client.cfg");
  ASSERT_EQ(0, server.load());
  ASSERT_EQ(0, client.load());
  EXPECT_TRUE(client.is_true("patched"));
  EXPECT_EQ("localhost", client.get("server"));
  EXPECT_EQ(server.get_int("port"), client.get_int("port"));
  // dat/serverlist.txt: display name, host and port separated by ':', one server a line.
  std::ifstream in("dat/serverlist.txt");
  // If the list cannot be opened, the loop below does not run, local stays false, and the last
  // expectation fails, so a missing file is not passed over.
  std::string line;
  bool local = false;
  while (std::getline(in, line)) {
    std::vector<std::string> f = fields(line, ":");
    // Guards f[1] and f[2] below, and also holds the file to its format: a blank line or a note
    // without two colons fails the test.
    ASSERT_EQ(3u, f.size()) << line;
    // For "Demo world (this computer):localhost:5101" f[1] is "localhost" and f[2] is "5101",
    // which matches when server.cfg says port=5101. Other servers may be listed as well; one
    // matching line is enough.
    if (f[1] == "localhost" && std::atoi(f[2].c_str()) == server.get_int("port")) local = true;
  }
  EXPECT_TRUE(local);
}

// The port is written once, in server.cfg: the build writes it into the server list and the
// client's settings, and a port that is no port stops the build.
TEST(PortFiles, TheListAndTheClientTakeThePortOfServerCfg) {
  // One folder serves all the cases, so each round has to write its own server.cfg and clear away
  // the list left by the round before.
  TempDir dir;
  struct Case {
    const char* server_cfg;
    const char* port;  // "" when the build must stop
  };
  // The two good cases show that the port is found on the first line or a later one. The others
  // must stop the build: 70000 is above 65535, the highest port number; 0 is no port to connect
  // to; then a file that names no port, and one that names two.
  const Case cases[] = {{"port=5101\n", "5101"}, {"x=1\nport=80\n", "80"}, {"port=70000\n", ""},
                        {"port=0\n", ""},        {"x=1\n", ""},            {"port=1\nport=2\n", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server_cfg);
    // The stream is a temporary, so it is closed and its text written out at the end of this
    // statement, before the command below reads the file.
    std::ofstream(dir.file("server.cfg")) << c.server_cfg;
    // Without this, a list left by the case before could be taken for this one's output. Removing
    // a file that is not there is no error, so the first round passes too.
    std::filesystem::remove(dir.file("list.txt"));
    // The single quotes keep paths with blanks whole in the shell. CMake wants the -D settings
    // ahead of -P, or the script does not see them. Error output is dropped because four of the
    // cases are meant to fail.
    const std::string command = std::string("'") + DREL_CMAKE + "' -DSERVER_CFG='" + dir.file("server.cfg") +
                                "' -DIN='" + DREL_GAME_SOURCE_DIR + "/dat/serverlist.txt' -DOUT='" +
                                dir.file("list.txt") + "' -P '" + DREL_GAME_SOURCE_DIR + "/fill_port.cmake' 2>/dev/null";
    const bool builds = *c.port != 0;
    // Compares success with success rather than one exit status with another, so the failing cases
    // do not depend on the particular non-zero status that comes back.
    EXPECT_EQ(builds, std::system(command.c_str()) == 0);
    // The whole file is compared, so the script may change nothing but the port: for port=80 the
    // list must be exactly "Demo world (this computer):localhost:80" and a line end. Nothing is
    // asked of the output when the build stops.
    if (builds) EXPECT_EQ(std::string("Demo world (this computer):localhost:") + c.port + "\n", slurp(dir.file("list.txt")));
  }
}

// The bundled text with its dungeon masters' password line holding the word.
std::string with_dm_password(std::string text, const std::string& word) {
  // The leading line end in the search keeps a commented line, or a longer key that ends in the
  // same letters, from matching; the + 1 then steps over it to the "d". The key must stand below
  // the first line of the text: with no match, npos + 1 wraps to 0 and the first line would be
  // replaced.
  const size_t at = text.find("\ndm_passwd=") + 1;
  // The length runs up to the line end, which stays in place. In "a=1\ndm_passwd=x\nb=2\n" at is 4
  // and the next line end is at 15, so 11 characters are replaced. On a last line without a line
  // end the length is huge, and replace() cuts it to what is left.
  return text.replace(at, text.find('\n', at) - at, "dm_passwd=" + word);
}

// The bundled settings hold no dungeon masters' password. The build writes them into a run
// folder again whenever they change, keeping the password that folder's own server.cfg
// names (its operator's, or the one its server made; the last line of it, which the server
// reads), the file then readable by its owner only; a folder that names none gets the
// bundled file as it stands.
TEST(RunFolderSettings, TheBuildKeepsTheRunFoldersOwnDmPassword) {
  const std::string bundled_file = std::string(DREL_GAME_SOURCE_DIR) + "/server.cfg";
  Config bundled(bundled_file);
  ASSERT_EQ(0, bundled.load());
  // The line must be there even though it holds no password: the expected text further down is
  // made by replacing it in the bundled file.
  ASSERT_TRUE(bundled.has_key("dm_passwd"));
  EXPECT_EQ("", bundled.get("dm_passwd"));
  // Taken as raw text, not through Config, because the output is compared whole, comments and
  // order of lines included.
  const std::string source = slurp(bundled_file);
  struct Case {
    const char* run_folder;  // its server.cfg; null: none yet
    const char* kept;
  };
  // The third password holds a semicolon, a backslash, a blank and brackets, which CMake gives a
  // meaning in lists and strings, so it shows that the script passes them through unchanged. Its
  // max_level=9 must not survive, as nothing but the password is carried over. The fourth names
  // two passwords and has no line end after the last.
  const Case cases[] = {{nullptr, ""},
                        {"port=1\ndm_passwd=\n", ""},
                        {"port=1\ndm_passwd=own;word\\x [1]\nmax_level=9\n", "own;word\\x [1]"},
                        {"dm_passwd=first\ndm_passwd=second", "second"}};
  TempDir dir;
  const std::string out = dir.file("server.cfg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run_folder ? c.run_folder : "no server.cfg yet");
    // The script's output file is also where it finds the password to keep, so the file written
    // for one case would be taken as the run folder's own in the next.
    std::filesystem::remove(out);
    if (c.run_folder) spit(out, c.run_folder);
    const std::string command = std::string("'") + DREL_CMAKE + "' -DIN='" + bundled_file + "' -DOUT='" + out +
                                "' -P '" + DREL_GAME_SOURCE_DIR + "/keep_dm_password.cmake'";
    ASSERT_EQ(0, std::system(command.c_str()));
    const std::string kept = c.kept;
    // Either way the result is the bundled text; with a password to keep, its dm_passwd line alone
    // differs.
    EXPECT_EQ(kept.empty() ? source : with_dm_password(source, kept), slurp(out));
    // The file's permissions are checked only where a password was kept.
    if (kept.empty()) continue;
    const std::filesystem::perms mode = std::filesystem::status(out).permissions();
    // Masks out the owner's bits, so mode 0600 passes while 0640 fails for letting the group read
    // the password.
    EXPECT_EQ(std::filesystem::perms::none,
              mode & (std::filesystem::perms::group_all | std::filesystem::perms::others_all));
  }
}

// An inventory is a row of entries parted by ":", each a hexadecimal code with an optional "x" and
// quantity. "1a2x5:30" gives the code 1a2 with quantity 5, then the code 30 with no quantity. As
// "x" parts code from quantity, a code cannot carry a "0x" prefix.
TEST_F(WorldFolder, StartingInventoriesAreItemsWithQuantities) {
  Config server("server.cfg");
  ASSERT_EQ(0, server.load());
  for (const char* key : {"starting_inv_common", "starting_inv_Warrior", "starting_inv_Mage",
                          "starting_inv_Rogue", "starting_inv_Ranger"}) {
    for (const std::string& entry : fields(server.get(key), ":")) {
      std::vector<std::string> p = fields(entry, "x");
      // Has to be an ASSERT, since p[0] and p[1] are read below. More than one "x" in an entry
      // gives three parts or more and fails here.
      ASSERT_TRUE(p.size() == 1 || p.size() == 2) << key << ": " << entry;
      EXPECT_TRUE(reads_as(p[0], Kind::Hex)) << key << ": " << entry;
      if (p.size() == 2) {
        // atoi() gives 0 for text that does not begin with a number, so a quantity that is a word
        // fails along with zero and negative ones.
        EXPECT_GT(std::atoi(p[1].c_str()), 0) << key << ": " << entry;
      }
    }
  }
}

}  // namespace
