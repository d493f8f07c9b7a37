"""The sample lessons: one of every kind the doors and the developer shortcuts open. Each lesson is
a document (data.json in its lesson folder), its pictures and the voices of its own English text."""
import re

import pictures
from art import CORAL, CORAL_DARK, GREEN, INK, KIND, PAPER, TEAL, WHITE, YELLOW, Canvas, darker, lighter, text_width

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


# The voices of the lessons: the narrator reads prompts and model answers at a learner's pace;
# a dialogue's speakers each have their own voice.
NARRATOR, FEMALE, MALE = "narrator", "female", "male"


def words(text):
    """The words of a text as a reader counts them: runs with a letter or digit."""
    return re.findall(r"\S*[A-Za-z0-9]\S*", text)


def folder(lesson_id):
    if lesson_id[7:9] == "AC" and len(lesson_id) == 9:
        return "contents_AC/%s/%s/lesson_00" % (lesson_id[1:7], COURSES[lesson_id[0]])
    return "contents_%s/%s/%s/lesson_%s" % (lesson_id[7:9], lesson_id[1:7], COURSES[lesson_id[0]], lesson_id[-2:])


class Lesson:
    """Collects a lesson's media while its document is written: voices by text and speaker,
    pictures by maker and the picture table's entry they show."""

    def __init__(self, lesson_id):
        self.id = lesson_id
        self.dir = folder(lesson_id)
        self.voices = []    # (content path, English text, speaker)
        self.pictures = []  # (content path, maker, table entry)
        self.n = 0

    def voice(self, text, name=None, speaker=NARRATOR):
        """The voice of `text` by `speaker`: one file for every use of the same words and voice."""
        for rel, said, by in self.voices:
            if said == text and by == speaker:
                return "%/" + rel[len(self.dir) + 1:]
        self.n += 1
        rel = "sounds/%s.mp3" % (name or "v%02d" % self.n)
        self.voices.append((self.dir + "/" + rel, text, speaker))
        return "%/" + rel

    def picture(self, name, maker, entry):
        if entry not in pictures.TABLE:
            raise SystemExit("%s: picture %s shows %r, which the picture table does not hold" % (self.id, name, entry))
        rel = "images/%s.png" % name
        self.pictures.append((self.dir + "/" + rel, maker, entry))
        return "%/" + rel

    def card(self, name, word, color, w=394, h=311, radius=28, inside=False):
        return self.picture(name, pictures.card(word, w, h, color, radius, inside), word)

    def scene(self, name, entry, w, h, color, radius=None):
        return self.picture(name, pictures.scene(entry, w, h, color, radius), entry)

    def phrase(self, no, en, jp, flag=0, passage=None):
        """A key phrase; its word count is that of the passage it stands for (itself by default)."""
        return {"phraseNo": no, "pronunciationFlag": flag,
                "phrase": {"enText": en, "jpText": jp, "soundFile": self.voice(en),
                           "numberWord": len(words(passage or en)),
                           "readingSpeed": 120, "speedLevel": 2}}

    def meta(self, extra=None):
        m = {"lessonId": self.id, "lessonDataPlayerClass": PLAYERS[self.id[7:9]], "requiredResources": [],
             "questionOrder": 1, "limitTimeQuestion": 20, "clearCondition": 60, "okCondition": 60,
             "goodCondition": 80, "greatCondition": 100}
        m.update(extra or {})
        return m


# ---- documents -----------------------------------------------------------------------------

def choice(no, en, jp, image=None, sound=None):
    ch = {"choiceNo": no, "choice": {"enText": en, "jpText": jp}}
    if image:
        ch["choice"]["imageFile"] = image
    if sound:
        ch["choice"]["soundFile"] = sound
    return ch


def commentary(l, en, jp, text, question=None, speaker=NARRATOR):
    """A listening commentary: the script heard, its explanation and its voice."""
    c = {"explanationText": text, "script": {"enText": en, "jpText": jp}, "soundFile": l.voice(en, speaker=speaker)}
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


# Listening lessons: the story and its two questions, one answered by a picture, one by a text.
LISTENING = {
    "03": {"title": ("自己紹介を聞き取ろう", "Nice to meet you"), "speaker": MALE, "scene": "ken_introduction",
           "phrases": [("Nice to meet you.", "はじめまして。", 1), ("I'm from Osaka.", "わたしは大阪の出身です。", 0),
                       ("I like soccer.", "わたしはサッカーが好きです。", 0)],
           "story": "Hi, I'm Ken. I'm from Osaka. I like soccer, and I play it every Sunday.",
           "q1": ("What sport does Ken like?", "ケンは何のスポーツが好きですか。"),
           "cards": ["soccer", "tennis", "basketball", "baseball", "swimming"], "answer": "soccer",
           "c1": ("I like soccer, and I play it every Sunday.", "ぼくはサッカーが好きで、毎週日曜日にしています。",
                  "「I like soccer」と言っているので、サッカーの絵が正解です。"),
           "q2": ("When does Ken play soccer?", "ケンはいつサッカーをしますか。"),
           "texts": ["Every Sunday.", "Every Monday.", "After school."],
           "c2": ("I play it every Sunday.", "毎週日曜日にしています。", "「every Sunday」は「毎週日曜日」という意味です。")},
    "04": {"title": ("朝ごはんの話を聞き取ろう", "My morning"), "speaker": FEMALE, "scene": "yumi_morning",
           "phrases": [("I get up at six.", "わたしは6時に起きます。", 1),
                       ("I eat bread for breakfast.", "朝ごはんにパンを食べます。", 0)],
           "story": "Good morning. I'm Yumi. I get up at six. I eat bread and drink milk for breakfast. "
                    "Then I walk to school with my sister.",
           "q1": ("What does Yumi eat for breakfast?", "ユミは朝ごはんに何を食べますか。"),
           "cards": ["rice", "bread", "noodles", "banana", "egg"], "answer": "bread",
           "c1": ("I eat bread and drink milk for breakfast.", "朝ごはんにパンを食べて、牛乳を飲みます。",
                  "「I eat bread」と言っているので、パンの絵が正解です。"),
           "q2": ("Who does Yumi walk to school with?", "ユミはだれと学校に歩いて行きますか。"),
           "texts": ["With her sister.", "With her father.", "With her friend Ken."],
           "c2": ("Then I walk to school with my sister.", "それから妹と歩いて学校に行きます。",
                  "「with my sister」は「妹と」という意味です。")},
    "05": {"title": ("ペットの話を聞き取ろう", "My pet"), "speaker": MALE, "scene": "tom_home",
           "phrases": [("I have a rabbit.", "わたしはウサギを飼っています。", 1),
                       ("Her name is Momo.", "名前はモモです。", 0)],
           "story": "Hello, I'm Tom. I have a pet at home. It's a white rabbit. Her name is Momo. "
                    "She likes carrots very much.",
           "q1": ("What pet does Tom have?", "トムはどんなペットを飼っていますか。"),
           "cards": ["dog", "cat", "rabbit", "bird", "fish"], "answer": "rabbit",
           "c1": ("It's a white rabbit.", "白いウサギです。", "「rabbit」は「ウサギ」なので、ウサギの絵が正解です。"),
           "q2": ("What does Momo like?", "モモは何が好きですか。"),
           "texts": ["Carrots.", "Apples.", "Milk."],
           "c2": ("She likes carrots very much.", "モモはニンジンが大好きです。",
                  "「carrots」は「ニンジン」という意味です。")},
}


def listening(number="03"):
    s = LISTENING[number]
    l = Lesson("R201604LRLA" + number)
    color = KIND["listening"]
    # The choice cells are square, with a white backdrop the size of the picture: square cards,
    # each word wholly on its white disc (the swimmer's water is as wide as a cell's disc).
    pics = {w: l.card(w if number == "03" else "%s_%s" % (w, number), w, color, radius=0, inside=True)
            for w in s["cards"]}
    q1, q2 = s["q1"], s["q2"]
    doc = {
        "lessonMeta": l.meta(),
        "keyPhrase": {"title": {"jpText": s["title"][0], "enText": s["title"][1]},
                      "phrases": [l.phrase(i + 1, en, jp, flag) for i, (en, jp, flag) in enumerate(s["phrases"])]},
        "lessonData": {"parts": [{
            "partNo": 1, "partType": 4, "directiveText": "英語を聞いて、質問に合うものをえらびましょう。",
            "part": {"text": s["story"], "soundFile": l.voice(s["story"], "part1", s["speaker"]),
                     "imageFile": l.scene("part1" if number == "03" else "part1_" + number, s["scene"], 1100, 370,
                                          color)},
            "questions": [
                {"questionNo": 1, "question": {"jpText": q1[1], "soundFile": l.voice(q1[0])},
                 "choicesType": {"LR": 1}, "choiceOrder": 1,
                 "choices": [listening_choice(i + 1, image=pics[w]) for i, w in enumerate(s["cards"])],
                 "answer": s["cards"].index(s["answer"]) + 1,
                 "commentary": commentary(l, *s["c1"], q1[0], speaker=s["speaker"])},
                {"questionNo": 2, "question": {"jpText": q2[1], "soundFile": l.voice(q2[0])},
                 "choicesType": {"LR": 1}, "choiceOrder": 1,
                 "choices": [listening_choice(i + 1, t) for i, t in enumerate(s["texts"])],
                 "answer": 1,
                 "commentary": commentary(l, *s["c2"], speaker=s["speaker"])},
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
                       "question": {"enText": q, "jpText": "", "soundFile": l.voice(q, speaker=FEMALE)},
                       "choicesType": {"LR": 1}, "choiceOrder": 1,
                       "choices": [listening_choice(1, a), listening_choice(2, b), listening_choice(3, c)],
                       "answer": ans,
                       "commentary": {"questionText": q, "explanationText": "質問に合う答えは1番です。",
                                      "script": {"enText": q + " " + a}}})
        # A sound part: its recording, the instruction in English, comes before its first question
        # and stays on the part's replay button.
        lead = ("Let's practice. Listen to the question, and choose the right answer." if flag == 1 else
                "Part %s. Listen to each question, and choose the right answer." % initial)
        doc["lessonData"]["parts"].append({"partInitial": initial, "productFlag": flag, "partType": 2,
                                           "limitTimePart": 15, "questionOrder": 1,
                                           "directiveText": "英語の質問を聞いて、正しい答えをえらびましょう。",
                                           "part": {"soundFile": l.voice(lead, "part%d" % (p + 1))},
                                           "questions": qs})
    return l, doc


def reading(sub):
    l = Lesson("R201604RE" + {"RA": "RA01", "RB": "RB02", "RC": "RC03"}[sub])
    texts = {
        "RA": ("My name is Yumi. I am a junior high school student. I like reading books in the library.",
               "わたしの名前はユミです。中学生です。図書館で本を読むのが好きです。",
               [("Yumi likes reading books in the (      ).", "library", "kitchen", "park")]),
        "RB": ("Hi Tom, thank you for your email. I'm going to visit Kyoto next week with my family. "
               "We will see many old temples. I'll send you some pictures. Your friend, Aki",
               "トムへ、メールありがとう。来週、家族と京都に行きます。古いお寺をたくさん見る予定です。写真を送るね。アキより",
               [("What will Aki do next week?", "Visit Kyoto.", "Send a letter.", "Go to school."),
                ("What will Aki send to Tom?", "Some pictures.", "A book.", "Some old temples.")]),
        "RC": ("School Festival. Saturday, October 15. 9:00 a.m. to 3:00 p.m. Music, food and games! "
               "Everyone is welcome.",
               "学園祭。10月15日(土)午前9時から午後3時。音楽、食べ物、ゲーム!どなたでも歓迎します。",
               [("When does the festival start?", "At 9:00 a.m.", "At 3:00 p.m.", "At noon.")]),
    }
    passage, jp, items = texts[sub]
    # The passage is the text (part type 3) or, for "RC", the picture (part type 1).
    directive = "英文を読んで、(  )に入ることばをえらびましょう。" if sub == "RA" else "英文を読んで、質問に答えましょう。"
    part = {"partNo": 1, "partType": 3 if sub != "RC" else 1, "directiveText": directive,
            "part": {"text": passage, "jpText": jp, "soundFile": l.voice(passage, "passage", FEMALE)}}
    if sub == "RC":
        part["part"]["imageFile"] = l.picture("poster", poster_picture(
            "School Festival", ["Saturday, October 15", "9:00 a.m. - 3:00 p.m.", "Music, food and games!"],
            ["\U0001f3b5", "\U0001f361", "\U0001f3b2"], 1400, 830, KIND["reading"]), "poster")
    # A fill-in question ("RA") is read with the word "blank" where its gap is.
    part["questions"] = [{"questionNo": n + 1, "question": {"enText": q, "soundFile": l.voice(re.sub(r"\(\s*\)", "blank", q))},
                          "choicesType": {"LR": 1}, "choiceOrder": 1,
                          "choices": [{"choiceNo": k + 1, "choice": {"text": t}} for k, t in enumerate((a, b, c))],
                          "answer": 1,
                          "commentary": {"enText": passage, "jpText": jp, "text": "本文に答えが書かれています。"}}
                         for n, (q, a, b, c) in enumerate(items)]
    doc = {"lessonMeta": l.meta({"subtype": sub}),
           "keyPhrase": {"title": {"jpText": {"RA": "短い文を読もう", "RB": "メールを読もう", "RC": "ポスターを読もう"}[sub]},
                         "phrases": [l.phrase(1, passage.split(". ")[0] + ".", jp.split("。")[0] + "。", passage=passage)]},
           "lessonData": {"parts": [part]}}
    return l, doc


# Role plays: the partner's and the learner's turns, a scene and the key phrases.
ROLEPLAYS = {
    "01": {"title": "冬休みの予定を話そう", "scene": "winter_vacation",
           "partner": ("Mika", "speaker_girl", FEMALE, CORAL), "you": MALE,
           "lines": [(1, "What are you going to do this winter vacation?", "この冬休みは何をする予定?"),
                     (0, "I'm going to visit my grandmother.", "祖母の家に行く予定だよ。"),
                     (1, "That sounds nice. Where does she live?", "いいね。どこに住んでいるの?"),
                     (0, "She lives in Hokkaido.", "北海道に住んでいるよ。")],
           "phrases": [("I'm going to visit my grandmother.", "祖母の家に行く予定です。", 1),
                       ("That sounds nice.", "それはいいですね。", 0)]},
    "04": {"title": "お店で買い物をしよう", "scene": "at_the_shop",
           "partner": ("Clerk", "speaker_woman", FEMALE, YELLOW), "you": MALE,
           "lines": [(1, "Hello. May I help you?", "いらっしゃいませ。何かお探しですか。"),
                     (0, "Yes, I'm looking for a cap.", "はい、帽子を探しています。"),
                     (1, "How about this blue one?", "この青いのはいかがですか。"),
                     (0, "It's nice. How much is it?", "すてきですね。いくらですか。")],
           "phrases": [("I'm looking for a cap.", "帽子を探しています。", 1),
                       ("How much is it?", "いくらですか。", 0)]},
    "05": {"title": "部活について話そう", "scene": "school_club",
           "partner": ("Ken", "speaker_boy", MALE, GREEN), "you": FEMALE,
           "lines": [(1, "Which club are you in?", "何部に入っているの?"),
                     (0, "I'm in the music club.", "音楽部に入っているよ。"),
                     (1, "Cool. What do you play?", "いいね。何を演奏するの?"),
                     (0, "I play the guitar.", "ギターをひくよ。")],
           "phrases": [("I'm in the music club.", "わたしは音楽部に入っています。", 1),
                       ("What do you play?", "何を演奏しますか。", 0)]},
}


def roleplay(number="01"):
    s = ROLEPLAYS[number]
    l = Lesson("P201612RPZA" + number)
    name, badge, voice, color = s["partner"]
    suffix = "" if number == "01" else "_" + number
    # A role-play row centres its picture on x 85 and starts its line at x 154: a badge 108 wide
    # leaves a gap between them.
    partner = l.picture(name.lower() + suffix, pictures.scene(badge, 108, 108, color), badge)
    you = l.picture("you" + suffix, pictures.scene("speaker_you", 108, 108, TEAL), "speaker_you")
    turns = []
    for i, (kind, en, jp) in enumerate(s["lines"]):
        speech = {"text": en, "jpText": jp, "soundFile": l.voice(en, speaker=voice if kind else s["you"])}
        if kind == 0:
            speech["grammarFile"] = "rp_%02d.gramx" % (i + 1) if number == "01" else "rp%s_%02d.gramx" % (number, i + 1)
        turns.append({"turnNo": i + 1, "speakerType": kind,
                      "speaker": {"name": name if kind else "You", "imageFile": partner if kind else you},
                      "speech": speech, "partNo": 1})
    # The scene fills its frame to the corners (square): the panel behind it shows only as a mount.
    doc = {"lessonMeta": l.meta(),
           "keyPhrase": {"title": {"jpText": s["title"]},
                         "phrases": [l.phrase(i + 1, en, jp, flag) for i, (en, jp, flag) in enumerate(s["phrases"])]},
           "lessonData": {"parts": [{"partNo": 1, "partType": 1, "directiveText": "会話を聞きましょう。",
                                     "directiveText2nd": "あなたの役を話しましょう。",
                                     "directiveText3rd": "自分の声で会話を聞きましょう。",
                                     "scenes": [{"changeTiming": 1, "scene": {"imageFile": l.scene(
                                         "scene1" + suffix, s["scene"], 589, 375, TEAL, 0)}}],
                                     "turns": turns}]}}
    return l, doc


def poster_picture(title, lines, marks, w, h, color):
    """The reading's poster: its title, its lines and a few pictures along its foot. Drawn at the
    reduced pane's own 1400 by 830, it shows there at scale 1 and enlarged only twice over."""
    k = w / 700

    def make():
        c = Canvas(w, h)
        c.rrect((0, 0, w, h), 30 * k, lighter(color, 0.9), color, 6 * k)
        c.rrect((20 * k, 20 * k, w - 20 * k, h * 0.26), 20 * k, color)
        c.text(title, w / 2, h * 0.14, int(h * 0.11), WHITE, True, True, maxw=w - 80 * k)
        for i, line in enumerate(lines):
            c.text(line, w / 2, h * (0.36 + 0.13 * i), int(h * 0.075), INK, i == 0, True, maxw=w - 60 * k)
        img = c.image()
        for i, m in enumerate(marks):
            pictures.paste(img, m, w * (0.3 + 0.2 * i), h * 0.85, h * 0.16)
        return img
    return make


def pattern_practice():
    l = Lesson("P201612PPZA01")
    # The question's voice gives the sentence to change and the new subject; the hint band shows
    # the question's English text, the new sentence with its verb left for the learner to change;
    # the expected words are the whole answer.
    items = [("I play tennis.", "He (      ) tennis.", "He plays tennis.", "彼はテニスをします。"),
             ("I like music.", "She (      ) music.", "She likes music.", "彼女は音楽が好きです。"),
             ("I study English.", "Tom (      ) English.", "Tom studies English.", "トムは英語を勉強します。")]
    qs = []
    for i, (base, hint, answer, jp) in enumerate(items):
        qs.append({"questionNo": i + 1, "question": {"enText": hint, "tokens": answer.split(), "jpText": jp,
                                                     "soundFile": l.voice("%s %s." % (base, hint.split()[0])),
                                                     "grammarFile": "pp_%02d.gramx" % (i + 1)},
                   "hint": {"enText": hint, "soundFile": l.voice(base)}})
    doc = {"lessonMeta": l.meta(),
           "keyPhrase": {"title": {"jpText": "主語をかえて言ってみよう"},
                         "phrases": [l.phrase(1, "He plays tennis.", "彼はテニスをします。", 1)]},
           "lessonData": {"parts": [{"partNo": 1, "partType": 1, "directiveText": "主語をかえて文を言いましょう。",
                                     "questions": qs}]}}
    return l, doc


# Speaking tasks: each part's question (the prompt of `qPart`) and its model answer (the
# sentence of `question` a learner says, and the commentary's script), with the scene shown and
# the information line above the hint: the situation, or what the learner is to convey.
SPEAKING = {
    "SB01": ("質問に答えよう", [(5, "What do you like to do on weekends?", "週末に何をするのが好きですか。",
                              "I like to play video games with my friends.", "友だちとテレビゲームをするのが好きです。",
                              "weekend", "ALTの先生に、週末のすごし方を聞かれました。")]),
    "SB02": ("質問に答えよう 2", [(6, "What time do you get up?", "何時に起きますか。", "I get up at six thirty.",
                                "6時30分に起きます。", "morning", "ALTの先生に、朝起きる時間を聞かれました。"),
                               (7, "Where do you want to go this summer?", "この夏どこに行きたいですか。",
                                "I want to go to the sea with my family.", "家族と海に行きたいです。", "summer",
                                "友だちに、夏休みに行きたい場所を聞かれました。")]),
    "SB03": ("好きな食べ物を答えよう", [(5, "What is your favorite food?", "好きな食べ物は何ですか。",
                                   "My favorite food is curry and rice.", "好きな食べ物はカレーライスです。", "lunch",
                                   "給食の時間に、好きな食べ物を聞かれました。")]),
    "SC01": ("お知らせを伝えよう", [(8, "Tell your class about the school trip.", "遠足についてクラスに伝えましょう。",
                               "Our school trip is on May tenth. Please come to school by eight o'clock.",
                               "遠足は5月10日です。8時までに学校に来てください。", "school_trip",
                               "伝えること: 遠足の日にちと、学校に来る時間")]),
    "SC02": ("お知らせと意見を伝えよう", [(8, "Tell your class about the sports day.", "運動会についてクラスに伝えましょう。",
                                    "Our sports day is on Saturday. Please bring your lunch.",
                                    "運動会は土曜日です。お弁当を持ってきてください。", "sports_day",
                                    "伝えること: 運動会の曜日と、持ってくるもの"),
                                   (9, "What do you think about school uniforms?", "制服についてどう思いますか。",
                                    "I think school uniforms are good because we do not have to choose our clothes.",
                                    "服を選ばなくてよいので、制服はよいと思います。", "uniforms",
                                    "伝えること: 制服についての意見と、その理由")]),
    "SC03": ("図書館のお知らせを伝えよう", [(8, "Tell your class about the library.", "図書館についてクラスに伝えましょう。",
                                     "The library is open until five o'clock. You can borrow three books.",
                                     "図書館は5時まで開いています。本を3冊借りられます。", "library_notice",
                                     "伝えること: 図書館が開いている時間と、借りられる本の数")]),
    "SD01": ("絵を説明しよう", [(10, "Look at the picture and describe it.", "絵を見て説明しましょう。",
                             "A boy is reading a book under a tree. A girl is walking with her dog.",
                             "男の子が木の下で本を読んでいます。女の子が犬と歩いています。", "park_afternoon",
                             "場面: 晴れた日の午後の公園")]),
    "SD02": ("台所の絵を説明しよう", [(10, "Look at the picture and describe it.", "絵を見て説明しましょう。",
                                "A woman is cooking dinner. A boy is washing the dishes.",
                                "女の人が夕食を作っています。男の子がお皿を洗っています。", "kitchen_evening",
                                "場面: 夕方の家の台所")]),
    "SD03": ("駅の絵を説明しよう", [(10, "Look at the picture and describe it.", "絵を見て説明しましょう。",
                               "It is raining at the station. A girl has an umbrella and a man is waiting for the train.",
                               "駅で雨がふっています。女の子はかさを持っていて、男の人は電車を待っています。",
                               "rainy_station", "場面: 雨の日の駅のホーム")]),
}


def judged_grammar(key, part_type, no):
    """The grammar of a timed task's question: the judged part types 5 to 8 are judged against
    their model answer; a free answer (9 to 11) is recorded, not judged, and names none."""
    return "%s_%02d.gramx" % (key.lower(), no) if 5 <= part_type <= 8 else ""


def speaking(kind, number="01"):
    """A speaking task lesson: one part per question. Lesson 01 of the response, announcement and
    description tasks keeps its question in the part's first question; any other lesson with two
    parts shows the picture in the first and the prompt's text in the second, each followed by
    its board."""
    if kind == "SA":
        return read_aloud(number)
    key = kind + number
    name, items = SPEAKING[key]
    l = Lesson("R201604%s%s%s" % (kind, kind, number))
    # The question area is 1880 by 480 with its sound button on the top-left corner: a picture
    # of one question is fitted into it and so stands narrower; one of two fills its height, so
    # it leaves the button's corner free by being narrower than the area.
    width, height = (1880, 640) if len(items) == 1 else (1600, 480)
    parts = []
    for no, (part_type, q, qjp, a, ajp, scene, info) in enumerate(items, 1):
        pic = l.scene("question" if no == 1 else "question%d" % no, scene, width, height, KIND["speaking"])
        # The result board's row stacks the question, this picture and the model-answer player:
        # low enough that the player shows on the board's first view.
        answer_pic = l.scene("commentary" if no == 1 else "commentary%d" % no, scene, 1880, 380, KIND["speaking"])
        q_part = {"enText": q, "jpText": qjp, "soundFile": l.voice(q)}
        if no == 1:
            q_part["imageFile"] = pic
        else:
            q_part["text"] = q
        question = {"questionNo": 1, "preTime": 10, "qDirectiveText": qjp, "hintTxt": "ヒント: " + ajp, "addInfo": info,
                    "qPart": q_part,
                    "question": {"enText": a, "jpText": ajp, "soundFile": l.voice(a, "q%02d" % no),
                                 "grammarFile": judged_grammar(key, part_type, no), "time": 20}}
        # The model answer's script goes under `script`, where the result rows read it; only a
        # lesson of two questions repeats the question above the picture.
        commentary = {"imageFile": answer_pic, "soundFile": l.voice(a),
                      "explanationText": "答えの例です。よく聞いて、まねして言ってみましょう。",
                      "script": {"enText": a, "jpText": ajp}}
        question["commentary"] = commentary if len(items) == 1 else dict(questionText=q, **commentary)
        if kind == "SD":
            question["soundFile"] = l.voice(q, "intro%02d" % no)
        directive = "絵を見て、英語で説明しましょう。" if kind == "SD" else "質問に英語で答えましょう。"
        parts.append({"partNo": no, "partType": part_type, "timerPopupType": 1, "directiveText": directive,
                      "questions": [question]})
    doc = {"lessonMeta": l.meta({"lessonName": name}), "keyPhrase": {"title": {"jpText": name}, "phrases": []},
           "lessonData": {"parts": parts}}
    return l, doc


# ---- read-aloud lessons ------------------------------------------------------------------

READ_ALOUD_NAMES = {"01": "音読にチャレンジ", "02": "音読にチャレンジ 2", "03": "学校生活を音読しよう"}
# Chunks of the passage with the role each plays in its sentence.
TOWN = [[("My town", "だれが・何が"), ("has", "どうする"), ("a big park.", "何を")],
        [("There is", "ある"), ("a small library", "何が"), ("near the station.", "どこに")],
        [("I", "だれが"), ("like to read books", "どうする"), ("there", "どこで"), ("on Sundays.", "いつ")]]
SCHOOL = [[("I", "だれが"), ("go to school", "どうする"), ("by bike.", "どうやって")],
          [("My school", "何が"), ("has", "どうする"), ("a big gym.", "何を")],
          [("We", "だれが"), ("play volleyball", "どうする"), ("there", "どこで"), ("after lunch.", "いつ")]]
ROLE_COLORS = [TEAL, CORAL, GREEN, YELLOW]


def _words_line(c, words, x, y, size):
    """Draws (text, color, bold) pieces left to right from x on the line's middle y."""
    for text, color, bold in words:
        c.text(text, x, y, size, color, bold, True, anchor="lm")
        x += text_width(text + " ", size, bold, True)


def passage_picture(sentences, w, h, mode, color=KIND["speaking"], stressed=frozenset()):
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
                        bold = word.strip(".").lower() in stressed
                        pieces.append((word, CORAL_DARK if bold else INK, bold))
                else:
                    pieces.append((chunk, INK, False))
                    if mode == "slash" and k < len(chunks) - 1:
                        pieces.append(("/", CORAL, True))
            _words_line(c, pieces, x, y, size)
        return c.image()
    return make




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


def read_aloud_sentence(l, no, words, keys, grammar):
    """A sentence of the pronunciation part, one phrase per word; `keys` maps a key word to its
    tip (sound hint, lines); a word given as (text, pointType) is an ordinary phrase of that type."""
    phrases = []
    for word in words:
        text, point = word if isinstance(word, tuple) else (word, 0)
        bare = text.strip(".,").lower()
        if bare in keys:
            sound, lines = keys[bare]
            phrases.append({"phrase": text, "pointType": 1,
                            "imageFile": l.picture("tip_" + bare, tip_picture(bare, sound, lines), "tip"),
                            "soundFile": l.voice(text.strip(".,"), "tip_" + bare)})
        else:
            phrases.append({"phrase": text, "pointType": point})
    sentence = " ".join(p["phrase"] for p in phrases)
    return {"questionNo": no, "question": {"phrases": phrases, "soundFile": l.voice(sentence, "s%02d" % no),
                                           "grammarFile": grammar % no}}


TOWN_TIPS = {"park": ("[pɑːrk]", ["ar は口を大きくあけて、のばして言います。"]),
        "library": ("[láibrèri]", ["l と r のちがいに気をつけましょう。", "最初の「ラ」に強さをおきます。"]),
        "station": ("[stéiʃən]", ["「ステーション」ではなく、", "st をつなげて一気に言います。"]),
        "read": ("[ríːd]", ["r は舌をどこにもつけずに言います。"]),
        "sundays": ("[sʌ́ndeiz]", ["最後の s は「ズ」とにごります。"])}
SCHOOL_TIPS = {"bike": ("[báik]", ["b はくちびるを閉じてから、", "はじくように言います。"]),
               "gym": ("[dʒím]", ["g は「ジ」の音です。", "短く「ジム」と言います。"])}

# A read-aloud lesson's passage: its chunks, the stressed words, the sentences of its
# pronunciation part (a word given as (text, pointType) is an ordinary phrase of that type), their
# tips, their grammar names and the scene of the pronunciation part.
READ_ALOUD = {
    "town": {"chunks": TOWN, "stressed": {"town", "big", "park", "small", "library", "station", "read", "books",
                                          "sundays"},
             "sentences": [["My", "town", "has", "a", "big", "park."],
                           ["There", "is", "a", "small", "library", "near", "the", "station."],
                           [("I", 2), "like", "to", "read", "books", "there", "on", "Sundays."]],
             "tips": TOWN_TIPS, "grammar": "sa_%02d.gramx", "scene": "my_town"},
    "school": {"chunks": SCHOOL, "stressed": {"school", "bike", "big", "gym", "volleyball", "lunch"},
               "sentences": [[("I", 2), "go", "to", "school", "by", "bike."], ["My", "school", "has", "a", "big", "gym."]],
               "tips": SCHOOL_TIPS, "grammar": "sa03_%02d.gramx", "scene": "school_day"},
}


def read_aloud_parts(l, number):
    """The parts of a read-aloud lesson by lesson number: lesson 01 (the member's town) has
    construction (with its check-up), emphasis and pronunciation of three sentences; lessons 02
    (the town) and 03 (the school) construction and pronunciation of two."""
    spec = READ_ALOUD["school" if number == "03" else "town"]
    chunks = spec["chunks"]
    passage = " ".join(chunk for sentence in chunks for chunk, _ in sentence)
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
                    "stepExplanationImageFile": l.picture("step_construction", steps[1], "step"),
                    "part": {"imageFile": l.picture("construction", passage_picture(chunks, 1880, 560, "slash"), "passage")}}
    check_up = {"displayNum": 1, "partType": 2, "directiveText": "スコープで文の組み立てをたしかめましょう。",
                "stepExplanationImageFile": construction["stepExplanationImageFile"],
                "part": {"imageFile": l.picture("check_plain", passage_picture(chunks, 1880, 560, "plain"), "passage"),
                         "scopeImageFile": l.picture("check_scope", passage_picture(chunks, 1880, 560, "scope"), "passage")}}
    sentences = spec["sentences"] if number == "01" else spec["sentences"][:2]
    pronunciation = {"displayNum": 3 if number == "01" else 2, "partType": 4,
                     "directiveText": "発音に気をつけて、1文ずつ音読しましょう。",
                     "stepExplanationImageFile": l.picture("step_pronunciation", steps[4], "step"),
                     "part": {"imageFile": l.scene("question", spec["scene"], 1880, 360, GREEN)},
                     "questions": [read_aloud_sentence(l, i + 1, words, spec["tips"], spec["grammar"]) for i, words in enumerate(sentences)]}
    if number != "01":
        return [construction, check_up, pronunciation]
    emphasis = {"displayNum": 2, "partType": 3, "directiveText": "強く読むところに気をつけて、音読しましょう。",
                "stepExplanationImageFile": l.picture("step_emphasis", steps[3], "step"),
                "part": {"imageFile": l.picture("emphasis", passage_picture(chunks, 1880, 560, "stress", CORAL, spec["stressed"]), "passage"),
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
    out = [listening("03"), listening("04"), listening("05"), listening_test(), reading("RA"), reading("RB"),
           reading("RC"), roleplay("01"), roleplay("04"), roleplay("05"), pattern_practice()]
    out += [word_sort(k) for k in writing_lessons.WORD_SORTS]
    out += [writing(s) for s in ("WA", "WB", "WC", "WD", "WE", "WF")]
    out += [speaking(k, n) for k in ("SA", "SB", "SC", "SD") for n in ("01", "02", "03")]
    return out
