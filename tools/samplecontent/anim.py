#!/usr/bin/python3
"""Makes one packaged animation of the media bench (the .lxanim format of the overlay players):
frames drawn by ffmpeg's test sources, a timeline, and for the "voice" kind a sound spoken by
espeak-ng. Usage: anim.py <out.lxanim> voice|timeline|holds|plain"""
import json
import os
import subprocess
import sys
import tempfile
import zipfile

KINDS = {
    # kind: (ffmpeg source, frames, width, height, frame rate, hold)
    "voice": ("testsrc2=s=160x120:r=8", 8, 240, 180, 8, 1),
    "timeline": ("cellauto=s=160x120:r=8:rule=110:scroll=1:start_full=0", 8, 180, 135, 8, 1),
    "holds": ("life=s=160x120:r=8:mold=10:ratio=0.3:death_color=#203040:life_color=#ffcc33", 8, 180, 135, 8, 2),
    "plain": ("testsrc=s=160x120:r=4", 4, 240, 180, 4, 1),
}


def main(out, kind):
    source, count, width, height, rate, hold = KINDS[kind]
    with tempfile.TemporaryDirectory() as t:
        subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source,
                        "-frames:v", str(count), os.path.join(t, "f-%d.png")], check=True)
        timeline = {"format": "lexoria-animation", "version": 1, "width": width, "height": height,
                    "frameRate": rate,
                    "frames": [dict({"picture": "frames/f-%d.png" % i}, **({"hold": hold} if hold > 1 else {}))
                               for i in range(1, count + 1)]}
        if kind == "voice":
            wav = os.path.join(t, "v.wav")
            subprocess.run(["espeak-ng", "-v", "en-us", "-s", "150", "-w", wav,
                            "Hello! Let's practise English together."], check=True)
            subprocess.run(["lame", "--quiet", "-m", "m", "-b", "32", "--resample", "22.05", wav,
                            os.path.join(t, "sound.mp3")], check=True)
            timeline["sound"] = "sound.mp3"
        os.makedirs(os.path.dirname(out), exist_ok=True)
        with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("timeline.json", json.dumps(timeline, indent=1))
            for i in range(1, count + 1):
                z.write(os.path.join(t, "f-%d.png" % i), "frames/f-%d.png" % i)
            if kind == "voice":
                z.write(os.path.join(t, "sound.mp3"), "sound.mp3")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
