"""Pictures of the developer benches: the content-cache, mailbox, drag-and-drop and background
benches ask for these by name."""
from PIL import Image

from art import (CORAL, GREEN, INK, KIND, MIST, PAPER, SKY, TEAL, WHITE, YELLOW, Canvas, background, badge, icon,
                 label_picture, lighter, plate, round_button)


def card(w, h, t, color):
    return label_picture(w, h, t, WHITE, int(h * 0.3), english=True, bg=color, radius=h * 0.2)


def mailbox(i):
    if i == 0:
        c = Canvas(974, 120)
        return [
            # The list's frame is 581.5 high from the panel's top: the panel ends a margin below it.
            ("Mb_backpanel", plate(1024, 620, lighter(TEAL, 0.85), 40, lighter(TEAL, 0.4))),
            ("Mb_open_mail", envelope(110)),
            ("Mb_title_panel", title_panel()),
            ("Mb_checkbox_off", check(70, False)),
            ("Mb_checkbox_on", check(70, True)),
        ]
    return [("Mb_stamp_%d" % i, badge(96, str(i), [CORAL, TEAL, GREEN, YELLOW][i % 4], WHITE, 44, True))]


def title_panel():
    """A mail row's plate: 760 wide as the bench places it (centred at 562.5), drawn to 660 so that
    the row's check box (centred at 890, near the row's top) stands beside its end, not on its edge."""
    img = Image.new("RGBA", (760, 130))
    img.alpha_composite(plate(660, 130, WHITE, 24, lighter(TEAL, 0.5), False))
    return img


def envelope(d):
    c = Canvas(d, d)
    c.rrect((6, 22, d - 6, d - 18), 10, WHITE, TEAL, 4)
    c.line([(8, 26), (d / 2, d / 2 + 6), (d - 8, 26)], TEAL, 4)
    return c.image()


def check(d, on):
    c = Canvas(d, d)
    c.rrect((3, 3, d - 3, d - 3), d * 0.2, TEAL if on else WHITE, TEAL, 5)
    if on:
        icon(c, "check", d / 2, d / 2, d * 0.7, WHITE)
    return c.image()


def hollow():
    c = Canvas(130, 130)
    c.rrect((4, 4, 126, 126), 24, lighter(MIST, 0.3), (190, 198, 206), 5)
    return c.image()


def letter_box():
    c = Canvas(130, 130)
    c.rrect((4, 12, 126, 126), 24, (200, 150, 40))
    c.rrect((4, 4, 126, 118), 24, YELLOW, WHITE, 4)
    return c.image()


def vocabulary(i):
    if i == 0:
        return [("Vc_Ct_くぼみ", hollow()), ("Vc_Ct_Alphabetbox", letter_box())]
    return [("Vc_Ct_card_%d" % i, card(300, 160, ["apple", "bird", "cat"][i - 1], [CORAL, TEAL, GREEN][i - 1]))]


def square_background(color, title):
    """A square texture whose top 0.5625 holds a 16:9 picture."""
    img = Image.new("RGBA", (1024, 1024), (0, 0, 0, 0))
    top = background(1024, 576, lighter(color, 0.6), lighter(color, 0.9),
                     dots=[(150, 480, 120, lighter(color, 0.4) + (90,)), (880, 140, 90, WHITE + (120,))])
    c = Canvas(1024, 576, ss=1)
    c.text(title, 512, 288, 120, WHITE, True, True)
    img.paste(Image.alpha_composite(top, c.image()), (0, 0))
    return img


def atlases():
    out = [("mailbox%d" % i, "images", "atf", (lambda i=i: mailbox(i))) for i in range(10)]
    out += [("vocabulary%d" % i, "images", "atf", (lambda i=i: vocabulary(i))) for i in range(4)]
    out += [("writing0", "test_resources/images", "atf",
             lambda: [("writing_sample_%s" % ch, card(200, 200, ch, KIND["writing"])) for ch in "ABC"]),
            ("phonics0", "test_resources/images", "atf",
             lambda: [("phonics_sample_%s" % ch, card(200, 200, ch, KIND["vocabulary"])) for ch in "ABC"])]
    return out


def pictures():
    return [
        ("images/Mb_background.atf", lambda: background(1024, 768, lighter(TEAL, 0.8), PAPER)),
        ("images/alphabet_bg1.atf", lambda: square_background(TEAL, "A B C")),
        ("images/alphabet_bg4.atf", lambda: square_background(GREEN, "D E F")),
        ("images/alphabet_bg5.atf", lambda: square_background(CORAL, "G H I")),
        ("images/alphabet_bg_AB.atf", lambda: square_background(KIND["vocabulary"], "A B")),
        ("test_resources/images/speaking0.atf", lambda: card(512, 256, "speaking", KIND["speaking"])),
        ("test_resources/contents_xx/common/images/InteractionSpeaking.atf",
         lambda: card(512, 256, "interaction", KIND["speaking"])),
    ]


# Bench sounds and movies, made by make_media.sh: (content path, kind, text).
MEDIA = [
    ("test_resources/sounds/Alphabet/A-1-A.mp3", "voice", "A. Apple."),
    ("test_resources/sounds/questions_a.mp3", "voice", "Question."),
    ("test_resources/sounds/start.mp3", "voice", "Start."),
    ("test_resources/sounds/L-cv-Opening-2.mp3", "voice", "Hello everyone. Let's start today's lesson."),
    ("contents_FI/old/step12/lesson01/audios/GA-6-12-1-lecture.mp3", "voice",
     "Today we will learn how to talk about the things we usually do. We use the simple present tense for habits. "
     "For example, I get up at six every morning. My sister walks to school. We often play soccer after school. "
     "When the subject is he, she or it, we add s to the verb. He plays the piano. She studies English every day. "
     "To make a question, we use do or does. Do you like music? Does your brother play tennis? "
     "Let's practise these sentences together, slowly and clearly."),
    # Speeches B and C of the sound bench's check run, whose phases need B of 2.6 to 4 s and C of
    # 4 to 4.8 s beside speech A above.
    ("test_resources/sounds/L-cv-Talk-B.mp3", "voice", "Good morning. How are you today?"),
    ("test_resources/sounds/L-cv-Talk-C.mp3", "voice", "Fine, thank you. Let's read the story."),
    ("test_resources/SoundConverter/in.raw", "raw", "This is a sound conversion test."),
    # The media bench's packaged animations (anim.py): a voice, a timeline, held frames, plain.
    ("test_resources/animations/anim_voice.lxanim", "anim", "voice"),
    ("test_resources/animations/anim_timeline.lxanim", "anim", "timeline"),
    ("test_resources/animations/anim_holds.lxanim", "anim", "holds"),
    ("test_resources/animations/anim_plain.lxanim", "anim", "plain"),
    ("movies/OP_F8_FLV_VP6_400Kbps_480p.flv", "movie", "Welcome to Lexoria."),
    ("contents_in/common/videos/ICOP-1.flv", "movie", "Let's learn English together."),
]
