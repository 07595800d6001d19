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
