#pragma once
// One item lying on a level cell. The items of a cell form a pile: a singly linked list
// whose head, the top item, is what the level's pile grid holds and what players see.
// The level creates every record and frees it when it leaves the pile.
#include <cstddef>
#include <cstdio>
#include <string>

#include "common/items/item.h"

// The level file keeps furniture without a quantity, one entry per piece: a furniture record
// is written as this many pieces at most, and staff drop no more pieces at once.
constexpr int MAX_FURNITURE_PIECES = 100;

// The owner a quest item lying on the ground carries, followed by the quest's number in hex:
// every player on the quest may take a copy of it.
constexpr const char* QUEST_OWNER = "__QUEST__";

// The quest whose item an owner text marks; -1 for any other owner.
inline int quest_of_owner(const std::string& owner) {
  const size_t prefix = std::char_traits<char>::length(QUEST_OWNER);
  unsigned quest = 0;
  if (owner.compare(0, prefix, QUEST_OWNER) != 0 || std::sscanf(owner.c_str() + prefix, " %x", &quest) != 1) return -1;
  return static_cast<int>(quest);
}

struct MapItem {
  Item code;
  int time_added = -1;  // game_time when put down with an owner or a time stamp; -1: never decays
  int qty = 0;
  bool nosave = false;     // left out of the item file while items decay
  bool furniture = false;  // part of the level's furnishing, kept in the level file instead
  std::string owner;       // player who owns it; "" nobody
  MapItem* next = nullptr;  // the item underneath; null at the bottom

  // Records are carved from blocks of many, and a freed one is the next one taken: a level
  // of 20,000 items loads with a few dozen calls into the allocator instead of 20,000.
  static void* operator new(std::size_t size);
  static void operator delete(void* record, std::size_t size) noexcept;
};
