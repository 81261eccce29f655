// What the page journeys share: the page served on 127.0.0.1, Debian's
// Chromium with a fresh profile, the replay runner for the expected files,
// and readers for the pictures and archives both sides make.
'use strict';

const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '..', '..');
const webDir = process.env.ATLAS_WEB_DIR || path.join(root, 'build-web');
const replayBinary = process.env.ATLAS_REPLAY || path.join(root, 'build', 'orbelin-replay');
const examples = path.join(root, 'examples');

function freshFolder(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'atlas-web-' + name + '-'));
}

// python3 -m http.server on a port the system picks; resolves to its address.
function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
      '--directory', webDir], { stdio: ['ignore', 'pipe', 'pipe'] });
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = /port (\d+)/.exec(seen);
      if (m) resolve({ url: 'http://127.0.0.1:' + m[1] + '/', stop: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error('http.server ended with ' + code)));
  });
}

function onPath(program) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, program);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch (e) { /* next */ }
  }
  throw new Error(program + ' is not on PATH (scripts/install-deps web installs it)');
}

// Chromium, headless, with a profile of its own that nothing else has used.
async function launch() {
  const profile = freshFolder('profile');
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: onPath('chromium'), userDataDir: profile, args,
    defaultViewport: { width: 1000, height: 720 },
  });
  return { browser, profile };
}

// The page at url, once the program runs; start: the page's clock then.
async function openPage(browser, url) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(url);
  await startOf(page);
  return page;
}

async function startOf(page) {
  await page.waitForFunction(() => window.AtlasPage && AtlasPage.state().startedAt > 0,
    { timeout: 30000 });
  return page.evaluate(() => AtlasPage.state().startedAt);
}

// Waits until ms have passed on the page's clock since the program started.
async function programTime(page, ms) {
  const start = await startOf(page);
  await page.waitForFunction((t) => performance.now() >= t, { timeout: 60000, polling: 20 },
    start + ms);
}

function seedExample(folder) {
  for (const f of fs.readdirSync(examples)) fs.copyFileSync(path.join(examples, f), path.join(folder, f));
}

// Runs program with args in folder; fails on a non-zero status.
function runIn(folder, program, args) {
  const run = spawnSync(program, args, { cwd: folder, encoding: 'utf8', timeout: 120000 });
  if (run.status !== 0) {
    throw new Error(path.basename(program) + ': status ' + run.status + ' ' + run.stdout + run.stderr);
  }
}

// Runs the replay runner on script in folder.
function replay(folder, script) {
  fs.writeFileSync(path.join(folder, 'script.txt'), script);
  runIn(folder, replayBinary, ['script.txt']);
}

// The Linux editor's command line (export, import) in folder.
function commandLine(folder, ...args) {
  runIn(folder, path.join(path.dirname(replayBinary), 'orbelin-atlas'), args);
}

// An 8-bit BMP's pixels as the window shows them: the file stores each 6-bit
// colour value v as round(v * 4.05) (in single precision); the window
// shows (v << 2) | (v >> 4).
function readShot(file) {
  const b = fs.readFileSync(file);
  const dataAt = b.readUInt32LE(10);
  const width = b.readInt32LE(18);
  const height = b.readInt32LE(22);
  if (b.readUInt16LE(28) !== 8) throw new Error(file + ' is not an 8-bit BMP');
  const paletteAt = 14 + b.readUInt32LE(14);
  const stored = new Map();
  const factor = Math.fround(4.05);
  for (let v = 0; v < 64; v++) stored.set(Math.min(255, Math.round(v * factor)), (v << 2) | (v >> 4));
  const shown = (byte) => {
    if (!stored.has(byte)) throw new Error(file + ': ' + byte + ' is no stored 6-bit colour');
    return stored.get(byte);
  };
  const rgb = Buffer.alloc(width * Math.abs(height) * 3);
  const rowBytes = Math.ceil(width / 4) * 4;
  for (let y = 0; y < Math.abs(height); y++) {
    const row = height > 0 ? Math.abs(height) - 1 - y : y;
    for (let x = 0; x < width; x++) {
      const index = b[dataAt + row * rowBytes + x];
      const p = paletteAt + 4 * index;
      const out = (y * width + x) * 3;
      rgb[out] = shown(b[p + 2]);
      rgb[out + 1] = shown(b[p + 1]);
      rgb[out + 2] = shown(b[p]);
    }
  }
  return { width, height: Math.abs(height), rgb };
}

// The canvas as red, green, blue bytes.
async function canvasPixels(page) {
  const data = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
    return { width: c.width, height: c.height, bytes: btoa(s) };
  });
  return { width: data.width, height: data.height, rgb: Buffer.from(data.bytes, 'base64') };
}

// How many pixels differ, and the first of them, for a message.
function difference(a, b) {
  if (a.width !== b.width || a.height !== b.height) {
    return { count: Infinity, first: a.width + 'x' + a.height + ' against ' + b.width + 'x' + b.height };
  }
  let count = 0;
  let first = '';
  for (let i = 0; i < a.rgb.length; i += 3) {
    if (a.rgb[i] !== b.rgb[i] || a.rgb[i + 1] !== b.rgb[i + 1] || a.rgb[i + 2] !== b.rgb[i + 2]) {
      if (!count) first = 'at ' + ((i / 3) % a.width) + ',' + Math.floor(i / 3 / a.width);
      count++;
    }
  }
  return { count, first };
}

// Screen pixel (x, y) of the 800 x 600 picture in page coordinates.
async function screenPoint(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, scale: b.width / 800 };
  });
  return { x: r.left + (x + 0.5) * r.scale, y: r.top + (y + 0.5) * r.scale };
}

// Plays a replay script's commands on the page, as a user would.
const keyNames = { Esc: 'Escape', Enter: 'Enter', Tab: 'Tab', Space: 'Space', Backspace: 'Backspace',
  Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', PgUp: 'PageUp',
  PgDn: 'PageDown', Home: 'Home', End: 'End', F5: 'F5', F6: 'F6', F7: 'F7', F8: 'F8', F9: 'F9' };

async function play(page, script) {
  for (const line of script.split('\n')) {
    const words = line.trim().split(/\s+/);
    if (!words[0] || words[0].startsWith('#')) continue;
    if (words[0] === 'click') {
      const p = await screenPoint(page, Number(words[1]), Number(words[2]));
      await page.mouse.move(p.x, p.y);
      await pause(60);
      await page.mouse.down({ button: words[3] || 'left' });
      await pause(60);
      await page.mouse.up({ button: words[3] || 'left' });
      await pause(60);
    } else if (words[0] === 'key' && /^([1-9]|1[0-9]|2[0-6])$/.test(words[1])) {
      // The program's codes 1..26 are Ctrl with a letter.
      await page.keyboard.down('Control');
      await page.keyboard.press(String.fromCharCode(96 + Number(words[1])));
      await page.keyboard.up('Control');
      await pause(60);
    } else if (words[0] === 'key') {
      await page.keyboard.press(keyNames[words[1]] || words[1]);
      await pause(60);
    } else if (words[0] === 'ctrl') {
      await (words[1] === 'down' ? page.keyboard.down('Control') : page.keyboard.up('Control'));
      await pause(60);
    } else if (words[0] === 'wait') {
      await pause(Number(words[1]));
    } else {
      throw new Error('play: no page form of "' + line + '"');
    }
  }
}

function pause(ms) { return new Promise((r) => setTimeout(r, ms)); }

// Waits until the page's title says the map has no unsaved changes.
function saved(page) {
  return page.waitForFunction(() => AtlasPage.state().running && !AtlasPage.state().unsaved &&
    /^Orbelin Atlas - /.test(document.title), { timeout: 30000 });
}

// Downloads land in folder.
async function downloadsTo(page, folder) {
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
}

// page: the page whose status line tells why, when nothing comes.
async function waitForFile(file, page) {
  for (let i = 0; i < 200; i++) {
    if (fs.existsSync(file) && !fs.existsSync(file + '.crdownload')) return;
    await pause(50);
  }
  const status = page ? ' (the page says: ' + await page.$eval('#status', (e) => e.textContent) + ')' : '';
  throw new Error('no download ' + file + status);
}

// Unpacks a zip with Python's own reader, so the archive is checked by a
// reader other than the page's writer.
function unzip(archive, folder) {
  fs.mkdirSync(folder, { recursive: true });
  const run = spawnSync('python3', ['-m', 'zipfile', '-e', archive, folder], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error('unzip ' + archive + ': ' + run.stderr);
  return fs.readdirSync(folder).sort();
}

module.exports = { examples, freshFolder, serve, launch, openPage, startOf, programTime,
  seedExample, replay, commandLine, readShot, canvasPixels, difference, screenPoint, play, pause, saved,
  downloadsTo, waitForFile, unzip };
