#!/usr/bin/python3
"""Writes the tutorial movie's slides (slide1.png ...) into the folder given."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image  # noqa: E402

import common_art  # noqa: E402
import lesson_art  # noqa: E402
from art import PAPER  # noqa: E402


def slide(picture):
    s = Image.new("RGBA", (2208, 1242), PAPER + (255,))
    s.alpha_composite(picture, ((2208 - picture.width) // 2, (1242 - picture.height) // 2))
    return s.convert("RGB")


def main(out):
    pages = [common_art.title_logo()]
    for name, title, steps, col in lesson_art.HELP_PAGES[:2]:
        pages.append(lesson_art.help_page(title, steps, accent=col))
    for i, p in enumerate(pages):
        slide(p).save(os.path.join(out, "slide%d.png" % (i + 1)))


if __name__ == "__main__":
    main(sys.argv[1])
