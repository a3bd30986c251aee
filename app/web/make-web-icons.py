#!/usr/bin/env python3
"""Writes the web app's icons (the desktop icon's shapes at the sizes a home screen asks for)
into app/web/shell/icons. The PNGs are committed; run it again after the icon changes."""
import importlib.util
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
spec = importlib.util.spec_from_file_location("icons", os.path.join(ROOT, "desktop", "make-icons.py"))
icons = importlib.util.module_from_spec(spec)
spec.loader.exec_module(icons)


def main():
    out = os.path.join(HERE, "shell", "icons")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "icon.svg"), "w") as f:
        f.write(icons.svg())
    for size in (192, 512):
        with open(os.path.join(out, f"icon-{size}.png"), "wb") as f:
            f.write(icons.png(size))
    shutil.copy(os.path.join(ROOT, "desktop", "icons", icons.APP_ID + "-32.png"),
                os.path.join(out, "icon-32.png"))


if __name__ == "__main__":
    main()
