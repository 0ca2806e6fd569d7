#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <string>

#include "scheme_registration.h"

namespace tramvale::platform {
namespace {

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

std::optional<std::string> save_key_file(GKeyFile* file, const std::string& path) {
  GError* error = nullptr;
  if (!g_key_file_save_to_file(file, path.c_str(), &error)) {
    std::string text = error->message;
    g_error_free(error);
    return text;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> current_executable_path() {
  gchar* path = g_file_read_link("/proc/self/exe", nullptr);
  if (!path) return std::nullopt;
  std::string result = path;
  g_free(path);
  return result;
}

std::optional<std::string> register_url_scheme(const std::string& scheme, const SchemeOwner& owner) {
  if (owner.executable_path.find_first_of("\n\r") != std::string::npos) return "the executable path holds a line break";
  for (const char c : scheme) {
    if (!g_ascii_isalnum(c) && c != '+' && c != '-' && c != '.') return "invalid scheme " + scheme;
  }
  const std::string applications = std::string(g_get_user_data_dir()) + "/applications";
  if (g_mkdir_with_parents(applications.c_str(), 0700) != 0) return "cannot create " + applications;
  const std::string desktop_id = owner.identifier + ".desktop";
  const std::string mime_type = "x-scheme-handler/" + scheme;

  GKeyFile* entry = g_key_file_new();
  g_key_file_set_string(entry, "Desktop Entry", "Type", "Application");
  g_key_file_set_string(entry, "Desktop Entry", "Name", owner.product_name.c_str());
  g_key_file_set_value(entry, "Desktop Entry", "Exec", (exec_argument(owner.executable_path) + " %u").c_str());
  g_key_file_set_string(entry, "Desktop Entry", "MimeType", (mime_type + ";").c_str());
  g_key_file_set_boolean(entry, "Desktop Entry", "NoDisplay", TRUE);
  g_key_file_set_boolean(entry, "Desktop Entry", "Terminal", FALSE);
  auto error = save_key_file(entry, applications + "/" + desktop_id);
  g_key_file_free(entry);
  if (error) return error;

  // The user's default handler list (mimeapps.list), kept with every other entry it holds.
  const std::string config = g_get_user_config_dir();
  if (g_mkdir_with_parents(config.c_str(), 0700) != 0) return "cannot create " + config;
  const std::string list_path = config + "/mimeapps.list";
  GKeyFile* list = g_key_file_new();
  g_key_file_load_from_file(list, list_path.c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr);
  g_key_file_set_string(list, "Default Applications", mime_type.c_str(), desktop_id.c_str());
  g_key_file_set_string(list, "Added Associations", mime_type.c_str(), (desktop_id + ";").c_str());
  error = save_key_file(list, list_path);
  g_key_file_free(list);
  return error;
}

}  // namespace tramvale::platform
