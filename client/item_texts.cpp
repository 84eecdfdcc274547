#include "client/item_texts.h"

#include <cstdlib>
#include <iterator>

#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/strings.h"
#include "world/creatures/health.h"

namespace {

const char* const PROPERTY_NAMES[MP_LAST] = {
    "ordinary ", "AS/Damage ", "intelligence ", "strength ", "dexterity ", "vigour ", "nightvision ", "defense ",
    "",          "leech mana ", "magic resistance ", "",        "",        "",        "",       "",
};

const char* const HEALTH_NAMES[] = {
    "poison",        "sleep",           "blindness",     "charm",            "paralysis",    "confusion",
    "invisibility",  "polymorph",       "meditation",    "disease",          "floatation",   "hexation",
    "hallucination", "hiding",          "criminal",      "peering",          "bad breath",   "asphyxiation",
    "slowing",       "lycanthropy",     "werewolf",      "cleavage",         "xray vision",  "speed",
    "res sickness",  "rage",            "jailed",        "gagged",           "in stocks",    "sickness",
    "truesight",     "protection",      "disarmament",   "wounding",         "quivering",    "turning",
    "bandaging",     "drunkenness",     "just been ressed", "regeneration",  "health",       "mana",
    "power",         "piloting",        "passage",       "mountedness",      "flying",       "trading",
    "fishing",       "MR cleavage",     "trap detection", "disappearance",   "stoneform",    "hamstringing",
    "infravision",   "tipsyness",       "sun protection", "transparency",    "death warding", "greening",
    "browning",      "mountainwalking", "empowered",
};
static_assert(std::size(HEALTH_NAMES) == MAXHEALTHNUMS, "one name for each health number");

// "+3", "-2": the sign, then the magnitude.
std::string signed_value(int value) {
  const long long magnitude = std::llabs(static_cast<long long>(value));
  return sprintf_to_string("%c%lld", value < 0 ? '-' : '+', magnitude);
}

}  // namespace

const char* property_name(int kind) { return kind >= 0 && kind < MP_LAST ? PROPERTY_NAMES[kind] : ""; }

const char* health_number_name(int hn) { return hn >= 0 && hn < MAXHEALTHNUMS ? HEALTH_NAMES[hn] : ""; }

std::string magic_property_text(int kind, int value, char type_letter) {
  if (kind == MP_WEAPON_BONUS && type_letter == ITEM_SHIELD) return sprintf_to_string("%s%s", "AS ", signed_value(value).c_str());
  if (kind >= MP_INT_BONUS && kind <= MP_DEX_BONUS) {
    std::string text = sc.get_stat_name(mag_prop_to_stat(kind)) + " ";
    if (value != 0) text += signed_value(value);
    return text;
  }
  if (kind == MP_ENCHANTED) return "Ench: " + spells.get_full_spell_name(ItemData::convert_ench_spell(value), false);
  if (kind == MP_HEALTH_STATUS || kind == MP_INFLICT_STATUS)
    return std::string(kind == MP_HEALTH_STATUS ? "+" : ">") + health_number_name(value);
  std::string text = property_name(kind);
  if (value != 0) text += signed_value(value);
  return text;
}

std::string card_type_text(const Card& card) {
  std::string text = card.typ == 'c' ? "Creature" : card.typ == 's' ? "Sorcery" : card.typ == 'a' ? "Artifact" : "Unknown";
  if (!card.subtyp.empty()) text += ": " + card.subtyp;
  return text;
}

std::string card_power_text(const Card& card) {
  return card.typ == 'c' ? sprintf_to_string("%d/%d", card.power, card.toughness) : "";
}

std::string card_cost_text(const Card& card) { return sprintf_to_string("%d", card.cost); }

std::string card_name_text(const Card& card) { return card.text; }
std::string card_rules_text(const Card& card) { return card.text2; }
std::string card_stats_text(const Card& card) { return card_power_text(card); }
