#!/usr/bin/python3
"""Writes the local recognizer's grammar files from the sample content's lessons: one file per
grammar name that a speaking question gives, holding the question's expected utterance as rule
"main", and the common grammar lx_words.gramx (the garbage path's words: everyday words and
every word the lessons speak).

    grammars.py [--content DIR] [--out DIR]

DIR default to resources/Lexoria-QV-resources/contents_root and resources/app/speech/grammars.
Run it after generate.py; the results are committed.
"""
import argparse
import glob
import json
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# Everyday words a learner may say instead of the answer.
COMMON = """
a about after all also am an and any are as at back be because been before big but by can
come could day did do does don't down eat every for friend from get go good had has have he
her here him his how i i'm if in is it it's just know like little look make many me more my
name no not now of oh okay on one or our out play please right said say school see she so some
thank that the their them then there they think this time to today too two um up us very want
was we well went what when where which who why will with yes you your
"""


def expected_text(node):
    """The sentence a speaking question expects: its expected words, its English text or its
    read-aloud phrases."""
    tokens = node.get("tokens")
    if isinstance(tokens, list) and all(isinstance(t, str) for t in tokens):
        return " ".join(tokens).strip()
    for key in ("enText", "text"):
        if isinstance(node.get(key), str) and node[key].strip():
            return node[key].strip()
    phrases = node.get("phrases")
    if isinstance(phrases, list):
        return " ".join(p["phrase"] for p in phrases if isinstance(p, dict) and isinstance(p.get("phrase"), str)).strip()
    return ""


def walk(node, found, words):
    if isinstance(node, dict):
        name = node.get("grammarFile")
        text = expected_text(node)
        if text:
            words.update(re.findall(r"[A-Za-z][A-Za-z']*", text))
        if isinstance(name, str) and name.strip():
            if not text:
                raise SystemExit("grammar %s: no expected sentence" % name)
            if found.get(name, text) != text:
                raise SystemExit("grammar %s names two sentences: %r and %r" % (name, found[name], text))
            found[name] = text
        for v in node.values():
            walk(v, found, words)
    elif isinstance(node, list):
        for v in node:
            walk(v, found, words)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--content", default=os.path.join(ROOT, "resources/Lexoria-QV-resources/contents_root"))
    ap.add_argument("--out", default=os.path.join(ROOT, "resources/app/speech/grammars"))
    args = ap.parse_args()
    found, words = {}, set()
    for path in sorted(glob.glob(os.path.join(args.content, "**/data.json"), recursive=True)):
        with open(path, encoding="utf-8") as f:
            walk(json.load(f), found, words)
    os.makedirs(args.out, exist_ok=True)
    for name, text in sorted(found.items()):
        with open(os.path.join(args.out, name), "w", encoding="utf-8") as f:
            f.write("# expected utterances of the question that names this grammar\nmain\t%s\n" % text)
    common = sorted(set(COMMON.split()) | {w.lower() for w in words})
    with open(os.path.join(args.out, "lx_words.gramx"), "w", encoding="utf-8") as f:
        f.write("# the common grammar: the words of the garbage path\n")
        f.write("\n".join(common) + "\n")


if __name__ == "__main__":
    main()
