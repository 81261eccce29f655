// The editor's page in headless Chromium, measured against the replay
// runner: the same program must show the same pictures and write the same
// bytes in a browser tab as on Linux.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const w = require('./support');

let site;
before(async () => { site = await w.serve(); });
after(() => site && site.stop());

// A browser with a fresh profile for each journey, closed whatever happens.
async function withBrowser(body) {
  const { browser } = await w.launch();
  try {
    return await body(browser);
  } finally {
    await browser.close();
  }
}

// The replay runner's shot after script, in a folder holding the example map.
function expectedShot(name, script, folder = w.freshFolder(name)) {
  if (!fs.existsSync(path.join(folder, 'maptiles.bin'))) w.seedExample(folder);
  w.replay(folder, script + '\nshot expected.bmp\n');
  return w.readShot(path.join(folder, 'expected.bmp'));
}

// On a difference the canvas is kept as a picture beside the test's folders.
async function assertCanvasShows(page, expected, what) {
  const diff = w.difference(await w.canvasPixels(page), expected);
  if (diff.count === 0) return;
  const kept = path.join(w.freshFolder('actual'), 'canvas.png');
  await (await page.$('#canvas')).screenshot({ path: kept });
  assert.fail(what + ': ' + diff.count + ' pixels differ, the first ' + diff.first + '; the canvas: ' + kept);
}

const closeCredits = 'key Enter\n';
// Paints the cell under (60, 300), deep water, with the current tile and saves.
const paintAndSave = closeCredits + 'click 60 300\nwait 200\nkey F7\nwait 300\n';

test('the page shows the start picture the replay runner shoots', async () => {
  const expected = expectedShot('start', 'wait 1500');
  await withBrowser(async (browser) => {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(site.url);
    await w.programTime(page, 1500);
    await assertCanvasShows(page, expected, 'the canvas 1.5 s after start');
    assert.deepEqual(errors, []);
  });
});

test('a painted cell saved with F7 is still there after a reload', async () => {
  const folder = w.freshFolder('paint');
  const start = expectedShot('paint-start', 'wait 1500');
  w.seedExample(folder);
  w.replay(folder, paintAndSave);
  const painted = expectedShot('paint', 'wait 1500', folder);
  assert.notEqual(w.difference(painted, start).count, 0, 'the script paints nothing');

  await withBrowser(async (browser) => {
    const page = await w.openPage(browser, site.url);
    await w.programTime(page, 1500);
    await w.play(page, closeCredits + 'click 60 300\nwait 200\n');
    await page.waitForFunction(() => AtlasPage.state().unsaved, { timeout: 10000 });
    // Unsaved: leaving asks first, and staying keeps the tab as it is.
    const asked = new Promise((resolve) => page.once('dialog', async (d) => {
      resolve(d.type());
      await d.dismiss();
    }));
    page.reload().catch(() => {});
    assert.equal(await asked, 'beforeunload');
    await w.play(page, 'key F7\n');
    await w.saved(page);
    await page.reload();
    await w.programTime(page, 1500);
    await assertCanvasShows(page, painted, 'after F7 and a reload');
  });
});

// The page stops storing after `stores` steps of the save F7 starts, as a
// tab closed then would; resolves to the number of steps the save took.
async function saveStoppingAfter(page, stores) {
  await page.evaluate((limit) => {
    const store = Module.atlasStoreFolder;
    window.storesDuringSave = 0;
    Module.atlasStoreFolder = () => (++window.storesDuringSave > limit ? new Promise(() => {}) : store());
  }, stores);
  await w.play(page, 'key F7\n');
}

async function folderFile(page, name) {
  return Buffer.from(await page.evaluate((n) => {
    const path = '/atlas/' + n;
    if (!FS.analyzePath(path).exists) return '';
    const bytes = FS.readFile(path);
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
    return btoa(text);
  }, name), 'base64');
}

test('a reload during a save finds the old map or the new one', async () => {
  const folder = w.freshFolder('interrupted');
  w.seedExample(folder);
  w.replay(folder, paintAndSave);
  const names = ['maptiles.bin', 'maptiles.bmp', 'maptiles.pal'];
  const read = (dir) => names.map((n) => fs.readFileSync(path.join(dir, n)));
  const sets = { old: read(w.examples), new: read(folder) };

  // How many steps a whole save stores.
  const steps = await withBrowser(async (browser) => {
    const page = await w.openPage(browser, site.url);
    await w.programTime(page, 1500);
    await w.play(page, closeCredits + 'click 60 300\nwait 200\n');
    await saveStoppingAfter(page, Infinity);
    await w.saved(page);
    return page.evaluate(() => window.storesDuringSave);
  });
  assert.ok(steps >= 2, 'a save of three files stored in ' + steps + ' step(s)');

  for (let stores = 0; stores < steps; stores++) {
    await withBrowser(async (browser) => {
      const page = await w.openPage(browser, site.url);
      page.on('dialog', (d) => d.accept());
      await w.programTime(page, 1500);
      await w.play(page, closeCredits + 'click 60 300\nwait 200\n');
      await saveStoppingAfter(page, stores);
      await page.waitForFunction((n) => window.storesDuringSave > n, { timeout: 10000 }, stores);
      await page.reload();
      await w.programTime(page, 1500);
      const found = [];
      for (const n of names) found.push(await folderFile(page, n));
      const which = Object.keys(sets).find((k) => sets[k].every((b, i) => b.equals(found[i])));
      assert.ok(which, 'after ' + stores + ' of ' + steps + ' steps the folder holds neither set');
    });
  }
});

// Roads, a river, a scroll, paint, an undo (26: Ctrl+Z).
const editing = closeCredits + [
  'click 300 250', 'click 420 330',
  'key Space', 'click 350 262', 'click 455 262',
  'key Space', 'key Space', 'key Space', 'click 380 390', 'click 390 400',
  'key Space',
  'key Right', 'key Down', 'click 500 400', 'click 560 420',
  'key 26', 'wait 300',
].join('\n') + '\n';
// Each of F7 and F9 ends with a box that a key closes.
const saveAndExport = 'key F7\nwait 500\nkey Enter\nwait 300\nkey F9\nwait 500\nkey Enter\nwait 300\n';

test('Download gives the files the replay runner saves for the same edits', async () => {
  const folder = w.freshFolder('edits');
  w.seedExample(folder);
  const before = fs.readFileSync(path.join(folder, 'maptiles.bin'));
  w.replay(folder, editing + saveAndExport);
  assert.ok(!fs.readFileSync(path.join(folder, 'maptiles.bin')).equals(before),
    'the edits change nothing in the map file');
  const downloads = w.freshFolder('downloads');

  await withBrowser(async (browser) => {
    const page = await w.openPage(browser, site.url);
    await w.downloadsTo(page, downloads);
    await w.programTime(page, 1500);
    await w.play(page, editing);
    // A key typed while a box is still to come would be dropped when it
    // closes: each box is awaited before the key that closes it.
    await w.play(page, 'key F7\n');
    await w.saved(page);
    await w.play(page, 'wait 300\nkey Enter\nwait 300\nkey F9\n');
    await page.waitForFunction(() => FS.analyzePath('/atlas/maptiles-tiles.png').exists, { timeout: 30000 });
    await w.play(page, 'wait 300\nkey Enter\nwait 300\n');
    await page.click('#download');
    await w.waitForFile(path.join(downloads, 'maptiles.zip'));
    await page.click('#exports');
    await w.waitForFile(path.join(downloads, 'maptiles-export.zip'), page);
    // Esc typed with the pointer still on the button, off the canvas, and
    // the quit box's QUIT end the editor; the page says what next.
    await w.play(page, 'wait 300\nkey Esc\nwait 1500\nclick 445 331\nwait 1000\n');
    assert.match(await page.$eval('#status', (e) => e.textContent), /ended.*[Rr]eload/);
  });
  const map = w.unzip(path.join(downloads, 'maptiles.zip'), path.join(downloads, 'map'));
  assert.deepEqual(map, ['maptiles.bin', 'maptiles.bmp', 'maptiles.pal']);
  const exported = w.unzip(path.join(downloads, 'maptiles-export.zip'), path.join(downloads, 'export'));
  assert.deepEqual(exported, ['maptiles-tiles.png', 'maptiles.png', 'maptiles.tmx']);
  for (const [dir, names] of [['map', map], ['export', exported]]) {
    for (const name of names) {
      const got = fs.readFileSync(path.join(downloads, dir, name));
      assert.ok(got.equals(fs.readFileSync(path.join(folder, name))), name + ' differs from the replay\'s');
    }
  }
});

test('Download gives the BMP series F8 writes, as the replay runner writes it', async () => {
  // The example map is four pictures; each waits for a key, then the
  // closing box does.
  const slices = ['Screen01.bmp', 'Screen02.bmp', 'Screen03.bmp', 'Screen04.bmp'];
  const folder = w.freshFolder('series');
  w.seedExample(folder);
  w.replay(folder, closeCredits + 'key F8\nkey Enter\n' + 'key Space\n'.repeat(slices.length) + 'key Enter\n');
  assert.deepEqual(fs.readdirSync(folder).filter((n) => /^Screen/.test(n)).sort(), slices);
  const downloads = w.freshFolder('series-downloads');

  await withBrowser(async (browser) => {
    const page = await w.openPage(browser, site.url);
    await w.downloadsTo(page, downloads);
    await w.programTime(page, 1500);
    await w.play(page, closeCredits + 'wait 300\nkey F8\nwait 500\nkey Enter\n');
    for (const name of slices) {
      await page.waitForFunction((n) => FS.analyzePath('/atlas/' + n).exists, { timeout: 30000 }, name);
      await w.play(page, 'wait 300\nkey Space\n');
    }
    await w.play(page, 'wait 500\nkey Enter\nwait 300\n');
    await page.click('#series');
    await w.waitForFile(path.join(downloads, 'maptiles-series.zip'), page);
  });
  const got = w.unzip(path.join(downloads, 'maptiles-series.zip'), path.join(downloads, 'series'));
  assert.deepEqual(got, slices);
  for (const name of got) {
    assert.ok(fs.readFileSync(path.join(downloads, 'series', name)).equals(fs.readFileSync(path.join(folder, name))),
      name + ' differs from the replay\'s');
  }
});

test('Open of a map from the computer shows it', async () => {
  // A map of another name: the example with a cell painted.
  const made = w.freshFolder('made');
  w.seedExample(made);
  w.replay(made, paintAndSave);
  const files = [];
  for (const ext of ['.bin', '.bmp', '.pal']) {
    const file = path.join(made, 'island' + ext);
    fs.copyFileSync(path.join(made, 'maptiles' + ext), file);
    files.push(file);
  }
  const shown = w.freshFolder('island');
  for (const f of files) fs.copyFileSync(f, path.join(shown, path.basename(f)));
  fs.writeFileSync(path.join(shown, 'default.map'), 'island');
  const expected = expectedShot('island', 'wait 1500', shown);

  await withBrowser(async (browser) => {
    const page = await w.openPage(browser, site.url);
    const reloaded = page.waitForNavigation();
    await openFromComputer(page, files);
    await reloaded;
    await w.programTime(page, 1500);
    assert.equal(await page.evaluate(() => AtlasPage.state().mapName), 'island');
    await assertCanvasShows(page, expected, 'the opened map');
  });
});

async function openFromComputer(page, files) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
  await chooser.accept(files);
}

for (const kind of ['tmx', 'tmj']) {
  test('Open of a .' + kind + ' with its picture imports it as the command line does', async () => {
    // The example exported by the Linux command line, then imported by it.
    const source = w.freshFolder(kind);
    w.seedExample(source);
    w.commandLine(source, 'export', '--map', 'maptiles', 'ex.' + kind);
    const tiled = ['ex.' + kind, 'ex-tiles.png'].map((n) => path.join(source, n));
    const native = w.freshFolder(kind + '-native');
    for (const f of tiled) fs.copyFileSync(f, path.join(native, path.basename(f)));
    w.commandLine(native, 'import', '--map', 'ex', '--force', 'ex.' + kind);
    fs.writeFileSync(path.join(native, 'default.map'), 'ex');
    const expected = expectedShot(kind + '-shot', 'wait 1500', native);
    const downloads = w.freshFolder(kind + '-downloads');

    await withBrowser(async (browser) => {
      const page = await w.openPage(browser, site.url);
      await w.downloadsTo(page, downloads);
      const reloaded = page.waitForNavigation({ timeout: 30000 });
      await openFromComputer(page, tiled);
      await reloaded;
      await w.programTime(page, 1500);
      assert.equal(await page.evaluate(() => AtlasPage.state().mapName), 'ex');
      await assertCanvasShows(page, expected, 'the imported map');
      await page.click('#download');
      await w.waitForFile(path.join(downloads, 'ex.zip'), page);
      assert.deepEqual(page.errors, []);
    });
    const got = w.unzip(path.join(downloads, 'ex.zip'), path.join(downloads, 'map'));
    assert.deepEqual(got, ['ex.bin', 'ex.bmp', 'ex.pal']);
    for (const name of got) {
      assert.ok(fs.readFileSync(path.join(downloads, 'map', name)).equals(fs.readFileSync(path.join(native, name))),
        name + ' differs from the command line\'s import');
    }
  });
}

test('a .tmx the import refuses shows why on the page', async () => {
  const source = w.freshFolder('tmx-bad');
  w.seedExample(source);
  w.commandLine(source, 'export', '--map', 'maptiles', 'lone.tmx');
  const whole = fs.readFileSync(path.join(source, 'lone.tmx'));
  fs.writeFileSync(path.join(source, 'cut.tmx'), whole.subarray(0, whole.length >> 1));
  const cases = [
    { files: ['lone.tmx'], reason: /lone-tiles\.png/ },
    { files: ['cut.tmx', 'lone-tiles.png'], reason: /not a complete TMX/ },
  ];
  await withBrowser(async (browser) => {
    for (const c of cases) {
      const page = await w.openPage(browser, site.url);
      const reloaded = page.waitForNavigation();
      await openFromComputer(page, c.files.map((n) => path.join(source, n)));
      await reloaded;
      await page.waitForFunction(() => /failed/.test(document.getElementById('status').textContent),
        { timeout: 30000 });
      const status = await page.$eval('#status', (e) => e.textContent);
      assert.match(status, new RegExp('Import of ' + c.files[0] + ' failed: '));
      assert.match(status, c.reason);
      await page.close();
    }
  });
});

test('without storage a save fails with the program\'s box and the map stays unsaved', async () => {
  await withBrowser(async (browser) => {
    const page = await browser.newPage();
    // As a private window that refuses IndexedDB.
    await page.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = () => { throw new DOMException('refused', 'SecurityError'); };
    });
    await page.goto(site.url);
    await w.programTime(page, 1500);
    assert.match(await page.$eval('#status', (e) => e.textContent), /keeps no files/);
    await w.play(page, closeCredits + 'click 60 300\nwait 300\n');
    const edited = await w.canvasPixels(page);
    await w.play(page, 'key F7\nwait 500\n');
    assert.notEqual(w.difference(await w.canvasPixels(page), edited).count, 0, 'F7 showed no box');
    await w.play(page, 'key Enter\nwait 500\n');
    assert.equal(await page.evaluate(() => AtlasPage.state().unsaved), true);
  });
});

// What the page's folder holds at any depth: path -> the file's text, or
// null for a folder.
function storedTree(page) {
  return page.evaluate(() => {
    const tree = {};
    const walk = (dir) => {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const p = dir + '/' + name;
        const isFolder = FS.isDir(FS.stat(p).mode);
        if (p.split('/').length > 3 || isFolder) tree[p] = isFolder ? null : FS.readFile(p, { encoding: 'utf8' });
        if (isFolder) walk(p);
      }
    };
    walk('/atlas');
    return tree;
  });
}

test('folders inside the working folder are kept as its files are', async () => {
  await withBrowser(async (browser) => {
    const page = await w.openPage(browser, site.url);
    const made = {
      '/atlas/series': null,
      '/atlas/series/old': null,
      '/atlas/series/old/Screen01.bmp': 'one',
      '/atlas/series/Screen02.bmp': 'two',
      '/atlas/empty': null,
      '/atlas/gone': null,
      '/atlas/gone/x.txt': 'x',
    };
    const store = (tree) => page.evaluate(async (t) => {
      for (const p of Object.keys(t)) {
        if (t[p] === null) FS.mkdir(p);
        else FS.writeFile(p, t[p]);
      }
      return Module.atlasStoreFolder();
    }, tree);
    assert.equal(await store(made), '');
    await page.reload();
    await w.startOf(page);
    assert.deepEqual(await storedTree(page), made);

    // A folder removed and one renamed are stored so, with what they held.
    assert.equal(await page.evaluate(() => {
      FS.unlink('/atlas/gone/x.txt');
      FS.rmdir('/atlas/gone');
      FS.rename('/atlas/series/old', '/atlas/series/older');
      return Module.atlasStoreFolder();
    }), '');
    await page.reload();
    await w.startOf(page);
    assert.deepEqual(await storedTree(page), {
      '/atlas/series': null,
      '/atlas/series/older': null,
      '/atlas/series/older/Screen01.bmp': 'one',
      '/atlas/series/Screen02.bmp': 'two',
      '/atlas/empty': null,
    });
  });
});

test('F11 shows the canvas alone on the screen by whole steps; F11 or Esc ends it', async () => {
  const quitBox = expectedShot('quit-box', closeCredits + 'wait 300\nkey Esc\nwait 500');
  await withBrowser(async (browser) => {
    const page = await w.openPage(browser, site.url);
    // Room for the canvas twice over on the screen, not in the window below
    // the page's bar.
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: 1700, height: 1210, deviceScaleFactor: 1,
      mobile: false, screenWidth: 1700, screenHeight: 1210 });
    await w.programTime(page, 1500);
    await w.play(page, closeCredits + 'wait 300\n');
    const view = () => page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      const full = document.fullscreenElement;
      return { full: full && full.id, width: r.width, height: r.height, focus: document.activeElement.id };
    });
    const windowed = { full: null, width: 800, height: 600, focus: 'canvas' };
    assert.deepEqual(await view(), windowed);
    const picture = await w.canvasPixels(page);
    for (const leave of ['F11', 'Escape']) {
      await page.keyboard.press('F11');
      await page.waitForFunction(() => document.fullscreenElement, { timeout: 10000 });
      await w.pause(300);
      assert.deepEqual(await view(), { full: 'screen', width: 1600, height: 1200, focus: 'canvas' });
      await page.keyboard.press(leave);
      await page.waitForFunction(() => !document.fullscreenElement, { timeout: 10000 });
      await w.pause(300);
      assert.deepEqual(await view(), windowed);
      // Neither key was the editor's: the same picture, no quit box.
      await assertCanvasShows(page, picture, 'after F11 and ' + leave);
    }
    // Back in the window the editor has the keys: Esc is its own again.
    await w.play(page, 'key Esc\nwait 500\n');
    await assertCanvasShows(page, quitBox, 'Esc after full screen');
  });
});

test('a full storage fails the save with the program\'s box and keeps the old set', async () => {
  const names = ['maptiles.bin', 'maptiles.bmp', 'maptiles.pal'];
  const savedBox = expectedShot('saved-box', closeCredits + 'click 60 300\nwait 300\nkey F7\nwait 500');
  // What the seeded example takes in the store, as the browser counts it.
  const seeded = await withBrowser(async (browser) => {
    const page = await w.openPage(browser, site.url);
    const cdp = await page.createCDPSession();
    return (await cdp.send('Storage.getUsageAndQuota', { origin: new URL(site.url).origin })).usage;
  });
  await withBrowser(async (browser) => {
    // Room for the example, not for a save beside it; the store takes the
    // quota when the browser first opens it.
    const page = await browser.newPage();
    const cdp = await page.createCDPSession();
    await cdp.send('Storage.overrideQuotaForOrigin',
      { origin: new URL(site.url).origin, quotaSize: Math.round(seeded * 1.25) });
    await page.goto(site.url);
    await w.programTime(page, 1500);
    await w.play(page, closeCredits + 'click 60 300\nwait 300\n');
    const edited = await w.canvasPixels(page);
    await w.play(page, 'key F7\nwait 500\n');
    const box = await w.canvasPixels(page);
    assert.notEqual(w.difference(box, edited).count, 0, 'F7 showed no box');
    assert.notEqual(w.difference(box, savedBox).count, 0, 'F7 said the map was saved');
    await w.play(page, 'key Enter\nwait 500\n');
    assert.equal(await page.evaluate(() => AtlasPage.state().unsaved), true);
    await assertCanvasShows(page, edited, 'the map after the failed save');

    page.on('dialog', (d) => d.accept());
    await page.reload();
    await w.programTime(page, 1500);
    for (const n of names) {
      assert.ok((await folderFile(page, n)).equals(fs.readFileSync(path.join(w.examples, n))),
        n + ' is not the old one after the failed save');
    }
  });
});
