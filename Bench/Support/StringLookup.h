#pragma once
// The standard containers keyed by std::string as a careful user sets them up for lookups from
// text: a transparent hash and equality, so that find() takes a std::string_view and builds no
// std::string per lookup.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace BenchSupport
{
  struct StringHash
  {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  template <typename Value>
  using StringMap = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;
  using StringSet = std::unordered_set<std::string, StringHash, std::equal_to<>>;
}
