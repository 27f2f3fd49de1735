#!/usr/bin/env python3
"""The browser build played in a real browser: serves build-web/ on 127.0.0.1 (a free port),
opens it in headless Chromium, plays a shipped replay given in the page's address, reads the
run's summary from the page, reloads the page and reads the progress back from IndexedDB.
Prints the download size (compressed) and the time to the first frame.

With --input it plays the page the way a player's hands do instead (through Chromium's
DevTools protocol, so the browser takes the input as a person's): touches on the handheld's
on-screen controls and menus, a gamepad, the first click that lets the sound start, and the
page filled at two window sizes (screenshots in --screenshots).

    web_test.py --site build-web [--replay MenuToForest] [--expect-finish] [--json]
    web_test.py --site build-web --input [--screenshots DIR]
"""
import argparse
import base64
import functools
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
import time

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


class DevTools:
    """Headless Chromium driven over its DevTools protocol on a pipe (the browser's fds 3
    and 4, messages ended by a NUL), with one page attached."""

    def __init__(self, width, height):
        to_browser, self._to_browser = os.pipe()
        self._from_browser, from_browser = os.pipe()
        # Moved above 4, so placing them on 3 and 4 in the child never overwrites one first.
        os.dup2(to_browser, 20)
        os.dup2(from_browser, 21)
        os.close(to_browser)
        os.close(from_browser)

        def pipe_on_3_and_4():
            os.dup2(20, 3)
            os.dup2(21, 4)
            os.closerange(5, os.sysconf("SC_OPEN_MAX"))

        self.profile = tempfile.mkdtemp(prefix="frostleaf-web-test-")
        self.browser = subprocess.Popen(
            [chromium(), "--headless", "--no-sandbox", "--user-data-dir=" + self.profile, "--no-first-run",
             "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--window-size=%d,%d" % (width, height),
             "--remote-debugging-pipe", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, close_fds=False, preexec_fn=pipe_on_3_and_4)
        os.close(20)
        os.close(21)
        self._sent = 0
        self._replies = {}
        self.console = []
        self._lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        self.call("Runtime.enable", self.session)
        self.call("Page.enable", self.session)

    def _read(self):
        pending = b""
        while True:
            chunk = os.read(self._from_browser, 1 << 16)
            if not chunk:
                return
            pending += chunk
            while b"\0" in pending:
                message, pending = pending.split(b"\0", 1)
                m = json.loads(message)
                with self._lock:
                    if "id" in m:
                        self._replies[m["id"]] = m
                    elif m.get("method") == "Runtime.consoleAPICalled":
                        self.console.append(" ".join(str(a.get("value", "")) for a in m["params"]["args"]))
                    self._lock.notify_all()

    def call(self, method, session=None, **params):
        with self._lock:
            self._sent += 1
            n = self._sent
        message = {"id": n, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        with self._lock:
            if not self._lock.wait_for(lambda: n in self._replies, 60):
                sys.exit("web test: Chromium did not answer %s" % method)
            reply = self._replies.pop(n)
        if "error" in reply:
            sys.exit("web test: Chromium refused %s: %s" % (method, reply["error"]))
        return reply["result"]

    def page(self, method, **params):
        return self.call(method, self.session, **params)

    def evaluate(self, expression):
        result = self.page("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            sys.exit("web test: the page failed on %s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def close(self):
        self.browser.terminate()
        try:
            self.browser.wait(10)
        except subprocess.TimeoutExpired:
            self.browser.kill()
        shutil.rmtree(self.profile, ignore_errors=True)


# A gamepad for the page, in place of the browser's own list of pads (SDL reads pads
# through navigator.getGamepads and the gamepadconnected event): the test plugs it in and
# presses its buttons (standard layout: button 0 is the south button).
FAKE_PAD = """
(function () {
  var pad = {id: 'Frostleaf test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1,
             axes: [0, 0, 0, 0], buttons: []};
  for (var i = 0; i < 17; i++) pad.buttons.push({pressed: false, touched: false, value: 0});
  var pads = [null, null, null, null];
  Object.defineProperty(Navigator.prototype, 'getGamepads', {value: function () { return pads; }, configurable: true});
  window.frostleafTestPad = {
    plugIn: function () {
      pads[0] = pad;
      var e = new Event('gamepadconnected');
      e.gamepad = pad;
      window.dispatchEvent(e);
    },
    press: function (button, down) {
      pad.buttons[button].pressed = down;
      pad.buttons[button].value = down ? 1 : 0;
      pad.timestamp++;
    },
  };
})();
"""


class PlayedPage:
    """The game's page opened in a DevTools-driven Chromium at a given viewport."""

    def __init__(self, tools, port, query, width, height, touch=False):
        self.tools, self.width, self.height = tools, width, height
        tools.page("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1, mobile=False)
        tools.page("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5)
        tools.page("Page.navigate", url="http://127.0.0.1:%d/index.html?%s" % (port, query))
        self.wait(lambda: "FIRSTFRAME" in self.report(), "the first frame of ?" + query)

    def report(self):
        text = self.tools.evaluate("(document.getElementById('report') || {}).textContent || ''")
        if "ERROR " in text:  # an uncaught error in the page (an abort): the game is gone
            sys.exit("web test: the page failed: " + text)
        return text

    def state(self):
        """The run's summary as it stands now."""
        return json.loads(self.tools.evaluate("Module._frostleaf_read_state(), Module.frostleafState"))

    def wait(self, test, what, seconds=60):
        until = time.time() + seconds
        while time.time() < until:
            got = test()
            if got:
                return got
            time.sleep(0.1)
        sys.exit("web test: timed out waiting for %s; the page reported: %s" % (what, self.report()))

    def at(self, screen):
        """Where a point of the game's 480x270 screen is in the page: the handheld's video
        setting scales the screen by whole steps and centres it (2x in 1280x720)."""
        scale = max(1, min(self.width // 480, self.height // 270))
        return ((self.width - 480 * scale) / 2 + screen[0] * scale, (self.height - 270 * scale) / 2 + screen[1] * scale)

    def touch(self, kind, screen=None):
        points = [] if screen is None else [dict(zip(("x", "y"), self.at(screen)), id=1)]
        self.tools.page("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.tools.page("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def sound(self):
        return self.tools.evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'")

    def screenshot(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.tools.page("Page.captureScreenshot")["data"]))


def play_input(site, screenshots):
    """Touch, gamepad, the first click's sound and the filled page; returns the faults."""
    results = []
    server, _ = serve(site, results)
    port = server.server_address[1]
    tools = DevTools(1280, 720)
    faults = []
    try:
        tools.page("Page.addScriptToEvaluateOnNewDocument", source=FAKE_PAD)

        # Handheld: a finger held on the on-screen right button walks the hero right. The
        # screen is letterboxed in 1280x720, so the finger must land through the letterbox.
        page = PlayedPage(tools, port, "device=handheld&level=Forest", 1280, 720, touch=True)
        start = page.state()["hero"]["position"][0]
        page.touch("touchStart", (84, 236))  # the right button's centre
        page.wait(lambda: page.state()["hero"]["position"][0] > start + 3, "the hero to walk right on a touch", 20)
        page.touch("touchEnd")
        sound = page.wait(lambda: page.sound() == "running" and "running", "the sound to start after the tap", 5)
        print("web test: a finger on the on-screen right button walked the hero right; sound %s after the tap" % sound)

        # Handheld menus: a tap on PLAY opens the level map.
        page = PlayedPage(tools, port, "device=handheld", 1280, 720, touch=True)
        page.touch("touchStart", (240, 99))
        page.touch("touchEnd")
        page.wait(lambda: "theme map" in page.state()["audio"]["musicLog"], "a tap on PLAY to open the level map", 20)
        print("web test: a tap on PLAY opened the level map")

        # Desktop: held sound until the first click; then a pad's south button on the main
        # menu presses PLAY, as on the desktop.
        page = PlayedPage(tools, port, "", 1280, 720)
        before = page.sound()
        page.click(4, 4)  # off the menu's buttons
        after = page.wait(lambda: page.sound() != before and page.sound(), "the sound to start after a click", 5)
        if (before, after) != ("suspended", "running"):
            faults.append("the sound was %s before the first click and %s after it" % (before, after))
        tools.evaluate("frostleafTestPad.plugIn()")
        page.wait(lambda: page.state()["input"]["gamepads"] == 1, "the game to see the pad", 10)
        tools.evaluate("frostleafTestPad.press(0, true)")
        time.sleep(0.2)
        tools.evaluate("frostleafTestPad.press(0, false)")
        page.wait(lambda: "theme map" in page.state()["audio"]["musicLog"], "the pad's south button to press PLAY", 20)
        if not any("INPUT game controller connected" in line for line in tools.console):
            faults.append("no \"INPUT game controller connected\" in the game's log")
        print("web test: sound %s before the first click, %s after; a gamepad's south button pressed PLAY" % (before, after))

        # The canvas fills the page, and its pixels follow the page's size when it changes.
        page = PlayedPage(tools, port, "", 1280, 720)
        for width, height in ((1280, 720), (900, 700)):
            tools.page("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1, mobile=False)
            fills = lambda: tools.evaluate(
                "(function () { var c = document.getElementById('canvas'), r = c.getBoundingClientRect();"
                " return [r.left, r.top, r.width, r.height, c.width, c.height]; })()") == [0, 0, width, height, width, height]
            page.wait(fills, "the canvas to fill a %dx%d page" % (width, height), 10)
            if screenshots:
                os.makedirs(screenshots, exist_ok=True)
                page.screenshot(os.path.join(screenshots, "web_page_%dx%d.png" % (width, height)))
        print("web test: the canvas fills the page at 1280x720 and at 900x700")
        if page.state()["log"]["error"]:
            faults.append("the game logged errors: %s" % [l for l in tools.console if "error" in l.lower()])
    finally:
        tools.close()
        server.shutdown()
    return faults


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
    parser.add_argument("--input", action="store_true", help="touch, gamepad, sound and the filled page")
    parser.add_argument("--screenshots", help="folder for the filled page's screenshots (with --input)")
    a = parser.parse_args()
    if not os.path.isfile(os.path.join(a.site, "frostleaf.wasm")):
        sys.exit("web test: no browser build in %s (run scripts/web-build)" % a.site)
    if a.input:
        faults = play_input(a.site, a.screenshots)
        if faults:
            sys.exit("web test FAILED: " + "; ".join(faults))
        return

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
