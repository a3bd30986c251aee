#!/usr/bin/python3
"""The web build in headless Chromium, driven through the DevTools protocol, as a phone:
a 540 x 960 viewport with touch events. Checks that the page's loading bar ends in the game
scene, that a tap on the dough padlock builds it (the balance drops by its price), that a
swipe moves the view, that a reload keeps the factory, that the picture is not blank, that
with the network off a reload still starts the game (the service worker's copy), and, in a
browser that blocks site storage, that one notice says progress is not saved while play goes on, and
that the UI scale setting at 75%, 100% and 200% lays the HUD out inside the page and readable. Prints the
figures it measured (time to the first game frame, frames per second) as JSON.

    tests/web/browser_test.py DIST [--chromium PATH] [--seconds-fps S] [--keep DIR]

Exit status 0 when every check passes, 1 when one fails, 77 (skip) when a tool is missing,
unless CI=true, where a missing tool fails the test."""
import argparse
import asyncio
import contextlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77
DOUGH = "Factory/Assembly1/Buttons/DoughUnlock"
HERE = os.path.dirname(os.path.abspath(__file__))
SERVE = os.path.join(HERE, "..", "..", "app", "web", "serve.py")


def missing(what):
    print(f"browser_test: {what}", file=sys.stderr)
    if os.environ.get("CI") == "true":
        print("browser_test: CI=true, so a missing tool fails the test", file=sys.stderr)
        sys.exit(1)
    sys.exit(SKIP)


try:
    import websockets  # Debian's python3-websockets
except ImportError:
    websockets = None


class Failure(Exception):
    pass


def check(ok, what):
    if not ok:
        raise Failure(what)
    print(f"ok: {what}", flush=True)


def png_pixels(data):
    """RGB(A) rows of an 8-bit, non-interlaced PNG, as (width, height, channels, bytes)."""
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        n, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if tag == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise Failure(f"screenshot PNG of an unexpected kind ({depth}, {colour})")
            channels = 3 if colour == 2 else 4
        elif tag == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = width * channels
    out = bytearray(stride * height)
    prev = bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out[y * stride:(y + 1) * stride] = line
        prev = line
    return width, height, channels, bytes(out)


def colours(shot, step=7):
    w, h, ch, px = shot
    seen = set()
    for i in range(0, w * h, step):
        seen.add(px[i * ch:i * ch + 3])
    return seen


def changed_share(a, b, step=5):
    w, h, ch, pa = a
    _, _, _, pb = b
    n = changed = 0
    for i in range(0, w * h, step):
        n += 1
        if sum(abs(pa[i * ch + k] - pb[i * ch + k]) for k in range(3)) > 24:
            changed += 1
    return changed / max(1, n)


class Page:
    """One page target over the DevTools protocol."""

    def __init__(self, ws):
        self.ws, self.next_id, self.pending, self.console = ws, 0, {}, []
        self.reader = asyncio.get_event_loop().create_task(self.read())

    async def read(self):
        async for message in self.ws:
            m = json.loads(message)
            if "id" in m and m["id"] in self.pending:
                self.pending.pop(m["id"]).set_result(m)
            elif m.get("method") == "Runtime.consoleAPICalled":
                args = m["params"].get("args", [])
                self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
            elif m.get("method") == "Runtime.exceptionThrown":
                d = m["params"]["exceptionDetails"]
                self.console.append("exception: " + d.get("exception", {}).get("description", d.get("text", ""))[:1500])

    async def send(self, method, **params):
        self.next_id += 1
        fut = asyncio.get_event_loop().create_future()
        self.pending[self.next_id] = fut
        await self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        try:
            m = await asyncio.wait_for(fut, 60)
        except asyncio.TimeoutError:
            tail = "\n".join(self.console[-20:])
            raise Failure(f"{method}: no answer in 60 s (the page's thread is busy)\n{tail}")
        if "error" in m:
            raise Failure(f"{method}: {m['error'].get('message')}")
        return m.get("result", {})

    async def eval(self, expression):
        r = await self.send("Runtime.evaluate", expression=expression, returnByValue=True,
                            awaitPromise=True)
        if "exceptionDetails" in r:
            d = r["exceptionDetails"]
            raise Failure(f"{expression}: {d.get('exception', {}).get('description', d.get('text'))}")
        return r.get("result", {}).get("value")

    async def probe(self, path=DOUGH):
        return await self.eval(f"window.sliceworkProbe ? window.sliceworkProbe({json.dumps(path)}) : null")

    async def wait_for(self, what, test, timeout):
        end = time.monotonic() + timeout
        last = None
        while time.monotonic() < end:
            try:
                last = await self.probe()
            except Failure as e:
                # A page being replaced (navigation, reload) answers nothing for a moment.
                if "navigated" not in str(e) and "context" not in str(e):
                    raise
                last = None
            if last and test(last):
                return last
            await asyncio.sleep(0.05)
        tail = "\n".join(self.console[-15:])
        raise Failure(f"{what} within {timeout} s (last probe: {json.dumps(last)[:600]})\n{tail}")

    async def screenshot(self):
        r = await self.send("Page.captureScreenshot", format="png")
        import base64
        return base64.b64decode(r["data"])

    async def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
        await self.send("Input.dispatchTouchEvent", type=kind, touchPoints=points)


async def first_game_frame(page, url, reload=False):
    start = time.monotonic()
    if reload:
        await page.send("Page.reload", ignoreCache=False)
    else:
        await page.send("Page.navigate", url=url)
    p = await page.wait_for("the game scene's first frames", lambda p: p.get("scene") == 1 and p.get("frames", 0) > 0, 90)
    return p, time.monotonic() - start


async def browser_call(bws, method, **params):
    """One call on the browser's own socket (no other traffic goes there)."""
    browser_call.next_id = getattr(browser_call, "next_id", 0) + 1
    await bws.send(json.dumps({"id": browser_call.next_id, "method": method, "params": params}))
    while True:
        m = json.loads(await asyncio.wait_for(bws.recv(), 60))
        if m.get("id") == browser_call.next_id:
            if "error" in m:
                raise Failure(f"{method}: {m['error'].get('message')}")
            return m.get("result", {})


async def phone(page):
    await page.send("Runtime.enable")
    await page.send("Page.enable")
    await page.send("Network.enable")
    await page.send("Emulation.setDeviceMetricsOverride", width=540, height=960,
                    deviceScaleFactor=1, mobile=True)
    await page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)


@contextlib.asynccontextmanager
async def phone_tab(browser_ws):
    """A fresh page target of the browser as a phone, attached to directly through its own
    socket."""
    async with websockets.connect(browser_ws, max_size=64 << 20) as bws:
        host = re.match(r"ws://([^/]+)/", browser_ws).group(1)
        target = (await browser_call(bws, "Target.createTarget", url="about:blank"))["targetId"]
        async with websockets.connect(f"ws://{host}/devtools/page/{target}", max_size=64 << 20) as ws:
            page = Page(ws)
            await phone(page)
            try:
                yield page
            finally:
                page.reader.cancel()


async def tap(page, x, y):
    await page.touch("touchStart", x, y)
    await asyncio.sleep(0.1)
    await page.touch("touchEnd", x, y)


async def storage_refused(browser_ws, url):
    """A browser whose player blocks site storage: one notice, and play goes on."""
    async with phone_tab(browser_ws) as page:
        p, _ = await first_game_frame(page, url)
        check(not p["storage"], "with site storage blocked, the page knows saving does not work")
        shown = await page.eval("(() => { const n = document.getElementById('notice');"
                                " return n.hidden ? '' : n.textContent; })()")
        check("not being saved" in shown, f"with site storage blocked, the page says so: \"{shown}\"")
        p = await page.wait_for("the dough padlock on screen", lambda p: p.get("target", {}).get("visible")
                                and p["game_seconds"] > 2.0, 30)
        await tap(page, *p["target"]["css"])
        p = await page.wait_for("the padlock gone after the tap", lambda p: not p["target"]["active"], 10)
        frames = p["frames"]
        await asyncio.sleep(2.0)  # a commit of the store comes and goes unsaved
        p = await page.probe()
        check(p["frames"] > frames, "with site storage blocked, play goes on")
        notices = await page.eval("Module.sliceworkStorage.notices")
        check(notices == 1, "one notice, not one per commit")


def hud_checks(rects, scale, width=540, height=960):
    """The screen's own buttons and texts at one UI scale: inside the page, readable, the balance
    clear of the Menu button. Gives the Menu button's height."""
    menu = balance = None
    small, outside = [], []
    for r in rects:
        x, y, w, h = r["rect"]
        if r["kind"] == "label" and h < (16 if r["path"].endswith("/Price") else 12) - 0.5:
            small.append(f"{r['path']} {h:.1f} px")
        if r["path"] == "Menus/MenuButton" and r["kind"] == "rect":
            menu = r["rect"]
        if r["path"] == "UI/Coins" and r["kind"] == "label":
            balance = r["rect"]
        # The world's own may be cut by the view; the screen's never.
        in_world = r["kind"] == "badge" or r["path"].startswith("Factory/")
        if not in_world and not (x >= -0.5 and y >= -0.5 and x + w <= width + 0.5 and y + h <= height + 0.5):
            outside.append(f"{r['path']} ({r['kind']}) at {[round(v) for v in r['rect']]}")
    check(not small, f"at UI scale {scale}, every text reads (too small: {small})")
    check(not outside, f"at UI scale {scale}, the screen's parts are inside the page (outside: {outside})")
    check(menu is not None and balance is not None, f"at UI scale {scale}, the top bar is drawn")
    check(balance[0] >= menu[0] + menu[2], f"at UI scale {scale}, the balance is clear of the Menu button")
    return menu[3]


async def ui_scales(browser_ws, url):
    """The UI scale setting (here from the page's address) sizes the HUD from 75% to 200%."""
    async with phone_tab(browser_ws) as page:
        menu = {}
        for scale in ("0.75", "1", "2"):
            await first_game_frame(page, f"{url}?ui-scale={scale}")
            await page.wait_for("the game running a while", lambda p: p["game_seconds"] > 2.0, 30)
            rects = await page.eval("window.sliceworkScreenRects()")
            check(bool(rects), f"at UI scale {scale}, the page lists the screen's rectangles")
            menu[scale] = hud_checks(rects, scale)
        check(menu["0.75"] < menu["1"] < menu["2"],
              f"the HUD grows with the UI scale (Menu button {menu['0.75']:.0f}, {menu['1']:.0f}, "
              f"{menu['2']:.0f} px high)")


async def run(args, browser_ws, url, server):
    async with phone_tab(browser_ws) as page:
        figures = {}

        # The loading bar, then the game scene.
        p, seconds = await first_game_frame(page, url)
        figures["first_game_frame_s"] = round(seconds, 2)
        check(await page.eval("document.getElementById('loading').hidden"), "the page's loading bar is gone")
        check(p["scene"] == 1, "the loading bar ends in the game scene")

        # A tap on the dough padlock builds it: the balance drops by its price.
        p = await page.wait_for("the dough padlock on screen and affordable",
                                lambda p: p.get("target", {}).get("visible") and p["coins"] >= p["target"].get("price", 1e30)
                                and p["game_seconds"] > 2.0, 30)
        before, price = p["coins"], p["target"]["price"]
        await tap(page, *p["target"]["css"])
        p = await page.wait_for("the padlock gone after the tap", lambda p: not p["target"]["active"], 10)
        spent = before - p["coins"]
        check(abs(spent - price) <= max(0.01, 1e-4 * price),
              f"the tap built the dough machine for its price ({price:g}; the balance fell by {spent:g})")

        # A swipe to the left moves the view along the factory.
        shot_before = png_pixels(await page.screenshot())
        cam_before = (await page.probe())["camera"]
        await page.touch("touchStart", 440, 600)
        for i in range(1, 31):
            await page.touch("touchMove", 440 - i * 10, 600)
            await asyncio.sleep(0.016)
        await page.touch("touchEnd", 140, 600)
        await asyncio.sleep(1.0)
        cam_after = (await page.probe())["camera"]
        shot_after = png_pixels(await page.screenshot())
        moved = max(abs(a - b) for a, b in zip(cam_before, cam_after))
        check(moved > 0.1, f"the swipe moved the camera ({moved:.2f} world units)")
        share = changed_share(shot_before, shot_after)
        check(share > 0.2, f"the swipe changed the picture ({share:.0%} of the pixels)")
        check(len(colours(shot_after)) > 20, f"the screenshot is not blank ({len(colours(shot_after))} colours)")

        # Frames a second in the browser's software WebGL.
        p0 = await page.probe()
        t0 = time.monotonic()
        await asyncio.sleep(args.seconds_fps)
        p1 = await page.probe()
        figures["fps"] = round((p1["frames"] - p0["frames"]) / (time.monotonic() - t0), 1)

        # A reload keeps the factory: the store was written through to IndexedDB.
        await asyncio.sleep(1.5)  # the store commits once a second
        await page.eval("new Promise(r => { const s = Module.sliceworkStorage; const n = s.syncs;"
                        " Module._slicework_save(); const t = setInterval(() => { if (s.syncs > n && !s.busy)"
                        " { clearInterval(t); r(true); } }, 20); })")
        kept_coins = (await page.probe())["coins"]
        p, _ = await first_game_frame(page, url, reload=True)
        check(not p["target"]["active"], "after a reload the dough machine is still built")
        check(p["coins"] >= kept_coins - 1, f"after a reload the balance is kept ({p['coins']:g} of {kept_coins:g})")
        check(p["storage"], "the page reports saving as working")

        # Offline: the service worker's copy starts the game with no network at all.
        check(await page.eval("navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)"),
              "a service worker controls the page")
        await page.eval("caches.keys().then(k => k.length)")
        server.terminate()
        server.wait()
        await page.send("Network.emulateNetworkConditions", offline=True, latency=0,
                        downloadThroughput=-1, uploadThroughput=-1)
        p, seconds = await first_game_frame(page, url, reload=True)
        figures["offline_first_game_frame_s"] = round(seconds, 2)
        check(p["scene"] == 1 and not p["target"]["active"], "offline, a reload starts the game with the factory kept")
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            with open(os.path.join(args.keep, "web.png"), "wb") as f:
                f.write(await page.screenshot())
        return figures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dist")
    ap.add_argument("--chromium", default=shutil.which("chromium") or shutil.which("chromium-browser"))
    ap.add_argument("--seconds-fps", type=float, default=5.0)
    ap.add_argument("--keep", help="a folder for the last screenshot")
    args = ap.parse_args()
    if websockets is None:
        missing("python3-websockets is not installed")
    if not args.chromium:
        missing("chromium is not installed")
    if not os.path.isfile(os.path.join(args.dist, "slicework.wasm")):
        missing(f"no web build in {args.dist} (app/web/build.sh makes it)")

    servers, browsers, profiles = [], [], []

    def serve():
        server = subprocess.Popen([sys.executable, SERVE, args.dist], stdout=subprocess.PIPE, text=True)
        servers.append(server)
        return server, re.search(r"http://\S+", server.stdout.readline()).group(0)

    def launch(block_storage=False):
        profile = tempfile.mkdtemp(prefix="slicework-chromium-")
        profiles.append(profile)
        if block_storage:
            # The player's setting "block sites from saving data": IndexedDB is refused.
            os.makedirs(os.path.join(profile, "Default"))
            with open(os.path.join(profile, "Default", "Preferences"), "w") as f:
                json.dump({"profile": {"default_content_setting_values": {"cookies": 2}}}, f)
        browser = subprocess.Popen(
            [args.chromium, "--headless", "--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader",
             "--enable-unsafe-swiftshader", "--remote-debugging-port=0", f"--user-data-dir={profile}",
             "--no-first-run", "--autoplay-policy=no-user-gesture-required", "about:blank"],
            stderr=subprocess.PIPE, text=True)
        browsers.append(browser)
        for line in browser.stderr:
            m = re.search(r"DevTools listening on (ws://\S+)", line)
            if m:
                return m.group(1)
        raise Failure("Chromium did not open its DevTools port")

    try:
        server, url = serve()
        figures = asyncio.run(run(args, launch(), url, server))
        _, url = serve()
        asyncio.run(storage_refused(launch(block_storage=True), url))
        asyncio.run(ui_scales(launch(), url))
        print(json.dumps({"web": figures}), flush=True)
        return 0
    except Failure as e:
        print(f"FAILED: {e}", file=sys.stderr)
        return 1
    finally:
        for p in browsers + servers:
            p.terminate()
        for p in browsers:
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
        for d in profiles:
            shutil.rmtree(d, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
