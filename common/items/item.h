// Item: the value that stands for one thing a creature can carry, that lies on
// a map, sits in a bank or travels in a packet.
//
// Everything that makes one item differ from another of the same kind is packed
// into two 32-bit words and a personal name, so two items are the same exactly
// when the three fields are equal. The words are kept as raw bits (uint32_t);
// where the game orders items it compares them as signed numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Magic-property kinds, stored in code bits 16-19.
constexpr int MP_ORDINARY = 0;
constexpr int MP_WEAPON_BONUS = 1;
constexpr int MP_INT_BONUS = 2;
constexpr int MP_STR_BONUS = 3;
constexpr int MP_DEX_BONUS = 4;
constexpr int MP_VIGOUR = 5;
constexpr int MP_NIGHTVISION = 6;
constexpr int MP_ARMOUR_BONUS = 7;
constexpr int MP_ENCHANTED = 8;
constexpr int MP_LEECHING = 9;
constexpr int MP_MAGIC_RESISTANCE = 10;
constexpr int MP_SKILL_BONUS = 11;
constexpr int MP_HEALTH_STATUS = 12;
constexpr int MP_NOTUSED = 13;
constexpr int MP_INFLICT_STATUS = 14;
constexpr int MP_MISC = 15;
constexpr int MP_LAST = 16;

// Super materials, as stored in place in ext bits 4-7 (value / 16 indexes
// the super-material name tables).
constexpr int SMAT_MR = 16;
constexpr int SMAT_MRS = 32;
constexpr int SMAT_MRD = 48;
constexpr int SMAT_MRI = 64;
constexpr int SMAT_Vig = 80;
constexpr int SMAT_VigS = 96;
constexpr int SMAT_VigD = 112;
constexpr int SMAT_VigI = 128;
constexpr int SMAT_NV = 144;
constexpr int SMAT_NVS = 160;
constexpr int SMAT_NVD = 176;
constexpr int SMAT_NVI = 192;

// The longest item text a line may carry in one field, read by either program.
constexpr size_t MAX_ITEM_TEXT = 1000;

// Separator of the fields of the compact wire form.
constexpr char ITEM_COMPACT_SEPARATOR = 0x1B;

class Item {
 public:
  // code: bits 0-11 base code, 12-15 material (low four bits), 16-19 magic
  // property kind, 20-26 modifier, 27 cursed, 28 no-drop, 29 blessed /
  // curse hidden, 30 banked, 31 unidentified.
  uint32_t code = 0;
  // ext: bits 0-3 material (high four bits), 4-7 super material, 8-19 dye.
  uint32_t ext = 0;
  // Personal name, blanks stored as underscores; empty for ordinary items.
  std::string name;

  Item() = default;
  Item(int32_t c) : code(static_cast<uint32_t>(c)) {}  // NOLINT: items are made from codes everywhere
  Item(int32_t c, int32_t e) : code(static_cast<uint32_t>(c)), ext(static_cast<uint32_t>(e)) {}
  explicit Item(const std::string& text) { setFromStr(text); }
  Item(const Item&) = default;
  Item(Item&&) noexcept = default;
  Item& operator=(const Item&) = default;
  Item& operator=(Item&&) noexcept = default;

  // code = c, ext 0, no name.
  Item operator=(int32_t c);
  // Parses the text form (item_text.cpp, like the text forms below).
  Item operator=(const std::string& text);

  int32_t intVal() const { return static_cast<int32_t>(code); }
  int32_t get_ext() const { return static_cast<int32_t>(ext); }
  bool isValid() const { return code != 0 && code != 0xFFFFFFFFu; }

  void setBaseCode(int v);
  void setMaterial(int v);
  void setMP(int v);
  // Writes the 7-bit modifier field (bits 20-26), capping at 127; negative
  // values count as 0. Bits 27-31 are kept even on wide-modifier bases.
  void setModifier(int v);
  // One more than get_modifier reads (item_queries.cpp, where the modifier's width is known).
  void bumpModifier();
  int getSuperMat() const { return static_cast<int>(ext & 0xF0u); }
  void unsetSuperMat() { ext &= ~0xF0u; }
  // Takes one of the SMAT_ values (or 0); nothing outside ext bits 4-7 changes.
  void setSuperMat(int v);
  void set_dye(int v);
  void setFromInts(int32_t c, int32_t e);
  // Copies the five flag bits 27-31 of the other item.
  void copyFlags(const Item& other);
  // Sets a personal name from outside text. Blanks become underscores; a '.'
  // or a control byte becomes an underscore too, since either would break the
  // text form or the line-based files and batches that carry it.
  void setName(const std::string& s);

  // The text forms are written and read in item_text.cpp: the dotted form asks the item
  // definitions, which are built on Item.
  // Text form: code, then ".ext" when ext or a name is present (ext left
  // empty when 0, but written as 0 for a weapon of material 1, 2 or 4, which
  // the reader would otherwise take for an old-style 17, 18 or 20), then
  // ".name". padded writes the code with eight digits.
  std::string str(bool padded = false) const;
  // Reads the text form into all three fields (weapon material fix applied).
  void setFromStr(const std::string& text);

  // Compact wire form of the view packets: base-222 code, then ESC and the
  // base-222 ext, then ESC and the name.
  static std::string compact_str(const Item& item);
  static void append_compact_str(std::string& out, const Item& item);
  // Reads the compact wire form (no weapon material fix).
  static Item from_compact_str(std::string_view text);
};

bool operator==(const Item& a, const Item& b);
bool operator!=(const Item& a, const Item& b);
// An Item equals an int when it is exactly that plain code: no ext, no name.
bool operator==(const Item& a, int32_t c);
bool operator==(int32_t c, const Item& a);
bool operator!=(const Item& a, int32_t c);
bool operator!=(int32_t c, const Item& a);
// Order of containers keyed by Item: ext first, then code, both signed; the
// name plays no part.
bool operator<(const Item& a, const Item& b);
Item operator|(const Item& a, const Item& b);
Item operator&(const Item& a, const Item& b);
