/*
 * Turns JSON sent by the page into typed values. The public reads go through find(), which gives
 * an error for unusable arguments, a null pointer for an absent one, or a pointer to the value. A
 * typed read then settles the absent case and checks the JSON type before it converts, so the
 * conversion runs only on a matching type.
 */
#include "call_args.h"

namespace tramvale::shell {
namespace {

using nlohmann::json;

Error wrong_type(std::string_view name, std::string_view expected) {
  return Error{"invalid argument `" + std::string(name) + "`: expected " + std::string(expected)};
}

}  // namespace

Result<const json*> CallArgs::find(std::string_view name) const {
  if (args_.is_null()) return static_cast<const json*>(nullptr);
  if (!args_.is_object()) return Error{"invalid arguments: expected an object"};
  const auto found = args_.find(name);
  // An explicit null counts as missing, so {"title": null} takes the fallback. The pointer looks
  // into args_ and lives no longer than this object.
  return found == args_.end() || found->is_null() ? nullptr : &*found;
}

Result<std::string> CallArgs::text(std::string_view name, std::optional<std::string> fallback) const {
  const auto found = find(name);
  if (!found) return found.error();
  if (!*found) {
    if (fallback) return std::move(*fallback);
    return Error{"missing argument `" + std::string(name) + "`"};
  }
  if (!(*found)->is_string()) return wrong_type(name, "a string");
  return (*found)->get<std::string>();
}

Result<int64_t> CallArgs::integer(std::string_view name, std::optional<int64_t> fallback) const {
  const auto found = find(name);
  if (!found) return found.error();
  if (!*found) {
    if (fallback) return *fallback;
    return Error{"missing argument `" + std::string(name) + "`"};
  }
  // The number's JSON form decides: 3 is accepted, while 3.0 is stored as floating point and
  // refused.
  if (!(*found)->is_number_integer()) return wrong_type(name, "an integer");
  return (*found)->get<int64_t>();
}

Result<CallArgs> CallArgs::object(std::string_view name) const {
  const auto found = find(name);
  if (!found) return found.error();
  if (!*found) return CallArgs(json::object());
  if (!(*found)->is_object()) return wrong_type(name, "an object");
  return CallArgs(**found);
}

Result<std::vector<json>> CallArgs::list(std::string_view name) const {
  const auto found = find(name);
  if (!found) return found.error();
  if (!*found) return std::vector<json>{};
  if (!(*found)->is_array()) return wrong_type(name, "a list");
  return (*found)->get<std::vector<json>>();
}

Result<json> CallArgs::value(std::string_view name) const {
  const auto found = find(name);
  if (!found) return found.error();
  return *found ? **found : json(nullptr);
}

}  // namespace tramvale::shell
