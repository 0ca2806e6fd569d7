#pragma once
// The window's way to the map servers its content policy cannot name: the user's own layers, added while the
// program runs, and whatever their style documents point at. The page asks its own origin for
// "/_relay/<key>?<address>" and the host fetches the address. The key is made at each start and handed only to
// the page's scripts, so markup from a file (a description, a colour) cannot reach anything through it.
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>

#include "glib_handles.h"

namespace tramvale::shell {

inline constexpr std::string_view kRelayPath = "/_relay/";

// A fresh relay key: 16 random bytes in hexadecimal.
std::string new_relay_key();

// The web address (http or https, with a host) a page address asks the relay for, when its key is `key`.
std::optional<std::string> relay_target(std::string_view page_address, std::string_view key);

class Relay {
 public:
  Relay();
  // Answers the request with the address's answer: its status, type and bytes, never as a page of the program.
  void serve(WebKitURISchemeRequest* request, const std::string& address);

 private:
  GObjectPtr<SoupSession> session_;
};

}  // namespace tramvale::shell
