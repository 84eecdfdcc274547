// Writing, loading and deleting player files. The reader is player_file_reader.cpp.
#include "world/creatures/player_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item_list.h"
#include "common/log.h"
#include "common/strings.h"
#include "platform/directory.h"
#include "platform/state_store.h"
#include "world/creatures/player.h"

namespace {

// Free texts (titles, the scripts' meta text) end up on one line of their own: a line
// break inside one would shift every later line and the character could not log in again.
// Trailing blanks go too, as the reader would drop them.
std::string one_line(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  // For a text of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // string is erased.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

// Values go out by position with two decimals and a colon after each one: 1.5 and 0 under "SK="
// give "SK=1.50:0.00:". The reader splits at the colons and counts, so no value may be left out.
void append_list(std::string& out, const char* key, const float* values, int count) {
  out += key;
  for (int i = 0; i < count; ++i) append_format(out, "%0.2f:", static_cast<double>(values[i]));
  out += '\n';
}

// True means refused, and the caller must stop before it builds a path. The name goes through
// one_line so that a line break in it cannot split the log entry.
bool refuse_name(const char* what, const std::string& name) {
  if (is_valid_player_name(name)) return false;
  writelog("%s: refusing the player name [%s]", what, one_line(name).c_str());
  return true;
}

// A file that is there but cannot be read now (a full table of open files, a failing
// disk) is not a missing character: the log says which file and why.
int unreadable(const std::string& path, int error) {
  writelog("Player::load: cannot read %s (%s)", path.c_str(), std::strerror(error));
  return PLAYER_FILE_UNREADABLE;
}

}  // namespace

bool is_valid_player_name(std::string_view name) {
  // With letters and digits alone a name can hold no slash or dot, so the path built from it stays
  // inside the players' folder.
  return !name.empty() && name.size() <= MAX_PLAYER_NAME_LENGTH && is_alphanumeric(name);
}

// The lookup goes from exact to loose: the exact name, then a save still waiting in the state
// store, then the folder's entries, the last two ignoring case. Without a match the exact name
// comes back, which is where a new character's file will go.
std::string player_file_path(const std::string& dir, const std::string& name) {
  std::string folder = dir;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::string file = name + ".plr";
  // The exact spelling wins when "Bob.plr" and "bob.plr" both exist, and a hit here spares listing
  // the folder.
  if (platform::state_file_exists(folder + file)) return folder + file;
  if (auto waiting = platform::waiting_state_path_ignoring_case(folder.empty() ? "." : folder, file)) return *waiting;
  const std::string wanted = to_lower(file);
  for (const std::string& entry : platform::list_directory(folder.empty() ? "." : folder))
    if (to_lower(entry) == wanted) return folder + entry;
  return folder + file;
}

// The order of the lines is a contract with PlayerFileReader, which walks its keys in one fixed
// order. A line moved or added here needs the same change there, or the character's file is
// answered as malformed.
std::string player_file_text(Player& p, const ItemList* inventory) {
  // Only the numbers written are capped; the player's own hit points and mana stay as they are.
  const int hp_out = std::min(p.hp, p.get_hp_max());
  const int mana_out = std::min<int>(p.mana, p.get_mana_max());
  // The version tells the reader how to take the skill lines: from 1200 on it cuts a
  // three-character key off each, which fits the "SK=" and "SL=" written below.
  p.version = 1200;
  std::string out;
  out.reserve(4096);
  append_format(out, "NAME=%s\n", p.name.c_str());
  append_format(out, "TAG=%" PRIx32 "\n", p.tag);
  out += "TITLE=" + one_line(p.title) + "\n";
  out += "CACHEDTITLE=" + one_line(p.cached_title) + "\n";
  out += "CDATE=" + one_line(p.cdate) + "\n";
  append_format(out, "X=%d\nY=%d\nZ=%d\n", p.x, p.y, p.map_level);
  out += "GENDER=";
  // A control byte would be lost to the reader (a CR before the line end is dropped) and
  // the character could not log in again.
  out += static_cast<unsigned char>(p.gender) < 32 ? 'M' : p.gender;
  append_format(out, "\nAGE=%d\nRACE=%d\n", p.age, p.race);
  out += "CLASS=";
  // The reader takes just the first character after "CLASS=" and looks the class up by that
  // letter.
  out += sc.get_short_classname(p.cls);
  // The avatar code passes through unsigned, so a negative one survives: -1 is written as ffffffff
  // and the reader turns it back into -1.
  append_format(out, "\nAVATAR=%x\nVERSION=%d\nHUNGER=%d\n", static_cast<unsigned>(p.code), p.version, p.hunger);
  append_format(out, "HPCUR=%d\nMANACUR=%d\n", hp_out, mana_out);
  // These three lines belong together: once the reader has taken HPBONUS it requires the other
  // two.
  append_format(out, "HPBONUS=%d\nMANABONUS=%d\nCAPBONUS=%d\n", p.permanent_hp_bonus, p.permanent_mana_bonus,
                p.class_cap_bonus);
  append_format(out, "RAGE=%d\nENERGY=%d\n", p.rage, p.energy);
  append_format(out, "STR=%0.2f\nDEX=%0.2f\nINT=%0.2f\n", static_cast<double>(p.str), static_cast<double>(p.dex),
                static_cast<double>(p.intel));
  append_format(out, "STRCAP=%d\nDEXCAP=%d\nINTELCAP=%d\n", p.strcap, p.dexcap, p.intelcap);
  append_format(out, "SIGHT=%d\nACBASE=%d\nALIGN=%f\n", p.sight, p.base_ac, static_cast<double>(p.karma));
  append_format(out, "CHATS=%d %d\n", p.global_chat ? 1 : 0, p.trade_chat ? 1 : 0);
  append_format(out, "XP=%" PRId32 "\nLVL=%d\nPVP=%d\n", static_cast<int32_t>(p.xp), p.lvl, p.pvp ? 1 : 0);
  append_format(out, "REMORT=%d\nBIND=%d\nMOUNT=%d\nSHIP=%d\nPARTY=%d\n", p.remort_level, p.bind_level, p.mount_id,
                p.ship_id, p.party);
  // The code is hexadecimal, the seven values after it decimal and the last three real. The reader
  // fills its fields in this order and stops at the first value it cannot read.
  append_format(out, "POLY=%x %d %d %d %d %d %d %d %f %f %f\n", static_cast<unsigned>(p.polymorph_code), p.poly_dice,
                p.poly_sides, p.poly_thaco, p.poly_ac, p.poly_attack_delay, p.poly_move_delay,
                p.poly_magic_resistance, static_cast<double>(p.poly_str_factor),
                static_cast<double>(p.poly_dex_factor), static_cast<double>(p.poly_intel_factor));
  const std::pair<const char*, const Item*> worn[] = {
      {"WEAPON", &p.weapon}, {"SHIELD", &p.shield},     {"ARMOUR", &p.armour}, {"BOOTS", &p.boots},
      {"GLOVES", &p.gloves}, {"HAT", &p.hat},           {"TROUSERS", &p.trousers}, {"RING1", &p.ring1},
      {"RING2", &p.ring2},   {"AMULET", &p.amulet},     {"BELT", &p.belt}};
  for (const auto& [key, item] : worn) append_format(out, "%s=%s\n", key, item->str(true).c_str());
  // Blanks part the three sigils, so the text form of an item must not contain one. The worn items
  // above depend on the same rule, being read as one word each.
  append_format(out, "SIGILS=%s %s %s\n", p.sigil1.str(true).c_str(), p.sigil2.str(true).c_str(),
                p.sigil3.str(true).c_str());
  append_format(out, "AMMO=%s\n", p.ammo.str(true).c_str());
  out += "META=" + trim2(one_line(p.meta)) + "\n";
  append_format(out, "MOUNTCOLOUR=%d\nPICKUPS=%d %d\n", p.mount_colour, p.auto_pickup ? 1 : 0,
                p.picked_up_items ? 1 : 0);

  out += "HEALTH=";
  for (int hn = 0; hn < MAXHEALTHNUMS; ++hn) {
    // The account's hold in the stocks lasts while his other character plays, not beyond:
    // the file keeps the staff's stocks alone.
    append_int(out, hn == HN_IN_STOCKS ? p.staff_stocks() : p.health[hn]);
    out += ':';
  }
  out += "\nCO=";
  for (int value : p.cooloffs) {
    append_int(out, value);
    out += ':';
  }
  out += "\nPERKS=";
  // One letter per perk in index order; the reader takes 'y' as owned and everything else as not.
  for (bool perk : p.perks) out += perk ? "y:" : "n:";
  out += "\nBUFFS=";
  bool first = true;
  // Each buff is its number, an x and what is left of it: buff 12 with 300 left gives "12x300".
  // The reader drops a buff whose remainder lies outside -1 to 1000.
  for (const auto& [buff, left] : p.my_buffs) {
    append_format(out, first ? "%dx%d" : " %dx%d", buff, left);
    first = false;
  }
  out += "\nIBINDS=";
  for (const Item& bind : p.item_binds) out += bind.str(false) + " ";
  out += "\nSBINDS=";
  // The colons between the binds are also how the reader tells this form from the older one, which
  // has none.
  for (int i = 0; i < MAX_BINDS; ++i) {
    if (i) out += ':';
    append_int(out, p.spell_binds[i]);
  }
  out += '\n';
  // The reader takes the same minimum, so both sides agree on how many values a list holds.
  const int skill_count = std::min(sc.max_skills(), MAX_SKILLS);
  append_list(out, "SB=", p.skill_bonus, skill_count);
  append_list(out, "SK=", p.skills, skill_count);
  append_list(out, "SL=", p.skill_limit, skill_count);
  for (int spell : p.known_spells) out += "SPELL=" + spells.get_spell_str(spell) + "\n";
  out += "MARK=";
  for (int i = 0; i < MAX_MARKS; ++i) append_format(out, i ? ":%d,%d,%d" : "%d,%d,%d", p.mark_x[i], p.mark_y[i], p.mark_z[i]);
  out += '\n';
  if (inventory)
    for (const item_list_node* node = inventory->head; node; node = node->next)
      append_format(out, "ITEM=%s %" PRId32 "\n", node->item.str(true).c_str(), node->quantity);
  return out;
}

// The text is built as an argument of the write, so `version` in the record becomes 1200 even when
// the write then fails.
int plr::save(Player& p, const ItemList* inventory, const std::string& dir) {
  TraceScope trace("plr::save");
  if (refuse_name("plr::save", p.name)) return 1;
  platform::make_directories(dir.empty() ? "." : dir);
  // As the path follows an existing file whatever its case, saving "bob" where "Bob.plr" exists
  // replaces that file and makes no second one.
  const std::string path = player_file_path(dir, p.name);
  if (!platform::save_state_file(path, player_file_text(p, inventory))) {
    writelog("plr::save: couldn't write %s", path.c_str());
    return 1;
  }
  return 0;
}

// Answers 0 for loaded, 1 for a refused name or no such character, 2 for a file too large or
// malformed, and PLAYER_FILE_UNREADABLE when the system could not read it.
int Player::load(const std::string& char_name, const std::string& dir) {
  TraceScope trace("Player::load");
  if (refuse_name("Player::load", char_name)) return 1;
  const std::string path = player_file_path(dir, char_name);
  // The newest content counts, though it may still wait to be written.
  const bool in_store = platform::state_file_in_store(path);
  // Zeroed because stat is skipped for content in the store; the later uses of `info` ask
  // `in_store` first.
  struct stat info {};
  if (!in_store && ::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return unreadable(path, errno);
    trace.log("couldn't open %s", path.c_str());
    return 1;
  }
  // A file far beyond any character's size is not read into memory at all.
  if (!in_store && static_cast<uint64_t>(info.st_size) > MAX_PLAYER_FILE_SIZE) {
    writelog("Player::load: %s is too large to be a player file", path.c_str());
    return 2;
  }
  int error = 0;
  const std::optional<std::string> text = platform::read_state_file(path, &error);
  if (!text) {
    // The file may vanish between the stat and the read, so ENOENT gets the same answer here as
    // above.
    if (error != ENOENT) return unreadable(path, error);
    trace.log("couldn't open %s", path.c_str());
    return 1;
  }
  // Content from the store had no size check yet, and a file on disk may have grown since the
  // stat.
  if (text->size() > MAX_PLAYER_FILE_SIZE) {
    writelog("Player::load: %s is too large to be a player file", path.c_str());
    return 2;
  }
  // Content still in the store counts as saved just now; otherwise the age comes from the file's
  // modification time, 3600 for one written an hour ago.
  seconds_since_save = in_store ? 0 : static_cast<int64_t>(std::time(nullptr)) - static_cast<int64_t>(info.st_mtime);
  // The record takes the spelling asked for, since the reader skips the value of the NAME line.
  name = char_name;
  return read_player_file_text(*this, *text);
}

// The answer is 0 for a refused name too; then nothing is removed and the log alone tells of it.
int Player::delete_plr_file(const std::string& dir) const {
  if (refuse_name("Player::delete_plr_file", name)) return 0;
  platform::remove_state_file(player_file_path(dir, name));
  return 0;
}
