#pragma once
// Comparing a password typed at login with the one the password file keeps. The file may
// keep it as it stands or as a salted hash in the system's crypt(3) form ("$6$..." or
// "$y$..."), so that the file need not hold passwords in the clear. Every comparison takes
// a time that tells nothing about how much of the password was right.
#include <string>
#include <string_view>

#include "common/same_secret.h"

// The stored field is a crypt(3) hash rather than a plain password.
bool is_password_hash(std::string_view stored);

// The typed password matches the stored field (hashed through crypt(3) when the field is a
// hash). An empty field (a line whose password was never made) and a hash the system cannot
// compute match nothing.
bool password_matches(std::string_view stored, const std::string& typed);
