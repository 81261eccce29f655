// The page around the editor: runs inside the program's JavaScript (linked
// with --pre-js), so it reaches the program's file system (FS). Emscripten's
// minifier here knows no destructuring in loops: none is used.
//
// The working folder (/atlas), its files and folders at any depth, is kept
// in IndexedDB: storeFolder() puts all that changed in it since the last call
// into the store in one transaction, which the browser completes whole or not
// at all; the program calls it at every step its file-system seam makes
// durable (web/fs_web.cpp). One tab at a time opens the folder: two copies of
// it in memory would overwrite each other's saves.

var AtlasPage = (function () {
  const folder = '/atlas';
  const dbName = 'orbelin-atlas';
  const storeName = 'files';
  const mapFiles = ['.bin', '.bmp', '.pal'];
  const exportFiles = ['.png', '.tmx', '-tiles.png'];
  // A plain file name of the folder: what the program's names can be.
  const plainName = /^[A-Za-z0-9_][A-Za-z0-9_.-]*$/;

  let db = null;            // the store; null when the browser refused it
  let refusal = '';         // then why, as a save's failure shows it
  const stored = new Map(); // name -> what the stored version looked like
  let chain = Promise.resolve();
  let mapName = 'maptiles';
  let unsaved = false;
  let running = false;
  let leaving = false;      // the page reloads itself: no question
  let audio = null;
  let wake = null;          // ends the program's wait early
  let importing = null;     // the import the page runs instead of the editor
  let startedAt = 0;        // the page's clock when the program started
  const messages = [];      // what the program wrote to standard error

  function $(id) { return document.getElementById(id); }
  function say(text) { $('status').textContent = text; }

  // --- the store ---------------------------------------------------------------
  function openStore() {
    return new Promise((resolve, reject) => {
      let req;
      try {
        req = indexedDB.open(dbName, 1);
      } catch (e) {
        reject(e);
        return;
      }
      req.onupgradeneeded = () => req.result.createObjectStore(storeName);
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
      req.onblocked = () => reject(new Error('blocked'));
    });
  }

  function signature(st) {
    return FS.isDir(st.mode) ? 'folder:' + st.ino : st.ino + ':' + st.mtime.getTime() + ':' + st.size;
  }

  // The plain files and folders of the folder, at any depth, by their path
  // in it ('maps/island.bin'): a folder comes before what it holds.
  function folderEntries(under = '', entries = new Map()) {
    for (const name of FS.readdir(folder + under)) {
      if (name === '.' || name === '..') continue;
      const key = under ? under.slice(1) + '/' + name : name;
      const st = FS.lstat(folder + '/' + key);
      if (FS.isFile(st.mode)) entries.set(key, st);
      if (FS.isDir(st.mode)) {
        entries.set(key, st);
        folderEntries('/' + key, entries);
      }
    }
    return entries;
  }

  // The files at the top of the folder, where the maps are.
  function folderFiles() {
    const files = new Map();
    folderEntries().forEach((st, key) => { if (FS.isFile(st.mode) && !key.includes('/')) files.set(key, st); });
    return files;
  }

  function makeFolders(path) {
    let at = '';
    for (const part of path.split('/')) {
      at += '/' + part;
      if (!FS.analyzePath(folder + at).exists) FS.mkdir(folder + at);
    }
  }

  function loadStored() {
    return new Promise((resolve, reject) => {
      const tx = db.transaction(storeName, 'readonly');
      const req = tx.objectStore(storeName).openCursor();
      req.onsuccess = () => {
        const cursor = req.result;
        if (!cursor) return;
        const key = cursor.key;
        const path = folder + '/' + key;
        if (key.includes('/')) makeFolders(key.slice(0, key.lastIndexOf('/')));
        if (cursor.value.folder) makeFolders(key);
        else FS.writeFile(path, cursor.value.data);
        stored.set(key, signature(FS.stat(path)));
        cursor.continue();
      };
      tx.oncomplete = () => resolve();
      tx.onabort = () => reject(tx.error);
    });
  }

  function failureText(error) {
    const name = (error && error.name) || String(error);
    if (name === 'QuotaExceededError') return "the browser's storage for this page is full";
    return 'the browser did not keep the files (' + name + ')';
  }

  function storeChanges() {
    if (!db) return Promise.resolve(refusal);
    const entries = folderEntries();
    const puts = [];
    const removals = [];
    entries.forEach((st, name) => {
      if (stored.get(name) !== signature(st)) puts.push({ name, sig: signature(st), isFolder: FS.isDir(st.mode) });
    });
    for (const name of stored.keys()) if (!entries.has(name)) removals.push(name);
    if (!puts.length && !removals.length) return Promise.resolve('');
    return new Promise((resolve) => {
      let tx;
      try {
        tx = db.transaction(storeName, 'readwrite', { durability: 'strict' });
        const store = tx.objectStore(storeName);
        for (const p of puts) {
          store.put(p.isFolder ? { folder: true } : { data: FS.readFile(folder + '/' + p.name) }, p.name);
        }
        for (const name of removals) store.delete(name);
      } catch (e) {
        if (tx) tx.abort();
        resolve(failureText(e));
        return;
      }
      tx.oncomplete = () => {
        for (const p of puts) stored.set(p.name, p.sig);
        for (const name of removals) stored.delete(name);
        resolve('');
      };
      tx.onabort = () => resolve(failureText(tx.error));
    });
  }

  // '' when all is stored, else why not; one store at a time, in order.
  function storeFolder() {
    const done = chain.then(storeChanges);
    chain = done.catch(() => {});
    return done;
  }

  // --- start -------------------------------------------------------------------
  // True when this tab holds the folder (or the browser has no such locks).
  function holdFolder() {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise((resolve) => {
      navigator.locks.request('orbelin-atlas-folder', { ifAvailable: true }, (lock) => {
        resolve(lock !== null);
        // Held while the page lives.
        return lock ? new Promise(() => {}) : undefined;
      });
    });
  }

  function seed() {
    if (folderFiles().size && [...folderFiles().keys()].some((n) => /\.bin$/i.test(n))) return;
    for (const name of FS.readdir('/seed')) {
      if (name === '.' || name === '..' || folderFiles().has(name)) continue;
      FS.writeFile(folder + '/' + name, FS.readFile('/seed/' + name));
    }
  }

  async function start() {
    FS.mkdir(folder);
    FS.chdir(folder);
    if (!(await holdFolder())) {
      say('The editor is open in another tab of this browser: use that one, or close it and reload this page.');
      return;
    }
    try {
      db = await openStore();
      await loadStored();
    } catch (e) {
      db = null;
      refusal = 'the browser keeps no files for this page (' + ((e && e.name) || e) + ')';
      say('This browser keeps no files for this page (a private window?): saving will fail.');
    }
    seed();
    await storeFolder();
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    const pending = sessionStorage.getItem('atlas-import');
    sessionStorage.removeItem('atlas-import');
    running = true;
    startedAt = performance.now();
    $('canvas').focus();
    if (pending) {
      importTmx(JSON.parse(pending));
      return;
    }
    // A reload goes on with the map this tab worked on; a new tab starts on
    // the one default.map names.
    const current = sessionStorage.getItem('atlas-map');
    callMain(current && folderFiles().has(current + '.bin') ? [current + '.bin'] : []);
  }

  // --- the program's side ------------------------------------------------------
  // The program waits for input or for ms, whichever comes first.
  function wait(ms) {
    return new Promise((resolve) => {
      const timer = setTimeout(done, ms);
      function done() {
        clearTimeout(timer);
        wake = null;
        resolve();
      }
      wake = done;
    });
  }

  // After the event has reached SDL's own listeners, so the program finds it.
  function woken() {
    if (wake) setTimeout(wake, 0);
  }

  function onTitle(title) {
    // The program's title: "Orbelin Atlas - NAME", " *" after it while unsaved.
    document.title = title;
    const m = /^Orbelin Atlas - (.*?)( \*)?$/.exec(title);
    if (!m) return;
    mapName = m[1];
    unsaved = !!m[2];
    sessionStorage.setItem('atlas-map', mapName);
    $('map').textContent = mapName + (unsaved ? ' (unsaved changes)' : '');
  }

  function beep() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    if (!audio) audio = new Context();
    const t = audio.currentTime;
    const tone = audio.createOscillator();
    const level = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 880;
    level.gain.setValueAtTime(0, t);
    level.gain.linearRampToValueAtTime(0.08, t + 0.01);
    level.gain.setValueAtTime(0.08, t + 0.115);
    level.gain.linearRampToValueAtTime(0, t + 0.125);
    tone.connect(level).connect(audio.destination);
    tone.start(t);
    tone.stop(t + 0.13);
  }

  function onExit(status) {
    if (importing) {
      imported(status);
      return;
    }
    running = false;
    say('The editor has ended' + (status ? ' (status ' + status + ')' : '') +
        '. Reload the page to start it again.');
  }

  // The editor's screen closed: Quit, or a fault it tells of.
  function onClosed() {
    running = false;
    say('The editor has ended. Reload the page to start it again.');
  }

  function onOutput(text) {
    console.log(text);
    say(text);
  }

  function onError(text) {
    console.warn(text);
    messages.push(text);
  }

  function reloadPage() {
    leaving = true;
    location.reload();
  }

  // --- Open --------------------------------------------------------------------
  function baseOf(name) { return name.replace(/(-tiles)?\.[^.]*$/, ''); }

  async function openFiles(list) {
    const files = [...list].filter((f) => plainName.test(f.name));
    const bin = files.find((f) => /\.bin$/i.test(f.name));
    const tmx = files.find((f) => /\.(tmx|tmj)$/i.test(f.name));
    if (!bin && !tmx) {
      say('Open takes a map\'s .bin, .bmp and .pal, or a Tiled map (.tmx or .tmj) with its picture.');
      return;
    }
    const name = baseOf((bin || tmx).name);
    const taken = folderFiles();
    if (unsaved && !confirm('The map ' + mapName + ' has unsaved changes. Open ' + name + ' all the same?')) return;
    if (mapFiles.some((e) => taken.has(name + e)) &&
        !confirm('The browser already keeps a map ' + name + '. Replace it?')) return;
    for (const f of files) {
      FS.writeFile(folder + '/' + f.name, new Uint8Array(await f.arrayBuffer()));
    }
    if (tmx) {
      sessionStorage.setItem('atlas-import', JSON.stringify({ map: name, file: tmx.name }));
    } else {
      sessionStorage.setItem('atlas-map', name);
    }
    const failed = await storeFolder();
    if (failed) {
      say('Open failed: ' + failed + '.');
      return;
    }
    reloadPage();
  }

  // The command line's import makes the map's files; the editor starts on
  // it at the next load.
  function importTmx(request) {
    say('Importing ' + request.file + ' ...');
    importing = request;
    messages.length = 0;
    callMain(['import', '--map', request.map, '--force', request.file]);
    // An import that stored files waited for the browser on the way: its
    // status then comes from its last return, which Module.onExit never sees.
    if (Asyncify.currData) {
      Asyncify.whenDone().then(imported, (e) => imported(e && typeof e.status === 'number' ? e.status : 1));
    }
  }

  function imported(status) {
    if (!importing) return;
    const request = importing;
    importing = null;
    running = false;
    if (status !== 0) {
      say('Import of ' + request.file + ' failed: ' + messages.join(' ') + ' Reload the page to go on.');
      return;
    }
    sessionStorage.setItem('atlas-map', request.map);
    reloadPage();
  }

  // --- Download ----------------------------------------------------------------
  const crcTable = (() => {
    const t = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      t[n] = c >>> 0;
    }
    return t;
  })();

  function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; i++) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }

  // A zip archive of [name, bytes] pairs, stored without compression.
  function zip(entries) {
    const parts = [];
    const central = [];
    let offset = 0;
    for (const e of entries) {
      const name = e[0];
      const data = e[1];
      const nameBytes = new TextEncoder().encode(name);
      const crc = crc32(data);
      const local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, 0x04034b50, true);
      local.setUint16(4, 10, true);
      local.setUint32(14, crc, true);
      local.setUint32(18, data.length, true);
      local.setUint32(22, data.length, true);
      local.setUint16(26, nameBytes.length, true);
      const entry = new DataView(new ArrayBuffer(46));
      entry.setUint32(0, 0x02014b50, true);
      entry.setUint16(4, 20, true);
      entry.setUint16(6, 10, true);
      entry.setUint32(16, crc, true);
      entry.setUint32(20, data.length, true);
      entry.setUint32(24, data.length, true);
      entry.setUint16(28, nameBytes.length, true);
      entry.setUint32(42, offset, true);
      parts.push(local, nameBytes, data);
      central.push(entry, nameBytes);
      offset += 30 + nameBytes.length + data.length;
    }
    const size = central.reduce((n, p) => n + p.byteLength, 0);
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true);
    end.setUint16(8, entries.length, true);
    end.setUint16(10, entries.length, true);
    end.setUint32(12, size, true);
    end.setUint32(16, offset, true);
    return new Blob([...parts, ...central, end], { type: 'application/zip' });
  }

  function offer(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }

  // What F8 last wrote: Screen01.bmp, Screen02.bmp, ...
  const seriesFile = /^Screen\d+\.bmp$/;

  function present(suffixes) {
    const files = folderFiles();
    return suffixes.map((s) => mapName + s).filter((n) => files.has(n))
        .map((n) => [n, FS.readFile(folder + '/' + n)]);
  }

  function downloadMap() {
    const entries = present(mapFiles);
    if (!entries.length) {
      say('The map ' + mapName + ' has no files yet: save it (F7) first.');
      return;
    }
    offer(zip(entries), mapName + '.zip');
    say(unsaved ? 'Downloaded ' + mapName + '.zip as last saved: press F7 first to include the changes.'
                : 'Downloaded ' + mapName + '.zip.');
  }

  function downloadExports() {
    const entries = present(exportFiles);
    if (!entries.length) {
      say('No PNG or TMX export of ' + mapName + ' yet: press F9 in the editor first.');
      return;
    }
    offer(zip(entries), mapName + '-export.zip');
    say('Downloaded ' + mapName + '-export.zip (' + entries.map((e) => e[0]).join(', ') + ').');
  }

  function downloadSeries() {
    const names = [...folderFiles().keys()].filter((n) => seriesFile.test(n)).sort();
    if (!names.length) {
      say('No BMP series yet: press F8 in the editor first.');
      return;
    }
    offer(zip(names.map((n) => [n, FS.readFile(folder + '/' + n)])), mapName + '-series.zip');
    say('Downloaded ' + mapName + '-series.zip (' + names.length + (names.length === 1 ? ' picture).' : ' pictures).'));
  }

  // --- the page ----------------------------------------------------------------
  // The canvas by whole steps: in the window below the bar, or alone on the
  // screen in full screen.
  function fit() {
    const canvas = $('canvas');
    const full = document.fullscreenElement === $('screen');
    const w = full ? $('screen').clientWidth : innerWidth;
    const h = full ? $('screen').clientHeight : innerHeight - $('bar').getBoundingClientRect().height - 8;
    const n = Math.max(1, Math.floor(Math.min(w / 800, h / 600)));
    canvas.style.width = 800 * n + 'px';
    canvas.style.height = 600 * n + 'px';
  }

  // Keys the browser would act on that SDL lets through.
  const keptKeys = new Set(['PageUp', 'PageDown', 'Home', 'End', 'Escape', 'Enter']);

  // F11 is the page's: a browser lets only a page's own key handler enter
  // full screen. Esc in full screen leaves it, as browsers do, and is not the
  // editor's Esc: its quit box would greet the user back in the window.
  function fullScreenKey(e) {
    if (e.target !== $('canvas')) return;
    const full = !!document.fullscreenElement;
    if (e.key !== 'F11' && !(full && e.key === 'Escape')) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    if (e.type !== 'keydown' || e.repeat) return;
    if (full) document.exitFullscreen().catch(() => {});
    else $('screen').requestFullscreen().catch((err) => say('No full screen: ' + err.message));
  }

  function wirePage() {
    const canvas = $('canvas');
    canvas.addEventListener('mousedown', () => canvas.focus());
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    canvas.addEventListener('keydown', (e) => { if (keptKeys.has(e.key)) e.preventDefault(); });
    $('open').addEventListener('click', () => $('pick').click());
    $('pick').addEventListener('change', (e) => {
      openFiles(e.target.files).catch((err) => say('Open failed: ' + err));
      e.target.value = '';
    });
    // After a button the keys go on reaching the editor.
    $('download').addEventListener('click', () => { downloadMap(); canvas.focus(); });
    $('exports').addEventListener('click', () => { downloadExports(); canvas.focus(); });
    $('series').addEventListener('click', () => { downloadSeries(); canvas.focus(); });
    addEventListener('resize', fit);
    for (const type of ['keydown', 'keyup']) addEventListener(type, fullScreenKey, { capture: true });
    document.addEventListener('fullscreenchange', () => {
      fit();
      canvas.focus();
    });
    for (const type of ['keydown', 'keyup', 'keypress', 'mousemove', 'mousedown', 'mouseup', 'wheel',
      'mouseenter', 'mouseleave', 'focus', 'blur']) {
      addEventListener(type, woken, { capture: true, passive: true });
    }
    addEventListener('beforeunload', (e) => {
      if (running && unsaved && !leaving) {
        e.preventDefault();
        e.returnValue = '';
      }
    });
    fit();
  }

  return { start, storeFolder, wait, onTitle, beep, onExit, onClosed, onOutput, onError, wirePage, openFiles,
           downloadMap, downloadExports, downloadSeries, zip,
           state: () => ({ mapName, unsaved, running, startedAt }) };
})();

Module.canvas = document.getElementById('canvas');
Module.noInitialRun = true;
Module.atlasStoreFolder = AtlasPage.storeFolder;
Module.atlasWait = AtlasPage.wait;
Module.atlasTitle = AtlasPage.onTitle;
Module.atlasBeep = AtlasPage.beep;
Module.atlasClosed = AtlasPage.onClosed;
Module.onExit = AtlasPage.onExit;
Module.print = AtlasPage.onOutput;
Module.printErr = AtlasPage.onError;
Module.onAbort = (what) => {
  document.getElementById('status').textContent = 'The editor stopped: ' + what + '. Reload the page to start it again.';
};
Module.onRuntimeInitialized = () => {
  AtlasPage.wirePage();
  AtlasPage.start().catch((e) => {
    document.getElementById('status').textContent = 'The editor could not start: ' + e;
  });
};
