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
        out += [(rel, make, True) for rel, make, _ in lesson.pictures]
    return out


def documents():
    out = [(lesson.dir + "/data.json", doc) for lesson, doc in sample_lessons()]
    folders = [rel for rel, _ in out]
    if len(set(folders)) != len(folders):
        raise SystemExit("two sample lessons share a folder: " + ", ".join(sorted({f for f in folders if folders.count(f) > 1})))
    return out


def picture_entries():
    """Every lesson picture with the picture table's entry it shows."""
    return [(rel, entry) for lesson, _ in sample_lessons() for rel, _, entry in lesson.pictures]


def media():
    out = []
    for lesson, _ in sample_lessons():
        out += [(rel, speaker, text) for rel, text, speaker in lesson.voices]
    out.append(("movies/qv_initialTutorialMovie.flv", "movie",
                "Welcome to Lexoria. Choose a lesson on the home screen. Listen, read, write and speak. "
                "Check your record and keep going, a little every day."))
    return out + bench_art.MEDIA
