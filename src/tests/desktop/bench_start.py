#!/usr/bin/env python3
"""Benchmark: the desktop window from launch until the editor is drawn, beside the same host showing its small
fixture page, each a fresh user session. Prints figures; asserts nothing. Run under xvfb-run
(scripts/bench-desktop-start.sh).

Each launch is split into three phases: launch until the page starts (the host: process start, GTK, the web
context, the window, and the web view's own processes until the first request), the page's start until its DOM
is ready (the page and the scripts it preloads), and DOM ready until drawn (scripts run, the editor renders, the
map starts, one frame is painted). BENCH_COMPARE names the build folder of an earlier host (such as
build/host of another checkout) to measure beside this one, launch by launch."""
import math
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop_test import BUILD, Host, page, under_window_manager  # noqa: E402

RUNS = int(os.environ.get("BENCH_RUNS", "5"))

# The editor is drawn when its menu bar and the map's canvas are in the page and a frame has been painted.
EDITOR = page("""
  if (!location.pathname.endsWith('/app')) return;
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  while (!(document.querySelector('[data-page="editor"] header') && document.querySelector('#map canvas')))
    await frame();
  await frame();
  const navigation = performance.getEntriesByType('navigation')[0];
  await report({ drawn: performance.now(), domContentLoaded: navigation?.domContentLoadedEventEnd ?? 0,
                 origin: performance.timeOrigin });
""")
FIXTURE = page("""
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const navigation = performance.getEntriesByType('navigation')[0];
  await report({ drawn: performance.now(), domContentLoaded: navigation?.domContentLoadedEventEnd ?? 0,
                 origin: performance.timeOrigin });
""")


def launch(program, script):
    """Seconds from the process start until the page reported itself drawn, the phases of that time, and when
    the page server answered its first and last file (seconds from the process start) and how many it answered."""
    host = Host(LANG="en_US.UTF-8", LANGUAGE="en")
    try:
        host.script(script)
        start = time.monotonic()
        started_at = time.time()  # the page's time origin is wall-clock time
        with open(os.path.join(host.home, "host.log"), "ab") as log:
            host.processes.append(subprocess.Popen([program], env=host.env, cwd=host.home, stdout=log,
                                                   stderr=subprocess.STDOUT))
        drawn = host.wait_for(lambda line: "drawn" in line.get("report", {}), "the drawn page", timeout=120)
        figures = drawn["report"]
        host_phase = figures["origin"] / 1000 - started_at
        # From the page's own clock: the wait above looks for the report only every 0.1 s.
        wall = host_phase + figures["drawn"] / 1000
        # An earlier build's page server reports no times.
        served = [line["at"] - start for line in host.lines() if "at" in line and line["at"] - start <= wall]
        files = (served[0], served[-1], len(served)) if served else (math.nan, math.nan, 0)
        return wall, (host_phase, figures["domContentLoaded"] / 1000,
                      (figures["drawn"] - figures["domContentLoaded"]) / 1000), files
    finally:
        host.close()


def builds():
    """The build measured, and before it the one BENCH_COMPARE names (an earlier build of the host), if any."""
    listed = [("", BUILD)]
    if os.environ.get("BENCH_COMPARE"):
        listed.insert(0, ("earlier build: ", os.environ["BENCH_COMPARE"]))
    return listed


def main():
    # Launches alternate between the builds and the pages, so that a change in the machine's load falls on all.
    pages = (("fixture page (reference)", "tramvale-test", FIXTURE), ("editor", "tramvale-test-app", EDITOR))
    runs = {(build, label): [] for build, _ in builds() for label, _, _ in pages}
    for _ in range(RUNS):
        for build, folder in builds():
            for label, program, script in pages:
                runs[(build, label)].append(launch(os.path.join(folder, program), script))
    for (build, label), launches in runs.items():
        walls = [wall for wall, _, _ in launches]
        phases = [statistics.median(run[1][i] for run in launches) for i in range(3)]
        files = [statistics.median(run[2][i] for run in launches) for i in range(3)]
        print("%-40s launch until drawn: median %.2f s (runs: %s)" % (
            build + label, statistics.median(walls), ", ".join("%.2f" % wall for wall in walls)))
        print("%-40s phases (medians): until the page starts %.2f s, until DOM ready %.2f s, until drawn %.2f s" % (
            "", *phases))
        print("%-40s files served until drawn (medians): first at %.2f s, last at %.2f s, %d files" % ("", *files))

if __name__ == "__main__":
    under_window_manager(main, "the benchmark needs a display: run it under xvfb-run (scripts/bench-desktop-start.sh)")
