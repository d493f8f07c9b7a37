#!/usr/bin/python3
"""Writes the sample content of the embedded default: the local content root, the initial
configuration file and the package copies, byte for byte the same on every run.

    generate.py [--out DIR]      DIR defaults to the repository's resources/ folder

Layout under DIR:
    Lexoria-QV-resources/contents_root/...       the content server of the Stub access mode
    Lexoria-QV-resources/qv_dev/conf/1.0.0/default.xml
    Lexoria-QV-resources/media.tsv, pictures.tsv  the voices to make, the pictures' table entries
    app/stub/study_history/get, short_term_doors/get  the Stub member's door histories
    app/images/common0.atf, common0.xml          package copies the start-up may fall back on
Sounds, voices and the tutorial movie are made by make_media.sh from media.tsv (committed).
"""
import argparse
import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import atlas  # noqa: E402
import catalogue  # noqa: E402
import stub_history  # noqa: E402

# The file list's modification time of content as first committed (2016-04-01). A file whose bytes
# differ from the committed copy is stamped with the time it was made, so that an installed cache,
# which refreshes only what the list says is newer than its copy, takes the new file.
FILE_TIME = 1459468800
RESOURCES = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))


def committed_listing():
    path = os.path.join(RESOURCES, catalogue.CONTENT_ROOT, "metadata", "filelist.json")
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def committed_media():
    """The committed media.tsv: content path -> (kind, text)."""
    out = {}
    try:
        with open(os.path.join(RESOURCES, catalogue.CONTENT_ROOT, "..", "media.tsv"), encoding="utf-8") as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    rel, kind, text = line.rstrip("\n").split("\t", 2)
                    out[rel] = (kind, text)
    except OSError:
        pass
    return out


class Writer:
    def __init__(self, out):
        self.out = out
        self.content = []  # content-relative paths, as the application asks for them
        self.changed = set()  # content-relative paths whose bytes differ from the committed copy

    def write(self, rel, data):
        path = os.path.join(self.out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if isinstance(data, str):
            data = data.encode("utf-8")
        root = catalogue.CONTENT_ROOT + os.sep
        if rel.startswith(root):
            try:
                with open(os.path.join(RESOURCES, rel), "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                content_rel = rel[len(root):]
                self.changed.add(content_rel[:-len("-rgb.atf")] + ".atf" if content_rel.endswith("-rgb.atf") else content_rel)
        with open(path, "wb") as f:
            f.write(data)

    def link(self, rel, target_name):
        path = os.path.join(self.out, rel)
        if os.path.lexists(path):
            os.remove(path)
        os.symlink(target_name, path)

    def content_file(self, rel, data):
        self.write(os.path.join(catalogue.CONTENT_ROOT, rel), data)
        self.content.append(rel)

    def texture(self, rel, png):
        """A picture; ".atf" names are served as "-rgb.atf" (the start-up's address rewrite)."""
        if rel.endswith(".atf"):
            rgb = rel[:-4] + "-rgb.atf"
            self.write(os.path.join(catalogue.CONTENT_ROOT, rgb), png)
            self.link(os.path.join(catalogue.CONTENT_ROOT, rel), os.path.basename(rgb))
            self.content.append(rel)
        else:
            self.content_file(rel, png)


def write_atlases(w):
    for name, folder, ext, make, quantize in catalogue.atlases():
        sprites = make()
        image_rel = "%s/%s.%s" % (folder, name, ext)
        sheet, xml = atlas.build(name, "%s.%s" % (name, ext), sprites)
        png = atlas.png_bytes(sheet, quantize)
        w.texture(image_rel, png)
        w.content_file("%s/%s.xml" % (folder, name), xml)
        for copy in catalogue.PACKAGE_COPIES:
            if copy in (image_rel, "%s/%s.xml" % (folder, name)):
                w.write(os.path.join("app", copy), png if copy == image_rel else xml)


def write_pictures(w):
    for rel, make, quantize in catalogue.pictures():
        w.texture(rel, atlas.png_bytes(make(), quantize))


def write_documents(w):
    for rel, doc in catalogue.documents():
        text = doc if isinstance(doc, str) else json.dumps(doc, ensure_ascii=False, indent=1) + "\n"
        w.content_file(rel, text)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--out", default=os.path.normpath(os.path.join(HERE, "..", "..", "resources")))
    args = p.parse_args()
    w = Writer(args.out)

    write_atlases(w)
    write_pictures(w)
    write_documents(w)
    w.content_file("chk/chk.txt", "ok\n")
    w.write(os.path.join(catalogue.CONFIG_ROOT, "1.0.0", "default.xml"),
            '<?xml version="1.0" encoding="UTF-8"?>\n<config>\n  <accessMode>2</accessMode>\n'
            '  <isPreOpen>0</isPreOpen>\n</config>\n')

    media = catalogue.media()
    made_from = committed_media()
    lines = ["# content path\tkind\ttext (made by make_media.sh)"]
    for rel, kind, text in media:
        lines.append("%s\t%s\t%s" % (rel, kind, text))
        w.content.append(rel)
        if made_from.get(rel) != (kind, text):
            w.changed.add(rel)  # make_media.sh makes it anew from what it now says
    w.write(os.path.join(catalogue.CONTENT_ROOT, "..", "media.tsv"), "\n".join(lines) + "\n")

    lines = ["# content path\tthe picture table's entry it shows (pictures.py)"]
    lines += ["%s\t%s" % e for e in catalogue.picture_entries()]
    w.write(os.path.join(catalogue.CONTENT_ROOT, "..", "pictures.tsv"), "\n".join(lines) + "\n")
    stub_history.write(w)

    before = committed_listing()
    now = int(time.time())
    listing = {}
    for rel in sorted(set(w.content)):
        listing[rel] = now if rel in w.changed or rel not in before else before[rel]
    listing["metadata/filelist.json"] = max(listing.values(), default=FILE_TIME)
    w.content_file("metadata/filelist.json", json.dumps(listing, indent=1, sort_keys=True) + "\n")


if __name__ == "__main__":
    main()
