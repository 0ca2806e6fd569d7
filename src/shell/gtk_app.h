#pragma once
// The running application over GTK 3 and WebKitGTK: the window "main", its web view, the page server,
// the call bridge with the permission check, events, and the extensions.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app_folders.h"
#include "glib_handles.h"
#include "relay.h"
#include "reply.h"
#include "shell_api.h"
#include "shell_services.h"

namespace tramvale::shell {

inline constexpr const char* kPageScheme = "tramvale";
inline constexpr const char* kPageOrigin = "tramvale://localhost";
inline constexpr const char* kResizeEvent = "tramvale://resize";
// Sent when the window manager asks to close the window; the page answers with "plugin:window|close" once the
// changes it shows are stored.
inline constexpr const char* kCloseRequestedEvent = "tramvale://close-requested";
// How long such a close waits for the page before closing anyway, as the user asked.
inline constexpr guint kCloseWaitSeconds = 10;

class GtkApp;

// A bridge call: its arguments and headers, and raw bytes when the page sent them.
struct Call {
  std::string command;
  nlohmann::json args;
  std::map<std::string, std::string> headers;
  std::optional<std::string> raw;
};

// One extension of the shell: initialised in registration order while the application is built.
class Extension {
 public:
  virtual ~Extension() = default;
  virtual void initialize(GtkApp& app) { (void)app; }
  // Runs "plugin:<name>|<command>" (already allowed by the permission check).
  virtual void handle(GtkApp& app, const std::string& command, const Call& call, const Reply& reply);
  virtual void exit() {}
};

// An extension that also looks at the arguments of second starts (the deep-link extension).
class ArgumentReceiver {
 public:
  virtual ~ArgumentReceiver() = default;
  virtual void take_arguments(GtkApp& app, const std::vector<std::string>& arguments) = 0;
};

std::unique_ptr<Extension> make_extension(const ExtensionRegistration& registration);

class GtkApp final : public App, public RunningApp {
 public:
  GtkApp(AppContext context, std::vector<std::string> command_line, std::string invoke_key,
         std::shared_ptr<StartupFiles> startup_files, CommandHandler host_commands, SetupStep setup,
         std::unique_ptr<ShellServices> services);
  ~GtkApp() override;

  void add_extension(std::string name, std::unique_ptr<Extension> extension);
  void initialize_extensions();

  // App
  const AppContext& context() const override { return context_; }
  StartupFiles& startup_files() override { return *startup_files_; }
  bool emit(const std::string& event, const std::string& payload_json) override;
  bool has_listeners(std::string_view event) const override;
  void show_window(std::string_view label) override;
  void deep_link_arguments(const std::vector<std::string>& arguments) override;
  Status register_deep_link_schemes() override;

  // RunningApp
  int run_event_loop() override;

  const std::vector<std::string>& command_line() const { return command_line_; }
  ShellServices& services() { return *services_; }
  GtkWindow* main_window() const { return window_ ? GTK_WINDOW(window_) : nullptr; }
  const AppFolders& folders() const { return folders_; }
  // Files the user chose in the save dialog; writable for the rest of the run.
  std::set<std::string>& granted_files() { return granted_files_; }

  static bool is_app_address(std::string_view uri);

  // Closes the window without asking the page again (the page's own close, or its wait ran out).
  void close_main_window();

 private:
  friend struct CoreCommands;

  void on_ready();
  void create_window(const WindowConfig& window);
  void create_web_context();
  void create_web_view();
  void dispatch(const Call& call, const Reply& reply);
  void run_core_command(const std::string& extension, const std::string& name, const Call& call, const Reply& reply);
  void emit_resize();

  static void on_uri_scheme_request(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                    gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean on_button_release(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_close_wait_over(gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);

  AppContext context_;
  std::vector<std::string> command_line_;
  std::string invoke_key_;
  std::shared_ptr<StartupFiles> startup_files_;
  CommandHandler host_commands_;
  SetupStep setup_;
  std::unique_ptr<ShellServices> services_;
  AppFolders folders_;
  std::string content_policy_;
  std::string relay_key_;
  Relay relay_;
  std::vector<std::pair<std::string, std::unique_ptr<Extension>>> extensions_;
  std::set<std::string> granted_files_;
  std::map<std::string, std::set<int64_t>, std::less<>> listeners_;

  GObjectPtr<WebKitWebContext> web_context_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::pair<int, int> last_size_{0, 0};
  guint last_press_button_ = 0;
  // A move asked for by the page starts once the pointer moves with the button held, so that the second
  // press of a double press still reaches the page.
  bool drag_pending_ = false;
  bool close_approved_ = false;
  guint close_wait_ = 0;  // the timer of a close the page has been asked about
};

}  // namespace tramvale::shell
