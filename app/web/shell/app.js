// The page's loader: checks for WebGL 2, shows the download's progress, mounts the saved data
// folder from IndexedDB before the game starts and writes it back when the game asks, and
// registers the service worker that lets the game start offline.
'use strict';

(function () {
  const loading = document.getElementById('loading');
  const fill = document.getElementById('loading-fill');
  const loadingText = document.getElementById('loading-text');
  const message = document.getElementById('message');
  const notice = document.getElementById('notice');
  const canvas = document.getElementById('canvas');

  function showMessage(text) {
    loading.hidden = true;
    message.textContent = text;
    message.hidden = false;
  }

  const probe = document.createElement('canvas').getContext('webgl2');
  if (!probe) {
    showMessage('Slicework needs WebGL 2, which this browser does not offer (or has switched off). ' +
      'Try a current Chrome, Firefox, Edge or Safari, or turn on hardware acceleration in the ' +
      'browser\'s settings.');
    return;
  }

  // Progress over both downloads: the .wasm (fetched here) and the data file (by the loader).
  const parts = { wasm: [0, 0], data: [0, 0] };
  function progress(part, done, total) {
    parts[part] = [done, total];
    const d = parts.wasm[0] + parts.data[0];
    const t = parts.wasm[1] + parts.data[1];
    const share = t > 0 ? Math.min(1, d / t) : 0;
    fill.style.width = (share * 100).toFixed(1) + '%';
    loading.setAttribute('aria-valuenow', String(Math.round(share * 100)));
  }

  // Storage: one notice when progress cannot be kept; play goes on regardless.
  function storageFailed(why) {
    storage.available = false;
    console.warn('slicework: saving failed:', why);
    if (storage.notices > 0) return;
    storage.notices++;
    notice.textContent = 'Progress is not being saved: this browser refused storage or it is ' +
      'full. You can play on, but the factory will be lost when the tab closes.';
    notice.hidden = false;
    setTimeout(() => { notice.hidden = true; }, 12000);
  }
  const storage = {
    available: true,
    busy: false,
    pending: false,
    syncs: 0,
    notices: 0,
    sync() {
      if (!storage.available) return;
      if (storage.busy) { storage.pending = true; return; }
      storage.busy = true;
      Module.FS.syncfs(false, (err) => {
        storage.busy = false;
        storage.syncs++;
        if (err) { storageFailed(err); return; }
        if (storage.pending) { storage.pending = false; storage.sync(); }
      });
    },
  };

  function mountStore() {
    const FS = Module.FS;
    FS.mkdir('/data');
    try {
      if (!window.indexedDB) throw new Error('no IndexedDB');
      FS.mount(Module.IDBFS || IDBFS, {}, '/data');
    } catch (e) {
      storageFailed(e);
      return;
    }
    Module.addRunDependency('slicework-store');
    FS.syncfs(true, (err) => {
      if (err) storageFailed(err);
      Module.removeRunDependency('slicework-store');
    });
  }

  // "?ui-scale=1.5" sets the UI scale for this visit, as --ui-scale does; anything but a number
  // from 0.5 to 3 is ignored rather than stopping the game.
  const args = ['--data-dir', '/data', '--assets', '/assets'];
  const uiScale = Number(new URLSearchParams(location.search).get('ui-scale') || NaN);
  if (uiScale >= 0.5 && uiScale <= 3) args.push('--ui-scale', String(uiScale));

  let runtimeReady = false;
  window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [mountStore],
    sliceworkStorage: storage,
    print: (t) => console.log(t),
    printErr: (t) => console.log(t),
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) progress('data', Number(m[1]), Number(m[2]));
    },
    instantiateWasm(imports, done) {
      (async () => {
        const response = await fetch('slicework.wasm');
        if (!response.ok) throw new Error('slicework.wasm: HTTP ' + response.status);
        const total = Number(response.headers.get('Content-Length')) || 0;
        const reader = response.body.getReader();
        const chunks = [];
        let got = 0;
        for (;;) {
          const { done: end, value } = await reader.read();
          if (end) break;
          chunks.push(value);
          got += value.length;
          progress('wasm', got, Math.max(total, got));
        }
        const bytes = new Uint8Array(got);
        let at = 0;
        for (const c of chunks) { bytes.set(c, at); at += c.length; }
        const { instance, module } = await WebAssembly.instantiate(bytes, imports);
        done(instance, module);
      })().catch((e) => showMessage('Slicework could not load (' + e.message + '). Reload to try again.'));
      return {};
    },
    onRuntimeInitialized() { runtimeReady = true; },
    sliceworkFirstFrame() {
      progress('data', 1, 1);
      loading.hidden = true;
      window.sliceworkFirstFrameAt = performance.now();
    },
    sliceworkFailed(why) {
      showMessage('Slicework could not start: ' + why);
    },
  };

  loadingText.textContent = 'Loading the factory…';

  // What is not yet written goes before the page does; the tab may never come back.
  function saveNow() {
    if (runtimeReady) Module._slicework_save();
  }
  window.addEventListener('pagehide', saveNow);
  document.addEventListener('visibilitychange', () => { if (document.hidden) saveNow(); });

  // Browsers start sound only after a gesture; SDL's audio context may have been made before.
  function resumeAudio() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  canvas.addEventListener('pointerdown', resumeAudio);
  canvas.addEventListener('touchend', resumeAudio);
  // SDL's audio for the browser calls this helper of newer Emscripten releases than the one
  // the game is built with: resume a suspended context at the next gesture.
  window.autoResumeAudioContext = function (ctx) {
    if (!ctx) return;
    for (const type of ['keydown', 'mousedown', 'pointerdown', 'touchstart', 'touchend']) {
      document.addEventListener(type, () => { if (ctx.state === 'suspended') ctx.resume(); }, { once: true });
    }
  };
  // No page scroll, pinch zoom or double-tap zoom over the game.
  for (const type of ['touchmove', 'gesturestart', 'dblclick']) {
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  }
  canvas.addEventListener('pointerdown', () => canvas.focus());

  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('slicework: no offline copy:', e));
  }

  // For the browser test and curious players: the game's state as the page sees it.
  window.sliceworkProbe = function (path) {
    if (!runtimeReady) return null;
    const ptr = Module.ccall('slicework_probe', 'number', ['string'], [path || '']);
    const text = Module.UTF8ToString(ptr);
    Module._free(ptr);
    return JSON.parse(text);
  };

  // The last frame's rectangles of what the player reads and presses, as --summary's
  // "screen_rects" lists them.
  window.sliceworkScreenRects = function () {
    if (!runtimeReady) return null;
    const ptr = Module.ccall('slicework_screen_rects', 'number', [], []);
    const text = Module.UTF8ToString(ptr);
    Module._free(ptr);
    return JSON.parse(text);
  };

  const script = document.createElement('script');
  script.src = 'slicework.js';
  script.onerror = () => showMessage('Slicework could not load. Check the connection and reload.');
  document.body.appendChild(script);
})();
