#!/usr/bin/env python3
"""Desktop tests of links that ask for a new window, which the host refuses: a picture kept on the machine and
one of the program's own pages are shown in the window's own viewer; a PDF (which this web view does not show
in a frame) and a file that only says it is a picture are saved through the save dialog, never shown. Run
under xvfb-run (scripts/test.d/50-desktop.sh)."""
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
    const title = viewer().querySelector('[role=heading]').textContent;
    await report({ [name]: { ...record, title, where: location.pathname } });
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

  open('/legal/privacy', 'Privacy policy');
  let heading;
  await until(() => (heading = viewer()?.querySelector('iframe')?.contentDocument?.querySelector('h1')));
  await shown('own', { heading: heading.textContent.trim() });

  // Each save says where the file went; the notices are collected as they come, before they fade.
  const saved = [];
  new MutationObserver(() => {
    for (const toast of document.querySelectorAll('[data-sonner-toast]:not([data-counted])')) {
      const text = toast.textContent.trim();
      if (!text.includes('Saved to')) continue;
      toast.dataset.counted = '';
      saved.push(text);
    }
  }).observe(document.body, { childList: true, subtree: true });
  open(kept(['%PDF-1.4\\n%%EOF\\n'], 'application/pdf'), 'Ticket.pdf');
  await until(() => saved.length === 1);
  open(kept([POSING_TEXT], 'image/png'), 'sunset.png');
  await until(() => saved.length === 2);
  await report({ saved: { viewer: viewer() !== null, taken: localStorage.getItem('tramvale-taken'),
                          where: location.pathname, toasts: saved } });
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
        own = self.host.report("own", PAGE_TIMEOUT)
        self.assertIn("Privacy", own["heading"])
        self.assertEqual([own["title"], own["where"]], ["Privacy policy", "/app"])
        self.shoot("own")

        saved = self.host.report("saved", PAGE_TIMEOUT)
        self.assertEqual(saved, {"viewer": False, "taken": None, "where": "/app",
                                 "toasts": ["Saved to " + chosen, "Saved to " + chosen]})
        dialogs = [line["defaultPath"] for line in self.host.lines() if line.get("dialog") == "save"]
        self.assertEqual(dialogs, ["Ticket.pdf", "sunset.png"])
        with open(chosen) as written:
            self.assertEqual(written.read(), POSING)
        # Nothing went to the system's browser, and no step failed.
        self.assertEqual([line for line in self.host.lines() if "opened" in line], [])
        self.assertFalse([line for line in self.host.lines() if "failure" in line.get("report", {})])


if __name__ == "__main__":
    run_with_window_manager()
