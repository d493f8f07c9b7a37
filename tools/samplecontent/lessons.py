"""The sample lessons: one of every kind the doors and the developer shortcuts open. Each lesson is
a document (data.json in its lesson folder), its pictures and the voices of its own English text."""
from art import (CORAL, CORAL_DARK, GREEN, INK, KIND, PAPER, SKY, TEAL, WHITE, YELLOW, Canvas, darker, icon, lighter,
                 text_width)

COURSES = {"R": "rookie", "P": "primary", "I": "intermediate1", "J": "intermediate2", "A": "advanced1",
           "B": "advanced2"}
PLAYERS = {
    "LR": "LexoriaPackage.lesson.lessonDataPlayer::LessonDataPlayerListening",
    "AC": "LexoriaPackage.lesson.lessonDataPlayer::LessonDataPlayerListeningTest",
    "RP": "LexoriaPackage.lesson.lessonDataPlayer::LessonDataPlayerRoleplay",
    "PP": "LexoriaPackage.lesson.lessonDataPlayer::LessonDataPlayerPatternPractice",
    "RE": "LexoriaPackage.lesson.lessonDataPlayer::LessonDataPlayerReading",
    "WR": "LexoriaPackage.lesson.lessonDataPlayer::LessonDataPlayerWriting",
    "FI": "LexoriaPackage.lesson.lessonDataPlayer::LessonDataPlayerWordSortsAndFillInTheBlanks",
    "SA": "LexoriaPackage.lesson.lessonDataPlayer::LessonDataPlayerReadAloud",
    "SB": "LexoriaPackage.lesson.lessonDataPlayer::LessonDataPlayerInfo",
    "SC": "LexoriaPackage.lesson.lessonDataPlayer::LessonDataPlayerInfo",
    "SD": "LexoriaPackage.lesson.lessonDataPlayer::LessonDataPlayerDescription",
}


def folder(lesson_id):
    if lesson_id[7:9] == "AC" and len(lesson_id) == 9:
        return "contents_AC/%s/%s/lesson_00" % (lesson_id[1:7], COURSES[lesson_id[0]])
    return "contents_%s/%s/%s/lesson_%s" % (lesson_id[7:9], lesson_id[1:7], COURSES[lesson_id[0]], lesson_id[-2:])


class Lesson:
    """Collects a lesson's media while its document is written: voices by text, pictures by maker."""

    def __init__(self, lesson_id):
        self.id = lesson_id
        self.dir = folder(lesson_id)
        self.voices = []    # (content path, English text)
        self.pictures = []  # (content path, maker)
        self.n = 0

    def voice(self, text, name=None):
        self.n += 1
        rel = "sounds/%s.mp3" % (name or "v%02d" % self.n)
        self.voices.append((self.dir + "/" + rel, text))
        return "%/" + rel

    def picture(self, name, maker):
        rel = "images/%s.png" % name
        self.pictures.append((self.dir + "/" + rel, maker))
        return "%/" + rel

    def phrase(self, no, en, jp, flag=0):
        return {"phraseNo": no, "pronunciationFlag": flag,
                "phrase": {"enText": en, "jpText": jp, "soundFile": self.voice(en), "numberWord": len(en.split()),
                           "readingSpeed": 120, "speedLevel": 2}}

    def meta(self, extra=None):
        m = {"lessonId": self.id, "lessonDataPlayerClass": PLAYERS[self.id[7:9]], "requiredResources": [],
             "questionOrder": 1, "limitTimeQuestion": 20, "clearCondition": 60, "okCondition": 60,
             "goodCondition": 80, "greatCondition": 100}
        m.update(extra or {})
        return m


# ---- pictures ------------------------------------------------------------------------------

def word_card(word, icon_name, color, w=394, h=311):
    def make():
        c = Canvas(w, h)
        c.rrect((0, 0, w, h), 28, lighter(color, 0.85), color, 5)
        c.circle(w / 2, h * 0.4, h * 0.24, color)
        icon(c, icon_name, w / 2, h * 0.4, h * 0.3, WHITE)
        c.text(word, w / 2, h * 0.8, int(h * 0.13), INK, True, True, maxw=w - 30)
        return c.image()
    return make


def scene_picture(title, lines, w, h, color=TEAL, icon_name="book"):
    def make():
        c = Canvas(w, h)
        c.rrect((0, 0, w, h), 30, lighter(color, 0.88), color, 6)
        c.circle(h * 0.35 + 20, h / 2, h * 0.3, color)
        icon(c, icon_name, h * 0.35 + 20, h / 2, h * 0.36, WHITE)
        x = (w + h * 0.7 + 40) / 2
        c.text(title, x, h * 0.28, int(h * 0.12), INK, True, True, maxw=w - h * 0.8 - 60)
        for i, line in enumerate(lines):
            c.text(line, x, h * (0.5 + 0.15 * i), int(h * 0.075), INK, False, True, maxw=w - h * 0.8 - 60)
        return c.image()
    return make


def person(name, color):
    # Fits the turn row: its bottom centre stands 170 down the 231-high row, left of the line.
    def make():
        c = Canvas(140, 140)
        c.circle(70, 70, 66, lighter(color, 0.8), color, 5)
        c.circle(70, 53, 24, color)
        c.ellipse((33, 79, 107, 139), color)
        c.text(name, 70, 124, 18, WHITE, True, True)
        return c.image()
    return make


# ---- documents -----------------------------------------------------------------------------

def choice(no, en, jp, image=None, sound=None):
    ch = {"choiceNo": no, "choice": {"enText": en, "jpText": jp}}
    if image:
        ch["choice"]["imageFile"] = image
    if sound:
        ch["choice"]["soundFile"] = sound
    return ch


def commentary(l, en, jp, text, question=None):
    """A listening commentary: the script heard, its explanation and its voice."""
    c = {"explanationText": text, "script": {"enText": en, "jpText": jp}, "soundFile": l.voice(en)}
    if question:
        c["questionText"] = question
    return c


def listening_choice(no, text=None, image=None):
    """A listening choice: its text, or its picture (the listening panels read `text`)."""
    ch = {"choiceNo": no, "choice": {}}
    if text:
        ch["choice"]["text"] = text
    if image:
        ch["choice"]["imageFile"] = image
    return ch


def listening():
    l = Lesson("R201604LRLA03")
    cards = [("soccer", "star", CORAL), ("tennis", "dot", GREEN), ("music", "speaker", TEAL),
             ("baseball", "circle_mark", YELLOW), ("swimming", "undo", KIND["vocabulary"])]
    pics = {w: l.picture(w, word_card(w, i, c)) for w, i, c in cards}
    story = "Hi, I'm Ken. I'm from Osaka. I like soccer, and I play it every Sunday."
    doc = {
        "lessonMeta": l.meta(),
        "keyPhrase": {"title": {"jpText": "自己紹介を聞き取ろう", "enText": "Nice to meet you"},
                      "phrases": [l.phrase(1, "Nice to meet you.", "はじめまして。", 1),
                                  l.phrase(2, "I'm from Osaka.", "わたしは大阪の出身です。"),
                                  l.phrase(3, "I like soccer.", "わたしはサッカーが好きです。")]},
        "lessonData": {"parts": [{
            "partNo": 1, "partType": 4, "directiveText": "英語を聞いて、合う絵をえらびましょう。",
            "part": {"text": story, "soundFile": l.voice(story, "part1"),
                     "imageFile": l.picture("part1", scene_picture("Ken", ["from Osaka", "likes soccer"], 1100, 370,
                                                                   KIND["listening"], "headphones"))},
            "questions": [
                {"questionNo": 1, "question": {"jpText": "ケンは何のスポーツが好きですか。",
                                               "soundFile": l.voice("What sport does Ken like?")},
                 "choicesType": {"LR": 1}, "choiceOrder": 1,
                 "choices": [listening_choice(i + 1, image=pics[w]) for i, (w, _, _) in enumerate(cards)],
                 "answer": 1,
                 "commentary": commentary(l, "I like soccer, and I play it every Sunday.",
                                          "ぼくはサッカーが好きで、毎週日曜日にしています。",
                                          "「I like soccer」と言っているので、サッカーの絵が正解です。",
                                          "What sport does Ken like?")},
                {"questionNo": 2, "question": {"jpText": "ケンはいつサッカーをしますか。",
                                               "soundFile": l.voice("When does Ken play soccer?")},
                 "choicesType": {"LR": 1}, "choiceOrder": 1,
                 "choices": [listening_choice(1, "Every Sunday."), listening_choice(2, "Every Monday."),
                             listening_choice(3, "After school.")],
                 "answer": 1,
                 "commentary": commentary(l, "I play it every Sunday.", "毎週日曜日にしています。",
                                          "「every Sunday」は「毎週日曜日」という意味です。")},
            ]}]},
    }
    return l, doc


def listening_test():
    l = Lesson("R201600AC")
    doc = {
        "lessonMeta": {"testId": l.id, "lessonDataPlayerClass": PLAYERS["AC"], "requiredResources": [],
                       "questionOrder": 1, "clearCondition": 60, "okCondition": 50, "goodCondition": 70,
                       "greatCondition": 90},
        "keyPhrase": {"title": {"jpText": "確認テスト"}, "phrases": []},
        "lessonData": {"parts": []},
    }
    for p, (initial, flag, items) in enumerate([
            ("A", 1, [("What day is it today?", "It's Monday.", "It's sunny.", "It's ten o'clock.", 1)]),
            ("A", 2, [("Where is my bag?", "It's under the desk.", "It's blue.", "Yes, it is.", 1),
                      ("How old is your brother?", "He is twelve.", "He is tall.", "He likes music.", 1)]),
            ("B", 2, [("What time do you get up?", "At six thirty.", "In the park.", "With my sister.", 1)])]):
        qs = []
        for qn, (q, a, b, c, ans) in enumerate(items):
            qs.append({"questionNo": qn + 1,
                       "question": {"enText": q, "jpText": "", "soundFile": l.voice(q)},
                       "choicesType": {"LR": 1}, "choiceOrder": 1,
                       "choices": [listening_choice(1, a), listening_choice(2, b), listening_choice(3, c)],
                       "answer": ans,
                       "commentary": {"questionText": q, "explanationText": "質問に合う答えは1番です。",
                                      "script": {"enText": q + " " + a}}})
        doc["lessonData"]["parts"].append({"partInitial": initial, "productFlag": flag, "partType": 2,
                                           "limitTimePart": 15, "questionOrder": 1,
                                           "directiveText": "英語の質問を聞いて、正しい答えをえらびましょう。",
                                           "part": {}, "questions": qs})
    return l, doc


def reading(sub):
    l = Lesson("R201604RE" + {"RA": "RA01", "RB": "RB02", "RC": "RC03"}[sub])
    texts = {
        "RA": ("My name is Yumi. I am a junior high school student. I like reading books in the library.",
               "わたしの名前はユミです。中学生です。図書館で本を読むのが好きです。",
               "Where does Yumi like reading books?", "In the library.", "In the kitchen.", "In the park."),
        "RB": ("Hi Tom, thank you for your email. I'm going to visit Kyoto next week with my family. "
               "We will see many old temples. I'll send you some pictures. Your friend, Aki",
               "トムへ、メールありがとう。来週、家族と京都に行きます。古いお寺をたくさん見る予定です。写真を送るね。アキより",
               "What will Aki do next week?", "Visit Kyoto.", "Send a letter.", "Go to school."),
        "RC": ("School Festival. Saturday, October 15. 9:00 a.m. to 3:00 p.m. Music, food and games! "
               "Everyone is welcome.",
               "学園祭。10月15日(土)午前9時から午後3時。音楽、食べ物、ゲーム!どなたでも歓迎します。",
               "When does the festival start?", "At 9:00 a.m.", "At 3:00 p.m.", "At noon."),
    }
    passage, jp, q, a, b, c = texts[sub]
    # The passage is the text (part type 3) or, for "RC", the picture (part type 1).
    part = {"partNo": 1, "partType": 3 if sub != "RC" else 1, "directiveText": "英文を読んで、質問に答えましょう。",
            "part": {"text": passage, "jpText": jp, "soundFile": l.voice(passage, "passage")}}
    if sub == "RC":
        part["part"]["imageFile"] = l.picture("poster", scene_picture("School Festival",
                                                                      ["Saturday, October 15", "9:00 a.m. - 3:00 p.m.",
                                                                       "Music, food and games!"], 700, 415,
                                                                      KIND["reading"], "star"))
    part["questions"] = [{"questionNo": 1, "question": {"enText": q, "soundFile": l.voice(q)},
                          "choicesType": {"LR": 1}, "choiceOrder": 1,
                          "choices": [{"choiceNo": n, "choice": {"text": t}} for n, t in ((1, a), (2, b), (3, c))],
                          "answer": 1,
                          "commentary": {"enText": passage, "jpText": jp, "text": "本文に答えが書かれています。"}}]
    doc = {"lessonMeta": l.meta({"subtype": sub}),
           "keyPhrase": {"title": {"jpText": {"RA": "短い文を読もう", "RB": "メールを読もう", "RC": "ポスターを読もう"}[sub]},
                         "phrases": [l.phrase(1, passage.split(". ")[0] + ".", jp.split("。")[0] + "。")]},
           "lessonData": {"parts": [part]}}
    return l, doc


def roleplay():
    l = Lesson("P201612RPZA01")
    mika = l.picture("mika", person("Mika", CORAL))
    you = l.picture("you", person("You", TEAL))
    lines = [(1, "Mika", mika, "What are you going to do this winter vacation?", "この冬休みは何をする予定?"),
             (0, "You", you, "I'm going to visit my grandmother.", "祖母の家に行く予定だよ。"),
             (1, "Mika", mika, "That sounds nice. Where does she live?", "いいね。どこに住んでいるの?"),
             (0, "You", you, "She lives in Hokkaido.", "北海道に住んでいるよ。")]
    turns = []
    for i, (kind, name, pic, en, jp) in enumerate(lines):
        speech = {"text": en, "jpText": jp, "soundFile": l.voice(en)}
        if kind == 0:
            speech["grammarFile"] = "rp_%02d.gramx" % (i + 1)
        turns.append({"turnNo": i + 1, "speakerType": kind, "speaker": {"name": name, "imageFile": pic},
                      "speech": speech, "partNo": 1})
    doc = {"lessonMeta": l.meta(),
           "keyPhrase": {"title": {"jpText": "冬休みの予定を話そう"},
                         "phrases": [l.phrase(1, "I'm going to visit my grandmother.", "祖母の家に行く予定です。", 1),
                                     l.phrase(2, "That sounds nice.", "それはいいですね。")]},
           "lessonData": {"parts": [{"partNo": 1, "partType": 1, "directiveText": "会話を聞きましょう。",
                                     "directiveText2nd": "あなたの役を話しましょう。",
                                     "directiveText3rd": "自分の声で会話を聞きましょう。",
                                     "scenes": [{"changeTiming": 1, "scene": {"imageFile": l.picture(
                                         "scene1", scene_picture("Winter vacation", ["at school"], 589, 375, TEAL,
                                                                 "home"))}}],
                                     "turns": turns}]}}
    return l, doc


def pattern_practice():
    l = Lesson("P201612PPZA01")
    items = [("I play tennis.", "He", "He plays tennis.", "彼はテニスをします。"),
             ("I like music.", "She", "She likes music.", "彼女は音楽が好きです。"),
             ("I study English.", "Tom", "Tom studies English.", "トムは英語を勉強します。")]
    qs = []
    for i, (base, cue, answer, jp) in enumerate(items):
        qs.append({"questionNo": i + 1, "question": {"enText": answer, "jpText": jp, "soundFile": l.voice(answer),
                                                     "grammarFile": "pp_%02d.gramx" % (i + 1)},
                   "hint": {"enText": cue + " ...", "soundFile": l.voice(base)}})
    doc = {"lessonMeta": l.meta(),
           "keyPhrase": {"title": {"jpText": "主語をかえて言ってみよう"},
                         "phrases": [l.phrase(1, "He plays tennis.", "彼はテニスをします。", 1)]},
           "lessonData": {"parts": [{"partNo": 1, "partType": 1, "directiveText": "主語をかえて文を言いましょう。",
                                     "questions": qs}]}}
    return l, doc


def speaking(kind):
    if kind == "SA":
        return read_aloud("01")
    lid = "R201604%s%s01" % (kind, kind)
    l = Lesson(lid)
    names = {"SB": "質問に答えよう", "SC": "お知らせを伝えよう", "SD": "絵を説明しよう"}
    pic = l.picture("question", scene_picture({"SB": "Answer the question",
                                               "SC": "Announcement", "SD": "Describe the picture"}[kind],
                                              ["Speak clearly."], 1880, 640, KIND["speaking"], "mic"))
    meta = l.meta({"lessonName": names[kind]})
    items = {
        "SB": [("What do you like to do on weekends?", "I like to play video games with my friends.",
                "週末に何をするのが好きですか。", "友だちとテレビゲームをするのが好きです。")],
        "SC": [("Tell your class about the school trip.", "Our school trip is on May tenth. Please come to school "
                "by eight o'clock.", "遠足についてクラスに伝えましょう。", "遠足は5月10日です。8時までに学校に来てください。")],
        "SD": [("Look at the picture and describe it.", "A boy is reading a book under a tree.",
                "絵を見て説明しましょう。", "男の子が木の下で本を読んでいます。")],
    }[kind]
    qs = []
    for i, (q, a, qjp, ajp) in enumerate(items):
        entry = {"questionNo": i + 1, "preTime": 10, "qDirectiveText": qjp, "hintTxt": "ヒント: " + ajp,
                 "addInfo": "",
                 "qPart": {"enText": q, "jpText": qjp, "soundFile": l.voice(q), "imageFile": pic},
                 "question": {"enText": q, "jpText": qjp, "soundFile": l.voice(q, "q%02d" % (i + 1)),
                              "grammarFile": "", "time": 20},
                 "commentary": {"enText": a, "jpText": ajp, "soundFile": l.voice(a), "imageFile": pic}}
        if kind == "SD":
            entry["soundFile"] = l.voice(q, "intro%02d" % (i + 1))
        qs.append(entry)
    doc = {"lessonMeta": meta, "keyPhrase": {"title": {"jpText": names[kind]}, "phrases": []},
           "lessonData": {"parts": [{"partNo": 1, "partType": {"SB": 5, "SC": 8, "SD": 10}[kind],
                                     "timerPopupType": 1, "directiveText": "質問に英語で答えましょう。",
                                     "questions": qs}]}}
    return l, doc


def speaking_two_parts(kind):
    """Lesson 2 of the announcement or the response task: two parts, each followed by its board."""
    lid = "R201604%s%s02" % (kind, kind)
    l = Lesson(lid)
    names = {"SB": "質問に答えよう 2", "SC": "お知らせと意見を伝えよう"}
    pic = l.picture("question", scene_picture({"SB": "Answer the questions", "SC": "Announcement and opinion"}[kind],
                                              ["Speak clearly."], 1880, 480, KIND["speaking"], "mic"))
    items = {
        "SB": [(6, "What time do you get up?", "I get up at six thirty.", "何時に起きますか。",
                "6時30分に起きます。"),
               (7, "Where do you want to go this summer?", "I want to go to the sea with my family.",
                "この夏どこに行きたいですか。", "家族と海に行きたいです。")],
        "SC": [(8, "Tell your class about the sports day.", "Our sports day is on Saturday. Please bring your "
                "lunch.", "運動会についてクラスに伝えましょう。", "運動会は土曜日です。お弁当を持ってきてください。"),
               (9, "What do you think about school uniforms?", "I think school uniforms are good because we do not "
                "have to choose our clothes.", "制服についてどう思いますか。",
                "服を選ばなくてよいので、制服はよいと思います。")],
    }[kind]
    parts = []
    for no, (part_type, q, a, qjp, ajp) in enumerate(items, 1):
        # The first part shows the picture, the second the question's text.
        q_part = {"enText": q, "jpText": qjp, "soundFile": l.voice(q)}
        if no == 1:
            q_part["imageFile"] = pic
        else:
            q_part["text"] = q
        question = {"questionNo": 1, "preTime": 10, "qDirectiveText": qjp, "hintTxt": "ヒント: " + ajp, "addInfo": "",
                    "qPart": q_part,
                    "question": {"enText": q, "jpText": qjp, "soundFile": l.voice(q, "q%02d" % no),
                                 "grammarFile": "", "time": 20},
                    "commentary": {"questionText": q, "imageFile": pic, "soundFile": l.voice(a),
                                   "explanationText": "答えの例です。よく聞いて、まねして言ってみましょう。",
                                   "script": {"enText": a, "jpText": ajp}}}
        parts.append({"partNo": no, "partType": part_type, "timerPopupType": 1,
                      "directiveText": "質問に英語で答えましょう。", "questions": [question]})
    doc = {"lessonMeta": l.meta({"lessonName": names[kind]}),
           "keyPhrase": {"title": {"jpText": names[kind]}, "phrases": []},
           "lessonData": {"parts": parts}}
    return l, doc


# ---- read-aloud lessons ------------------------------------------------------------------

READ_ALOUD_NAMES = {"01": "音読にチャレンジ", "02": "音読にチャレンジ 2"}
# Chunks of the passage with the role each plays in its sentence.
TOWN = [[("My town", "だれが・何が"), ("has", "どうする"), ("a big park.", "何を")],
        [("There is", "ある"), ("a small library", "何が"), ("near the station.", "どこに")],
        [("I", "だれが"), ("like to read books", "どうする"), ("there", "どこで"), ("on Sundays.", "いつ")]]
ROLE_COLORS = [TEAL, CORAL, GREEN, YELLOW]


def _words_line(c, words, x, y, size):
    """Draws (text, color, bold) pieces left to right from x on the line's middle y."""
    for text, color, bold in words:
        c.text(text, x, y, size, color, bold, True, anchor="lm")
        x += text_width(text + " ", size, bold, True)


def passage_picture(sentences, w, h, mode, color=KIND["speaking"]):
    """The passage on a card. mode "plain": its sentences; "slash": chunks cut by slashes;
    "scope": every chunk in a box of its role's colour under its role; "stress": the stressed
    words bold in coral."""
    def make():
        c = Canvas(w, h)
        c.rrect((0, 0, w, h), 30, PAPER, color, 6)
        size = 54 if mode != "scope" else 50
        step = (h - 80) / len(sentences)
        for i, chunks in enumerate(sentences):
            y = 40 + step * (i + 0.5) + (18 if mode == "scope" else 0)
            x = 80.0
            if mode == "scope":
                for k, (chunk, role) in enumerate(chunks):
                    cw = text_width(chunk, size, True, True) + 40
                    tint = ROLE_COLORS[k % len(ROLE_COLORS)]
                    c.rrect((x, y - 38, x + cw, y + 38), 16, lighter(tint, 0.75), tint, 4)
                    c.text(chunk, x + cw / 2, y, size, INK, True, True)
                    c.text(role, x + cw / 2, y - 62, 30, darker(tint, 0.8), True, False)
                    x += cw + 26
                continue
            pieces = []
            for k, (chunk, _) in enumerate(chunks):
                if mode == "stress":
                    for word in chunk.split():
                        stressed = word.strip(".").lower() in STRESSED
                        pieces.append((word, CORAL_DARK if stressed else INK, stressed))
                else:
                    pieces.append((chunk, INK, False))
                    if mode == "slash" and k < len(chunks) - 1:
                        pieces.append(("/", CORAL, True))
            _words_line(c, pieces, x, y, size)
        return c.image()
    return make


STRESSED = {"town", "big", "park", "small", "library", "station", "read", "books", "sundays"}


def step_picture(step, title, lines, color):
    """A step of the pull-down explanation: the step's number, its name and what to do."""
    def make():
        w, h = 1400, 560
        c = Canvas(w, h)
        c.rrect((0, 0, w, h), 30, lighter(color, 0.88), color, 6)
        c.rrect((60, 60, 330, 150), 45, color)
        c.text("STEP %d" % step, 195, 105, 52, WHITE, True, True)
        c.text(title, 380, 105, 58, INK, True, False, anchor="lm")
        for i, line in enumerate(lines):
            c.circle(90, 250 + 110 * i, 14, color)
            c.text(line, 130, 250 + 110 * i, 42, INK, False, False, maxw=w - 180, anchor="lm")
        return c.image()
    return make


def tip_picture(word, sound, lines):
    """A key phrase's tip: the word, how it sounds and how to say it (the dialog puts its voice
    button at the top left and its try-again mark left of the middle)."""
    def make():
        w, h = 1226, 760
        c = Canvas(w, h)
        c.rrect((0, 0, w, h), 36, WHITE, KIND["speaking"], 8)
        c.text(word, 760, 190, 120, CORAL_DARK, True, True, maxw=700)
        c.text(sound, 760, 310, 48, INK, False, True)
        for i, line in enumerate(lines):
            c.text(line, w / 2, 470 + 80 * i, 44, INK, False, False, maxw=w - 100)
        return c.image()
    return make


def read_aloud_sentence(l, no, words, keys):
    """A sentence of the pronunciation part, one phrase per word; `keys` maps a key word to its
    tip (sound hint, lines); a word given as (text, pointType) is an ordinary phrase of that type."""
    phrases = []
    for word in words:
        text, point = word if isinstance(word, tuple) else (word, 0)
        bare = text.strip(".,").lower()
        if bare in keys:
            sound, lines = keys[bare]
            phrases.append({"phrase": text, "pointType": 1,
                            "imageFile": l.picture("tip_" + bare, tip_picture(bare, sound, lines)),
                            "soundFile": l.voice(text.strip(".,"), "tip_" + bare)})
        else:
            phrases.append({"phrase": text, "pointType": point})
    sentence = " ".join(p["phrase"] for p in phrases)
    return {"questionNo": no, "question": {"phrases": phrases, "soundFile": l.voice(sentence, "s%02d" % no),
                                           "grammarFile": "sa_%02d.gramx" % no}}


TIPS = {"park": ("[pɑːrk]", ["ar は口を大きくあけて、のばして言います。"]),
        "library": ("[láibrèri]", ["l と r のちがいに気をつけましょう。", "最初の「ラ」に強さをおきます。"]),
        "station": ("[stéiʃən]", ["「ステーション」ではなく、", "st をつなげて一気に言います。"]),
        "read": ("[ríːd]", ["r は舌をどこにもつけずに言います。"]),
        "sundays": ("[sʌ́ndeiz]", ["最後の s は「ズ」とにごります。"])}


def read_aloud_parts(l, number):
    """The parts of a read-aloud lesson about the member's town, by lesson number: lesson 01
    has construction (with its check-up), emphasis and pronunciation of three sentences; lesson
    02 construction and pronunciation of two."""
    passage = " ".join(chunk for sentence in TOWN for chunk, _ in sentence)
    steps = {
        1: step_picture(1, "文の組み立て", ["英文をまとまりごとに区切って読みます。",
                                            "スコープで「だれが」「どうする」をたしかめよう。"], TEAL),
        3: step_picture(2, "強く読むところ", ["お手本を聞いて、強く読むことばをたしかめます。",
                                              "録音して、自分の声を聞いてみよう。"], CORAL),
        4: step_picture(3 if number == "01" else 2, "発音", ["1文ずつお手本を聞いて、録音します。",
                                                             "NG のことばは、マークをタップしてコツを見よう。"],
                        GREEN),
    }
    construction = {"displayNum": 1, "partType": 1, "directiveText": "英文をまとまりごとに区切って読みましょう。",
                    "stepExplanationImageFile": l.picture("step_construction", steps[1]),
                    "part": {"imageFile": l.picture("construction", passage_picture(TOWN, 1880, 560, "slash"))}}
    check_up = {"displayNum": 1, "partType": 2, "directiveText": "スコープで文の組み立てをたしかめましょう。",
                "stepExplanationImageFile": construction["stepExplanationImageFile"],
                "part": {"imageFile": l.picture("check_plain", passage_picture(TOWN, 1880, 560, "plain")),
                         "scopeImageFile": l.picture("check_scope", passage_picture(TOWN, 1880, 560, "scope"))}}
    sentences = [["My", "town", "has", "a", "big", "park."],
                 ["There", "is", "a", "small", "library", "near", "the", "station."],
                 [("I", 2), "like", "to", "read", "books", "there", "on", "Sundays."]]
    if number != "01":
        sentences = sentences[:2]
    pron_pic = scene_picture("My town", ["Read one sentence at a time."], 1880, 360, GREEN, "mic")
    pronunciation = {"displayNum": 3 if number == "01" else 2, "partType": 4,
                     "directiveText": "発音に気をつけて、1文ずつ音読しましょう。",
                     "stepExplanationImageFile": l.picture("step_pronunciation", steps[4]),
                     "part": {"imageFile": l.picture("question", pron_pic)},
                     "questions": [read_aloud_sentence(l, i + 1, words, TIPS) for i, words in enumerate(sentences)]}
    if number != "01":
        return [construction, check_up, pronunciation]
    emphasis = {"displayNum": 2, "partType": 3, "directiveText": "強く読むところに気をつけて、音読しましょう。",
                "stepExplanationImageFile": l.picture("step_emphasis", steps[3]),
                "part": {"imageFile": l.picture("emphasis", passage_picture(TOWN, 1880, 560, "stress", CORAL)),
                         "soundFile": l.voice(passage, "model")},
                "questions": [{"questionNo": 1, "question": {"time": 30}}]}
    return [construction, check_up, emphasis, pronunciation]


def read_aloud(number):
    """Lesson 01 is in the measures format (its result display reviews every part); any other
    number is in the per-part format."""
    l = Lesson("R201604SASA" + number)
    doc = {"lessonMeta": l.meta({"lessonName": READ_ALOUD_NAMES[number]}),
           "keyPhrase": {"title": {"jpText": READ_ALOUD_NAMES[number]}, "phrases": []},
           "lessonData": {"parts": read_aloud_parts(l, number)}}
    return l, doc


def all_lessons():
    import writing_lessons
    word_sort, writing = writing_lessons.word_sort, writing_lessons.writing
    out = [listening(), listening_test(), reading("RA"), reading("RB"), reading("RC"), roleplay(),
           pattern_practice(), word_sort()]
    out += [writing(s) for s in ("WA", "WB", "WC", "WD", "WE", "WF")]
    out += [speaking(k) for k in ("SA", "SB", "SC", "SD")]
    out += [speaking_two_parts(k) for k in ("SB", "SC")]
    out.append(read_aloud("02"))
    return out
