// Readers of the nine item definition files under dat/ (materials, weapons,
// wearables, misc, other, food, named items, creature names and cards).
#pragma once

#include <string>

class ItemData;

// Reads the files from `folder` (ending in '/') into the store, in their fixed
// order; a missing file leaves its definitions absent. Always 0. The store's
// definitions are expected to have been cleared by the caller (ItemData::reload).
int load_item_files(ItemData& store, const std::string& folder = "dat/");
