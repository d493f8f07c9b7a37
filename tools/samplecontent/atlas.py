"""Texture atlases: sprites packed on shelves into one picture plus its XML description."""
import io
from xml.sax.saxutils import quoteattr

from PIL import Image

PAD = 2


def pack(sprites, max_width=2048):
    """Shelf packing, tallest first (ties by name), so the layout never depends on dict order."""
    order = sorted(sprites, key=lambda s: (-s[1].height, s[0]))
    width = max([max_width] + [img.width + 2 * PAD for _, img in order])
    x = y = shelf = 0
    places = {}
    for name, img in order:
        if x + img.width + PAD > width:
            x, y, shelf = 0, y + shelf, 0
        places[name] = (x + PAD, y + PAD)
        x += img.width + PAD
        shelf = max(shelf, img.height + PAD)
    height = y + shelf + PAD
    used = max(px + img.width for (name, img) in order for px in [places[name][0]]) + PAD
    return places, min(width, used), height


def build(atlas_name, image_path, sprites, max_width=2048):
    """Returns (picture, xml text). `sprites` is a list of (name, PIL image)."""
    names = [n for n, _ in sprites]
    if len(set(names)) != len(names):
        raise ValueError("duplicate sprite in " + atlas_name)
    places, w, h = pack(sprites, max_width)
    sheet = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<TextureAtlas imagePath=%s>" % quoteattr(image_path)]
    for name, img in sorted(sprites, key=lambda s: s[0]):
        x, y = places[name]
        sheet.paste(img, (x, y))
        lines.append('  <SubTexture name=%s x="%d" y="%d" width="%d" height="%d"/>'
                     % (quoteattr(name), x, y, img.width, img.height))
    lines.append("</TextureAtlas>")
    return sheet, "\n".join(lines) + "\n"


def png_bytes(img, quantize=True):
    """PNG bytes; flat art is reduced to a 256-colour palette with alpha to keep files small."""
    buf = io.BytesIO()
    if quantize:
        img = img.quantize(colors=256, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
    img.save(buf, "PNG", optimize=True)
    return buf.getvalue()
