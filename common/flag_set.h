#pragma once
// Bitwise union and membership for an enum class whose values are single bits (and a
// zero for none), so that a call names each flag it sets instead of passing bare bools.
// An enum takes part by declaring beside itself:
//   constexpr bool is_flag_set(Mover) { return true; }
#include <concepts>
#include <type_traits>

template <class E>
concept FlagSet = std::is_enum_v<E> && requires(E e) {
  { is_flag_set(e) } -> std::same_as<bool>;
};

template <FlagSet E>
constexpr E operator|(E a, E b) {
  using U = std::underlying_type_t<E>;
  return static_cast<E>(static_cast<U>(a) | static_cast<U>(b));
}

// Whether `set` holds every bit of `flag`.
template <FlagSet E>
constexpr bool has_flag(E set, E flag) {
  using U = std::underlying_type_t<E>;
  return (static_cast<U>(set) & static_cast<U>(flag)) == static_cast<U>(flag);
}

// `set` with the bits of `flag` taken out.
template <FlagSet E>
constexpr E without_flag(E set, E flag) {
  using U = std::underlying_type_t<E>;
  return static_cast<E>(static_cast<U>(set) & ~static_cast<U>(flag));
}

// The flag when `on`, else no flag at all.
template <FlagSet E>
constexpr E flag_if(bool on, E flag) {
  return on ? flag : E{};
}
