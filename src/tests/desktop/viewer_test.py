#!/usr/bin/env python3
"""Desktop tests of links that ask for a new window, which the host refuses: a picture or PDF kept on the
machine and one of the program's own pages are shown in the window's own viewer; a file that only says it is
a picture is saved through the save dialog and never shown. Run under xvfb-run (scripts/test.d/50-desktop.sh)."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from desktop_test import SHOTS, TIMEOUT, page, run_with_window_manager  # noqa: E402
from document_test import PAGE_TIMEOUT, AppHost  # noqa: E402

# Run in the page's origin, this would leave a mark in its storage.
POSING = '<!doctype html><script>localStorage.setItem("tramvale-taken", "yes")</script>'

SCRIPT = page("""
  if (!location.pathname.endsWith('/app')) return;
  const until = async (test) => { while (!(await test())) await sleep(100); };
  // The editor's map comes after the bridge that takes over links.
  await until(() => document.querySelector('#map canvas'));
  const viewer = () => document.querySelector('[data-in-window-viewer]');
  const open = (href, name) => {
    const link = document.createElement('a');
    link.href = href;
    link.target = '_blank';
    link.rel = 'noopener noreferrer';
    link.textContent = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
  };
  const kept = (parts, type) => URL.createObjectURL(new Blob(parts, { type }));
  const shown = async (name, record) => {
    await report({ [name]: { ...record, title: viewer().querySelector('h2').textContent, where: location.pathname } });
    // The viewer stays up while the test takes its screenshot (a picture for the reader, not a check).
    await report({ shot: name });
    await sleep(1500);
    viewer().querySelector('button[aria-label="Close"]').click();
    await until(() => !viewer());
  };

  const png = await (await fetch('/pwa-192.png')).arrayBuffer();
  open(kept([png], 'image/png'), 'Hut.png');
  await until(() => viewer()?.querySelector('img')?.naturalWidth > 0);
  await shown('picture', { width: viewer().querySelector('img').naturalWidth });

  open(kept(['%PDF-1.4\\n1 0 obj << /Type /Catalog >> endobj\\ntrailer << /Root 1 0 R >>\\n%%EOF\\n'],
            'application/pdf'), 'Ticket.pdf');
  await until(() => viewer()?.querySelector('iframe'));
  await shown('pdf', { frame: viewer().querySelector('iframe').src.slice(0, 5) });

  open('/legal/privacy', 'Privacy policy');
  let heading;
  await until(() => (heading = viewer()?.querySelector('iframe')?.contentDocument?.querySelector('h1')));
  await shown('own', { heading: heading.textContent.trim() });

  open(kept([POSING_TEXT], 'image/png'), 'sunset.png');
  const toasts = () => [...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.textContent)
    .filter((text) => text.includes('Saved to'));
  await until(() => toasts().length > 0);
  await report({ posing: { viewer: viewer() !== null, taken: localStorage.getItem('tramvale-taken'),
                           where: location.pathname, toasts: toasts() } });
""".replace("POSING_TEXT", repr(POSING)))


class InWindowViewerTest(unittest.TestCase):
    def setUp(self):
        self.host = AppHost(LANG="en_US.UTF-8", LANGUAGE="en")
        self.folder = tempfile.mkdtemp(prefix="tramvale-viewer-")

    def tearDown(self):
        self.host.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def shoot(self, name):
        self.host.wait_for(lambda line: line.get("report", {}).get("shot") == name, "the %s shown" % name,
                           PAGE_TIMEOUT)
        os.makedirs(SHOTS, exist_ok=True)
        subprocess.run(["import", "-window", "root", os.path.join(SHOTS, "in-window-%s.png" % name)], check=True,
                       timeout=TIMEOUT)

    def test_kept_files_and_own_pages_asked_in_a_new_window_show_inside_it(self):
        chosen = os.path.join(self.folder, "sunset.png")
        self.host.env["TRAMVALE_TEST_SAVE_PATH"] = chosen
        self.host.script(SCRIPT)
        self.host.start()

        self.assertEqual(self.host.report("picture", PAGE_TIMEOUT),
                         {"width": 192, "title": "Hut.png", "where": "/app"})
        self.shoot("picture")
        self.assertEqual(self.host.report("pdf", PAGE_TIMEOUT), {"frame": "blob:", "title": "Ticket.pdf",
                                                                 "where": "/app"})
        self.shoot("pdf")
        own = self.host.report("own", PAGE_TIMEOUT)
        self.assertIn("Privacy", own["heading"])
        self.assertEqual([own["title"], own["where"]], ["Privacy policy", "/app"])
        self.shoot("own")

        posing = self.host.report("posing", PAGE_TIMEOUT)
        self.assertEqual(posing, {"viewer": False, "taken": None, "where": "/app", "toasts": ["Saved to " + chosen]})
        dialog = self.host.wait_for(lambda line: line.get("dialog") == "save", "the save dialog")
        self.assertEqual(dialog["defaultPath"], "sunset.png")
        with open(chosen) as saved:
            self.assertEqual(saved.read(), POSING)
        # Nothing went to the system's browser, and no step failed.
        self.assertEqual([line for line in self.host.lines() if "opened" in line], [])
        self.assertFalse([line for line in self.host.lines() if "failure" in line.get("report", {})])


if __name__ == "__main__":
    run_with_window_manager()
