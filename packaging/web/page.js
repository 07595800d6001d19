// The page around the game: the start screen with its progress bar, the
// browser storage for the settings, the full-screen control, and a fresh
// game each time the last one has ended.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const picture = document.getElementById("picture");
  const start = document.getElementById("start");
  const prompt = document.getElementById("prompt");
  const bar = document.querySelector("#progress > div");
  const progress = document.getElementById("progress");
  const message = document.getElementById("message");
  const fullscreen = document.getElementById("fullscreen");

  // The game keeps "savedata.txt" in its working folder of its file system
  // in memory; its bytes live in the browser's storage (IndexedDB), read back
  // before each game starts and written by the page whenever the game has
  // saved.
  const settingsFile = "/savedata.txt";
  const settingsKey = "savedata.txt";
  const settingsCopy = "nightglaze/savedata.txt";
  const storeName = "files";
  const waiting = document.getElementById("waiting");
  const waitingBar = document.querySelector("#waiting > div");

  // The build's files, named by their contents (make_site.py), with their
  // sizes: a copy of another size (a cache's half-written entry) is fetched
  // again from the site.
  const site = window.nightglazeSite;
  const cacheName = "nightglaze-" + site.build;

  // The page speaks the game's language, chosen as the game chooses it from
  // the browser's preferred languages: the first the game has, by its whole
  // name or by its language alone ("pt-BR", then "pt"), and English when
  // none is. Its texts are the game's own Japanese, translated by the table
  // made from the translators' files (texts.js).
  const texts = window.nightglazeTexts || {};
  function chooseLanguage(preferred, available) {
    const fallback = available.includes("en") ? "en" : "ja";
    for (const locale of preferred) {
      const name = String(locale).split(/[.@]/)[0].replace(/-/g, "_");
      if (name === "C" || name === "POSIX") return fallback;
      if (!name) continue;
      if (available.includes(name)) return name;
      const language = name.split("_")[0];
      if (available.includes(language)) return language;
    }
    return fallback;
  }
  const language = chooseLanguage(navigator.languages || [navigator.language], [
    "ja",
    ...Object.keys(texts),
  ]);
  function Tr(text) {
    const table = texts[language];
    return (table && table[text]) || text;
  }
  document.documentElement.lang = language.replace(/_/g, "-");
  prompt.textContent = Tr("クリックしてはじめる");
  fullscreen.title = Tr("全画面");
  fullscreen.setAttribute("aria-label", fullscreen.title);

  // Fetched once for every game: the compiled module, the title's data, the
  // font, and then the music of play.
  let ready = null; // { module, data, font } once the title's needs are in
  let music = null; // music.dat's bytes once they are in
  let musicPending = true;
  let game = null; // the running game's module
  let live = null; // the same, from before its first line runs
  let wanted = false; // clicked before the title's needs were there

  // A few stars on the start screen, placed anew on each visit.
  for (let i = 0; i < 60; i++) {
    const star = document.createElement("div");
    star.className = "star";
    star.style.left = (Math.random() * 100).toFixed(2) + "vw";
    star.style.top = (Math.random() * 100).toFixed(2) + "vh";
    star.style.opacity = (0.3 + Math.random() * 0.7).toFixed(2);
    start.appendChild(star);
  }

  const received = {};
  function showProgress() {
    const keys = ["wasm", "data", "font"];
    const total = keys.reduce((sum, k) => sum + site.sizes[k], 0);
    const loaded = keys.reduce((sum, k) => sum + (received[k] || 0), 0);
    bar.style.width = Math.min(100, (100 * loaded) / total).toFixed(1) + "%";
    waitingBar.style.width = Math.min(100, (100 * (received.music || 0)) / site.sizes.music).toFixed(1) + "%";
  }

  // Keeps a fetched file for the next visit, where no service worker did
  // (the first visit, before the worker is there). A full or missing cache
  // keeps nothing, and the next visit fetches it again.
  function keep(name, bytes, type) {
    if (!window.caches || (navigator.serviceWorker && navigator.serviceWorker.controller)) return;
    caches
      .open(cacheName)
      .then((cache) => cache.put(name, new Response(bytes, { headers: { "Content-Type": type } })))
      .catch(function () {});
  }

  async function fetchOnce(key, options) {
    const name = site.files[key];
    const response = await fetch(name, options);
    if (!response.ok) throw new Error(name + ": " + response.status);
    const reader = response.body.getReader();
    const chunks = [];
    let loaded = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      loaded += value.length;
      received[key] = loaded;
      showProgress();
    }
    const bytes = new Uint8Array(loaded);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return { bytes: bytes, type: response.headers.get("Content-Type") || "application/octet-stream" };
  }

  // A site file's bytes. A copy of the wrong size came from a damaged cache:
  // it is fetched once more past every cache, and that copy kept instead.
  async function fetchFile(key) {
    let file = await fetchOnce(key);
    if (file.bytes.length !== site.sizes[key]) {
      // The whole build's cache goes: what else it holds may be as damaged.
      if (window.caches) await caches.delete(cacheName).catch(function () {});
      file = await fetchOnce(key, { cache: "reload" });
      if (file.bytes.length !== site.sizes[key]) throw new Error(site.files[key] + ": cut short");
    }
    keep(site.files[key], file.bytes, file.type);
    return file.bytes;
  }

  // The browser's storage, opened once for every game; null where the
  // browser keeps none (the settings then last as long as the page).
  const storage = new Promise(function (resolve) {
    let request;
    try {
      request = indexedDB.open("nightglaze", 1);
    } catch (error) {
      console.warn("nightglaze: no storage for the settings", error);
      resolve(null);
      return;
    }
    request.onupgradeneeded = function () {
      request.result.createObjectStore(storeName);
    };
    request.onsuccess = function () {
      resolve(request.result);
    };
    request.onerror = function () {
      console.warn("nightglaze: no storage for the settings", request.error);
      resolve(null);
    };
  });
  let database = null;
  storage.then(function (db) {
    database = db;
  });

  // Every store also leaves a copy of the bytes in the page's local storage,
  // which is written before the call returns: a write to IndexedDB begun as
  // the page goes (a reload, a closed tab) may be cut off, the copy is not.
  // Read first, so it wins; a copy is at least as new as the stored record.
  function readCopy() {
    try {
      const text = localStorage.getItem(settingsCopy);
      if (text === null) return null;
      return Uint8Array.from(text, function (c) {
        return c.charCodeAt(0);
      });
    } catch (error) {
      return null;
    }
  }
  function writeCopy(bytes) {
    try {
      let text = "";
      for (let i = 0; i < bytes.length; i += 4096)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
      localStorage.setItem(settingsCopy, text);
    } catch (error) {
      // No local storage (or none left): the IndexedDB record stands alone.
    }
  }

  // Puts the stored settings in the game's file system before its first line
  // runs: the settings are read while the program starts.
  function readSettings(module) {
    module.addRunDependency("storage");
    const copy = readCopy();
    storage
      .then(function (db) {
        if (copy || !db) return copy;
        return new Promise(function (resolve) {
          const request = db.transaction(storeName).objectStore(storeName).get(settingsKey);
          request.onsuccess = function () {
            resolve(request.result);
          };
          request.onerror = function () {
            console.warn("nightglaze: the stored settings could not be read", request.error);
            resolve(null);
          };
        });
      })
      .then(function (bytes) {
        if (bytes instanceof Uint8Array) module.FS.writeFile(settingsFile, bytes);
        module.removeRunDependency("storage");
      });
  }

  // Writes the settings file the game has saved to the browser's storage:
  // one request in one transaction, sent at once, so that a store begun as
  // the page goes needs no later turn of the page's events.
  function storeSettings(module) {
    let bytes;
    try {
      bytes = module.FS.readFile(settingsFile);
    } catch (error) {
      return; // nothing saved yet
    }
    writeCopy(bytes);
    if (!database) return;
    try {
      const transaction = database.transaction(storeName, "readwrite");
      transaction.oncomplete = function () {
        // Counted, so that whoever drives the page can tell a store has ended.
        window.nightglazeStores = (window.nightglazeStores || 0) + 1;
      };
      transaction.onerror = function () {
        console.warn("nightglaze: the settings could not be stored", transaction.error);
      };
      transaction.objectStore(storeName).put(bytes, settingsKey);
      if (transaction.commit) transaction.commit();
    } catch (error) {
      console.warn("nightglaze: the settings could not be stored", error);
    }
  }

  function showStart() {
    start.hidden = false;
    picture.hidden = true;
    prompt.classList.toggle("waiting", ready === null);
  }

  // The game's files, in its file system before its first line runs: the
  // archive, the font, and the music of play once it is in (or as soon as
  // it comes, while the game runs).
  function writeData(module) {
    module.FS.mkdir("/data");
    module.FS.writeFile("/data.dat", ready.data);
    module.FS.writeFile("/data/cinecaption227.ttf", ready.font);
    if (music) module.FS.writeFile("/music.dat", music);
    live = module;
  }

  function launch() {
    wanted = false;
    window.nightglazeLaunched = performance.now();
    start.hidden = true;
    canvas.focus();
    const options = {
      canvas: canvas,
      nightglazePicture: picture,
      preRun: [writeData, readSettings],
      // The module compiled once, for every game.
      instantiateWasm: function (imports, done) {
        WebAssembly.instantiate(ready.module, imports).then(function (instance) {
          done(instance, ready.module);
        });
        return {};
      },
      locateFile: function (name) {
        return name.endsWith(".wasm") ? site.files.wasm : name;
      },
      nightglazeLateDataPending: function () {
        return musicPending;
      },
      nightglazeWaitingForData: function (on) {
        waiting.hidden = !on;
      },
      print: function (text) {
        console.log(text);
      },
      printErr: function (text) {
        console.warn(text);
      },
      onAbort: function (what) {
        message.textContent = Tr("ゲームが止まりました（%s）").replace("%s", what);
        game = null;
        showStart();
      },
      nightglazeSyncStorage: function () {
        storeSettings(this);
      },
      nightglazeSessionEnded: function () {
        // The game has ended (exit, or Escape on the title menu): its
        // settings are saved; the next click starts a new one.
        game = null;
        showStart();
      },
    };
    options.nightglazeSyncStorage = options.nightglazeSyncStorage.bind(options);
    createNightglaze(options).then(function (module) {
      if (!start.hidden) return;
      game = module;
      window.nightglaze = module;
    });

  }

  start.addEventListener("click", function () {
    message.textContent = "";
    if (ready === null) {
      wanted = true;
      return;
    }
    launch();
  });

  // The right button is held in play and the middle one cycles the holes:
  // neither may open a menu or start scrolling over the game.
  canvas.addEventListener("contextmenu", function (event) {
    event.preventDefault();
  });
  canvas.addEventListener("mousedown", function (event) {
    if (event.button === 1) event.preventDefault();
  });

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      document.documentElement.requestFullscreen().catch(function () {});
    }
    canvas.focus();
  }
  fullscreen.addEventListener("click", toggleFullscreen);
  // The game's own keys for full screen (F11, Alt+Enter) make the whole page
  // full screen too: the picture lies over the game's canvas, and the
  // canvas alone in full screen would show none of it. Taken before the
  // game sees them.
  window.addEventListener(
    "keydown",
    function (event) {
      if (event.key !== "F11" && !(event.key === "Enter" && event.altKey)) return;
      event.preventDefault();
      event.stopPropagation();
      if (!event.repeat) toggleFullscreen();
    },
    true
  );

  // A tab is closed more often than a game is quit: the settings are stored
  // whenever the page is hidden or left, and, since the browser may not
  // finish a write it is given as the page goes, also soon after each click
  // or key, once the game has taken it in (two game frames).
  function storeNow() {
    if (!game) return;
    // The game runs its frame at once, taking in the input still waiting,
    // and stores the settings as that frame ends, before this returns.
    game.nightglazeStoreNow = true;
    if (game.nightglazeWake) game.nightglazeWake();
  }
  function storeSoon() {
    if (game) game.nightglazeStoreInFrames = 2;
  }
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") storeNow();
  });
  window.addEventListener("pagehide", storeNow);
  document.addEventListener("mouseup", storeSoon);
  document.addEventListener("keyup", storeSoon);

  // The module, the title's data and the font at once; the music of play
  // after them, so that it takes none of the line's speed from the title.
  const font = fetchFile("font").then(function (bytes) {
    const face = new FontFace("Nightglaze", bytes);
    document.fonts.add(face);
    face.load().catch(function () {});
    return bytes;
  });
  // A module that does not compile came from a damaged cache as well.
  const module = fetchFile("wasm").then(function (bytes) {
    return WebAssembly.compile(bytes).catch(async function () {
      if (window.caches) await caches.delete(cacheName).catch(function () {});
      const again = await fetchOnce("wasm", { cache: "reload" });
      return WebAssembly.compile(again.bytes);
    });
  });
  Promise.all([module, fetchFile("data"), font]).then(
    function (parts) {
      ready = { module: parts[0], data: parts[1], font: parts[2] };
      window.nightglazeDataLoaded = performance.now();
      progress.classList.add("done");
      if (wanted) launch();
      else showStart();
      fetchFile("music").then(
        function (bytes) {
          music = bytes;
          window.nightglazeMusicLoaded = performance.now();
          if (live) live.FS.writeFile("/music.dat", music);
          musicPending = false;
        },
        function (error) {
          // The play music stays silent; the game plays on.
          console.warn("nightglaze: the music could not be fetched", error);
          musicPending = false;
        }
      );
      // The worker that keeps the site for visits without the network,
      // once the title has what it needs.
      if (navigator.serviceWorker) navigator.serviceWorker.register("sw.js").catch(function () {});
    },
    function (error) {
      const why = Tr("ゲームのデータを読みこめませんでした（%s）");
      message.textContent = why.replace("%s", error.message);
    }
  );
})();
