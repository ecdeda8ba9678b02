#pragma once
// The numbered members of a family of components: one class holds the behaviour, driven by a row
// of a table, and each member (`item44`, `Slidercost7`, `Case3` …) is that class under a type of
// its own, so that it can be found by its name.

#include "items/catalogue.hpp"

#include <cstddef>
#include <cstdint>

namespace klipso {

// The member of `Family` for item N.
template <class Family, std::int32_t N>
class ItemMember final : public Family {
    static_assert(item_index(N).has_value(), "not an item number");

public:
    static constexpr std::int32_t number = N;
    using Family::Family;
};

// The member of `Family` for the crate class at `Index` (0 Case … 3 case4).
template <class Family, std::size_t Index>
class CrateMember final : public Family {
    static_assert(Index < 4, "there are four crate classes");

public:
    static constexpr std::size_t crate_index = Index;
    using Family::Family;
};

} // namespace klipso
