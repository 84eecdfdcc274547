/*
 * Edits, compares and combines the packed fields of an Item. The bit-field setters clear their own
 * bits with a mask before putting in the new value, so neighbouring fields keep theirs, while the
 * comparisons work on whole words.
 */
#include "common/items/item.h"

Item Item::operator=(int32_t c) {
  code = static_cast<uint32_t>(c);
  ext = 0;
  name.clear();
  return *this;
}

void Item::setBaseCode(int v) { code = (code & ~0xFFFu) | (static_cast<uint32_t>(v) & 0xFFFu); }

// The material is split over both words: 18 (0x12) puts 2 in code bits 12-15 and 1 in ext bits
// 0-3.
void Item::setMaterial(int v) {
  uint32_t m = static_cast<uint32_t>(v);
  code = (code & ~0xF000u) | ((m & 0xFu) << 12);
  ext = (ext & ~0xFu) | ((m >> 4) & 0xFu);
}

void Item::setMP(int v) { code = (code & ~0xF0000u) | ((static_cast<uint32_t>(v) & 0xFu) << 16); }

void Item::setModifier(int v) {
  // Without the cap, 200 would spill into bit 27, the cursed flag.
  if (v > 127) v = 127;
  if (v < 0) v = 0;
  code = (code & ~0x07F00000u) | (static_cast<uint32_t>(v) << 20);
}

// The value arrives already in place and is not shifted: 32 is stored as 32, while an index such
// as 2 would store 0.
void Item::setSuperMat(int v) { ext = (ext & ~0xF0u) | (static_cast<uint32_t>(v) & 0xF0u); }

void Item::set_dye(int v) { ext = (ext & ~0xFFF00u) | ((static_cast<uint32_t>(v) & 0xFFFu) << 8); }

void Item::setFromInts(int32_t c, int32_t e) {
  code = static_cast<uint32_t>(c);
  ext = static_cast<uint32_t>(e);
}

void Item::copyFlags(const Item& other) { code = (code & 0x07FFFFFFu) | (other.code & 0xF8000000u); }

void Item::setName(const std::string& s) {
  name = s;
  for (char& ch : name) {
    unsigned char u = static_cast<unsigned char>(ch);
    if (ch == ' ' || ch == '.' || u < 32 || u == 127) ch = '_';
  }
}

bool operator==(const Item& a, const Item& b) {
  return a.code == b.code && a.ext == b.ext && a.name == b.name;
}

bool operator!=(const Item& a, const Item& b) { return !(a == b); }

bool operator==(const Item& a, int32_t c) {
  return a.code == static_cast<uint32_t>(c) && a.ext == 0 && a.name.empty();
}

bool operator==(int32_t c, const Item& a) { return a == c; }

bool operator!=(const Item& a, int32_t c) { return !(a == c); }

bool operator!=(int32_t c, const Item& a) { return !(a == c); }

bool operator<(const Item& a, const Item& b) {
  // Read as signed, so at equal ext a code with bit 31 set (unidentified) sorts before one without
  // it.
  int32_t ea = static_cast<int32_t>(a.ext), eb = static_cast<int32_t>(b.ext);
  if (ea != eb) return ea < eb;
  return static_cast<int32_t>(a.code) < static_cast<int32_t>(b.code);
}

// The result keeps the name of a; the name of b is dropped.
Item operator|(const Item& a, const Item& b) {
  Item r(a);
  r.code |= b.code;
  r.ext |= b.ext;
  return r;
}

Item operator&(const Item& a, const Item& b) {
  Item r(a);
  r.code &= b.code;
  r.ext &= b.ext;
  return r;
}
