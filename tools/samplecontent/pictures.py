"""The sample lessons' pictures: one table maps every word or situation a lesson shows to its
picture. Words are single pictures of the Noto colour emoji set (Debian fonts-noto-color-emoji)
on a card; situations are scenes of several of them on a drawn background (park, room, classroom,
town, snow), so that a learner can say who is where doing what. No picture carries the text of an
answer: labels appear only on the diagrams of the read-aloud steps and on the reading poster,
whose text is the reading itself."""
from PIL import Image, ImageDraw, ImageFont

from art import GREEN, INK, PAPER, SKY, WHITE, Canvas, darker, lighter

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
EMOJI_SIZE = 109  # the only size the bitmap font is drawn at; pictures are scaled from it

# ---- the table -------------------------------------------------------------------------------

# A word of the lessons -> its picture.
WORDS = {
    "soccer": "\u26bd", "tennis": "\U0001f3be", "basketball": "\U0001f3c0", "baseball": "\u26be",
    "swimming": "\U0001f3ca",
    "bread": "\U0001f35e", "rice": "\U0001f35a", "noodles": "\U0001f35c", "banana": "\U0001f34c",
    "egg": "\U0001f95a",
    "dog": "\U0001f415", "cat": "\U0001f408", "rabbit": "\U0001f407", "bird": "\U0001f426", "fish": "\U0001f420",
    "book": "\U0001f4d6",
    "girl": "\U0001f467", "boy": "\U0001f466", "woman": "\U0001f469", "man": "\U0001f468",
}

# A situation -> (background, [(picture, x, y, size[, angle])]): x and y place a picture's centre
# as parts of the scene's width and height, size is a part of its height, angle turns it
# anticlockwise in degrees; a picture named in DRAWN is drawn instead of an emoji. Pictures are
# laid in list order, a later one over an earlier one.
SCENES = {
    # listening: Ken introduces himself in front of his class.
    "ken_introduction": ("classroom", [("\U0001f466", 0.30, 0.62, 0.55), ("\U0001f44b", 0.42, 0.52, 0.22),
                                       ("\U0001f3ef", 0.68, 0.42, 0.36), ("\U0001f5fe", 0.84, 0.45, 0.26)]),
    # listening: Yumi's breakfast table in the morning.
    "yumi_morning": ("room", [("\U0001f467", 0.22, 0.60, 0.55), ("\U0001f305", 0.78, 0.30, 0.30),
                              ("\u23f0", 0.55, 0.30, 0.22), ("\U0001f37d", 0.58, 0.72, 0.30)]),
    # listening: Tom at home with his pet's bowl and toys (the pet itself is the question).
    "tom_home": ("room", [("\U0001f466", 0.25, 0.60, 0.55), ("\U0001f3e0", 0.75, 0.38, 0.34),
                          ("\U0001f963", 0.55, 0.78, 0.22), ("\U0001f9f8", 0.86, 0.76, 0.24)]),
    # writing: Aki's family at home (a brother, a sister, mother and father).
    "family_home": ("room", [("\U0001f469", 0.20, 0.58, 0.55), ("\U0001f468", 0.38, 0.56, 0.58),
                             ("\U0001f467", 0.58, 0.66, 0.42), ("\U0001f466", 0.76, 0.66, 0.42),
                             ("\U0001f3e0", 0.90, 0.30, 0.24)]),
    # writing: a boy's tenth birthday.
    "brother_birthday": ("room", [("\U0001f466", 0.28, 0.58, 0.56), ("\U0001f382", 0.58, 0.70, 0.34),
                                  ("\U0001f51f", 0.60, 0.34, 0.24), ("\U0001f388", 0.82, 0.40, 0.34),
                                  ("\U0001f381", 0.84, 0.78, 0.22)]),
    # writing: the brother plays baseball in the park.
    "brother_baseball": ("park", [("\U0001f466", 0.34, 0.60, 0.55), ("\u26be", 0.52, 0.42, 0.18),
                                  ("\U0001f9e2", 0.70, 0.72, 0.22), ("\U0001f3df", 0.80, 0.30, 0.26)]),
    # writing: Aki, her piano and her cat, for writing about oneself.
    "aki_piano": ("room", [("\U0001f467", 0.25, 0.60, 0.55), ("\U0001f3b9", 0.55, 0.70, 0.34),
                           ("\U0001f408", 0.80, 0.74, 0.30), ("\U0001f3b5", 0.58, 0.32, 0.20)]),
    # role play: planning the winter vacation at school; snow outside.
    "winter_vacation": ("snow", [("\U0001f467", 0.28, 0.58, 0.52), ("\U0001f466", 0.52, 0.58, 0.52),
                                 ("\u26c4", 0.80, 0.64, 0.40), ("\u2744", 0.70, 0.22, 0.16),
                                 ("\u2744", 0.90, 0.26, 0.12)]),
    # role play: at a shop, a cap on the shelf.
    "at_the_shop": ("town", [("\U0001f467", 0.26, 0.60, 0.52), ("\U0001f469", 0.52, 0.58, 0.54),
                             ("\U0001f9e2", 0.76, 0.56, 0.30), ("\U0001f6cd", 0.88, 0.78, 0.22)]),
    # role play: after school, asking about a club.
    "school_club": ("classroom", [("\U0001f466", 0.26, 0.60, 0.52), ("\U0001f467", 0.50, 0.60, 0.52),
                                  ("\U0001f3b8", 0.74, 0.62, 0.34), ("\U0001f3c0", 0.88, 0.40, 0.20)]),
    # speaking: what a learner does on weekends.
    "weekend": ("room", [("\U0001f466", 0.20, 0.60, 0.52), ("\U0001f3ae", 0.42, 0.70, 0.24),
                         ("\U0001f4da", 0.60, 0.34, 0.24), ("\u26bd", 0.78, 0.72, 0.22), ("\U0001f4c5", 0.86, 0.30, 0.26)]),
    # speaking: a morning with an alarm clock.
    "morning": ("room", [("\U0001f6cf", 0.28, 0.70, 0.40), ("\u23f0", 0.56, 0.40, 0.28),
                         ("\U0001f305", 0.82, 0.30, 0.30), ("\U0001f467", 0.78, 0.70, 0.44)]),
    # speaking: summer plans.
    "summer": ("beach", [("\U0001f467", 0.22, 0.60, 0.50), ("\U0001f3d6", 0.50, 0.50, 0.32),
                         ("\U0001f30a", 0.74, 0.72, 0.26), ("\u2600", 0.86, 0.22, 0.24)]),
    # speaking: a favourite food.
    "lunch": ("room", [("\U0001f466", 0.22, 0.60, 0.52), ("\U0001f35b", 0.48, 0.72, 0.26),
                       ("\U0001f363", 0.66, 0.72, 0.22), ("\U0001f35c", 0.84, 0.72, 0.24)]),
    # speaking: the school trip, a bus in front of the school.
    "school_trip": ("town", [("\U0001f3eb", 0.22, 0.46, 0.42), ("\U0001f68c", 0.56, 0.70, 0.36),
                             ("\U0001f557", 0.84, 0.32, 0.24), ("\U0001f392", 0.84, 0.74, 0.22)]),
    # speaking: the sports day on the school ground.
    "sports_day": ("park", [("\U0001f3c3", 0.26, 0.62, 0.46), ("\U0001f3c3", 0.44, 0.64, 0.40),
                            ("\U0001f3c5", 0.66, 0.36, 0.24), ("\U0001f371", 0.82, 0.74, 0.24)]),
    # speaking: school uniforms, for an opinion.
    "uniforms": ("classroom", [("\U0001f467", 0.30, 0.60, 0.52), ("\U0001f466", 0.54, 0.60, 0.52),
                               ("\U0001f454", 0.80, 0.52, 0.30)]),
    # speaking: the library's new opening hours.
    "library_notice": ("classroom", [("\U0001f4da", 0.26, 0.62, 0.36), ("\U0001f570", 0.56, 0.40, 0.28),
                                     ("\U0001f9d1\u200d\U0001f3eb", 0.80, 0.62, 0.48)]),
    # description: a park with a boy reading under a tree, a girl with her dog, birds in the sky.
    "park_afternoon": ("park", [("\U0001f333", 0.16, 0.44, 0.62), ("\U0001f466", 0.22, 0.72, 0.30),
                                ("\U0001f4d6", 0.30, 0.80, 0.14), ("\U0001f467", 0.58, 0.66, 0.36),
                                ("\U0001f415", 0.70, 0.78, 0.22), ("\U0001f426", 0.48, 0.20, 0.12),
                                ("\U0001f426", 0.56, 0.14, 0.10), ("\u2600", 0.88, 0.16, 0.18)]),
    # description: a kitchen, a mother cooking, a boy washing dishes, a cat on the floor.
    "kitchen_evening": ("room", [("\U0001f469", 0.22, 0.58, 0.50), ("\U0001f373", 0.36, 0.70, 0.20),
                                 ("\U0001f466", 0.62, 0.60, 0.46), ("\U0001f37d", 0.74, 0.72, 0.18),
                                 ("\U0001f408", 0.88, 0.80, 0.20), ("\U0001f319", 0.86, 0.22, 0.16)]),
    # description: a station, a man waiting, a girl with an umbrella in the rain, a train.
    # The umbrella stands over the girl's head, its handle by her shoulder, behind her.
    "rainy_station": ("town", [("\U0001f686", 0.20, 0.62, 0.40), ("\U0001f468", 0.46, 0.62, 0.44),
                               ("\u2602", 0.735, 0.43, 0.50, -8), ("\U0001f467", 0.70, 0.66, 0.38),
                               ("\U0001f327", 0.50, 0.18, 0.18)]),
    # read aloud: the learner's town, a park, a library near the station.
    # The big park's trees and fountain spread over the left half; the small library stands next
    # to the station.
    "my_town": ("town", [("lawn", 0.27, 0.70, 0.20), ("\U0001f333", 0.08, 0.50, 0.46), ("\U0001f332", 0.17, 0.46, 0.54),
                         ("\u26f2", 0.28, 0.56, 0.40), ("\U0001f333", 0.39, 0.50, 0.46),
                         ("\U0001f333", 0.48, 0.46, 0.54),
                         ("library", 0.66, 0.54, 0.46), ("\U0001f689", 0.84, 0.54, 0.42)]),
    # read aloud: the learner's school day.
    "school_day": ("classroom", [("\U0001f3eb", 0.22, 0.50, 0.40), ("\U0001f9d1\u200d\U0001f393", 0.48, 0.62, 0.44),
                                 ("\U0001f4d3", 0.70, 0.72, 0.20), ("\U0001f34e", 0.86, 0.72, 0.18)]),
    # role play people: the two speakers of a dialogue.
    "speaker_girl": ("badge", [("\U0001f467", 0.5, 0.5, 0.72)]),
    "speaker_woman": ("badge", [("\U0001f469", 0.5, 0.5, 0.72)]),
    "speaker_boy": ("badge", [("\U0001f466", 0.5, 0.5, 0.72)]),
    "speaker_you": ("badge", [("\U0001f9d1", 0.5, 0.5, 0.72)]),
}

# Diagrams whose text is the task itself (the passage to read, a step's instruction, a
# pronunciation tip, a poster to read).
DIAGRAMS = {"passage", "step", "tip", "poster"}

TABLE = set(WORDS) | set(SCENES) | DIAGRAMS

# ---- drawing -------------------------------------------------------------------------------

_font = None
_glyphs = {}


def glyph(seq, size):
    """The emoji `seq` as an RGBA picture `size` pixels high (its own aspect kept)."""
    global _font
    key = (seq, size)
    if key not in _glyphs:
        if _font is None:
            _font = ImageFont.truetype(EMOJI_FONT, EMOJI_SIZE)
        big = Image.new("RGBA", (EMOJI_SIZE * 3, EMOJI_SIZE * 2), (0, 0, 0, 0))
        ImageDraw.Draw(big).text((EMOJI_SIZE // 2, EMOJI_SIZE // 3), seq, font=_font, embedded_color=True)
        box = big.getbbox()
        if not box:
            raise SystemExit("no picture for %r in the emoji font" % seq)
        big = big.crop(box)
        w = max(1, round(big.width * size / big.height))
        _glyphs[key] = big.resize((w, size), Image.Resampling.LANCZOS)
    return _glyphs[key]


def paste(img, seq, cx, cy, size, angle=0):
    """The emoji `seq` `size` pixels high centred on (cx, cy), turned `angle` degrees anticlockwise."""
    g = glyph(seq, int(size))
    if angle:
        g = g.rotate(angle, Image.Resampling.BICUBIC, expand=True)
    img.alpha_composite(g, (int(cx - g.width / 2), int(cy - g.height / 2)))


def library(img, cx, cy, size):
    """A small library: a building `size` high centred on (cx, cy), books over its door."""
    c = Canvas(img.width, img.height)
    w, h = size * 1.15, size
    left, top, bottom = cx - w / 2, cy - h / 2, cy + h / 2
    roof = top + h * 0.28
    wall = (236, 214, 178)
    c.rrect((left, roof, left + w, bottom), 6, wall, darker(wall, 0.7), 4)
    c.poly([(left - w * 0.06, roof), (cx, top), (left + w * 1.06, roof)], (176, 96, 72))
    door = (cx - w * 0.13, bottom - h * 0.34, cx + w * 0.13, bottom)
    c.rrect(door, 6, (120, 84, 60))
    for x in (left + w * 0.10, left + w * 0.70):
        c.rrect((x, roof + h * 0.30, x + w * 0.20, roof + h * 0.50), 4, lighter(SKY, 0.3), WHITE, 3)
    img.alpha_composite(c.image())
    paste(img, "\U0001f4da", cx, roof + h * 0.18, h * 0.30)


def lawn(img, cx, cy, size):
    """A park's lawn, `size` high and twelve times as wide, centred on (cx, cy)."""
    c = Canvas(img.width, img.height)
    c.ellipse((cx - size * 6, cy - size / 2, cx + size * 6, cy + size / 2), lighter(GREEN, 0.2))
    img.alpha_composite(c.image())


# Pieces of a scene drawn rather than taken from the emoji set.
DRAWN = {"library": library, "lawn": lawn}


def _background(kind, w, h, color, radius=None):
    c = Canvas(w, h)
    r = min(30, h * 0.08) if radius is None else radius
    if kind == "badge":
        c.circle(w / 2, h / 2, min(w, h) / 2 - 3, lighter(color, 0.8), color, 5)
        return c
    sky = {"park": SKY, "beach": (190, 228, 248), "town": (214, 230, 240), "snow": (222, 230, 242)}.get(kind)
    if sky:
        c.rrect((0, 0, w, h), r, sky)
        ground = {"park": lighter(GREEN, 0.35), "beach": (244, 222, 170), "town": (196, 196, 204),
                  "snow": WHITE}[kind]
        c.rrect((0, h * 0.62, w, h), r, ground)
        c.poly([(0, h * 0.62), (w, h * 0.62), (w, h * 0.70), (0, h * 0.70)], ground)
        if kind == "park":
            c.ellipse((w * 0.35, h * 0.74, w * 0.95, h * 0.98), lighter((214, 190, 140), 0.3))
        if kind == "town":
            for i, (x0, x1, top) in enumerate(((0.02, 0.14, 0.30), (0.60, 0.70, 0.22), (0.88, 0.99, 0.34))):
                c.poly([(w * x0, h * 0.62), (w * x0, h * top), (w * x1, h * top), (w * x1, h * 0.62)],
                       lighter((150, 160, 178), 0.3 + 0.1 * i))
        if kind == "snow":
            for x, y in ((0.1, 0.2), (0.3, 0.1), (0.45, 0.3), (0.6, 0.12), (0.2, 0.4), (0.55, 0.45)):
                c.circle(w * x, h * y, h * 0.012, WHITE)
    else:
        wall = {"room": (250, 238, 222), "classroom": (236, 240, 228)}[kind]
        c.rrect((0, 0, w, h), r, wall)
        floor = {"room": (214, 180, 140), "classroom": (200, 170, 130)}[kind]
        c.rrect((0, h * 0.78, w, h), r, floor)
        c.poly([(0, h * 0.78), (w, h * 0.78), (w, h * 0.86), (0, h * 0.86)], floor)
        if kind == "classroom":
            c.rrect((w * 0.08, h * 0.08, w * 0.62, h * 0.40), 8, (62, 98, 80), (150, 110, 70), 6)
        else:
            c.rrect((w * 0.66, h * 0.08, w * 0.94, h * 0.44), 8, lighter(SKY, 0.2), WHITE, 8)
    c.rrect((0, 0, w, h), r, None, color, 6)
    return c


def card(word, w, h, color, radius=28, inside=False):
    """The maker of a word's picture on a card of the kind's colour. A card that fills a square
    cell (radius 0) covers it to the corners: no backdrop shows around rounded ones. `inside`
    shrinks a wide picture until its corners lie within the white disc behind it."""
    if word not in WORDS:
        raise SystemExit("no picture in the table for the word %r" % word)

    def make():
        c = Canvas(w, h)
        c.rrect((0, 0, w, h), radius, lighter(color, 0.85), color, 5)
        disc = h * 0.40
        c.circle(w / 2, h / 2, disc, WHITE)
        img = c.image()
        size = h * 0.56
        if inside:
            g = glyph(WORDS[word], int(size))
            half_diagonal = ((g.width / 2) ** 2 + (g.height / 2) ** 2) ** 0.5
            if half_diagonal > disc:
                size *= disc * 0.96 / half_diagonal
        paste(img, WORDS[word], w / 2, h / 2, size)
        return img
    return make


def scene(name, w, h, color, radius=None):
    """The maker of a situation's scene; radius 0 for a frame it must fill to the corners."""
    if name not in SCENES:
        raise SystemExit("no picture in the table for the scene %r" % name)
    kind, items = SCENES[name]

    def make():
        img = _background(kind, w, h, color, radius).image()
        for seq, x, y, size, *angle in items:
            if seq in DRAWN:
                DRAWN[seq](img, w * x, h * y, h * size)
            else:
                paste(img, seq, w * x, h * y, h * size, *angle)
        return img
    return make


__all__ = ["TABLE", "WORDS", "SCENES", "DIAGRAMS", "card", "scene", "INK", "PAPER", "darker"]
