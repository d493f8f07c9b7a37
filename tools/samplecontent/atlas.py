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
        img = palette_image(img)
    img.save(buf, "PNG", optimize=True)
    return buf.getvalue()


# Palette entries kept for the see-through pixels (edges, shadows, glows); the rest go to the
# opaque ones.
SEE_THROUGH_COLOURS = 96


def palette_image(img):
    """A 256-colour copy in which every opaque pixel stays opaque. One palette for all pixels
    merges opaque colours with the soft edges around them into entries of partial alpha, and a
    white panel then lets what lies under it show through."""
    img = img.convert("RGBA")
    opaque = img.getchannel("A").point(lambda a: 255 if a == 255 else 0)
    low, high = opaque.getextrema()
    if low == high:
        return img.quantize(colors=256, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
    solid = Image.composite(img.convert("RGB"), Image.new("RGB", img.size), opaque)
    solid = solid.quantize(colors=256 - SEE_THROUGH_COLOURS, method=Image.Quantize.FASTOCTREE,
                           dither=Image.Dither.NONE)
    soft = Image.composite(Image.new("RGBA", img.size), img, opaque)
    soft = soft.quantize(colors=SEE_THROUGH_COLOURS, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
    solid_index = Image.frombytes("L", img.size, solid.tobytes())
    offset = solid_index.getextrema()[1] + 1
    solid_palette = solid.getpalette("RGB")
    soft_index = Image.frombytes("L", img.size, soft.tobytes()).point(lambda i: i + offset)
    index = Image.composite(solid_index, soft_index, opaque)
    out = Image.frombytes("P", img.size, index.tobytes())
    palette = []
    for i in range(offset):
        palette += solid_palette[3 * i:3 * i + 3] + [255]
    palette += soft.getpalette("RGBA")[:4 * SEE_THROUGH_COLOURS]
    out.putpalette(palette, rawmode="RGBA")
    return out
