// Display names of items. These run for every item line sent to a client, so they
// build their texts by appending to one string and avoid formatting buffers.
#include "common/items/item_naming.h"

#include <cstdio>
#include <string>
#include <utility>

#include "common/data/crops.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "common/strings.h"

namespace {

// A named definition seen unidentified looks like its parent; the parent chain comes
// from the data files, so it is followed only a bounded number of steps.
constexpr int MAX_PARENT_HOPS = 16;

bool is_scroll_base(int base) {
  return base == BASE_SPELL_SCROLL || base == BASE_SPELLBOOK || base == BASE_PET_SPELL_BOOK;
}
// A chest keeps its lock and trap in its modifier: no magic word is read from it.
bool never_gets_magic_words(int base) { return base == BASE_CHEST || base == BASE_LOCKED_CHEST; }
bool is_status_kind(int kind) { return kind == MP_HEALTH_STATUS || kind == MP_INFLICT_STATUS; }

std::string hex_text(int v) {
  // Sixteen bytes are ample for the eight digits of a 32-bit value and the closing zero. A
  // modifier of 26 gives "1a".
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(v));
  return buf;
}

// The entry of a 255-entry material table, or an empty text before the tables are loaded.
const std::string& table_entry(const std::vector<std::string>& table, int m) {
  // Static because callers hold the result by reference; get_material_name even keeps its address
  // in a pointer.
  static const std::string empty;
  return m >= 0 && static_cast<size_t>(m) < table.size() ? table[m] : empty;
}

// The item whose names stand for this one, with its definition (null when undefined):
// a named definition seen unidentified looks like its parent.
std::pair<const item_def_struct*, Item> shown_as(const ItemData& data, const Item& item) {
  // Works on a copy, so the caller's item keeps its code. An item that is identified, or whose
  // definition is not a named one, comes back on the first round as it went in.
  Item current = item;
  for (int hops = 0;; ++hops) {
    const item_def_struct* def = data.get_def(current);
    // The null test must come first, as the rest reads the definition. When the hop limit is
    // reached, the item arrived at is returned as it is, so a chain that loops still ends after 16
    // replacements.
    if (!def || !def->named || !is_unidentified(current) || hops >= MAX_PARENT_HOPS)
      return {def, current};
    current = Item(def->parent_code);
  }
}

// Personal names are stored with underscores for blanks.
std::string personal_name(const Item& item) { return trim2(rm_us2(item.name), false); }

}  // namespace

// The personal name is read from the shown item, not from the one passed in: once a parent stands
// in for an unidentified named item, the original's own name can't give it away.
std::string ItemData::get_name(const Item& item) const {
  auto [def, shown] = shown_as(*this, item);
  if (!def) return "unknown item";
  if (!shown.name.empty()) return personal_name(shown);
  return def->name;
}

std::string ItemData::get_short_name(const Item& item) const {
  auto [def, shown] = shown_as(*this, item);
  if (!def) return "unknown";
  if (!shown.name.empty()) return personal_name(shown);
  // An empty short name or a lone "x" in the definition counts as none, and the full name takes
  // its place.
  if (def->short_name.empty() || def->short_name == "x") return def->name;
  return def->short_name;
}

std::string ItemData::get_article(const Item& item) const {
  const item_def_struct* def = get_def(item);
  if (!def) return "an";
  // An article in the definition wins, which covers words that the letter test below gets wrong:
  // it goes by spelling, not sound, so "unicorn" would get "an".
  if (!def->article.empty()) return def->article;
  std::string name = get_name(item);
  if (name.empty()) return "a";
  switch (name[0]) {
    case 'A': case 'E': case 'I': case 'O': case 'U':
    case 'a': case 'e': case 'i': case 'o': case 'u':
      return "an";
    default:
      return "a";
  }
}

std::string ItemData::make_tile_name(const Item& item) const {
  int n = get_tile_num(item);
  std::string name;
  if (tiledata.is_valid_map_tile(n)) {
    name = tiledata.get_desc(n);
    const std::string& details = tiledata.get_desc_details(n);
    if (!details.empty()) {
      name += ": ";
      name += details;
    }
  } else {
    name = "unknown tile";
  }
  // Callers put the text in brackets after an item name, where a leading article would read badly:
  // "a stone wall" becomes "stone wall". The comparison is fine on names shorter than the prefix,
  // since compare stops at the end of the string.
  if (name.compare(0, 2, "a ") == 0)
    name.erase(0, 2);
  else if (name.compare(0, 3, "an ") == 0)
    name.erase(0, 3);
  return name;
}

std::string ItemData::get_super_material_name(int value) const {
  // The value counts in steps of 16, and its low four bits don't matter: 16 to 31 give entry 1,
  // and 192, the highest accepted, gives entry 12.
  if (value < 16 || value > 192) return "";
  return table_entry(super_material_names, value / 16);
}

std::string ItemData::get_short_super_material_name(int value) const {
  // Same range and steps as get_super_material_name, so both tables must list their words in the
  // same order.
  if (value < 16 || value > 192) return "";
  return table_entry(short_super_material_names, value / 16);
}

// Joins up to two words: the super material first, then the word for the plain material. Either
// can be missing, and the result is empty when both are.
std::string ItemData::get_material_name(const Item& item) const {
  std::string result = get_super_material_name(item.getSuperMat());
  int m = get_material(item);
  // Material 0 has no word and numbers above 254 lie past the tables, so such an item shows its
  // super material at most.
  if (m == 0 || m > 254) return result;

  // An artifact is described with the words of the ordinary item it is made from.
  Item decider = is_artifact(item) ? get_parent_code(item) : item;
  const std::string* word = nullptr;
  // Reports success only when the table has a word for this material. An empty entry counts as a
  // miss, so the next category gets its turn instead of leaving the material unnamed.
  auto pick = [&](bool applies, const std::vector<std::string>& table) {
    if (!applies) return false;
    const std::string& w = table_entry(table, m);
    if (w.empty()) return false;
    word = &w;
    return true;
  };
  // The chain is run for its short circuit: the first category that fits and has a word sets it
  // and stops the rest. The order therefore decides for items in two categories, such as wooden
  // armour, which takes the armour word. The general table comes last and applies to whatever is
  // left.
  pick(get_type(decider) == 'W' || is_tool(decider), weapon_material_names) ||
      pick(is_armour(decider), armour_material_names) ||
      pick(is_wooden(decider), wooden_material_names) ||
      pick(is_cloth(decider), cloth_material_names) ||
      pick(is_leather(decider), leather_material_names) ||
      pick(is_food(decider), food_material_names) || pick(true, material_names);

  if (word) {
    if (!result.empty()) result += ' ';
    result += *word;
  }
  return result;
}

namespace {

// The short form of `name`, the item's material name already worked out.
std::string shorten_material_name(const ItemData& data, const Item& item, std::string name) {
  // The length is that of the whole name, super material included, so a text of four characters or
  // fewer is kept before any splitting.
  if (name.size() <= 4) return name;
  int super = item.getSuperMat();
  if (super != 0) {
    // The plain word is abbreviated separately, on a copy without the super material. That copy
    // goes back through get_short_material_name and takes the cut below; with the super material
    // left on, it would come through here again without end.
    Item plain = item;
    plain.unsetSuperMat();
    std::string result = data.get_short_super_material_name(super);
    result += ' ';
    result += data.get_short_material_name(plain);
    return result;
  }
  // Keeps the first four characters: "leather" becomes "leat".
  name.resize(4);
  return name;
}

}  // namespace

std::string ItemData::get_short_material_name(const Item& item) const {
  return shorten_material_name(*this, item, get_material_name(item));
}

std::string ItemData::get_item_mob_name(const Item& item) const {
  // The first creature number sits in bits 12 to 23 of the code, the second in the low 12 bits of
  // ext. The unsigned cast keeps the sign bit from spreading in the shift.
  int c = (static_cast<uint32_t>(item.intVal()) >> 12) & 0xFFF;
  uint32_t ext = static_cast<uint32_t>(item.get_ext());
  int d = ext & 0xFFF;
  auto found = mobnames.find(c);
  if (found == mobnames.end()) {
    Item other(c);
    return is_legit(other) ? get_short_name(other) : "???";
  }
  std::string text = found->second;
  // Bit 0x4000 says that a second number is present. If that one is known, its name goes in front
  // and the head mark is not looked at; if it is unknown, bit 0x8000 can still add "+head".
  auto second = (ext & 0x4000) ? mobnames.find(d) : mobnames.end();
  if (second != mobnames.end()) {
    text = second->second + " " + found->second;
  } else if (ext & 0x8000) {
    text += "+head";
  }
  return text;
}

std::string ItemData::get_blueprint_name(const Item& item, bool medium) const {
  // A product can be a blueprint too, and the naming then comes back here. This ends, since each
  // unfolding moves 12-bit remains of the outer fields inward and the fourth product has code 0.
  Item product = blueprint_product(item);
  if (!is_legit(product)) return "???";
  return medium ? get_med_name(product, true) : get_full_name(product, false);
}

// Works in two halves. Items with a personal name or a named definition are finished in the first
// block; the rest get a name by base code in the switch and then share the cursed, blessed and
// number endings below it. Cases that return from inside the switch skip those endings and the
// capital letter.
std::string ItemData::get_full_name(const Item& item, bool capitalise) const {
  const item_def_struct* def = get_def(item);
  if (!def) return "unknown item";
  const int base = get_base_code(item);
  const bool unidentified = is_unidentified(item);
  const bool has_name = !item.name.empty();
  const bool shown_cursed = is_cursed(item) && !curse_is_hidden(item);

  if (def->named || has_name) {
    std::string s = has_name ? personal_name(item) : def->name;
    if (unidentified) {
      // An unidentified item goes by its parent's name. A personal name survives only where the
      // definition has no parent to show instead.
      if (!has_name || def->parent_code != 0) s = get_name(Item(def->parent_code));
      s += " (unidentified)";
    }
    // A curse that is not hidden shows even on an unidentified item, while a blessing waits until
    // the item is identified.
    if (shown_cursed)
      s.insert(0, "cursed ");
    else if (is_blessed(item) && !unidentified)
      s.insert(0, "blessed ");
    if (capitalise) s = capitalise_first_letter(s);
    if (!unidentified && !is_quest_item(item)) {
      std::string material = get_material_name(item);
      if (!material.empty()) {
        s += " (";
        s += material;
        s += ')';
      }
      int modifier = get_modifier(item);
      // The modifier is shown as an offset from 2000, so 15 reads "(2015)"; 0 adds nothing.
      if (def->material_class == 'B' && modifier > 0) {
        s += " (";
        s += std::to_string(modifier + 2000);
        s += ')';
      }
      if (base == 2065) s += " (card)";
    }
    return s;
  }

  const int modifier = get_modifier(item);
  const int kind = get_to_mod(item);
  std::string a = get_name(item);
  switch (base) {
    case 366:
      a += " (";
      a += make_tile_name(item);
      a += ')';
      break;
    case 1085:
      return tiledata.get_desc(modifier);
    case 1112:
      a += " (";
      a += get_item_mob_name(item);
      a += ')';
      break;
    case 1333:
    case 1334:
    case 1349:
    case 1487: {
      std::string mob = get_item_mob_name(item);
      a += " (";
      a += mob;
      a += ')';
      if (base == 1334) {
        // These words replace the whole name built so far, not just the bracket. Bit 16 is tested
        // first, so a modifier of 48, with both bits set, reads "charred".
        if (modifier & 16)
          a = "charred " + mob;
        else if (modifier & 32)
          a = "roasted " + mob;
      }
      break;
    }
    case 1409:
    case 1410:
      a += " (";
      a += crops.get_crop_name(modifier);
      a += ')';
      break;
    case 1461:
      return get_short_name(item);
    case 1467:
      // The modifier indexes the small table: 2 gives item 1458. Slot 0 is a filler that the range
      // test keeps out of use, and other modifiers leave the plain name.
      if (modifier >= 1 && modifier <= 3) {
        static constexpr int carried[4] = {0, 1460, 1458, 1459};
        a += " (";
        a += get_short_name(Item(carried[modifier]));
        a += ')';
      }
      break;
    case 1494:
      a += " (";
      a += get_blueprint_name(item, false);
      a += ')';
      break;
    // This base and 2059 are handed to get_med_name, which hands 1112 and 1467 back to
    // get_full_name. The two sets must stay apart, or the methods would call each other forever.
    case BASE_SKILL_TRANSFER_SCROLL:
      return get_med_name(item, false);
    case 2059:
      return get_med_name(item, true);
    default:
      // Stops before the material and the magic words, which would tell the player what is still
      // unidentified.
      if (unidentified) break;
      {
        std::string material = get_material_name(item);
        if (!material.empty()) a = material + " " + a;
      }
      if (never_gets_magic_words(base) || kind == MP_MISC) {
        // The bounds keep the index inside the 16 prefixes. Numbers without a word, such as 7,
        // insert an empty text, and no blank is added because the words bring their own.
        if (!never_gets_magic_words(base) && modifier >= 1 && modifier <= 15)
          a.insert(0, misc_prefixes[modifier]);
        break;
      }
      if (kind == MP_ORDINARY) {
        // The scroll name replaces everything so far, including the material put in front above.
        if (is_scroll_base(base)) a = get_scroll_name(item);
      } else if (kind == MP_ENCHANTED) {
        a = "Enchanted " + a + " (" +
            spells.get_full_spell_name(convert_ench_spell(modifier), false) + ")";
      } else if (is_status_kind(kind) && modifier < NUM_STATUS_NAMES) {
        a += " of ";
        a += status_names[modifier];
      } else {
        a += ' ';
        a += get_mag_prop(item);
        if (modifier != 0) {
          a += "+ ";
          a += std::to_string(modifier);
        }
      }
      break;
  }

  // The curse stands apart from the chain after it, of which one branch at most applies: a blessed
  // item of base 271 shows its blessing and not its cut.
  if (shown_cursed) a.insert(0, "cursed ");
  if (unidentified) {
    a += " (unidentified)";
  } else if (is_blessed(item)) {
    a.insert(0, "blessed ");
  } else if (base == 271 || base == 350) {
    a += " (cut=";
    a += hex_text(modifier);
    a += ')';
  } else if (base == 372) {
    a += " (level ";
    a += std::to_string(modifier);
    a += ')';
  }
  // Done last, so the capital lands on a prefix such as "cursed" when there is one.
  if (capitalise) a = capitalise_first_letter(a);
  return trim2(a, false);
}

// Builds a long and a short text side by side and chooses between them at the end. With detailed
// set, the magic words are added and the short text may be chosen; without it, the long one is
// returned.
std::string ItemData::get_med_name(const Item& item, bool detailed) const {
  if (is_unidentified(item)) return get_name(item);
  const bool named = is_named(item);
  // Named items go without magic words and abbreviation whatever the caller asked for.
  if (named) detailed = false;

  const int base = get_base_code(item);
  const int modifier = get_modifier(item);
  const int kind = get_to_mod(item);
  std::string full, shrt;  // F and S: the same name written out and abbreviated

  switch (base) {
    case BASE_SPELL_SCROLL:
    case BASE_SPELLBOOK:
    case BASE_PET_SPELL_BOOK:
      full = shrt = get_scroll_name_upper(item);
      break;
    case 320:
      full = shrt = "train " + sc.get_skillname_by_id(modifier);
      break;
    case 324:
      full = shrt = "untrain " + sc.get_skillname_by_id(modifier);
      break;
    case 1309:
      full = shrt = "learn " + spells.get_full_spell_name(modifier, false);
      break;
    case BASE_SKILL_TRANSFER_SCROLL: {
      // The percentage takes eight bits of the code starting at bit 12, and the modifier holds the
      // skill. At 0 the skill is left out and the scroll reads as empty.
      int percent = (static_cast<uint32_t>(item.intVal()) >> 12) & 0xFF;
      if (percent > 0) {
        full = get_short_name(item) + " (" + sc.get_skillname_by_id(modifier) + " " +
               std::to_string(percent) + "%)";
      } else {
        full = get_short_name(item) + " (EMPTY)";
      }
      shrt = full;
      break;
    }
    case 366:
      return get_short_name(item) + " (" + make_tile_name(item) + ")";
    case 1409:
    case 1410:
      return get_short_name(item) + " (" + crops.get_crop_name(modifier) + ")";
    case 1333:
    case 1334:
    case 1349:
    case 1487: {
      std::string mob = get_item_mob_name(item);
      if (base == 1334 && (modifier & 16)) return "charred " + mob;
      if (base == 1334 && (modifier & 32)) return "roasted " + mob;
      return get_short_name(item) + " (" + mob + ")";
    }
    case 1494:
      if (detailed) return get_short_name(item) + " (" + get_blueprint_name(item, true) + ")";
      return get_name(item);
    case 1112:
    case 1467:
      return get_full_name(item, false);
    case 1461:
      return get_short_name(item);
    case 2059:
      return get_short_name(item) + " (" + std::to_string(modifier) + ")";
    default: {
      std::string material = get_material_name(item);
      const bool artifact = is_artifact(item);
      // Decides where the material goes: left out for named items that aren't artifacts, in
      // brackets after an artifact's name, in front of the name for the rest.
      if ((named && !artifact) || material.empty()) {
        shrt = get_short_name(item);
        full = get_name(item);
      } else if (artifact) {
        // Passes on the material already worked out, which spares a second walk through the
        // tables.
        shrt = get_short_name(item) + " (" + shorten_material_name(*this, item, material) + ")";
        full = get_name(item) + " (" + material + ")";
      } else {
        full = material + " " + get_name(item);
        shrt = (detailed ? shorten_material_name(*this, item, material) : material) + " " +
               get_short_name(item);
      }
      if (!never_gets_magic_words(base) && kind == MP_MISC && modifier >= 1 && modifier <= 15) {
        full.insert(0, misc_prefixes[modifier]);
        shrt.insert(0, misc_prefixes[modifier]);
      }
      break;
    }
  }

  auto append_both = [&](const std::string& text) {
    full += text;
    shrt += text;
  };

  bool magic_words = true;
  // Cut gems and treasure maps show their number instead of magic words.
  if (base == 271 || base == 350) {
    append_both(" (cut=" + hex_text(modifier) + ")");
    magic_words = false;
  } else if (base == 372) {
    append_both(" (lvl " + std::to_string(modifier) + ")");
    magic_words = false;
  }

  if (magic_words && detailed) {
    // The bare "+3" is kept for a bonus that suits the item. A weapon bonus on something that is
    // no weapon goes to the next branch, where the property is spelled out.
    if ((kind == MP_WEAPON_BONUS && is_weapon(item)) ||
        (kind == MP_ARMOUR_BONUS && is_armour(item))) {
      append_both(" +" + std::to_string(modifier));
    } else if (kind != MP_ORDINARY && kind != MP_ENCHANTED && kind != MP_MISC) {
      if (is_status_kind(kind)) {
        // Unlike in get_full_name, a status number past the table adds nothing here.
        if (modifier < NUM_STATUS_NAMES) {
          std::string words = " of ";
          words += status_names[modifier];
          append_both(words);
        }
      } else {
        std::string short_prop = get_short_mag_prop(item);
        if (!short_prop.empty()) {
          shrt += ' ';
          shrt += short_prop;
          full += ' ';
          full += get_mag_prop(item);
        }
        if (modifier != 0) {
          std::string number = std::to_string(modifier);
          full += '+';
          full += number;
          shrt += " +";
          shrt += number;
        }
      }
    } else if (kind == MP_ENCHANTED && is_enchanted(item) && !is_artifact(item)) {
      append_both(" (" + to_upper(spells.get_spell_str(convert_ench_spell(modifier))) + ")");
    }
  }

  // Exactly 22 characters still count as fitting; from 23 on, the short text is returned.
  return (full.size() > 22 && !shrt.empty() && detailed) ? shrt : full;
}
