"""The Stub member's door histories (the reply templates study_history/get and
short_term_doors/get): which sample lessons every door lists, and in which state a new member
finds them. Each door lists at least three lessons of its kind: the first done with a score, the
second begun (a score, not yet done), the rest new; the vocabulary and grammar doors do so on
their first stage. Lesson names are the lessons' own titles."""
import catalogue

MODIFIED = "2016-03-01 09:00:00"



def _state(i, score):
    if i == 0:
        return 1, score
    return (0, 50) if i == 1 else (0, 0)


# The regular home's doors: (kind name, the score of the done lesson, [(lesson id, month)]).
REGULAR = [
    ("モデトレ", 75, [("P201612RPZA01", 12), ("P201612RPZA04", 12), ("P201612RPZA05", 12)]),
    ("リストレ", 80, [("R201604LRLA03", 4), ("R201604LRLA04", 4), ("R201604LRLA05", 4)]),
    ("リーディング", 100, [("R201604RERA01", 4), ("R201604RERB02", 4), ("R201604RERC03", 4)]),
    ("ライティング", 60, [("R201604WRWA03", 4), ("R201604WRWB04", 4), ("R201604WRWC05", 4), ("R201604WRWD06", 4)]),
    ("語彙", 100, [("R201604FIZA03", 1), ("R201604FIZA04", 1), ("R201604FIZA05", 1)]),
    ("語彙", None, [("R201604FIZA06", 2), ("R201604FIZA07", 2), ("R201604FIZA08", 2)]),
    ("文法", 100, [("R201604FIZB09", 1), ("R201604FIZB10", 1), ("R201604FIZB11", 1)]),
    ("文法", None, [("R201604FIZB12", 2), ("R201604FIZB13", 2), ("R201604FIZB14", 2)]),
]

SPEAKING = "スピーキング"
# The short-term course's doors: (lesson kind, kind name, score, [(lesson id, month, group
# name, training id, theme)]). The writing door shows one theme (a month) at a time.
SHORT_TERM = [
    (6, "リストレ", 80, [("R201604LRLA03", 4, "リスニング A", "A", "はじめまして"),
                       ("R201604LRLA04", 4, "リスニング A", "A", "はじめまして"),
                       ("R201604LRLA05", 4, "リスニング B", "B", "はじめまして")]),
    (8, "リーディング", 100, [("R201604RERA01", 4, "リーディング A", "A", "はじめまして"),
                          ("R201604RERB02", 4, "リーディング A", "A", "はじめまして"),
                          ("R201604RERC03", 4, "リーディング B", "B", "はじめまして")]),
    (9, "ライティング", 60, [("R201604WRWA03", 4, "ライティング", "A", "はじめまして"),
                         ("R201604WRWB04", 4, "ライティング", "A", "はじめまして"),
                         ("R201604WRWC05", 4, "ライティング", "A", "はじめまして")]),
    (9, "ライティング", 70, [("R201604WRWD06", 5, "ライティング", "B", "学校生活"),
                         ("R201604WRWE07", 5, "ライティング", "B", "学校生活"),
                         ("R201604WRWF08", 5, "ライティング", "B", "学校生活")]),
    (10, "語彙", 100, [("R201604FIZA03", 1, "語彙", "A", "はじめまして"),
                     ("R201604FIZA04", 1, "語彙", "A", "はじめまして"),
                     ("R201604FIZA05", 1, "語彙", "A", "はじめまして")]),
    (10, "語彙", None, [("R201604FIZA06", 2, "語彙", "A", "はじめまして"),
                      ("R201604FIZA07", 2, "語彙", "A", "はじめまして"),
                      ("R201604FIZA08", 2, "語彙", "A", "はじめまして")]),
    (11, "文法", 100, [("R201604FIZB09", 1, "文法", "A", "はじめまして"),
                     ("R201604FIZB10", 1, "文法", "A", "はじめまして"),
                     ("R201604FIZB11", 1, "文法", "A", "はじめまして")]),
    (11, "文法", None, [("R201604FIZB12", 2, "文法", "A", "はじめまして"),
                      ("R201604FIZB13", 2, "文法", "A", "はじめまして"),
                      ("R201604FIZB14", 2, "文法", "A", "はじめまして")]),
    (12, "音読パート", 70, [("R201604SASA%s" % n, 4, SPEAKING, "A", "はじめまして") for n in ("01", "02", "03")]),
    (13, "応答パート", 80, [("R201604SBSB%s" % n, 4, SPEAKING, "A", "はじめまして") for n in ("01", "02", "03")]),
    (14, "発表パート", 60, [("R201604SCSC%s" % n, 4, SPEAKING, "A", "はじめまして") for n in ("01", "02", "03")]),
    (15, "説明パート", 90, [("R201604SDSD%s" % n, 4, SPEAKING, "A", "はじめまして") for n in ("01", "02", "03")]),
]


def titles():
    """Each sample lesson's title as its door names it."""
    out = {}
    for lesson, doc in catalogue.sample_lessons():
        meta = doc["lessonMeta"]
        out[lesson.id] = meta.get("lessonName") or doc["keyPhrase"]["title"]["jpText"]
    return out


def _course(lesson_id):
    return {"R": 1, "P": 2}[lesson_id[0]]


def _fields(row):
    return "".join("        <%s>%s</%s>\n" % (k, v, k) for k, v in row)


def _rows(doors, short):
    names = titles()
    out = []
    for door in doors:
        kind, kind_name, score, lessons = door if short else (None,) + door
        for i, entry in enumerate(lessons):
            lesson_id, month = entry[0], entry[1]
            play, answer = _state(i, score) if score is not None else (0, 0)
            row = [("lessonId", lesson_id), ("kindName", kind_name), ("lessonName", names[lesson_id]),
                   ("lessonOrder", i + 1), ("playFlag", play), ("courseId", _course(lesson_id)), ("monthId", month),
                   ("modified", MODIFIED), ("answer", answer), ("effectFlag", 0)]
            if short:
                group, training, theme = entry[2], entry[3], entry[4]
                row += [("shortTermContentTypeName", group), ("appThemeTitle", theme), ("allClearedFlg", 0),
                        ("confidenceFlg", 1 if play else 0), ("trainingId", training), ("partAnswer", 0),
                        ("lessonKind", kind)]
            out.append("      <lessonHistoryInfo>\n" + _fields(row) + "      </lessonHistoryInfo>\n")
    return "".join(out)


def study_history():
    return ("<response>\n  <header>\n    <resultCode>0</resultCode>\n  </header>\n  <body>\n"
            "    <stage>1</stage>\n    <effectStage>0</effectStage>\n    <initStageFlag>0</initStageFlag>\n"
            "    <cookie>demo-cookie-0001</cookie>\n    <url></url>\n    <lessonHistoryList>\n"
            + _rows(REGULAR, False) + "    </lessonHistoryList>\n  </body>\n</response>\n")


def short_term_doors():
    return ("<response>\n  <header>\n    <resultCode>0</resultCode>\n  </header>\n  <body>\n"
            "    <stage>1</stage>\n    <effectStage>0</effectStage>\n    <lessonHistoryList>\n"
            + _rows(SHORT_TERM, True) + "    </lessonHistoryList>\n  </body>\n</response>\n")


def write(w):
    w.write("app/stub/study_history/get", study_history())
    w.write("app/stub/short_term_doors/get", short_term_doors())
