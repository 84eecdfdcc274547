// The text forms of an Item: the dotted form of the files and the lines, and the compact
// form of the view packets. Apart from the bits of item.cpp because the dotted form asks
// the item definitions whether an item is a weapon, and the definitions are built on Item.
#include <cinttypes>
#include <cstdio>

#include "common/encoding.h"
#include "common/items/item.h"
#include "common/items/item_data.h"
#include "common/strings.h"

namespace {

// Fields of a text split at one separator byte, empty fields kept; only the
// first three matter to an item, so no list is built.
struct ItemFields {
  std::string_view f[3];
  int count = 0;
};

ItemFields split_item_fields(std::string_view text, char sep) {
  ItemFields out;
  size_t start = 0;
  while (out.count < 3) {
    size_t pos = text.find(sep, start);
    out.f[out.count++] =
        text.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start);
    if (pos == std::string_view::npos) break;
    start = pos + 1;
  }
  return out;
}

// Older files wrote the weapon materials 17, 18 and 20 as 1, 2 and 4 without an
// extension. Such a weapon is read with the high material bit set; a weapon that really
// has material 1, 2 or 4 is therefore written with its extension 0 spelt out.
bool reads_as_old_weapon_material(const Item& item) {
  uint32_t low_material = item.code & 0xF000u;
  return item.ext == 0 &&
         (low_material == 0x1000u || low_material == 0x2000u || low_material == 0x4000u) &&
         wl.get_type(item) == 'W';
}

}  // namespace

Item Item::operator=(const std::string& text) {
  setFromStr(text);
  return *this;
}

std::string Item::str(bool padded) const {
  char buf[40];
  int n = std::snprintf(buf, sizeof buf, padded ? "%08" PRIx32 : "%" PRIx32, code);
  const bool ext_written = ext != 0 || reads_as_old_weapon_material(*this);
  if (ext_written) n += std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), ".%" PRIx32, ext);
  std::string out(buf, static_cast<size_t>(n));
  if (!name.empty()) {
    out += ext_written ? "." : "..";
    size_t at = out.size();
    out += name;
    for (size_t i = at; i < out.size(); ++i)
      if (out[i] == ' ') out[i] = '_';
  }
  return out;
}

void Item::setFromStr(const std::string& text) {
  ItemFields fields = split_item_fields(text, '.');
  code = 0;
  ext = 0;
  name.clear();
  if (fields.count >= 1) code = parse_hex(std::string(fields.f[0]));
  if (fields.count >= 2) ext = parse_hex(std::string(fields.f[1]));
  if (fields.count >= 3) name.assign(fields.f[2]);

  // Weapons written with material 1, 2 or 4 and no extension are read as
  // materials 17, 18 and 20; an extension written as 0 is kept.
  const bool ext_written = fields.count >= 2 && !fields.f[1].empty();
  if (!ext_written && reads_as_old_weapon_material(*this)) ext = 1;
}

std::string Item::compact_str(const Item& item) {
  std::string out;
  append_compact_str(out, item);
  return out;
}

void Item::append_compact_str(std::string& out, const Item& item) {
  append_b222(out, static_cast<int32_t>(item.code));
  if (item.ext != 0) {
    out += ITEM_COMPACT_SEPARATOR;
    append_b222(out, static_cast<int32_t>(item.ext));
  }
  if (!item.name.empty()) {
    if (item.ext == 0) out += ITEM_COMPACT_SEPARATOR;
    out += ITEM_COMPACT_SEPARATOR;
    out += item.name;
  }
}

Item Item::from_compact_str(std::string_view text) {
  ItemFields fields = split_item_fields(text, ITEM_COMPACT_SEPARATOR);
  Item item;
  if (fields.count >= 1) item.code = static_cast<uint32_t>(decode_b222(fields.f[0]));
  if (fields.count >= 2 && !fields.f[1].empty()) item.ext = static_cast<uint32_t>(decode_b222(fields.f[1]));
  if (fields.count >= 3) item.name.assign(fields.f[2]);
  return item;
}
