#pragma once
// Item base codes: the low 12 bits of an item's code word, each an index into the item
// definitions the data files give (dat/misc.txt, dat/other.txt, dat/food.txt,
// dat/wearable.txt: the first column, in hexadecimal). Both programs read the same
// definitions and test a few of them by number; every such number is named here once,
// after what the item is, and the place that tests it says why.

// Hidden marker items (0x127) and the life token (0x179) that saves its bearer once.
constexpr int BASE_TOKEN = 295;
constexpr int BASE_LIFE_TOKEN = 377;
// The avatar scroll (0x458): its ext word carries the body it gives.
constexpr int BASE_AVATAR_SCROLL = 1112;
// A blueprint (0x5D6), whose modifier names what it makes; a treasure map (0x174).
constexpr int BASE_BLUEPRINT = 1494;
constexpr int BASE_TREASURE_MAP = 372;

// Money: gold coins (0x100) are the currency of every merchant that names none.
constexpr int BASE_GOLD_COINS = 256;
// The deck (0x101) whose use deals cards (0x811).
constexpr int BASE_DECK = 257;
constexpr int BASE_CARD = 2065;

// Containers. A chest (0x108) keeps its lock and trap in its modifier (the bits below);
// a search loots a corpse (0x10A) or a barrel (0x130) without any lock or trap; the trap
// kit (0x141) arms a chest. A table (0x10E) is the furniture a random level's rooms hold.
constexpr int BASE_CHEST = 264;
constexpr int BASE_CORPSE = 266;
constexpr int BASE_VAMPIRE_CORPSE = 337;
constexpr int BASE_BARREL = 304;
constexpr int BASE_TRAP_KIT = 321;
constexpr int BASE_CHEST_FURNITURE = 270;
// How the view shows a chest: the look of one whose lock bit is set, and of a trapped one
// to a player who detects traps.
constexpr int BASE_LOCKED_CHEST = 1354;
constexpr int BASE_TRAPPED_CHEST = 1337;
// The look a container deed gives a chest.
constexpr int BASE_CHEST_LOOK = 1463;

namespace chest {
// A chest's modifier bits. A chest whose whole modifier is 0 is permanent: looting puts
// it back.
constexpr int MAY_BE_TRAPPED = 1, LOCKED = 2, TRAPPED = 4, TRAP_KNOWN = 8;
}  // namespace chest

// The fountain (0x111): dipping arms into it may enhance them, and it runs dry (0x133).
// A dry fountain fills again lying on the ground, and one saved dry is loaded full.
constexpr int BASE_FOUNTAIN = 273;
constexpr int BASE_DRY_FOUNTAIN = 307;

// The ground: ore (0x172) grows on ore ground; neither it nor the marker (0x173) a
// treasure map leaves is shown on the ground; a hole (0x505) is the way into a temporary
// level; no town portal opens on a boulder (0x66); who stands above a waterfall's edge
// (0x12E) may fall.
constexpr int BASE_ORE = 370;
constexpr int BASE_TREASURE_MARKER = 371;
constexpr int BASE_HOLE = 1285;
constexpr int BASE_BLOCKS_PORTAL = 102;
constexpr int BASE_WATERFALL = 302;
// Doors and barriers: a locked door (0x122), the heavy crate (0x123) that always blocks,
// and the hidden door (0x158) and iron gate (0x549) through which a player may pass what
// blocks him.
constexpr int BASE_LOCKED_DOOR = 0x122;
constexpr int BASE_HEAVY_CRATE = 0x123;
constexpr int BASE_HIDDEN_DOOR = 0x158;
constexpr int BASE_IRON_GATE = 0x549;
// The marker (0x50D) the client places where hot sand shimmers at midday.
constexpr int BASE_AMBIENT_MARKER = 0x50D;

// Things on a square: the plain portal (0x126) the view draws for a portal, and the
// pulled and the standing lever (0x51B, 0x51C) a right-click turns.
constexpr int BASE_PORTAL = 294;
constexpr int BASE_PULLED_LEVER = 1307;
constexpr int BASE_LEVER = 1308;
// A map-tile item (0x43D): its wide modifier carries a map tile, which is its look.
constexpr int BASE_MAP_TILE_ITEM = 1085;
// A floor tile (0x16E) a player lays in his house; its modifier carries the tile.
constexpr int BASE_TILE_ITEM = 366;
// A statue (0x545), immovable where the server says so; the pedestal (0x437) beside which
// an unidentified rune shows its plain look.
constexpr int BASE_STATUE = 1349;
constexpr int BASE_RUNE_READER = 1079;

// What a player carries to be told things: the pocket watch (0x13E) tells the time, the
// sextant (0x107) where he is; a grandfather clock (0x103) ticks near him.
constexpr int BASE_POCKET_WATCH = 0x13E;
constexpr int BASE_SEXTANT = 0x107;
constexpr int BASE_GRANDFATHER_CLOCK = 259;
// The dusty urn (0x45C): the client colours the items whose definition names it as parent.
constexpr int BASE_DUSTY_URN = 0x45C;

// The flags of the flag game (0x17A red, 0x17B blue).
constexpr int BASE_RED_FLAG = 378;
constexpr int BASE_BLUE_FLAG = 379;

// Food.
constexpr int BASE_MEAT = 1334;
constexpr int BASE_BREWERS_YEAST = 1468;
// What a ready keg serves, by the keg's drink kind 1 to 3.
constexpr int BASE_MUG_OF_BEER = 1460;
constexpr int BASE_PINT_OF_ALE = 1458;
constexpr int BASE_CUP_OF_MEAD = 1459;

// Worn: the banner (0xA3) held in the shield hand; boots that walk through swamp (0x132)
// and over lava (0x533).
constexpr int BASE_WAR_BANNER = 163;
constexpr int BASE_SWAMP_BOOTS = 306;
constexpr int BASE_LAVA_BOOTS = 1331;

// Merchants' goods: the healing (0x10B) and identification (0x10C) services, skill
// training (0x140) and untraining (0x144), spell learning (0x51D), the merchant token
// (0x517).
constexpr int BASE_HEALING = 0x10B;
constexpr int BASE_IDENTIFICATION = 0x10C;
constexpr int BASE_TRAINING = 0x140;
constexpr int BASE_UNTRAINING = 0x144;
constexpr int BASE_SPELL_LEARNING = 0x51D;
constexpr int BASE_MERCHANT_TOKEN = 1303;

// Used: the spell scroll (0x11E), the spellbook (0x50F) and the pet's spell book (0x5B6),
// whose modifier is a spell, as is a spell-learning scroll's; a dye (0x5B5), the soul gem
// (0x503) that traps a kill's soul, the artifact shard (0x655), the house keys (0x15E,
// and the old one 0x10F).
constexpr int BASE_SPELL_SCROLL = 0x11E;
constexpr int BASE_SPELLBOOK = 1295;
constexpr int BASE_PET_SPELL_BOOK = 1462;
constexpr int BASE_DYE = 1461;
constexpr int BASE_SOUL_GEM = 0x503;
constexpr int BASE_ARTIFACT_SHARD = 1621;
constexpr int BASE_HOUSE_KEY = 350;
constexpr int BASE_HOUSE_KEY_OLD = 271;

// The pet figurine (0x535): the one item that decays on a hook, and one written to the
// level's item file only in single-player mode.
constexpr int BASE_PET_FIGURINE = 1333;
// The powder keg (0x5F7): a trap to a monster that steps on it, and its dropper's own.
constexpr int BASE_POWDER_KEG = 0x5F7;
// The skill-transfer scroll (0x80A): hung on a hook it belongs to nobody.
constexpr int BASE_SKILL_TRANSFER_SCROLL = 0x80A;
// The shoppe's certificates: a custom title, a name for an item, a new share of the stats.
constexpr int BASE_TITLE_CERTIFICATE = 0x812;
constexpr int BASE_NAMED_ITEM_CERTIFICATE = 0x5C8;
constexpr int BASE_RESPEC_CERTIFICATE = 0x53A;
// The adamantium coin: a player may move it between his characters.
constexpr int BASE_ADAMANTIUM_COIN = 0x44F;

// Crops (dat/crops.txt): a seed's modifier carries the crop id; a plant stands as the
// item of its stage, 0 and 1 here and the crop's own looks after.
constexpr int BASE_SEED = 1409;
constexpr int BASE_PLANT_STAGE0 = 1411;
constexpr int BASE_PLANT_STAGE1 = 1412;
