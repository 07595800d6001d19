// The browser build's figures; see run.sh.
// Usage: node web_bench.mjs SITE_DIR SECONDS [EVERY_STAR_DIR]
import { chromium } from "playwright-core";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { serveSite } from "./site_server.mjs";

const [siteArg, secondsArg, everyStarArg] = process.argv.slice(2);
const siteDir = path.resolve(siteArg);
const playSeconds = Number(secondsArg) || 10;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

console.log("file                      raw bytes   gzip -9 bytes");
for (const name of fs.readdirSync(siteDir).sort()) {
  if (!fs.statSync(path.join(siteDir, name)).isFile()) continue;
  const body = fs.readFileSync(path.join(siteDir, name));
  const gz = zlib.gzipSync(body, { level: 9 }).length;
  console.log(`${name.padEnd(24)} ${String(body.length).padStart(10)} ${String(gz).padStart(15)}`);
}

const server = await serveSite(siteDir);
const url = server.url;

// A cold load on a line of `mbits` megabits a second with `rtt` ms of round
// trip (Chromium's own throttling, as its developer tools set it), in a
// fresh profile: from navigation to the first title frame, the start screen
// clicked at once (the page starts the game as soon as the title's files
// are in), with the bytes transferred by then and once the music of play is
// in too, and how often the font was fetched.
async function throttledLoad(mbits, rtt) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "nightglaze-bench-"));
  const cold = await chromium.launchPersistentContext(dir, {
    executablePath: process.env.NIGHTGLAZE_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    viewport: { width: 1280, height: 960 },
    args: ["--no-sandbox", "--no-first-run", "--disable-background-networking", ...(process.env.CHROMIUM_FLAGS || "--disable-gpu").split(" ").filter(Boolean)],
  });
  try {
    const p = cold.pages()[0] || (await cold.newPage());
    const cdp = await cold.newCDPSession(p);
    await cdp.send("Network.enable");
    await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
    await cdp.send("Network.emulateNetworkConditions", {
      offline: false,
      latency: rtt,
      downloadThroughput: (mbits * 1e6) / 8,
      uploadThroughput: (mbits * 1e6) / 8,
    });
    await p.goto(url, { waitUntil: "commit" });
    // As soon as the page's script takes clicks (it arrives after the page).
    await p.waitForFunction(() => window.nightglazeSite && document.getElementById("prompt").textContent !== "",
                            null, { timeout: 120000, polling: 20 });
    await p.click("#start");
    await p.waitForFunction(() => window.nightglaze && window.nightglaze.nightglazeFirstFrame != null, null, {
      timeout: 180000, polling: 20,
    });
    const first = await p.evaluate(() => window.nightglaze.nightglazeFirstFrame);
    await p.waitForFunction(() => window.nightglazeMusicLoaded != null, null, { timeout: 180000 });
    const r = await p.evaluate((first) => {
      const entries = [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")];
      const font = window.nightglazeSite.files.font;
      return {
        before: entries.filter((e) => e.responseEnd <= first).reduce((sum, e) => sum + e.transferSize, 0),
        all: entries.reduce((sum, e) => sum + e.transferSize, 0),
        fonts: entries.filter((e) => e.name.endsWith(font)).length,
        music: window.nightglazeMusicLoaded,
      };
    }, first);
    console.log(
      `cold load at ${mbits} Mbit/s, ${rtt} ms round trip: first title frame ${(first / 1000).toFixed(2)} s after ` +
        `navigation, ${r.before} bytes before it; music of play in at ${(r.music / 1000).toFixed(2)} s, ` +
        `${r.all} bytes in all; the font fetched ${r.fonts} time(s)`
    );
  } finally {
    await cold.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// A fresh profile: the cache is cold.
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "nightglaze-bench-"));
const flags = (process.env.CHROMIUM_FLAGS || "").split(" ").filter(Boolean);
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.NIGHTGLAZE_CHROMIUM || "/usr/bin/chromium",
  headless: true,
  viewport: { width: Number(process.env.BENCH_W || 1280), height: Number(process.env.BENCH_H || 960) },
  args: ["--no-sandbox", "--no-first-run", "--autoplay-policy=no-user-gesture-required", ...flags],
});
const page = context.pages()[0] || (await context.newPage());
const width = Number(process.env.BENCH_W || 1280);
const height = Number(process.env.BENCH_H || 960);

// A frame pixel to the page's units: the frame is shown as large as fits,
// centred.
function pagePoint(x, y) {
  const s = Math.min(width / 640, height / 480);
  return [(width - 640 * s) / 2 + (x + 0.5) * s, (height - 480 * s) / 2 + (y + 0.5) * s];
}

function summary(work) {
  const sorted = [...work].sort((a, b) => a - b);
  const pick = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] || 0;
  return `${sorted.length} frames (${(sorted.length / playSeconds).toFixed(0)} a second), p50 ${pick(0.5).toFixed(2)} ms, p99 ${pick(0.99).toFixed(2)} ms, ` +
    `max ${(sorted.at(-1) || 0).toFixed(2)} ms`;
}

try {
  console.log(`chromium flags: ${flags.join(" ") || "(none)"}`);
  await throttledLoad(10, 40);
  await throttledLoad(1.6, 150);
  await page.goto(url);
  // The click comes as soon as the data is there: the browser starts sound
  // only after one.
  await page.waitForFunction(() => window.nightglazeDataLoaded != null, null, { timeout: 60000 });
  await page.click("#start");
  await page.waitForFunction(() => window.nightglaze && window.nightglaze.nightglazeFirstFrame != null, null, {
    timeout: 60000,
  });
  const load = await page.evaluate(() => {
    const entries = [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")];
    return {
      data: window.nightglazeDataLoaded,
      first: window.nightglaze.nightglazeFirstFrame,
      bytes: entries.reduce((sum, e) => sum + e.transferSize, 0),
    };
  });
  console.log(
    `cold load: data in ${load.data.toFixed(0)} ms, first title frame ${load.first.toFixed(0)} ms ` +
      `after navigation, ${load.bytes} bytes transferred`
  );

  await sleep(2000);
  await page.evaluate(() => (window.nightglaze.nightglazeFrameWork = []));
  await sleep(playSeconds * 1000);
  console.log("title: " + summary(await page.evaluate(() => window.nightglaze.nightglazeFrameWork)));

  // The endless game, left to itself with the pointer in a corner.
  await page.mouse.click(...pagePoint(100, 240));
  await page.mouse.move(...pagePoint(600, 50));
  await sleep(3000);
  await page.evaluate(() => (window.nightglaze.nightglazeFrameWork = []));
  await sleep(playSeconds * 1000);
  console.log("play: " + summary(await page.evaluate(() => window.nightglaze.nightglazeFrameWork)));
  // Entering a game again, from its first frame: the music of play decoded
  // in slices between frames, and what the slices took of their frames.
  await page.keyboard.press("Escape");
  await sleep(500);
  await page.mouse.click(...pagePoint(110, 423));
  await sleep(3000);
  await page.evaluate(() => {
    window.nightglaze.nightglazeFrameWork = [];
    window.nightglaze.nightglazeDecodeWork = [];
  });
  await page.mouse.click(...pagePoint(100, 240));
  await sleep(4000);
  const entering = await page.evaluate(() => ({
    work: window.nightglaze.nightglazeFrameWork,
    decode: window.nightglaze.nightglazeDecodeWork || [],
  }));
  const perFrame = new Map();
  for (const d of entering.decode) perFrame.set(d.frame, (perFrame.get(d.frame) || 0) + d.ms);
  let worstShare = 0, decodeTotal = 0, decodeMax = 0;
  for (const [frame, ms] of perFrame) {
    decodeTotal += ms;
    decodeMax = Math.max(decodeMax, ms);
    if (entering.work[frame]) worstShare = Math.max(worstShare, ms / entering.work[frame]);
  }
  console.log(
    `entering play from the title: ${summary(entering.work).replace(/ \(.*a second\)/, "")}; the music decoded in ` +
      `${perFrame.size} frames, ${decodeTotal.toFixed(1)} ms in all, at most ${decodeMax.toFixed(2)} ms of a frame ` +
      `(${(100 * worstShare).toFixed(0)}% of that frame's work at most)`
  );

  // The heaviest play frame, every star on screen and pulled, in a page of
  // its own (bench/web/every_star.cpp): the frames' whole work as the page
  // records it, and the play field's own share as the program prints it.
  if (everyStarArg) {
    const starServer = await serveSite(everyStarArg);
    const printed = new Promise((resolve) =>
      page.on("console", (message) => {
        if (message.text().startsWith("every-star play field:")) resolve(message.text());
      })
    );
    await page.goto(starServer.url);
    await page.waitForFunction(() => window.nightglazeDataLoaded != null, null, { timeout: 60000 });
    await page.click("#start");
    const field = await printed;
    // The program's last 1,200 frames are the timed ones.
    const work = await page.evaluate(() => window.nightglaze.nightglazeFrameWork.slice(-1200));
    console.log("every-star play frame, whole: " + summary(work).replace(/ \(.*a second\)/, ""));
    console.log(field);
    await starServer.close();
  }
} finally {
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
