/*
 * Appends fixed suffixes to the identifier: "app" gives app-sim, app-sic and app-siw.
 */
#include "single_instance.h"

namespace tramvale::platform {

SingleInstanceNames single_instance_names(std::string_view identifier) {
  const std::string id(identifier);
  return {id + "-sim", id + "-sic", id + "-siw"};
}

}  // namespace tramvale::platform
