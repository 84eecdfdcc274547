#pragma once
// The accounts file: which account each character belongs to.
//
// PLACEHOLDER (accounts_placeholder.cpp): the accounts file is not read yet; until it is,
// no character has an account.
#include <string>

// The account of the first line of the accounts file that names the character exactly;
// "" when none names it or the file cannot be read.
std::string account_of_character(const std::string& character);
