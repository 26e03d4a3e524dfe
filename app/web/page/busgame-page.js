// The page around the game: starts it when this tab may own the saved
// progress (Web Locks: one tab at a time), puts the progress saved in
// IndexedDB in place before the game starts and saves it back whenever the
// game writes it, starts the sound on the first touch, click or key (browsers
// allow sound only after one), and passes the page's options to the game.
//
// Options in the address, for testing and playing a given level:
//   ?args=--mode%20route%20--level%200   more `busgame play` options
"use strict";

(function () {
  const DB_NAME = "busgame";
  const STORE = "files";
  const DATA_DIR = "/data";
  const LOCK = "busgame-progress";
  const $ = (id) => document.getElementById(id);
  const show = (id, on) => $(id).classList.toggle("shown", on);

  // The page's state, read by tests (and nothing else).
  const page = (window.busgamePage = {
    state: "loading", status: null, saves: 0, lastSave: null, loaded: null, error: null, screen: null,
  });

  function openDb() {
    return new Promise((resolve, reject) => {
      const req = indexedDB.open(DB_NAME, 1);
      req.onupgradeneeded = () => req.result.createObjectStore(STORE);
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
  }

  // Every saved file, as name -> bytes.
  async function loadFiles(db) {
    return new Promise((resolve, reject) => {
      const tx = db.transaction(STORE, "readonly");
      const store = tx.objectStore(STORE);
      const files = new Map();
      const cursor = store.openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return resolve(files);
        files.set(c.key, c.value);
        c.continue();
      };
      cursor.onerror = () => reject(cursor.error);
    });
  }

  // The lock file and a store's half-written temporaries are never saved.
  const kept = (name) => name !== "progress.lock" && !name.includes(".tmp");

  let db = null;
  let saving = Promise.resolve();

  // Called by the game (progress_mirror.cpp) after it wrote its progress
  // file: the folder's files replace the saved ones in one transaction, which
  // IndexedDB applies whole or not at all, so closing the tab at any moment
  // leaves the old progress or the new.
  function saveFolder(dir) {
    const files = [];
    for (const name of Module.FS.readdir(dir)) {
      if (name === "." || name === ".." || !kept(name)) continue;
      const path = dir + "/" + name;
      if (!Module.FS.isFile(Module.FS.stat(path).mode)) continue;
      files.push([name, Module.FS.readFile(path)]);
    }
    saving = saving.then(() => new Promise((resolve) => {
      const tx = db.transaction(STORE, "readwrite");
      const store = tx.objectStore(STORE);
      store.clear();
      for (const [name, bytes] of files) store.put(bytes, name);
      tx.oncomplete = () => {
        page.saves++;
        page.lastSave = new TextDecoder().decode(files.find(([n]) => n === "progress.json")?.[1] || new Uint8Array());
        resolve();
      };
      tx.onerror = tx.onabort = () => {
        console.warn("busgame: the progress could not be saved in this browser:", tx.error);
        resolve();
      };
    }));
  }

  function resumeSound() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === "suspended") ctx.resume();
  }
  for (const ev of ["pointerdown", "touchstart", "keydown"])
    window.addEventListener(ev, resumeSound, { capture: true, passive: true });

  function sessionArgs() {
    const args = ["play", "--content", "/content"];
    const extra = new URLSearchParams(location.search).get("args");
    if (extra) args.push(...extra.split(/\s+/).filter(Boolean));
    if (!args.includes("--size"))
      args.push("--size", `${Math.max(1, window.innerWidth)}x${Math.max(1, window.innerHeight)}`);
    return args;
  }

  let runtimeReady;
  const ready = new Promise((resolve) => (runtimeReady = resolve));

  window.Module = {
    canvas: $("canvas"),
    busgameSaveFolder: saveFolder,
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    setStatus: (t) => { if (t) $("loading-text").textContent = t.replace(/\(.*\)/, "").trim() || "Loading"; },
    onRuntimeInitialized: () => runtimeReady(),
    onScreen: (screen) => (page.screen = screen),
    onSessionEnd: (status) => {
      page.state = "ended";
      page.status = status;
      $("ended-text").textContent = status === 0 ? "Thanks for playing." : "The game has stopped (status " + status + ").";
      show("ended", true);
    },
  };

  async function play() {
    try {
      db = await openDb();
      const files = await loadFiles(db);
      await ready;
      const FS = Module.FS;
      try { FS.mkdir(DATA_DIR); } catch (e) { /* already there */ }
      for (const [name, bytes] of files) if (kept(name)) FS.writeFile(DATA_DIR + "/" + name, bytes);
      page.loaded = Object.fromEntries([...files].map(([name, bytes]) => [name, new TextDecoder().decode(bytes)]));
      show("loading", false);
      page.state = "running";
      Module.callMain(sessionArgs());
    } catch (e) {
      page.error = String(e && e.message || e);
      if (e === "unwind" || (e && e.name === "ExitStatus")) return;
      console.error(e);
    }
    // The lock is held for as long as the tab lives.
    return new Promise(() => {});
  }

  function start() {
    if (!navigator.locks) return play();
    navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
      if (!lock) {
        page.state = "elsewhere";
        show("loading", false);
        show("elsewhere", true);
        return;
      }
      show("elsewhere", false);
      return play();
    });
  }

  $("retry").addEventListener("click", () => location.reload());
  $("again").addEventListener("click", () => location.reload());
  const script = document.createElement("script");
  script.src = "busgame.js";
  script.async = true;
  document.body.appendChild(script);
  start();
})();
