// A plain static file server for the built site on the loopback address,
// without special headers, compressing text and WebAssembly with gzip as
// common static hosts do (the data and the pictures as they are). Shared by
// the browser test and the browser benchmark.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".mjs": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".ttf": "font/ttf",
  ".png": "image/png",
  ".txt": "text/plain; charset=utf-8",
  ".svg": "image/svg+xml",
  ".webmanifest": "application/manifest+json",
};
const compressed = /^(text\/|application\/(wasm|manifest\+json)|image\/svg)/;

// Serves the files under `siteDir` (a folder's own name gives its
// index.html) on `port` (0: any free one); resolves to { url, close } once
// it listens.
export async function serveSite(siteDir, port = 0) {
  const root = path.resolve(siteDir);
  const gzipped = new Map();
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    } catch {
      name = null;
    }
    let file = name === null ? null : path.join(root, name);
    // Nothing outside the site: a ".." in the path is caught here.
    if (file !== null && file !== root && !file.startsWith(root + path.sep)) file = null;
    if (file !== null && fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, "index.html");
    if (file === null || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    let body = fs.readFileSync(file);
    const type = types[path.extname(file)] || "application/octet-stream";
    const headers = { "Content-Type": type };
    if (compressed.test(type) && /\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
      if (!gzipped.has(file)) gzipped.set(file, zlib.gzipSync(body, { level: 6 }));
      body = gzipped.get(file);
      headers["Content-Encoding"] = "gzip";
      headers["Vary"] = "Accept-Encoding";
    }
    headers["Content-Length"] = body.length;
    response.writeHead(200, headers);
    response.end(body);
  });
  await new Promise((resolve) => server.listen(port, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () =>
    new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}
