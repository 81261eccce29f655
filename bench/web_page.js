// Figures of the editor's page in headless Chromium: the size of the program
// (plain and gzip -9), the time from navigation to the first picture, and the
// CPU the tab's renderer takes while idle and while an arrow key is held.
//   node bench/web_page.js [SECONDS]     (after make web; npm ci in tests/web)
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const w = require('../tests/web/support');

const seconds = Number(process.argv[2] || 10);
const webDir = process.env.ATLAS_WEB_DIR || path.join(__dirname, '..', 'build-web');

function sizes() {
  for (const name of ['orbelin-atlas.wasm', 'orbelin-atlas.js', 'index.html']) {
    const bytes = fs.readFileSync(path.join(webDir, name));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    console.log(`${name}: ${bytes.length} bytes, gzip -9 ${packed} bytes`);
  }
}

// The page's clock (ms since navigation began) when the canvas first shows
// something other than black, polled each frame once the program runs.
async function firstPicture(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const look = () => {
      if (window.AtlasPage && AtlasPage.state().startedAt > 0) {
        const c = document.getElementById('canvas');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        for (let i = 0; i < d.length; i += 4) {
          if (d[i] || d[i + 1] || d[i + 2]) {
            resolve(performance.now());
            return;
          }
        }
      }
      requestAnimationFrame(look);
    };
    look();
  }));
}

// CPU seconds of the renderer processes, from the browser's own account.
async function rendererCpu(browser) {
  const cdp = await browser.target().createCDPSession();
  const info = await cdp.send('SystemInfo.getProcessInfo');
  await cdp.detach();
  return info.processInfo.filter((p) => p.type === 'renderer').reduce((n, p) => n + p.cpuTime, 0);
}

async function measure(browser, what, during) {
  const before = await rendererCpu(browser);
  const start = Date.now();
  await during();
  const cpu = await rendererCpu(browser) - before;
  const wall = (Date.now() - start) / 1000;
  console.log(`${what}: renderer CPU ${(100 * cpu / wall).toFixed(2)} % of a core over ${wall.toFixed(1)} s`);
}

// Right for 2 s, then Left, each repeating 30 times a second as a held key
// does, so the map keeps scrolling.
async function holdArrows(page) {
  const end = Date.now() + seconds * 1000;
  for (let i = 0; Date.now() < end; i++) {
    const key = i % 2 ? 'ArrowLeft' : 'ArrowRight';
    const until = Math.min(end, Date.now() + 2000);
    while (Date.now() < until) {
      await page.keyboard.down(key);
      await w.pause(33);
    }
    await page.keyboard.up(key);
  }
}

async function main() {
  sizes();
  const site = await w.serve();
  const { browser } = await w.launch();
  try {
    const page = await browser.newPage();
    const loaded = page.goto(site.url);
    await page.waitForFunction(() => window.AtlasPage, { timeout: 30000 });
    const shown = await firstPicture(page);
    await loaded;
    const started = await page.evaluate(() => AtlasPage.state().startedAt);
    console.log(`first picture: ${shown.toFixed(0)} ms after navigation began ` +
                `(the program started at ${started.toFixed(0)} ms)`);
    await w.programTime(page, 1500);
    await w.play(page, 'key Enter\nwait 500\n');
    const p = await w.screenPoint(page, 395, 320);
    await page.mouse.move(p.x, p.y);
    await w.pause(500);
    await measure(browser, 'idle', () => w.pause(seconds * 1000));
    await measure(browser, 'arrow held', () => holdArrows(page));
  } finally {
    await browser.close();
    site.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
