#pragma once
// gcc 12 warns (-Wrestrict) that a copy inside std::string may overlap itself ("accessing
// 9223372036854775810 or more bytes ... may overlap") where, at -O2 and above, it inlines
// into its caller the assignment of a literal (or a string_view) to a string or the joining
// of a literal and a string ("a" + s): a known false alarm of that compiler with its
// standard library, whose _M_replace copies with memcpy only once it has found that the two
// do not overlap (later gcc releases no longer warn). The Release build of the play command
// would print it for sound code. Put around the one statement where gcc meets it, these
// turn that warning off for that statement only; for other compilers they are nothing
// (clang has no such warning, and would warn of its name).
#if defined(__GNUC__) && !defined(__clang__)
#define DREL_GCC_STRING_COPY_ALARM_OFF _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define DREL_GCC_STRING_COPY_ALARM_ON _Pragma("GCC diagnostic pop")
#else
#define DREL_GCC_STRING_COPY_ALARM_OFF
#define DREL_GCC_STRING_COPY_ALARM_ON
#endif
