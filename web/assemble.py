#!/usr/bin/env python3
"""Puts the page together: style, script and the worker (pako, the
engine's module with its WebAssembly inlined, the worker's script) into one
HTML file."""
import sys
from pathlib import Path

out, web, pako, module = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3]), Path(sys.argv[4])


def script(text):
    # Nothing inside may end the script element early.
    return text.replace("</script", "<\\/script").replace("<!--", "<\\!--")


html = (web / "page.html").read_text(encoding="utf-8")
worker = "\n".join([pako.read_text(encoding="utf-8"), module.read_text(encoding="utf-8"),
                    (web / "worker.js").read_text(encoding="utf-8")])
parts = {
    "/*@STYLE@*/": (web / "page.css").read_text(encoding="utf-8"),
    "/*@WORKER@*/": script(worker),
    "/*@PAGE@*/": script((web / "page.js").read_text(encoding="utf-8")),
}
for mark, text in parts.items():
    before, found, after = html.partition(mark)
    if not found:
        sys.exit(f"assemble.py: {mark} missing in page.html")
    html = before + text + after
Path(out).write_text(html, encoding="utf-8")
