/*
 * Gathers what the host registers (extensions, startup files, command handler, setup step) and
 * turns it into a GtkApp when build() is called. One invoke key is made per builder and passed to
 * the app. build() fixes the start-up order: extensions are added, then initialized, and only then
 * is GTK connected to a display.
 */
#include <stdexcept>

#include "gtk_app.h"
#include "invoke_key.h"

namespace tramvale {
namespace {

class GtkAppBuilder final : public AppBuilder {
 public:
  explicit GtkAppBuilder(std::vector<std::string> command_line)
      : command_line_(std::move(command_line)), invoke_key_(shell::new_invoke_key()) {}

  void register_extension(ExtensionRegistration extension) override { extensions_.push_back(std::move(extension)); }
  void manage(std::shared_ptr<StartupFiles> startup_files) override { startup_files_ = std::move(startup_files); }
  void set_command_handler(CommandHandler handler) override { handler_ = std::move(handler); }
  void set_setup(SetupStep setup) override { setup_ = std::move(setup); }

  std::unique_ptr<RunningApp> build(AppContext context) override {
    // Stored values are passed as copies, so the builder still holds them after build() returns.
    auto app = std::make_unique<shell::GtkApp>(std::move(context), command_line_, invoke_key_, startup_files_, handler_,
                                               setup_, shell::make_shell_services());
    for (const auto& extension : extensions_) app->add_extension(extension.name, shell::make_extension(extension));
    // A second start ends here, before a display is needed.
    app->initialize_extensions();
    // Without a GPU render node WebKit's DMA-BUF renderer paints nothing (virtual displays, some VMs).
    if (!g_file_test("/dev/dri/renderD128", G_FILE_TEST_EXISTS)) g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    // gtk_init_check reports a missing display where gtk_init would end the process. On this throw
    // `app` is destroyed, and its destructor calls exit() on the extensions, which releases the
    // single-instance hold.
    if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("cannot open the display");
    return app;
  }

 private:
  std::vector<std::string> command_line_;
  std::string invoke_key_;
  std::vector<ExtensionRegistration> extensions_;
  std::shared_ptr<StartupFiles> startup_files_;
  CommandHandler handler_;
  SetupStep setup_;
};

}  // namespace

std::unique_ptr<AppBuilder> make_app_builder(std::vector<std::string> command_line) {
  return std::make_unique<GtkAppBuilder>(std::move(command_line));
}

}  // namespace tramvale
