// Reading a player file. The keys come in a fixed order: a required key that does not
// match ends the reading as malformed, an optional one that does not match leaves its
// field alone and offers the same line to the next key. So files of older writers, which
// lacked some keys or wrote some values differently, still load.
//
// Lines are read whole (whatever their length) and one CR before each LF is dropped, so
// files written on Windows load too. Every number is range-checked into its field.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/buffs.h"
#include "common/data/skills_classes.h"
#include "common/items/item_data.h"
#include "common/strings.h"
#include "common/utils.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/player.h"
#include "world/creatures/player_file.h"

namespace {

// A fixed set that does not depend on the locale and, unlike std::isspace, takes a negative char
// without undefined behaviour.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A cursor over text as the C scanner reads it: blanks skipped before numbers and words.
class Scan {
 public:
  // Holds a view and no copy, so the scanned text must outlive the cursor; a temporary string must
  // not be passed to one that is kept.
  explicit Scan(std::string_view text) : text_(text) {}

  void skip_blanks() {
    while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  }
  // A decimal integer ("%d"), held at [lo, hi].
  bool integer(long long& out, long long lo = INT_MIN, long long hi = INT_MAX) { return number(out, 10, lo, hi); }
  // A hexadecimal number ("%x"), 32 bits kept.
  bool hex(uint32_t& out) {
    skip_blanks();
    if (text_.compare(pos_, 2, "0x") == 0 || text_.compare(pos_, 2, "0X") == 0) {
      // The prefix is skipped only when a hexadecimal digit follows it. "0x1f" gives 31, while a
      // bare "0x" gives 0 and leaves the x unread.
      if (pos_ + 2 < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_ + 2]))) pos_ += 2;
    }
    long long v = 0;
    if (!number(v, 16, LLONG_MIN, LLONG_MAX)) return false;
    // The low 32 bits are kept, so "ffffffff" fills the field and "-1" gives the same bits.
    out = static_cast<uint32_t>(static_cast<unsigned long long>(v));
    return true;
  }
  // A real ("%f"); not-a-number and infinities, which no writer produces, do not count.
  bool real(float& out) {
    skip_blanks();
    // strtod needs a terminated string, which a view does not promise, so a piece is copied. The
    // limit of 64 characters keeps the copy small even when the rest of the line is very long.
    const std::string rest(text_.substr(pos_, 64));
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(rest.c_str(), &end);
    // strtod accepts words such as "inf" and "nan", hence the test for finite values. The bound
    // must come before the cast below, because converting a double beyond float's range is
    // undefined: "1e300" is refused here.
    if (end == rest.c_str() || !std::isfinite(v) || std::fabs(v) > FLT_MAX) return false;
    pos_ += static_cast<size_t>(end - rest.c_str());
    out = static_cast<float>(v);
    return true;
  }
  // A word up to the next blank ("%s"): at least one character.
  bool word(std::string& out) {
    skip_blanks();
    size_t end = pos_;
    while (end < text_.size() && !is_blank(text_[end])) ++end;
    // On failure the blanks stay skipped but `out` is untouched.
    if (end == pos_) return false;
    out.assign(text_.substr(pos_, end - pos_));
    pos_ = end;
    return true;
  }
  // One character as it stands ("%c").
  bool character(char& out) {
    // No blanks are skipped, so a space right after the key is itself the character read.
    if (pos_ >= text_.size()) return false;
    out = text_[pos_++];
    return true;
  }
  // A literal text, matched exactly.
  bool literal(std::string_view lit) {
    if (text_.compare(pos_, lit.size(), lit) != 0) return false;
    pos_ += lit.size();
    return true;
  }

 private:
  // Shared by integer() and hex(). It fails only when no digit follows the optional sign; a number
  // too large is still a success and ends at the nearer bound. On failure `out` keeps its value.
  bool number(long long& out, int base, long long lo, long long hi) {
    skip_blanks();
    size_t p = pos_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) negative = text_[p++] == '-';
    const size_t digits_start = p;
    unsigned long long v = 0;
    bool overflow = false;
    for (; p < text_.size(); ++p) {
      const int d = digit_value(text_[p]);
      if (d < 0 || d >= base) break;
      // The test comes before the multiplication, as the unsigned product would wrap unnoticed.
      // After an overflow the digits are still consumed, so the cursor ends behind the whole
      // number and the next read does not start in its middle.
      if (v > (ULLONG_MAX - static_cast<unsigned>(d)) / static_cast<unsigned>(base)) overflow = true;
      if (!overflow) v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    }
    if (p == digits_start) return false;
    pos_ = p;
    long long signed_value;
    // Larger magnitudes saturate, so the negation below cannot overflow. The digits of LLONG_MIN
    // land here too and still give the right value.
    if (overflow || v > static_cast<unsigned long long>(LLONG_MAX))
      signed_value = negative ? LLONG_MIN : LLONG_MAX;
    else
      signed_value = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
    // Out-of-range values are held at the bound: 70000 read for a short gives 32767.
    out = std::clamp(signed_value, lo, hi);
    return true;
  }
  // Hexadecimal letters count in every base; number() rejects digits at or above its base, so an
  // 'a' ends a decimal number.
  static int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  std::string_view text_;
  // Never beyond text_.size(): substr and compare would throw for a larger position.
  size_t pos_ = 0;
};

// An item from its text form; the many empty slots and binds ("0") are passed by quickly.
void read_item(Item& item, const std::string& text) {
  if (text == "0")
    item = Item();
  else
    item.setFromStr(text);
}

// T must be an integer type, since its limits become the range the value is held to. A failed read
// leaves the field as it was.
template <class T>
bool read_into(Scan& s, T& field) {
  long long v = 0;
  if (!s.integer(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max())) return false;
  field = static_cast<T>(v);
  return true;
}

// The lines of the file, each without its line end.
std::vector<std::string_view> split_lines(std::string_view text) {
  // The lines are views into `text`, which must stay alive and unchanged as long as they are used.
  std::vector<std::string_view> lines;
  size_t start = 0;
  // A final LF does not add an empty line, but empty lines in between are kept: "a\n\nb\n" gives
  // "a", "" and "b".
  while (start < text.size()) {
    const size_t lf = text.find('\n', start);
    const bool ended = lf != std::string_view::npos;
    const size_t end = ended ? lf : text.size();
    std::string_view line = text.substr(start, end - start);
    if (ended && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // After a last line without LF this is one past the size, which ends the loop.
    start = end + 1;
  }
  return lines;
}

// Walks the keys of the file in their order over its lines.
class PlayerFileReader {
 public:
  PlayerFileReader(Player& p, std::string_view text) : p_(p), lines_(split_lines(text)) {}

  // The later steps run only when all the keys were read. With an answer of 2 the record has no
  // spells or marks from the file, and its equipment and hit points are unchecked. Equipment is
  // dropped before the values are clamped, so the maxima are those of the gear the player really
  // keeps.
  int read() {
    if (!read_keys()) return 2;
    spell_pass();
    mark_pass();
    drop_unusable_equipment();
    clamp_values();
    return 0;
  }

 private:
  bool at_end() const { return cur_ >= lines_.size(); }
  // Past the end this is an empty view, just like an empty line, so code that must tell them apart
  // asks at_end().
  std::string_view line() const { return at_end() ? std::string_view() : lines_[cur_]; }
  void next() { ++cur_; }
  bool starts(std::string_view key) const { return !at_end() && line().substr(0, key.size()) == key; }

  // Runs `parse` over the text after `key` when the line carries that key; true (and the
  // line taken) when it parses.
  template <class Parse>
  bool take(std::string_view key, Parse parse) {
    if (!starts(key)) return false;
    Scan s(line().substr(key.size()));
    // A value that cannot be read leaves the line in place, as a missing key does. What `parse`
    // stored before failing is not undone, so a parser with several values should read them all
    // first. Text behind the parsed value is ignored.
    if (!parse(s)) return false;
    next();
    return true;
  }
  template <class T>
  bool take_int(std::string_view key, T& field) {
    return take(key, [&](Scan& s) { return read_into(s, field); });
  }
  bool take_real(std::string_view key, float& field) {
    return take(key, [&](Scan& s) { return s.real(field); });
  }
  // "KEY=text": the line is trimmed and the text after the key, when there is any,
  // replaces the field.
  void take_text(std::string_view key, std::string& field) {
    if (!starts(key)) return;
    // The keys passed here begin and end with a character that is no blank, so trimming cannot cut
    // into them and substr stays within the string.
    const std::string text = trim2(line()).substr(key.size());
    if (!text.empty()) field = text;
    // The line is taken even when nothing follows the key; the field then keeps its value.
    next();
  }
  bool take_item(std::string_view key, Item& item) {
    return take(key, [&](Scan& s) {
      std::string word;
      if (!s.word(word)) return false;
      read_item(item, word);
      return true;
    });
  }
  // The word of a "KEY=%s" line cut at ':' (kept empty fields); false when no word follows.
  bool take_colon_list(std::string_view key, std::string& word, std::vector<std::string>& fields) {
    // On failure `word` and `fields` still hold the previous list, so callers must look at the
    // answer before they use them.
    if (!take(key, [&](Scan& s) { return s.word(word); })) return false;
    split(word, ":", fields);
    return true;
  }

  bool read_keys();
  bool read_header();
  bool read_body_values();
  bool read_progress();
  bool read_equipment();
  void read_extras();
  bool read_status_lists();
  bool read_binds();
  bool read_skill_lists();
  void spell_pass();
  void mark_pass();
  void drop_unusable_equipment();
  void clamp_values();

  Player& p_;
  std::vector<std::string_view> lines_;
  // The next line not yet taken. It only moves forward, so a key that comes too early in the file
  // is not found later.
  size_t cur_ = 0;
};

bool PlayerFileReader::read_keys() {
  // Each stage starts at the line where the one before stopped, so the calls cannot be reordered.
  if (!read_header() || !read_body_values() || !read_progress() || !read_equipment()) return false;
  read_extras();
  return read_status_lists() && read_binds() && read_skill_lists();
}

bool PlayerFileReader::read_header() {
  // The name is the one the record was asked to load; the file's own is not used.
  if (!take("NAME=", [](Scan& s) {
        std::string word;
        return s.word(word);
      }))
    return false;
  // A file without a readable tag gives the character a random one at this load.
  if (!take("TAG=", [&](Scan& s) { return s.hex(p_.tag); })) p_.tag = static_cast<uint32_t>(raw_rand());
  take_text("TITLE=", p_.title);
  take_text("CACHEDTITLE=", p_.cached_title);
  take_text("CDATE=", p_.cdate);
  if (!take_int("X=", p_.x) || !take_int("Y=", p_.y) || !take_int("Z=", p_.map_level)) return false;
  if (!take("GENDER=", [&](Scan& s) { return s.character(p_.gender); })) return false;
  if (!take_int("AGE=", p_.age) || !take_int("RACE=", p_.race)) return false;
  char letter = 0;
  if (!take("CLASS=", [&](Scan& s) { return s.character(letter); })) return false;
  p_.cls = static_cast<short>(sc.get_class_nr(letter));
  uint32_t avatar = 0;
  if (!take("AVATAR=", [&](Scan& s) { return s.hex(avatar); })) return false;
  p_.code = static_cast<int32_t>(avatar);
  // The fallback lies between 1008 and 1200, which makes read_skill_lists expect a line of skill
  // limits, but without keys on the skill lines.
  if (!take_int("VERSION=", p_.version)) p_.version = 1034;
  if (!take_int("HUNGER=", p_.hunger)) {
    p_.hunger = 1000;
    // This overrides even a version just read from the file: without a HUNGER line no skill limits
    // are expected, and they all become 100.
    p_.version = 1008;
  }
  return true;
}

bool PlayerFileReader::read_body_values() {
  if (!take_int("HPCUR=", p_.hp) || !take_int("MANACUR=", p_.mana)) return false;
  // The group is optional as a whole: without HPBONUS all three bonuses keep their values, but
  // with it the other two must follow.
  if (take_int("HPBONUS=", p_.permanent_hp_bonus) &&
      (!take_int("MANABONUS=", p_.permanent_mana_bonus) || !take_int("CAPBONUS=", p_.class_cap_bonus)))
    return false;
  if (!take_int("RAGE=", p_.rage) || !take_int("ENERGY=", p_.energy)) return false;
  if (!take_real("STR=", p_.str) || !take_real("DEX=", p_.dex) || !take_real("INT=", p_.intel)) return false;
  float wisdom = 0;  // an older stat, read and forgotten
  take_real("WIS=", wisdom);
  // The caps work the same way: none, or all three, with a WISCAP line allowed behind them.
  if (take_int("STRCAP=", p_.strcap)) {
    if (!take_int("DEXCAP=", p_.dexcap) || !take_int("INTELCAP=", p_.intelcap)) return false;
    int wisdom_cap = 0;
    take_int("WISCAP=", wisdom_cap);
  }
  if (!take_int("SIGHT=", p_.sight) || !take_int("ACBASE=", p_.base_ac)) return false;
  return take("ALIGN=", [&](Scan& s) {
    std::string word;
    if (!s.word(word)) return false;
    // The word is scanned on its own, so an unreadable number such as "nan" gives 0 and the file
    // still loads; only a missing word is malformed.
    Scan number(word);
    if (!number.real(p_.karma)) p_.karma = 0;
    return true;
  });
}

bool PlayerFileReader::read_progress() {
  const bool chats = take("CHATS=", [&](Scan& s) {
    // The second value may be missing and then counts as on: "CHATS=0" turns global chat off and
    // leaves trade chat on.
    long long global = 1, trade = 1;
    if (!s.integer(global)) return false;
    s.integer(trade);
    p_.global_chat = global != 0;
    p_.trade_chat = trade != 0;
    return true;
  });
  // The older key stands in for CHATS and knows one setting only, so trade chat is turned on. One
  // of the two keys must be there.
  if (!chats && !take("ETHICS=", [&](Scan& s) {
        char letter = 0;
        if (!s.character(letter)) return false;
        p_.global_chat = letter == 'y' || letter == 'Y';
        p_.trade_chat = true;
        return true;
      }))
    return false;
  if (!take_int("XP=", p_.xp) || !take_int("LVL=", p_.lvl)) return false;
  int pvp = 0;
  // Unlike the optional values below, a missing PVP line does not keep the record's value but
  // turns it off.
  p_.pvp = take_int("PVP=", pvp) && pvp != 0;
  take_int("REMORT=", p_.remort_level);
  take_int("BIND=", p_.bind_level);
  take_int("MOUNT=", p_.mount_id);
  take_int("SHIP=", p_.ship_id);
  take_int("PARTY=", p_.party);
  if (starts("POLY=")) {
    // Values that are missing keep what the record held.
    Scan s(line().substr(5));
    uint32_t poly_code = 0;
    if (s.hex(poly_code)) {
      p_.polymorph_code = static_cast<int32_t>(poly_code);
      int* ints[] = {&p_.poly_dice,        &p_.poly_sides,      &p_.poly_thaco,
                     &p_.poly_ac,          &p_.poly_attack_delay, &p_.poly_move_delay,
                     &p_.poly_magic_resistance};
      // Once a value fails, the rest are skipped, as they would be read from the wrong place.
      // "POLY=1f 2 6" sets the code to 31, the dice to 2 and the sides to 6, and leaves the other
      // fields alone.
      bool more = true;
      for (int* field : ints) more = more && read_into(s, *field);
      for (float* factor : {&p_.poly_str_factor, &p_.poly_dex_factor, &p_.poly_intel_factor})
        more = more && s.real(*factor);
    }
    // The line is taken even when its code is unreadable; left in place, it would meet the
    // required WEAPON key and make the file malformed.
    next();
  }
  return true;
}

bool PlayerFileReader::read_equipment() {
  // The table's order is the order of the lines, and it matches the writer's. BELT stands apart
  // because it may be missing.
  const std::pair<std::string_view, Item*> required[] = {
      {"WEAPON=", &p_.weapon}, {"SHIELD=", &p_.shield},     {"ARMOUR=", &p_.armour}, {"BOOTS=", &p_.boots},
      {"GLOVES=", &p_.gloves}, {"HAT=", &p_.hat},           {"TROUSERS=", &p_.trousers}, {"RING1=", &p_.ring1},
      {"RING2=", &p_.ring2},   {"AMULET=", &p_.amulet}};
  for (const auto& [key, item] : required)
    if (!take_item(key, *item)) return false;
  if (!take_item("BELT=", p_.belt)) p_.belt = Item();
  // Cleared first, so a missing SIGILS line or one with fewer than three fields leaves the
  // remaining sigils empty.
  p_.sigil1 = p_.sigil2 = p_.sigil3 = Item();
  if (starts("SIGILS=")) {
    std::vector<std::string> fields;
    split(line().substr(7), " ", fields);
    Item* sigils[] = {&p_.sigil1, &p_.sigil2, &p_.sigil3};
    for (size_t i = 0; i < 3 && i < fields.size(); ++i) read_item(*sigils[i], fields[i]);
    next();
  }
  if (!take_item("AMMO=", p_.ammo)) p_.ammo = Item();
  return true;
}

void PlayerFileReader::read_extras() {
  // The optional fields here are set to their defaults before their keys are tried, so nothing of
  // an earlier state of the record remains.
  p_.meta.clear();
  if (starts("META=")) {
    p_.meta = trim2(line().substr(5));
    next();
  }
  p_.mount_colour = 0;
  take_int("MOUNTCOLOUR=", p_.mount_colour);
  p_.auto_pickup = false;
  p_.picked_up_items = true;
  take("PICKUPS=", [&](Scan& s) {
    long long a = 0, b = 0;
    // Both numbers must be there before either is stored. With only one, the defaults stay and so
    // does the line, which then fails to match the required HEALTH key.
    if (!s.integer(a) || !s.integer(b)) return false;
    p_.auto_pickup = a != 0;
    p_.picked_up_items = b != 0;
    return true;
  });
}

bool PlayerFileReader::read_status_lists() {
  std::string word;
  std::vector<std::string> fields;
  // A field that is missing or unreadable counts as 0, so shorter lists from files with fewer
  // entries still load.
  auto field_int = [&](size_t i, long long lo, long long hi) {
    long long v = 0;
    if (i >= fields.size()) return 0LL;
    Scan s(fields[i]);
    return s.integer(v, lo, hi) ? v : 0LL;
  };
  if (!take_colon_list("HEALTH=", word, fields)) return false;
  // A lone "0" is no list: the record's health values stay as they are.
  if (word != "0")
    for (int hn = 0; hn < MAXHEALTHNUMS; ++hn) p_.health[hn] = static_cast<short>(field_int(hn, SHRT_MIN, SHRT_MAX));
  if (take_colon_list("CO=", word, fields) && word != "0")
    for (int i = 0; i < CO_MAX_COOLOFFS; ++i) p_.cooloffs[i] = static_cast<int>(field_int(i, INT_MIN, INT_MAX));
  if (take_colon_list("PERKS=", word, fields))
    for (size_t i = 0; i < PERK_MAX_PERKS; ++i) p_.perks[i] = i < fields.size() && !fields[i].empty() && fields[i][0] == 'y';
  p_.my_buffs.clear();
  if (starts("BUFFS=")) {
    split(line().substr(6), " ", fields);
    for (const std::string& field : fields) {
      Scan s(field);
      long long buff = 0, left = 0;
      // A buff that is unknown or out of range is dropped by itself, not clamped: "12x5000" is
      // left out and the other buffs on the line still load. If a number appears twice, the later
      // entry wins.
      if (s.integer(buff) && s.literal("x") && s.integer(left) && buffs.exists(static_cast<int>(buff)) && left >= -1 &&
          left <= 1000)
        p_.my_buffs[static_cast<int>(buff)] = static_cast<int>(left);
    }
    next();
  }
  return true;
}

bool PlayerFileReader::read_binds() {
  // Without item binds there are no spell binds either, so both keep what the record held.
  if (!starts("IBINDS=")) return true;
  std::vector<std::string> fields;
  split(trim2(line().substr(7)), " ", fields);
  for (Item& bind : p_.item_binds) bind = Item();
  for (size_t i = 0; i < MAX_BINDS && i < fields.size(); ++i) read_item(p_.item_binds[i], fields[i]);
  // The spell binds follow on the next line, whatever its key says.
  next();
  if (at_end()) return false;
  // Seven characters are cut whatever they are, the length of "SBINDS="; a shorter line counts as
  // empty.
  const std::string_view text = line().size() > 7 ? line().substr(7) : std::string_view();
  if (text.find(':') == std::string_view::npos) {
    // The older form: eight binds, the keys 10 to 17 of that time.
    std::fill(p_.spell_binds, p_.spell_binds + 10, -1);
    Scan s(text);
    // Reading stops at the first value that fails, and the binds from there on keep their values.
    for (int i = 10; i < 18 && read_into(s, p_.spell_binds[i]); ++i) {
    }
  } else {
    split(text, ":", fields);
    for (size_t i = 0; i < MAX_BINDS; ++i) {
      long long v = -1;
      Scan s(i < fields.size() ? std::string_view(fields[i]) : std::string_view());
      // -1 marks an unset bind, also for fields that are missing or unreadable.
      p_.spell_binds[i] = s.integer(v) ? static_cast<int>(v) : -1;
    }
  }
  next();
  return true;
}

// One value per skill from a ':' list; a missing or unreadable value gives `missing`.
void read_skill_values(std::string line, bool strip_key, float* values, float missing) {
  // The key is overwritten with zeros, not cut off, so the first field stays a number:
  // "SK=12.50:3.00" becomes "00012.50:3.00" and still gives 12.5 first.
  if (strip_key) line.replace(0, std::min<size_t>(3, line.size()), "000");
  std::vector<std::string> fields;
  split(line, ":", fields);
  const int n = std::min(sc.max_skills(), MAX_SKILLS);
  for (int i = 0; i < n; ++i) {
    float v = missing;
    if (static_cast<size_t>(i) < fields.size()) {
      Scan s(fields[static_cast<size_t>(i)]);
      if (!s.real(v)) v = missing;
    }
    values[i] = v;
  }
}

bool PlayerFileReader::read_skill_lists() {
  float probe = 0;
  // The bonus line is optional, so it is taken only when its key matches and a number follows.
  if (starts("SB=") && Scan(line().substr(3)).real(probe)) {
    read_skill_values(std::string(line()), true, p_.skill_bonus, 0);
    next();
  }
  if (at_end()) return false;
  // The skill line is recognised by its place alone, since files before version 1200 have no key
  // on it. That is why every line before it must have been taken exactly.
  read_skill_values(std::string(line()), p_.version >= 1200, p_.skills, 0);
  if (p_.version > 1008) {
    next();
    if (at_end()) return false;
    read_skill_values(std::string(line()), p_.version >= 1200, p_.skill_limit, 100.0f);
  } else {
    std::fill(std::begin(p_.skill_limit), std::end(p_.skill_limit), 100.0f);
  }
  next();
  return true;
}

// Looks at all the lines left after the skills, so spells may stand among other lines, which are
// passed over. It leaves the cursor at the end.
void PlayerFileReader::spell_pass() {
  for (; !at_end(); next()) {
    if (!starts("SPELL=")) continue;
    Scan s(line().substr(6));
    long long number = 0;
    std::string spell_name;
    // The number is tried first, so "SPELL=12" is learned by number and other text by name. A
    // spell name must therefore not begin with a digit.
    if (s.integer(number))
      p_.learn_spell(static_cast<int>(number));
    else if (Scan(line().substr(6)).word(spell_name))
      p_.learn_spell(spell_name);
  }
}

void PlayerFileReader::mark_pass() {
  std::vector<std::string> fields;
  // Goes over the whole file from its first line, because spell_pass has already moved the cursor
  // to the end.
  for (std::string_view l : lines_) {
    if (l.substr(0, 5) != "MARK=") continue;
    split(l.substr(5), ":", fields);
    for (size_t i = 0; i < MAX_MARKS && i < fields.size(); ++i) {
      Scan s(fields[i]);
      int mx = 0, my = 0, mz = 0;
      // A mark is stored only when all three coordinates were read. A broken one keeps its place
      // in the list, so the marks after it do not move up.
      if (read_into(s, mx) && s.literal(",") && read_into(s, my) && s.literal(",") && read_into(s, mz)) {
        p_.mark_x[i] = mx;
        p_.mark_y[i] = my;
        p_.mark_z[i] = mz;
      }
    }
  }
}

// Runs after the stats, class and skills are in the record, because the checks ask the player as
// loaded. Whatever fails is replaced by an empty item and is not put anywhere else.
void PlayerFileReader::drop_unusable_equipment() {
  for (Item* item : {&p_.weapon, &p_.hat, &p_.gloves, &p_.armour, &p_.shield, &p_.boots, &p_.ring1, &p_.ring2,
                     &p_.amulet, &p_.belt, &p_.trousers})
    if (!wl.is_legit(*item) || p_.check_requirement(*item) != 0) *item = Item();
  // Sigils and ammunition are not put to check_requirement; the ammunition still has to pass
  // can_ready below.
  for (Item* item : {&p_.sigil1, &p_.sigil2, &p_.sigil3, &p_.ammo})
    if (!wl.is_legit(*item)) *item = Item();
  const std::pair<Item*, int> readied[] = {{&p_.armour, SLOT_BODY}, {&p_.boots, SLOT_FEET},   {&p_.weapon, SLOT_WEAPON},
                                           {&p_.shield, SLOT_SHIELD}, {&p_.hat, SLOT_HEAD},  {&p_.gloves, SLOT_HANDS},
                                           {&p_.belt, SLOT_BELT},     {&p_.ammo, AMMO_SLOT}};
  for (const auto& [item, slot] : readied)
    if (!p_.can_ready(*item, slot)) *item = Item();
}

void PlayerFileReader::clamp_values() {
  const int hp_max = p_.get_hp_max();
  // Hit points are bounded from above only, while mana is also raised to 0 when it is negative.
  if (p_.hp > hp_max) p_.hp = hp_max;
  const int mana_max = p_.get_mana_max();
  if (p_.mana > mana_max)
    p_.mana = clamp_to_short(mana_max);
  else if (p_.mana < 0)
    p_.mana = 0;
  if (p_.get_health(HN_CRIMINAL) < 0) p_.health[HN_CRIMINAL] = 0;
}

}  // namespace

// Checks the size itself, for callers that have not come through Player::load; a text that is too
// large is refused before the record is touched.
int read_player_file_text(Player& p, std::string_view text) {
  if (text.size() > MAX_PLAYER_FILE_SIZE) return 2;
  return PlayerFileReader(p, text).read();
}
