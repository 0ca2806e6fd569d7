#pragma once
// What the shell needs from the desktop around it: native dialogs and the system's address handler.
// The program links the GTK/system form; the desktop test build links a scripted form.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tramvale::shell {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct SaveRequest {
  std::string default_path;  // a file name, or a path
  std::vector<FileFilter> filters;
  std::string title;
};

enum class MessageButtons { ok, ok_cancel };

struct MessageRequest {
  std::string message;
  std::string title;
  std::string kind;  // "info", "warning" or "error"
  MessageButtons buttons = MessageButtons::ok;
};

class ShellServices {
 public:
  virtual ~ShellServices() = default;
  // Answers the chosen path, or nothing when the user cancelled.
  virtual void save_dialog(GtkWindow* parent, const SaveRequest& request,
                           std::function<void(std::optional<std::string>)> done) = 0;
  // Answers true only for OK.
  virtual void message_dialog(GtkWindow* parent, const MessageRequest& request, std::function<void(bool)> done) = 0;
  // Hands an address to the system's default handler; failures are ignored.
  virtual void open_address(const std::string& url) = 0;
  // A command of the build's own, answered with JSON; nothing when the command is not one.
  virtual std::optional<nlohmann::json> extra_command(const std::string& command, const nlohmann::json& args) {
    (void)command, (void)args;
    return std::nullopt;
  }
  // Called when the main page has loaded.
  virtual void page_loaded(WebKitWebView* view) { (void)view; }
  // Called when the page server answered a request with the built-in file stored under `key`.
  virtual void file_served(std::string_view key) { (void)key; }
  virtual void configure_settings(WebKitSettings* settings) { (void)settings; }
};

std::unique_ptr<ShellServices> make_shell_services();

}  // namespace tramvale::shell
