"""Pictures of the homes, the doors, the writing top, the speaking doors and the goal setting."""
from art import (CORAL, CORAL_DARK, GREEN, GREY, INK, KIND, MIST, PAPER, SKY, TEAL, TEAL_DARK, WHITE, YELLOW, Canvas,
                 background, badge, button, darker, icon, label_picture, label_size, lighter, plate, readable_face,
                 round_button, stamp)

KIND_ICON = {"listening": "headphones", "speaking": "mic", "reading": "book", "writing": "pencil",
             "vocabulary": "abc", "grammar": "flag"}
KIND_JP = {"listening": "リスニング", "speaking": "スピーキング", "reading": "リーディング", "writing": "ライティング",
           "vocabulary": "語彙", "grammar": "文法"}


def labelled_round(d, icon_name, label, color=TEAL):
    return round_button(d, icon_name, color, WHITE, label=label)


def header_band(w=2208, h=340):
    return background(w, h, lighter(TEAL, 0.15), TEAL, dots=[(180, 60, 120, (255, 255, 255, 25)),
                                                              (1900, 300, 200, (255, 255, 255, 20)),
                                                              (1200, -40, 90, (255, 255, 255, 22))])


def page_base(color):
    return background(2208, 902, PAPER, lighter(color, 0.85),
                      dots=[(2050, 820, 220, lighter(color, 0.8) + (120,)), (120, 760, 140, lighter(color, 0.8) + (90,))])


def notice_panel(w=860, h=150):
    c = Canvas(w, h)
    c.rrect((0, 6, w, h), 30, (0, 0, 0, 40))
    c.rrect((0, 0, w, h - 6), 30, WHITE, lighter(CORAL, 0.5), 4)
    return c.image()


def kind_card(w, h, kind, label=None):
    col = readable_face(KIND[kind], WHITE, label_size(label or KIND_JP[kind], int(h * 0.12), True, False, w - 40))
    c = Canvas(w, h)
    c.rrect((4, 14, w - 4, h - 2), 48, darker(col, 0.7))
    c.rrect((4, 4, w - 4, h - 14), 48, col, WHITE, 6)
    c.circle(w / 2, h * 0.38, min(w, h) * 0.22, WHITE)
    icon(c, KIND_ICON[kind], w / 2, h * 0.38, min(w, h) * 0.26, col)
    c.text(label or KIND_JP[kind], w / 2, h * 0.78, int(h * 0.12), WHITE, True, maxw=w - 40)
    return c.image()


def kind_circle(d, kind):
    col = readable_face(KIND[kind], WHITE, label_size(KIND_JP[kind], int(d * 0.12), True, False, d * 0.8))
    c = Canvas(d, d)
    c.circle(d / 2, d / 2 + 4, d / 2 - 4, darker(col, 0.7))
    c.circle(d / 2, d / 2, d / 2 - 4, col, WHITE, 5)
    icon(c, KIND_ICON[kind], d / 2, d * 0.4, d * 0.34, WHITE)
    c.text(KIND_JP[kind], d / 2, d * 0.74, int(d * 0.12), WHITE, True, maxw=d * 0.8)
    return c.image()


def list_button(w, h, color=WHITE, accent=TEAL, arrow=True, arrow_at=None, slot_at=None):
    """A row that carries a text drawn by the screen: a white plate with a coloured edge and arrow
    (at the right end, or centred at `arrow_at` = (x, y, size)); with `slot_at` = (x, y, radius), a
    faint round slot where the done stamp goes, so that a row not yet done shows an empty place
    rather than a gap."""
    c = Canvas(w, h)
    c.rrect((2, 10, w - 2, h - 2), h * 0.3, darker(lighter(accent, 0.6), 0.85))
    c.rrect((2, 2, w - 2, h - 10), h * 0.3, color, accent, 4)
    if slot_at:
        x, y, r = slot_at
        c.circle(x, y, r, lighter(accent, 0.9), lighter(accent, 0.6), 4)
    c.rrect((2, 2, 26, h - 10), 12, accent)
    if arrow:
        x, y, size = arrow_at or (w - h * 0.45, (h - 8) / 2, h * 0.32)
        icon(c, "next", x, y, size, accent)
    return c.image()


def tab(w, h, label, selected, color=TEAL):
    """A home tab on the header band: the selected one in the page's own colour, so that it joins
    the page below; the others recessed in a dark shade."""
    c = Canvas(w, h)
    if selected:
        c.rrect((0, 0, w, h + 40), 36, PAPER)
        c.text(label, w / 2, h / 2 + 6, int(h * 0.4), readable_face(darker(color, 0.9), PAPER, int(h * 0.4)), True,
               maxw=w - 40)
    else:
        face = darker(color, 0.7)
        c.rrect((0, 12, w, h + 40), 36, face)
        c.text(label, w / 2, h / 2 + 10, int(h * 0.36), lighter(color, 0.75), True, maxw=w - 40)
    return c.image()


def digit(w, h, d):
    c = Canvas(w, h)
    c.rrect((0, 0, w, h), 20, WHITE, lighter(CORAL, 0.4), 4)
    c.text(str(d), w / 2, h / 2, int(h * 0.7), CORAL_DARK, True, True)
    return c.image()


def sign():
    c = Canvas(90, 90)
    c.circle(45, 45, 42, CORAL)
    icon(c, "bell", 45, 45, 54, WHITE)
    return c.image()


def small_mark(letter, color):
    # The six-slot frame's marks lie 56 apart.
    return badge(52, letter, color, WHITE, 26, True)


# Where the learning record puts a done content's mark in its short-term frame (frame pixels), and
# each regular lesson's stamp in its frame: a faint ring shows each place before it is filled.
SLOTS5 = [(59.5, 86), (161.5, 86), (161.5, 166.5), (110.5, 183), (59.5, 166.5)]
SLOTS6 = [(54.5, 81), (110.5, 81), (166.5, 81), (54.5, 178), (110.5, 178), (166.5, 178)]


def slot_frame(w, h, color, slots, r):
    c = Canvas(w, h)
    c.rrect((2, 2, w - 2, h - 2), 24, WHITE, color, 5)
    for x, y in slots:
        c.circle(x, y, r, lighter(color, 0.75), lighter(color, 0.35), 2)
    return c.image()


def check_box(d, on):
    c = Canvas(d, d)
    c.rrect((3, 3, d - 3, d - 3), d * 0.2, WHITE if not on else TEAL, TEAL, 5)
    if on:
        icon(c, "check", d / 2, d / 2, d * 0.7, WHITE)
    return c.image()


def frame(w, h, color, fill=WHITE, r=24, wdt=5):
    c = Canvas(w, h)
    c.rrect((2, 2, w - 2, h - 2), r, fill, color, wdt)
    return c.image()


def record_face():
    # Shown centred in the view: a point (x, y) of the view lies at (x - 104, y - 61) here.
    c = Canvas(2000, 1120)
    c.rrect((0, 0, 2000, 1120), 40, WHITE, lighter(TEAL, 0.5), 6)
    band = readable_face(lighter(TEAL, 0.2), WHITE, 60)
    c.rrect((0, 0, 2000, 180), 40, band)
    c.rrect((0, 140, 2000, 180), 0, band)
    # Left-aligned with the name box below: the year's pull-down takes the band's right half.
    c.text("がくしゅうのきろく", 104, 90, 60, WHITE, True, anchor="lm")
    c.rrect((104, 198, 564, 282), 20, MIST)
    c.text("なまえ", 334, 326, 30, INK, True)
    # The white digits of this month's lessons and of the chosen total, 94 apart.
    for first in (806, 1476):
        for k in range(4):
            x = first + 94 * k
            c.rrect((x - 40, 196, x + 40, 307), 14, TEAL_DARK)
    c.text("こんげつのレッスン", 947, 345, 30, INK, True)
    c.text("ごうけいのレッスン", 1617, 345, 30, INK, True)
    c.text("短期集中コース", 300, 537, 40, INK, True)
    c.text("じっくりコース", 300, 868, 40, INK, True)
    c.line([(120, 730), (1880, 730)], MIST, 4)
    return c.image()


def home_common():
    """Pictures both homes share (regular home atlases; also in N125/N517 for the short-term home)."""
    return [
        ("btn_home", labelled_round(150, "home", "マイページ")),
        ("icon_notice", notice_panel()),
        ("record_btn", labelled_round(150, "record_book", "きろく")),
        ("bell_btn", labelled_round(150, "bell", "通知")),
        ("help_btn", labelled_round(150, "help", "つかいかた")),
        ("close_btn", labelled_round(150, "close", "おわる", CORAL)),
        ("sign_notice", sign()),
    ]


def n125():
    out = [
        ("base_notice_info", frame(2000, 130, lighter(CORAL, 0.3), lighter(CORAL, 0.85), 30, 0)),
        ("icon_notice_info", sign()),
        ("btn_close_notice_info", round_button(100, "close", CORAL)),
        ("background_n125", record_face()),
        ("short_term5_back", slot_frame(220, 260, lighter(TEAL, 0.4), SLOTS5, 26)),
        ("short_term6_back", slot_frame(220, 260, lighter(CORAL, 0.4), SLOTS6, 26)),
        ("normal_back", slot_frame(220, 150, lighter(GREEN, 0.3), [(110, 75)], 56)),
        ("normal", stamp(120, 120, "クリア", GREEN)),
    ]
    for k, col in (("l", KIND["listening"]), ("r", KIND["reading"]), ("w", KIND["writing"]), ("g", KIND["grammar"]),
                   ("v", KIND["vocabulary"])):
        out.append(("short_term5_" + k, small_mark(k.upper(), col)))
    for k, col in (("l", KIND["listening"]), ("s", KIND["speaking"]), ("r", KIND["reading"]), ("w", KIND["writing"]),
                   ("g", KIND["grammar"]), ("v", KIND["vocabulary"])):
        out.append(("short_term6_" + k, small_mark(k.upper(), col)))
    return out


def labelled_check(on, label="プッシュ通知を受け取る"):
    """A check box with its label: the push setting's button has no text of its own."""
    import PIL.Image
    img = PIL.Image.new("RGBA", (660, 110))
    img.alpha_composite(check_box(90, on), (10, 10))
    c = Canvas(660, 110, ss=1)
    c.text(label, 130, 55, 44, INK, True, anchor="lm")
    return PIL.Image.alpha_composite(img, c.image())


def n517():
    return home_common() + [
        ("push_popup_check_off", labelled_check(False)),
        ("push_popup_check_on", labelled_check(True)),
    ]


def n122():
    return [("background", header_band()), ("goal_btn", labelled_round(150, "flag", "もくひょう"))]


def n123():
    return [
        ("ginou_tab_base", page_base(TEAL)),
        ("title_btn", list_button(900, 140, WHITE, TEAL)),
        ("listening_btn", kind_card(400, 430, "listening")),
        ("speaking_btn", kind_card(400, 430, "speaking")),
        ("reading_btn", kind_card(400, 430, "reading")),
        ("writing_btn", kind_card(400, 430, "writing")),
    ]


def n121():
    return [
        ("goi_tab_base", page_base(KIND["vocabulary"])),
        ("vocaburaly", kind_card(560, 430, "vocabulary")),
        ("grammar", kind_card(560, 430, "grammar")),
        ("vocaburaly_btn", list_button(560, 120, WHITE, KIND["vocabulary"])),
        ("grammar_btn", list_button(560, 120, WHITE, KIND["grammar"])),
        ("ginou_btn", tab(520, 110, "4技能", False)),
        ("tab_left", tab(520, 110, "4技能", True)),
        ("goi_btn", tab(520, 110, "語彙・文法", False, KIND["vocabulary"])),
        ("tab_right", tab(520, 110, "語彙・文法", True, KIND["vocabulary"])),
    ]


def half_backgrounds(color, title=None, band_h=170, icon_name=None):
    """Two halves of a full-screen background (left part at the top-left, right part at the top-right);
    a title in the band, after the kind's icon when one is named (as on the regular doors)."""
    full = background(2400, 1242, lighter(color, 0.88), PAPER, band=lighter(color, 0.15), band_h=band_h,
                      dots=[(300, 1100, 260, lighter(color, 0.8) + (110,)), (2150, 700, 300, lighter(color, 0.82) + (90,))])
    if title:
        c = Canvas(2400, 1242, ss=1)
        if icon_name:
            c.circle(140, 85, 58, WHITE)
            icon(c, icon_name, 140, 85, 70, lighter(color, 0.15))
        c.text(title, 230, 85, 64, WHITE, True, anchor="lm")
        import PIL.Image
        full = PIL.Image.alpha_composite(full, c.image())
    return full.crop((0, 0, 1200, 1242)), full.crop((1200, 0, 2400, 1242))


def goal_band(left, right):
    """The band under the short-term home's goal line (white text at y 402): the left half carries
    it from x 80, the right half (placed from x 1008 of the view) up to x 1560."""
    import PIL.Image
    col = lighter(CORAL, 0.15)
    out = []
    for img, x0, x1, r in ((left, 80, 1260, 40), (right, -60, 552, 40)):
        c = Canvas(1200, 1242, ss=1)
        c.rrect((x0, 330, x1, 475), r, col)
        out.append(PIL.Image.alpha_composite(img, c.image()))
    return out


def pace_line(w, h):
    """The outline laid over the pace bar (drawn at the bar's full size): square corners on the
    very edge, so that the bar's fill shows nowhere outside it."""
    c = Canvas(w, h)
    edge = darker(CORAL, 0.7)
    c.rrect((0, 0, w, h), 0, None, edge, 6)
    c.rrect((6, 6, w - 6, h - 6), 0, None, WHITE, 3)
    # Quarter marks, so that the fill reads as a share of the course.
    for k in (1, 2, 3):
        x = w * k / 4
        c.line([(x, 9), (x, 24)], edge, 3)
        c.line([(x, h - 24), (x, h - 9)], edge, 3)
    return c.image()


def days_left_caption(right):
    """The caption of the days-left digits (their slots centred at x 1810.5 and 1924.5 of the view,
    141.5 of it above their middle line at y 341.5): the digits alone do not say what they count."""
    import PIL.Image
    c = Canvas(1200, 1242, ss=1)
    c.text("のこり日数", 1867.5 - 1008, 238, 40, INK, True)
    return PIL.Image.alpha_composite(right, c.image())


def n201():
    b1, b2 = goal_band(*half_backgrounds(CORAL, "短期集中コース"))
    b2 = days_left_caption(b2)
    out = home_common() + [
        ("background1", b1), ("background2", b2),
        ("setting_btn", labelled_round(150, "gear", "もくひょう")),
        ("graph_line", pace_line(1582, 100)),
        ("vocabulary_btn", kind_circle(210, "vocabulary")),
    ]
    for kind in ("listening", "speaking", "reading", "writing", "grammar"):
        out.append((kind + "_btn", kind_circle(210, kind)))
    for d in range(10):
        out.append(("countdown_%d" % d, digit(100, 140, d)))
    return out


def door_background(kind, stages=False):
    col = KIND[kind]
    img = background(2208, 1242, lighter(col, 0.9), PAPER, band=col, band_h=170,
                     dots=[(200, 1120, 240, lighter(col, 0.8) + (120,)), (2050, 420, 200, lighter(col, 0.85) + (90,))])
    import PIL.Image
    if stages:
        # The stage text (pale yellow, centred at 1105.5, 398.5) needs a dark plate to be read.
        plate = Canvas(400, 86)
        plate.rrect((0, 0, 400, 86), 43, darker(col, 0.8))
        img.alpha_composite(plate.image(), (906, 356))
    c = Canvas(2208, 1242, ss=1)
    c.circle(140, 85, 58, WHITE)
    icon(c, KIND_ICON[kind], 140, 85, 70, col)
    c.text(KIND_JP[kind], 230, 85, 70, WHITE, True, anchor="lm")
    return PIL.Image.alpha_composite(img, c.image())


def regular_door(kind, arrows=False):
    col = KIND[kind]
    out = [
        ("background", door_background(kind, arrows)),
        ("btn_help", round_button(106, "help", darker(col, 0.85))),
        ("btn_Close", round_button(106, "close", INK)),
        ("btn_01", list_button(1486, 148, WHITE, col)),
        ("done01_icon", stamp(170, 154, "クリア", CORAL)),
    ]
    if arrows:
        out += [("bt_back", button(176, 126, "", col, icon_name="back", radius=40, pill=False)),
                ("bt_next", button(176, 126, "", col, icon_name="next", radius=40, pill=False))]
    return out


def short_term_door(kind, layout, arrows=False):
    col = KIND[kind]
    b1, b2 = half_backgrounds(col, KIND_JP[kind], icon_name=KIND_ICON[kind])
    if layout == "grid":
        # The trainings' names head the grid lines in white, from x 60.5: a column of the kind's
        # colour carries them.
        import PIL.Image
        c = Canvas(1200, 1242, ss=1)
        c.rrect((40, 440, 325, 1190), 36, lighter(col, 0.1))
        b1 = PIL.Image.alpha_composite(b1, c.image())
    out = [
        ("background1", b1), ("background2", b2),
        ("btn_help", round_button(106, "help", darker(col, 0.85))),
        ("btn_close", round_button(106, "close", INK)),
        # The grid's lesson name runs to the plate's right end; left of it the done stamp's slot
        # (the stamp, 176 by 160, stands with its left edge at 31, centred on the button).
        ("btn_01", list_button(426, 148, WHITE, col, False, slot_at=(119, 70, 56)) if layout == "grid"
         else list_button(1500, 162, WHITE, col)),
        ("done_icon", stamp(176, 160, "クリア", CORAL)),
    ]
    if layout == "list":
        out.append(("background3", background(2208, 140, lighter(col, 0.75), lighter(col, 0.6))))
    if arrows:
        out += [("bt_back", button(176, 126, "", col, icon_name="back", radius=40, pill=False)),
                ("bt_next", button(176, 126, "", col, icon_name="next", radius=40, pill=False))]
    return out


def n204():
    col = KIND["writing"]
    b1, b2 = half_backgrounds(col, "ライティング", icon_name=KIND_ICON["writing"])
    return [("background1", b1), ("background2", b2),
            ("btn_help", round_button(106, "help", darker(col, 0.85))),
            ("btn_close", round_button(106, "close", INK)),
            ("btn_01", list_button(1500, 162, WHITE, col)),
            ("done_icon", stamp(176, 160, "クリア", CORAL))]


def part_button(d, icon_name, label, color):
    c = Canvas(d, d)
    c.circle(d / 2, d / 2 + 5, d / 2 - 4, darker(color, 0.7))
    c.circle(d / 2, d / 2, d / 2 - 4, color, WHITE, 6)
    icon(c, icon_name, d / 2, d * 0.4, d * 0.32, WHITE)
    c.text(label, d / 2, d * 0.72, int(d * 0.11), WHITE, True, maxw=d * 0.8)
    return c.image()


def n221():
    col = KIND["speaking"]
    # The course's name is drawn large and white across the top (1100 by 250 at 1105.5, 223): the
    # doors' band, 170 high, carries the corner buttons, and a banner hanging from its middle the
    # name. The right half lies from x 1008 of the view.
    b1, b2 = half_backgrounds(col, None, 170)
    import PIL.Image
    halves = []
    for img, x0 in ((b1, 0), (b2, 1008)):
        c = Canvas(1200, 1242, ss=1)
        c.rrect((455 - x0, -80, 1756 - x0, 362), 70, lighter(col, 0.15))
        halves.append(PIL.Image.alpha_composite(img, c.image()))
    b1, b2 = halves
    return [("bg-1_n221", b1), ("bg-2_n221", b2),
            ("btn_help_n221", round_button(106, "help", darker(col, 0.85))),
            ("btn_close_n221", round_button(106, "close", INK)),
            ("btn_top_01", part_button(380, "book", "音読", (205, 76, 76))),
            ("btn_top_02", part_button(380, "mic", "応答", (220, 110, 70))),
            ("btn_top_03", part_button(380, "star", "説明", (190, 80, 120))),
            ("btn_top_04", part_button(380, "speaker", "アナウンス", (170, 70, 90)))]


def n222_bg():
    # The part picture hangs below the part title (centre y 135, 110 high): the band holds both.
    # The title (white, size 60, centred near x 544 on y 44) stands on a tab in the part picture's
    # own colour, running down behind the picture: the title labels the picture rather than
    # floating in the band's corner.
    import PIL.Image
    col = KIND["speaking"]
    b1, b2 = half_backgrounds(col, None, 250)
    c = Canvas(1200, 1242, ss=1)
    c.rrect((294, 4, 794, 118), 36, readable_face(col, WHITE, 52))
    b1 = PIL.Image.alpha_composite(b1, c.image())
    return [("bg-1_n222", b1), ("bg-2_n222", b2)]


def step_button(w, h, accent):
    """A step row of the speaking-part door. The door centres the done mark 105.5 from the left and
    32 above the middle, the name 14 above the middle from x 310, the fire mark 57.5 from the right:
    the plate ends 26 short of the bottom so that they sit on its middle, and its left end is a
    tinted section that holds the done mark's place."""
    c = Canvas(w, h)
    c.rrect((2, 24, w - 2, h - 2), h * 0.3, darker(lighter(accent, 0.6), 0.85))
    c.rrect((2, 2, w - 2, h - 26), h * 0.3, WHITE, accent, 4)
    c.rrect((6, 6, 250, h - 30), h * 0.3 - 4, lighter(accent, 0.88))
    c.rrect((200, 6, 250, h - 30), 0, lighter(accent, 0.88))
    c.line([(250, 20), (250, h - 44)], lighter(accent, 0.6), 3)
    c.circle(105.5, h / 2 - 32, 64, None, lighter(accent, 0.6), 4)
    c.rrect((2, 2, 26, h - 26), 12, accent)
    return c.image()


def part_picture(icon_name, task, col):
    """The picture under a speaking part's name: what the part has the member do."""
    w, h = 900, 110
    face = readable_face(col, WHITE, 52)
    c = Canvas(w, h)
    c.rrect((0, 0, w, h), 55, face)
    c.circle(70, 55, 40, WHITE)
    icon(c, icon_name, 70, 55, 50, face)
    c.text(task, (130 + w - 40) / 2, 55, 52, WHITE, True, maxw=w - 190)
    return c.image()


def n222():
    col = KIND["speaking"]
    out = [("btn_help_n222", round_button(106, "help", darker(col, 0.85))),
           ("btn_close_n222", round_button(106, "close", INK)),
           # The lesson name runs across the start button's top 220 points; its arrow sits below.
           # The step buttons (centre x 1399) clear the start button (centre x 531); their right
           # end carries the fire mark, so they have no arrow; 240 high holds the done mark.
           ("btn_start", list_button(840, 380, WHITE, col, arrow_at=(720, 285, 90))),
           ("btn_step", step_button(880, 240, col)),
           ("done", stamp(176, 160, "クリア", CORAL))]
    # The part's name is the door's own title (from the history): the pictures say what to do.
    for i, (icon_name, task) in enumerate([("book", "英文を声に出して読もう"), ("mic", "英語の質問に答えよう"),
                                           ("star", "絵を英語で説明しよう"), ("speaker", "お知らせを英語で伝えよう")]):
        out.append(("part_txt%d" % (i + 1), part_picture(icon_name, task, col)))
    c = Canvas(70, 70)
    icon(c, "fire", 35, 35, 64, CORAL)
    out.append(("ico_fire", c.image()))
    return out


def wizard_text(w, h, t, size=54):
    return label_picture(w, h, t, INK, size)


def big_picture(w, h, title, rows, header=False):
    """A titled table; with `header` its first row names the columns, all bold."""
    c = Canvas(w, h)
    c.rrect((0, 0, w, h), 40, WHITE, lighter(TEAL, 0.4), 6)
    c.text(title, w / 2, 90, 62, TEAL_DARK, True)
    top = 190
    rh = (h - top - 60) / max(1, len(rows))
    for i, r in enumerate(rows):
        y = top + i * rh
        c.rrect((80, y + 10, w - 80, y + rh - 10), 24, lighter(TEAL, 0.9) if i % 2 == 0 else WHITE, MIST, 2)
        for j, cell in enumerate(r):
            cw = (w - 160) / len(r)
            c.text(cell, 80 + cw * (j + 0.5), y + rh / 2, 44 if j else 46, INK, j == 0 or (header and i == 0),
                   maxw=cw - 30)
    return c.image()


def goal_setting():
    n111 = [
        ("title", wizard_text(1400, 120, "目標を決めよう", 80)),
        ("advice", wizard_text(1600, 200, "毎日少しずつ続けることが、\n英語の力をのばすいちばんの近道です。", 50)),
        ("btn_next", button(440, 140, "つぎへ", CORAL)),
        ("text", wizard_text(1600, 120, "目指すレベルをえらんでください", 60)),
        ("btn_level", list_button(1100, 150, WHITE, TEAL)),
        ("btn_table", button(480, 130, "レベルの目安", TEAL)),
    ]
    n501 = [
        ("btn_OK", button(440, 140, "OK", CORAL)),
        ("btn_back_n114", button(440, 140, "もどる", GREY, icon_name="back")),
        ("table", big_picture(1988, 990, "レベルの目安", [["レベル", "学年の目安", "できること"],
                                                        ["レベル1", "小学生", "あいさつができる"],
                                                        ["レベル2", "中学1年生", "自己紹介ができる"],
                                                        ["レベル3", "中学2年生", "予定や経験を話せる"],
                                                        ["レベル4", "中学3年生", "意見を伝えられる"]], True)),
        # One row per content the selection offers, under the same names.
        ("graph", big_picture(1988, 990, "学習するコンテンツ", [["リスニング", "聞き取る力"], ["リーディング", "読み取る力"],
                                                           ["ライティング", "書く力"], ["語彙", "ことばの力"],
                                                           ["文法", "英語のルール"],
                                                           ["スピーキング(面接)", "質問に答えて話す力"],
                                                           ["スピーキング(発表)", "まとめて発表する力"]])),
        ("check", check_box(70, True)),
    ]
    n116 = [
        ("text_n116", wizard_text(1600, 120, "学習のしかたをえらんでください", 60)),
        ("btn_normal", mode_card("じっくりコース", "毎月のレッスンで\nじっくり力をつける", False)),
        ("btn_normal_on", mode_card("じっくりコース", "毎月のレッスンで\nじっくり力をつける", True)),
        ("btn_capture", mode_card("短期集中コース", "目標の日までに\n集中して取り組む", False)),
        ("btn_capture_on", mode_card("短期集中コース", "目標の日までに\n集中して取り組む", True)),
        ("text_n117", wizard_text(1600, 120, "学習するコンテンツをえらんでください", 60)),
        ("btn_you", button(520, 130, "コンテンツの説明", TEAL)),
    ]
    return n111, n501, n116


def mode_card(title, sub, on):
    w, h = 760, 520
    c = Canvas(w, h)
    col = readable_face(CORAL if on else lighter(TEAL, 0.2), WHITE, 56)
    c.rrect((4, 14, w - 4, h - 2), 48, darker(col, 0.7))
    c.rrect((4, 4, w - 4, h - 14), 48, WHITE, col, 10 if on else 5)
    c.rrect((4, 4, w - 4, 140), 48, col)
    c.rrect((4, 90, w - 4, 140), 0, col)
    c.text(title, w / 2, 74, 56, WHITE, True)
    c.text(sub, w / 2, 300, 44, INK, True)
    if on:
        c.circle(w - 70, h - 80, 40, CORAL)
        icon(c, "check", w - 70, h - 80, 50, WHITE)
    return c.image()


def praise_layout():
    # Shown centred at (1106, 622): the dialog's close button (2039.5, 65.5) lies on the top-right
    # corner, and the level name (from x 660, middle y 266.5, 750 wide) on the light band.
    w, h = 1860, 1100
    c = Canvas(w, h)
    c.rrect((0, 0, w, h), 60, WHITE, YELLOW, 10)
    c.rrect((454, 149, 1264, 240), 45, lighter(YELLOW, 0.75))
    for x, y, r in ((200, 200, 56), (1650, 230, 44), (250, 930, 40), (1620, 900, 62)):
        icon(c, "star", x, y, r * 2, YELLOW)
    c.text("がんばったね!", w / 2, 460, 140, readable_face(CORAL, WHITE, 140), True)
    c.text("4月のレッスンを3つクリアしました", w / 2, 670, 64, INK, True)
    c.text("このちょうしで続けよう", w / 2, 800, 54, TEAL_DARK, True)
    return c.image()


def n110_start():
    return button(620, 180, "はじめる", CORAL)


def notice_picture():
    w, h = 1400, 700
    c = Canvas(w, h)
    c.rrect((0, 0, w, h), 40, lighter(SKY, 0.3), lighter(TEAL, 0.4), 6)
    c.circle(260, 350, 170, CORAL)
    icon(c, "book", 260, 340, 200, WHITE)
    c.text("4月の新しいレッスン", 880, 250, 76, INK, True)
    c.text("テーマ「はじめまして」", 880, 380, 60, TEAL_DARK, True)
    c.text("自己紹介の表現を練習しよう", 880, 480, 48, INK, True)
    return c.image()


def default_notice():
    w, h = 1200, 600
    c = Canvas(w, h)
    c.rrect((0, 0, w, h), 40, PAPER, lighter(TEAL, 0.4), 6)
    c.circle(w / 2, 240, 120, TEAL)
    icon(c, "bell", w / 2, 240, 140, WHITE)
    c.text("お知らせ", w / 2, 460, 72, INK, True)
    return c.image()


def pulldown():
    c = Canvas(400, 80)
    c.rrect((0, 0, 400, 80), 20, WHITE, TEAL, 4)
    return c.image()


def atlases():
    n111, n501, n116 = goal_setting()
    q = "images/qv_pela/"
    out = [
        ("QV_APP_N122", q + "QV_APP_N122", "atf", n122),
        ("QV_APP_N123", q + "QV_APP_N123", "atf", n123),
        ("QV_APP_N125", q + "QV_APP_N125", "atf", n125),
        ("QV_APP_N121", q + "QV_APP_N121", "atf", n121),
        ("QV_APP_N517", q + "QV_APP_N517", "atf", n517),
        ("QV_APP_N201", q + "QV_APP_N201", "atf", n201),
        ("QV_APP_N180", q + "QV_APP_N180", "atf", lambda: regular_door("listening")),
        ("QV_APP_N190", q + "QV_APP_N190", "atf", lambda: regular_door("speaking")),
        ("QV_APP_N130", q + "QV_APP_N130", "atf", lambda: regular_door("reading")),
        ("QV_APP_N141", q + "QV_APP_N141", "atf", lambda: regular_door("writing")),
        ("QV_APP_N171", q + "QV_APP_N171", "atf", lambda: regular_door("vocabulary", True)),
        ("QV_APP_N172", q + "QV_APP_N172", "atf", lambda: regular_door("grammar", True)),
        ("QV_APP_N202", q + "QV_APP_N202", "atf", lambda: short_term_door("reading", "grid")),
        ("QV_APP_N203", q + "QV_APP_N203", "atf", lambda: short_term_door("listening", "grid")),
        ("QV_APP_N205", q + "QV_APP_N205", "atf", lambda: short_term_door("writing", "list")),
        ("QV_APP_N206", q + "QV_APP_N206", "atf", lambda: short_term_door("vocabulary", "list", True)),
        ("QV_APP_N207", q + "QV_APP_N207", "atf", lambda: short_term_door("grammar", "list", True)),
        ("QV_APP_N204", q + "QV_APP_N204", "atf", n204),
        ("QV_APP_N221", q + "QV_APP_N221", "atf", n221),
        ("QV_APP_N222", q + "QV_APP_N222", "atf", n222),
        ("QV_APP_N222-BG", q + "QV_APP_N222", "atf", n222_bg),
        ("QV_APP_N111_112", q + "QV_APP_N111_N112", "atf", lambda: n111),
        ("QV_APP_N501_512", q + "QV_APP_N501_N512", "atf", lambda: n501),
        ("QV_APP_N116_117", q + "QV_APP_N116_N117", "atf", lambda: n116),
        ("praise_201604", q + "praise_201604", "atf", lambda: [("layout", praise_layout())]),
    ]
    return out


def pictures():
    return [
        ("images/qv_pela/QV_APP_N110/start_btn.png", n110_start),
        ("images/qv_pela/QV_APP_N125/pulldown_btn.png", pulldown),
        ("images/qv_pela/QV_APP_N511/def_notice.png", default_notice),
        ("images/notice/notice_201604.png", notice_picture),
    ]
