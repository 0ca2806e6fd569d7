#!/usr/bin/env python3
"""Benchmark: the desktop window from launch until the editor is drawn, beside the same host showing its small
fixture page, each a fresh user session. Prints figures; asserts nothing. Run under xvfb-run
(scripts/bench-desktop-start.sh)."""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop_test import BUILD, HOST, Host, page  # noqa: E402

APP = os.path.join(BUILD, "tramvale-test-app")
RUNS = int(os.environ.get("BENCH_RUNS", "5"))

# The editor is drawn when its menu bar and the map's canvas are in the page and a frame has been painted.
EDITOR = page("""
  if (!location.pathname.endsWith('/app')) return;
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  while (!(document.querySelector('[data-page="editor"] header') && document.querySelector('#map canvas')))
    await frame();
  await frame();
  const navigation = performance.getEntriesByType('navigation')[0];
  await report({ drawn: performance.now(), domContentLoaded: navigation?.domContentLoadedEventEnd ?? 0 });
""")
FIXTURE = page("""
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  await report({ drawn: performance.now(), domContentLoaded: 0 });
""")


def launch(program, script):
    """Seconds from the process start until the page reported itself drawn, and the page's own figures."""
    host = Host(LANG="en_US.UTF-8", LANGUAGE="en")
    try:
        host.script(script)
        start = time.monotonic()
        with open(os.path.join(host.home, "host.log"), "ab") as log:
            host.processes.append(subprocess.Popen([program], env=host.env, cwd=host.home, stdout=log,
                                                   stderr=subprocess.STDOUT))
        drawn = host.wait_for(lambda line: "drawn" in line.get("report", {}), "the drawn page", timeout=120)
        return time.monotonic() - start, drawn["report"]
    finally:
        host.close()


def main():
    for label, program, script in (("fixture page (reference)", HOST, FIXTURE), ("editor", APP, EDITOR)):
        runs = [launch(program, script) for _ in range(RUNS)]
        walls = [wall for wall, _ in runs]
        pages = [figures for _, figures in runs]
        print("%-26s launch until drawn: median %.2f s (runs: %s)" % (
            label, statistics.median(walls), ", ".join("%.2f" % wall for wall in walls)))
        if label == "editor":
            print("%-26s in the page: DOM ready %.2f s, drawn %.2f s after the page started" % (
                "", statistics.median(p["domContentLoaded"] for p in pages) / 1000,
                statistics.median(p["drawn"] for p in pages) / 1000))


if __name__ == "__main__":
    if not os.environ.get("DISPLAY"):
        sys.exit("the benchmark needs a display: run it under xvfb-run (scripts/bench-desktop-start.sh)")
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    try:
        main()
    finally:
        wm.terminate()
