#pragma once
// Comparing a typed secret (a password) with the one the server keeps, in a time that tells
// nothing about how much of it was right.
#include <string_view>

// a == b, in a time that depends on the lengths only.
bool same_secret(std::string_view a, std::string_view b);
