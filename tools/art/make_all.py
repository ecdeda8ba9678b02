#!/usr/bin/python3
"""Remakes every asset, the contact sheets and assets/README.md, then checks them.

    /usr/bin/python3 tools/art/make_all.py            # remake everything
    /usr/bin/python3 tools/art/make_all.py --verify   # remake, and fail if any file's bytes changed

--verify on a clean checkout proves the generators reproduce the checked-in files.
"""
import hashlib
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
PY = "/usr/bin/python3"

STEPS = [
    "tools/art/tubers.py",
    "tools/art/items.py",
    "tools/art/crates.py",
    "tools/art/ui.py",
    "tools/art/challenge.py",
    "tools/art/comfort.py",
    "tools/sound/make_sounds.py",
    "tools/sound/make_music.py",
    "tools/art/asset_index.py",
]


def snapshot():
    out = {}
    for top in ("assets", os.path.join("docs", "art")):
        for dp, _dn, fn in os.walk(os.path.join(ROOT, top)):
            for f in fn:
                p = os.path.join(dp, f)
                with open(p, "rb") as fh:
                    out[os.path.relpath(p, ROOT)] = hashlib.sha256(fh.read()).hexdigest()
    return out


def main():
    verify = "--verify" in sys.argv
    before = snapshot() if verify else None
    for step in STEPS:
        print("==", step, flush=True)
        subprocess.run([PY, os.path.join(ROOT, step)], check=True, cwd=ROOT)
    print("== tools/art/check_assets.py", flush=True)
    subprocess.run([PY, os.path.join(HERE, "check_assets.py")], check=True, cwd=ROOT)
    if verify:
        after = snapshot()
        changed = sorted(k for k in set(before) | set(after) if before.get(k) != after.get(k))
        for k in changed:
            print("CHANGED", k)
        if changed:
            sys.exit("%d files differ from before the run" % len(changed))
        print("all %d files reproduced byte for byte" % len(after))


if __name__ == "__main__":
    main()
