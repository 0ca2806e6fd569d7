/*
 * Runs the main window around a WebKit view: it serves the packaged page under its own URI scheme,
 * answers the page's calls and sends events to it. run_event_loop starts GTK's loop, and on_ready
 * then creates the web context, the window and its view. A call enters at on_script_message, must
 * carry the invoke key, and is routed by dispatch to the host, an extension or the core commands.
 * Events go the other way through emit, which needs a registered listener. The handlers share
 * window_ and view_, which on_destroy sets to null.
 */
#include "gtk_app.h"

#include <libsoup/soup.h>

#include <iostream>
#include <utility>

#include "asset_table.h"
#include "content_policy.h"
#include "invoke_key.h"
#include "page_scripts.h"
#include "permissions.h"
#include "scheme_registration.h"
#include "utf8.h"

namespace tramvale::shell {
namespace {

using nlohmann::json;

// The page reaches this handler as window.webkit.messageHandlers under this name, so the bridge
// script has to use the same one.
constexpr const char* kMessageHandler = "tramvale";
// The window label that permissions are checked against and that show_window accepts.
constexpr const char* kMainWindow = "main";

std::string scheme_of(std::string_view uri) {
  const size_t colon = uri.find(':');
  std::string scheme(uri.substr(0, colon == std::string_view::npos ? 0 : colon));
  for (char& c : scheme) c = g_ascii_tolower(c);
  return scheme;
}

void finish_with_status(WebKitURISchemeRequest* request, int status, const char* reason) {
  const std::string body = std::to_string(status) + " " + reason + "\n";
  // The body is duplicated because WebKit may read the stream after this function has returned;
  // g_free releases the copy with the stream.
  const GObjectPtr<GInputStream> stream(
      g_memory_input_stream_new_from_data(g_strdup(body.c_str()), static_cast<gssize>(body.size()), g_free));
  const GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(body.size())));
  webkit_uri_scheme_response_set_status(response.get(), status, reason);
  webkit_uri_scheme_response_set_content_type(response.get(), "text/plain; charset=utf-8");
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// A call as the bridge posts it: its JSON text, or an object holding that text (`call`) and the bytes the call
// carries (`raw`) as a string of one character per byte. Nothing when the value has neither form.
struct PostedCall {
  std::string text;
  std::optional<std::string> raw;
};

std::optional<PostedCall> posted_call(JSCValue* value) {
  if (jsc_value_is_string(value)) return PostedCall{GMemoryPtr<>(jsc_value_to_string(value)).get(), std::nullopt};
  if (!jsc_value_is_object(value)) return std::nullopt;
  const GObjectPtr<JSCValue> text(jsc_value_object_get_property(value, "call"));
  const GObjectPtr<JSCValue> raw(jsc_value_object_get_property(value, "raw"));
  // A property the object lacks reads as undefined, so both must be present as strings.
  if (!jsc_value_is_string(text.get()) || !jsc_value_is_string(raw.get())) return std::nullopt;
  // As bytes: the text may hold U+0000.
  const GBytesPtr utf8(jsc_value_to_string_as_bytes(raw.get()));
  gsize length = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(utf8.get(), &length));
  // Each character stands for one byte: U+00FF arrives as the UTF-8 pair C3 BF and means the byte
  // FF.
  auto bytes = byte_string_bytes({data, length});
  if (!bytes) return std::nullopt;
  return PostedCall{GMemoryPtr<>(jsc_value_to_string(text.get())).get(), std::move(bytes)};
}

}  // namespace

void Extension::handle(GtkApp&, const std::string& command, const Call&, const Reply& reply) {
  reply.fail("Command " + command + " is not available in this program");
}

// context_ must be declared before folders_ and content_policy_, which are computed from it,
// because members are initialized in declaration order. startup_files_ is never null: an empty one
// is created when none was given.
GtkApp::GtkApp(AppContext context, std::vector<std::string> command_line, std::string invoke_key,
               std::shared_ptr<StartupFiles> startup_files, CommandHandler host_commands, SetupStep setup,
               std::unique_ptr<ShellServices> services)
    : context_(std::move(context)),
      command_line_(std::move(command_line)),
      invoke_key_(std::move(invoke_key)),
      startup_files_(startup_files ? std::move(startup_files) : std::make_shared<StartupFiles>()),
      host_commands_(std::move(host_commands)),
      setup_(std::move(setup)),
      services_(std::move(services)),
      folders_(app_folders(context_.config.identifier)),
      content_policy_(content_security_policy(context_.config.content_security_policy, *context_.assets)),
      relay_key_(new_relay_key()) {}

// Runs for each extension even if initialize() was never reached, so exit() has to cope with that.
GtkApp::~GtkApp() {
  for (auto& [name, extension] : extensions_) extension->exit();
}

void GtkApp::add_extension(std::string name, std::unique_ptr<Extension> extension) {
  extensions_.emplace_back(std::move(name), std::move(extension));
}

// Runs in the order of registration; single instance may end the process here.
void GtkApp::initialize_extensions() {
  for (auto& [name, extension] : extensions_) extension->initialize(*this);
}

bool GtkApp::is_app_address(std::string_view uri) {
  const std::string origin = std::string(kPageOrigin) + "/";
  return uri.starts_with(origin) || uri == kPageOrigin;
}

int GtkApp::run_event_loop() {
  // gtk_main runs this once, ahead of normal events, so the page is created inside the running
  // loop. The loop ends through gtk_main_quit in on_destroy.
  g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer self) -> gboolean {
        static_cast<GtkApp*>(self)->on_ready();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  gtk_main();
  return 0;
}

// The context has to exist before the view that is built on it, and the setup step comes last so
// that it finds the window.
void GtkApp::on_ready() {
  create_web_context();
  for (const WindowConfig& window : context_.config.windows) create_window(window);
  if (setup_) setup_(*this);
}

void GtkApp::create_web_context() {
  // The web view's storage (IndexedDB, local storage, Cache Storage) lives under the user's data folder.
  const GObjectPtr<WebKitWebsiteDataManager> data(
      webkit_website_data_manager_new("base-data-directory", folders_.webview_data.c_str(), "base-cache-directory",
                                      folders_.webview_cache.c_str(), nullptr));
  web_context_.reset(webkit_web_context_new_with_website_data_manager(data.get()));
  // A memory cache that keeps what the page preloaded: without one every module the page preloads is read
  // again when it is imported.
  webkit_web_context_set_cache_model(web_context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  // Registered before a view exists, because the first load already asks for this scheme.
  webkit_web_context_register_uri_scheme(web_context_.get(), kPageScheme, &GtkApp::on_uri_scheme_request, this,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_.get());
  // Gives the page a secure context, which several web APIs demand; the next line lets scripts
  // fetch from the scheme under CORS rules.
  webkit_security_manager_register_uri_scheme_as_secure(security, kPageScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kPageScheme);
}

void GtkApp::create_window(const WindowConfig& config) {
  // The page load starts first: the web process then starts while the window is built and mapped.
  create_web_view();
  // Connected before the load begins, so that on_load_changed sees WEBKIT_LOAD_STARTED.
  g_signal_connect(view_, "load-changed", G_CALLBACK(&GtkApp::on_load_changed), this);
  webkit_web_view_load_uri(view_, (std::string(kPageOrigin) + "/" + config.url).c_str());

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, config.width, config.height);
  GdkGeometry hints{};
  hints.min_width = config.min_width;
  hints.min_height = config.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  if (config.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_decorated(window, config.decorations);
  if (config.maximized) gtk_window_maximize(window);

  g_signal_connect(view_, "button-press-event", G_CALLBACK(&GtkApp::on_button_press), this);
  g_signal_connect(view_, "button-release-event", G_CALLBACK(&GtkApp::on_button_release), this);
  g_signal_connect(view_, "motion-notify-event", G_CALLBACK(&GtkApp::on_motion), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(&GtkApp::on_configure), this);
  // Maximizing changes the window state, so it reports through the same handler; emit_resize drops
  // repeated sizes.
  g_signal_connect(window_, "window-state-event", G_CALLBACK(&GtkApp::on_configure), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(&GtkApp::on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(&GtkApp::on_destroy), this);

  // The window takes over the view's floating reference, so the view goes away with the window and
  // on_destroy has to clear both pointers.
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_show_all(window_);
  gtk_window_present(window);
}

void GtkApp::create_web_view() {
  const GObjectPtr<WebKitSettings> owned_settings(webkit_settings_new());
  WebKitSettings* settings = owned_settings.get();
#ifdef NDEBUG
  webkit_settings_set_enable_developer_extras(settings, FALSE);
#else
  webkit_settings_set_enable_developer_extras(settings, TRUE);
#endif
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // Offline maps rely on the storage estimate and persistence.
  WebKitFeatureList* features = webkit_settings_get_all_features();
  // Matched by identifier; one that the running WebKit does not know is passed over.
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    const std::string_view id = webkit_feature_get_identifier(feature);
    if (id == "StorageAPI" || id == "StorageAPIEstimate") {
      webkit_settings_set_feature_enabled(settings, feature, TRUE);
    }
  }
  webkit_feature_list_unref(features);
  // Called after the settings above, so the services can still change them.
  services_->configure_settings(settings);

  const GObjectPtr<WebKitUserContentManager> owned_content(webkit_user_content_manager_new());
  WebKitUserContentManager* content = owned_content.get();
  // The scripts are given the invoke key, and limiting them to the app origin and the top frame
  // keeps it out of foreign pages and embedded frames.
  const std::string allow = std::string(kPageOrigin) + "/*";
  const gchar* allow_list[] = {allow.c_str(), nullptr};
  for (const std::string& source : page_scripts(invoke_key_, std::string(kRelayPath) + relay_key_)) {
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kMessageHandler, nullptr);
  g_signal_connect(content, (std::string("script-message-with-reply-received::") + kMessageHandler).c_str(),
                   G_CALLBACK(&GtkApp::on_script_message), this);

  // The context and the content manager can be set only at construction, hence g_object_new with
  // properties.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_.get(), "settings", settings,
                                       "user-content-manager", content, nullptr));
  g_signal_connect(view_, "decide-policy", G_CALLBACK(&GtkApp::on_decide_policy), this);
}

// Returning TRUE keeps the window, FALSE lets GTK destroy it. The first request asks the page and
// starts a timer; the page's window|close or the timer then calls close_main_window, whose second
// delete event passes at the first test.
gboolean GtkApp::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<GtkApp*>(data);
  if (self->close_approved_) return FALSE;
  if (self->close_wait_ != 0) return TRUE;  // already asked
  // The page may show changes it has not stored yet; a page that does not listen has none.
  if (!self->emit(kCloseRequestedEvent, "null")) return FALSE;
  self->close_wait_ = g_timeout_add_seconds(kCloseWaitSeconds, &GtkApp::on_close_wait_over, self);
  return TRUE;
}

gboolean GtkApp::on_close_wait_over(gpointer data) {
  auto* self = static_cast<GtkApp*>(data);
  // Cleared here because returning G_SOURCE_REMOVE ends the source; on_destroy must not remove it
  // a second time.
  self->close_wait_ = 0;
  std::cerr << "Tramvale: the page did not answer the close request in time; closing" << std::endl;
  self->close_main_window();
  return G_SOURCE_REMOVE;
}

void GtkApp::close_main_window() {
  if (!window_) return;
  // Set first: gtk_window_close sends a new delete event, which on_delete would otherwise treat as
  // a question to the page.
  close_approved_ = true;
  gtk_window_close(GTK_WINDOW(window_));
}

void GtkApp::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<GtkApp*>(data);
  // A pending timer would otherwise go off after the window is gone.
  if (self->close_wait_ != 0) g_source_remove(std::exchange(self->close_wait_, 0));
  self->window_ = nullptr;
  self->view_ = nullptr;
  gtk_main_quit();  // the last (only) window closed
}

void GtkApp::on_uri_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* self = static_cast<GtkApp*>(data);
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  if (!is_app_address(uri)) return finish_with_status(request, 404, "Not Found");
  if (const auto address = relay_target(uri, self->relay_key_)) return self->relay_.serve(request, *address);
  // Null for invalid escapes, which then answer 404.
  const GMemoryPtr<> path(g_uri_unescape_string(webkit_uri_scheme_request_get_path(request), nullptr));
  if (!path) return finish_with_status(request, 404, "Not Found");
  const AssetEntry* entry = find_page_asset(*self->context_.assets, path.get());
  if (!entry) return finish_with_status(request, 404, "Not Found");
  auto bytes = brotli_unpack(entry->bytes());
  if (!bytes) return finish_with_status(request, 500, "Internal Server Error");
  // The stream reads from this string without copying it, so the string is tied to the stream as
  // object data and deleted with it, not at the end of this function.
  auto* body = new std::string(std::move(*bytes));
  const GObjectPtr<GInputStream> stream(
      g_memory_input_stream_new_from_data(body->data(), static_cast<gssize>(body->size()), nullptr));
  g_object_set_data_full(G_OBJECT(stream.get()), "body", body, [](gpointer b) { delete static_cast<std::string*>(b); });
  const GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(body->size())));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  const std::string media_type(media_type_for(entry->key_text()));
  webkit_uri_scheme_response_set_content_type(response.get(), media_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", media_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", self->content_policy_.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", std::string(cache_control_for(entry->key_text())).c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
  self->services_->file_served(entry->key_text());
}

gboolean GtkApp::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer data) {
  auto* self = static_cast<GtkApp*>(data);
  // A response decision is not a navigation decision, so the cast below would be wrong for it;
  // FALSE leaves it to WebKit's default.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  // A new window is refused even for an app address.
  if (!new_window && (is_app_address(uri) || uri == "about:blank" || uri == "about:srcdoc")) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // Away from the app origin, or a new window: refused. A followed web link goes to the system browser.
  webkit_policy_decision_ignore(decision);
  const std::string scheme = scheme_of(uri);
  const bool link = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
                    webkit_navigation_action_is_user_gesture(action);
  // Scripted navigation without a user gesture opens nothing, and other schemes such as mailto are
  // dropped.
  if (link && (scheme == "http" || scheme == "https")) self->services_->open_address(uri);
  return TRUE;
}

void GtkApp::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<GtkApp*>(data);
  // A new document starts without listeners; records meant for it wait in StartupFiles.
  if (event == WEBKIT_LOAD_STARTED) self->listeners_.clear();
  if (event == WEBKIT_LOAD_FINISHED) self->services_->page_loaded(view);
}

gboolean GtkApp::on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<GtkApp*>(data);
  self->last_press_button_ = event->button;
  // FALSE lets WebKit handle the press as well; the motion and release handlers do the same.
  return FALSE;
}

gboolean GtkApp::on_button_release(GtkWidget*, GdkEventButton*, gpointer data) {
  static_cast<GtkApp*>(data)->drag_pending_ = false;
  return FALSE;
}

gboolean GtkApp::on_motion(GtkWidget*, GdkEventMotion* event, gpointer data) {
  auto* self = static_cast<GtkApp*>(data);
  if (!self->drag_pending_ || !self->window_) return FALSE;
  self->drag_pending_ = false;
  // The mask shifts to the pressed button: button 1 tests 256, button 3 tests 1024. A drag is
  // pending only after a press, so the number is at least 1. If the button is no longer held, the
  // request lapses.
  if (!(event->state & (GDK_BUTTON1_MASK << (self->last_press_button_ - 1)))) return FALSE;
  gtk_window_begin_move_drag(GTK_WINDOW(self->window_), static_cast<gint>(self->last_press_button_),
                             static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
  return FALSE;
}

gboolean GtkApp::on_configure(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<GtkApp*>(data)->emit_resize();
  return FALSE;
}

void GtkApp::emit_resize() {
  if (!window_ || !has_listeners(kResizeEvent)) return;
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  const bool maximized = gtk_window_is_maximized(GTK_WINDOW(window_));
  // A maximized window is stored with a negative height, so 800 by 600 becomes (800, -600) and a
  // change of state alone counts as new. The payload keeps the plain height.
  const std::pair<int, int> size{width, maximized ? -height : height};
  if (size == last_size_) return;
  last_size_ = size;
  emit(kResizeEvent, json{{"width", width}, {"height", height}}.dump());
}

bool GtkApp::has_listeners(std::string_view event) const {
  const auto found = listeners_.find(event);
  return found != listeners_.end() && !found->second.empty();
}

// Tells whether the event was handed to a listening page, not whether it was handled; on_delete
// relies on this to decide whether to wait.
bool GtkApp::emit(const std::string& event, const std::string& payload_json) {
  if (!view_ || !has_listeners(event)) return false;
  // The event travels as call arguments, never as script text.
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "event", g_variant_new_string(event.c_str()));
  // The payload stays JSON text here; the page's dispatch function gets it as a string.
  g_variant_builder_add(&arguments, "{sv}", "payload", g_variant_new_string(payload_json.c_str()));
  webkit_web_view_call_async_javascript_function(
      view_, "window.__TRAMVALE_DISPATCH__(event, payload);", -1, g_variant_builder_end(&arguments), nullptr, nullptr,
      nullptr,
      [](GObject* view, GAsyncResult* result, gpointer) {
        GError* error = nullptr;
        // A page that went away misses the event.
        const GObjectPtr<JSCValue> value(
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error));
        // Takes ownership of the error so it is freed; the failure is not reported.
        const GErrorPtr dropped(error);
      },
      nullptr);
  return true;
}

void GtkApp::show_window(std::string_view label) {
  if (label != kMainWindow || !window_) return;
  gtk_window_deiconify(GTK_WINDOW(window_));
  gtk_window_present(GTK_WINDOW(window_));
}

void GtkApp::deep_link_arguments(const std::vector<std::string>& arguments) {
  for (auto& [name, extension] : extensions_) {
    if (auto* receiver = dynamic_cast<ArgumentReceiver*>(extension.get())) receiver->take_arguments(*this, arguments);
  }
}

Status GtkApp::register_deep_link_schemes() {
  const auto executable = platform::current_executable_path();
  if (!executable) return Error{"the executable's path is unknown"};
  for (const std::string& scheme : context_.config.deep_link_schemes) {
    const platform::SchemeOwner owner{context_.config.identifier, context_.config.product_name, *executable};
    // Stops at the first failure; schemes registered before it are not undone here.
    if (auto registered = platform::register_url_scheme(scheme, owner); !registered) return registered;
  }
  return {};
}

gboolean GtkApp::on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* script_reply,
                                   gpointer data) {
  auto* self = static_cast<GtkApp*>(data);
  // Made before the checks, so that a refused call is answered too.
  const Reply reply(script_reply, jsc_value_get_context(value));
  // Only the app's own page, calling with the key its bridge carries, is answered.
  const char* page = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
  auto posted = page && is_app_address(page) ? posted_call(value) : std::nullopt;
  if (!posted) {
    reply.fail("call refused");
    return TRUE;
  }
  // Exceptions are off: malformed text gives a discarded value, which fails is_object below.
  const json message = json::parse(posted->text, nullptr, false);
  // The order matters: reading a key that a const json object lacks is undefined, so contains()
  // comes before each []. Comparing in constant time keeps the duration from telling how much of
  // the key matched.
  if (!message.is_object() || !message.contains("key") || !message["key"].is_string() ||
      !constant_time_equal(message["key"].get<std::string>(), self->invoke_key_) || !message.contains("cmd") ||
      !message["cmd"].is_string()) {
    reply.fail("call refused");
    return TRUE;
  }
  // A missing payload becomes an empty object; an explicit null stays null, which CallArgs reads
  // as no arguments.
  Call call{message["cmd"], message.value("payload", json::object()), {}, std::move(posted->raw)};
  if (message.contains("headers") && message["headers"].is_object()) {
    for (const auto& [name, header] : message["headers"].items()) {
      // Headers that are not text are left out.
      if (header.is_string()) call.headers[name] = header.get<std::string>();
    }
  }
  try {
    self->dispatch(call, reply);
  } catch (const nlohmann::json::exception& error) {
    // Commands read their arguments through CallArgs; this keeps a slip there from ending the program.
    reply.fail(std::string("invalid arguments: ") + error.what());
  }
  return TRUE;
}

// Commands without the prefix go to the host, then to the services, and skip the permission check;
// prefixed ones must pass it before an extension or the core table sees them.
void GtkApp::dispatch(const Call& call, const Reply& reply) {
  constexpr std::string_view kPrefix = "plugin:";
  if (!call.command.starts_with(kPrefix)) {
    if (host_commands_) {
      // The host answers with finished JSON text, so it is passed on without encoding it again.
      if (auto answer = host_commands_(*this, call.command)) return reply.ok_json_text(*answer);
    }
    if (auto answer = services_->extra_command(call.command, call.args)) return reply.ok(*answer);
    return reply.fail("Command " + call.command + " not found");
  }
  if (const auto allowed = check_command(context_.permissions, kMainWindow, call.command); !allowed) {
    return reply.fail(allowed.error().message);
  }
  // In "plugin:dialog|save" the prefix takes 7 characters and the bar is at 13, so the extension
  // is the 6 characters "dialog" and the name is "save".
  const size_t bar = call.command.find('|');
  const std::string extension = call.command.substr(kPrefix.size(), bar - kPrefix.size());
  const std::string name = call.command.substr(bar + 1);
  for (auto& [registered, handler] : extensions_) {
    if (registered == extension) return handler->handle(*this, name, call, reply);
  }
  run_core_command(extension, name, call, reply);
}

}  // namespace tramvale::shell
