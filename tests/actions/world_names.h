#pragma once
// The bundled world's items, creatures and levels the player-action tests name.

namespace world_items {
constexpr int BREAD = 0xc0, APPLE = 0xc1, CHEESE = 0xc2, RAW_MEAT = 0xc3, IRON_FILINGS = 0xc4, CARROT = 0xc5,
              WHEAT = 0xc6, MEAT = 0x536, CORPSE = 0x10a;
constexpr int SHORT_SWORD = 0x1, GREATSWORD = 0x3, DAGGER = 0x6, BUCKLER = 0x50, PLAIN_RING = 0x53, SIGNET_RING = 0x54,
              PENDANT = 0x55, LEATHER_BELT = 0x4f, LEATHER_ARMOUR = 0x41, OWL_PENDANT = 0x701;
constexpr int FOUNTAIN = 0x111, DRY_FOUNTAIN = 0x133, POCKET_WATCH = 0x13e, SEXTANT = 0x107, SCROLL = 0x11e,
              SPELLBOOK = 0x50f, BANDAGE = 0x177, TORCH = 0xf0, CARD = 0x811, DECK = 0x101, IRON_INGOT = 0x118;
constexpr int CHEST = 0x108, BOOK = 0xf8;
// Creatures.
constexpr int WOLF = 0x211, SKELETON = 0x212;
}  // namespace world_items

namespace world_levels {
constexpr int YARD = 4;
}  // namespace world_levels

// The sources name them unqualified. They are brought in by declaration, into the namespace
// the sources declare their own file-local names in: compiled in one batch (unity build) with a
// source whose file-local name is spelled the same, the batch fails to compile, where a
// using-directive would let that name silently take the place of the world's.
namespace {
using world_items::BREAD;
using world_items::APPLE;
using world_items::CHEESE;
using world_items::RAW_MEAT;
using world_items::IRON_FILINGS;
using world_items::CARROT;
using world_items::WHEAT;
using world_items::MEAT;
using world_items::CORPSE;
using world_items::SHORT_SWORD;
using world_items::GREATSWORD;
using world_items::DAGGER;
using world_items::BUCKLER;
using world_items::PLAIN_RING;
using world_items::SIGNET_RING;
using world_items::PENDANT;
using world_items::LEATHER_BELT;
using world_items::LEATHER_ARMOUR;
using world_items::OWL_PENDANT;
using world_items::FOUNTAIN;
using world_items::DRY_FOUNTAIN;
using world_items::POCKET_WATCH;
using world_items::SEXTANT;
using world_items::SCROLL;
using world_items::SPELLBOOK;
using world_items::BANDAGE;
using world_items::TORCH;
using world_items::CARD;
using world_items::DECK;
using world_items::IRON_INGOT;
using world_items::CHEST;
using world_items::BOOK;
using world_items::WOLF;
using world_items::SKELETON;
using world_levels::YARD;
}  // namespace
