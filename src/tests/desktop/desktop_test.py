#!/usr/bin/env python3
"""Desktop tests: the host's test build (scripted dialogs, fixture page) on a real X display with a window
manager, each test with its own HOME and XDG folders. Run under xvfb-run (scripts/test.d/50-desktop.sh)."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
BUILD = os.environ.get("TRAMVALE_BUILD_DIR", os.path.join(REPO, "build", "host"))
HOST = os.path.join(BUILD, "tramvale-test")
SHOTS = os.path.join(BUILD, "desktop-shots")


FIXTURES = os.path.join(REPO, "fixtures", "gpx-real")
SITE = os.path.join(REPO, "src", "tests", "fixtures", "app-site")
TIMEOUT = 30


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


class Host:
    """One user session: private folders, the report file, and the processes started in it."""

    def __init__(self, **env):
        self.home = tempfile.mkdtemp(prefix="tramvale-desktop-")
        folders = {"HOME": "home", "XDG_DATA_HOME": "data", "XDG_CONFIG_HOME": "config", "XDG_CACHE_HOME": "cache",
                   "XDG_RUNTIME_DIR": "runtime"}
        self.env = dict(os.environ)
        for name, sub in folders.items():
            path = os.path.join(self.home, sub)
            os.makedirs(path, mode=0o700)
            self.env[name] = path
        self.report_path = os.path.join(self.home, "report.jsonl")
        self.env["TRAMVALE_TEST_REPORT"] = self.report_path
        self.env.update(env)
        self.processes = []

    def script(self, source):
        path = os.path.join(self.home, "page-%d.js" % len(self.processes))
        with open(path, "w") as f:
            f.write(source)
        self.env["TRAMVALE_TEST_SCRIPT"] = path

    def start(self, *args, cwd=None):
        with open(os.path.join(self.home, "host.log"), "ab") as log:
            process = subprocess.Popen([HOST, *args], env=self.env, cwd=cwd or self.home,
                                       stdout=log, stderr=subprocess.STDOUT)
        self.processes.append(process)
        return process

    def ended(self, process):
        """The exit code of a process expected to end; if it does not, what it left behind, to tell a lost close
        request (its window still shown) from a hang on the way out."""
        try:
            return process.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            shown = subprocess.run(["xdotool", "search", "--name", "^Tramvale$"], capture_output=True, text=True)
            with open(os.path.join(self.home, "host.log"), errors="replace") as log:
                output = log.read()[-2000:]
            raise AssertionError("the program did not end within %d s; its window %s; reports %r; output:\n%s" % (
                TIMEOUT, "is still shown" if shown.stdout.strip() else "is gone", self.lines(), output))

    def lines(self):
        if not os.path.exists(self.report_path):
            return []
        with open(self.report_path) as f:
            return [json.loads(line) for line in f if line.strip()]

    def wait_for(self, predicate, what, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for line in self.lines():
                if predicate(line):
                    return line
            time.sleep(0.1)
        raise AssertionError("no report of %s; got %r" % (what, self.lines()))

    def report(self, key, timeout=TIMEOUT):
        """The first page report holding `key`."""
        return self.wait_for(lambda l: key in l.get("report", {}), key, timeout)["report"][key]

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
        if not os.environ.get("TRAMVALE_KEEP"):
            shutil.rmtree(self.home, ignore_errors=True)


# Page scripts run by the test build after the page has loaded. `T` is the bridge; `report` sends a record.
PRELUDE = """
const T = window.__TRAMVALE__;
const report = (record) => T.invoke('test_report', record);
const attempt = (promise) => promise.then((value) => ({ ok: value }), (error) => ({ error: String(error) }));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
"""


def page(body):
    return PRELUDE + "(async () => {\n" + body + "\n})().catch((e) => report({ failure: String(e) }));\n"


class DesktopTest(unittest.TestCase):
    def setUp(self):
        self.host = None

    def tearDown(self):
        if self.host:
            self.host.close()

    def session(self, **env):
        self.host = Host(**env)
        return self.host

    def test_start_without_arguments_opens_the_app_page(self):
        host = self.session()
        host.script(page("""
          await report({ page: { where: location.href, marker: document.querySelector('#page').dataset.page,
                                 first: await T.invoke('startup_files'), again: await T.invoke('startup_files'),
                                 maximized: await T.invoke('plugin:window|is_maximized'),
                                 title: await T.invoke('plugin:window|title'),
                                 name: await T.invoke('plugin:app|name'), version: await T.invoke('plugin:app|version') } });
        """))
        host.start()
        seen = host.report("page")
        self.assertEqual(seen["where"], "tramvale://localhost/app")
        self.assertEqual(seen["marker"], "app")
        self.assertEqual(seen["first"], [])
        self.assertEqual(seen["again"], [])
        self.assertTrue(seen["maximized"])
        self.assertEqual((seen["title"], seen["name"], seen["version"]), ("Tramvale", "Tramvale", "1.0.1"))
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "^Tramvale$"], capture_output=True, text=True,
                                timeout=TIMEOUT).stdout.split()
        self.assertEqual(len(window), 1)
        time.sleep(1)
        os.makedirs(SHOTS, exist_ok=True)
        shot = os.path.join(SHOTS, "start-without-arguments.png")
        subprocess.run(["import", "-window", "root", shot], check=True, timeout=TIMEOUT)
        colours = int(subprocess.run(["identify", "-format", "%k", shot], capture_output=True, text=True).stdout)
        self.assertGreater(colours, 8, "the screenshot shows no page")

    def test_start_files_then_a_second_start_emits_open_files(self):
        first, second, third = (os.path.join(FIXTURES, name) for name in
                                ("Mojstrovka.gpx", "cerknicko-jezero.gpx", "first_and_last_elevation.gpx"))
        host = self.session()
        host.script(page("""
          await T.listen('open-files', (event) => report({ opened: event.payload }));
          await report({ startup: await T.invoke('startup_files') });
        """))
        host.start(first, os.path.join(FIXTURES, "..", "schema", "gpx.xsd"), second)
        records = host.report("startup")
        self.assertEqual([r["name"] for r in records], ["Mojstrovka.gpx", "cerknicko-jezero.gpx"])
        self.assertEqual(records[0]["content"].encode(), read_bytes(first))
        self.assertEqual(records[1]["content"].encode(), read_bytes(second))

        later = host.start(os.path.basename(third), cwd=FIXTURES)  # relative to the second start's folder
        self.assertEqual(later.wait(TIMEOUT), 0)
        opened = host.report("opened")
        self.assertEqual(opened, [{"name": "first_and_last_elevation.gpx", "content": read_bytes(third).decode()}])

    def test_a_second_start_during_the_first_page_load_is_not_lost(self):
        gpx = os.path.join(FIXTURES, "Mojstrovka.gpx")
        host = self.session()
        # The page subscribes only when the test presses a key; until then the host keeps the records.
        host.script(page("""
          const go = new Promise((resolve) => window.addEventListener('keydown', resolve, { once: true }));
          await report({ loaded: true });
          await go;
          await T.listen('open-files', (event) => report({ opened: event.payload }));
          await report({ startup: await T.invoke('startup_files') });
        """))
        host.start()
        host.report("loaded")
        self.assertEqual(host.start(gpx).wait(TIMEOUT), 0)
        subprocess.run(["xdotool", "search", "--sync", "--name", "^Tramvale$", "windowactivate", "--sync"],
                       check=True, timeout=TIMEOUT, capture_output=True)
        subprocess.run(["xdotool", "key", "g"], check=True, timeout=TIMEOUT)
        records = host.report("startup")
        self.assertEqual([r["name"] for r in records], ["Mojstrovka.gpx"])
        self.assertFalse(any("opened" in l.get("report", {}) for l in host.lines()))

    def test_deep_link_reaches_the_running_document_and_starts_the_program(self):
        host = self.session()
        host.script(page("""
          await T.listen('deep-link://new-url', (event) => report({ link: event.payload }));
          await report({ current: await T.invoke('plugin:deep-link|get_current') });
        """))
        first = host.start()
        self.assertIsNone(host.report("current"))
        entry = os.path.join(host.env["XDG_DATA_HOME"], "applications", "app.tramvale.desktop.desktop")
        deadline = time.monotonic() + TIMEOUT
        while not os.path.exists(entry) and time.monotonic() < deadline:
            time.sleep(0.1)
        subprocess.run(["gio", "open", "app.tramvale://auth?code=x"], env=host.env, check=True, timeout=TIMEOUT)
        self.assertEqual(host.report("link"), ["app.tramvale://auth?code=x"])

        first.terminate()
        first.wait(TIMEOUT)
        os.remove(host.report_path)
        subprocess.run(["gio", "open", "app.tramvale://auth?code=y"], env=host.env, check=True, timeout=TIMEOUT)
        self.assertEqual(host.report("current"), ["app.tramvale://auth?code=y"])
        # The instance gio started: found by its window, ended by its process id.
        pid = subprocess.run(["xdotool", "search", "--sync", "--name", "^Tramvale$", "getwindowpid"],
                             capture_output=True, text=True, timeout=TIMEOUT).stdout.split()[0]
        os.kill(int(pid), 15)

    def test_refusals_reach_the_page_with_their_exact_texts(self):
        host = self.session()
        host.script(page("""
          const calls = ['plugin:fs|remove', 'plugin:window|set_title', 'plugin:shell|execute', 'plugin:fs|format_disk',
                         'plugin:window|minimize', 'no_such_command'];
          const results = {};
          for (const call of calls) results[call] = await attempt(T.invoke(call, {}));
          results.file = await attempt(T.invoke('plugin:opener|open_url', { url: 'file:///etc/passwd' }));
          await report({ results });
        """))
        host.start()
        results = host.report("results")
        self.assertEqual(results["plugin:fs|remove"], {"error": "Error: Command remove not allowed by ACL"})
        self.assertEqual(results["plugin:window|set_title"], {"error": "Error: Command set_title not allowed by ACL"})
        self.assertEqual(results["plugin:shell|execute"], {"error": "Error: plugin shell not found"})
        self.assertEqual(results["plugin:fs|format_disk"], {"error": "Error: Command format_disk not found"})
        self.assertEqual(results["plugin:window|minimize"], {"ok": None})
        self.assertEqual(results["no_such_command"], {"error": "Error: Command no_such_command not found"})
        self.assertEqual(results["file"], {"error": "Error: Not allowed to open url file:///etc/passwd"})

    def test_malformed_calls_are_refused_and_the_program_keeps_answering(self):
        host = self.session()
        # Each call has an argument of the wrong type, or arguments that are not an object at all.
        host.script(page("""
          const calls = [
            ['plugin:opener|open_url', { url: 42 }],
            ['plugin:opener|open_url', 'https://example.org/'],
            ['plugin:dialog|message', { message: 42 }],
            ['plugin:dialog|message', { message: 'm', title: ['t'], kind: {} }],
            ['plugin:dialog|message', 7],
            ['plugin:dialog|save', { options: 'x' }],
            ['plugin:dialog|save', { options: { defaultPath: 1 } }],
            ['plugin:dialog|save', { options: { filters: 'gpx' } }],
            ['plugin:dialog|save', { options: { filters: [1, { name: 2 }] } }],
            ['plugin:dialog|save', { options: { filters: [{ name: 'GPX', extensions: 'gpx' }] } }],
            ['plugin:event|emit', { event: 42 }],
            ['plugin:event|emit', 42],
            ['plugin:event|listen', { event: 'x', handler: 'h' }],
            ['plugin:event|listen', { event: null, handler: 1 }],
            ['plugin:event|unlisten', { event: 'x', eventId: [] }],
            ['plugin:event|emit_to', true],
            ['plugin:window|minimize', 5],
          ];
          const results = [];
          for (const [command, args] of calls) {
            results.push([command, await attempt(T.invoke(command, args))]);
            results.push(['alive', await attempt(T.invoke('plugin:app|name'))]);
          }
          await report({ results });
        """))
        process = host.start()
        results = host.report("results")
        self.assertIsNone(process.poll(), "the program ended")
        refused = [(command, outcome) for command, outcome in results if command != "alive"]
        # Only the last call reads no argument at all: it runs.
        for command, outcome in refused[:-1]:
            self.assertIn("error", outcome, command)
            self.assertRegex(outcome["error"], r"invalid argument|missing argument|invalid event name", command)
        self.assertEqual(refused[-1], ("plugin:window|minimize", {"ok": None}))
        self.assertEqual([outcome for command, outcome in results if command == "alive"],
                         [{"ok": "Tramvale"}] * len(refused))
        self.assertFalse(any(line.get("dialog") or line.get("opened") for line in host.lines()))

    def test_starts_register_the_scheme_once_and_leave_the_users_handler_list_as_it_was(self):
        host = self.session()
        dotfiles = os.path.join(host.home, "dotfiles")
        os.makedirs(dotfiles)
        target = os.path.join(dotfiles, "mimeapps.list")
        before = ("# kept by hand\n[Default Applications]\ntext/html=firefox.desktop\nthis line is not an entry\n"
                  "[[half a group\nimage/png=viewer.desktop\n\n[Added Associations]\n"
                  "application/pdf=reader.desktop;other.desktop;\n[Removed Associations]\ntext/plain=editor.desktop;\n")
        with open(target, "w") as f:
            f.write(before)
        link = os.path.join(host.env["XDG_CONFIG_HOME"], "mimeapps.list")
        os.symlink(target, link)
        host.script(page("await report({ started: true }); await T.invoke('plugin:window|close');"))
        own = "x-scheme-handler/app.tramvale=app.tramvale.desktop.desktop\n"
        after = before.replace("image/png=viewer.desktop\n", "image/png=viewer.desktop\n" + own)
        for start in range(3):
            self.assertEqual(host.start().wait(TIMEOUT), 0, "start %d" % start)
            self.assertTrue(os.path.islink(link), "start %d replaced the link" % start)
            with open(target) as f:
                self.assertEqual(f.read(), after, "start %d" % start)
            if start == 0:
                os.utime(target, (0, 0))  # a later write would show in the time
        self.assertEqual(os.stat(target).st_mtime, 0, "a start rewrote a list that already registers the scheme")
        # The desktop's own tools read the registration back.
        query = subprocess.run(["xdg-mime", "query", "default", "x-scheme-handler/app.tramvale"], env=host.env,
                               capture_output=True, text=True, timeout=TIMEOUT)
        self.assertEqual(query.stdout.strip(), "app.tramvale.desktop.desktop")

    def test_page_server_answers_bytes_types_and_not_found(self):
        host = self.session()
        host.script(page("""
          const got = {};
          for (const path of ['/app.css', '/icon.svg', '/offline-regions.json', '/app', '/', '/missing', '/APP.css']) {
            const response = await fetch(path);
            const bytes = new Uint8Array(await response.arrayBuffer());
            got[path] = { status: response.status, type: response.headers.get('content-type'),
                          csp: response.headers.get('content-security-policy'), bytes: Array.from(bytes) };
          }
          await report({ got });
        """))
        host.start()
        got = host.report("got")
        expected = {"/app.css": ("app.css", "text/css; charset=utf-8"), "/icon.svg": ("icon.svg", "image/svg+xml"),
                    "/offline-regions.json": ("offline-regions.json", "application/json"),
                    "/app": ("app.html", "text/html; charset=utf-8"), "/": ("index.html", "text/html; charset=utf-8")}
        for path, (name, media_type) in expected.items():
            self.assertEqual(got[path]["status"], 200, path)
            self.assertEqual(got[path]["type"], media_type, path)
            self.assertEqual(bytes(got[path]["bytes"]), read_bytes(os.path.join(SITE, name)), path)
            self.assertIn("object-src 'none'", got[path]["csp"])
            self.assertIn("frame-src 'self'", got[path]["csp"])
        self.assertEqual(got["/missing"]["status"], 404)
        self.assertEqual(got["/APP.css"]["status"], 404)

    def test_write_file_works_for_the_chosen_path_only(self):
        folder = tempfile.mkdtemp(prefix="tramvale-save-")
        chosen = os.path.join(folder, "chosen.gpx")
        with open(chosen, "w") as f:
            f.write("old")
        host = self.session(TRAMVALE_TEST_SAVE_PATH=chosen)
        webview_data = os.path.join(host.env["XDG_DATA_HOME"], "app.tramvale.desktop", "webview", "x.bin")
        host.script(page("""
          const bytes = (text) => new TextEncoder().encode(text);
          const write = (path, text) => attempt(T.invoke('plugin:fs|write_file', bytes(text), { headers: { path: encodeURIComponent(path) } }));
          const before = await write(%(chosen)s, 'too early');
          const path = await T.invoke('plugin:dialog|save', { options: { defaultPath: 'route.gpx', filters: [{ name: 'GPX', extensions: ['gpx'] }] } });
          const written = await write(path, '<gpx>\\u00e9</gpx>');
          const sibling = await write(%(sibling)s, 'no');
          const folder = await write(%(folder)s, 'no');
          const webview = await write(%(webview)s, 'no');
          const escape = await write(%(escape)s, 'no');
          await report({ save: { before, path, written, sibling, folder, webview, escape } });
        """ % {"chosen": json.dumps(chosen), "sibling": json.dumps(os.path.join(folder, "other.gpx")),
               "folder": json.dumps(folder), "webview": json.dumps(webview_data),
               "escape": json.dumps(os.path.join(folder, "..", os.path.basename(folder), "chosen.gpx", "..", "x"))}))
        try:
            host.start()
            save = host.report("save")
            self.assertTrue(save["before"]["error"].startswith("Error: forbidden path"))
            self.assertEqual(save["path"], chosen)
            self.assertEqual(save["written"], {"ok": None})
            self.assertEqual(read_bytes(chosen), "<gpx>é</gpx>".encode())
            for refused in ("sibling", "folder", "webview", "escape"):
                self.assertTrue(save[refused]["error"].startswith("Error: forbidden path"), refused)
            self.assertEqual(sorted(os.listdir(folder)), ["chosen.gpx"])  # no temporary file left behind
            dialog = host.wait_for(lambda l: l.get("dialog") == "save", "the save dialog")
            self.assertEqual(dialog["defaultPath"], "route.gpx")
            self.assertEqual(dialog["filters"], [{"name": "GPX", "extensions": ["gpx"]}])
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def test_alert_and_confirm_are_native_prompts_the_page_awaits(self):
        for answer, expected in (("ok", True), ("cancel", False)):
            host = self.session(TRAMVALE_TEST_CONFIRM=answer)
            host.script(page("""
              await window.alert('Saved');
              await report({ confirmed: await window.confirm('Delete the project?') });
            """))
            host.start()
            self.assertIs(host.report("confirmed"), expected)
            prompts = [l for l in host.lines() if l.get("dialog") == "message"]
            self.assertEqual([(p["message"], p["buttons"]) for p in prompts],
                             [("Saved", "Ok"), ("Delete the project?", "OkCancel")])
            host.close()
            self.host = None

    def test_the_bridge_answers_only_the_top_frame_of_the_app_origin_with_its_key(self):
        host = self.session()
        host.script(page("""
          const post = (message) => attempt(window.webkit.messageHandlers.tramvale.postMessage(JSON.stringify(message)));
          const violations = [];
          document.addEventListener('securitypolicyviolation', (e) => violations.push(e.effectiveDirective));
          const frame = document.createElement('iframe');
          frame.src = '/index.html';
          document.body.appendChild(frame);
          await new Promise((resolve) => frame.addEventListener('load', resolve));
          const framePost = await attempt(frame.contentWindow.webkit.messageHandlers.tramvale.postMessage(
            JSON.stringify({ cmd: 'startup_files', key: '', payload: {} })));
          const foreign = document.createElement('iframe');
          foreign.src = 'https://example.org/';
          document.body.appendChild(foreign);
          const object = document.createElement('object');
          object.data = 'https://example.org/plugin.swf';
          document.body.appendChild(object);
          await sleep(1000);
          await report({ bridge: {
            frameHasBridge: frame.contentWindow.__TRAMVALE__ !== undefined,
            framePost,
            noKey: await post({ cmd: 'startup_files', payload: {} }),
            wrongKey: await post({ cmd: 'startup_files', key: 'x'.repeat(20), payload: {} }),
            withBridge: await attempt(T.invoke('startup_files')),
            violations: [...new Set(violations)].sort(),
          } });
        """))
        host.start()
        bridge = host.report("bridge")
        self.assertFalse(bridge["frameHasBridge"])
        for refused in ("framePost", "noKey", "wrongKey"):
            self.assertEqual(bridge[refused], {"error": "Error: call refused"}, refused)
        self.assertEqual(bridge["withBridge"], {"ok": []})
        self.assertEqual(bridge["violations"], ["frame-src", "object-src"])

    def test_links_leave_through_the_opener_once_and_navigation_away_is_refused(self):
        host = self.session()
        host.script(page("""
          const click = (attributes, init = {}) => {
            const link = document.createElement('a');
            Object.assign(link, attributes);
            link.textContent = 'link';
            document.body.appendChild(link);
            link.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, button: 0, ...init }));
            link.remove();
          };
          click({ href: 'https://example.org/new-tab', target: '_blank' });
          click({ href: 'https://example.org/with-ctrl' }, { ctrlKey: true });
          click({ href: 'mailto:team@example.org', target: '_blank' });
          // A mail program gets the fields it shows and no file to attach.
          click({ href: 'mailto:team@example.org?subject=Hi&attach=%2Fetc%2Fpasswd&Attachment=x&body=See', target: '_blank' });
          click({ href: 'ftp://example.org/file', target: '_blank' });
          // A document handler that takes the click itself: the link opens once.
          const take = (event) => { event.preventDefault(); T.invoke('plugin:opener|open_url', { url: event.target.href }); };
          document.addEventListener('click', take, true);
          click({ href: 'https://example.org/taken', target: '_blank' });
          document.removeEventListener('click', take, true);
          click({ href: 'https://example.org/followed' });
          await sleep(1500);
          location.href = 'https://example.org/scripted';
          await sleep(1500);
          await report({ stayed: location.href });
        """))
        host.start()
        self.assertEqual(host.report("stayed"), "tramvale://localhost/app")
        opened = [l["opened"] for l in host.lines() if "opened" in l]
        self.assertEqual(opened, ["https://example.org/new-tab", "https://example.org/with-ctrl",
                                  "mailto:team@example.org", "mailto:team@example.org?subject=Hi&body=See",
                                  "https://example.org/taken",
                                  "https://example.org/followed"])

    def test_double_press_on_a_drag_region_toggles_maximize(self):
        host = self.session()
        host.script(page("""
          await report({ ready: await T.invoke('plugin:window|is_maximized') });
          while (await T.invoke('plugin:window|is_maximized')) await sleep(100);
          await sleep(500);
          await report({ restored: await T.invoke('plugin:window|inner_size') });
        """))
        host.start()
        self.assertTrue(host.report("ready"))
        time.sleep(0.5)
        subprocess.run(["xdotool", "mousemove", "200", "20", "click", "--repeat", "2", "--delay", "60", "1"],
                       check=True, timeout=TIMEOUT)
        size = host.report("restored")
        self.assertEqual((size["width"], size["height"]), (1400, 900))

    def test_web_view_storage_persists_under_the_users_data_folder(self):
        host = self.session()
        host.script(page("""
          const open = () => new Promise((resolve, reject) => {
            const request = indexedDB.open('tramvale-test', 1);
            request.onupgradeneeded = () => request.result.createObjectStore('files');
            request.onsuccess = () => resolve(request.result);
            request.onerror = () => reject(request.error);
          });
          const db = await open();
          const stored = await new Promise((resolve) => {
            const get = db.transaction('files').objectStore('files').get('gpx-1');
            get.onsuccess = () => resolve(get.result === undefined ? null : get.result);
          });
          if (stored === null) {
            localStorage.setItem('tramvale-language', 'ca');
            await new Promise((resolve) => {
              const tx = db.transaction('files', 'readwrite');
              tx.objectStore('files').put('<gpx/>', 'gpx-1');
              tx.oncomplete = resolve;
            });
            await (await caches.open('tramvale-offline-data')).put('https://tiles.example.org/probe', new Response('cached'));
          }
          const cache = await caches.open('tramvale-offline-data');
          const cached = await cache.match('https://tiles.example.org/probe');
          await report({ storage: { stored, language: localStorage.getItem('tramvale-language'),
                                    cached: cached ? await cached.text() : null,
                                    estimate: typeof (await navigator.storage.estimate()).quota } });
          await T.invoke('plugin:window|close');
        """))
        self.assertEqual(host.start().wait(TIMEOUT), 0)
        first = host.report("storage")
        self.assertEqual((first["stored"], first["estimate"]), (None, "number"))
        os.remove(host.report_path)
        self.assertEqual(host.start().wait(TIMEOUT), 0)
        self.assertEqual(host.report("storage"),
                         {"stored": "<gpx/>", "language": "ca", "cached": "cached", "estimate": "number"})
        webview = os.path.join(host.env["XDG_DATA_HOME"], "app.tramvale.desktop", "webview")
        self.assertTrue(os.path.isdir(webview) and os.listdir(webview))

    def test_a_close_by_the_window_manager_waits_for_the_page_that_asks_to_wait(self):
        host = self.session()
        # The page finishes its work two seconds after the request, then closes the window itself.
        host.script(page("""
          await T.listen('tramvale://close-requested', async () => {
            await report({ asked: performance.now() });
            await sleep(2000);
            await report({ closing: true });
            await T.invoke('plugin:window|close');
          });
          await report({ listening: true });
        """))
        process = host.start()
        host.report("listening")
        close_by_window_manager()
        host.report("asked")
        time.sleep(1)
        self.assertIsNone(process.poll(), "the window closed before the page had finished")
        self.assertEqual(host.ended(process), 0)
        self.assertTrue(host.report("closing"))
        self.assertEqual(len([l for l in host.lines() if "asked" in l.get("report", {})]), 1)

    def test_a_close_by_the_window_manager_is_immediate_without_a_listening_page_and_bounded_with_a_hung_one(self):
        # Without a listener it closes well before the wait would end; with a hung page only after it.
        for listening, least, most in ((False, 0, 9), (True, 9, TIMEOUT)):
            host = self.session()
            # A page that listens but never answers: the host closes the window after its wait.
            host.script(page("""
              if (%s) await T.listen('tramvale://close-requested', () => report({ asked: true }));
              await report({ ready: true });
            """ % ("true" if listening else "false")))
            process = host.start()
            host.report("ready")
            closed = time.monotonic()
            close_by_window_manager()
            self.assertEqual(host.ended(process), 0)
            waited = time.monotonic() - closed
            self.assertGreaterEqual(waited, least, "listening: %s" % listening)
            self.assertLess(waited, most, "listening: %s" % listening)
            self.assertEqual(any("asked" in l.get("report", {}) for l in host.lines()), listening)
            host.close()
            self.host = None

    def test_closing_the_window_ends_the_process_with_code_0(self):
        host = self.session()
        host.script(page("await T.invoke('plugin:window|close');"))
        process = host.start()
        self.assertEqual(host.ended(process), 0)


def close_by_window_manager():
    """Alt+F4 on the program's window: the window manager (openbox) asks the program to close it."""
    subprocess.run(["xdotool", "search", "--sync", "--name", "^Tramvale$", "windowactivate", "--sync"],
                   check=True, timeout=TIMEOUT, capture_output=True)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+F4"], check=True, timeout=TIMEOUT)


def under_window_manager(run, no_display):
    """Runs `run` on the display under a window manager (openbox) and returns what it returns; without a
    display, exits with the message `no_display`."""
    if not os.environ.get("DISPLAY"):
        sys.exit(no_display)
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # Ready once it names itself on the root window; a busy machine may take more than a moment.
        deadline = time.monotonic() + TIMEOUT
        while "window id" not in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
                                                text=True, timeout=TIMEOUT).stdout:
            if time.monotonic() > deadline or wm.poll() is not None:
                sys.exit("the window manager did not start")
            time.sleep(0.1)
        return run()
    finally:
        wm.terminate()


def run_with_window_manager():
    """Runs the calling module's tests on the display under a window manager; exits with their outcome."""
    result = under_window_manager(lambda: unittest.main(exit=False, verbosity=2).result,
                                  "desktop tests need a display: run them under xvfb-run")
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    run_with_window_manager()
