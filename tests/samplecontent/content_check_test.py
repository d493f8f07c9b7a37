#!/usr/bin/python3
"""The sample-content check passes on the committed content and fails, by the rule broken, on a
copy broken in one way per rule."""
import json
import os
import shutil
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "samplecontent"))

import content_check  # noqa: E402

RESOURCES = os.path.join(ROOT, "resources", "Lexoria-QV-resources")
STUB = os.path.join(ROOT, "resources", "app", "stub")
LISTENING = "contents_LR/201604/rookie/lesson_03"
RESPONSE = "contents_SB/201604/rookie/lesson_01"
LISTENING_TEST = "contents_AC/201600/rookie/lesson_00"
WORD_SORT = "contents_FI/201604/rookie/lesson_03"
WRITING = "contents_WR/201604/rookie/lesson_03"
READING_RA = "contents_RE/201604/rookie/lesson_01"
READING_RB = "contents_RE/201604/rookie/lesson_02"
PATTERN_PRACTICE = "contents_PP/201612/primary/lesson_01"


def edit(resources, lesson, change):
    path = os.path.join(resources, "contents_root", lesson, "data.json")
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    change(doc)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False)


def questions(doc):
    return doc["lessonData"]["parts"][0]["questions"]


def same_distractor(doc):
    choices = questions(doc)[1]["choices"]
    choices[2]["choice"]["text"] = choices[1]["choice"]["text"]


def prompt_as_answer(doc):
    q = questions(doc)[0]
    q["question"]["enText"] = q["qPart"]["enText"]


def same_title(doc):
    doc["keyPhrase"]["title"]["jpText"] = "単語を書こう"  # the title of the lesson before it


def placeholder(doc):
    questions(doc)[1]["choices"][0]["choice"]["text"] = "Lorem ipsum."


def picture_off_table(resources, stub):
    images = os.path.join(resources, "contents_root", LISTENING, "images")
    shutil.copy(os.path.join(images, "soccer.png"), os.path.join(images, "football.png"))


def drop(lesson, media):
    def mutate(resources, stub):
        os.remove(os.path.join(resources, "contents_root", lesson, media))
    return mutate


def short_door(resources, stub):
    path = os.path.join(stub, "study_history", "get")
    tree = ET.parse(path)
    rows = tree.getroot().find("body/lessonHistoryList")
    for row in [r for r in rows if r.findtext("kindName") == "リストレ"][1:]:
        rows.remove(row)
    tree.write(path, encoding="utf-8")


def silent_part(doc):
    del doc["lessonData"]["parts"][0]["part"]["soundFile"]


def judged_without_grammar(doc):
    questions(doc)[0]["question"]["grammarFile"] = ""


def blank_short(doc):
    q = questions(doc)[0]
    q["placeHolder"]["text"] = q["placeHolder"]["text"].replace(" _", "", 1)


def answer_out_of_order(doc):
    q = questions(doc)[0]
    q["answer"] = q["answer"][::-1]


def directive_names_a_picture(doc):
    doc["lessonData"]["parts"][1]["directiveText"] = "絵を見て、文を書きましょう。"  # a part without a picture


def word_count_off(doc):
    doc["keyPhrase"]["phrases"][0]["phrase"]["numberWord"] += 5


def hint_is_the_answer(doc):
    q = questions(doc)[0]["question"]
    q["enText"] = " ".join(q["tokens"])


def question_not_a_fill_in(doc):
    questions(doc)[0]["question"]["enText"] = "Where does Yumi like reading books?"


def in_lesson(lesson, change):
    return lambda resources, stub: edit(resources, lesson, change)


# (rule the broken copy breaks, how the copy is broken)
CASES = [
    ("picture-table", picture_off_table),
    ("duplicate-choice", in_lesson(LISTENING, same_distractor)),
    ("model-answer", in_lesson(RESPONSE, prompt_as_answer)),
    ("repeated-title", in_lesson("contents_WR/201604/rookie/lesson_04", same_title)),
    ("placeholder", in_lesson(LISTENING, placeholder)),
    ("missing-picture", drop(LISTENING, "images/tennis.png")),
    ("missing-voice", drop(RESPONSE, "sounds/q01.mp3")),
    ("empty-part", in_lesson(LISTENING_TEST, silent_part)),
    ("door-list", short_door),
    ("judged-grammar", in_lesson(RESPONSE, judged_without_grammar)),
    ("blank-answer", in_lesson(WORD_SORT, blank_short)),
    ("blank-answer", in_lesson(WORD_SORT, answer_out_of_order)),
    ("unseen-picture", in_lesson(WRITING, directive_names_a_picture)),
    ("word-count", in_lesson(READING_RB, word_count_off)),
    ("hint-answer", in_lesson(PATTERN_PRACTICE, hint_is_the_answer)),
    ("question-kind", in_lesson(READING_RA, question_not_a_fill_in)),
]


class ContentCheck(unittest.TestCase):
    def test_the_committed_content_passes(self):
        self.assertEqual(content_check.check(RESOURCES, STUB), [])

    def test_a_copy_broken_by_one_rule_fails_by_that_rule(self):
        for rule, mutate in CASES:
            with self.subTest(rule=rule), tempfile.TemporaryDirectory() as t:
                resources, stub = os.path.join(t, "resources"), os.path.join(t, "stub")
                shutil.copytree(RESOURCES, resources, symlinks=True)
                shutil.copytree(STUB, stub)
                mutate(resources, stub)
                rules = {r for r, _ in content_check.check(resources, stub)}
                self.assertEqual(rules, {rule})


if __name__ == "__main__":
    unittest.main()
