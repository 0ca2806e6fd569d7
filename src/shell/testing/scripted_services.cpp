// Desktop test build only: dialogs answer from the environment, opened addresses are written to a file,
// and a test script runs in the page once it has loaded. The program itself never links this file.
//   TRAMVALE_TEST_REPORT   file that receives one JSON line per report, dialog and opened address
//   TRAMVALE_TEST_SCRIPT   JavaScript file run in the page after each load
//   TRAMVALE_TEST_SAVE_PATH  the path the save dialog answers (empty or unset: cancelled)
//   TRAMVALE_TEST_CONFIRM  "ok" makes message boxes answer OK, anything else Cancel
// Each file the page server answers from the built-in table is reported as {"served": key, "at": seconds}, the
// time on the system's monotonic clock (Python's time.monotonic), so a benchmark can place it in the launch.
#include <fstream>
#include <sstream>

#include "shell_services.h"

namespace tramvale::shell {
namespace {

using nlohmann::json;

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void report(const json& line) {
  const std::string path = env("TRAMVALE_TEST_REPORT");
  if (!path.empty()) std::ofstream(path, std::ios::app) << line.dump() << "\n" << std::flush;
}

class ScriptedServices final : public ShellServices {
 public:
  void save_dialog(GtkWindow*, const SaveRequest& request,
                   std::function<void(std::optional<std::string>)> done) override {
    json filters = json::array();
    for (const auto& f : request.filters) filters.push_back({{"name", f.name}, {"extensions", f.extensions}});
    report({{"dialog", "save"}, {"defaultPath", request.default_path}, {"filters", filters}});
    const std::string answer = env("TRAMVALE_TEST_SAVE_PATH");
    done(answer.empty() ? std::nullopt : std::optional(answer));
  }

  void message_dialog(GtkWindow*, const MessageRequest& request, std::function<void(bool)> done) override {
    report({{"dialog", "message"},
            {"message", request.message},
            {"kind", request.kind},
            {"buttons", request.buttons == MessageButtons::ok_cancel ? "OkCancel" : "Ok"}});
    done(env("TRAMVALE_TEST_CONFIRM") == "ok");
  }

  void open_address(const std::string& url) override { report({{"opened", url}}); }

  std::optional<json> extra_command(const std::string& command, const json& args) override {
    if (command != "test_report") return std::nullopt;
    report({{"report", args}});
    return json(nullptr);
  }

  void page_loaded(WebKitWebView* view) override {
    const std::string path = env("TRAMVALE_TEST_SCRIPT");
    if (path.empty()) return;
    std::ifstream in(path);
    std::ostringstream script;
    script << in.rdbuf();
    const std::string source = script.str();
    webkit_web_view_evaluate_javascript(view, source.c_str(), static_cast<gssize>(source.size()), nullptr, path.c_str(),
                                        nullptr, nullptr, nullptr);
  }

  void file_served(std::string_view key) override {
    report({{"served", key}, {"at", static_cast<double>(g_get_monotonic_time()) / G_USEC_PER_SEC}});
  }

  void configure_settings(WebKitSettings* settings) override {
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  }
};

}  // namespace

std::unique_ptr<ShellServices> make_shell_services() { return std::make_unique<ScriptedServices>(); }

}  // namespace tramvale::shell
