// Plays the browser build in Debian's chromium, headless, as a person
// would: the start screen, the title menu with its music from the start
// click, the configuration screen with the music raised, a reload that
// keeps it, one at once after leaving the configuration screen that keeps
// it too, full screen, the pointer at every size, a game that scores with
// the middle button and the right one kept from the browser's menu and
// scrolling, a hidden page that loses no game, the exit back to the start
// screen, the pace on a 120 Hz display, a page for a browser that prefers
// Japanese, and a damaged stored file.
// Usage: node browser_test.mjs SITE_DIR OUT_DIR
// Screenshots of each step go to OUT_DIR. Exit code 0: every step passed.
import { chromium } from "playwright-core";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { serveSite } from "./site_server.mjs";

const [siteDir, outDir] = process.argv.slice(2);
if (!siteDir || !outDir) {
  console.error("usage: node browser_test.mjs SITE_DIR OUT_DIR");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const server = await serveSite(siteDir);
const url = server.url;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "nightglaze-chromium-"));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.NIGHTGLAZE_CHROMIUM || "/usr/bin/chromium",
  headless: true,
  viewport: { width: 1280, height: 960 },
  args: [
    "--no-sandbox",
    "--disable-gpu",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
  ],
});
// Every page of the context counts the context menus the browser would
// open and the middle presses that would start its scrolling, and how many
// of each the page turned down: seen last, on the window, after the page's
// own handlers.
await context.addInitScript(() => {
  window.nightglazeDefaults = { menus: 0, menusPrevented: 0, middle: 0, middlePrevented: 0 };
  window.addEventListener("contextmenu", (event) => {
    window.nightglazeDefaults.menus++;
    if (event.defaultPrevented) window.nightglazeDefaults.menusPrevented++;
  });
  window.addEventListener("mousedown", (event) => {
    if (event.button !== 1) return;
    window.nightglazeDefaults.middle++;
    if (event.defaultPrevented) window.nightglazeDefaults.middlePrevented++;
  });
});
let page = context.pages()[0] || (await context.newPage());
const problems = [];
page.on("console", (message) => {
  if (message.type() === "error") problems.push("console error: " + message.text());
});
page.on("pageerror", (error) => problems.push("page error: " + error.message));

let failed = false;
let shot = 0;
// While the pointer test sets the page's size and pixel ratio through the
// browser's own protocol, screenshots are taken through it too: playwright's
// would put its own size back.
let cdp = null;
async function png() {
  if (cdp) return Buffer.from((await cdp.send("Page.captureScreenshot", { format: "png" })).data, "base64");
  return page.screenshot({ type: "png" });
}
async function screenshot(name) {
  shot += 1;
  fs.writeFileSync(path.join(outDir, `${String(shot).padStart(2, "0")}-${name}.png`), await png());
}
async function fail(text) {
  failed = true;
  console.log("FAIL: " + text);
  await screenshot("failure");
  throw new Error(text);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function waitUntil(seconds, test) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    if (await test()) return true;
    if (Date.now() > end) return false;
    await sleep(200);
  }
}

// The page's size in CSS pixels and its device-pixel ratio. The game's
// 640x480 frame is drawn as large as fits with its aspect kept, centred, in
// device pixels: at first it fills the 1280x960 page at twice its size.
let layout = { width: 1280, height: 960, ratio: 1 };
function frameRect() {
  const ow = Math.round(layout.width * layout.ratio);
  const oh = Math.round(layout.height * layout.ratio);
  const s = Math.min(ow / 640, oh / 480);
  const w = Math.round(640 * s);
  const h = Math.round(480 * s);
  return { x: Math.floor((ow - w) / 2), y: Math.floor((oh - h) / 2), w, h };
}
// The centres of the frame's columns and rows, in CSS pixels.
function frameCentres() {
  const r = frameRect();
  return {
    xs: Array.from({ length: 640 }, (_, x) => (r.x + ((x + 0.5) * r.w) / 640) / layout.ratio),
    ys: Array.from({ length: 480 }, (_, y) => (r.y + ((y + 0.5) * r.h) / 480) / layout.ratio),
    width: layout.width,
  };
}
async function frame() {
  const picture = (await png()).toString("base64");
  const rgb = await page.evaluate(
    async ({ picture, centres }) => {
      const image = new Image();
      image.src = "data:image/png;base64," + picture;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      const data = context.getImageData(0, 0, image.width, image.height).data;
      const out = new Array(640 * 480 * 3);
      // The screenshot's pixels to a CSS pixel.
      const k = image.width / centres.width;
      for (let y = 0; y < 480; y++) {
        for (let x = 0; x < 640; x++) {
          const at = (Math.floor(centres.ys[y] * k) * image.width + Math.floor(centres.xs[x] * k)) * 4;
          const to = (y * 640 + x) * 3;
          out[to] = data[at];
          out[to + 1] = data[at + 1];
          out[to + 2] = data[at + 2];
        }
      }
      return out;
    },
    { picture, centres: frameCentres() }
  );
  return {
    at(x, y) {
      const i = (y * 640 + x) * 3;
      return [rgb[i], rgb[i + 1], rgb[i + 2]];
    },
  };
}

// The shares, in thousandths, of clearly blue pixels and of light grey and
// white ones in a rectangle of the frame. The buttons are navy with light
// labels, the menu backdrop's trails grey.
function shares(f, x0, y0, w, h) {
  let blue = 0;
  let light = 0;
  for (let y = y0; y < y0 + h; y++) {
    for (let x = x0; x < x0 + w; x++) {
      const [r, g, b] = f.at(x, y);
      if (b - r > 30) blue++;
      const hi = Math.max(r, g, b);
      const lo = Math.min(r, g, b);
      if (lo > 150 && hi - lo < 30) light++;
    }
  }
  const n = w * h;
  return { blue: (1000 * blue) / n, light: (1000 * light) / n };
}
const buttonAt = (f, x, y, w, h) => {
  const s = shares(f, x, y, w, h);
  return s.blue > 300 && s.light > 10;
};
// Screens told apart by their buttons and what lies behind them. The title
// menu is drawn over black, play and its overlays (pause menu and game-over
// screen) over the night sky, mostly blue above the tips' strip however many
// glowing stars have gathered in the middle; the configuration screen over
// either. A glowing star can pass for a button, never for the title's black,
// and no screen is told by one button alone.
const titleButton = (f) => buttonAt(f, 34, 222, 150, 40) && buttonAt(f, 34, 282, 150, 40);
const configButtons = (f) =>
  buttonAt(f, 236, 98, 52, 52) && buttonAt(f, 358, 98, 52, 52) && buttonAt(f, 302, 342, 130, 32);
const overlayButtons = (f) =>
  buttonAt(f, 194, 222, 150, 40) && buttonAt(f, 386, 222, 150, 40) && buttonAt(f, 37, 405, 150, 36);
const sky = (f) => shares(f, 0, 0, 640, 420).blue > 400;
const screens = {
  title: (f) => titleButton(f) && !sky(f),
  config: (f) => configButtons(f) && !titleButton(f),
  paused: (f) => overlayButtons(f) && sky(f) && !configButtons(f),
  play: (f) => !overlayButtons(f) && sky(f),
};
async function shown(name, seconds = 20) {
  return waitUntil(seconds, async () => screens[name](await frame()));
}

// The pointer at the whole CSS pixel under the centre of frame pixel (x, y):
// the game takes a pointer position as the middle of its CSS pixel.
async function move(x, y) {
  const c = frameCentres();
  await page.mouse.move(Math.floor(c.xs[x]), Math.floor(c.ys[y]));
}
// The game reads the buttons once a frame: a hand holds them a little.
async function click(x, y, button = "left") {
  await move(x, y);
  await sleep(100);
  await page.mouse.down({ button });
  await sleep(100);
  await page.mouse.up({ button });
}
async function pressEscape() {
  await page.keyboard.down("Escape");
  await sleep(100);
  await page.keyboard.up("Escape");
}

// Where a rectangle of the frame is white (the texts are drawn white): a
// string that changes when the text does.
function whitePicture(f, x0, y0, w, h) {
  const bits = [];
  for (let y = y0; y < y0 + h; y++) {
    for (let x = x0; x < x0 + w; x++) {
      const [r, g] = f.at(x, y);
      if (r > 200 && g > 200) bits.push(x + "," + y);
    }
  }
  return bits.join(" ");
}

// The picture of the music volume, which shows while the pointer is over
// music plus. The menu backdrop's trails cross that corner now and then,
// white where a comet has just passed, but no trail stays white for a
// second (a dot darkens by a step each frame, and a comet passes a place
// once a lap): the number is what stays white across reads more than a
// second apart. Read again until two such pictures agree, since a busy
// machine may take a few frames to draw a new value.
async function musicValue() {
  await move(366, 106);
  await sleep(300);
  const read = async () => whitePicture(await frame(), 300, 70, 70, 28).split(" ").filter(Boolean);
  const lasting = async () => {
    let kept = await read();
    const start = Date.now();
    while (Date.now() - start < 1200) {
      await sleep(300);
      const next = new Set(await read());
      kept = kept.filter((pixel) => next.has(pixel));
    }
    return kept.join(" ");
  };
  let last = await lasting();
  for (let i = 0; i < 5; i++) {
    const next = await lasting();
    if (next === last && next !== "") return next;
    last = next;
  }
  return last;
}

// A page of its own in place of the one before, for a check that sets the
// page up from its first line.
async function freshPage() {
  const first = page;
  page = await context.newPage();
  await first.close();
}

// How many stores of the settings the page has ended, and whether one more
// than `count` ends within `seconds`.
const storesSoFar = () => page.evaluate(() => window.nightglazeStores || 0);
const storedAfter = (count, seconds) => waitUntil(seconds, async () => (await storesSoFar()) > count);

async function startGame() {
  if (!(await waitUntil(60, () => page.evaluate(() => !document.querySelector("#prompt").classList.contains("waiting")))))
    await fail("the data did not load");
  await screenshot("start-screen");
  await page.click("#start");
  if (!(await shown("title", 30))) await fail("the title menu did not show after the start click");
}

// The stars on the screen, brightest first: clusters of bright pixels in
// the sky circle, away from the sight. Twinkling dots are single pixels, so
// a cell needs two bright pixels to count.
function findStars(f, sight) {
  const cells = new Map();
  for (let y = 0; y < 480; y++) {
    for (let x = 0; x < 640; x++) {
      const [r, g, b] = f.at(x, y);
      if (r + g + b < 560) continue;
      const dx = x - 319;
      const dy = y - 239;
      if (dx * dx + dy * dy > 228 * 228 || y > 420) continue;
      if ((x - sight.x) ** 2 + (y - sight.y) ** 2 < 100 * 100) continue;
      const key = Math.floor(x / 6) + "," + Math.floor(y / 6);
      const cell = cells.get(key) || { n: 0, x: 0, y: 0 };
      cell.n++;
      cell.x += x;
      cell.y += y;
      cells.set(key, cell);
    }
  }
  const found = [];
  const clusters = [...cells.values()].filter((c) => c.n >= 2).sort((a, b) => b.n - a.n);
  for (const c of clusters) {
    const x = Math.floor(c.x / c.n);
    const y = Math.floor(c.y / c.n);
    if (found.every((p) => (p.x - x) ** 2 + (p.y - y) ** 2 >= 20 * 20)) found.push({ x, y });
  }
  return found;
}

// The sight turns blue when a star is inside the aim: its light blue pixels
// around the pointer (the plain sight is near white, the sky navy).
function sighted(f, sight) {
  let n = 0;
  for (let y = Math.max(0, sight.y - 90); y < Math.min(480, sight.y + 90); y++) {
    for (let x = Math.max(0, sight.x - 90); x < Math.min(640, sight.x + 90); x++) {
      const [r, g, b] = f.at(x, y);
      if (r < 140 && g > 120 && b > 200) n++;
    }
  }
  return n > 150;
}

// The score is drawn in white at the top right; a change there from the
// picture of 0 means the score rose (it never falls). Only while play is on
// the screen: the game-over screen blurs the same corner.
function scorePicture(f) {
  return whitePicture(f, 520, 38, 120, 20);
}
const scoreRose = (f, zero) => scorePicture(f) !== zero && screens.play(f);

// The frames of the first seconds of play, while its four long music layers
// are decoded, reported: a frame is meant to take no more than 50 ms, but a
// frame's time says as much about the machine's other work as about the
// game's, so it is a figure here (bench/web/run.sh measures it), not a
// check. That the music is decoded in slices is the kit's unit test's.
let entryFrames = null;
async function checkEntryFrames(entered) {
  await sleep(Math.max(0, entered + 3000 - Date.now()));
  const work = await page.evaluate(() => [...window.nightglaze.nightglazeFrameWork]);
  const sorted = [...work].sort((a, b) => a - b);
  entryFrames = { frames: work.length, p50: sorted[Math.floor(sorted.length / 2)] || 0, worst: sorted.at(-1) || 0 };
  console.log(
    `entering play: ${entryFrames.frames} frames from the click, p50 ${entryFrames.p50.toFixed(1)} ms, ` +
      `longest ${entryFrames.worst.toFixed(1)} ms`
  );
}

async function playScoringGame() {
  await page.evaluate(() => (window.nightglaze.nightglazeFrameWork = []));
  const entered = Date.now();
  await click(100, 240);
  // The sight follows the pointer: away from the buttons it would hide.
  const sight = { x: 600, y: 60 };
  await move(sight.x, sight.y);
  if (!(await shown("play"))) await fail("the endless game did not open from the title menu");
  await checkEntryFrames(entered);
  const zero = scorePicture(await frame());
  if (!zero) await fail("no score is drawn");
  await checkPlayButtons();
  let scored = false;
  let waves = 0;
  while (waves < 8 && !scored) {
    waves++;
    // Each wave brings the stars nearer, and a slow hand on a busy machine
    // can let one come all the way: that game is over, and Escape on its
    // screen, which has the pause menu's buttons, starts a new one, with the
    // score at 0 again.
    if (screens.paused(await frame())) {
      console.log("the game ended before the score rose; a new one");
      await pressEscape();
      if (!(await shown("play", 10))) await fail("Escape on the game-over screen did not start a new game");
    }
    let stars = [];
    if (!(await waitUntil(20, async () => (stars = findStars(await frame(), sight)).length >= 3)))
      await fail("no stars found on the screen");
    let placed = 0;
    let seenBlue = false;
    for (const star of stars) {
      if (placed >= 3) break;
      sight.x = star.x;
      sight.y = star.y;
      await move(star.x, star.y);
      let blue = await waitUntil(1, async () => sighted(await frame(), sight));
      if (!blue) {
        // Stars begin far away: the right button held pushes the aim
        // deeper until the sight turns blue.
        await page.mouse.down({ button: "right" });
        blue = await waitUntil(3, async () => sighted(await frame(), sight));
        await page.mouse.up({ button: "right" });
      }
      if (blue) {
        seenBlue = true;
        await click(star.x, star.y);
        placed++;
      }
    }
    while (placed < 3) {
      await click(320, 240);
      placed++;
    }
    sight.x = 600;
    sight.y = 60;
    await move(sight.x, sight.y);
    if (seenBlue) scored = await waitUntil(15, async () => scoreRose(await frame(), zero));
  }
  if (!scored) await fail("the score never rose above 0");
  console.log(`the score rose in wave ${waves}`);
  await screenshot("scored");

  await pressEscape();
  if (!(await shown("paused", 10))) await fail("Escape did not open the pause menu");
  await screenshot("paused");
  await pressEscape();
  if (!(await shown("play", 10))) await fail("Escape did not close the pause menu");
}

// Pointer positions map exactly at every size and device-pixel ratio, the
// page resized while the game runs (the sizes keep the labels sharp enough
// for the screens to be told apart by their pixels: twice the frame or
// more, with bars at the sides at 1920x1080). The
// configuration button covers frame pixels 33..191 x 341..387 (its
// picture's edge rows and columns are not part of it). Clicks on the
// pixels just outside two opposite corners open nothing; clicks on the
// pixels just inside them open the configuration screen.
async function checkPointerMapping() {
  cdp = await context.newCDPSession(page);
  const layouts = [
    [1280, 960, 1],
    [1280, 960, 1.5],
    [1280, 960, 2],
    [1920, 1080, 1],
    [1920, 1080, 1.5],
    [1920, 1080, 2],
  ];
  for (const [width, height, ratio] of layouts) {
    const where = `at ${width}x${height}, ratio ${ratio}`;
    await cdp.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: ratio, mobile: false });
    layout = { width, height, ratio };
    await sleep(500);
    const size = await page.evaluate(() => [innerWidth, innerHeight, devicePixelRatio]);
    if (size.join() !== [width, height, ratio].join()) await fail(`${where}: the page is ${size.join(", ")}`);
    if (!(await shown("title", 10))) await fail(`${where}: the title menu is not where it should be`);
    for (const [x, y] of [[32, 340], [192, 388]]) {
      await click(x, y);
      await sleep(700);
      if (!(await shown("title", 1))) await fail(`${where}: a click on frame pixel ${x}, ${y}, outside the button, left the title`);
    }
    for (const [x, y] of [[33, 341], [191, 387]]) {
      await click(x, y);
      if (!(await shown("config", 10))) await fail(`${where}: a click on frame pixel ${x}, ${y} did not open the configuration`);
      await pressEscape();
      if (!(await shown("title"))) await fail(`${where}: Escape did not lead back to the title menu`);
    }
    await screenshot(`pointer-${width}x${height}-${ratio}`);
  }
  await cdp.send("Emulation.setDeviceMetricsOverride", { width: 1280, height: 960, deviceScaleFactor: 1, mobile: false });
  layout = { width: 1280, height: 960, ratio: 1 };
  // The game places its picture for the new size with its next frame: a
  // click aimed before then lands where the picture was.
  await sleep(500);
  if (!(await shown("title", 10))) await fail("back at 1280x960, ratio 1: the title menu is not where it should be");
  await cdp.detach();
  cdp = null;
}

// 60 game frames a second on a 120 Hz display. A page of its own whose
// display frames come at 120 a second of a clock of their own: each one
// moves the page's clock on by 1/120 s, whatever the machine's speed, so the
// game frames counted against them give the pace exactly.
async function checkPacingAt120Hz() {
  await freshPage();
  await page.addInitScript(() => {
    let now = 0;
    let queue = [];
    let next = 1;
    performance.now = () => now;
    window.requestAnimationFrame = (callback) => {
      queue.push([next, callback]);
      return next++;
    };
    window.cancelAnimationFrame = (id) => {
      queue = queue.filter(([i]) => i !== id);
    };
    window.displayFrames = 0;
    setInterval(() => {
      now += 1000 / 120;
      window.displayFrames += 1;
      const due = queue;
      queue = [];
      for (const [, callback] of due) callback(now);
    }, 4);
  });
  await page.goto(url);
  await startGame();
  const counts = () =>
    page.evaluate(() => [window.displayFrames, window.nightglaze.nightglazeFrameWork.length]);
  // The frame list keeps a minute of frames: far more than counted here.
  const [display0, game0] = await counts();
  await waitUntil(20, async () => (await counts())[0] - display0 >= 240);
  const [display1, game1] = await counts();
  const perSecond = ((game1 - game0) * 120) / (display1 - display0);
  console.log(`at 120 Hz: ${game1 - game0} game frames in ${display1 - display0} display frames, ${perSecond.toFixed(1)} a second`);
  if (display1 - display0 < 240 || Math.abs(perSecond - 60) > 6)
    await fail(`at 120 Hz the game ran ${perSecond.toFixed(1)} frames a second`);
  await screenshot("title-at-120hz");
  await page.close();
}

// The stock of holes at the lower right: five outlined stars, as many of
// them filled yellow from the left as holes are left to place. The row
// stands at y 400 while the tips' strip shows and at 440 without it. The
// chick above it is a deeper yellow and stops short of the row.
function stockLeft(f) {
  let most = 0;
  for (const top of [400, 440]) {
    let filled = 0;
    for (let i = 0; i < 5; i++) {
      let yellow = 0;
      for (let y = top + 2; y < top + 16; y++) {
        for (let x = 520 + 17 * i; x < 537 + 17 * i; x++) {
          const [r, g, b] = f.at(x, y);
          if (r > 180 && g > 180 && b < 80) yellow++;
        }
      }
      if (yellow >= 20) filled++;
    }
    most = Math.max(most, filled);
  }
  return most;
}

// At the start of a wave, with no hole placed: the middle button cycles the
// stock (3, 4, 5, 1, 2), and five presses bring it back; the right button
// opens no context menu, and the middle one starts no scrolling.
async function checkPlayButtons() {
  const left = stockLeft(await frame());
  if (left !== 3) await fail(`a new game shows ${left} holes to place, not 3`);
  const cycle = [4, 5, 1, 2, 3];
  for (const expected of cycle) {
    await click(600, 60, "middle");
    if (!(await waitUntil(5, async () => stockLeft(await frame()) === expected)))
      await fail(`the middle button did not make the stock ${expected}: it shows ${stockLeft(await frame())}`);
  }
  await click(600, 60, "right");
  await sleep(200);
  const seen = await page.evaluate(() => window.nightglazeDefaults);
  if (seen.menus === 0) await fail("the right button brought no context menu event to turn down");
  if (seen.menusPrevented !== seen.menus)
    await fail(`${seen.menus - seen.menusPrevented} of ${seen.menus} context menus were let open`);
  if (seen.middle < cycle.length || seen.middlePrevented !== seen.middle)
    await fail(`${seen.middle - seen.middlePrevented} of ${seen.middle} middle presses were left to scroll the page`);
}

// A hidden page: the browser fires its visibility change and gives it no
// display frames until it shows again, as here, where the page's own
// visibility and display frames are held for a few seconds. The settings
// are stored as it hides; no game frame runs while it is hidden, as on the
// desktop's minimised window no time of play passes unseen; shown again,
// the same game goes on.
async function checkHiddenPage() {
  const stores = await storesSoFar();
  await page.evaluate(() => {
    const held = { callbacks: [], request: window.requestAnimationFrame };
    window.nightglazeHeld = held;
    window.requestAnimationFrame = (callback) => held.callbacks.push(callback);
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  if (!(await storedAfter(stores, 10))) await fail("the settings were not stored as the page was hidden");
  // A display frame the page had asked for before it was hidden may still
  // come: what runs after that is what counts.
  await sleep(500);
  const framesRun = () => page.evaluate(() => window.nightglaze.nightglazeFrameWork.length);
  await page.evaluate(() => (window.nightglaze.nightglazeFrameWork = []));
  await sleep(3000);
  const whileHidden = await framesRun();
  if (whileHidden > 0) await fail(`${whileHidden} game frames ran while the page was hidden`);
  await page.evaluate(() => {
    const held = window.nightglazeHeld;
    window.requestAnimationFrame = held.request;
    delete document.visibilityState;
    delete document.hidden;
    document.dispatchEvent(new Event("visibilitychange"));
    for (const callback of held.callbacks.splice(0)) window.requestAnimationFrame(callback);
  });
  if (!(await waitUntil(10, async () => (await framesRun()) >= 30))) await fail("the game did not go on when the page showed again");
  if (!(await shown("play", 10))) await fail("the game was not on the screen when the page showed again");
}

// The title menu's exit ends the game, not the page: the settings are
// stored and the start screen shows again, from which a click starts a new
// game.
async function checkExit() {
  await pressEscape();
  if (!(await shown("paused", 10))) await fail("Escape did not open the pause menu before the exit");
  await click(110, 423);
  if (!(await shown("title", 20))) await fail("the pause menu's exit did not lead to the title menu");
  const stores = await storesSoFar();
  await click(100, 420);
  const startShown = () => page.evaluate(() => !document.querySelector("#start").hidden);
  if (!(await waitUntil(10, startShown))) await fail("the start screen did not show again after the exit");
  if (!(await storedAfter(stores, 10)))
    await fail("the settings were not stored as the game ended");
  await screenshot("start-screen-after-exit");
  await page.click("#start");
  if (!(await shown("title", 30))) await fail("the title menu did not show after a start click following the exit");
}

// What the page itself says, in the language it has chosen: its language
// tag, the start screen's prompt and the full-screen button's tooltip.
const pageTexts = () =>
  page.evaluate(() => [document.documentElement.lang, document.querySelector("#prompt").textContent, document.querySelector("#fullscreen").title].join(" | "));
// The title menu's first two labels, white on their buttons.
const titleLabels = (f) => whitePicture(f, 34, 222, 150, 100);

// A browser that prefers Japanese: the page and the game both speak it. A
// page of its own, whose browser lists Japanese first.
async function checkJapanesePage(englishLabels) {
  await freshPage();
  await page.addInitScript(() => {
    Object.defineProperty(navigator, "languages", { get: () => ["ja-JP", "en-US"] });
    Object.defineProperty(navigator, "language", { get: () => "ja-JP" });
  });
  await page.goto(url);
  const said = await pageTexts();
  if (said !== "ja | クリックしてはじめる | 全画面") await fail(`a page for Japanese says "${said}"`);
  await startGame();
  if (titleLabels(await frame()) === englishLabels) await fail("the game on a page for Japanese drew its English labels");
  await screenshot("title-in-japanese");
}

// A stored file damaged past its settings (bytes of every value but white
// space after them), in a page of its own: the game reads what it can, as
// on the desktop, and the next store writes a whole file again.
async function checkDamagedStore() {
  await freshPage();
  await page.goto(url);
  const settings = "bgm 77\nse 9\ntips off\n";
  await page.evaluate((settings) => {
    let text = settings;
    let seed = 7;
    while (text.length < settings.length + 2048) {
      seed = (seed * 1103515245 + 12345) & 0x7fffffff;
      const byte = (seed >> 16) & 0xff;
      if (![9, 10, 11, 12, 13, 32].includes(byte)) text += String.fromCharCode(byte);
    }
    localStorage.setItem("nightglaze/savedata.txt", text);
  }, settings);
  await startGame();
  const stores = await storesSoFar();
  await page.keyboard.press("Shift");
  if (!(await storedAfter(stores, 20)))
    await fail("no store followed a key with a damaged file");
  const kept = await page.evaluate(() => localStorage.getItem("nightglaze/savedata.txt"));
  if (kept !== settings) await fail(`a damaged file was stored as ${JSON.stringify(kept.slice(0, 80))}`);
}

// The title music starts with the start click, the gesture the browser
// waits for before it lets a page make a sound: the page's sound runs, and
// what the game hands it is not silence.
async function checkTitleMusic() {
  const heard = await page.evaluate(async () => {
    const sdl = window.nightglaze.SDL2;
    if (!sdl || !sdl.audioContext || !sdl.audio || !sdl.audio.scriptProcessorNode) return "no sound device was opened";
    if (sdl.audioContext.state !== "running") return `the sound is ${sdl.audioContext.state}`;
    const analyser = sdl.audioContext.createAnalyser();
    analyser.fftSize = 2048;
    sdl.audio.scriptProcessorNode.connect(analyser);
    const samples = new Float32Array(analyser.fftSize);
    let loudest = 0;
    for (let i = 0; i < 20 && loudest < 0.01; i++) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      analyser.getFloatTimeDomainData(samples);
      for (const sample of samples) loudest = Math.max(loudest, Math.abs(sample));
    }
    sdl.audio.scriptProcessorNode.disconnect(analyser);
    return loudest >= 0.01 ? "" : `the loudest sample in two seconds was ${loudest}`;
  });
  if (heard) await fail(`no title music after the start click: ${heard}`);
}

// The figures of this run, for the benchmark table: not asserted.
async function report() {
  const figures = await page.evaluate(() => {
    const work = (window.nightglaze && window.nightglaze.nightglazeFrameWork) || [];
    const sorted = [...work].sort((a, b) => a - b);
    const pick = (q) => (sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : 0);
    const resources = performance.getEntriesByType("resource");
    const navigation = performance.getEntriesByType("navigation")[0];
    const bytes = resources.reduce((sum, r) => sum + r.transferSize, navigation ? navigation.transferSize : 0);
    return {
      frames: sorted.length,
      p50: pick(0.5),
      p99: pick(0.99),
      max: sorted.length ? sorted[sorted.length - 1] : 0,
      dataLoaded: window.nightglazeDataLoaded,
      firstFrameAfterLaunch:
        window.nightglaze && window.nightglaze.nightglazeFirstFrame - window.nightglazeLaunched,
      bytes,
    };
  });
  console.log(
    `frames: ${figures.frames}, work per frame p50 ${figures.p50.toFixed(2)} ms, ` +
      `p99 ${figures.p99.toFixed(2)} ms, max ${figures.max.toFixed(2)} ms`
  );
  return figures;
}

const started = Date.now();
try {
  await page.goto(url);
  const said = await pageTexts();
  if (said !== "en | click to start | full screen") await fail(`a page for English says "${said}"`);
  await startGame();
  await screenshot("title");
  await checkTitleMusic();
  const englishLabels = titleLabels(await frame());
  if (!englishLabels) await fail("no label is drawn on the title menu's buttons");

  await click(100, 360);
  if (!(await shown("config"))) await fail("the configuration screen did not open");
  const before = await musicValue();
  if (!before) await fail("no music volume is shown over music plus");
  for (let i = 0; i < 3; i++) {
    await click(366, 106);
    await sleep(200);
  }
  const raised = await musicValue();
  if (raised === before) await fail("music plus did not change the volume shown");
  await screenshot("config-raised");
  await pressEscape();
  if (!(await shown("title"))) await fail("Escape did not lead back to the title menu");
  // The configuration screen hands its volumes over as it closes, so any
  // store that begins once the title shows holds them. A store asked for by
  // the clicks above may still be ending now and hold the old ones: the
  // reload waits for one more, which a key released on the title asks for
  // a moment later, as the player's last key would.
  const stores = await storesSoFar();
  await page.keyboard.press("Shift");
  if (!(await storedAfter(stores, 20))) await fail("the settings were not stored after the configuration screen");

  await page.reload();
  await startGame();
  // The longest frame from here on: the title, the configuration screen and
  // a game.
  await page.evaluate(() => (window.nightglaze.nightglazeWorstFrame = 0));
  await click(100, 360);
  if (!(await shown("config"))) await fail("the configuration screen did not open after the reload");
  const kept = await musicValue();
  await screenshot("config-after-reload");
  if (kept !== raised) await fail("the raised music volume did not survive the reload");

  // A reload at once after leaving the configuration screen: Escape is still
  // held, so no release has asked for a store, and only the one the page
  // makes as it goes can keep the change.
  await click(244, 106);
  const lowered = await musicValue();
  if (lowered === raised) await fail("music minus did not change the volume shown");
  await sleep(500);
  const storesBefore = await storesSoFar();
  await page.keyboard.down("Escape");
  if (!(await shown("title"))) await fail("Escape did not lead back to the title menu after the reload");
  if ((await storesSoFar()) !== storesBefore)
    await fail("the settings were stored before the page was left, so leaving it was not tested");
  await page.reload();
  await page.keyboard.up("Escape");
  await startGame();
  await page.evaluate(() => (window.nightglaze.nightglazeWorstFrame = 0));
  await click(100, 360);
  if (!(await shown("config"))) await fail("the configuration screen did not open after the quick reload");
  if ((await musicValue()) !== lowered) await fail("the lowered music volume did not survive a reload at once");
  await pressEscape();
  if (!(await shown("title"))) await fail("Escape did not lead back to the title menu after the quick reload");

  // The game's full-screen key makes the whole page full screen, so the
  // picture laid over the game's canvas still shows; pressed again, it ends.
  const fullScreen = () => page.evaluate(() => document.fullscreenElement && document.fullscreenElement.tagName);
  await page.keyboard.press("F11");
  if (!(await waitUntil(5, async () => (await fullScreen()) === "HTML")))
    await fail(`F11 made ${await fullScreen()} full screen, not the page`);
  if (!(await shown("title", 5))) await fail("the title menu did not show in full screen");
  await page.keyboard.press("F11");
  if (!(await waitUntil(5, async () => (await fullScreen()) == null))) await fail("F11 did not end full screen");
  // The page's own button does the same.
  await page.click("#fullscreen");
  if (!(await waitUntil(5, async () => (await fullScreen()) === "HTML")))
    await fail(`the full-screen button made ${await fullScreen()} full screen, not the page`);
  if (!(await shown("title", 5))) await fail("the title menu did not show in full screen from the button");
  await page.click("#fullscreen");
  if (!(await waitUntil(5, async () => (await fullScreen()) == null))) await fail("the full-screen button did not end full screen");
  const load = await report();
  console.log(
    `first load: data in ${load.dataLoaded.toFixed(0)} ms after navigation, ` +
      `first title frame ${load.firstFrameAfterLaunch.toFixed(0)} ms after the click`
  );

  await checkPointerMapping();
  await playScoringGame();
  // The play frames alone, without this test's screenshots taking the
  // processor: five seconds of the game left to itself.
  await page.evaluate(() => (window.nightglaze.nightglazeFrameWork = []));
  await sleep(5000);
  await report();
  // Reported, not asserted: on a shared machine any frame may wait for the
  // processor.
  const worst = await page.evaluate(() => window.nightglaze.nightglazeWorstFrame);
  console.log(`longest frame of the title, the configuration and play: ${worst.toFixed(1)} ms`);
  await checkHiddenPage();
  await checkExit();

  await checkPacingAt120Hz();
  await checkJapanesePage(englishLabels);
  await checkDamagedStore();
  if (problems.length > 0) await fail(problems.join("\n"));
  console.log(`PASS (${((Date.now() - started) / 1000).toFixed(1)} s)`);
} catch (error) {
  if (!failed) {
    console.log("FAIL: " + error.message);
    failed = true;
  }
} finally {
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
