// The README's picture of the page: node tests/web/page-picture.js FILE.png
// (after make web): the example map in headless Chromium, the credits closed
// and the pointer over the map.
'use strict';

const w = require('./support');

(async () => {
  const out = process.argv[2];
  if (!out) throw new Error('usage: node tests/web/page-picture.js FILE.png');
  const site = await w.serve();
  const { browser } = await w.launch();
  try {
    const page = await w.openPage(browser, site.url);
    await w.programTime(page, 1500);
    await w.play(page, 'key Enter\n');
    const p = await w.screenPoint(page, 470, 330);
    await page.mouse.move(p.x, p.y);
    await w.pause(300);
    await page.screenshot({ path: out });
  } finally {
    await browser.close();
    site.stop();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
