#!/usr/bin/env python3
"""Desktop tests of the share image and the route sheet in the host's web view (WebKitGTK): the image is
drawn and encoded, and the sheet's print frame prints once its picture is in. Run under xvfb-run
(scripts/test.d/50-desktop.sh)."""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from desktop_test import FIXTURES, SHOTS, TIMEOUT, page, run_with_window_manager  # noqa: E402
from document_test import PAGE_TIMEOUT, AppHost  # noqa: E402

# Opens the publish panel, decodes the share image, then prints the route sheet with print recorded.
SCRIPT = page("""
  if (!location.pathname.endsWith('/app')) return;
  const until = async (test) => { while (!(await test())) await sleep(100); };
  const printed = [];
  new MutationObserver((changes) => {
    for (const change of changes)
      for (const node of change.addedNodes) {
        if (!(node instanceof HTMLIFrameElement) || !('printFrame' in node.dataset)) continue;
        node.contentWindow.print = () => {
          const images = [...node.contentDocument.images];
          printed.push({ images: images.length, complete: images.every((image) => image.complete && image.naturalWidth > 0),
                         facts: node.contentDocument.querySelectorAll('.fact').length });
        };
      }
  }).observe(document.body, { childList: true });
  await until(() => document.querySelector('[data-item]') && document.querySelector('#map canvas'));
  document.querySelector('[data-tool-button="14"]').click();
  let preview;
  await until(() => (preview = document.querySelector('[data-share-preview]')));
  await until(() => preview.complete && preview.naturalWidth > 0);
  const blob = await (await fetch(preview.src)).blob();
  const bitmap = await createImageBitmap(blob);
  const canvas = document.createElement('canvas');
  canvas.width = bitmap.width;
  canvas.height = bitmap.height;
  const context = canvas.getContext('2d');
  context.drawImage(bitmap, 0, 0);
  const hex = (x, y) => '#' + [...context.getImageData(x, y, 1, 1).data.slice(0, 3)]
    .map((v) => v.toString(16).padStart(2, '0')).join('');
  await report({ share: { type: blob.type, width: bitmap.width, height: bitmap.height, bar: hex(540, 763),
                          below: hex(540, 770) } });
  // The card stays on screen while the test takes its screenshot.
  await sleep(1500);
  await report({ shot: 'share' });
  await sleep(5000);
  document.querySelector('[data-tool-button="13"]').click();
  let generate;
  await until(() => (generate = document.querySelector('[data-sheet-generate]')) && !generate.disabled);
  generate.click();
  await until(() => printed.length > 0);
  await report({ sheet: { ...printed[0], frames: document.querySelectorAll('iframe[data-print-frame]').length } });
""")


class PublishingTest(unittest.TestCase):
    def setUp(self):
        self.host = AppHost(LANG="en_US.UTF-8", LANGUAGE="en")

    def tearDown(self):
        self.host.close()

    def test_share_image_encodes_and_the_sheet_prints_from_its_frame(self):
        self.host.script(SCRIPT)
        self.host.start(os.path.join(FIXTURES, "Mojstrovka.gpx"))
        share = self.host.report("share", PAGE_TIMEOUT)
        self.assertEqual(share, {"type": "image/png", "width": 1080, "height": 1350, "bar": "#0d9488",
                                 "below": "#ffffff"})
        self.host.report("shot", PAGE_TIMEOUT)
        os.makedirs(SHOTS, exist_ok=True)
        subprocess.run(["import", "-window", "root", os.path.join(SHOTS, "publish-share-card.png")], check=True,
                       timeout=TIMEOUT)
        sheet = self.host.report("sheet", PAGE_TIMEOUT)
        self.assertEqual(sheet, {"images": 1, "complete": True, "facts": 6, "frames": 1})
        self.assertFalse([line for line in self.host.lines() if "failure" in line.get("report", {})])


if __name__ == "__main__":
    run_with_window_manager()
