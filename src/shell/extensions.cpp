// The five extensions: single instance, deep link, opener, dialog and file system.
#include <gio/gio.h>

#include <iostream>

#include "atomic_write.h"
#include "gtk_app.h"
#include "permissions.h"
#include "process.h"
#include "second_start_payload.h"
#include "single_instance.h"

namespace tramvale::shell {
namespace {

using nlohmann::json;

// Runs `work` on a worker thread and `done` with its result back on the main thread.
void run_on_worker(std::function<std::optional<std::string>()> work,
                   std::function<void(std::optional<std::string>)> done) {
  struct Job {
    std::function<std::optional<std::string>()> work;
    std::function<void(std::optional<std::string>)> done;
    std::optional<std::string> result;
  };
  auto* job = new Job{std::move(work), std::move(done), std::nullopt};
  GTask* task = g_task_new(
      nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer) {
        auto* finished = static_cast<Job*>(g_task_get_task_data(G_TASK(result)));
        finished->done(std::move(finished->result));
      },
      nullptr);
  g_task_set_task_data(task, job, [](gpointer j) { delete static_cast<Job*>(j); });
  g_task_run_in_thread(task, [](GTask* t, gpointer, gpointer data, GCancellable*) {
    auto* running = static_cast<Job*>(data);
    running->result = running->work();
    g_task_return_boolean(t, TRUE);
  });
  g_object_unref(task);
}

class SingleInstanceExtension final : public Extension {
 public:
  explicit SingleInstanceExtension(SecondInstanceCallback callback) : callback_(std::move(callback)) {}

  void initialize(GtkApp& app) override {
    instance_ = platform::make_single_instance(app.context().config.identifier);
    const std::string payload = encode_second_start(platform::current_directory().value_or(""), app.command_line());
    const platform::StartOutcome outcome = instance_->start(payload);
    switch (outcome.role) {
      case platform::StartRole::forwarded:
        instance_->release();
        std::exit(0);
      case platform::StartRole::failed:
        std::cerr << "Tramvale: " << outcome.error << std::endl;
        instance_->release();
        std::exit(1);
      case platform::StartRole::independent:
        std::cerr << "Tramvale: " << outcome.error << std::endl;
        return;
      case platform::StartRole::first:
        instance_->listen([this, &app](SecondStart start) {
          callback_(app, std::move(start.arguments), std::move(start.working_directory));
        });
        return;
    }
  }

  void exit() override {
    if (instance_) instance_->release();
  }

 private:
  SecondInstanceCallback callback_;
  std::unique_ptr<platform::SingleInstance> instance_;
};

class DeepLinkExtension final : public Extension, public ArgumentReceiver {
 public:
  void initialize(GtkApp& app) override { take_arguments(app, app.command_line()); }

  // Acts on exactly the program path and one address of a configured scheme.
  void take_arguments(GtkApp& app, const std::vector<std::string>& arguments) override {
    if (arguments.size() != 2) return;
    GUri* uri = g_uri_parse(arguments[1].c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri) return;
    const std::string scheme = g_uri_get_scheme(uri);
    gchar* text = g_uri_to_string(uri);
    const std::string serialized = text;
    g_free(text);
    g_uri_unref(uri);
    for (const std::string& configured : app.context().config.deep_link_schemes) {
      if (g_ascii_strcasecmp(configured.c_str(), scheme.c_str()) != 0) continue;
      current_ = serialized;
      app.emit("deep-link://new-url", json::array({serialized}).dump());
      return;
    }
  }

  void handle(GtkApp& app, const std::string& command, const Call& call, const Reply& reply) override {
    if (command != "get_current") return Extension::handle(app, command, call, reply);
    reply.ok(current_ ? json::array({*current_}) : json(nullptr));
  }

 private:
  std::optional<std::string> current_;
};

class OpenerExtension final : public Extension {
 public:
  void handle(GtkApp& app, const std::string& command, const Call& call, const Reply& reply) override {
    if (command != "open_url") return Extension::handle(app, command, call, reply);
    const std::string url = call.args.value("url", "");
    GUri* parsed = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    std::string normalized;
    if (parsed) {
      gchar* text = g_uri_to_string(parsed);
      normalized = text;
      g_free(text);
      g_uri_unref(parsed);
    }
    const auto& scopes = app.context().permissions.scopes;
    const auto scope = scopes.find("opener");
    if (normalized.empty() || scope == scopes.end() || !url_in_scope(scope->second, normalized)) {
      return reply.fail("Not allowed to open url " + url);
    }
    app.services().open_address(normalized);
    reply.ok(nullptr);
  }
};

class DialogExtension final : public Extension {
 public:
  void handle(GtkApp& app, const std::string& command, const Call& call, const Reply& reply) override {
    if (command == "save") return save(app, call.args.value("options", json::object()), reply);
    if (command == "message") return message(app, call.args, reply);
    Extension::handle(app, command, call, reply);
  }

 private:
  static void save(GtkApp& app, const json& options, const Reply& reply) {
    SaveRequest request;
    if (options.contains("defaultPath") && options["defaultPath"].is_string())
      request.default_path = options["defaultPath"];
    if (options.contains("title") && options["title"].is_string()) request.title = options["title"];
    for (const auto& filter : options.value("filters", json::array())) {
      FileFilter f;
      f.name = filter.value("name", "");
      for (const auto& extension : filter.value("extensions", json::array())) {
        if (extension.is_string()) f.extensions.push_back(extension);
      }
      request.filters.push_back(std::move(f));
    }
    app.services().save_dialog(app.main_window(), request, [&app, reply](std::optional<std::string> chosen) {
      if (!chosen) return reply.ok(nullptr);
      // Exactly the chosen file becomes writable, for the rest of the run; never its folder.
      if (auto normalized = normalize_absolute_path(*chosen)) app.granted_files().insert(canonical_target(*normalized));
      reply.ok(*chosen);
    });
  }

  static void message(GtkApp& app, const json& args, const Reply& reply) {
    MessageRequest request;
    request.message = args.value("message", "");
    request.title = args.value("title", app.context().config.product_name);
    request.kind = args.value("kind", "info");
    const json buttons = args.value("buttons", json("Ok"));
    request.buttons = buttons == "OkCancel" ? MessageButtons::ok_cancel : MessageButtons::ok;
    app.services().message_dialog(app.main_window(), request, [reply](bool ok) { reply.ok(ok); });
  }
};

class FsExtension final : public Extension {
 public:
  void handle(GtkApp& app, const std::string& command, const Call& call, const Reply& reply) override {
    if (command != "write_file") return Extension::handle(app, command, call, reply);
    std::string path;
    if (const auto header = call.headers.find("path"); header != call.headers.end()) {
      gchar* decoded = g_uri_unescape_string(header->second.c_str(), nullptr);
      if (decoded) path = decoded;
      g_free(decoded);
    }
    if (!call.raw) return reply.fail("write_file needs the file's bytes");
    const auto normalized = normalize_absolute_path(path);
    const auto& scopes = app.context().permissions.scopes;
    const auto scope = scopes.find("fs");
    const std::string target = normalized ? canonical_target(*normalized) : std::string();
    if (!normalized || scope == scopes.end() ||
        !path_in_scope(scope->second, app.folders().scope_variables(), target, app.granted_files())) {
      return reply.fail("forbidden path: " + path);
    }
    run_on_worker([target, bytes = *call.raw] { return write_file_atomically(target, bytes); },
                  [reply](std::optional<std::string> error) { error ? reply.fail(*error) : reply.ok(nullptr); });
  }
};

}  // namespace

std::unique_ptr<Extension> make_extension(const ExtensionRegistration& registration) {
  switch (registration.kind) {
    case ExtensionKind::single_instance:
      return std::make_unique<SingleInstanceExtension>(registration.on_second_instance);
    case ExtensionKind::deep_link:
      return std::make_unique<DeepLinkExtension>();
    case ExtensionKind::opener:
      return std::make_unique<OpenerExtension>();
    case ExtensionKind::dialog:
      return std::make_unique<DialogExtension>();
    case ExtensionKind::fs:
      return std::make_unique<FsExtension>();
  }
  return nullptr;
}

}  // namespace tramvale::shell
