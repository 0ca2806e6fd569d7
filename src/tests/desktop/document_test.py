#!/usr/bin/env python3
"""Desktop tests of the document's side of the host: the program's own pages (website/build-desktop) in the
host's test build with scripted dialogs. Run under xvfb-run (scripts/test.d/50-desktop.sh)."""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from desktop_test import BUILD, TIMEOUT, Host, page, run_with_window_manager  # noqa: E402

APP = os.path.join(BUILD, "tramvale-test-app")

class AppHost(Host):
    def start(self, *args, cwd=None):
        with open(os.path.join(self.home, "host.log"), "ab") as log:
            process = subprocess.Popen([APP, *args], env=self.env, cwd=cwd or self.home, stdout=log,
                                       stderr=subprocess.STDOUT)
        self.processes.append(process)
        return process


class DocumentTest(unittest.TestCase):
    def setUp(self):
        self.host = AppHost(LANG="en_US.UTF-8", LANGUAGE="en")

    def tearDown(self):
        self.host.close()

    def test_outside_links_open_in_the_system_browser_and_the_page_stays(self):
        self.host.script(page("""
          if (!location.pathname.endsWith('/app')) return;
          await sleep(1500);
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
        self.assertEqual(self.host.report("stayed"), "/app")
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
        self.assertEqual(self.host.report("controls"), "minimized")
        self.assertEqual(process.wait(TIMEOUT), 0)


if __name__ == "__main__":
    run_with_window_manager()
