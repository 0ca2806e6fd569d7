#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "atomic_write.h"
#include "glib_handles.h"
#include "mimeapps_list.h"
#include "regular_file.h"
#include "scheme_registration.h"

namespace tramvale::platform {
namespace {

// A handler list this large is not one a person keeps; it is left alone.
constexpr size_t kMaxListBytes = size_t{1024} * 1024;

// One argument of an Exec line: quoted, with the characters the desktop entry format reserves escaped, then
// escaped again as a string value. The launcher parses it itself; no shell sees the path.
std::string exec_argument(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  std::string value;
  for (const char c : quoted) {
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

// The file a path names, following symbolic links, so a linked list is edited where it lives.
Result<std::string> link_target(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return path;
    return Error{"cannot inspect " + path + ": " + std::strerror(errno)};
  }
  if (!S_ISLNK(info.st_mode)) return path;
  char* target = ::realpath(path.c_str(), nullptr);
  if (!target) return Error{"cannot follow the link " + path + ": " + std::strerror(errno)};
  std::string resolved = target;
  std::free(target);
  return resolved;
}

// Makes the desktop entry the scheme's default handler; a list that cannot be read whole is left untouched.
Status set_default_handler(const std::string& list_path, const std::string& mime_type, const std::string& desktop_id) {
  const auto target = link_target(list_path);
  if (!target) return target.error();
  std::string list;
  if (::access(target->c_str(), F_OK) == 0) {
    auto text = read_regular_file(*target, kMaxListBytes);
    if (!text) return Error{"cannot read " + *target + " whole; left as it is"};
    list = std::move(*text);
  }
  const auto edited = with_default_handler(list, mime_type, desktop_id);
  if (!edited) return {};
  return write_file_atomically(*target, *edited);
}

}  // namespace

std::optional<std::string> current_executable_path() {
  const GMemoryPtr<> path(g_file_read_link("/proc/self/exe", nullptr));
  if (!path) return std::nullopt;
  return std::string(path.get());
}

Status register_url_scheme(const std::string& scheme, const SchemeOwner& owner) {
  if (owner.executable_path.find_first_of("\n\r") != std::string::npos) {
    return Error{"the executable path holds a line break"};
  }
  for (const char c : scheme) {
    if (!g_ascii_isalnum(c) && c != '+' && c != '-' && c != '.') return Error{"invalid scheme " + scheme};
  }
  const std::string applications = std::string(g_get_user_data_dir()) + "/applications";
  if (g_mkdir_with_parents(applications.c_str(), 0700) != 0) return Error{"cannot create " + applications};
  const std::string desktop_id = owner.identifier + ".desktop";
  const std::string mime_type = "x-scheme-handler/" + scheme;

  const GKeyFilePtr entry(g_key_file_new());
  g_key_file_set_string(entry.get(), "Desktop Entry", "Type", "Application");
  g_key_file_set_string(entry.get(), "Desktop Entry", "Name", owner.product_name.c_str());
  g_key_file_set_value(entry.get(), "Desktop Entry", "Exec", (exec_argument(owner.executable_path) + " %u").c_str());
  g_key_file_set_string(entry.get(), "Desktop Entry", "MimeType", (mime_type + ";").c_str());
  g_key_file_set_boolean(entry.get(), "Desktop Entry", "NoDisplay", TRUE);
  g_key_file_set_boolean(entry.get(), "Desktop Entry", "Terminal", FALSE);
  gsize length = 0;
  const GMemoryPtr<> text(g_key_file_to_data(entry.get(), &length, nullptr));
  if (auto written = write_file_atomically(applications + "/" + desktop_id, std::string_view(text.get(), length));
      !written) {
    return written;
  }

  const std::string config = g_get_user_config_dir();
  if (g_mkdir_with_parents(config.c_str(), 0700) != 0) return Error{"cannot create " + config};
  return set_default_handler(config + "/mimeapps.list", mime_type, desktop_id);
}

}  // namespace tramvale::platform
