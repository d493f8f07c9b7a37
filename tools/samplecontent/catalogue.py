"""What the sample content holds: atlases, plain pictures, documents and media, by content path."""
import common_art

CONTENT_ROOT = "Lexoria-QV-resources/contents_root"
CONFIG_ROOT = "Lexoria-QV-resources/qv_dev/conf"
# Content paths that also ship in the application package.
PACKAGE_COPIES = ["images/common0.atf", "images/common0.xml"]

# Atlases whose art has soft gradients keep full colour; flat art is reduced to a palette.
FULL_COLOUR = set()


def atlases():
    out = []
    for module in (common_art,):
        for name, folder, ext, make in module.ATLASES:
            out.append((name, folder, ext, make, name not in FULL_COLOUR))
    return out


def pictures():
    return []


def documents():
    return []


def media():
    return []
