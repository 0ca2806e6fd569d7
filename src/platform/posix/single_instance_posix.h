#pragma once
// The posix single-instance mechanism: a lock file and a Unix socket in a per-user folder (0700) under
// $XDG_RUNTIME_DIR. Second starts are read on the GLib main loop without blocking it.
#include <memory>
#include <string>
#include <string_view>

#include "result.h"
#include "single_instance.h"

namespace tramvale::platform::posix {

// The folder for `identifier`: $XDG_RUNTIME_DIR/<identifier>, or /tmp/<identifier>-<uid> without a runtime folder.
std::string instance_folder(std::string_view identifier);

std::unique_ptr<SingleInstance> make_single_instance_in(std::string folder);

// True when the process at the other end of the connected socket runs as this user.
bool peer_is_current_user(int fd);

// One hand-off to the socket: sends the payload and waits for the receipt.
Status send_second_start(const std::string& socket_path, std::string_view payload, int timeout_ms);

}  // namespace tramvale::platform::posix
