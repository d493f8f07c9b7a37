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
        extrude(sheet, img, x, y)
        sheet.paste(img, (x, y))
        lines.append('  <SubTexture name=%s x="%d" y="%d" width="%d" height="%d"/>'
                     % (quoteattr(name), x, y, img.width, img.height))
    lines.append("</TextureAtlas>")
    return sheet, "\n".join(lines) + "\n"


def extrude(sheet, img, x, y):
    """Repeats a sprite's outermost pixels one pixel out into the padding around it. A sprite drawn
    scaled with smooth filtering reads a little past its edge: without this it would blend its
    edge with the transparent padding and show a faint seam where two pictures meet."""
    w, h = img.size
    sheet.paste(img.crop((0, 0, w, 1)), (x, y - 1))
    sheet.paste(img.crop((0, h - 1, w, h)), (x, y + h))
    sheet.paste(img.crop((0, 0, 1, h)), (x - 1, y))
    sheet.paste(img.crop((w - 1, 0, w, h)), (x + w, y))
    for cx, cy, px, py in ((0, 0, -1, -1), (w - 1, 0, w, -1), (0, h - 1, -1, h), (w - 1, h - 1, w, h)):
        sheet.putpixel((x + px, y + py), img.getpixel((cx, cy)))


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
    white panel then lets what lies under it show through. The opaque colours are cut by median
    (the octree spends few entries on a pale background's gradient and leaves it in bands)."""
    img = img.convert("RGBA")
    opaque = img.getchannel("A").point(lambda a: 255 if a == 255 else 0)
    low, high = opaque.getextrema()
    solid_colours = 0 if high == 0 else 256 if low == 255 else 256 - SEE_THROUGH_COLOURS
    index, palette = None, []
    if solid_colours:
        solid = Image.composite(img.convert("RGB"), Image.new("RGB", img.size), opaque)
        solid = solid.quantize(colors=solid_colours, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
        index = Image.frombytes("L", img.size, solid.tobytes())
        used = index.getextrema()[1] + 1
        rgb = solid.getpalette("RGB")
        for i in range(used):
            palette += rgb[3 * i:3 * i + 3] + [255]
    if solid_colours < 256:
        soft = Image.composite(Image.new("RGBA", img.size), img, opaque)
        soft = soft.quantize(colors=256 - solid_colours, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
        offset = len(palette) // 4
        soft_index = Image.frombytes("L", img.size, soft.tobytes()).point(lambda i: i + offset)
        index = soft_index if index is None else Image.composite(index, soft_index, opaque)
        palette += soft.getpalette("RGBA")[:4 * (256 - offset)]
    out = Image.frombytes("P", img.size, index.tobytes())
    out.putpalette(palette, rawmode="RGBA")
    return out
