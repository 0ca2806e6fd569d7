// The five extensions: single instance, deep link, opener, dialog and file system.
#include <gio/gio.h>

#include <iostream>

#include "atomic_write.h"
#include "call_args.h"
#include "glib_handles.h"
#include "gtk_app.h"
#include "mail_address.h"
#include "permissions.h"
#include "process.h"
#include "second_start_payload.h"
#include "single_instance.h"

namespace tramvale::shell {
namespace {

using nlohmann::json;

// Runs `work` on a worker thread and `done` with its result back on the main thread.
void run_on_worker(std::function<Status()> work, std::function<void(Status)> done) {
  // Owned by the task and freed with it. The worker writes `result` before it returns the task,
  // and the callback reads it afterwards, so the two threads never touch it at once and no lock is
  // needed.
  struct Job {
    std::function<Status()> work;
    std::function<void(Status)> done;
    Status result;
  };
  auto* job = new Job{std::move(work), std::move(done), {}};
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
    // This schedules the callback on the main thread; the TRUE itself is not read, as the outcome
    // travels in the job.
    g_task_return_boolean(t, TRUE);
  });
  g_object_unref(task);
}

// Joins repeated starts of one identifier. initialize() sends this start's folder and arguments,
// and the role that comes back decides whether the process ends, runs alone or listens for later
// starts.
class SingleInstanceExtension final : public Extension {
 public:
  explicit SingleInstanceExtension(SecondInstanceCallback callback) : callback_(std::move(callback)) {}

  void initialize(GtkApp& app) override {
    instance_ = platform::make_single_instance(app.context().config.identifier);
    const std::string payload = encode_second_start(platform::current_directory().value_or(""), app.command_line());
    const platform::StartOutcome outcome = instance_->start(payload);
    switch (outcome.role) {
      case platform::StartRole::forwarded:
        // std::exit does not unwind the stack, so the GtkApp held by the builder is not destroyed
        // and exit() would not run; the hold is released by hand.
        instance_->release();
        std::exit(0);
      case platform::StartRole::failed:
        std::cerr << "Tramvale: " << outcome.error << std::endl;
        instance_->release();
        std::exit(1);
      case platform::StartRole::independent:
        // The reason is printed but the program goes on, without hearing of later starts.
        std::cerr << "Tramvale: " << outcome.error << std::endl;
        return;
      case platform::StartRole::first:
        // The callback keeps `this` and `app` by address, so both must stay alive as long as it
        // can be called.
        instance_->listen([this, &app](SecondStart start) {
          callback_(app, std::move(start.arguments), std::move(start.working_directory));
        });
        return;
    }
  }

  void exit() override {
    // initialize() may not have run, in which case there is nothing to release.
    if (instance_) instance_->release();
  }

 private:
  SecondInstanceCallback callback_;
  std::unique_ptr<platform::SingleInstance> instance_;
};

// Keeps the last accepted address and tells the page about it. It is fed from two sides: this
// start's command line in initialize(), and GtkApp::deep_link_arguments, which finds it through
// ArgumentReceiver.
class DeepLinkExtension final : public Extension, public ArgumentReceiver {
 public:
  void initialize(GtkApp& app) override { take_arguments(app, app.command_line()); }

  // Acts on exactly the program path and one address of a configured scheme.
  void take_arguments(GtkApp& app, const std::vector<std::string>& arguments) override {
    if (arguments.size() != 2) return;
    const GUriPtr uri(g_uri_parse(arguments[1].c_str(), G_URI_FLAGS_NONE, nullptr));
    if (!uri) return;
    const std::string scheme = g_uri_get_scheme(uri.get());
    const std::string serialized = GMemoryPtr<>(g_uri_to_string(uri.get())).get();
    for (const std::string& configured : app.context().config.deep_link_schemes) {
      if (g_ascii_strcasecmp(configured.c_str(), scheme.c_str()) != 0) continue;
      // During initialize() no view exists and emit drops the event, so the page fetches the
      // address with get_current instead. A later accepted address replaces this one.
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

// Opens an address only when the permission scope named "opener" covers it. The normalized form is
// what is checked and what is opened, so the two cannot differ; text that does not parse leaves it
// empty and is refused.
class OpenerExtension final : public Extension {
 public:
  void handle(GtkApp& app, const std::string& command, const Call& call, const Reply& reply) override {
    if (command != "open_url") return Extension::handle(app, command, call, reply);
    const auto url = CallArgs(call.args).text("url");
    if (!url) return reply.fail(url.error().message);
    const GUriPtr parsed(g_uri_parse(url->c_str(), G_URI_FLAGS_NONE, nullptr));
    std::string normalized = parsed ? GMemoryPtr<>(g_uri_to_string(parsed.get())).get() : "";
    // A mail link from a file may name a local file to attach: the mail program gets only what it shows.
    if (parsed && g_ascii_strcasecmp(g_uri_get_scheme(parsed.get()), "mailto") == 0)
      normalized = mail_address(normalized);
    const auto& scopes = app.context().permissions.scopes;
    const auto scope = scopes.find("opener");
    if (normalized.empty() || scope == scopes.end() || !url_in_scope(scope->second, normalized)) {
      return reply.fail("Not allowed to open url " + *url);
    }
    app.services().open_address(normalized);
    reply.ok(nullptr);
  }
};

// Shows the save and message dialogs for the page. The callbacks hold the reply by value, so the
// answer may come after handle() has returned.
class DialogExtension final : public Extension {
 public:
  void handle(GtkApp& app, const std::string& command, const Call& call, const Reply& reply) override {
    if (command == "save") return save(app, CallArgs(call.args), reply);
    if (command == "message") return message(app, CallArgs(call.args), reply);
    Extension::handle(app, command, call, reply);
  }

 private:
  static Result<SaveRequest> save_request(const CallArgs& args) {
    const auto options = args.object("options");
    if (!options) return options.error();
    const auto default_path = options->text("defaultPath", "");
    const auto title = options->text("title", "");
    const auto filters = options->list("filters");
    if (!default_path) return default_path.error();
    if (!title) return title.error();
    if (!filters) return filters.error();
    SaveRequest request{*default_path, {}, *title};
    for (const json& entry : *filters) {
      const CallArgs filter(entry.is_object() ? entry : json());
      const auto name = filter.text("name", "");
      const auto extensions = filter.list("extensions");
      // CallArgs takes null as no arguments, so without the is_object test a null entry would pass
      // as a filter with an empty name.
      if (!entry.is_object() || !name || !extensions) return Error{"invalid argument `filters`: expected filters"};
      FileFilter f{*name, {}};
      for (const json& extension : *extensions) {
        // Entries that are not text are left out: ["gpx", 5] gives just "gpx".
        if (extension.is_string()) f.extensions.push_back(extension);
      }
      request.filters.push_back(std::move(f));
    }
    return request;
  }

  static void save(GtkApp& app, const CallArgs& args, const Reply& reply) {
    const auto request = save_request(args);
    if (!request) return reply.fail(request.error().message);
    app.services().save_dialog(app.main_window(), *request, [&app, reply](std::optional<std::string> chosen) {
      if (!chosen) return reply.ok(nullptr);
      // Exactly the chosen file becomes writable, for the rest of the run; never its folder.
      if (auto normalized = normalize_absolute_path(*chosen)) app.granted_files().insert(canonical_target(*normalized));
      // Sent after the grant, so a write_file that follows finds the file allowed. The page gets
      // the path as chosen, while the grant holds the resolved form that FsExtension compares.
      reply.ok(*chosen);
    });
  }

  static void message(GtkApp& app, const CallArgs& args, const Reply& reply) {
    const auto text = args.text("message", "");
    const auto title = args.text("title", app.context().config.product_name);
    const auto kind = args.text("kind", "info");
    const auto buttons = args.value("buttons");
    if (!text) return reply.fail(text.error().message);
    if (!title) return reply.fail(title.error().message);
    if (!kind) return reply.fail(kind.error().message);
    if (!buttons) return reply.fail(buttons.error().message);
    // Only the exact text "OkCancel" gives two buttons; a missing value or another type falls to a
    // single one.
    const MessageButtons choice = *buttons == "OkCancel" ? MessageButtons::ok_cancel : MessageButtons::ok;
    app.services().message_dialog(app.main_window(), {*text, *title, *kind, choice},
                                  [reply](bool ok) { reply.ok(ok); });
  }
};

// Writes bytes from the page to a file it may reach. The path comes percent-encoded in the `path`
// header and the bytes in the raw part: "/home/u/a%20b.gpx" means "/home/u/a b.gpx".
class FsExtension final : public Extension {
 public:
  void handle(GtkApp& app, const std::string& command, const Call& call, const Reply& reply) override {
    if (command != "write_file") return Extension::handle(app, command, call, reply);
    // Stays empty when the header is missing or its escapes are invalid.
    std::string path;
    if (const auto header = call.headers.find("path"); header != call.headers.end()) {
      if (const GMemoryPtr<> decoded(g_uri_unescape_string(header->second.c_str(), nullptr)); decoded) {
        path = decoded.get();
      }
    }
    if (!call.raw) return reply.fail("write_file needs the file's bytes");
    const auto normalized = normalize_absolute_path(path);
    const auto& scopes = app.context().permissions.scopes;
    const auto scope = scopes.find("fs");
    // Links are resolved before the scope check, and the same `target` is written later, so a link
    // inside an allowed folder is judged by where it points.
    const std::string target = normalized ? canonical_target(*normalized) : std::string();
    if (!normalized || scope == scopes.end() ||
        !path_in_scope(scope->second, app.folders().scope_variables(), target, app.granted_files())) {
      return reply.fail("forbidden path: " + path);
    }
    // The bytes are copied into the job because `call` ends with the bridge message, possibly
    // before the worker is done.
    run_on_worker(
        [target, bytes = *call.raw] { return platform::write_file_atomically(target, bytes); },
        [reply](const Status& written) { written ? reply.ok(nullptr) : reply.fail(written.error().message); });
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
