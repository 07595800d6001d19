#!/usr/bin/env python3
"""Makes the browser site from its parts: every file but the page itself,
its manifest and its service worker is named by its contents
(nightglaze.3f2a91c0.wasm), so that a visit takes a whole build or none of
it, and a cache never mixes two; the page, the worker and the manifest are
written with the names filled in, and the worker with the build's name.

Usage: make_site.py SITE_DIR SOURCE_DIR PART...
  a PART is KEY=FILE; SOURCE_DIR holds index.html and sw.js.
"""
import hashlib
import json
import os
import shutil
import sys


def main():
    site, source, parts = sys.argv[1], sys.argv[2], sys.argv[3:]
    shutil.rmtree(site, ignore_errors=True)
    os.makedirs(site)
    names = {}
    sizes = {}
    build = hashlib.sha256()
    for part in parts:
        key, path = part.split("=", 1)
        with open(path, "rb") as f:
            body = f.read()
        digest = hashlib.sha256(body).hexdigest()[:10]
        stem, ext = os.path.splitext(os.path.basename(path))
        name = f"{stem}.{digest}{ext}"
        with open(os.path.join(site, name), "wb") as f:
            f.write(body)
        names[key] = name
        sizes[key] = len(body)
        build.update(f"{key}={name}\n".encode())
    build_id = build.hexdigest()[:12]

    manifest = {
        "name": "Nightglaze",
        "short_name": "Nightglaze",
        "description": "A small arcade game for a quiet night.",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "landscape",
        "background_color": "#0a0d24",
        "theme_color": "#1b2350",
        "icons": [
            {"src": names["icon128"], "sizes": "128x128", "type": "image/png"},
            {"src": names["icon256"], "sizes": "256x256", "type": "image/png"},
            {"src": names["iconSvg"], "sizes": "any", "type": "image/svg+xml"},
        ],
    }
    with open(os.path.join(site, "manifest.webmanifest"), "w") as f:
        json.dump(manifest, f, indent=1)

    info = {"build": build_id, "files": names, "sizes": sizes}
    with open(os.path.join(source, "index.html")) as f:
        page = f.read()
    page = page.replace("@SITE@", json.dumps(info, sort_keys=True))
    for key, name in names.items():
        page = page.replace("@" + key + "@", name)
    with open(os.path.join(site, "index.html"), "w") as f:
        f.write(page)

    # What the worker keeps as it installs: the page and what it names that
    # its own start needs. The module, the data and the font are kept as the
    # page fetches them, so a first visit downloads each once.
    shell = ["./", "manifest.webmanifest"] + [
        names[k] for k in ("page", "texts", "game", "icon128", "icon256", "iconSvg")
    ]
    with open(os.path.join(source, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("@BUILD@", build_id).replace("@SHELL@", json.dumps(shell))
    with open(os.path.join(site, "sw.js"), "w") as f:
        f.write(worker)


if __name__ == "__main__":
    main()
