"""Pictures of the lesson scenes: rehearsal, result board, listening, reading, role play, pattern
practice, word sort, writing with its keyboard, the timed speaking tasks, read-aloud and help."""
from art import (CORAL, GREEN, GREY, INK, KIND, MIST, PAPER, RED, SKY, TEAL, TEAL_DARK, WHITE, YELLOW, Canvas,
                 background, badge, button, darker, icon, label_picture, label_size, lighter, plate, readable_face,
                 round_button, stamp)
from home_art import list_button

SPEAK = KIND["speaking"]
# The numbers of steps and levels not reached: quieter than ink, still readable on mist.
OFF_INK = (94, 102, 112)


def mark(d, kind, on):
    c = Canvas(d, d)
    if kind == "radio":
        c.circle(d / 2, d / 2, d / 2 - 3, WHITE, TEAL, d / 12)
        if on:
            c.circle(d / 2, d / 2, d * 0.24, TEAL)
    else:
        c.rrect((3, 3, d - 3, d - 3), d * 0.2, TEAL if on else WHITE, TEAL, d / 12)
        if on:
            icon(c, "check", d / 2, d / 2, d * 0.72, WHITE)
    return c.image()


def speaker_picture(w, h, on):
    c = Canvas(w, h)
    col = CORAL if on else TEAL
    c.circle(w / 2, h / 2, min(w, h) * 0.38, lighter(col, 0.8) if not on else col)
    icon(c, "speaker", w / 2, h / 2, min(w, h) * 0.42, WHITE if on else col)
    return c.image()


def heading(w, h, t, color=TEAL):
    return label_picture(w, h, t, WHITE, int(h * 0.5), bg=color, radius=h / 2)


def order_mark(n):
    return badge(63, str(n), CORAL, WHITE, 34, True)


def rehearsal_v1():
    out = [
        ("btn_rehearsal_next", button(460, 140, "つぎへ", CORAL, icon_name="next")),
        ("btn_rehearsal_play", round_button(96, "play", TEAL)),
        # A bar down the row's left edge (x 0, from 8 below its top): the play button stands at x 30.
        ("important_mark", plate(12, 184, CORAL, 6, None, False)),
        ("btn_start_small", button(200, 96, "スタート", GREEN)),
    ]
    for key, t, col in (("rookie", "Rookie", GREEN), ("primary", "Primary", TEAL),
                        ("intermediate", "Intermediate", (138, 57, 145)), ("advanced", "Advanced", CORAL)):
        out.append(("rehearsal_logo_" + key, label_picture(420, 96, t, WHITE, 52, english=True, bg=col, radius=48)))
    return out


def rehearsal_v2():
    # It opens the result board's preview of the lesson's questions, before the lesson is taken.
    return [("v2_btn_to_result", button(460, 140, "問題を見る", TEAL))]


def lesson_result():
    return [
        ("btn_lesson_result_finish", button(460, 140, "おわる", CORAL)),
        ("btn_lesson_result_retry", button(460, 140, "リトライ", TEAL, icon_name="retry")),
        ("v2_btn_back_to_rehearsal", button(460, 140, "練習にもどる", TEAL, icon_name="back")),
        ("btn_result_voice", round_button(96, "speaker", TEAL)),
        ("btn_result_explanation", button(200, 90, "解説", GREEN)),
        ("label_result_correct", badge(110, "", CORAL)),
        ("label_result_misstake", badge(110, "", TEAL)),
        ("label_commentary_question", heading(260, 70, "問題")),
        ("label_commentary_explanation", heading(260, 70, "解説", GREEN)),
        ("label_commentary_entext", heading(260, 70, "英文", CORAL)),
        ("label_commentary_jptext", heading(260, 70, "日本語訳", (138, 57, 145))),
    ]


def result_marks(out):
    # The round marks: a circle for right, a cross for wrong, drawn over the plain badges.
    fixed = []
    for name, img in out:
        if name == "label_result_correct":
            c = Canvas(110, 110)
            c.circle(55, 55, 40, None, CORAL, 12)
            img = c.image()
        elif name == "label_result_misstake":
            c = Canvas(110, 110)
            icon(c, "cross_mark", 55, 55, 96, TEAL)
            img = c.image()
        fixed.append((name, img))
    return fixed


def listening(test=False):
    out = [
        ("btn_repeat", round_button(110, "retry", TEAL)),
        ("btn_ok", button(340, 130, "OK", CORAL)),
        ("btn_reset", button(300, 110, "リセット", GREY, icon_name="retry")),
        ("btn_back_once", button(300, 110, "1つもどす", GREY, icon_name="undo")),
        ("image_audio_off", speaker_picture(394, 311, False)),
        ("image_audio_on", speaker_picture(394, 311, True)),
        ("mark_check_off", mark(60, "check", False)),
        ("mark_check_on", mark(60, "check", True)),
        ("mark_radio_off", mark(60, "radio", False)),
        ("mark_radio_on", mark(60, "radio", True)),
        ("btn_part_replay", round_button(150, "play", CORAL)),
    ]
    for n in range(1, 7):
        out.append(("mark_order_%d" % n, order_mark(n)))
    return out


def level_mark(n, on):
    c = Canvas(56, 56)
    c.circle(28, 28, 25, YELLOW if on else MIST, None)
    c.text(str(n), 28, 28, 30, INK if on else OFF_INK, True, True)
    return c.image()


def card_frame(w, h, title):
    # The label cell fills the frame's left end up to a straight edge; the outline goes on last,
    # round the label too, so it runs unbroken.
    c = Canvas(w, h)
    c.rrect((2, 2, w - 2, h - 2), 24, WHITE)
    c.rrect((2, 2, 300, h - 2), 24, lighter(KIND["reading"], 0.8))
    c.poly([(260, 2), (300, 2), (300, h - 2), (260, h - 2)], lighter(KIND["reading"], 0.8))
    c.rrect((2, 2, w - 2, h - 2), 24, None, lighter(KIND["reading"], 0.4), 4)
    c.text(title, 151, h / 2, 40, KIND["reading"], True)
    return c.image()


def tab_picture(w, h, col):
    c = Canvas(w, h)
    c.rrect((2, 2, w - 2, h + 40), 30, WHITE, col, 4)
    return c.image()


def reading():
    col = KIND["reading"]
    out = [
        ("tabBase", plate(1453, 100, lighter(col, 0.85), 0, None, False)),
        # A white tab joined to the white passage pane: the label on it is drawn in dark ink.
        ("tab", tab_picture(221, 100, col)),
        ("closeBtn", round_button(110, "close", INK)),
        # The RC enlarge bar runs under the poster up to the column's dark line (x 1453).
        ("blueBase", plate(1453, 165, lighter(TEAL, 0.75), 0, None, False)),
        ("expansionBtn", button(300, 120, "拡大", TEAL, icon_name="zoom_in")),
        ("btnOK", button(340, 130, "OK", CORAL)),
        # RA: the OK base fills what the choices field (1668 wide, from y 707) leaves at its right.
        ("btnAreaBase132", plate(540, 535, lighter(col, 0.88), 0, None, False)),
        ("btnAreaBase133", plate(745, 200, lighter(col, 0.88), 0, None, False)),
        ("radio1Base", mark(40, "radio", False)),
        ("radio1On", dot(40, TEAL)),
        ("audioOff", speaker_picture(200, 180, False)),
        ("audioOn", speaker_picture(200, 180, True)),
        # Wide enough for the five speed marks, which start 500 right of the frame's centre.
        ("tableTop", card_frame(1700, 120, "語数")),
        ("tableCenter", card_frame(1700, 120, "速さ")),
        ("tableBottom", card_frame(1700, 120, "問題")),
    ]
    for n in range(1, 6):
        out.append(("level%dOn" % n, level_mark(n, True)))
        out.append(("level%dOff" % n, level_mark(n, False)))
    return out


def dot(d, color):
    c = Canvas(d, d)
    c.circle(d / 2, d / 2, d * 0.26, color)
    return c.image()


def pattern_practice():
    return [
        ("btn_hint", button(360, 130, "ヒント", YELLOW, INK, icon_name="hint")),
        ("btn_hint_down", button(360, 130, "ヒント", YELLOW, INK, state="pressed", icon_name="hint")),
        ("btn_finish", button(400, 140, "つぎへ", CORAL, icon_name="next")),
        ("btn_replay", round_button(120, "retry", TEAL)),
    ]


def strict_pattern_practice():
    c = Canvas(40, 34)
    c.poly([(20, 0), (40, 34), (0, 34)], TEAL)
    return [
        # The scores (row at y 845), their arrows (down to y 986) and the sentence (centred on y 1030,
        # from x 181, at most 1460 wide) make one figure: the numeric box, centred from y 825, holds
        # it all with a margin left of x 181; the text box is a pale band behind the sentence alone,
        # clear of the arrows' tips, so no border runs between a score and its word.
        ("pronunciation_numeric_result_box", plate(1926, 280, WHITE, 20, lighter(TEAL, 0.5), False)),
        ("pronunciation_text_result_box", plate(1890, 80, lighter(TEAL, 0.9), 16, None, False)),
        ("Mark_pttern_practice_pronunciation_arrow", c.image()),
    ]


def word_sorts():
    return [
        ("btn_previous_back", button(300, 110, "1つもどす", GREY, icon_name="undo")),
        ("btn_all_back", button(300, 110, "リセット", GREY, icon_name="retry")),
        ("btn_ok", button(340, 130, "OK", CORAL)),
        ("parts_blank_box", blank_box(260, 120)),
        ("parts_word_draggable", word_tile(414, 140)),
    ]


def blank_box(w, h):
    c = Canvas(w, h)
    c.rrect((3, 3, w - 3, h - 3), 20, lighter(YELLOW, 0.8), YELLOW, 5)
    return c.image()


def word_tile(w, h):
    c = Canvas(w, h)
    c.rrect((2, 10, w - 2, h - 2), 26, darker(lighter(TEAL, 0.7), 0.85))
    c.rrect((2, 2, w - 2, h - 10), 26, WHITE, TEAL, 4)
    return c.image()


def key(label, w=160, h=150, color=WHITE, fg=INK, english=True, size=None):
    c = Canvas(w, h)
    c.rrect((3, 10, w - 3, h - 2), 22, (190, 198, 206))
    c.rrect((3, 3, w - 3, h - 10), 22, color, (210, 216, 222), 2)
    c.text(label, w / 2, (h - 8) / 2, size or 72, fg, True, english, maxw=w - 20)
    return c.image()


def writing():
    col = KIND["writing"]
    out = [
        ("btnAreaBase", plate(64, 200, lighter(col, 0.85), 0, None, False)),
        ("btnOK", button(340, 130, "OK", CORAL)),
        ("btnAllClear", button(300, 110, "リセット", GREY, icon_name="retry")),
        ("btnBack", button(300, 110, "1つもどす", GREY, icon_name="undo")),
        # Square like the white button it lies on: no white corner shows around it.
        ("radioBaseOn", plate(132, 132, WHITE, 0, lighter(TEAL, 0.4), False)),
        ("radio1Base", mark(60, "radio", False)),
        ("radio1On", dot(60, TEAL)),
        ("btn_next", button(360, 120, "ギブアップ", GREY)),
        ("answer", heading(240, 76, "こたえ", CORAL)),
        ("partNoBase", label_picture(300, 76, "", WHITE, bg=col, radius=38)),
        ("sentenceBase", plate(1908, 76, lighter(col, 0.8), 38, None, False)),
    ]
    # A step picture stands for its step in either writing track (steps 1 to 3 of the first and
    # of the second), on every part of the lesson: it names the step, not one part's task.
    for i, t in enumerate(["ステップ1", "ステップ2", "ステップ3"]):
        c = Canvas(760, 76)
        on = readable_face(col, WHITE, 34)
        for k in range(3):
            x = 40 + k * 200
            c.circle(x + 30, 38, 30, on if k == i else MIST)
            c.text(str(k + 1), x + 30, 38, 34, WHITE if k == i else OFF_INK, True, True)
            if k < 2:
                c.line([(x + 66, 38), (x + 194, 38)], MIST, 6)
        # The step's name ends before the directive line, which starts at x 700.
        c.text(t, 600, 38, 32, on, True, maxw=150)
        out.append(("processStep%d" % (i + 1), c.image()))
    for ch in "ABCDEFGHIJKLMNOPQRSTUVWXYZ":
        out.append(("L_" + ch, key(ch.lower())))
        out.append(("U_" + ch, key(ch)))
    for d in range(10):
        out.append((str(d), key(str(d))))
    for name, t in (("key_colon", ":"), ("key_comma", ","), ("key_exclamation", "!"), ("key_hyphen", "-"),
                    ("key_period", "."), ("key_question", "?"), ("key_single_quote", "'")):
        out.append((name, key(t)))
    out.append(("key_space", key("space", 330, 150, WHITE, INK, True, 54)))
    out.append(("SwitchToUpper", key("ABC", 160, 150, lighter(TEAL, 0.7), TEAL_DARK, True, 46)))
    out.append(("SwitchToLower", key("abc", 160, 150, lighter(TEAL, 0.7), TEAL_DARK, True, 46)))
    return out


def speaking_background(w, h):
    return background(w, h, lighter(SPEAK, 0.9), PAPER)


def rec_button(d, icon_name, color):
    return round_button(d, icon_name, color)


def timed_tasks():
    col = SPEAK
    return [
        ("bg-1_n228_n231_n232_n229_n233_n235", speaking_background(200, 200)),
        ("bg-2_n229_n233_n235", background(2208, 149, darker(col, 0.9), col)),
        ("btn_retry_base", plate(260, 260, lighter(col, 0.85), 130, None, False)),
        ("btn_user_voice_base", plate(260, 260, lighter(col, 0.85), 130, None, False)),
        ("btn_rec_off_txt", label_picture(220, 60, "ろくおん", INK, 38)),
        ("btn_rec_stop_on_txt", label_picture(220, 60, "とめる", INK, 38)),
        ("btn_play_off_txt", label_picture(220, 60, "きく", INK, 38)),
        ("btn_play_stop_on_txt", label_picture(220, 60, "とめる", INK, 38)),
        ("btn_retry_on", round_button(200, "retry", TEAL, label="やりなおす")),
        ("btn_rec_stop_on", round_button(200, "stop", CORAL)),
        ("btn_play_on", round_button(200, "play", GREEN)),
        ("btn_close_n227_n235", round_button(128, "close", INK)),
        ("btn_help_n227_n235", round_button(128, "help", TEAL)),
        ("timer_icon", timer_plate()),
        ("timer_base", plate(50, 500, WHITE, 25, lighter(SPEAK, 0.4), False)),
        ("timer_co", plate(50, 500, YELLOW, 25, None, False)),
        ("btn_zoom", round_button(120, "zoom_in", TEAL)),
        ("btn_zoom_close", round_button(120, "zoom_out", TEAL)),
        ("btn_question_play_n227_n230", round_button(120, "play", TEAL)),
        ("btn_question_stop_n227_n230", round_button(120, "stop", CORAL)),
        ("base_n514", plate(1400, 760, WHITE, 50, lighter(col, 0.5))),
        ("btn_end_hatsuon_lesson", button(460, 140, "やめる", GREY)),
        ("btn_start_hatsuon_lesson", button(460, 140, "はじめる", CORAL)),
        ("hint_base", wide_band(200, 76, lighter(YELLOW, 0.6))),
        ("info_base", wide_band(200, 76, lighter(TEAL, 0.8))),
        ("ui_speaking_base", plate(2208, 220, lighter(col, 0.75), 0, None, False)),
        ("ui_speaking_m_q", plate(1669, 40, TEAL, 20, None, False)),
        ("ui_speaking_m_r", plate(20, 40, TEAL_DARK, 10, None, False)),
        ("ui_speaking_btn_base", plate(240, 240, WHITE, 120, lighter(col, 0.5), False)),
        ("btn_user_voice_s_base", plate(220, 220, lighter(col, 0.9), 110, None, False)),
        ("btn_user_voice_n227_n230", round_button(200, "mic", col)),
        ("result_t_question", heading(260, 70, "問題", col)),
        ("result_t_comment", heading(260, 70, "解説", GREEN)),
        ("result_t_eng", heading(260, 70, "英文", CORAL)),
        ("result_t_ip", heading(260, 70, "日本語訳", (138, 57, 145))),
        ("btn_play_on_hatsuon_result", round_button(110, "play", GREEN)),
        ("btn_play_stop_on_hatsuon_result", round_button(110, "stop", CORAL)),
        ("btn_sound_play_on_hatsuon_result", round_button(120, "speaker", TEAL)),
        ("btn_sound_stop_on_hatsuon_result", round_button(120, "stop", CORAL)),
        ("icon_retry", badge(70, "R", TEAL, WHITE, 34, True)),
        ("sound_indi_base_co", seek_track(MIST)),
        ("sound_indi_co", seek_track(TEAL)),
        ("sound_indi_grip", cursor44()),
    ]


def wide_band(w, h, color):
    """A bar the displays widen to the whole view: square ends and only level lines, so that
    widening leaves it as drawn; a darker line along its foot parts it from the bar below."""
    c = Canvas(w, h)
    c.rrect((0, 0, w, h), 0, color)
    c.rrect((0, h - 3, w, h), 0, darker(color, 0.9))
    return c.image()


def seek_track(color):
    """A seek bar's track or played part, a three-slice picture (2, 2, the rest) that the bar sets
    17 above the line of its 44-high cursor: the track is drawn level with the cursor's middle,
    its left end under the cursor at the start, its right end rounded in the last slice."""
    w, h, bar = 40, 44, 14
    c = Canvas(w, h)
    top = (h - bar) / 2
    c.rrect((2, top, w, top + bar), bar / 2, color)
    c.rrect((2, top, w / 2, top + bar), 0, color)
    return c.image()


def cursor44():
    c = Canvas(44, 44)
    c.circle(22, 22, 20, WHITE, TEAL, 4)
    return c.image()


def timer_plate():
    c = Canvas(90, 90)
    c.circle(45, 45, 42, TEAL)
    icon(c, "clock", 45, 45, 62, WHITE)
    return c.image()


def n236():
    col = SPEAK
    b = background(2208, 1242, lighter(col, 0.9), PAPER, band=col, band_h=149)
    return [
        ("btn_rec_on", round_button(200, "record", CORAL)),
        ("btn_ok", button(340, 130, "OK", CORAL)),
        ("progress_off", step_box(50, 50, darker(col, 0.8))),
        ("progress_on", step_box(50, 50, YELLOW)),
        ("progress_btn_off_n236", part_tab(370, 120, darker(col, 0.85), darker(col, 0.7))),
        ("progress_btn_on_n236", part_tab(370, 120, darker(col, 0.6), YELLOW)),
        ("shadow", background(64, 16, (150, 150, 150), (240, 240, 240))),
        ("bg-1_n236", b.crop((0, 0, 1300, 1242))),
        ("bg-2_n236", b.crop((347, 0, 2208, 1242))),
        ("btn_close_n236", round_button(128, "close", INK)),
        ("btn_help_n236", round_button(128, "help", TEAL)),
    ]


def step_box(w, h, color):
    """A box of the part strip, which the strip widens up to six times by the number of parts:
    barely rounded, so that its corners stay small when widened, and inset from its picture's
    sides, so that the first box stands clear of the view's left edge."""
    c = Canvas(w, h)
    c.rrect((5, 0, w - 5, h), 6, color)
    return c.image()


def part_tab(w, h, color, foot):
    """A part button of a result board, widened to share the board's width among its parts (up
    to five times): a flat tab with square ends and a bar along its foot (yellow on the chosen
    part), nothing that widening would distort."""
    c = Canvas(w, h)
    c.rrect((0, 0, w, h), 0, color)
    c.rrect((0, h - 10, w, h), 0, foot)
    return c.image()


def read_aloud():
    col = SPEAK
    return [
        ("bg-1_n223_n224_n225_n226", read_aloud_background(col)),
        ("bg-2_n226", read_aloud_band(2208, col)),
        ("bg-2_n225", read_aloud_band(2208 - 76, col)),
        ("btn_scope_base", plate(420, 130, lighter(col, 0.85), 65, None, False)),
        ("btn_scope_off", round_button(110, "zoom_in", TEAL)),
        ("btn_scope_down", round_button(110, "zoom_out", CORAL)),
        ("btn_scope_txt_off", label_picture(240, 60, "ポイント", INK, 36)),
        ("btn_scope_txt_on", label_picture(240, 60, "もとにもどす", INK, 36)),
        ("btn_close_reading_aloud", round_button(128, "close", INK)),
        ("btn_help_reading_aloud", round_button(128, "help", TEAL)),
        ("btn_back", button(320, 120, "もどる", GREY, icon_name="back")),
        ("base", pull_down_tab(1500, 175, 1246, 460)),
        ("btn_check", button(400, 120, "チェック", TEAL, icon_name="check")),
        ("btn_sound_play_on_n224", round_button(200, "speaker", TEAL)),
        ("btn_sound_play_on_txt_n224", label_picture(240, 60, "お手本", INK, 38)),
        ("btn_sound_stop_on_n224", round_button(200, "stop", CORAL)),
        ("btn_sound_stop_on_txt_n224", label_picture(240, 60, "とめる", INK, 38)),
        ("btn_rec_on_txt_n224", label_picture(240, 60, "ろくおん", INK, 38)),
        ("btn_rec_stop_on_n224", round_button(200, "stop", CORAL)),
        ("btn_rec_stop_on_txt_n224", label_picture(240, 60, "とめる", INK, 38)),
        ("btn_play_on_n224", round_button(200, "play", GREEN)),
        ("btn_play_on_txt_n224", label_picture(240, 60, "きく", INK, 38)),
        ("btn_play_stop_on_txt_n224", label_picture(240, 60, "とめる", INK, 38)),
        ("btn_retry_on_226", round_button(140, "retry", TEAL)),
        ("btn_retry_base_n224", plate(180, 180, lighter(col, 0.85), 90, None, False)),
        ("btn_sound_play_base", plate(470, 220, lighter(col, 0.88), 60, None, False)),
        ("btn_txt_obj_n224", icon_arrow()),
        ("btn_sound_play_on_n226", round_button(120, "speaker", TEAL)),
        ("btn_sound_stop_on_n226", round_button(120, "stop", CORAL)),
        ("btn_rec_on_n226", round_button(120, "record", CORAL)),
        ("btn_play_on_n226", round_button(120, "play", GREEN)),
        ("btn_play_stop_on_n226", round_button(120, "stop", CORAL)),
        ("kotsu_icons_ok", label_picture(140, 64, "OK", WHITE, 40, english=True, bg=GREEN, radius=32)),
        ("kotsu_icons_ng", label_picture(140, 64, "NG", WHITE, 40, english=True, bg=CORAL, radius=32)),
        ("icons_try_n515", badge(120, "TRY", CORAL, WHITE, 36, True)),
    ]


def read_aloud_band(w, col):
    """The top bar of the read-aloud displays, a level gradient: the check-up display sets its
    own from x 76 to the view's right edge, where it meets the bar of the background below."""
    return background(w, 149, darker(col, 0.9), col)


def read_aloud_background(col):
    """The read-aloud background, widened to the drawn area: narrow, as every row is level, and
    as high as the view, so that the top bar it carries stays 149 high. The bar is the
    displays' own and shows where the check-up display's bar leaves the view's left edge."""
    img = speaking_background(276, 1242)
    img.paste(read_aloud_band(276, col), (0, 0))
    return img


def pull_down_tab(w, h, cx, tab_w):
    """The lower edge of the pull-down panel: transparent but for the tab that carries its button.
    White without an outline, as the panel's sheet above it, so that the tab hangs from the sheet
    without a seam; a soft shadow under its foot parts it from a pale ground."""
    c = Canvas(w, h)
    c.rrect((cx - tab_w / 2, -48, cx + tab_w / 2, h), 48, (0, 0, 0, 40))
    c.rrect((cx - tab_w / 2, -48, cx + tab_w / 2, h - 6), 48, WHITE)
    return c.image()


def icon_arrow():
    c = Canvas(120, 120)
    icon(c, "next", 60, 60, 90, lighter(SPEAK, 0.3))
    return c.image()


def help_page(title, steps, w=1988, h=930, accent=TEAL):
    """A whole how-to-use page: title, then numbered step cards with an icon and a short text."""
    c = Canvas(w, h)
    band = readable_face(accent, WHITE, label_size("つかいかた  " + title, 64, True, False, w - 120))
    number = readable_face(CORAL, WHITE, 50)
    c.rrect((0, 0, w, h), 44, WHITE, lighter(accent, 0.45), 6)
    c.rrect((0, 0, w, 150), 44, band)
    c.rrect((0, 100, w, 150), 0, band)
    c.text("つかいかた  " + title, w / 2, 75, 64, WHITE, True, maxw=w - 120)
    n = len(steps)
    gap = 50
    cw = (w - 120 - gap * (n - 1)) / n
    # The cards are laid out for a page 930 high; a lower page (the lessons' help, 740) shrinks
    # them under the title band, so that every card keeps its text inside.
    k = min(1.0, (h - 150) / 780)

    def y(v):
        return 150 + (v - 150) * k
    for i, (icon_name, head, text) in enumerate(steps):
        x = 60 + i * (cw + gap)
        c.rrect((x, y(200), x + cw, h - 60), 36, lighter(accent, 0.9), lighter(accent, 0.6), 3)
        c.circle(x + 70, y(270), 44, number)
        c.text(str(i + 1), x + 70, y(270), 50, WHITE, True, True)
        c.circle(x + cw / 2, y(430), 110 * k, WHITE, lighter(accent, 0.5), 4)
        icon(c, icon_name, x + cw / 2, y(430), 130 * k, accent)
        c.text(head, x + cw / 2, y(600), 52, INK, True, maxw=cw - 40)
        c.text(text, x + cw / 2, y(720), 38, INK, False, maxw=cw - 50)
        if i < n - 1:
            icon(c, "next", x + cw + gap / 2, y(430), 40, lighter(accent, 0.3))
    return c.image()


HELP_PAGES = [
    # atlas, title, steps, colour
    ("how_to_use_top", "ホーム", [("book", "えらぶ", "やりたい学習を\nタップします"),
                                ("star", "取り組む", "レッスンに\nチャレンジ"),
                                ("record_book", "ふりかえる", "きろくで成長を\nたしかめよう")], TEAL),
    ("how_to_use_reading", "リーディング", [("book", "読む", "英文を読みます"), ("check", "答える", "問題に答えます"),
                                          ("star", "たしかめる", "結果と解説を\n見ましょう")], KIND["reading"]),
    ("about_writinga", "ライティング", [("abc", "単語", "単語をつづります"), ("check", "えらぶ", "絵や文を\nえらびます"),
                                      ("pencil", "作文", "文を書きます")], KIND["writing"]),
    ("about_writingb", "ライティング", [("book", "読む", "お題を読みます"), ("pencil", "書く", "自分の文を\n書きます"),
                                      ("check", "見なおす", "お手本と\nくらべます")], KIND["writing"]),
    ("how_to_use_goi", "語彙・文法", [("abc", "レベル", "レベルを\nえらびます"), ("star", "ステージ", "ステージを\n進めます"),
                                    ("check", "クリア", "全部クリアを\nめざそう")], KIND["vocabulary"]),
    ("how_to_use_listening", "リスニング", [("headphones", "聞く", "英語を聞きます"), ("check", "えらぶ", "答えを\nえらびます"),
                                          ("star", "たしかめる", "解説を\n見ましょう")], KIND["listening"]),
    ("how_to_use_speaking", "スピーキング", [("speaker", "聞く", "お手本を聞きます"), ("mic", "話す", "マイクに向かって\n話します"),
                                           ("star", "たしかめる", "評価を\n見ましょう")], KIND["speaking"]),
    ("how_to_use_reading_a", "短い文", [("book", "読む", "英文を読みます"), ("check", "えらぶ", "答えを\nえらびます"),
                                      ("star", "OK", "OKで決定")], KIND["reading"]),
    ("how_to_use_reading_b", "メール", [("book", "読む", "タブで英文と\n問題を切りかえ"), ("check", "えらぶ", "答えを\nえらびます"),
                                      ("star", "OK", "OKで決定")], KIND["reading"]),
    ("how_to_use_reading_c", "ポスター", [("zoom_in", "拡大", "絵を大きく\nして読みます"), ("check", "えらぶ", "答えを\nえらびます"),
                                        ("star", "OK", "OKで決定")], KIND["reading"]),
    ("how_to_use_writinga-1", "単語を書こう", [("abc", "キーボード", "文字をタップ"), ("check", "正しい文字", "正しいと\n次へ進みます"),
                                           ("star", "ギブアップ", "答えが\n表示されます")], KIND["writing"]),
    ("how_to_use_writinga-2", "えらんで書こう", [("check", "えらぶ", "絵や文を\nえらびます"),
                                             ("abc", "キーボード", "単語を\nつづります"),
                                             ("star", "OK", "OKで決定")], KIND["writing"]),
    ("how_to_use_writinga-3", "文を書こう", [("pencil", "書く", "キーボードで\n文を書きます"), ("check", "たしかめる", "お手本と\nくらべます"),
                                          ("star", "OK", "OKで決定")], KIND["writing"]),
    ("how_to_use_writingb-1", "質問に答えよう", [("book", "読む", "質問を読みます"), ("pencil", "書く", "答えを書きます"),
                                              ("check", "見なおす", "解答例と\nくらべます")], KIND["writing"]),
    ("how_to_use_writingb-summary", "まとめて書こう", [("book", "読む", "お題を読みます"), ("pencil", "書く", "まとまった\n文を書きます"),
                                                   ("check", "見なおす", "解答例と\nくらべます")], KIND["writing"]),
    ("how_to_use_part_top_sa", "音読", [("speaker", "聞く", "お手本を\n聞きます"), ("mic", "読む", "声に出して\n読みます"),
                                      ("star", "たしかめる", "コツを\nたしかめます")], SPEAK),
    ("how_to_use_part_top_sb", "応答", [("speaker", "聞く", "質問を聞きます"), ("mic", "答える", "時間内に\n答えます"),
                                      ("star", "たしかめる", "解答例を\n聞きます")], SPEAK),
    ("how_to_use_part_top_sc", "アナウンス", [("book", "準備", "メモを見て\n準備します"), ("mic", "伝える", "時間内に\n話します"),
                                           ("star", "たしかめる", "解答例を\n聞きます")], SPEAK),
    ("how_to_use_part_top_sd", "説明", [("zoom_in", "見る", "絵をよく\n見ます"), ("mic", "説明する", "時間内に\n話します"),
                                      ("star", "たしかめる", "解答例を\n聞きます")], SPEAK),
    ("how_to_use_short_term_speaking_top", "スピーキング", [("book", "パート", "パートを\nえらびます"),
                                                         ("mic", "話す", "レッスンに\nチャレンジ"),
                                                         ("fire", "自信", "自信マークを\nめざそう")], SPEAK),
]


def help_atlases():
    out = []
    for name, title, steps, col in HELP_PAGES:
        def make(title=title, steps=steps, col=col, name=name):
            sprites = [("how_to_use", help_page(title, steps, accent=col))]
            if name == "how_to_use_writingb-summary":
                sprites.append(("how_to_use_summary", help_page("まとめの書き方", [
                    ("book", "読む", "お題の英文を\n読みます"), ("pencil", "並べる", "文を正しい\n順に並べます"),
                    ("check", "見なおす", "解答例と\nくらべます")], accent=col)))
            return sprites
        out.append((name, "images/qv_pela/QV_APP_0039", "atf", make))
    return out


LESSON_HELP = [
    ("RP_BG", "ロールプレイ", [("speaker", "聞く", "会話を聞きます"), ("mic", "話す", "自分の番で\n話します"),
                             ("star", "評価", "評価を見ます")], SPEAK),
    ("PP_BG", "パターン練習", [("speaker", "聞く", "お手本を聞きます"), ("mic", "言いかえ", "文を言いかえて\n話します"),
                             ("hint", "ヒント", "こまったら\nヒント")], SPEAK),
    ("FI_BG", "並べかえ", [("speaker", "聞く", "英文を聞きます"), ("undo", "並べる", "ことばを\nうめます"),
                         ("check", "OK", "OKで決定")], KIND["grammar"]),
    ("LRI_BG", "絵と音声", [("zoom_in", "見る", "絵を見ます"), ("headphones", "聞く", "英語を聞きます"),
                         ("check", "えらぶ", "答えを\nえらびます")], KIND["listening"]),
    ("LRL_BG", "リスニング", [("headphones", "聞く", "英語を聞きます"), ("check", "えらぶ", "答えを\nえらびます"),
                           ("star", "解説", "結果と解説を\n見ます")], KIND["listening"]),
    ("LRT_BG", "英文と音声", [("book", "読む", "英文を読みます"), ("headphones", "聞く", "英語を聞きます"),
                           ("check", "えらぶ", "答えを\nえらびます")], KIND["listening"]),
    ("ACZZ_BG", "確認テスト", [("headphones", "聞く", "問題を聞きます"), ("check", "答える", "答えを\nえらびます"),
                            ("star", "結果", "点数を\nたしかめます")], TEAL),
]


def lesson_help_atlases():
    pages = {name: (lambda t=title, s=steps, c=col: help_page(t, s, 1800, 740, c)) for name, title, steps, col in LESSON_HELP}
    # The bar sets its own "つかいかた" beside this label, so the label names the page in English.
    title = label_picture(400, 100, "HOW TO USE", (70, 96, 24), 46, english=True, bg=WHITE, radius=50)
    groups = [["RP_BG", "PP_BG"], ["FI_BG", "LRI_BG", "LRL_BG"], ["LRT_BG", "ACZZ_BG"]]
    out = []
    for i, names in enumerate(groups):
        def make(names=names, i=i):
            sprites = [(n, pages[n]()) for n in names]
            if i == 0:
                sprites.append(("label_help_dialog_title", title))
            return sprites
        out.append(("v1_help_dialog_%d" % i, "images/v1.1", "atf", make))
    return out


def atlases():
    q = "images/qv_pela/"
    return [
        ("v1_rehearsal_screen_0", "images/v1", "atf", rehearsal_v1),
        ("v2_rehearsal_screen_0", "images/v2", "atf", rehearsal_v2),
        ("v1_lesson_result_0", "images/v1", "atf", lambda: result_marks(lesson_result())),
        ("v1_listening_0", "images/v1", "atf", listening),
        ("v1_listening_test_0", "images/v1", "atf", lambda: listening(True)),
        ("reading", q + "RE", "atf", reading),
        ("v1_roleplay_0", "images/v1", "atf", lambda: [("btn_retry", round_button(130, "retry", TEAL))]),
        ("v1_pattern_practice_0", "images/v1", "atf", pattern_practice),
        ("strict_edge_pattern_practice_0", "images", "png", strict_pattern_practice),
        ("v1_word_sorts_0", "images/v1", "atf", word_sorts),
        ("writing", q + "WR", "atf", writing),
        ("QV_APP_N227_N235", q + "QV_APP_N227_N235", "atf", timed_tasks),
        ("QV_APP_N236", q + "QV_APP_N236", "atf", n236),
        ("QV_APP_N223_N226", q + "QV_APP_N223_N226", "atf", read_aloud),
    ] + lesson_help_atlases() + help_atlases()
