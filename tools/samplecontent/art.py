"""Drawing helpers of the sample art: one calm palette, antialiased shapes (drawn four times
larger, then reduced), labels in the application's own faces and a small icon set."""
from PIL import Image, ImageDraw, ImageFont

SS = 4  # supersampling factor of every shape

JP_REGULAR = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
JP_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
EN_REGULAR = "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreschola-regular.otf"
EN_BOLD = "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreschola-bold.otf"

# The palette: navy ink on cream paper, a teal primary, a coral accent and soft kind colours.
INK = (46, 58, 79)
PAPER = (255, 248, 236)
WHITE = (255, 255, 255)
MIST = (232, 236, 239)
GREY = (160, 168, 178)
TEAL = (58, 143, 183)
TEAL_DARK = (38, 104, 138)
CORAL = (240, 125, 93)
CORAL_DARK = (196, 88, 62)
GREEN = (110, 176, 96)
GREEN_DARK = (74, 132, 64)
YELLOW = (247, 196, 72)
SKY = (212, 236, 246)
RED = (214, 72, 64)

# Lesson-kind colours (the doors' text colours).
KIND = {
    "listening": (232, 130, 19),
    "speaking": (205, 76, 76),
    "reading": (138, 57, 145),
    "writing": (137, 178, 39),
    "vocabulary": (111, 74, 214),
    "grammar": (219, 70, 100),
}

_fonts = {}


def font(size, bold=False, english=False):
    key = (size, bold, english)
    if key not in _fonts:
        if english:
            _fonts[key] = ImageFont.truetype(EN_BOLD if bold else EN_REGULAR, size)
        else:
            _fonts[key] = ImageFont.truetype(JP_BOLD if bold else JP_REGULAR, size, index=0)
    return _fonts[key]


def rgba(c, a=255):
    return (c[0], c[1], c[2], a) if len(c) == 3 else c


def darker(c, f=0.75):
    return tuple(int(v * f) for v in c[:3])


def lighter(c, f=0.5):
    return tuple(int(v + (255 - v) * f) for v in c[:3])


class Canvas:
    """A picture drawn at SS times its size; `image()` reduces it."""

    def __init__(self, w, h, bg=(0, 0, 0, 0), ss=None):
        self.w, self.h = w, h
        self.ss = ss or (SS if w * h <= 1200 * 1200 else 2)
        self.big = Image.new("RGBA", (w * self.ss, h * self.ss), bg)
        self.d = ImageDraw.Draw(self.big)
        self.texts = []  # drawn after reduction, at their own size

    def s(self, v):
        return int(round(v * self.ss))

    def box(self, b):
        return [self.s(b[0]), self.s(b[1]), self.s(b[2]) - 1, self.s(b[3]) - 1]

    def rrect(self, b, r, fill, outline=None, width=0):
        r = max(0, min(r, (b[2] - b[0]) / 2, (b[3] - b[1]) / 2))
        self.d.rounded_rectangle(self.box(b), radius=self.s(r), fill=rgba(fill) if fill else None,
                                 outline=rgba(outline) if outline else None, width=self.s(width))

    def ellipse(self, b, fill, outline=None, width=0):
        self.d.ellipse(self.box(b), fill=rgba(fill) if fill else None, outline=rgba(outline) if outline else None,
                       width=self.s(width))

    def circle(self, cx, cy, r, fill, outline=None, width=0):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), fill, outline, width)

    def poly(self, pts, fill):
        self.d.polygon([(self.s(x), self.s(y)) for x, y in pts], fill=rgba(fill))

    def line(self, pts, color, width):
        p = [(self.s(x), self.s(y)) for x, y in pts]
        self.d.line(p, fill=rgba(color), width=self.s(width), joint="curve")
        r = self.s(width) / 2
        for x, y in (p[0], p[-1]):
            self.d.ellipse([x - r, y - r, x + r, y + r], fill=rgba(color))

    def arc(self, b, start, end, color, width):
        self.d.arc(self.box(b), start, end, fill=rgba(color), width=self.s(width))

    def text(self, t, cx, cy, size, color, bold=True, english=False, maxw=None, anchor="mm"):
        self.texts.append((t, cx, cy, size, color, bold, english, maxw, anchor))

    def image(self):
        small = self.big.resize((self.w, self.h), Image.Resampling.BOX)
        for t, cx, cy, size, color, bold, english, maxw, anchor in self.texts:
            draw_text(small, t, cx, cy, size, color, bold, english, maxw, anchor)
        return small


def fit_font(t, size, bold, english, maxw):
    f = font(size, bold, english)
    while maxw and size > 10:
        l, _, r, _ = f.getbbox(t)
        if r - l <= maxw:
            break
        size -= 2
        f = font(size, bold, english)
    return f


def draw_text(img, t, cx, cy, size, color, bold=True, english=False, maxw=None, anchor="mm"):
    d = ImageDraw.Draw(img)
    lines = t.split("\n")
    f = fit_font(max(lines, key=len), size, bold, english, maxw)
    step = f.size * 1.3
    y0 = cy - step * (len(lines) - 1) / 2
    for i, line in enumerate(lines):
        d.text((cx, y0 + i * step), line, font=f, fill=rgba(color), anchor=anchor)


def luminance(c):
    def channel(v):
        v /= 255
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    return 0.2126 * channel(c[0]) + 0.7152 * channel(c[1]) + 0.0722 * channel(c[2])


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def readable_face(face, ink, size=None):
    """`face` darkened (under light ink) or lightened (under dark ink) just enough that a label of
    `size` pixels in `ink` reads on it: 4.5:1, or 3:1 from 36 pixels up; 4.5:1 at any size
    when no size is given (the labels of buttons)."""
    need = 3.0 if size is not None and size >= 36 else 4.5
    light_ink = luminance(ink) > luminance(face)
    f = tuple(face[:3])
    for _ in range(100):
        if contrast(f, ink) >= need:
            break
        f = darker(f, 0.98) if light_ink else lighter(f, 0.04)
    return f


def label_size(t, size, bold=True, english=False, maxw=None):
    """The size a label is drawn at once it is fitted to `maxw`."""
    return fit_font(max(t.split("\n"), key=len), size, bold, english, maxw).size


def text_width(t, size, bold=True, english=False):
    l, _, r, _ = font(size, bold, english).getbbox(t)
    return r - l


# ---- shapes that controls are made of ---------------------------------------------------

def shadowed_rrect(c, b, r, color, depth=6, outline=None):
    """A raised plate: a darker rim under a lighter face."""
    c.rrect((b[0], b[1] + depth, b[2], b[3]), r, darker(color, 0.72))
    c.rrect((b[0], b[1], b[2], b[3] - depth), r, color, outline, 3 if outline else 0)


def button_colours(face, ink, state, labelled):
    """A button's face and label colours: `inactive` greys both; a label darkens the face until
    it reads; `pressed` sinks the face a shade."""
    if state == "inactive":
        return MIST, GREY
    if labelled:
        face = readable_face(face, ink)
    return (darker(face, 0.88) if state == "pressed" else face), ink


def button(w, h, label="", color=TEAL, text=WHITE, state="normal", radius=None, size=None, english=False,
           icon_name=None, pill=True):
    """A rounded, raised button with a readable label; `pressed` sinks, `inactive` greys. A label
    darkens (or lightens) the face as far as it needs to read on it."""
    c = Canvas(w, h)
    depth = max(4, min(10, h // 14))
    top = depth + 2 if state == "pressed" else 2
    face_h = h - 4 - depth
    cy = top + face_h / 2
    isz = face_h * 0.55
    ix = 2 + face_h * 0.55
    if icon_name and label:
        lx, lsize, lmax = (ix + isz / 2 + w - 2) / 2, size or int(face_h * 0.42), w - ix - isz / 2 - face_h * 0.4
    else:
        lx, lsize, lmax = w / 2, size or int(face_h * 0.45), w - face_h * 0.6
    color, text = button_colours(color, text, state, bool(label))
    r = h / 2 if pill and radius is None else (radius if radius is not None else 24)
    if state == "pressed":
        c.rrect((2, depth + 2, w - 2, h - 2), r, color)
    else:
        shadowed_rrect(c, (2, 2, w - 2, h - 2), r, color, depth)
    if icon_name:
        icon(c, icon_name, ix if label else w / 2, cy, isz, text)
    if label:
        c.text(label, lx, cy, lsize, text, True, english, maxw=lmax)
    return c.image()


def round_button(d, icon_name, color=TEAL, fg=WHITE, state="normal", label=None):
    """A circular icon button of diameter d; a label darkens the face as far as it needs to read."""
    c = Canvas(d, d)
    depth = max(3, d // 18)
    r = (d - 4) / 2
    cy = 2 + r - depth / 2 + (depth if state == "pressed" else 0)
    if label:
        # The label's line lies where the circle is narrower than its middle: it is fitted to
        # the chord at its lower edge, with a margin, so that it stays inside the rim.
        ly, lsize = cy + d * 0.23, int(d * 0.14)
        lower = ly - cy + lsize * 0.55
        chord = 2 * (max(0.0, (r - depth / 2 - d / 30) ** 2 - lower ** 2)) ** 0.5
    color, fg = button_colours(color, fg, state, bool(label))
    if state != "pressed":
        c.circle(d / 2, 2 + r + depth / 2, r - depth / 2, darker(color, 0.72))
    c.circle(d / 2, cy, r - depth / 2, color, WHITE, max(2, d / 30))
    if label:
        icon(c, icon_name, d / 2, cy - d * 0.12, d * 0.36, fg)
        c.text(label, d / 2, ly, lsize, fg, True, maxw=chord - d * 0.08)
    else:
        icon(c, icon_name, d / 2, cy, d * 0.46, fg)
    return c.image()


def icon(c, name, cx, cy, s, color):
    """Simple, clear icons centred at (cx, cy) in a box of size s."""
    h = s / 2
    lw = max(2, s / 9)
    if name == "close":
        c.line([(cx - h * .6, cy - h * .6), (cx + h * .6, cy + h * .6)], color, lw * 1.3)
        c.line([(cx + h * .6, cy - h * .6), (cx - h * .6, cy + h * .6)], color, lw * 1.3)
    elif name == "help":
        c.text("?", cx, cy + s * 0.02, int(s * 1.05), color, True, True)
    elif name == "play":
        c.poly([(cx - h * .55, cy - h * .75), (cx + h * .8, cy), (cx - h * .55, cy + h * .75)], color)
    elif name == "stop":
        c.rrect((cx - h * .6, cy - h * .6, cx + h * .6, cy + h * .6), s * .08, color)
    elif name == "pause":
        c.rrect((cx - h * .6, cy - h * .7, cx - h * .15, cy + h * .7), s * .05, color)
        c.rrect((cx + h * .15, cy - h * .7, cx + h * .6, cy + h * .7), s * .05, color)
    elif name == "back":
        c.poly([(cx + h * .5, cy - h * .8), (cx - h * .6, cy), (cx + h * .5, cy + h * .8)], color)
    elif name == "next":
        c.poly([(cx - h * .5, cy - h * .8), (cx + h * .6, cy), (cx - h * .5, cy + h * .8)], color)
    elif name == "home":
        c.poly([(cx, cy - h * .85), (cx + h * .9, cy - h * .05), (cx - h * .9, cy - h * .05)], color)
        c.rrect((cx - h * .6, cy - h * .15, cx + h * .6, cy + h * .8), s * .05, color)
    elif name == "bell":
        c.ellipse((cx - h * .6, cy - h * .75, cx + h * .6, cy + h * .45), color)
        c.rrect((cx - h * .8, cy + h * .2, cx + h * .8, cy + h * .5), s * .05, color)
        c.circle(cx, cy + h * .68, h * .18, color)
    elif name == "check":
        c.line([(cx - h * .65, cy), (cx - h * .15, cy + h * .5), (cx + h * .7, cy - h * .55)], color, lw * 1.4)
    elif name == "retry":
        c.arc((cx - h * .7, cy - h * .7, cx + h * .7, cy + h * .7), 200, 500, color, lw * 1.2)
        c.poly([(cx + h * .2, cy - h * .95), (cx + h * .75, cy - h * .62), (cx + h * .18, cy - h * .3)], color)
    elif name == "speaker":
        c.poly([(cx - h * .8, cy - h * .3), (cx - h * .35, cy - h * .3), (cx + h * .15, cy - h * .8),
                (cx + h * .15, cy + h * .8), (cx - h * .35, cy + h * .3), (cx - h * .8, cy + h * .3)], color)
        c.arc((cx - h * .2, cy - h * .5, cx + h * .6, cy + h * .5), -55, 55, color, lw)
        c.arc((cx - h * .35, cy - h * .85, cx + h * .9, cy + h * .85), -55, 55, color, lw)
    elif name == "mic":
        c.rrect((cx - h * .32, cy - h * .85, cx + h * .32, cy + h * .25), h * .32, color)
        c.arc((cx - h * .6, cy - h * .55, cx + h * .6, cy + h * .5), 0, 180, color, lw)
        c.line([(cx, cy + h * .5), (cx, cy + h * .85)], color, lw)
        c.line([(cx - h * .35, cy + h * .85), (cx + h * .35, cy + h * .85)], color, lw)
    elif name == "record":
        c.circle(cx, cy, h * .6, color)
    elif name == "clock":
        c.circle(cx, cy, h * .85, None, color, lw)
        c.line([(cx, cy), (cx, cy - h * .55)], color, lw)
        c.line([(cx, cy), (cx + h * .4, cy + h * .1)], color, lw)
    elif name == "zoom_in" or name == "zoom_out":
        c.circle(cx - h * .15, cy - h * .15, h * .55, None, color, lw)
        c.line([(cx + h * .25, cy + h * .25), (cx + h * .8, cy + h * .8)], color, lw * 1.4)
        c.line([(cx - h * .45, cy - h * .15), (cx + h * .15, cy - h * .15)], color, lw * .8)
        if name == "zoom_in":
            c.line([(cx - h * .15, cy - h * .45), (cx - h * .15, cy + h * .15)], color, lw * .8)
    elif name == "record_book":
        # A ruled notebook in outline, its lines and spine in the same colour: white lines on a
        # white cover did not show.
        c.rrect((cx - h * .7, cy - h * .85, cx + h * .7, cy + h * .85), s * .08, None, color, lw * .8)
        c.line([(cx - h * .42, cy - h * .85), (cx - h * .42, cy + h * .85)], color, lw * .6)
        for i in range(3):
            yy = cy - h * .4 + i * h * .4
            c.line([(cx - h * .2, yy), (cx + h * .45, yy)], color, lw * .6)
    elif name == "flag":
        c.line([(cx - h * .6, cy - h * .85), (cx - h * .6, cy + h * .85)], color, lw)
        c.poly([(cx - h * .6, cy - h * .85), (cx + h * .8, cy - h * .45), (cx - h * .6, cy - h * .05)], color)
    elif name == "star":
        import math
        pts = []
        for i in range(10):
            a = -math.pi / 2 + i * math.pi / 5
            rr = h * (0.9 if i % 2 == 0 else 0.38)
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        c.poly(pts, color)
    elif name == "fire":
        c.ellipse((cx - h * .55, cy - h * .2, cx + h * .55, cy + h * .85), color)
        c.poly([(cx - h * .5, cy + h * .3), (cx - h * .1, cy - h * .9), (cx + h * .5, cy + h * .3)], color)
    elif name == "undo":
        c.arc((cx - h * .6, cy - h * .5, cx + h * .7, cy + h * .7), 180, 430, color, lw)
        c.poly([(cx - h * .95, cy + h * .05), (cx - h * .6, cy - h * .5), (cx - h * .25, cy + h * .05)], color)
    elif name == "hint":
        c.circle(cx, cy - h * .2, h * .55, color)
        c.rrect((cx - h * .28, cy + h * .3, cx + h * .28, cy + h * .75), s * .04, color)
    elif name == "circle_mark":
        c.circle(cx, cy, h * .8, None, color, lw * 1.5)
    elif name == "cross_mark":
        c.line([(cx - h * .7, cy - h * .7), (cx + h * .7, cy + h * .7)], color, lw * 1.5)
        c.line([(cx + h * .7, cy - h * .7), (cx - h * .7, cy + h * .7)], color, lw * 1.5)
    elif name == "pencil":
        c.poly([(cx - h * .8, cy + h * .8), (cx - h * .6, cy + h * .2), (cx + h * .4, cy - h * .8),
                (cx + h * .8, cy - h * .4), (cx - h * .2, cy + h * .6)], color)
    elif name == "book":
        c.poly([(cx - h * .9, cy - h * .6), (cx - h * .05, cy - h * .45), (cx - h * .05, cy + h * .8),
                (cx - h * .9, cy + h * .6)], color)
        c.poly([(cx + h * .9, cy - h * .6), (cx + h * .05, cy - h * .45), (cx + h * .05, cy + h * .8),
                (cx + h * .9, cy + h * .6)], color)
    elif name == "headphones":
        c.arc((cx - h * .75, cy - h * .75, cx + h * .75, cy + h * .75), 180, 360, color, lw * 1.2)
        c.rrect((cx - h * .85, cy - h * .05, cx - h * .45, cy + h * .75), s * .06, color)
        c.rrect((cx + h * .45, cy - h * .05, cx + h * .85, cy + h * .75), s * .06, color)
    elif name == "abc":
        c.text("ABC", cx, cy, int(s * .55), color, True, True)
    elif name == "gear":
        import math
        pts = []
        for i in range(16):
            a = i * math.pi / 8
            rr = h * (0.9 if i % 2 == 0 else 0.7)
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        c.poly(pts, color)
        c.circle(cx, cy, h * .3, WHITE)
    elif name == "dot":
        c.circle(cx, cy, h * .5, color)
    else:
        raise ValueError("unknown icon " + name)


def plate(w, h, color=WHITE, radius=28, border=None, shadow=True):
    c = Canvas(w, h)
    if shadow:
        c.rrect((0, 6, w, h), radius, (0, 0, 0, 40))
    c.rrect((0, 0, w, h - (6 if shadow else 0)), radius, color, border, 4 if border else 0)
    return c.image()


def label_picture(w, h, t, color=INK, size=None, bold=True, english=False, bg=None, radius=0):
    c = Canvas(w, h)
    size = size or int(h * 0.55)
    if bg:
        if t:
            bg = readable_face(bg, color, label_size(t, size, bold, english, w - 16))
        c.rrect((0, 0, w, h), radius, bg)
    c.text(t, w / 2, h / 2, size, color, bold, english, maxw=w - 16)
    return c.image()


def badge(d, t, color=CORAL, fg=WHITE, size=None, english=False):
    c = Canvas(d, d)
    size = size or int(d * 0.42)
    if t:
        color = readable_face(color, fg, label_size(t, size, True, english, d * 0.8))
    c.circle(d / 2, d / 2, d / 2 - 2, color, WHITE, max(2, d / 24))
    c.text(t, d / 2, d / 2, size, fg, True, english, maxw=d * 0.8)
    return c.image()


def stamp(w, h, t="できた!", color=CORAL):
    """A round 'done' stamp with a star."""
    c = Canvas(w, h)
    r = min(w, h) / 2 - 4
    c.circle(w / 2, h / 2, r, WHITE, color, r * 0.12)
    c.circle(w / 2, h / 2, r * 0.78, None, color, r * 0.04)
    icon(c, "star", w / 2, h / 2 - r * 0.2, r * 0.75, YELLOW)
    ink = readable_face(color, WHITE, label_size(t, int(r * 0.34), True, False, r * 1.4))
    c.text(t, w / 2, h / 2 + r * 0.42, int(r * 0.34), ink, True, maxw=r * 1.4)
    return c.image()


def background(w, h, top=PAPER, bottom=None, dots=None, band=None, band_h=0):
    """A quiet full-screen background: a soft vertical gradient, optional header band and circles."""
    img = gradient(w, h, top, bottom or top)
    if dots or band:
        c = Canvas(w, h)
        if band:
            c.rrect((0, 0, w, band_h), 0, band)
        for (x, y, r, col) in dots or []:
            c.circle(x, y, r, col)
        img = Image.alpha_composite(img, c.image())
    return img


def gradient(w, h, top, bottom):
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line([(0, y), (w, y)], fill=tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,))
    return img
