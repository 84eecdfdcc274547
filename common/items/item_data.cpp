/*
 * Answers rule questions about an Item by combining two sources: the definition that its base code
 * selects in defs, and the material, modifier and magic kind carried by the item itself. Lookups
 * pass through get_def, and a null definition turns into a neutral answer, so callers need no
 * check of their own. get_effect is the shared core for magic: armour class, magic resistance and
 * the enchantment test are built on its sums. Damage, level and skill rules also draw on
 * common_config, the skill list and the spell data, so their answers can change with the settings
 * while the item stays the same.
 */
#include "common/items/item_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "common/config.h"
#include "common/kept_setting.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "common/strings.h"

// Construction only makes empty slots, so until the definitions are loaded each lookup finds null
// and the queries give their neutral answers.
ItemData wl;

namespace {

// Truncates toward zero; values beyond int (or not numbers, from odd data
// file values) saturate instead of being undefined.
int trunc_to_int(double v) {
  // Tested first because comparisons with NaN are false: it would slip past both range checks into
  // the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

bool is_artifact_base(int base) { return base >= ARTIFACT_FIRST && base <= ARTIFACT_LAST; }

// A field of the Item's definition, or the neutral answer when it has none.
template <class T>
T field_or(const ItemData& store, const Item& item, T item_def_struct::*field, T neutral) {
  const item_def_struct* def = store.get_def(item);
  return def ? def->*field : neutral;
}

// The loop stops at the terminator before comparing it, so a zero letter matches no set.
bool letter_in(char c, const char* set) {
  for (; *set; ++set)
    if (*set == c) return true;
  return false;
}

KeptIntSetting unarmed_skill(common_config, "skill_SK_UNARMED");

// The share of the strength in a weapon skill's blows ("si_" and the skill's name), asked for
// every blow: kept per skill, read again after the settings or the skill's name changed.
class SkillInfluences {
 public:
  // The caller must have checked skill against the skill list: a negative number would become a
  // huge index here. get_weapon_skill_factor does so.
  float get(int skill) {
    // A new stamp drops every kept value at once. Starting from stamp 0 does no harm, as nothing
    // is kept yet and each entry is still unread.
    if (common_config.change_stamp() != seen_stamp_) {
      kept_.clear();
      seen_stamp_ = common_config.change_stamp();
    }
    if (kept_.size() <= static_cast<size_t>(skill)) kept_.resize(static_cast<size_t>(skill) + 1);
    Kept& k = kept_[static_cast<size_t>(skill)];
    const std::string& name = sc.skills[static_cast<size_t>(skill)].name;
    // The name is compared as well as the stamp, because renaming a skill changes which setting
    // applies. The read flag tells an entry never filled from one kept for a skill with an empty
    // name.
    if (!k.read || k.name != name) k = {true, name, common_config.get_float("si_" + name)};
    return k.value;
  }

 private:
  struct Kept {
    bool read = false;
    std::string name;
    float value = 0;
  };
  std::vector<Kept> kept_;
  uint64_t seen_stamp_ = 0;
};
SkillInfluences skill_influences;

}  // namespace

// Only the low 12 bits of the code are kept, so 0x1234 becomes 0x234. Every class starts out
// allowed. The flag list gets its length from the class count at this moment; the clamp stops a
// negative count from turning into an enormous size.
item_def_struct::item_def_struct(int item_code, const std::string& def_name, char type_letter)
    : code(item_code & 0xFFF),
      typ(type_letter),
      name(def_name),
      classes(static_cast<size_t>(std::max(sc.max_classes(), 0)), true) {}

// All slots exist from the start because get_def indexes without a bounds check; the table must
// keep at least this size.
ItemData::ItemData() : defs(ITEM_DEF_COUNT) {}

// The base vector is first filled with null slots, then each defined one gets its own newly
// allocated definition. Undefined codes stay null in the copy.
ItemDefTable::ItemDefTable(const ItemDefTable& other) : vector(other.size()) {
  for (size_t i = 0; i < other.size(); ++i) {
    if (other[i]) (*this)[i] = std::make_unique<item_def_struct>(*other[i]);
  }
}

ItemDefTable& ItemDefTable::operator=(const ItemDefTable& other) {
  // Copying before swapping leaves this table untouched if an allocation throws, and makes
  // self-assignment work. The old definitions die with the local table, so pointers obtained
  // earlier from get_def dangle afterwards.
  ItemDefTable copied(other);
  swap(copied);
  return *this;
}

// ---- lookup and types ----

item_def_struct* ItemData::get_def(const Item& item) const {
  // The table keeps ownership. The pointer can be null, and it allows changes to the shared
  // definition even though the method is const.
  return defs[static_cast<size_t>(get_base_code(item))].get();
}

bool ItemData::def_is_named(const item_def_struct* def) { return def != nullptr && def->named; }

bool ItemData::is_named(const Item& item) const { return !item.name.empty() || def_is_named(get_def(item)); }

bool ItemData::is_legit(const Item& item) const {
  if (!get_def(item)) return false;
  // A blueprint is only as legitimate as what it makes, so the check moves on to the product once
  // the blueprint's own definition is found.
  if (get_base_code(item) == BASE_BLUEPRINT) return is_legit(blueprint_product(item));
  return true;
}

char ItemData::get_type(const Item& item) const {
  const item_def_struct* def = get_def(item);
  if (!def) return 0;
  // A scroll's modifier is its spell number. Scrolls of directional or autotargeting spells report
  // the directed-use type; other scrolls keep the type of their definition.
  if (get_base_code(item) == BASE_SPELL_SCROLL) {
    int spell = get_modifier(item);
    if (spells.is_directional(spell) || spells.is_autotargeting(spell))
      return ITEM_USEDIR;
  }
  return def->typ;
}

char ItemData::get_merch(const Item& item) const {
  return field_or(*this, item, &item_def_struct::merch, char(0));
}

char ItemData::get_usability(const Item& item) const {
  return field_or(*this, item, &item_def_struct::usability, 'n');
}

bool ItemData::is_stackable(const Item&) const { return true; }

bool ItemData::is_wearable(const Item& item) const {
  const item_def_struct* def = get_def(item);
  // The letters are torso, boots, belt, gloves, hat, amulet, ring, shield and trousers. Weapons
  // are not among them.
  return def && def->typ != 0 && letter_in(def->typ, "abeghmrst");
}

bool ItemData::is_belt(const Item& item) const { return get_type(item) == ITEM_BELT; }

bool ItemData::is_armour(const Item& item) const {
  char t = get_type(item);
  // The wearable letters without amulet and ring.
  return t != 0 && letter_in(t, "sahbgte");
}

bool ItemData::is_food(const Item& item) const {
  // Base 266 counts as food whatever its type letter; get_diet_type singles out the same code.
  return get_type(item) == ITEM_FOOD || get_base_code(item) == 266;
}

// -1 marks an undefined item, as 0 is the ordinary value of a definition that sets no light.
int ItemData::get_light(const Item& item) const { return field_or(*this, item, &item_def_struct::light, -1); }

float ItemData::get_weight(const Item& item) const {
  const item_def_struct* def = get_def(item);
  if (!def) return 0;
  // Copper takes a fifth off: a weight of 10 becomes 8.
  return get_material(item) == MAT_COPPER ? def->weight * 0.8f : def->weight;
}

Item ItemData::get_parent_code(const Item& item) const {
  const item_def_struct* def = get_def(item);
  // A parent code of 0 means there is none, and the item comes back unchanged. Otherwise the
  // result is built from the parent code alone, without this item's own name or ext.
  if (def && def->parent_code != 0) return Item(def->parent_code);
  return item;
}

bool ItemData::check_class(const Item& item, int cls) const {
  // Anything unknown is unrestricted: a class out of range, an undefined item, or a class added
  // after the definition's flag list was sized. Rejecting negative numbers here is what makes the
  // later casts to size_t valid.
  if (cls < 0 || cls >= sc.max_classes()) return true;
  const item_def_struct* def = get_def(item);
  if (!def) return true;
  if (static_cast<size_t>(cls) >= def->classes.size()) return true;
  return def->classes[static_cast<size_t>(cls)];
}

// Uses find because operator[] would insert a blank card for an unknown name. The pointer leads
// into the map and lasts until that card is erased or the map is replaced.
Card* ItemData::get_card_info(const std::string& card_name) {
  auto it = cards.find(card_name);
  return it == cards.end() ? nullptr : &it->second;
}

bool ItemData::is_weapon(const Item& item) const { return get_type(item) == ITEM_WEAPON; }
bool ItemData::is_shield(const Item& item) const { return get_type(item) == ITEM_SHIELD; }
bool ItemData::is_torso(const Item& item) const { return get_type(item) == ITEM_TORSO; }
bool ItemData::is_hat(const Item& item) const { return get_type(item) == ITEM_HAT; }
bool ItemData::is_boots(const Item& item) const { return get_type(item) == ITEM_BOOTS; }
bool ItemData::is_gloves(const Item& item) const { return get_type(item) == ITEM_GLOVES; }
bool ItemData::is_ring(const Item& item) const { return get_type(item) == ITEM_RING; }
bool ItemData::is_amulet(const Item& item) const { return get_type(item) == ITEM_AMULET; }
bool ItemData::is_trousers(const Item& item) const { return get_type(item) == ITEM_TROUSERS; }

bool ItemData::is_jewelry(const Item& item) const {
  char t = get_type(item);
  return t == ITEM_AMULET || t == ITEM_RING;
}

bool ItemData::is_artifact(const Item& item) const { return is_artifact_base(get_base_code(item)); }

bool ItemData::is_lesser_artifact(const Item& item) const {
  int base = get_base_code(item);
  return base >= LESSER_ARTIFACT_FIRST && base <= ARTIFACT_LAST;
}

Item ItemData::make_blueprint(const Item& product) const {
  Item blueprint;
  // The low 12 bits hold the blueprint's base code and the next 12 the low bits of the product's
  // ext. With ext 5 and base 1494 (0x5D6) the code is 0x55D6. The addition cannot carry, since the
  // shift leaves the low 12 bits zero.
  blueprint.code = ((product.ext & 0xFFFu) << 12) + BASE_BLUEPRINT;
  // The product's code moves into ext with its top five bits cleared.
  blueprint.ext = product.code & 0x07FFFFFFu;
  return blueprint;
}

// ---- materials and food ----

char ItemData::get_material_class(const Item& item) const {
  return field_or(*this, item, &item_def_struct::material_class, char(0));
}

bool ItemData::is_wooden(const Item& item) const { return get_material_class(item) == 'w'; }
bool ItemData::is_leather(const Item& item) const { return get_material_class(item) == 'l'; }
bool ItemData::is_cloth(const Item& item) const { return get_material_class(item) == 'c'; }
bool ItemData::is_metal(const Item& item) const { return get_material_class(item) == 'm'; }
bool ItemData::is_tool(const Item& item) const { return get_material_class(item) == 't'; }

int ItemData::get_nutrition(const Item& item) const {
  return field_or(*this, item, &item_def_struct::nutrition, 0);
}

char ItemData::get_diet_type(const Item& item) const {
  const item_def_struct* def = get_def(item);
  if (!def) return DIET_NOTHING;
  // This code is always meat-eaters' food, whatever diet its definition gives.
  if (get_base_code(item) == 266) return DIET_CARNIVORE;
  return def->diet_type;
}

bool ItemData::is_metal_food(const Item& item) const {
  int material = get_material(item);
  // The accepted numbers are ordinary, copper, silver, gold, zinc, adamantium and mithril in the
  // MAT_ list; every other material, steel and iron included, is refused.
  switch (material) {
    case 0:
    case 3:
    case 6:
    case 7:
    case 8:
    case 14:
    case 16: break;
    default: return false;
  }
  char t = get_type(item);
  if (t == ITEM_WEAPON || t == ITEM_SHIELD) return false;
  // Rings are accepted before the grade is looked at, because the tests below would refuse one
  // without an armour grade.
  if (t == ITEM_RING) return true;
  int base = get_base_code(item);
  if (base == 275 || base == 280) return true;
  char grade = get_grade(item);
  if (grade == A_NA) return false;
  // Ordinary material says little by itself, so it passes only with a light or heavy grade: an
  // ordinary medium piece is refused, a copper medium one accepted.
  if (material == 0 && grade != A_LIGHT && grade != A_HEAVY) return false;
  return true;
}

float ItemData::get_material_dmg_mult(const Item& item, bool vs_flag) {
  float mult = 1.0f;
  switch (get_material(item)) {
    case MAT_COPPER: mult = 1.1f; break;
    case MAT_SILVER: mult = vs_flag ? 1.5f : 1.0f; break;
    case MAT_BLACKROCK: mult = 1.2f; break;
    case MAT_ADAMANTIUM:
    case MAT_MITHRIL: mult = 1.25f; break;
    case MAT_ADDLED: mult = 1.15f; break;
    default: break;
  }
  // The super material multiplies on top of the material: adamantium with SMAT_MR gives 1.25 * 1.1
  // = 1.375, blackrock with one outside the three named gives 1.2 * 1.2 = 1.44.
  int smat = item.getSuperMat();
  if (smat == SMAT_MR || smat == SMAT_Vig || smat == SMAT_NV)
    mult *= 1.1f;
  else if (smat != 0)
    mult *= 1.2f;
  return mult;
}

// ---- armour ----

char ItemData::get_grade(const Item& item) const {
  return field_or(*this, item, &item_def_struct::grade, char(A_NA));
}

std::string ItemData::get_grade_name(const Item& item) const {
  switch (get_grade(item)) {
    case A_HEAVY: return "heavy";
    case A_LIGHT: return "light";
    case A_MEDIUM: return "medium";
    case A_UNARMOURED: return "unarmoured";
    default: return "N/A";
  }
}

bool ItemData::is_unarmoured(const Item& item) const {
  char grade = get_grade(item);
  return grade == A_NA || grade == A_UNARMOURED;
}

float ItemData::get_ac(const Item& item) const {
  const item_def_struct* def = get_def(item);
  if (item == 0 || !def) return 0;
  int bonus = 0;
  // The result can be ignored: bonus is set to 0 when the item has no such effect.
  get_effect(item, MP_ARMOUR_BONUS, &bonus);
  int material = get_material(item);
  float factor = 1.0f;
  // The leather cases must come before the plain copper and steel ones, which would otherwise
  // catch them with the lower factor.
  if (material == MAT_BLACKROCK || material == MAT_MITHRIL)
    factor = 1.25f;
  else if (material == MAT_COPPER && is_leather(item))
    factor = 1.2f;
  else if (material == MAT_COPPER || material == MAT_GOLD)
    factor = 1.1f;
  else if (material == MAT_STEEL && is_leather(item))
    factor = 1.3f;
  else if (material == MAT_STEEL)
    factor = 1.15f;
  else if (material == MAT_ADAMANTIUM)
    factor = 1.5f;
  // The bonus is scaled along with the base value, the curse then flips the sign, and the super
  // material's 2 is added last, so it helps even a cursed piece. Base 4 with bonus 2 in mithril
  // gives 7.5; cursed -7.5; cursed with a super material -5.5.
  float ac = (def->ac + static_cast<float>(bonus)) * factor;
  if (is_cursed(item)) ac = -ac;
  if (item.getSuperMat() != 0 && get_type(item) != ITEM_WEAPON) ac += 2;
  return ac;
}

int ItemData::get_magic_resistance(const Item& item, bool mithril_flag) const {
  if (item == 0 || !get_def(item)) return 0;
  int m = 0;
  get_effect(item, MP_MAGIC_RESISTANCE, &m);
  // Wide, then held in the int range: m is a summed data-file value.
  int64_t mr = 20 * static_cast<int64_t>(m);
  char t = get_type(item);
  // Grade and body slot add a fixed share; combinations not listed, such as medium gloves, add
  // nothing.
  switch (get_grade(item)) {
    case A_HEAVY:
      if (t == ITEM_HAT || t == ITEM_TORSO)
        mr += 30;
      else if (t == ITEM_GLOVES)
        mr += 10;
      else if (t == ITEM_TROUSERS)
        mr += 20;
      else if (t == ITEM_BOOTS)
        mr += 10;
      break;
    case A_MEDIUM:
      if (t == ITEM_HAT || t == ITEM_TORSO)
        mr += 20;
      else if (t == ITEM_TROUSERS)
        mr += 10;
      break;
    case A_LIGHT:
      if (t == ITEM_HAT || t == ITEM_TORSO) mr += 10;
      break;
    default: break;
  }
  int smat = item.getSuperMat();
  if (smat >= SMAT_MR && smat <= SMAT_MRI && t != ITEM_WEAPON) mr += 20;
  int material = get_material(item);
  // Crystal always adds this share, mithril only when the caller asks for it. A heavy crystal
  // torso whose only magic is armour bonus 2 gets 30 for its grade and (2 + 1) * 10 here, 60 in
  // all.
  if (material == MAT_CRYSTAL || (material == MAT_MITHRIL && mithril_flag)) {
    int bonus = 0;
    get_effect(item, MP_ARMOUR_BONUS, &bonus);
    mr += (static_cast<int64_t>(bonus) + 1) * 10;
  }
  return static_cast<int>(std::clamp<int64_t>(mr, INT32_MIN, INT32_MAX));
}

// ---- weapons ----

char ItemData::get_weapon_type(const Item& item) const {
  // The empty item means bare fists and is answered before the lookup, so no definition can change
  // it. The other weapon queries follow the same order.
  if (item == 0) return W_UNARMED;
  const item_def_struct* def = get_def(item);
  return def ? def->weapon_type : W_NOTAWEAPON;
}

bool ItemData::is_ranged(const Item& item) const {
  char w = get_weapon_type(item);
  return w == W_BOWS || w == W_ENERGY || w == W_GUNS || w == W_THROWN;
}

char ItemData::get_weapon_damage_type(const Item& item) const {
  if (item == 0) return WD_BLUDGEONING;
  const item_def_struct* def = get_def(item);
  return def ? def->damage_type : WD_BLUDGEONING;
}

std::string ItemData::get_wep_dmg_str(const Item& item) const {
  switch (get_weapon_damage_type(item)) {
    case WD_BLUDGEONING: return "bludgeoning";
    case WD_MAGE: return "mage";
    case WD_PIERCING: return "piercing";
    case WD_SLASHING: return "slashing";
    default: return "N/A";
  }
}

float ItemData::get_speed(const Item& item) const {
  if (item == 0) return 1.5f;
  const item_def_struct* def = get_def(item);
  // An undefined item gets the same speed that a new definition starts with.
  return def ? def->speed : 2.5f;
}

int ItemData::get_no_dice(const Item& item) const {
  if (item == 0) return 1;
  const item_def_struct* def = get_def(item);
  // Fists, undefined items and anything not typed as a weapon strike with one two-sided die, the
  // sides coming from get_no_sides; dice in their definitions are ignored.
  if (!def || get_type(item) != ITEM_WEAPON) return 1;
  return def->no_dice;
}

int ItemData::get_no_sides(const Item& item) const {
  if (item == 0) return 2;
  const item_def_struct* def = get_def(item);
  if (!def || get_type(item) != ITEM_WEAPON) return 2;
  return def->no_sides;
}

int ItemData::get_no_hands(const Item& item) const {
  if (item == 0) return 1;
  const item_def_struct* def = get_def(item);
  // A shield takes one hand whatever its definition says.
  if (!def || get_type(item) == ITEM_SHIELD) return 1;
  return def->no_hands;
}

Item ItemData::get_ammo_type(const Item& item) const {
  if (item == 0) return Item(0);
  const item_def_struct* def = get_def(item);
  return Item(def ? def->ammo_type : 0);
}

int ItemData::get_weapon_skill(const Item& item) const {
  // Gloves count as fists, so they use the unarmed skill and never reach the weapon class test
  // below.
  if (item == 0 || get_type(item) == ITEM_GLOVES) return unarmed_skill.get();
  const item_def_struct* def = get_def(item);
  if (!def || get_weapon_type(item) == W_NOTAWEAPON) return -1;
  // Blessed weapons of skill 2 switch to another skill, whose number is the character code of the
  // dollar sign (36 in ASCII).
  if (is_blessed(item) && def->skill == 2) return '$';
  return def->skill;
}

std::string ItemData::get_wep_skill_name(const Item& item) const {
  int skill = get_weapon_skill(item);
  if (skill < 0 || skill >= sc.max_skills()) return "N/A";
  return sc.get_skillname(skill);
}

float ItemData::get_weapon_skill_factor(const Item& item) const {
  int skill = get_weapon_skill(item);
  // -1 stands for no weapon skill, and also for a weapon whose definition never set one. The range
  // check after it protects the kept table, which indexes by skill unchecked.
  if (skill == -1) return 0.7f;
  if (skill < 0 || skill >= sc.max_skills()) return common_config.get_float("si_");
  return skill_influences.get(skill);
}

// ---- magic properties ----

int ItemData::convert_ench_spell(int value) {
  // The longest key, eight characters and an eleven-character number, fits with room to spare, so
  // n is the true length. A looked-up 0 means no mapping, and the value itself is then the spell
  // number.
  char key[32];
  int n = std::snprintf(key, sizeof key, "enchant_%d", value);
  uint32_t spell = common_config.get_hex(std::string_view(key, static_cast<size_t>(n)));
  return spell == 0 ? value : static_cast<int>(spell);
}

// Adds up the effects of an artifact's definition and the item's own magic. The return value tells
// whether the kind is present at all, so an effect of value 0 still counts as found; out, when
// given, is written either way.
bool ItemData::get_effect(const Item& item, int kind, int* out) const {
  // Summed wide: effect values come from the data files and may be anything an int holds.
  int64_t total = 0;
  bool found = false;
  int base = get_base_code(item);
  const item_def_struct* def = get_def(item);
  if (base >= ARTIFACT_FIRST && def) {
    for (size_t i = 0; i < def->effect_kinds.size() && i < def->effect_values.size(); ++i) {
      if (def->effect_kinds[i] != kind) continue;
      // An enchantment's value names a spell and cannot be summed, so the last one in the list
      // wins, and the item's own enchantment below replaces it.
      if (kind == MP_ENCHANTED)
        total = def->effect_values[i];
      else
        total += def->effect_values[i];
      found = true;
    }
  }
  int own_kind = get_to_mod(item);
  int modifier = get_modifier(item);
  if (own_kind == kind) {
    if (kind == MP_ENCHANTED)
      total = convert_ench_spell(modifier);
    else
      total += modifier;
    found = true;
  }
  // Enchanted and leeching weapons or gloves also hit better, though their own kind is different:
  // an enchantment adds 5, leeching its modifier plus 3. Leeching 4 gives 7; leeching 9 would give
  // 12 and is capped at 10.
  if (kind == MP_WEAPON_BONUS) {
    char t = get_type(item);
    bool hits = t == ITEM_WEAPON || t == ITEM_GLOVES;
    if (own_kind == MP_ENCHANTED && hits) {
      total += 5;
      found = true;
    } else if (own_kind == MP_LEECHING && hits) {
      total += modifier + 3;
      found = true;
    }
    if (total > 10) total = 10;
  }
  if (out) *out = static_cast<int>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
  return found;
}

bool ItemData::has_effect(const Item& item, int kind, int value) const {
  const item_def_struct* def = get_def(item);
  if (get_base_code(item) >= ARTIFACT_FIRST && def) {
    // Single pairs are tried before the sum, so an artifact with armour bonuses 2 and 3 has the
    // effect at 2, at 3 and at 5.
    for (size_t i = 0; i < def->effect_kinds.size() && i < def->effect_values.size(); ++i)
      if (def->effect_kinds[i] == kind && def->effect_values[i] == value) return true;
  }
  int total = 0;
  return get_effect(item, kind, &total) && total == value;
}

bool ItemData::is_enchanted(const Item& item) const {
  switch (get_base_code(item)) {
    case 1333:
    case 1334:
    case 1349:
    case 1487:
    case BASE_BLUEPRINT: return false;
    default: break;
  }
  if (get_usability(item) == 'r') return false;
  // Relies on the magic kinds between these two being consecutive numbers. Presence is enough: a
  // modifier of 0 still makes the item enchanted.
  for (int kind = MP_WEAPON_BONUS; kind <= MP_INFLICT_STATUS; ++kind)
    if (get_effect(item, kind)) return true;
  return false;
}

// Phrases other than "ordinary" end in a blank so that text can follow directly. Weapon and armour
// bonuses yield nothing on weapons and armour themselves.
std::string ItemData::get_mag_prop(const Item& item) const {
  int kind = get_to_mod(item);
  switch (kind) {
    case MP_ORDINARY: return "ordinary";
    case MP_WEAPON_BONUS: return get_type(item) == ITEM_WEAPON ? "" : "of attack ";
    case MP_INT_BONUS:
    case MP_STR_BONUS:
    case MP_DEX_BONUS: return "of " + sc.get_stat_name(mag_prop_to_stat(kind)) + " ";
    case MP_VIGOUR: return "of vigour ";
    case MP_NIGHTVISION: return "of nightvision ";
    case MP_ARMOUR_BONUS: return is_armour(item) ? "" : "of defense ";
    case MP_LEECHING: return "of leeching ";
    case MP_MAGIC_RESISTANCE: return "of magic resistance ";
    default: return "";
  }
}

std::string ItemData::get_short_mag_prop(const Item& item) const {
  int kind = get_to_mod(item);
  switch (kind) {
    case MP_WEAPON_BONUS: return get_type(item) == ITEM_WEAPON ? "" : "atk";
    case MP_INT_BONUS:
    case MP_STR_BONUS:
    case MP_DEX_BONUS: return sc.get_short_stat_name(mag_prop_to_stat(kind));
    case MP_VIGOUR: return "vig";
    case MP_NIGHTVISION: return "NV";
    case MP_ARMOUR_BONUS: return is_armour(item) ? "" : "def";
    case MP_LEECHING: return "lch";
    case MP_MAGIC_RESISTANCE: return "MR";
    default: return "";
  }
}

int ItemData::get_min_id_skill(const Item& item) const {
  if (is_artifact(item)) return 90;
  double m = get_modifier(item);
  double need = 0;
  // Computed in double so that fractions survive until the final truncation: weapon bonus 2 needs
  // 12.5 * 2 - 3 = 22, vigour 3 needs 20, and leeching 4 comes to 105 and is held at 100.
  switch (get_to_mod(item)) {
    case MP_WEAPON_BONUS:
    case MP_ARMOUR_BONUS: need = 12.5 * m - 3; break;
    case MP_INT_BONUS:
    case MP_STR_BONUS:
    case MP_DEX_BONUS: need = 3.125 * m; break;
    case MP_VIGOUR: need = m * 100 / 15; break;
    case MP_NIGHTVISION:
    case MP_MAGIC_RESISTANCE: need = 20 * m; break;
    // An enchantment needs as much skill as leeching of the same strength.
    case MP_LEECHING:
    case MP_ENCHANTED: need = 20 * m + 25; break;
    default: break;
  }
  // A percentage: a bonus of 0 would give -3 by the formula.
  int result = trunc_to_int(need);
  return std::clamp(result, 0, 100);
}

std::string ItemData::get_scroll_name(const Item& item) const {
  const item_def_struct* def = get_def(item);
  if (!def) return "";
  return def->name + " (" + spells.get_full_spell_name(get_modifier(item), false) + ")";
}

std::string ItemData::get_scroll_name_upper(const Item& item) const {
  const item_def_struct* def = get_def(item);
  if (!def) return "";
  return def->name + " (" + to_upper(spells.get_spell_str(get_modifier(item))) + ")";
}

int ItemData::req_level_skill(int kind, int m) {
  double md = m;
  int raw;
  switch (kind) {
    case MP_WEAPON_BONUS: raw = trunc_to_int(14.0 * md - 9); break;
    case MP_INT_BONUS:
    case MP_STR_BONUS:
    case MP_DEX_BONUS:
    // Negative modifiers become 0 because a fractional power of a negative number is NaN. Modifier
    // 10 gives 69 - 42 = 27; small ones fall below zero and are raised to 1 further down.
    case MP_VIGOUR: raw = trunc_to_int(11.0 * std::pow(static_cast<float>(std::max(m, 0)), 0.8f)) - 42; break;
    case MP_NIGHTVISION:
    // Grows with the cube, so 3 needs 27 and 4 already 64. Multiplying as double avoids integer
    // overflow.
    case MP_MAGIC_RESISTANCE: raw = trunc_to_int(static_cast<float>(md * md * md)); break;
    case MP_ARMOUR_BONUS: raw = trunc_to_int(17.0 * md - 12); break;
    case MP_ENCHANTED: {
      // Here m is a spell number, so the difficulty comes from the spell's circle rather than from
      // m. The division is between integers: circle 5 gives 150 / 7 = 21, plus 46.
      int circle = spells.get_circle(m);
      raw = trunc_to_int(30.0 * circle) / 7 + 46;
      int floor = req_level_skill(MP_WEAPON_BONUS, 5);
      if (floor > raw) raw = floor;
      break;
    }
    case MP_LEECHING: raw = trunc_to_int(15.0 * md + 33); break;
    default: raw = 1; break;
  }
  // The minimum applies before the multiplier, so a multiplier below 1 can still bring the result
  // to 0; get_level_req starts from 1 and keeps its answer at least there.
  if (raw < 1) raw = 1;
  return trunc_to_int(static_cast<double>(raw) * common_config.get_float("level_req_multiplier"));
}

int ItemData::get_level_req(const Item& item) const {
  int base = get_base_code(item);
  switch (base) {
    case BASE_AVATAR_SCROLL:
    case 1333:
    case 1334:
    case 1461:
    case 1487: return 0;
    case 1309: return spells.get_lvl(get_modifier(item));
    default: break;
  }
  const item_def_struct* def = get_def(item);
  if (!def) return 0;
  // A level set in the definition overrides everything worked out from magic.
  if (def->level_req > 0) return def->level_req;
  bool artifact = is_artifact_base(base);
  if (artifact && def->effect_kinds.empty()) return 1;

  bool hits = is_weapon(item) || is_gloves(item);
  // Kinds without a level rule return 0, which leaves the starting level of 1 in place.
  // Enchantments count only on weapons and gloves, and their value is turned into a spell number
  // first.
  auto level_of = [&](int kind, int value) {
    if ((kind >= MP_WEAPON_BONUS && kind <= MP_ARMOUR_BONUS) || kind == MP_LEECHING ||
        kind == MP_MAGIC_RESISTANCE)
      return req_level_skill(kind, value);
    if (kind == MP_ENCHANTED && hits) return req_level_skill(MP_ENCHANTED, convert_ench_spell(value));
    return 0;
  };
  int level = 1;
  // The hardest single effect decides, not the sum: with a multiplier of 1, weapon bonus 3 (33)
  // and magic resistance 3 (27) require level 33. For an artifact only the definition's effects
  // are considered, not the item's own modifier.
  if (artifact) {
    for (size_t i = 0; i < def->effect_kinds.size() && i < def->effect_values.size(); ++i)
      level = std::max(level, level_of(def->effect_kinds[i], def->effect_values[i]));
  } else {
    level = std::max(level, level_of(get_to_mod(item), get_modifier(item)));
  }
  return level;
}
