/*
 * Drives the host's start, its commands and its handling of a second start without a window or a
 * real page. FakeApp stands in for the running app and RecordingBuilder for the builder, and both
 * only record what they are told. File arguments end up in one of two places: sent to the page as
 * an event if it listens and can be reached, or held in StartupFiles until a command takes them.
 * Files that are not opened travel the same two ways with a reason.
 */
#include "host.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "test_folder.h"

const tramvale::AssetTable& fixture_tree_table();
// Supplies the builtin table for this test program, so that run_with builds its context from the
// fixture tree. The Run test compares the address, so this has to return the same object and not a
// copy.
const tramvale::AssetTable& builtin_asset_table() { return fixture_tree_table(); }

namespace tramvale {
namespace {

// Its two switches, listening and emit_works, choose whether a page has subscribed and whether an
// event reaches it; the other public fields record calls in order.
class FakeApp : public App {
 public:
  FakeApp() : context_(build_app_context(fixture_tree_table())) {}
  const AppContext& context() const override { return context_; }
  StartupFiles& startup_files() override { return files_; }
  // The event is recorded even when emit_works is false, so emitted lists attempts and not
  // deliveries.
  bool emit(const std::string& event, const std::string& payload) override {
    emitted.emplace_back(event, payload);
    return emit_works;
  }
  bool has_listeners(std::string_view event) const override { return listening.count(std::string(event)) > 0; }
  void show_window(std::string_view label) override { shown.emplace_back(label); }
  void deep_link_arguments(const std::vector<std::string>& arguments) override { deep_links.push_back(arguments); }
  // Registration fails on each call, which lets the Setup test show that setup_app carries on
  // regardless.
  Status register_deep_link_schemes() override {
    ++registrations;
    return Error{"registry is read-only"};
  }

  std::set<std::string> listening;
  bool emit_works = true;
  std::vector<std::pair<std::string, std::string>> emitted;
  std::vector<std::string> shown;
  std::vector<std::vector<std::string>> deep_links;
  int registrations = 0;

 private:
  AppContext context_;
  StartupFiles files_;
};

// Keeps what run_with hands over so that a test can look at it after the run has ended.
class RecordingBuilder : public AppBuilder {
 public:
  void register_extension(ExtensionRegistration extension) override { extensions.push_back(std::move(extension)); }
  void manage(std::shared_ptr<StartupFiles> files) override { managed = std::move(files); }
  void set_command_handler(CommandHandler handler) override { command_handler = std::move(handler); }
  void set_setup(SetupStep step) override { setup = std::move(step); }
  // The context is stored before the failure is raised, so it can be inspected in both outcomes.
  // The loop ends at once with 0, which becomes the result of run_with.
  std::unique_ptr<RunningApp> build(AppContext built) override {
    context = std::move(built);
    if (fail_build) throw std::runtime_error("no display");
    struct Loop : RunningApp {
      int run_event_loop() override { return 0; }
    };
    return std::make_unique<Loop>();
  }

  std::vector<ExtensionRegistration> extensions;
  // Sharing ownership keeps the startup files readable here after run_with has returned.
  std::shared_ptr<StartupFiles> managed;
  CommandHandler command_handler;
  SetupStep setup;
  // Stays empty until build is called, so a test has to check it before reading through it.
  std::optional<AppContext> context;
  bool fail_build = false;
};

TEST(Run, RegistersTheFiveExtensionsInOrderAndBuildsFromTheContext) {
  TestFolder folder;
  const std::string gpx = folder.write("a.gpx", "<gpx/>");
  RecordingBuilder builder;
  // The first argument is the program and is not opened. Of the other three, notes.txt is left out
  // and a.gpx given twice is kept twice, which makes the two records counted below.
  EXPECT_EQ(run_with(builder, {"/usr/bin/tramvale", gpx, "notes.txt", gpx}), 0);
  std::vector<std::string> names;
  for (const auto& e : builder.extensions) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"single-instance", "deep-link", "opener", "dialog", "fs"}));
  EXPECT_EQ(builder.extensions[0].kind, ExtensionKind::single_instance);
  EXPECT_TRUE(builder.extensions[0].on_second_instance);
  ASSERT_TRUE(builder.context);
  EXPECT_EQ(builder.context->config.identifier, "app.tramvale.desktop");
  EXPECT_EQ(builder.context->assets, &fixture_tree_table());
  ASSERT_TRUE(builder.managed);
  EXPECT_EQ(builder.managed->take().size(), 2u);
}

TEST(Run, AFailedBuildEndsWithCode101) {
  RecordingBuilder builder;
  builder.fail_build = true;
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_with(builder, {"/usr/bin/tramvale"}), 101);
  // The exception's own text is put after a fixed prefix and ends with a line break.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error while running Tramvale: no display\n");
}

TEST(HostCommand, AnswersStartupFilesOnceAndLeavesOtherCommandsUnhandled) {
  FakeApp app;
  app.startup_files().keep({{"a.gpx", "<gpx/>"}});
  EXPECT_EQ(handle_host_command(app, "startup_files"), R"([{"name":"a.gpx","content":"<gpx/>"}])");
  // Reading takes the records away, so a second call gets an empty list. That still differs from
  // the nullopt below, which marks a command this handler does not answer.
  EXPECT_EQ(handle_host_command(app, "startup_files"), "[]");
  app.startup_files().keep_refused({{"/a/gone.gpx", "missing"}, {"/b/\"q\".gpx", "folder"}});
  EXPECT_EQ(handle_host_command(app, "refused_files"),
            R"([{"path":"/a/gone.gpx","reason":"missing"},{"path":"/b/\"q\".gpx","reason":"folder"}])");
  EXPECT_EQ(handle_host_command(app, "refused_files"), "[]");
  EXPECT_EQ(handle_host_command(app, "plugin:fs|write_file"), std::nullopt);
  EXPECT_EQ(handle_host_command(app, "other"), std::nullopt);
}

TEST(SecondInstance, ResolvesRelativePathsAgainstTheSendersFolderAndEmitsOpenFiles) {
  TestFolder folder;
  folder.write("rel.gpx", "<gpx>rel</gpx>");
  // The upper-case extension is deliberate: the file must be accepted and its name sent on with
  // the case unchanged.
  const std::string absolute = folder.write("abs.GPX", "<gpx>abs</gpx>");
  FakeApp app;
  app.listening.insert("open-files");
  on_second_instance(app, {"/usr/bin/tramvale", "rel.gpx", absolute, "skip.txt"}, folder.path());
  ASSERT_EQ(app.emitted.size(), 1u);
  EXPECT_EQ(app.emitted[0].first, "open-files");
  EXPECT_EQ(app.emitted[0].second,
            R"([{"name":"rel.gpx","content":"<gpx>rel</gpx>"},{"name":"abs.GPX","content":"<gpx>abs</gpx>"}])");
  EXPECT_EQ(app.shown, std::vector<std::string>{"main"});
  // What was delivered to the page must not be held as well, or the next startup_files call would
  // open it again.
  EXPECT_EQ(app.startup_files().take().size(), 0u);
}

TEST(SecondInstance, WithoutASentFolderRelativePathsAreSkipped) {
  TestFolder folder;
  const std::string absolute = folder.write("abs.gpx", "<gpx/>");
  FakeApp app;
  app.listening.insert("open-files");
  // A file called abs.gpx does exist in the test folder, but with no sender's folder the relative
  // name cannot be tied to it. Only the absolute path is opened.
  on_second_instance(app, {"/usr/bin/tramvale", "abs.gpx", absolute}, "");
  ASSERT_EQ(app.emitted.size(), 1u);
  EXPECT_EQ(app.emitted[0].second, R"([{"name":"abs.gpx","content":"<gpx/>"}])");
}

TEST(SecondInstance, KeepsRecordsForTheNextStartupFilesCallWhenNoPageListens) {
  TestFolder folder;
  const std::string gpx = folder.write("a.gpx", "<gpx/>");
  // With false there is no listener to send to; with true there is one, but emit reports failure.
  // The records must survive both ways.
  for (const bool listening : {false, true}) {
    FakeApp app;
    if (listening) app.listening.insert("open-files");
    app.emit_works = false;  // a listening page that cannot be reached keeps the records too
    on_second_instance(app, {"/usr/bin/tramvale", gpx}, folder.path());
    EXPECT_EQ(startup_files(app.startup_files()), R"([{"name":"a.gpx","content":"<gpx/>"}])") << listening;
  }
}

TEST(SecondInstance, NamesTheFilesItDoesNotOpenWithTheReason) {
  TestFolder folder;
  const std::string gpx = folder.write("a.gpx", "<gpx/>");
  folder.write("route.kml", "<kml/>");
  std::filesystem::create_directory(folder.path() + "/x.gpx");
  FakeApp app;
  app.listening = {"open-files", "refused-files"};
  // The missing gone.txt is not reported, while the missing .gpx files are and route.kml is
  // because it exists. Reports follow the order of the arguments.
  on_second_instance(app, {"/usr/bin/tramvale", "gone.gpx", gpx, "gone.txt", "b/gone.gpx", "x.gpx", "route.kml"},
                     folder.path());
  ASSERT_EQ(app.emitted.size(), 2u);
  EXPECT_EQ(app.emitted[0].first, "open-files");
  EXPECT_EQ(app.emitted[1].first, "refused-files");
  // A refused file is reported by its full path, the sender's folder joined with the argument,
  // unlike an opened file, which is sent by its bare name.
  const auto refused = [&](const std::string& name, const std::string& reason) {
    return nlohmann::json{{"path", folder.path() + "/" + name}, {"reason", reason}};
  };
  // Comparing parsed JSON keeps the check independent of the order of the keys.
  EXPECT_EQ(nlohmann::json::parse(app.emitted[1].second),
            nlohmann::json::array({refused("gone.gpx", "missing"), refused("b/gone.gpx", "missing"),
                                   refused("x.gpx", "folder"), refused("route.kml", "not_gpx")}));
  EXPECT_EQ(app.shown, std::vector<std::string>{"main"});
}

TEST(SecondInstance, KeepsTheRefusedFilesForTheNextRefusedFilesCallWhenNoPageListens) {
  TestFolder folder;
  FakeApp app;
  // Only open-files is listened to, which shows that each event looks for its own listener. With
  // nothing to open, no empty open-files event is sent either.
  app.listening.insert("open-files");
  on_second_instance(app, {"/usr/bin/tramvale", "gone.gpx"}, folder.path());
  EXPECT_TRUE(app.emitted.empty());
  EXPECT_EQ(handle_host_command(app, "refused_files"),
            R"([{"path":")" + folder.path() + R"(/gone.gpx","reason":"missing"}])");
}

TEST(Run, HoldsTheFirstStartsRefusedFilesForTheDocument) {
  TestFolder folder;
  RecordingBuilder builder;
  const std::string gone = folder.path() + "/gone.gpx";
  std::filesystem::create_directory(folder.path() + "/x.gpx");
  EXPECT_EQ(run_with(builder, {"/usr/bin/tramvale", gone, folder.path() + "/x.gpx"}), 0);
  ASSERT_TRUE(builder.managed);
  EXPECT_EQ(builder.managed->take_refused(),
            (std::vector<RefusedFile>{{gone, "missing"}, {folder.path() + "/x.gpx", "folder"}}));
}

TEST(SecondInstance, HandsEveryStartToTheDeepLinkExtensionAndBringsTheWindowForward) {
  FakeApp app;
  app.listening.insert("open-files");
  // The address ends in .gpx but must not be opened as a file. The whole argument list, program
  // path included, goes to the deep link side.
  on_second_instance(app, {"/usr/bin/tramvale", "app.tramvale://auth?code=x.gpx"}, "/");
  on_second_instance(app, {"/usr/bin/tramvale"}, "/");
  // An empty argument list, without even a program path, must still be handled and bring the
  // window forward.
  on_second_instance(app, {}, "");
  EXPECT_TRUE(app.emitted.empty());
  ASSERT_EQ(app.deep_links.size(), 3u);
  EXPECT_EQ(app.deep_links[0], (std::vector<std::string>{"/usr/bin/tramvale", "app.tramvale://auth?code=x.gpx"}));
  EXPECT_EQ(app.shown.size(), 3u);
}

TEST(Setup, DropsAFailedSchemeRegistration) {
  FakeApp app;
  setup_app(app);
  EXPECT_EQ(app.registrations, 1);
}

}  // namespace
}  // namespace tramvale
