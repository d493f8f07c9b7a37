"""Pictures of the application-wide atlases: buttons, dialog frames, the header bar, the speaking
dial, seek bars, tiles and the login screen."""
import math

from PIL import Image

from art import (CORAL, CORAL_DARK, GREEN, GREY, INK, MIST, PAPER, RED, SKY, TEAL, TEAL_DARK, WHITE, YELLOW, Canvas,
                 badge, button, darker, icon, label_picture, label_size, lighter, plate, readable_face, round_button)


def nine_slice_frame(w, h, radius, fill, border, border_w=4, shadow=8):
    c = Canvas(w, h)
    c.rrect((shadow / 2, shadow, w - shadow / 2, h), radius, (0, 0, 0, 38))
    c.rrect((shadow / 2, 0, w - shadow / 2, h - shadow), radius, fill, border, border_w)
    return c.image()


def standard_background():
    c = Canvas(160, 165)
    c.rrect((2, 10, 158, 163), 40, (200, 200, 200))
    c.rrect((2, 2, 158, 155), 40, WHITE)
    return c.image()


def standard_overlay(w, h, r):
    c = Canvas(w, h)
    c.rrect((2, 2, w - 2, h - 10), r, None, (255, 255, 255, 150), 3)
    c.rrect((12, 8, w - 12, h * 0.42), r * 0.8, (255, 255, 255, 60))
    return c.image()


def circleends_background():
    c = Canvas(240, 142)
    c.rrect((2, 10, 238, 140), 65, (200, 200, 200))
    c.rrect((2, 2, 238, 132), 65, WHITE)
    return c.image()


def big_mark(correct):
    c = Canvas(560, 560)
    c.circle(280, 280, 270, (255, 255, 255, 235))
    if correct:
        c.circle(280, 280, 200, None, CORAL, 56)
    else:
        c.line([(130, 130), (430, 430)], TEAL, 64)
        c.line([(430, 130), (130, 430)], TEAL, 64)
    return c.image()


def transparent_square(d):
    c = Canvas(d, d)
    c.rrect((0, 0, d, d), 12, (255, 255, 255, 30))
    return c.image()


def v1_common_0():
    return [
        ("common_button_bg", button(520, 150, "", GREEN)),
        ("common_button_maintenance_close", button(520, 150, "とじる", TEAL)),
        ("Button_delete", transparent_square(120)),
        ("Modal_Button_Close", round_button(120, "close", INK)),
        ("Button_finish", button(320, 110, "おわる", CORAL)),
        ("Button_try_again", button(320, 110, "もう一度", TEAL)),
        ("Button_header_home", round_button(130, "home", TEAL)),
        ("common_dialog_background", nine_slice_frame(256, 256, 30, WHITE, lighter(TEAL, 0.55), 4)),
        ("common_dialog_closebutton", round_button(112, "close", CORAL)),
        ("common_button_standard_background", standard_background()),
        ("common_button_standard_overlay", standard_overlay(160, 165, 40)),
        ("common_button_circleends_background", circleends_background()),
        ("common_button_circleends_overlay", standard_overlay(240, 142, 65)),
        ("mark_modal_correct", big_mark(True)),
        ("mark_modal_mistake", big_mark(False)),
    ]


# ---- header bar and the speaking dial ------------------------------------------------------

def meter(w, h, filled):
    # Square ends: the filling is cut square where it ends and the glitter over the current step
    # is a plain rectangle, so rounded ends would leave corners of either standing out.
    c = Canvas(w, h)
    c.rrect((0, 0, w, h), 0, (255, 255, 255, 60) if not filled else YELLOW,
            (255, 255, 255, 140) if not filled else None, 2)
    if filled:
        # Drawing replaces pixels: a see-through highlight would cut a window into the yellow.
        c.rrect((6, 5, w - 6, h * 0.45), h / 4, lighter(YELLOW, 0.35))
    return c.image()


def timer_icon(d):
    c = Canvas(d, d)
    icon(c, "clock", d / 2, d / 2, d * 0.9, WHITE)
    return c.image()


def dial_background(d):
    c = Canvas(d, d)
    c.circle(d / 2, d / 2, d / 2 - 2, lighter(TEAL, 0.8), lighter(TEAL, 0.4), 6)
    c.circle(d / 2, d / 2, d / 2 - 26, WHITE)
    for i in range(60):
        a = i * math.pi / 30
        r1, r2 = d / 2 - 10, d / 2 - (22 if i % 5 == 0 else 16)
        c.line([(d / 2 + r1 * math.sin(a), d / 2 - r1 * math.cos(a)),
                (d / 2 + r2 * math.sin(a), d / 2 - r2 * math.cos(a))], TEAL, 3 if i % 5 == 0 else 2)
    return c.image()


def dial_hand():
    c = Canvas(40, 60)
    c.poly([(20, 58), (4, 6), (36, 6)], CORAL)
    c.circle(20, 10, 9, CORAL)
    return c.image()


def level_background(alert):
    c = Canvas(260, 360)
    col = CORAL if alert else lighter(TEAL, 0.35)
    c.rrect((50, 10, 210, 350), 80, None, col, 14 if alert else 8)
    if not alert:
        c.rrect((58, 18, 202, 342), 72, lighter(TEAL, 0.85))
    return c.image()


def level_foreground():
    c = Canvas(144, 324)
    c.rrect((0, 0, 144, 324), 72, lighter(GREEN, 0.2))
    return c.image()


def microphone():
    c = Canvas(180, 220)
    icon(c, "mic", 90, 110, 200, WHITE)
    return c.image()


def rank_symbol(label, color, sub=None):
    c = Canvas(300, 300)
    color = readable_face(color, WHITE, label_size(label, 52, True, True, 240))
    c.circle(150, 150, 140, color, WHITE, 8)
    icon(c, "star", 150, 108, 110, YELLOW)
    c.text(label, 150, 212, 52, WHITE, True, True, maxw=240)
    return c.image()


def rank_card(w, h, label, color, jp=None):
    c = Canvas(w, h)
    smallest = label_size(jp, int(h * 0.2), True, False, w * 0.85) if jp else \
        label_size(label, int(h * 0.42), True, True, w * 0.85)
    color = readable_face(color, WHITE, smallest)
    c.rrect((0, 0, w, h), h * 0.25, color, WHITE, max(2, h / 30))
    if jp:
        c.text(label, w / 2, h * 0.36, int(h * 0.3), WHITE, True, True, maxw=w * 0.85)
        c.text(jp, w / 2, h * 0.72, int(h * 0.2), WHITE, True, maxw=w * 0.85)
    else:
        c.text(label, w / 2, h / 2, int(h * 0.42), WHITE, True, True, maxw=w * 0.85)
    return c.image()


def processing_frame(i, n=8):
    c = Canvas(200, 200)
    for k in range(n):
        a = 2 * math.pi * k / n
        lit = (k - i) % n
        col = TEAL if lit == 0 else lighter(TEAL, 0.25 + 0.09 * lit)
        c.circle(100 + 70 * math.sin(a), 100 - 70 * math.cos(a), 18 - lit * 1.2, col)
    return c.image()


RANKS = [("Super", "SUPER", (232, 96, 74), "すばらしい!"), ("Good", "GOOD", (240, 150, 60), "よくできました"),
         ("OK", "OK", GREEN, "いいね"), ("NotGood", "TRY", (120, 138, 160), "もう少し")]


def common0():
    out = [
        ("common_header_bar_bg", meter(1300, 41, False)),
        ("common_header_filled_bar", meter(1300, 41, True)),
        ("common_header_icon_timer", timer_icon(64)),
        ("header_btn_close", round_button(128, "pause", CORAL)),
        ("header_btn_help", round_button(128, "help", TEAL)),
        ("Pt_Speaking_TimerBackground", dial_background(460)),
        ("Pt_Speaking_TimerHand", dial_hand()),
        ("Pt_Speaking_LevelBackground", level_background(False)),
        ("Pt_Speaking_LevelBackgroundAlert", level_background(True)),
        ("Pt_Speaking_LevelForeground", level_foreground()),
        ("Pt_Speaking_MicrophoneOn", microphone()),
        ("Pt_Speaking_ReviewLoud", rank_card(300, 130, "LOUD", CORAL, "声が大きすぎます")),
        ("Pt_Speaking_ReviewSmall", rank_card(300, 130, "SMALL", (120, 138, 160), "もう少し大きく")),
        ("Pt_Speaking_ReviewNotGood", rank_symbol("TRY", (120, 138, 160))),
        ("Pt_Speaking_ReviewOk", rank_symbol("OK", GREEN)),
        ("Pt_Speaking_ReviewGood", rank_symbol("GOOD", (240, 150, 60))),
        ("Pt_Speaking_ReviewSuper", rank_symbol("SUPER", (232, 96, 74))),
    ]
    for i in range(8):
        out.append(("Pt_Speaking_Processing_%04d" % (i + 1), processing_frame(i)))
    for key, en, col, jp in RANKS:
        out.append(("Pt_Speaking_ResultIcon_" + key, badge(120, en, col, WHITE, 30, True)))
        out.append(("Pt_Speaking_ResultDisplay_" + key, rank_card(240, 90, en, col)))
        out.append(("Pt_Speaking_ResultComment_" + key, rank_card(600, 200, en, col, jp)))
    out.append(("Pt_Speaking_ResultComment_TooLoud", rank_card(600, 200, "TOO LOUD", CORAL, "声が大きすぎます")))
    out.append(("Pt_Speaking_ResultComment_TooSmall",
                rank_card(600, 200, "TOO SMALL", (120, 138, 160), "声が小さすぎます")))
    return out


# ---- seek bar, scroll field, download meter --------------------------------------------------

def bar(w, h, color, border=None):
    c = Canvas(w, h)
    c.rrect((0, 0, w, h), h / 2, color, border, 2 if border else 0)
    return c.image()


def cursor(d):
    c = Canvas(d, d)
    c.circle(d / 2, d / 2 + 1, d / 2 - 2, (0, 0, 0, 50))
    c.circle(d / 2, d / 2, d / 2 - 3, WHITE, TEAL, 4)
    return c.image()


def corner():
    c = Canvas(24, 24)
    # A white quarter mask: opaque outside the rounded corner.
    c.rrect((0, 0, 24, 24), 0, WHITE)
    c.d.ellipse([c.s(2), c.s(2), c.s(46) - 1, c.s(46) - 1], fill=(0, 0, 0, 0))
    return c.image()


def scrollbar_end():
    c = Canvas(16, 10)
    c.d.pieslice([0, 0, c.s(16) - 1, c.s(20) - 1], 180, 360, fill=(120, 130, 140, 200))
    return c.image()


def common1():
    return [
        ("bg_seekbar_bar", bar(144, 44, MIST, GREY)),
        ("bg_seekbar_played", bar(144, 44, TEAL)),
        ("bg_seekbar_cursor", cursor(44)),
        ("btn_seekbar_play", round_button(66, "play", TEAL)),
        ("btn_seekbar_stop", round_button(66, "stop", CORAL)),
        ("common_scrollfield_roundedcorner", corner()),
        ("common_scrollfield_scrollbarend", scrollbar_end()),
        ("Modal_Download_MeterBG", bar(780, 95, MIST, GREY)),
    ]


def v1_strictEdge_0():
    img = Image.new("RGBA", (16, 16), WHITE + (255,))
    return [("Frame_Quad", img)]


def tile(color, accent, size=64, kind="dots"):
    c = Canvas(size, size, color + (255,))
    if kind == "dots":
        c.circle(size / 4, size / 4, size / 12, accent)
        c.circle(3 * size / 4, 3 * size / 4, size / 12, accent)
    elif kind == "stripes":
        for k in (-1, 0, 1):
            o = k * size
            c.poly([(o, size), (o + size / 2, 0), (o + size * 0.75, 0), (o + size / 4, size)], accent)
    return c.image()


def v1_repeat_backgrounds_0():
    return [
        ("common_sprite_bg", tile((255, 212, 65), (255, 224, 120))),
        ("listeningtest_sprite_bg", tile((212, 236, 246), (226, 243, 250))),
        ("common_Download_BG", tile(PAPER, (246, 234, 214))),
        ("Modal_Download_Meter", tile((232, 80, 70), (244, 110, 96), 32, "stripes")),
    ]


# ---- login ----------------------------------------------------------------------------------

def title_logo():
    c = Canvas(1200, 420)
    c.rrect((40, 40, 1160, 380), 60, WHITE, lighter(TEAL, 0.5), 6)
    for i, col in enumerate([YELLOW, GREEN, TEAL, CORAL]):
        c.circle(170 + i * 0, 210, 0, col)
    c.circle(190, 210, 110, TEAL)
    icon(c, "book", 190, 200, 130, WHITE)
    c.text("Lexoria", 700, 180, 150, INK, True, True)
    c.text("えいごで、まいにち、すこしずつ。", 700, 305, 52, TEAL_DARK, True)
    return c.image()


def small_logo():
    c = Canvas(360, 110)
    c.circle(55, 55, 45, TEAL)
    icon(c, "book", 55, 52, 56, WHITE)
    c.text("Lexoria", 225, 55, 60, INK, True, True)
    return c.image()


def input_box():
    c = Canvas(760, 170)
    c.rrect((0, 6, 760, 170), 28, (0, 0, 0, 30))
    c.rrect((0, 0, 760, 164), 28, WHITE, lighter(TEAL, 0.4), 4)
    return c.image()


def account_button():
    c = Canvas(1000, 190)
    c.rrect((2, 14, 998, 188), 40, darker(lighter(TEAL, 0.75), 0.85))
    c.rrect((2, 2, 998, 176), 40, lighter(TEAL, 0.75), TEAL, 4)
    return c.image()


def v1_login_0():
    return [
        ("title_logo", title_logo()),
        ("lx_logo", small_logo()),
        ("btn_back", button(320, 120, "もどる", GREY, icon_name="back")),
        ("btn_close", round_button(120, "close", INK)),
        ("btn_login", button(600, 160, "ログイン", CORAL)),
        ("btn_add_and_logout", button(600, 140, "ほかのアカウント", TEAL)),
        ("btn_add_account", button(600, 140, "アカウントをついか", TEAL)),
        ("btn_select_accout", account_button()),
        ("login_logout", badge(110, "ログ\nアウト", CORAL, WHITE, 24)),
    ]


def v1_login_strict_0():
    return [
        ("box_member_id", input_box()),
        ("txt_login_info", label_picture(1300, 90, "会員IDとパスワードを入力してログインしてください", INK, 46)),
        ("txt_member_id", label_picture(360, 90, "会員ID", INK, 52)),
        ("txt_password", label_picture(360, 90, "パスワード", INK, 52)),
        ("txt_select_account", label_picture(1100, 90, "ログインするアカウントをえらんでください", INK, 50)),
    ]


def login():
    return [
        ("btnOk", button(440, 140, "OK", GREY)),
        ("btnMypage", button(440, 140, "マイページへ", CORAL)),
        ("btn_profile", button(440, 140, "プロフィールへ", CORAL)),
        ("login_ok", button(440, 140, "OK", TEAL)),
    ]


ATLASES = [
    # (atlas name, folder under the content root, picture ending, sprites)
    ("v1_common_0", "images/v1", "atf", v1_common_0),
    ("common0", "images", "atf", common0),
    ("common1", "images", "atf", common1),
    ("v1_strictEdge_0", "images/v1", "png", v1_strictEdge_0),
    ("v1_repeat_backgrounds_0", "images/v1", "png", v1_repeat_backgrounds_0),
    ("v1_login_0", "images/v1", "atf", v1_login_0),
    ("v1_login_strict_0", "images/v1", "png", v1_login_strict_0),
    ("login", "images/qv_pela/QV_APP_0005", "atf", login),
]
