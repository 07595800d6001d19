// The site as an app that keeps itself, in Debian's chromium, headless: a
// first visit keeps every file once (no file fetched twice, the font once),
// the page is installable, a visit after a browser restart with the server
// gone reaches the title, and a cache that is half-written (a file cut
// short, a module that does not compile), evicted or full leads to a
// normal load from the network that mends the cache.
// Usage: node offline_test.mjs SITE_DIR OUT_DIR
import { chromium } from "playwright-core";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { serveSite } from "./site_server.mjs";

const [siteDir, outDir] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });
const site = JSON.parse(
  fs.readFileSync(path.join(siteDir, "index.html"), "utf8").match(/window\.nightglazeSite = (\{.*\});/)[1]
);
const cacheName = "nightglaze-" + site.build;

let failed = false;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failed = true;
}

const args = ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
              "--disable-sync", "--no-first-run"];
async function open(profile) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.NIGHTGLAZE_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    viewport: { width: 960, height: 720 },
    args,
  });
  const page = context.pages()[0] || (await context.newPage());
  return { context, page };
}

// From the navigation to the first title frame, the page's start screen
// clicked as soon as it is there.
async function reachTitle(page, url, what) {
  await page.goto(url);
  await page.click("#start");
  try {
    await page.waitForFunction(() => window.nightglaze && window.nightglaze.nightglazeFirstFrame != null, null, {
      timeout: 60000,
    });
    check(true, what);
    return true;
  } catch (error) {
    check(false, `${what}: ${await page.textContent("#message").catch(() => "?")}`);
    return false;
  }
}

async function kept(page) {
  return page.evaluate(async (name) => {
    const cache = await caches.open(name);
    return (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1));
  }, cacheName);
}

const started = Date.now();
let server = await serveSite(siteDir);
const url = server.url;
const port = Number(new URL(url).port);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "nightglaze-offline-"));
try {
  // The first visit.
  let { context, page } = await open(profile);
  await reachTitle(page, url, "a first visit reaches the title");
  await page.waitForFunction(() => window.nightglazeMusicLoaded != null, null, { timeout: 60000 });
  await page.evaluate(() => navigator.serviceWorker.ready);
  // The page's own requests: the browser asks for the tab's icon by itself
  // ("other"), and again when a slow load keeps the tab busy.
  const names = (await page.evaluate(() => performance.getEntriesByType("resource")
                                           .filter((e) => e.initiatorType !== "other")
                                           .map((e) => e.name)))
    .map((n) => new URL(n).pathname.slice(1));
  const twice = names.filter((n, i) => names.indexOf(n) !== i && !n.endsWith("sw.js"));
  check(twice.length === 0, `no file fetched twice by the page (${twice.join(", ") || "none"})`);
  check(names.filter((n) => n === site.files.font).length === 1, "the font fetched once");
  const cdp = await context.newCDPSession(page);
  const installable = await cdp.send("Page.getInstallabilityErrors");
  check(installable.installabilityErrors.length === 0,
        "chromium finds the page installable " + JSON.stringify(installable.installabilityErrors));
  for (let i = 0; i < 50; i++) {
    const have = await kept(page);
    if (Object.values(site.files).every((n) => n.endsWith(".png") || n.endsWith(".svg") || have.includes(n))) break;
    await new Promise((r) => setTimeout(r, 200));
  }
  const have = await kept(page);
  const missing = ["page", "texts", "game", "wasm", "data", "music", "font"].filter((k) => !have.includes(site.files[k]));
  check(missing.length === 0 && have.includes(""), `the build's files are kept (missing: ${missing.join(", ") || "none"})`);
  await context.close();

  // The server gone, the browser started anew.
  await server.close();
  ({ context, page } = await open(profile));
  await reachTitle(page, url, "with the network off, a second visit reaches the title");
  await page.waitForTimeout(1500);
  fs.writeFileSync(path.join(outDir, "offline-title.png"), await page.screenshot());
  await context.close();

  // A half-written cache: the data cut short and a module that does not
  // compile, both of their right names.
  server = await serveSite(siteDir, port);
  ({ context, page } = await open(profile));
  await page.goto(url);
  await page.evaluate(
    async ({ name, files, sizes }) => {
      const cache = await caches.open(name);
      await cache.put(files.data, new Response(new Uint8Array(1000)));
      await cache.put(files.wasm, new Response(new Uint8Array(sizes.wasm), { headers: { "Content-Type": "application/wasm" } }));
    },
    { name: cacheName, files: site.files, sizes: site.sizes }
  );
  await reachTitle(page, url, "a cache with a file cut short and a damaged module loads from the network");
  await page.waitForFunction(() => window.nightglazeMusicLoaded != null, null, { timeout: 60000 });
  await context.close();

  // Evicted: the browser threw the site's storage away.
  ({ context, page } = await open(profile));
  await page.goto(url);
  let session = await context.newCDPSession(page);
  await session.send("Storage.clearDataForOrigin", { origin: url.replace(/\/$/, ""), storageTypes: "cache_storage" });
  await reachTitle(page, url, "an evicted cache loads from the network");
  await context.close();

  // Full: a new visitor whose storage holds next to nothing.
  const small = fs.mkdtempSync(path.join(os.tmpdir(), "nightglaze-offline-"));
  ({ context, page } = await open(small));
  session = await context.newCDPSession(page);
  await page.goto(url + "cinecaption227-LICENSE.txt");
  await session.send("Storage.overrideQuotaForOrigin", { origin: url.replace(/\/$/, ""), quotaSize: 20000 });
  await reachTitle(page, url, "a cache too full to keep the files loads from the network");
  await page.waitForFunction(() => window.nightglazeMusicLoaded != null, null, { timeout: 60000 });
  await context.close();
  fs.rmSync(small, { recursive: true, force: true });
} finally {
  await server.close().catch(() => {});
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(`${failed ? "FAIL" : "PASS"} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
process.exit(failed ? 1 : 0);
