#!/usr/bin/python3
"""Checks that the sample content is true to its tasks and complete. Fails (exit 1, one line per
problem, each starting with its rule) on:

    picture-table      a lesson picture that pictures.tsv does not list, or whose entry the
                       picture table (pictures.py) does not hold
    duplicate-choice   two choices of one question alike (text or picture), or a word-sort piece
                       that repeats a fixed word of its sentence
    model-answer       a speaking question whose model answer is its prompt or its instruction
    repeated-title     two lessons of one kind, or two rows of one door list, with the same title
    placeholder        a placeholder text in a lesson or a door list
    missing-picture    a picture that a lesson names and the content lacks
    missing-voice      a voice that a lesson names and the content lacks
    empty-part         a listening or listening-test part without the text, picture or sound
                       its part type shows (its panel would stay blank)
    door-list          a door list with fewer than three lessons, without a new, a begun and a
                       done one, or naming a lesson the content lacks
    judged-grammar     a judged spoken answer (role play, pattern practice, read-aloud
                       pronunciation, a timed task of part type 5 to 8) without a grammar file,
                       or whose grammar file is missing
    blank-answer       a sentence with blanks whose answer has not one word per blank, names no
                       piece, or does not make the question's sentence
    unseen-picture     a directive that asks about a picture (絵) its part does not show
    word-count         a key phrase whose word count is not that of its passage (a reading's
                       text, else the phrase itself)
    hint-answer        a hint that is its question's answer
    question-kind      a reading whose question-format label (by sub-type) is not the kind of its
                       questions: "RA" fill-in questions with a blank, "RB" and "RC" questions
                       without one

    content_check.py [--resources DIR] [--stub DIR]

DIR default to resources/Lexoria-QV-resources and resources/app/stub.
"""
import argparse
import glob
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import pictures  # noqa: E402
from lessons import words  # noqa: E402

PLACEHOLDER = re.compile(r"lorem|ipsum|\bplaceholder\b|\bdummy\b|\btodo\b|\btbd\b|\bxxx+\b|\?\?\?|ダミー|テキスト", re.I)
DOOR_FILES = ["study_history/get", "short_term_doors/get"]
STAGE_KINDS = {"語彙", "文法", "10", "11"}  # by kind name (regular lists) or lesson kind (short-term lists)


def strings(node, path=()):
    """Every string value of a document with its key path."""
    if isinstance(node, dict):
        for k, v in node.items():
            yield from strings(v, path + (k,))
    elif isinstance(node, list):
        for v in node:
            yield from strings(v, path)
    elif isinstance(node, str):
        yield path, node


def dicts(node):
    if isinstance(node, dict):
        yield node
        for v in node.values():
            yield from dicts(v)
    elif isinstance(node, list):
        for v in node:
            yield from dicts(v)


def norm(text):
    return re.sub(r"[\s.,!?]+", " ", text).strip().lower()


def lesson_title(doc):
    return doc["lessonMeta"].get("lessonName") or doc.get("keyPhrase", {}).get("title", {}).get("jpText", "")


def check_media(problems, lesson_dir, rel_doc, doc):
    for path, value in strings(doc):
        key = path[-1] if path else ""
        named = value if key.endswith("File") else value if path[:2] == ("lessonMeta", "requiredResources") else None
        if not named or not named.startswith("%/"):
            continue
        target = os.path.join(lesson_dir, named[2:])
        if not os.path.isfile(target):
            rule = "missing-voice" if named.endswith((".mp3", ".flv", ".raw")) else "missing-picture"
            problems.append((rule, "%s names %s" % (rel_doc, named)))


def check_choices(problems, rel_doc, doc):
    for node in dicts(doc):
        choices = node.get("choices")
        if not isinstance(choices, list) or not choices:
            continue
        if node.get("choicesType") == {"WR": 3}:
            continue  # the tokens of a sentence to type, not choices
        seen = {}
        for c in choices:
            body = c.get("choice", {}) if isinstance(c, dict) else {}
            for key in ("text", "enText", "imageFile"):
                v = body.get(key)
                if isinstance(v, str) and v.strip():
                    k = (key, norm(v) if key != "imageFile" else v)
                    if k in seen:
                        problems.append(("duplicate-choice", "%s: choices %s and %s are both %r"
                                         % (rel_doc, seen[k], c.get("choiceNo"), v)))
                    seen[k] = c.get("choiceNo")
        holder = node.get("placeHolder", {}).get("text") if isinstance(node.get("placeHolder"), dict) else None
        if isinstance(holder, str):
            fixed = {norm(w) for w in holder.replace("_", " ").split() if norm(w)}
            for c in choices:
                t = c.get("choice", {}).get("text")
                if isinstance(t, str) and norm(t) in fixed:
                    problems.append(("duplicate-choice", "%s: piece %r repeats a fixed word of %r" % (rel_doc, t, holder)))


def check_model_answers(problems, rel_doc, doc, part_directives):
    for node in dicts(doc):
        prompt = node.get("qPart")
        answer = node.get("question")
        if not isinstance(prompt, dict) or not isinstance(answer, dict):
            continue
        said = norm(answer.get("enText", ""))
        asked = {norm(prompt.get(k, "")) for k in ("enText", "text")} | {norm(node.get("qDirectiveText", ""))}
        asked |= {norm(d) for d in part_directives}
        if not said or said in asked:
            problems.append(("model-answer", "%s: the model answer %r is the prompt or the instruction"
                             % (rel_doc, answer.get("enText", ""))))


# What a listening part's panel shows, by its part type: 1 picture, 2 sound, 3 text, 4 both.
PART_CONTENT = {1: ("imageFile",), 2: ("soundFile",), 3: ("text",), 4: ("imageFile", "soundFile")}


def check_parts(problems, rel_doc, kind, doc):
    if kind not in ("LR", "AC"):
        return
    for n, part in enumerate(doc.get("lessonData", {}).get("parts", []), 1):
        body = part.get("part") if isinstance(part.get("part"), dict) else {}
        for key in PART_CONTENT.get(part.get("partType"), ()):
            if not (isinstance(body.get(key), str) and body[key].strip()):
                problems.append(("empty-part", "%s: part %d of type %s has no %s"
                                 % (rel_doc, n, part.get("partType"), key)))


def check_blanks(problems, rel_doc, doc):
    for node in dicts(doc):
        holder = node.get("placeHolder")
        holder = holder.get("text") if isinstance(holder, dict) else None
        answer = node.get("answer")
        if not isinstance(holder, str) or not isinstance(answer, list):
            continue
        where = "%s: question %s (%r)" % (rel_doc, node.get("questionNo"), holder)
        blanks = holder.count("_")
        if blanks != len(answer):
            problems.append(("blank-answer", "%s has %d blanks and %d answer words" % (where, blanks, len(answer))))
            continue
        pieces = {c.get("choiceNo"): c.get("choice", {}).get("text") for c in node.get("choices", [])
                  if isinstance(c, dict)}
        if any(not isinstance(pieces.get(a), str) for a in answer):
            problems.append(("blank-answer", "%s answers with a piece it lacks: %r" % (where, answer)))
            continue
        filled = iter(pieces[a] for a in answer)
        made = re.sub("_", lambda m: next(filled), holder)
        said = node.get("question", {}).get("enText") if isinstance(node.get("question"), dict) else None
        if isinstance(said, str) and norm(made) != norm(said):
            problems.append(("blank-answer", "%s makes %r, not %r" % (where, made, said)))


DIRECTIVE_KEYS = ("directiveText", "directiveText2nd", "directiveText3rd", "qDirectiveText")


def has_picture(node):
    return any(k[-1] == "imageFile" and v.strip() for k, v in strings(node) if k)


def check_directive_pictures(problems, rel_doc, doc):
    for n, part in enumerate(doc.get("lessonData", {}).get("parts", []), 1):
        if not isinstance(part, dict) or has_picture(part):
            continue
        for node in dicts(part):
            for key in DIRECTIVE_KEYS:
                text = node.get(key)
                if isinstance(text, str) and "絵" in text:
                    problems.append(("unseen-picture", "%s: part %d asks %r and shows no picture" % (rel_doc, n, text)))


def check_word_counts(problems, rel_doc, kind, doc):
    passage = None
    if kind == "RE":
        passage = " ".join(p["part"]["text"] for p in doc.get("lessonData", {}).get("parts", [])
                           if isinstance(p.get("part"), dict) and isinstance(p["part"].get("text"), str))
    for entry in doc.get("keyPhrase", {}).get("phrases", []):
        phrase = entry.get("phrase") if isinstance(entry, dict) else None
        if not isinstance(phrase, dict) or "numberWord" not in phrase:
            continue
        text = passage if passage is not None else phrase.get("enText", "")
        count = len(words(text))
        if phrase["numberWord"] != count:
            problems.append(("word-count", "%s: phrase %s states %s words for a passage of %d"
                             % (rel_doc, entry.get("phraseNo"), phrase["numberWord"], count)))


def check_hints(problems, rel_doc, kind, doc):
    for node in dicts(doc):
        asked = node.get("question")
        if not isinstance(asked, dict) or not isinstance(asked.get("enText"), str):
            continue
        tokens = asked.get("tokens")
        answer = " ".join(tokens) if isinstance(tokens, list) else asked["enText"]
        hints = []
        if kind == "PP":
            hints.append(asked["enText"])  # the hint band shows the question's English text
        if isinstance(node.get("hint"), dict):
            hints.append(node["hint"].get("enText", ""))
        if isinstance(node.get("hintTxt"), str):
            hints.append(re.sub(r"^ヒント[:：]\s*", "", node["hintTxt"]))
        for hint in hints:
            if isinstance(hint, str) and norm(hint) and norm(hint) == norm(answer):
                problems.append(("hint-answer", "%s: question %s hints its answer %r" % (rel_doc, node.get("questionNo"), answer)))


BLANK = re.compile(r"\(\s*\)|_{2,}")


def check_question_kinds(problems, rel_doc, kind, doc):
    if kind != "RE":
        return
    sub = doc.get("lessonMeta", {}).get("subtype")
    for part in doc.get("lessonData", {}).get("parts", []):
        for q in part.get("questions", []):
            text = q.get("question", {}).get("enText", "")
            blank = bool(BLANK.search(text))
            if blank != (sub == "RA"):
                problems.append(("question-kind", "%s: %r is %s, but sub-type %s labels its questions %s"
                                 % (rel_doc, text, "a fill-in" if blank else "no fill-in", sub,
                                    "fill-ins" if sub == "RA" else "questions")))


def check_lessons(problems, content, grammars):
    titles = {}
    ids = set()
    for path in sorted(glob.glob(os.path.join(content, "**", "data.json"), recursive=True)):
        rel_doc = os.path.relpath(path, content)
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
        meta = doc.get("lessonMeta", {})
        lesson_id = meta.get("lessonId") or meta.get("testId", "")
        ids.add(lesson_id)
        lesson_dir = os.path.dirname(path)
        check_media(problems, lesson_dir, rel_doc, doc)
        check_choices(problems, rel_doc, doc)
        kind = lesson_id[7:9] if len(lesson_id) > 9 else "AC"
        check_parts(problems, rel_doc, kind, doc)
        check_judged_grammars(problems, rel_doc, kind, doc, grammars)
        check_blanks(problems, rel_doc, doc)
        check_directive_pictures(problems, rel_doc, doc)
        check_word_counts(problems, rel_doc, kind, doc)
        check_hints(problems, rel_doc, kind, doc)
        check_question_kinds(problems, rel_doc, kind, doc)
        for part in doc.get("lessonData", {}).get("parts", []):
            check_model_answers(problems, rel_doc, part, [part.get("directiveText", "")])
        for keys, value in strings(doc):
            if PLACEHOLDER.search(value):
                problems.append(("placeholder", "%s: %s is %r" % (rel_doc, ".".join(keys), value)))
        title = lesson_title(doc)
        if title in titles.get(kind, {}):
            problems.append(("repeated-title", "%s and %s are both titled %r" % (titles[kind][title], lesson_id, title)))
        titles.setdefault(kind, {})[title] = lesson_id
    return ids


def check_pictures(problems, resources, content):
    listed = {}
    tsv = os.path.join(resources, "pictures.tsv")
    if os.path.isfile(tsv):
        with open(tsv, encoding="utf-8") as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    rel, entry = line.rstrip("\n").split("\t")
                    listed[rel] = entry
    for path in sorted(glob.glob(os.path.join(content, "contents_*", "**", "images", "*.png"), recursive=True)):
        rel = os.path.relpath(path, content)
        if rel.split(os.sep)[1] == "old":
            continue  # the benches' own fixtures
        entry = listed.get(rel)
        if entry is None:
            problems.append(("picture-table", "%s is not in pictures.tsv" % rel))
        elif entry not in pictures.TABLE:
            problems.append(("picture-table", "%s shows %r, which the picture table does not hold" % (rel, entry)))


def check_doors(problems, stub, lesson_ids):
    for name in DOOR_FILES:
        path = os.path.join(stub, name)
        if not os.path.isfile(path):
            problems.append(("door-list", "no door list " + name))
            continue
        lists = {}
        for row in ET.parse(path).getroot().iter("lessonHistoryInfo"):
            field = {c.tag: (c.text or "") for c in row}
            key = (field.get("lessonKind") or field.get("kindName"), field.get("monthId"))
            lists.setdefault(key, []).append(field)
            for k, v in field.items():
                if PLACEHOLDER.search(v):
                    problems.append(("placeholder", "%s: %s of %s is %r" % (name, k, field.get("lessonId"), v)))
            if field.get("lessonId") not in lesson_ids:
                problems.append(("door-list", "%s lists %s, which the content lacks" % (name, field.get("lessonId"))))
        for key, rows in lists.items():
            where = "%s, kind %s, month %s" % (name, key[0], key[1])
            seen = {}
            for r in rows:
                if r.get("lessonName") in seen:
                    problems.append(("repeated-title", "%s: %s and %s are both titled %r"
                                     % (where, seen[r["lessonName"]], r.get("lessonId"), r.get("lessonName"))))
                seen[r.get("lessonName")] = r.get("lessonId")
            if len(rows) < 3:
                problems.append(("door-list", "%s lists %d lessons" % (where, len(rows))))
            if key[0] in STAGE_KINDS and key[1] != "1":
                continue  # a later stage opens once the first is done: all of it is new
            states = {("done" if r.get("playFlag") == "1" else "begun" if r.get("answer", "0") != "0" else "new")
                      for r in rows}
            if states != {"done", "begun", "new"}:
                problems.append(("door-list", "%s shows only %s lessons" % (where, "/".join(sorted(states)))))


# The local recognizer's grammar files, which grammars.py writes from the lessons.
GRAMMARS = os.path.join(ROOT, "resources", "app", "speech", "grammars")


def judged_answers(kind, doc):
    """The spoken answers of a lesson that a judge rates, as (where, question node) pairs: the
    learner's turns of a role play, the questions of a pattern practice, the sentences of a
    read-aloud pronunciation part and the questions of a timed task of part type 5 to 8 (a free
    answer, 9 to 11, is recorded, not judged)."""
    parts = doc.get("lessonData", {}).get("parts", [])
    for n, part in enumerate(parts, 1):
        if kind == "RP":
            for turn in part.get("turns", []):
                if turn.get("speakerType") == 0:
                    yield "part %d turn %s" % (n, turn.get("turnNo")), turn.get("speech", {})
        elif kind == "PP" or (kind == "SA" and part.get("partType") == 4) or \
                (kind in ("SB", "SC", "SD") and 5 <= (part.get("partType") or 0) <= 8):
            for q in part.get("questions", []):
                yield "part %d question %s" % (n, q.get("questionNo")), q.get("question", {})


def check_judged_grammars(problems, rel_doc, kind, doc, grammars):
    for where, node in judged_answers(kind, doc):
        name = node.get("grammarFile")
        if not (isinstance(name, str) and name.strip()):
            problems.append(("judged-grammar", "%s: %s is judged but names no grammar file" % (rel_doc, where)))
            continue
        path = os.path.join(grammars, os.path.basename(name.strip()))
        if not os.path.isfile(path):
            problems.append(("judged-grammar", "%s: %s names %s, which is missing" % (rel_doc, where, name)))


def check(resources, stub, grammars=GRAMMARS):
    """The problems of the content under `resources`, the door lists under `stub` and the grammar
    files under `grammars`, as (rule, message) pairs."""
    problems = []
    content = os.path.join(resources, "contents_root")
    ids = check_lessons(problems, content, grammars)
    check_pictures(problems, resources, content)
    check_doors(problems, stub, ids)
    return problems


def main(argv=None):
    ap = argparse.ArgumentParser()
    ap.add_argument("--resources", default=os.path.join(ROOT, "resources", "Lexoria-QV-resources"))
    ap.add_argument("--stub", default=os.path.join(ROOT, "resources", "app", "stub"))
    args = ap.parse_args(argv)
    problems = check(args.resources, args.stub)
    for rule, message in problems:
        print("%s: %s" % (rule, message))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
