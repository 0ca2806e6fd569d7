#!/usr/bin/env python3
"""Desktop tests of the document's side of the host: the program's own pages (website/build-desktop) in the
host's test build with scripted dialogs. Run under xvfb-run (scripts/test.d/50-desktop.sh)."""
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import struct
import xml.etree.ElementTree as ElementTree
import zlib

sys.path.insert(0, os.path.dirname(__file__))
from desktop_test import (BUILD, FIXTURES, SHOTS, TIMEOUT, Host, close_by_window_manager, page,  # noqa: E402
                          run_with_window_manager)

APP = os.path.join(BUILD, "tramvale-test-app")
# The editor page loads its map and catalogue code first; a busy machine needs longer than a bare page.
PAGE_TIMEOUT = 90

class AppHost(Host):
    def start(self, *args, cwd=None):
        with open(os.path.join(self.home, "host.log"), "ab") as log:
            process = subprocess.Popen([APP, *args], env=self.env, cwd=cwd or self.home, stdout=log,
                                       stderr=subprocess.STDOUT)
        self.processes.append(process)
        return process


def png(width, height, pixel):
    """A PNG of `pixel(x, y)` → (r, g, b, a)."""
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def with_settings(settings, body, stored=()):
    """A page script for the editor that stores `settings` as the program stores them, starts the editor again
    with them, then runs `body`. The start again waits until each table of `stored` holds something (files given
    at start are handed over only once)."""
    return page("""
      if (!location.pathname.endsWith('/app')) return;
      while (!document.querySelector('#map canvas')) await sleep(100);
      if (!sessionStorage.getItem('settings-stored')) {
        // Opened only once the program has made it, so that this opening makes no empty one.
        while (!(await indexedDB.databases()).some((db) => db.name === 'Database')) await sleep(100);
        const db = await new Promise((resolve, reject) => {
          const open = indexedDB.open('Database');
          open.onsuccess = () => resolve(open.result);
          open.onerror = () => reject(open.error);
        });
        const holds = (table) => new Promise((resolve) => {
          const count = db.transaction(table).objectStore(table).count();
          count.onsuccess = () => resolve(count.result > 0);
        });
        for (const table of STORED) while (!(await holds(table))) await sleep(100);
        const store = db.transaction('settings', 'readwrite').objectStore('settings');
        for (const [key, value] of Object.entries(SETTINGS)) store.put(value, key);
        await new Promise((resolve) => (store.transaction.oncomplete = resolve));
        db.close();
        sessionStorage.setItem('settings-stored', '1');
        location.reload();
        return;
      }
    """.replace("SETTINGS", json.dumps(settings)).replace("STORED", json.dumps(list(stored))) + body)


class TileServer:
    """Raster tiles on 127.0.0.1: "/base/{z}/{x}/{y}.png" all teal, "/over/…" clear with a magenta band."""
    TEAL = (20, 140, 140)
    MAGENTA = (235, 6, 158)

    def __init__(self):
        self.requests = []
        tiles = {
            "base": png(256, 256, lambda x, y: (*self.TEAL, 255)),
            "over": png(256, 256, lambda x, y: (*self.MAGENTA, 255) if abs(x - y) < 24 else (0, 0, 0, 0)),
        }
        requests = self.requests

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                requests.append(self.path)
                kind = self.path.split("/")[1]
                if kind not in tiles:
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Type", "image/png")
                self.send_header("Content-Length", str(len(tiles[kind])))
                self.end_headers()
                self.wfile.write(tiles[kind])

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class DocumentTest(unittest.TestCase):
    def setUp(self):
        self.host = AppHost(LANG="en_US.UTF-8", LANGUAGE="en")

    def tearDown(self):
        self.host.close()

    def test_outside_links_open_in_the_system_browser_and_the_page_stays(self):
        self.host.script(page("""
          if (!location.pathname.endsWith('/app')) return;
          // The editor's map comes after the bridge that takes over links and window.open.
          while (!document.querySelector('#map canvas')) await sleep(100);
          const click = (href) => {
            const link = document.createElement('a');
            link.href = href;
            link.textContent = 'link';
            document.body.appendChild(link);
            link.click();
            link.remove();
          };
          click('https://www.openstreetmap.org/copyright');
          click('/app#same-origin');
          window.open('https://example.org/opened');
          await sleep(1000);
          await report({ stayed: location.pathname });
        """))
        self.host.start()
        self.assertEqual(self.host.report("stayed", PAGE_TIMEOUT), "/app")
        # The host hands links to the system browser on its own time; wait for the second one.
        self.host.wait_for(lambda line: line.get("opened") == "https://example.org/opened", "the opened window")
        opened = [line["opened"] for line in self.host.lines() if "opened" in line]
        self.assertEqual(opened, ["https://www.openstreetmap.org/copyright", "https://example.org/opened"])

    def test_window_controls_minimize_maximize_and_close(self):
        self.host.script(page("""
          if (!location.pathname.endsWith('/app')) return;
          const button = async (name) => {
            for (;;) {
              const found = document.querySelector(`[data-window-controls] button[aria-label="${name}"]`);
              if (found) return found;
              await sleep(100);
            }
          };
          const until = async (test) => { while (!(await test())) await sleep(100); };
          await until(() => T.invoke('plugin:window|is_maximized'));
          (await button('Restore')).click();
          await until(async () => !(await T.invoke('plugin:window|is_maximized')));
          const maximize = await button('Maximize');
          maximize.click();
          await until(() => T.invoke('plugin:window|is_maximized'));
          await button('Restore');
          (await button('Minimize')).click();
          await until(() => T.invoke('plugin:window|is_minimized'));
          await report({ controls: 'minimized' });
          (await button('Close')).click();
        """))
        process = self.host.start()
        self.assertEqual(self.host.report("controls", PAGE_TIMEOUT), "minimized")
        self.assertEqual(process.wait(TIMEOUT), 0)

    def test_an_edit_shown_but_not_yet_stored_survives_a_close_by_the_window_manager(self):
        # Another transaction holds the database for four seconds, so the new name the page shows at once is
        # stored only then; the window manager's close comes before that.
        renamed = "Renamed before closing"
        self.host.script(page("""
          if (!location.pathname.endsWith('/app')) return;
          const until = async (test) => { while (!(await test())) await sleep(100); };
          const listed = () => [...document.querySelectorAll('[data-item]')].map((item) => item.textContent.trim());
          await until(() => document.querySelector('#map canvas') && listed().length === 1);
          await sleep(500);
          window.dispatchEvent(new KeyboardEvent('keydown', { key: 'i', code: 'KeyI', ctrlKey: true }));
          let name;
          await until(() => (name = document.querySelector('input[data-field="name"]')));
          await new Promise((resolve, reject) => {
            const open = indexedDB.open('Database');
            open.onerror = () => reject(open.error);
            open.onsuccess = () => {
              const db = open.result;
              const hold = db.transaction([...db.objectStoreNames], 'readwrite');
              const end = Date.now() + 4000;
              const spin = () => { if (Date.now() < end) hold.objectStore('settings').get('x').onsuccess = spin; };
              spin();
              hold.oncomplete = () => db.close();
              resolve();
            };
          });
          name.value = NAME;
          name.dispatchEvent(new Event('input', { bubbles: true }));
          name.closest('label').parentElement.querySelector(':scope > button').click();
          await until(() => listed().some((text) => text.includes(NAME)));
          await report({ edited: listed() });
        """.replace("NAME", json.dumps(renamed))))
        process = self.host.start(os.path.join(FIXTURES, "Mojstrovka.gpx"))
        self.assertTrue(any(renamed in text for text in self.host.report("edited", PAGE_TIMEOUT)))
        close_by_window_manager()
        self.assertEqual(process.wait(TIMEOUT), 0)
        os.remove(self.host.report_path)
        self.host.script(page("""
          if (!location.pathname.endsWith('/app')) return;
          const listed = () => [...document.querySelectorAll('[data-item]')].map((item) => item.textContent.trim());
          while (!document.querySelector('#map canvas')) await sleep(100);
          for (let waited = 0; listed().length === 0 && waited < 10000; waited += 100) await sleep(100);
          await sleep(1000);
          await report({ reopened: listed() });
        """))
        self.host.start()
        reopened = self.host.report("reopened", PAGE_TIMEOUT)
        os.makedirs(SHOTS, exist_ok=True)
        subprocess.run(["import", "-window", "root", os.path.join(SHOTS, "reopened-after-alt-f4.png")], check=True,
                       timeout=TIMEOUT)
        self.assertEqual(len(reopened), 1, reopened)
        self.assertIn(renamed, reopened[0])

    def test_a_saved_offline_area_is_deleted_only_when_the_native_box_answers_ok(self):
        for answer, left in (("cancel", ["andorra"]), ("ok", [])):
            self.host.close()
            self.host = AppHost(LANG="en_US.UTF-8", LANGUAGE="en", TRAMVALE_TEST_CONFIRM=answer)
            self.host.script(page("""
              if (!location.pathname.endsWith('/app')) return;
              const until = async (test) => { while (!(await test())) await sleep(100); };
              const request = (r) => new Promise((resolve, reject) => {
                r.onsuccess = () => resolve(r.result);
                r.onerror = () => reject(r.error);
              });
              await until(() => document.querySelector('#map canvas'));
              const open = indexedDB.open('tramvale-offline-maps', 1);
              open.onupgradeneeded = () => {
                open.result.createObjectStore('tiles', { keyPath: 'url' }).createIndex('areas', 'areas', { multiEntry: true });
                open.result.createObjectStore('areas', { keyPath: 'id' });
                open.result.createObjectStore('responses', { keyPath: 'url' });
              };
              const db = await request(open);
              const areas = () => db.transaction('areas', 'readwrite').objectStore('areas');
              await request(areas().put({ id: 'andorra', name: 'Andorra', bounds: [1.4, 42.4, 1.8, 42.7], minZoom: 6,
                maxZoom: 12, layers: [], tiles: 1, bytes: 1, created: Date.now(), complete: true }));
              let button;
              await until(() => (button = document.querySelector('[data-tool-button="17"]')));
              button.click();
              let remove;
              await until(() => (remove = [...document.querySelectorAll('[data-offline-area="andorra"] button')]
                .find((b) => b.textContent.includes('Delete'))));
              remove.click();
              await sleep(2000);
              await report({ left: await request(areas().getAllKeys()) });
            """))
            self.host.start()
            self.assertEqual(self.host.report("left", PAGE_TIMEOUT), left, answer)
            prompts = [line for line in self.host.lines() if line.get("dialog") == "message"]
            self.assertEqual([(p["message"], p["buttons"]) for p in prompts],
                             [("Delete “Andorra” from this device?", "OkCancel")])

    def test_a_file_from_the_command_line_is_listed_drawn_and_exported_through_the_save_dialog(self):
        folder = tempfile.mkdtemp(prefix="tramvale-export-")
        chosen = os.path.join(folder, "exported.gpx")
        self.host.env["TRAMVALE_TEST_SAVE_PATH"] = chosen
        self.host.script(page("""
          if (!location.pathname.endsWith('/app')) return;
          const until = async (test) => { while (!(await test())) await sleep(100); };
          await until(() => document.querySelector('[data-item]'));
          const listed = [...document.querySelectorAll('[data-item]')].map((item) => item.textContent.trim());
          const canvas = document.querySelector('#map canvas');
          const map = canvas ? { width: canvas.width, height: canvas.height } : null;
          await report({ listed, map });
          window.dispatchEvent(new KeyboardEvent('keydown', { key: 'S', code: 'KeyS', ctrlKey: true, shiftKey: true }));
          let button;
          await until(() => (button = [...document.querySelectorAll('[data-export-dialog] button')]
            .find((b) => b.textContent.includes('Download'))));
          button.click();
          // The basemap's notice (no network here) is not the export's.
          const fileToasts = () => [...document.querySelectorAll('[data-sonner-toast]')]
            .filter((t) => !t.textContent.includes('The map cannot be loaded'));
          // The dialog closes before the save runs; its outcome (written or failed) comes as a toast.
          await until(() => fileToasts().length > 0);
          await sleep(500);
          await report({ exported: fileToasts().map((t) => t.textContent) });
        """))
        try:
            self.host.start(os.path.join(FIXTURES, "Mojstrovka.gpx"))
            listed = self.host.report("listed", PAGE_TIMEOUT)
            self.assertTrue(any("Mojstrovka" in text for text in listed), listed)
            drawn = self.host.report("map", PAGE_TIMEOUT)
            self.assertIsNotNone(drawn, "no map canvas in the desktop window")
            self.assertGreater(drawn["width"] * drawn["height"], 0)
            time.sleep(5)
            os.makedirs(SHOTS, exist_ok=True)
            shot = os.path.join(SHOTS, "editor-with-a-file.png")
            subprocess.run(["import", "-window", "root", shot], check=True, timeout=TIMEOUT)
            # The middle of the map holds no control: more than a few colours there means the track was drawn.
            colours = subprocess.run(["convert", shot, "-crop", "900x500+350+150", "-format", "%k", "info:"],
                                     capture_output=True, text=True, check=True).stdout
            self.assertGreater(int(colours), 8, "the track is not drawn on the map")
            # The one toast says where the file went.
            self.assertEqual([toast.strip() for toast in self.host.report("exported", PAGE_TIMEOUT)],
                             ["Saved to " + chosen])
            dialog = self.host.wait_for(lambda line: line.get("dialog") == "save", "the save dialog")
            self.assertTrue(dialog["defaultPath"].endswith(".gpx"), dialog)
            written = ElementTree.parse(chosen).getroot()
            source = ElementTree.parse(os.path.join(FIXTURES, "Mojstrovka.gpx")).getroot()
            points = lambda root: len([e for e in root.iter() if e.tag.endswith("}trkpt")])
            self.assertEqual(points(written), points(source))
        finally:
            shutil.rmtree(folder, ignore_errors=True)


class DocumentHostTest(unittest.TestCase):
    """The host's hand-overs as the document shows them: start-up files, files not opened, the content policy."""

    def setUp(self):
        self.host = AppHost(LANG="en_US.UTF-8", LANGUAGE="en")
        self.folder = tempfile.mkdtemp(prefix="tramvale-files-")

    def tearDown(self):
        self.host.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def write_gpx(self, name, title, encoding, declared):
        text = ('<?xml version="1.0" encoding="%s"?>\n<gpx version="1.1" creator="test" '
                'xmlns="http://www.topografix.com/GPX/1/1"><metadata><name>%s</name></metadata>'
                '<wpt lat="46.1" lon="14.5"><name>%s</name></wpt></gpx>\n') % (declared, title, title)
        path = os.path.join(self.folder, name)
        with open(path, "wb") as f:
            f.write(text.encode(encoding))
        return path

    # Reports the listed file names whenever they change, and every toast shown.
    WATCH = page("""
      if (!location.pathname.endsWith('/app')) return;
      while (!document.querySelector('#map canvas')) await sleep(100);
      let last = '';
      for (;;) {
        const listed = [...document.querySelectorAll('[data-item]')].map((item) => item.textContent.trim());
        // The basemap's notice (no network here) says nothing of the files.
        const toasts = [...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.textContent.trim())
          .filter((text) => !text.includes('The map cannot be loaded'));
        const seen = JSON.stringify({ listed, toasts });
        if (seen !== last) await report({ seen: { listed, toasts } });
        last = seen;
        await sleep(200);
      }
    """)

    def seen(self, predicate, what):
        return self.host.wait_for(lambda line: "seen" in line.get("report", {}) and predicate(line["report"]["seen"]),
                                  what, PAGE_TIMEOUT)["report"]["seen"]

    def test_latin1_and_utf16_files_open_from_the_command_line_and_from_a_second_start(self):
        latin1 = self.write_gpx("latin1.gpx", "Café Süd", "latin-1", "ISO-8859-1")
        utf16 = self.write_gpx("utf16.gpx", "Ñandú Norte", "utf-16", "UTF-16")  # with its byte-order mark
        latin1_again = self.write_gpx("second-latin1.gpx", "Größe Ost", "latin-1", "ISO-8859-1")
        utf16_again = self.write_gpx("second-utf16.gpx", "Œuvre Oeste", "utf-16-le", "UTF-16")
        self.host.script(self.WATCH)
        self.host.start(latin1, utf16)
        names = lambda seen: " | ".join(seen["listed"])
        first = self.seen(lambda seen: "Café Süd" in names(seen) and "Ñandú Norte" in names(seen), "the first files")
        self.assertEqual(first["toasts"], [])
        self.assertEqual(self.host.start(latin1_again, utf16_again, cwd=self.folder).wait(TIMEOUT), 0)
        # Without a byte-order mark, UTF-16 is told by its first characters, as the file chooser does.
        later = self.seen(lambda seen: "Größe Ost" in names(seen) and "Œuvre Oeste" in names(seen), "the later files")
        self.assertIn("Café Süd", names(later))
        self.assertEqual(later["toasts"], [])

    def test_every_start_names_the_files_it_did_not_open_and_why(self):
        present = self.write_gpx("present.gpx", "Present", "utf-8", "UTF-8")
        folder = os.path.join(self.folder, "x.gpx")
        os.makedirs(folder)
        kml = os.path.join(self.folder, "route.kml")
        with open(kml, "w") as f:
            f.write("<kml/>")
        huge = os.path.join(self.folder, "huge.gpx")
        with open(huge, "wb") as f:
            f.truncate(256 * 1024 * 1024 + 1)  # over the host's limit; sparse, costs no disk
        self.host.script(self.WATCH)
        first_gone = os.path.join(self.folder, "first-gone.gpx")
        self.host.start(first_gone, folder)
        self.seen(lambda seen: any(first_gone in toast for toast in seen["toasts"]), "the first start's missing file")
        self.assertEqual(self.host.start("gone.gpx", present, "nested/also-gone.gpx", "route.kml", "huge.gpx",
                                         cwd=self.folder).wait(TIMEOUT), 0)
        # These notices stay, but only three are in sight at once: every one shown counts.
        shown = lambda: {toast for line in self.host.lines()
                         for toast in line.get("report", {}).get("seen", {}).get("toasts", [])}
        self.seen(lambda seen: len(shown()) >= 6 and "Present" in " ".join(seen["listed"]), "the files not opened")
        gone = [first_gone, os.path.join(self.folder, "gone.gpx"), os.path.join(self.folder, "nested", "also-gone.gpx")]
        self.assertEqual(shown(), {"File not found: " + path for path in gone} | {
            "Not opened, it is a folder: " + folder,
            "Not opened, only GPX files open: " + kml,
            "Not opened, the file is too large: " + huge,
        })

    # Reports every notice shown, whether it stands on top at its middle, whenever that changes.
    NOTICES = page("""
      if (!location.pathname.endsWith('/app')) return;
      let last = '';
      for (;;) {
        const notices = [...document.querySelectorAll('[data-sonner-toast]')].map((t) => {
          const box = t.getBoundingClientRect();
          const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
          return { text: t.textContent.trim(), onTop: hit !== null && t.contains(hit) };
        });
        const listed = [...document.querySelectorAll('[data-item]')].map((item) => item.textContent.trim());
        const seen = JSON.stringify({ notices, listed });
        if (seen !== last) await report({ notices, listed });
        last = seen;
        await sleep(200);
      }
    """)

    def test_every_start_names_the_files_it_could_not_find_until_the_user_has_seen_them(self):
        present = self.write_gpx("present.gpx", "Present", "utf-8", "UTF-8")
        self.host.script(self.NOTICES)
        first_gone = os.path.join(self.folder, "first-gone.gpx")
        self.host.start(first_gone)
        self.host.wait_for(lambda line: any(first_gone in n["text"] for n in line.get("report", {}).get("notices", [])),
                           "the first start's missing file", PAGE_TIMEOUT)
        self.assertEqual(self.host.start("./gone.gpx", present, "nested/also-gone.gpx", cwd=self.folder).wait(TIMEOUT),
                         0)
        gone = [first_gone, os.path.join(self.folder, "gone.gpx"), os.path.join(self.folder, "nested", "also-gone.gpx")]
        expected = {"File not found: " + path for path in gone}
        basemap = "The map cannot be loaded"
        files = lambda report: {n["text"] for n in report.get("notices", []) if not n["text"].startswith(basemap)}
        # The basemap's notice (no network here) comes and goes by itself; the notices about the user's files
        # outlive it, and once it is gone each of them is in sight, on top of everything.
        def after_the_basemap_notice():
            shown = False
            for line in self.host.lines():
                report = line.get("report", {})
                if "notices" not in report:
                    continue
                if any(n["text"].startswith(basemap) for n in report["notices"]):
                    shown = True
                elif shown and files(report) == expected and "Present" in " ".join(report["listed"]):
                    return report
            return None
        deadline = time.monotonic() + PAGE_TIMEOUT
        while (settled := after_the_basemap_notice()) is None:
            self.assertLess(time.monotonic(), deadline, "no notices after the basemap's: %r" % self.host.lines())
            time.sleep(0.2)
        self.assertEqual([n["onTop"] for n in settled["notices"]], [True] * 3, settled)
        os.makedirs(SHOTS, exist_ok=True)
        subprocess.run(["import", "-window", "root", os.path.join(SHOTS, "refused-files.png")], check=True,
                       timeout=TIMEOUT)

    def latest(self):
        return [line["report"]["seen"] for line in self.host.lines() if "seen" in line.get("report", {})][-1]

    def test_a_full_disk_refuses_the_whole_opening_and_what_was_stored_survives_a_restart(self):
        # The web view's data on a small disk of its own, filled by second starts opening copies of a real file.
        data = os.path.join(self.host.env["XDG_DATA_HOME"], "app.tramvale.desktop", "webview")
        os.makedirs(data)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=2m", "tmpfs", data], check=True)
        try:
            self.fill_the_disk_then_restart()
        finally:
            for process in self.host.processes:
                if process.poll() is None:
                    process.kill()
                    process.wait(TIMEOUT)
            # The web view's helper processes leave a moment after the program.
            for _ in range(50):
                if subprocess.run(["umount", data], capture_output=True).returncode == 0:
                    break
                time.sleep(0.2)
            else:
                subprocess.run(["umount", "-l", data], check=True)

    def fill_the_disk_then_restart(self):
        with open(os.path.join(FIXTURES, "korita-zbevnica.gpx"), "rb") as f:
            source = f.read()
        full = "There is no room left to save the change, so it was undone."
        self.host.script(self.WATCH)
        first = self.host.start()
        self.seen(lambda seen: True, "the editor")
        opened = []
        for start in range(1, 40):
            batch = ["start%02d-copy%d" % (start, copy) for copy in range(1, 4)]
            for name in batch:
                with open(os.path.join(self.folder, name + ".gpx"), "wb") as f:
                    f.write(source)
            self.assertEqual(self.host.start(*(name + ".gpx" for name in batch), cwd=self.folder).wait(TIMEOUT), 0)
            seen = self.seen(lambda seen: set(batch) <= set(seen["listed"]) or any(full in t for t in seen["toasts"]),
                             "start %d's files or the full disk" % start)
            if any(full in toast for toast in seen["toasts"]):
                break
            opened += batch
        else:
            self.fail("the disk never filled")
        os.makedirs(SHOTS, exist_ok=True)
        subprocess.run(["import", "-window", "root", os.path.join(SHOTS, "full-disk.png")], check=True,
                       timeout=TIMEOUT)
        # The refused opening leaves nothing listed; every earlier one stays.
        self.assertGreater(len(opened), 0)
        time.sleep(1)
        self.assertEqual(sorted(self.latest()["listed"]), opened)
        # After a restart the editor lists exactly the same files: nothing was stored without being listed.
        first.terminate()
        first.wait(TIMEOUT)
        os.remove(self.host.report_path)
        self.host.start()
        self.seen(lambda seen: len(seen["listed"]) >= len(opened), "the files after a restart")
        time.sleep(2)
        again = self.latest()
        self.assertEqual(sorted(again["listed"]), opened)
        self.assertFalse([toast for toast in again["toasts"] if "saved" in toast or full in toast], again["toasts"])

    def test_the_editor_reads_each_built_file_once_and_the_next_page_reads_no_hashed_file_again(self):
        # The first start on a system in another language moves from "app" to that language's editor the same way.
        self.host.script(page("""
          if (!location.pathname.endsWith('/app')) return;
          while (!document.querySelector('#map canvas')) await sleep(100);
          // Until the page has fetched nothing for a second: a file still on its way when the page moves on
          // is fetched again by the next one, whatever the cache.
          performance.setResourceTimingBufferSize(100000);
          let fetched = -1;
          while (performance.getEntriesByType('resource').length !== fetched) {
            fetched = performance.getEntriesByType('resource').length;
            await sleep(1000);
          }
          if (location.pathname === '/app') location.replace('/ca/app');
          else await report({ moved: location.pathname });
        """))
        self.host.start()
        self.assertEqual(self.host.report("moved", PAGE_TIMEOUT), "/ca/app")
        served = [line["served"] for line in self.host.lines() if "served" in line]
        second = served.index("/ca/app.html")
        first_load, second_load = served[:second], served[second:]
        hashed = [key for key in first_load if key.startswith("/_app/immutable/")]
        self.assertGreater(len([key for key in hashed if key.endswith(".js")]), 50)
        self.assertEqual([key for key in set(hashed) if hashed.count(key) > 1], [])
        again = [key for key in second_load if key in set(hashed)]
        self.assertEqual(again, [])

    def test_custom_layers_from_a_host_the_build_does_not_name_draw_in_the_window(self):
        tiles = TileServer()
        # "localhost" is named nowhere in the build: the window's policy does not list it, so the layers' tiles
        # come through the host.
        origin = "http://localhost:%d" % tiles.port
        layer = lambda id, kind, path: {
            "id": id, "name": kind, "tileUrls": [origin + path], "maxZoom": 20, "layerType": kind,
            "resourceType": "raster",
            "value": {"version": 8, "sources": {id: {"type": "raster", "tiles": [origin + path], "tileSize": 256,
                                                     "maxzoom": 20}},
                      "layers": [{"id": id, "type": "raster", "source": id}]}}
        settings = {
            "customLayers": {"custom-0": layer("custom-0", "basemap", "/base/{z}/{x}/{y}.png"),
                             "custom-1": layer("custom-1", "overlay", "/over/{z}/{x}/{y}.png")},
            "currentBasemap": "custom-0",
            "selectedBasemapTree": {"basemaps": {"custom": {"custom-0": True}}},
            "currentOverlays": {"overlays": {"custom": {"custom-1": True}}},
            "selectedOverlayTree": {"overlays": {"custom": {"custom-1": True}}},
        }
        try:
            # The layers are stored as the settings dialog stores them, then the editor starts again with them.
            self.host.script(with_settings(settings, """
              const violations = [];
              document.addEventListener('securitypolicyviolation', (e) => violations.push(e.blockedURI));
              await report({ reloaded: true });
              // Every refusal of the policy, as it happens.
              for (let told = 0; ; await sleep(200)) {
                if (violations.length > told) await report({ refused: violations.slice(told) });
                told = violations.length;
              }
            """))
            self.host.start()
            self.host.report("reloaded", PAGE_TIMEOUT)
            self.wait_for_colours(tiles)
        finally:
            tiles.close()
        self.assertTrue(any(path.startswith("/base/") for path in tiles.requests), tiles.requests)
        self.assertTrue(any(path.startswith("/over/") for path in tiles.requests), tiles.requests)
        refused = [uri for line in self.host.lines() for uri in line.get("report", {}).get("refused", [])]
        self.assertEqual([uri for uri in refused if "localhost" in uri], [])

    def wait_for_colours(self, tiles):
        """Waits until a screenshot of the map shows the custom basemap's teal and the overlay's magenta."""
        os.makedirs(SHOTS, exist_ok=True)
        shot = os.path.join(SHOTS, "custom-layers.png")
        share = lambda colour: "(abs(r*255-%d)<24 && abs(g*255-%d)<24 && abs(b*255-%d)<24)" % colour
        deadline = time.monotonic() + PAGE_TIMEOUT
        while True:
            subprocess.run(["import", "-window", "root", shot], check=True, timeout=TIMEOUT)
            # The middle of the screen is map; the share of each colour there.
            seen = [float(subprocess.run(["convert", shot, "-crop", "800x500+400+250", "-fx", share(colour),
                                          "-format", "%[fx:mean]", "info:"], capture_output=True, text=True,
                                         check=True).stdout) for colour in (tiles.TEAL, tiles.MAGENTA)]
            if seen[0] > 0.3 and seen[1] > 0.01:
                return
            if time.monotonic() > deadline:
                self.fail("the custom layers are not drawn: teal %.3f, magenta %.3f of the map (%s)" % (*seen, shot))
            time.sleep(1)

    def test_a_web_link_in_a_map_card_opens_once_at_the_address_the_page_reads(self):
        path = os.path.join(self.folder, "links.gpx")
        with open(path, "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<gpx version="1.1" creator="test" '
                    'xmlns="http://www.topografix.com/GPX/1/1"><wpt lat="46.1" lon="14.5"><name>Linked</name>'
                    '<desc>&lt;a href="https://trusted.example\\@evil.example/"&gt;the link&lt;/a&gt;</desc>'
                    '</wpt></gpx>\n')
        # The file tree shows the waypoint's row; hovering it shows the waypoint's card.
        self.host.script(with_settings({"fileView": True}, """
          let link;
          for (;;) {
            for (const button of document.querySelectorAll('button[aria-label="expand"]')) button.click();
            const row = document.querySelector('[data-item$="-waypoint-0"]');
            if (row) row.dispatchEvent(new MouseEvent('mouseenter'));
            link = [...document.querySelectorAll('a')].find((a) => a.textContent.trim() === 'the link');
            if (link) break;
            await sleep(200);
          }
          link.click();
          // Calls are answered in order: once this one is, every call the click made has been handled.
          await T.invoke('plugin:app|name');
          await report({ clicked: location.pathname });
        """, stored=["files"]))
        self.host.start(path)
        self.assertEqual(self.host.report("clicked", PAGE_TIMEOUT), "/app")
        opened = [line["opened"] for line in self.host.lines() if "opened" in line]
        self.assertEqual(opened, ["https://trusted.example/@evil.example/"])

    def test_the_content_policy_stops_injected_scripts_and_outside_images(self):
        requests = []

        class Recorder(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                requests.append(self.path)
                self.send_response(200)
                self.send_header("Content-Type", "image/png")
                self.end_headers()

            def log_message(self, *args):
                pass

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Recorder)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        outside = "http://127.0.0.1:%d" % server.server_address[1]
        try:
            self.host.script(page("""
              if (!location.pathname.endsWith('/app')) return;
              while (!document.querySelector('#map canvas')) await sleep(100);
              // Which directives refused something; the map's own tile requests may add to connect-src.
              const violations = [];
              document.addEventListener('securitypolicyviolation', (e) => violations.push(e.effectiveDirective));
              const markup = document.createElement('div');
              markup.innerHTML = '<img src="OUTSIDE/leak.png"><img src="data:image/gif;base64,R0lGODlhAQABAAAAACw=">';
              document.body.appendChild(markup);
              const script = document.createElement('script');
              script.textContent = 'window.injected = true;';
              document.body.appendChild(script);
              const fetched = await fetch('OUTSIDE/fetch').then(() => 'fetched', () => 'refused');
              await sleep(1500);
              await report({ policy: { injected: window.injected === true, fetched, violations: [...new Set(violations)].sort(),
                                       bridge: await T.invoke('plugin:app|name') } });
            """.replace("OUTSIDE", outside)))
            self.host.start()
            policy = self.host.report("policy", PAGE_TIMEOUT)
        finally:
            server.shutdown()
            server.server_close()
        self.assertEqual(requests, [])
        self.assertEqual(policy, {"injected": False, "fetched": "refused", "bridge": "Tramvale",
                                  "violations": ["connect-src", "img-src", "script-src-elem"]})
        self.assertFalse([line for line in self.host.lines() if "failure" in line.get("report", {})])


if __name__ == "__main__":
    run_with_window_manager()
