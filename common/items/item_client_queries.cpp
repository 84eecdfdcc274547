// What the client's side panel and item texts ask of an item's definition beyond the rules.
#include "common/config.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"

// A blueprint's text is built from the name of what it makes; other items show the desc of their
// definition. An item without a definition gives an empty text.
std::string ItemData::get_recipe_text(const Item& item) const {
  const item_def_struct* def = get_def(item);
  if (def == nullptr) return "";
  if (get_base_code(item) == BASE_BLUEPRINT)
    return "Allows the bearer to craft the following item: " + get_blueprint_name(item, false);
  return def->desc;
}

// Code 0, no item, counts as unarmoured without asking get_grade. The grade picks a config key,
// and the number stored under it is the result; a grade other than these four gives -1.
int ItemData::get_armour_skill(const Item& item) const {
  const char grade = item.code == 0 ? A_UNARMOURED : get_grade(item);
  const char* key = grade == A_HEAVY         ? "skill_SK_ARMOUR_HEAVY"
                    : grade == A_LIGHT       ? "skill_SK_ARMOUR_LIGHT"
                    : grade == A_MEDIUM      ? "skill_SK_ARMOUR_MEDIUM"
                    : grade == A_UNARMOURED  ? "skill_SK_ARMOUR_UNARMOURED"
                                             : nullptr;
  return key == nullptr ? -1 : common_config.get_int(key);
}

int ItemData::get_pic_index(const Item& item) const {
  if (item.code == 0) return -1;
  const item_def_struct* def = get_def(item);
  return def == nullptr ? -1 : def->pic_index;
}

// An item without a definition counts as not being of class 'b'.
bool ItemData::material_class_is_b(const Item& item) const {
  const item_def_struct* def = get_def(item);
  return def != nullptr && def->material_class == 'b';
}
