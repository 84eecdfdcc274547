/*
 * A linear scan turns a function name into its row number.
 */
#include "common/data/spell_functions.h"

int find_spell_function(std::string_view name) {
  for (int row = 0; row < NUM_SPELL_FUNCTIONS; ++row)
    if (spell_function_names[row] == name) return row;
  return -1;
}
