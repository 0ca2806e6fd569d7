// The shell's own commands ("plugin:event|…", "plugin:app|…", "plugin:window|…", "plugin:webview|…"),
// one table entry each.
#include <map>

#include "call_args.h"
#include "gtk_app.h"

namespace tramvale::shell {

using nlohmann::json;

namespace {

bool valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    if (!g_ascii_isalnum(c) && c != '-' && c != '/' && c != ':' && c != '_') return false;
  }
  return true;
}

Result<std::string> event_name(const CallArgs& args) {
  auto event = args.text("event");
  if (!event) return event;
  if (!valid_event_name(*event)) return Error{"invalid event name"};
  return event;
}

}  // namespace

// Handlers for the commands that no extension has taken, kept as plain functions behind one table.
// They work directly on GtkApp's fields, and each answers its reply exactly once on every path.
struct CoreCommands {
  using Handler = void (*)(GtkApp& app, const CallArgs& args, const Reply& reply);
  struct Entry {
    Handler run;
    // run_core_command refuses such an entry while window_ is null, which lets its handler use the
    // window without checking.
    bool needs_window = false;
  };

  static void listen(GtkApp& app, const CallArgs& args, const Reply& reply) {
    const auto event = event_name(args);
    const auto id = args.integer("handler", -1);
    if (!event) return reply.fail(event.error().message);
    if (!id) return reply.fail(id.error().message);
    // has_listeners looks at these ids to decide whether an event is sent at all.
    app.listeners_[*event].insert(*id);
    // emit_resize records no size while nobody listens, so the first resize listener gets the
    // current size from this call. For other events it sends nothing new unless the size changed.
    app.emit_resize();
    reply.ok(*id);
  }

  static void unlisten(GtkApp& app, const CallArgs& args, const Reply& reply) {
    const auto event = event_name(args);
    const auto id = args.integer("eventId", -1);
    if (!event) return reply.fail(event.error().message);
    if (!id) return reply.fail(id.error().message);
    // Erasing an unknown id changes nothing. The empty set that [] may create counts as no
    // listeners.
    app.listeners_[*event].erase(*id);
    reply.ok(nullptr);
  }

  static void emit(GtkApp& app, const CallArgs& args, const Reply& reply) {
    const auto event = event_name(args);
    const auto payload = args.value("payload");
    if (!event) return reply.fail(event.error().message);
    if (!payload) return reply.fail(payload.error().message);
    // The result is ignored: an event nobody listens to still counts as a success for the caller.
    // emit_to shares this handler, so a target in its arguments is not read.
    app.emit(*event, payload->dump());
    reply.ok(nullptr);
  }

  // A yes-or-no question to the window.
  template <gboolean (*Ask)(GtkWindow*)>
  static void window_flag(GtkApp& app, const CallArgs&, const Reply& reply) {
    reply.ok(static_cast<bool>(Ask(app.main_window())));
  }

  static void shell_version(GtkApp&, const CallArgs&, const Reply& reply) {
    reply.ok(std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
             std::to_string(webkit_get_micro_version()));
  }

  static void is_minimized(GtkApp& app, const CallArgs&, const Reply& reply) {
    GdkWindow* gdk = gtk_widget_get_window(app.window_);
    // A window that is not realized yet has no GdkWindow and is reported as not minimized.
    reply.ok(gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED) != 0);
  }

  static void window_size(GtkApp& app, const CallArgs&, const Reply& reply) {
    int width = 0, height = 0;
    gtk_window_get_size(app.main_window(), &width, &height);
    // GTK answers in logical pixels and the page is given device pixels: 800 by 600 at scale 2
    // becomes 1600 by 1200.
    const int scale = gtk_widget_get_scale_factor(app.window_);
    reply.ok(json{{"width", width * scale}, {"height", height * scale}});
  }

  static void toggle_maximize(GtkApp& app, const CallArgs&, const Reply& reply) {
    GtkWindow* window = app.main_window();
    gtk_window_is_maximized(window) ? gtk_window_unmaximize(window) : gtk_window_maximize(window);
    reply.ok(nullptr);
  }

  // The page's close: it has stored what it shows, so the window is not asked about again.
  static void close(GtkApp& app, const CallArgs&, const Reply& reply) {
    // Answered first, while the page is still there to receive it; closing leads to on_destroy,
    // which drops the view.
    reply.ok(nullptr);
    app.close_main_window();
  }

  static void start_dragging(GtkApp& app, const CallArgs&, const Reply& reply) {
    // Zero means no button has been pressed since start.
    if (app.last_press_button_ == 0) return reply.fail("no pointer press to drag from");
    // Only marks the wish. on_motion starts the drag at the next pointer movement with the button
    // still held, and on_button_release cancels it.
    app.drag_pending_ = true;
    reply.ok(nullptr);
  }

  static void toggle_devtools([[maybe_unused]] GtkApp& app, const CallArgs&, const Reply& reply) {
#ifdef NDEBUG
    reply.fail("developer tools are not part of this build");
#else
    if (app.view_) webkit_web_inspector_show(webkit_web_view_get_inspector(app.view_));
    reply.ok(nullptr);
#endif
  }

  // Keyed by "<extension>|<command>".
  static const std::map<std::string, Entry, std::less<>>& table() {
    // Built at the first call and kept for the run. Entries without the flag either leave the
    // window alone or check for it themselves.
    static const std::map<std::string, Entry, std::less<>> commands{
        {"event|listen", {listen}},
        {"event|unlisten", {unlisten}},
        {"event|emit", {emit}},
        {"event|emit_to", {emit}},
        {"app|name", {[](GtkApp& app, const CallArgs&, const Reply& reply) { reply.ok(app.context().package.name); }}},
        {"app|version",
         {[](GtkApp& app, const CallArgs&, const Reply& reply) { reply.ok(app.context().package.version); }}},
        {"app|identifier",
         {[](GtkApp& app, const CallArgs&, const Reply& reply) { reply.ok(app.context().config.identifier); }}},
        {"app|supports_multiple_windows", {[](GtkApp&, const CallArgs&, const Reply& reply) { reply.ok(false); }}},
        {"app|shell_version", {shell_version}},
        {"window|is_maximized", {window_flag<gtk_window_is_maximized>, true}},
        {"window|is_minimized", {is_minimized, true}},
        {"window|is_focused", {window_flag<gtk_window_is_active>, true}},
        {"window|is_visible",
         {[](GtkApp& app, const CallArgs&, const Reply& reply) {
            reply.ok(static_cast<bool>(gtk_widget_get_visible(app.window_)));
          },
          true}},
        {"window|is_decorated", {window_flag<gtk_window_get_decorated>, true}},
        {"window|title",
         {[](GtkApp& app, const CallArgs&, const Reply& reply) {
            const char* title = gtk_window_get_title(app.main_window());
            reply.ok(title ? title : "");
          },
          true}},
        {"window|scale_factor",
         {[](GtkApp& app, const CallArgs&, const Reply& reply) { reply.ok(gtk_widget_get_scale_factor(app.window_)); },
          true}},
        {"window|inner_size", {window_size, true}},
        {"window|outer_size", {window_size, true}},
        {"window|minimize",
         {[](GtkApp& app, const CallArgs&, const Reply& reply) {
            gtk_window_iconify(app.main_window());
            reply.ok(nullptr);
          },
          true}},
        {"window|toggle_maximize", {toggle_maximize, true}},
        {"window|internal_toggle_maximize", {toggle_maximize, true}},
        {"window|close", {close, true}},
        {"window|start_dragging", {start_dragging, true}},
        {"webview|internal_toggle_devtools", {toggle_devtools}},
    };
    return commands;
  }
};

// dispatch comes here after the permission check and after finding no registered extension of that
// name, so a registered one hides table entries with the same prefix.
void GtkApp::run_core_command(const std::string& extension, const std::string& name, const Call& call,
                              const Reply& reply) {
  const auto& table = CoreCommands::table();
  const auto found = table.find(extension + "|" + name);
  // An unknown command and a missing window give the same answer.
  if (found == table.end() || (found->second.needs_window && !window_)) {
    return reply.fail("Command " + name + " is not available in this program");
  }
  found->second.run(*this, CallArgs(call.args), reply);
}

}  // namespace tramvale::shell
