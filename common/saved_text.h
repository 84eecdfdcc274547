#pragma once
// Texts that players choose (names, titles, signs) written into a line of a saved file whose
// fields are told apart by separator bytes. The writer escapes every byte that could end or
// split the field as "%" and two hexadecimal digits; the reader undoes it, so a name reads
// back as it was chosen and never as the file's own syntax. Only "%XX" is undone, so a
// field written before the escaping (which held none of these bytes) reads as it did.
#include <string>
#include <string_view>

// A control byte or DEL: no text a player chooses holds one.
bool has_control_byte(std::string_view text);

// Escapes '%', control bytes, DEL and every byte of `syntax`.
std::string escape_saved_text(std::string_view text, std::string_view syntax = {});
// Undoes escape_saved_text; a '%' not followed by two hexadecimal digits stays as it is.
std::string unescape_saved_text(std::string_view text);
