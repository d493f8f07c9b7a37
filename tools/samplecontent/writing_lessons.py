"""The sample writing lessons (one per sub-type, every question kind among them) and the sample
word-sort lesson, in the document shape their scenes read."""
from art import KIND
from lessons import FEMALE, Lesson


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


# Each writing lesson's title (the door's row) and the scene its picture shows.
WRITING_TITLES = {"WA": "単語を書こう", "WB": "動物の名前を書こう", "WC": "文を書こう", "WD": "質問に答えよう",
                  "WE": "絵について書こう", "WF": "自己紹介を書こう"}
WRITING_SCENES = {"WA": "family_home", "WB": "family_home", "WC": "brother_birthday", "WD": "aki_piano",
                  "WE": "brother_baseball", "WF": "aki_piano"}


def page(no, kind):
    return {"questionNo": no, "choicesType": {"WR": kind}, "question": {}}


def writing(sub):
    l = Lesson("R201604WR%s%02d" % (sub, 3 + "ABCDEF".index(sub[1])))
    col = KIND["writing"]
    # Each lesson's own picture name: asset names are shared by every lesson loaded at once. A
    # page shows its picture at its own size: it fills the page down to the OK button. A typing
    # question covers everything below the step header with its sentence and the keyboard, so
    # the picture it asks about comes on a page before it.
    scene = l.scene("family_" + sub.lower(), WRITING_SCENES[sub], 1500, 740, col)
    parts = []
    if sub == "WA":
        parts.append({"partNo": 1, "partType": 5, "directiveText": "絵を見ましょう。アキの家族です。",
                      "part": {"imageFile": scene}, "questions": [page(1, 5)]})
        parts.append({"partNo": 2, "partType": 1, "directiveText": "兄弟は英語で何と言うでしょう。", "part": {},
                      "questions": [typing(1, ["I", "have", "a", "brother."], ["brother"], "わたしには兄弟がいます。")]})
    elif sub == "WB":
        # Lower than the card's 311-point picture box: its radio button comes 500 points down,
        # just below the box, and would otherwise cover the picture's bottom edge.
        cards = [l.card(w, w, col, 624, 280) for w in ("dog", "cat", "rabbit")]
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
        parts.append({"partNo": 1, "partType": 8, "directiveText": "絵の男の子を見ましょう。今日は誕生日です。",
                      "part": {"imageFile": scene}, "questions": [page(1, 5)]})
        parts.append({"partNo": 2, "partType": 8, "directiveText": "誕生日の男の子を紹介する文を書きましょう。", "part": {},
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
        parts.append({"partNo": 1, "partType": 5, "directiveText": "絵を見て、兄が好きなことを考えましょう。",
                      "part": {"imageFile": scene}, "questions": [page(1, 4)]})
        parts.append({"partNo": 2, "partType": 5, "directiveText": "兄が好きなことを英語で書きましょう。", "part": {},
                      "questions": [typing(1, ["My", "brother", "likes", "baseball."], ["likes", "baseball"],
                                           "兄は野球が好きです。", hint=True)]})
    doc = {"lessonMeta": l.meta({"subtype": sub, "requiredResources": [scene]}),
           "keyPhrase": {"title": {"jpText": WRITING_TITLES[sub]}, "phrases": []},
           "lessonData": {"parts": parts}}
    return l, doc


# Word sorts: the sentence with its fixed words and blanks ("_"), the pieces of its pool (the
# answer's pieces first, then a distractor that no blank takes), its translation and the point
# the commentary makes. Vocabulary lessons ("FIZA") train words, grammar lessons ("FIZB") word order.
WORD_SORTS = {
    "R201604FIZA03": ("いつもすることを言おう", [
        ("I _ _ _ _", ["usually", "walk", "to", "school."], "walks", "I usually walk to school.",
         "わたしはふだん歩いて学校に行きます。", "「usually」は動詞の前に置きます。")]),
    "R201604FIZA04": ("天気のことばを覚えよう", [
        ("It _ _ _ _", ["is", "sunny", "this", "morning."], "sun", "It is sunny this morning.",
         "今朝は晴れています。", "「晴れている」は sunny で表します。"),
        ("It _ _ _ _", ["was", "rainy", "last", "night."], "rain", "It was rainy last night.",
         "昨夜は雨でした。", "「雨の」は rainy、過去のことなので was を使います。")]),
    "R201604FIZA05": ("家族のことばを覚えよう", [
        ("My _ _ _ _", ["grandfather", "lives", "in", "Kyoto."], "live", "My grandfather lives in Kyoto.",
         "祖父は京都に住んでいます。", "「祖父」は grandfather です。"),
        ("My _ _ _ _", ["aunt", "is", "a", "nurse."], "are", "My aunt is a nurse.",
         "おばは看護師です。", "「おば」は aunt です。")]),
    "R201604FIZA06": ("学校のことばを覚えよう", [
        ("We _ _ _ _", ["have", "math", "on", "Monday."], "has", "We have math on Monday.",
         "月曜日には数学があります。", "「数学」は math です。"),
        ("Our _ _ _ _", ["classroom", "is", "very", "clean."], "are", "Our classroom is very clean.",
         "わたしたちの教室はとてもきれいです。", "「教室」は classroom です。")]),
    "R201604FIZA07": ("食べ物のことばを覚えよう", [
        ("I _ _ _ _", ["want", "some", "orange", "juice."], "wants", "I want some orange juice.",
         "オレンジジュースがほしいです。", "「いくらかの」は some で表します。"),
        ("Tom _ _ _ _", ["likes", "strawberries", "very", "much."], "like", "Tom likes strawberries very much.",
         "トムはイチゴが大好きです。", "「イチゴ」は strawberry、複数形は strawberries です。")]),
    "R201604FIZA08": ("時間のことばを覚えよう", [
        ("I _ _ _ _", ["go", "to", "bed", "early."], "goes", "I go to bed early.",
         "わたしは早くねます。", "「早く」は early です。"),
        ("She _ _ _ _", ["gets", "up", "at", "seven."], "get", "She gets up at seven.",
         "彼女は7時に起きます。", "「起きる」は get up です。")]),
    "R201604FIZB09": ("疑問文を作ろう", [
        ("_ _ _ _?", ["Do", "you", "like", "music"], "Does", "Do you like music?",
         "あなたは音楽が好きですか。", "疑問文は Do を文の最初に置きます。"),
        ("_ _ _ _?", ["Does", "Ken", "play", "tennis"], "Do", "Does Ken play tennis?",
         "ケンはテニスをしますか。", "主語が Ken なので Does を使います。")]),
    "R201604FIZB10": ("否定文を作ろう", [
        ("I _ _ _ _", ["do", "not", "eat", "fish."], "does", "I do not eat fish.",
         "わたしは魚を食べません。", "否定文は動詞の前に do not を置きます。"),
        ("He _ _ _ _", ["does", "not", "like", "cats."], "do", "He does not like cats.",
         "彼はねこが好きではありません。", "主語が He なので does not を使います。")]),
    "R201604FIZB11": ("過去の文を作ろう", [
        ("We _ _ _ _", ["visited", "Nara", "last", "summer."], "visit", "We visited Nara last summer.",
         "わたしたちは去年の夏、奈良を訪れました。", "過去のことは動詞に ed をつけます。"),
        ("I _ _ _ _", ["watched", "TV", "after", "dinner."], "watch", "I watched TV after dinner.",
         "わたしは夕食のあとテレビを見ました。", "watch の過去形は watched です。")]),
    "R201604FIZB12": ("can の文を作ろう", [
        ("My _ _ _ _", ["sister", "can", "swim", "fast."], "swims", "My sister can swim fast.",
         "姉は速く泳げます。", "can のあとの動詞は s のつかない形です。"),
        ("_ _ _ _ _?", ["Can", "you", "play", "the", "piano"], "Do", "Can you play the piano?",
         "あなたはピアノがひけますか。", "can の疑問文は Can を文の最初に置きます。")]),
    "R201604FIZB13": ("進行形の文を作ろう", [
        ("She _ _ _ _", ["is", "reading", "a", "book."], "reads", "She is reading a book.",
         "彼女は本を読んでいます。", "「〜している」は is と ing の形で表します。"),
        ("They _ _ _ _", ["are", "playing", "in", "the park."], "is", "They are playing in the park.",
         "彼らは公園で遊んでいます。", "主語が They なので are を使います。")]),
    "R201604FIZB14": ("未来の文を作ろう", [
        ("I _ _ _ _", ["will", "visit", "my", "uncle."], "visited", "I will visit my uncle.",
         "わたしはおじを訪ねるつもりです。", "未来のことは will と動詞のもとの形で表します。"),
        ("We _ _ _ _ _", ["are", "going", "to", "swim", "tomorrow."], "went", "We are going to swim tomorrow.",
         "わたしたちは明日泳ぐ予定です。", "予定は be going to で表します。")]),
}


def word_sort(lesson_id="R201604FIZA03"):
    title, items = WORD_SORTS[lesson_id]
    l = Lesson(lesson_id)
    questions = []
    for n, (holder, pieces, distractor, sentence_text, jp, point) in enumerate(items, 1):
        # The pool mixes the pieces: every second one from the end first, the distractor among them.
        pool = pieces[1::2][::-1] + [distractor] + pieces[0::2]
        choices = [{"choiceNo": i + 1, "choice": {"text": w, "soundFile": l.voice(w.strip(".?"), "q%d_w%d" % (n, i + 1))}}
                   for i, w in enumerate(pool)]
        questions.append({
            "questionNo": n,
            "question": {"enText": sentence_text, "jpText": jp, "soundFile": l.voice(sentence_text, "q%d" % n)},
            "placeHolder": {"text": holder, "soundFile": l.voice(sentence_text, "placeholder%d" % n)},
            "choices": choices,
            "answer": [pool.index(p) + 1 for p in pieces],
            "commentary": {"enText": sentence_text, "jpText": jp, "text": point,
                           "soundFile": l.voice(sentence_text, "commentary%d" % n)}})
    first = items[0]
    # One question to a part: the band shows its part's number and directive only during the
    # part's first question.
    parts = [{"partNo": n, "partType": 2, "directiveText": "英語を聞いて、ことばを正しい順に並べましょう。",
              "part": {"soundFile": l.voice("Listen and put the words in order.", "part1")},
              "questions": [q]} for n, q in enumerate(questions, 1)]
    doc = {"lessonMeta": l.meta(),
           "keyPhrase": {"title": {"jpText": title}, "phrases": [l.phrase(1, first[3], first[4], 1)]},
           "lessonData": {"parts": parts}}
    return l, doc
