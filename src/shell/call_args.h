#pragma once
// A bridge call's named arguments, read with the types the commands expect. Whatever the page sends, a read
// answers a value or a refusal; it never throws.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace tramvale::shell {

class CallArgs {
 public:
  // Arguments that are not an object (or null, meaning none) are refused by every read.
  explicit CallArgs(nlohmann::json args) : args_(std::move(args)) {}

  // A missing argument takes the fallback; without one it is refused.
  Result<std::string> text(std::string_view name, std::optional<std::string> fallback = std::nullopt) const;
  Result<int64_t> integer(std::string_view name, std::optional<int64_t> fallback = std::nullopt) const;
  // A missing object is an empty one.
  Result<CallArgs> object(std::string_view name) const;
  // A missing list is an empty one.
  Result<std::vector<nlohmann::json>> list(std::string_view name) const;
  // Any JSON value, as the page sent it (null when missing).
  Result<nlohmann::json> value(std::string_view name) const;

 private:
  // The argument, null when missing; refused when the arguments are not an object.
  Result<const nlohmann::json*> find(std::string_view name) const;

  nlohmann::json args_;
};

}  // namespace tramvale::shell
