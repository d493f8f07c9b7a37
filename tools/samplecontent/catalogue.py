"""What the sample content holds: atlases, plain pictures, documents and media, by content path."""
import bench_art
import common_art
import home_art
import lesson_art
import lessons

_LESSONS = None


def sample_lessons():
    global _LESSONS
    if _LESSONS is None:
        _LESSONS = lessons.all_lessons()
    return _LESSONS

CONTENT_ROOT = "Lexoria-QV-resources/contents_root"
CONFIG_ROOT = "Lexoria-QV-resources/qv_dev/conf"
# Content paths that also ship in the application package.
PACKAGE_COPIES = ["images/common0.atf", "images/common0.xml"]

# Atlases whose art has soft gradients keep full colour; flat art is reduced to a palette.
FULL_COLOUR = set()


def atlases():
    out = []
    for name, folder, ext, make in common_art.ATLASES + home_art.atlases() + lesson_art.atlases() + bench_art.atlases():
        out.append((name, folder, ext, make, name not in FULL_COLOUR))
    return out


def pictures():
    out = [(rel, make, True) for rel, make in home_art.pictures() + bench_art.pictures()]
    for lesson, _ in sample_lessons():
        out += [(rel, make, True) for rel, make in lesson.pictures]
    return out


def documents():
    return [(lesson.dir + "/data.json", doc) for lesson, doc in sample_lessons()]


def media():
    out = []
    for lesson, _ in sample_lessons():
        out += [(rel, "voice", text) for rel, text in lesson.voices]
    out.append(("movies/qv_initialTutorialMovie.flv", "movie",
                "Welcome to Lexoria. Choose a lesson on the home screen. Listen, read, write and speak. "
                "Check your record and keep going, a little every day."))
    return out + bench_art.MEDIA
