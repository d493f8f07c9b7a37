#!/usr/bin/python3
"""Runs the generator twice into temporary folders and fails unless both runs and the committed
content under resources/ are byte for byte the same (media files named in media.tsv excepted:
make_media.sh makes those)."""
import filecmp
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))
GENERATED_TREES = ["Lexoria-QV-resources"]


def files(root):
    out = {}
    for base, dirs, names in os.walk(root):
        dirs.sort()
        for n in sorted(names):
            p = os.path.join(base, n)
            rel = os.path.relpath(p, root)
            out[rel] = ("link", os.readlink(p)) if os.path.islink(p) else ("file", p)
    return out


def same(a, b):
    if a[0] != b[0]:
        return False
    if a[0] == "link":
        return a[1] == b[1]
    return filecmp.cmp(a[1], b[1], shallow=False)


def main():
    problems = []
    with tempfile.TemporaryDirectory() as t1, tempfile.TemporaryDirectory() as t2:
        for t in (t1, t2):
            subprocess.run([sys.executable, os.path.join(HERE, "generate.py"), "--out", t], check=True)
        first, second = files(t1), files(t2)
        if first.keys() != second.keys():
            problems.append("the two runs wrote different file sets")
        for rel in first:
            if rel in second and not same(first[rel], second[rel]):
                problems.append("differs between runs: " + rel)
        committed = files(RESOURCES)
        for rel in first:
            if rel not in committed:
                problems.append("not committed: resources/" + rel)
            elif not same(first[rel], committed[rel]):
                problems.append("committed copy is stale: resources/" + rel)
        media = set()
        with open(os.path.join(t1, "Lexoria-QV-resources", "media.tsv"), encoding="utf-8") as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    media.add(os.path.join("Lexoria-QV-resources", "contents_root", line.split("\t")[0]))
        for rel in committed:
            if rel.split(os.sep)[0] in GENERATED_TREES and rel not in first and rel not in media:
                problems.append("committed but not generated: resources/" + rel)
        for rel in sorted(media):
            if rel not in committed:
                problems.append("media file missing (run make_media.sh): resources/" + rel)
    for p in problems[:50]:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
