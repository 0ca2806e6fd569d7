// The program's desktop services: GTK's native dialogs and the system's default address handler.
#include <gio/gio.h>

#include "glib_handles.h"
#include "shell_services.h"

namespace tramvale::shell {
namespace {

class SystemServices final : public ShellServices {
 public:
  void save_dialog(GtkWindow* parent, const SaveRequest& request,
                   std::function<void(std::optional<std::string>)> done) override {
    // An empty title is passed as null, which leaves the title to GTK. The reference returned here
    // belongs to this code until the response handler releases it.
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(request.title.empty() ? nullptr : request.title.c_str(),
                                                                parent, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
    const std::string& path = request.default_path;
    const size_t slash = path.rfind('/');
    // "/home/a/trip.gpx" opens "/home/a" and suggests "trip.gpx". For "/trip.gpx" the slash is at
    // 0, so the folder stays GTK's choice and only the name is set.
    if (slash != std::string::npos && slash > 0)
      gtk_file_chooser_set_current_folder(files, path.substr(0, slash).c_str());
    // Without a slash the whole text is the name. A path that ends in a slash leaves an empty
    // name, which is not set.
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!name.empty()) gtk_file_chooser_set_current_name(files, name.c_str());
    for (const FileFilter& f : request.filters) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, f.name.c_str());
      for (const std::string& extension : f.extensions) gtk_file_filter_add_pattern(filter, ("*." + extension).c_str());
      gtk_file_chooser_add_filter(files, filter);
    }
    // The answer arrives from the main loop after this method has returned, so the callback moves
    // to the heap and the handler deletes it once it has run.
    auto* callback = new std::function<void(std::optional<std::string>)>(std::move(done));
    g_signal_connect(chooser, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) {
                       auto* finish = static_cast<std::function<void(std::optional<std::string>)>*>(data);
                       std::optional<std::string> chosen;
                       if (response == GTK_RESPONSE_ACCEPT) {
                         // GTK returns an allocated string, or null when the choice has no local
                         // path; null is then answered like a cancel.
                         const GMemoryPtr<> file(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
                         if (file) chosen = file.get();
                       }
                       // The chooser was created for this one answer.
                       const GObjectPtr<GtkNativeDialog> finished(dialog);
                       (*finish)(chosen);
                       delete finish;
                     }),
                     callback);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  }

  void message_dialog(GtkWindow* parent, const MessageRequest& request, std::function<void(bool)> done) override {
    // Any kind other than "error" or "warning", the empty one included, shows as information.
    const GtkMessageType type = request.kind == "error"     ? GTK_MESSAGE_ERROR
                                : request.kind == "warning" ? GTK_MESSAGE_WARNING
                                                            : GTK_MESSAGE_INFO;
    // The message goes in as an argument of "%s", so a percent sign in it is shown and not read as
    // a format.
    GtkWidget* dialog = gtk_message_dialog_new(
        parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
        request.buttons == MessageButtons::ok_cancel ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s",
        request.message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), request.title.c_str());
    auto* callback = new std::function<void(bool)>(std::move(done));
    // Closing the box by its window frame also gives a response, one that is not OK, so `finish`
    // then receives false even if OK was the sole button.
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* box, gint response, gpointer data) {
                       auto* finish = static_cast<std::function<void(bool)>*>(data);
                       (*finish)(response == GTK_RESPONSE_OK);
                       delete finish;
                       gtk_widget_destroy(GTK_WIDGET(box));
                     }),
                     callback);
    gtk_widget_show(dialog);
  }

  void open_address(const std::string& url) override {
    // Returns at once; with no callback given, the outcome of the launch is not read.
    g_app_info_launch_default_for_uri_async(url.c_str(), nullptr, nullptr, nullptr, nullptr);
  }
};

}  // namespace

std::unique_ptr<ShellServices> make_shell_services() { return std::make_unique<SystemServices>(); }

}  // namespace tramvale::shell
