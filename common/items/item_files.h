// Readers of the nine item definition files under dat/ (materials, weapons,
// wearables, misc, other, food, named items, creature names and cards).
#pragma once

#include <string>

class ItemData;

// Reads the files from `folder` (ending in '/') into the store, in their fixed
// order; a missing or unreadable file leaves its definitions absent. The number of files
// that could not be read (0 when all were). The store's definitions are expected to have
// been cleared by the caller (ItemData::reload).
int load_item_files(ItemData& store, const std::string& folder = "dat/");
