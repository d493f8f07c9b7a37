"""The sample writing lessons (one per sub-type, every question kind among them) and the sample
word-sort lesson, in the document shape their scenes read."""
from art import KIND
from lessons import Lesson, scene_picture, word_card


def token(no, text, typed=False):
    return {"choiceNo": no, "choice": {"text": text, "bool": typed}}


def sentence(words, typed):
    """Tokens of a sentence: words (those in `typed` are typed letter by letter), blanks between
    them, and a final mark as a plain token."""
    out = []
    for i, w in enumerate(words):
        if i:
            out.append(token(len(out) + 1, " "))
        mark = w[-1] if w[-1] in ".?!" else ""
        body = w[:-1] if mark else w
        out.append(token(len(out) + 1, body, body in typed))
        if mark:
            out.append(token(len(out) + 1, mark))
    return out


def typing(no, words, typed, jp, time=90, hint=False):
    return {"questionNo": no, "choicesType": {"WR": 3}, "question": {"enText": " ".join(words), "jpText": jp, "time": time},
            "choices": sentence(words, typed), "hint": hint, "answer": ""}


def ordering(no, rows, choices, answer, time=120, order=1):
    return {"questionNo": no, "choicesType": {"WR": 2}, "question": {"time": time}, "choiceOrder": order,
            "placeHolder": {"text": rows}, "choices": choices, "answer": answer}


def text_choice(no, en, texts, answer, time=60):
    return {"questionNo": no, "choicesType": {"WR": 1}, "question": {"enText": en, "time": time}, "choiceOrder": 1,
            "choices": [{"choiceNo": i + 1, "choice": {"text": t}} for i, t in enumerate(texts)], "answer": str(answer)}


# A story longer than the text part's field: the field scrolls to its end.
SUNDAY_STORY = "\n".join([
    "アキの日曜日の話を読んで、問題に答えましょう。",
    "Aki lives in Nagoya with her family.",
    "She has a brother and a sister.",
    "Her brother Ken is twelve.",
    "He likes baseball and plays it every Saturday.",
    "Her sister Mika is six.",
    "She likes drawing pictures.",
    "On Sunday morning, Aki gets up at seven.",
    "She eats breakfast with her family.",
    "After breakfast, she walks to the park with her dog, Pochi.",
    "Pochi is white and very small.",
    "In the park, Aki meets her friend Yuki.",
    "They talk about school and their favorite songs.",
    "Then Aki goes home and plays with her cats.",
    "She has two cats, Tama and Kuro.",
    "She likes cats very much.",
    "In the afternoon, she reads a book about cats.",
    "In the evening, she helps her mother in the kitchen.",
    "It is a happy Sunday for Aki.",
])


def page(no, kind):
    return {"questionNo": no, "choicesType": {"WR": kind}, "question": {}}


def writing(sub):
    l = Lesson("R201604WR%s%02d" % (sub, 3 + "ABCDEF".index(sub[1])))
    col = KIND["writing"]
    # Each lesson's own picture name: asset names are shared by every lesson loaded at once.
    scene = l.picture("family_" + sub.lower(), scene_picture("My family", ["I have a brother.", "He is ten."], 762, 374, col, "home"))
    parts = []
    if sub == "WA":
        parts.append({"partNo": 1, "partType": 7, "directiveText": "絵を見て、単語を書きましょう。\n兄弟は英語で何と言うでしょう。",
                      "part": {"text": "Look at the picture.", "imageFile": scene},
                      "questions": [typing(1, ["I", "have", "a", "brother."], ["brother"], "わたしには兄弟がいます。")]})
    elif sub == "WB":
        cards = [l.picture(n, word_card(w, i, col, 624, 311)) for n, w, i in
                 (("dog", "dog", "bell"), ("cat", "cat", "star"), ("book", "book", "book"))]
        parts.append({"partNo": 1, "partType": 1, "directiveText": "「ねこ」の絵をえらびましょう。", "part": {},
                      "questions": [{"questionNo": 1, "choicesType": {"WR": 1},
                                     "question": {"jpText": "ねこはどれですか。", "time": 30},
                                     "choices": [{"choiceNo": i + 1, "choice": {"imageFile": c}} for i, c in enumerate(cards)],
                                     "answer": "2"}]})
        parts.append({"partNo": 2, "partType": 1, "directiveText": "ねこは英語で cat と書きます。",
                      "part": {"text": "cat"},
                      "questions": [typing(1, ["It", "is", "a", "cat."], ["cat"], "それはねこです。", hint=True)]})
        parts.append({"partNo": 3, "partType": 3, "directiveText": SUNDAY_STORY, "part": {"text": "Aki's Sunday"},
                      "questions": [text_choice(1, "What does Aki like very much?",
                                                ["She likes baseball.", "She likes drawing pictures.", "She likes cats.",
                                                 "She likes music."], 3)]})
    elif sub == "WC":
        parts.append({"partNo": 1, "partType": 8, "directiveText": "絵の人を紹介する文を書きましょう。",
                      "part": {"imageFile": scene},
                      "questions": [typing(1, ["He", "is", "ten."], ["He", "is", "ten"], "彼は10才です。")]})
    elif sub in ("WD", "WF"):
        # The "WF" table and its pieces are taller than the ordering area, which scrolls.
        passage = ("Hi, I am Aki. I live in Nagoya. I like music." if sub == "WD"
                   else "My name is Aki. I live in Nagoya.\nI play the piano every day.\n"
                        "I have a brother. His name is Ken.\nI have a cat. Her name is Tama.")
        rows = ["My name is ___.", "I live in ___.", "I like ___."] if sub == "WD" else \
            ["名前", "住んでいる所", "毎日すること", "家族", "ペット"]
        texts = [("Aki", False), ("Nagoya", True), ("music", True)] if sub == "WD" else \
            [("My name is Aki.", False), ("I live in Nagoya.", True), ("I play the piano every day.", True),
             ("I have a brother. His name is Ken.", True), ("I have a cat. Her name is Tama.", True)]
        choices = [{"choiceNo": i + 1, "choice": {"text": t, "bool": b}} for i, (t, b) in enumerate(texts)]
        answer = [2, 3] if sub == "WD" else [2, 3, 4, 5]
        parts.append({"partNo": 1, "partType": 9, "directiveText": passage, "part": {},
                      "questions": [ordering(1, rows, choices, answer, time=120 if sub == "WD" else 180, order=2)]})
        parts.append({"partNo": 2, "partType": 6, "directiveText": "表を見て、自分のことを書いてみましょう。",
                      "part": {"imageFile": scene}, "questions": [page(1, 6)]})
    elif sub == "WE":
        parts.append({"partNo": 1, "partType": 5, "directiveText": "絵について書きましょう。", "part": {"imageFile": scene},
                      "questions": [page(1, 4),
                                    typing(2, ["My", "brother", "likes", "baseball."], ["likes", "baseball"],
                                           "兄は野球が好きです。", hint=True)]})
    doc = {"lessonMeta": l.meta({"subtype": sub, "requiredResources": [scene]}),
           "keyPhrase": {"title": {"jpText": "家族について書こう"}, "phrases": []},
           "lessonData": {"parts": parts}}
    return l, doc


def word_sort():
    l = Lesson("R201604FIZA03")
    sentence_text = "I usually walk to school."
    words = ["I", "usually", "walk", "to", "school."]
    jp = "わたしはふだん歩いて学校に行きます。"
    doc = {"lessonMeta": l.meta(),
           "keyPhrase": {"title": {"jpText": "ことばを並べよう"},
                         "phrases": [l.phrase(1, sentence_text, jp, 1)]},
           "lessonData": {"parts": [{
               "partNo": 1, "partType": 2, "directiveText": "英語を聞いて、ことばを正しい順に並べましょう。",
               "part": {"soundFile": l.voice("Listen and put the words in order.", "part1")},
               "questions": [{
                   "questionNo": 1,
                   "question": {"enText": sentence_text, "jpText": jp, "soundFile": l.voice(sentence_text)},
                   "placeHolder": {"text": "I _ _ _ _", "soundFile": l.voice(sentence_text, "placeholder")},
                   "choices": [{"choiceNo": i + 1, "choice": {"text": w, "soundFile": l.voice(w.strip("."))}}
                               for i, w in enumerate(words)],
                   "answer": list(range(2, len(words) + 1)),
                   "commentary": {"enText": sentence_text, "jpText": jp,
                                  "text": "「usually」は動詞の前に置きます。",
                                  "soundFile": l.voice(sentence_text, "commentary")}}]}]}}
    return l, doc
