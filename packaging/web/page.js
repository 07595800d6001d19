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

  // The settings live in the browser's storage, mounted here; the game finds
  // "savedata.txt" in its working folder through a link to it.
  const storage = "/save";
  const dataPackage = "nightglaze.data";

  let data = null; // the data package, fetched once for every game
  let game = null; // the running game's module
  let wanted = false; // clicked before the data was there

  // A few stars on the start screen, placed anew on each visit.
  for (let i = 0; i < 60; i++) {
    const star = document.createElement("div");
    star.className = "star";
    star.style.left = (Math.random() * 100).toFixed(2) + "vw";
    star.style.top = (Math.random() * 100).toFixed(2) + "vh";
    star.style.opacity = (0.3 + Math.random() * 0.7).toFixed(2);
    start.appendChild(star);
  }

  function showProgress(loaded, total) {
    bar.style.width = total > 0 ? Math.min(100, (100 * loaded) / total).toFixed(1) + "%" : "0";
  }

  async function fetchData() {
    const response = await fetch(dataPackage);
    if (!response.ok) throw new Error(dataPackage + ": " + response.status);
    const total = Number(response.headers.get("Content-Length")) || 0;
    const reader = response.body.getReader();
    const chunks = [];
    let loaded = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      loaded += value.length;
      showProgress(loaded, total);
    }
    const bytes = new Uint8Array(loaded);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes.buffer;
  }

  // Mounts the storage and reads it before the game's first line runs: the
  // settings are read while the program starts.
  function mountStorage(module) {
    const FS = module.FS;
    FS.mkdir(storage);
    FS.mount(FS.filesystems.IDBFS, {}, storage);
    module.addRunDependency("storage");
    FS.syncfs(true, function (error) {
      if (error) console.warn("nightglaze: the stored settings could not be read", error);
      const file = storage + "/savedata.txt";
      // The link needs a file to point to; an empty one reads as none.
      if (!FS.analyzePath(file).exists) FS.writeFile(file, "");
      FS.symlink(file, "/savedata.txt");
      module.removeRunDependency("storage");
    });
  }

  function syncStorage(module) {
    module.FS.syncfs(false, function (error) {
      if (error) console.warn("nightglaze: the settings could not be stored", error);
      // Counted, so that whoever drives the page can tell a store has ended.
      else window.nightglazeStores = (window.nightglazeStores || 0) + 1;
    });
  }

  function showStart() {
    start.hidden = false;
    picture.hidden = true;
    prompt.classList.toggle("waiting", data === null);
  }

  function launch() {
    wanted = false;
    window.nightglazeLaunched = performance.now();
    start.hidden = true;
    canvas.focus();
    const options = {
      canvas: canvas,
      nightglazePicture: picture,
      preRun: [mountStorage],
      getPreloadedPackage: function () {
        return data;
      },
      print: function (text) {
        console.log(text);
      },
      printErr: function (text) {
        console.warn(text);
      },
      onAbort: function (what) {
        message.textContent = "the game stopped: " + what;
        game = null;
        showStart();
      },
      nightglazeSyncStorage: function () {
        syncStorage(this);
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
    if (data === null) {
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

  fullscreen.addEventListener("click", function () {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      document.documentElement.requestFullscreen().catch(function () {});
    }
    canvas.focus();
  });

  // A tab is closed more often than a game is quit: the settings are stored
  // whenever the page is hidden or left, and, since the browser may not
  // finish a write it is given as the page goes, also a moment after each
  // click or key (the game takes the input in at its next frames).
  function storeSettings() {
    if (!game) return;
    game.nightglazeStoreRequested = true;
    if (game.nightglazeWake) game.nightglazeWake();
  }
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") storeSettings();
  });
  window.addEventListener("pagehide", storeSettings);
  let storeTimer = 0;
  function storeSoon() {
    clearTimeout(storeTimer);
    storeTimer = setTimeout(storeSettings, 500);
  }
  document.addEventListener("mouseup", storeSoon);
  document.addEventListener("keyup", storeSoon);

  fetchData().then(
    function (buffer) {
      data = buffer;
      window.nightglazeDataLoaded = performance.now();
      progress.classList.add("done");
      if (wanted) launch();
      else showStart();
    },
    function (error) {
      message.textContent = "the game's data could not be loaded (" + error.message + ")";
    }
  );
})();
