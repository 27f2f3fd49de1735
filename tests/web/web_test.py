#!/usr/bin/env python3
"""The browser build played in a real browser: serves build-web/ on 127.0.0.1 (a free port),
opens it in headless Chromium, plays a shipped replay given in the page's address, reads the
run's summary from the page, reloads the page and reads the progress back from IndexedDB.
Prints the download size (compressed) and the time to the first frame.

    web_test.py --site build-web [--replay MenuToForest] [--expect-finish] [--json]
"""
import argparse
import gzip
import http.server
import json
import os
import shutil
import socketserver
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))


def download_size(site):
    """Bytes of what a player downloads, gzip-compressed as a server would send them."""
    sizes = {}
    for name in ("index.html", "frostleaf.js", "frostleaf.wasm", "frostleaf.data"):
        with open(os.path.join(site, name), "rb") as f:
            sizes[name] = len(gzip.compress(f.read(), compresslevel=9))
    return sizes


def serve(site, results):
    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a, **k):
            super().__init__(*a, directory=site, **k)

        def translate_path(self, path):
            if path.split("?")[0] == "/harness.html":
                return os.path.join(HERE, "harness.html")
            return super().translate_path(path)

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
            self.send_response(204)
            self.end_headers()
            results.append(json.loads(body))
            done.set()

        def log_message(self, *a):
            pass

    done = threading.Event()
    http.server.SimpleHTTPRequestHandler.extensions_map[".wasm"] = "application/wasm"
    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, done


def chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    sys.exit("web test: chromium is not installed (scripts/web-build installs it)")


def play(site, replay, timeout, extra="", autoplay=False):
    results = []
    server, done = serve(site, results)
    port = server.server_address[1]
    profile = tempfile.mkdtemp(prefix="frostleaf-web-test-")
    url = "http://127.0.0.1:%d/harness.html?replay=%s%s" % (port, replay, extra)
    args = [chromium(), "--headless", "--no-sandbox", "--user-data-dir=" + profile, "--no-first-run",
            "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--window-size=1280,720",
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding"]
    if autoplay:
        args.append("--autoplay-policy=no-user-gesture-required")
    args.append(url)
    browser = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        if not done.wait(timeout):
            sys.exit("web test: no result from the page within %d s" % timeout)
    finally:
        browser.terminate()
        try:
            browser.wait(10)
        except subprocess.TimeoutExpired:
            browser.kill()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    return results[0]


def progress_json(text):
    lines = [l for l in text.splitlines() if not l.startswith("FROSTLEAF ")]
    return json.loads("\n".join(lines))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--replay", default="MenuToForest")
    parser.add_argument("--level", help="the level a level's replay starts in")
    parser.add_argument("--device", help="desktop or handheld")
    parser.add_argument("--autoplay", action="store_true",
                        help="let the page play sound without a click first (as after a player's click)")
    parser.add_argument("--timeout", type=int, default=600)
    parser.add_argument("--json", action="store_true", help="print the run's summary as JSON and stop")
    a = parser.parse_args()
    if not os.path.isfile(os.path.join(a.site, "frostleaf.wasm")):
        sys.exit("web test: no browser build in %s (run scripts/web-build)" % a.site)

    extra = "".join("&%s=%s" % (k, v) for k, v in (("level", a.level), ("device", a.device)) if v)
    extra += "&noreload" if a.json else ""
    result = play(a.site, a.replay, a.timeout, extra, a.autoplay)
    if "error" in result:
        sys.exit("web test: " + result["error"])
    summary = result["summary"]
    if a.json:
        print(json.dumps(summary, sort_keys=True))
        return

    sizes = download_size(a.site)
    print("web test: download %.2f MB compressed (%s)" % (
        sum(sizes.values()) / 1e6, ", ".join("%s %.2f MB" % (k, v / 1e6) for k, v in sizes.items())))
    print("web test: first frame %.0f ms after the page opened" % result["firstFrameMs"])
    faults = []
    events = summary.get("events", {})
    if events.get("OnPlayerFinish") != 1:
        faults.append("finish %s, not 1" % events.get("OnPlayerFinish"))
    if events.get("OnCollectCoin") != 3:
        faults.append("coins %s, not 3" % events.get("OnCollectCoin"))
    if summary.get("log", {}).get("error") != 0:
        faults.append("%s errors logged" % summary.get("log", {}).get("error"))
    if result.get("progressExit") != "0":
        faults.append("print-progress after the reload ended %s" % result.get("progressExit"))
    else:
        progress = progress_json(result["progress"])
        forest = progress["levelsList"][0]
        if progress.get("openedLevels", 0) < 2 or not forest.get("levelTimeStoryMode", [0])[0] > 0:
            faults.append("the win is not in the progress read after the reload: %s" % json.dumps(forest))
    print("web test: %s: finish %s, coins %s, errors %s, frames %s; progress after the reload: %s" % (
        a.replay, events.get("OnPlayerFinish"), events.get("OnCollectCoin"), summary.get("log", {}).get("error"),
        summary.get("frames"), "kept" if not faults or "reload" not in faults[-1] else "lost"))
    if faults:
        sys.exit("web test FAILED: " + "; ".join(faults))


if __name__ == "__main__":
    main()
