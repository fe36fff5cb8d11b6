"""The test clip the simulated cameras stream.

A camera's live stream is a short pre-encoded H.264 clip played in a loop, so
that serving many cameras costs no encoding.  The clip is made once with
ffmpeg and cached in the media folder:

* "camsim-640x360-25fps-5s.mp4": H.264 constrained baseline, 640x360, 25
  frames per second, 5 seconds, one key frame per second, no B-frames; the
  picture is ffmpeg's test pattern with the running time written on it;
* "camsim-640x360-25fps-5s.h264": the same stream as an Annex-B byte stream
  (start codes, parameter sets before every key frame), which the RTSP
  service cuts into access units and feeds to its payloader.

Both files are written under a temporary name and renamed into place, so
several processes may ask for the clip at the same time.
"""

import os
import shutil
import subprocess
import tempfile

WIDTH, HEIGHT, FPS, SECONDS = 640, 360, 25, 5
_BASE = "camsim-%dx%d-%dfps-%ds" % (WIDTH, HEIGHT, FPS, SECONDS)
_FONTS = (
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
)


def _ffmpeg():
    for path in ("/usr/bin/ffmpeg", shutil.which("ffmpeg")):
        if path and os.access(path, os.X_OK):
            return path
    raise RuntimeError("ffmpeg is not installed")


def _run(args):
    result = subprocess.run(args, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=120)
    if result.returncode != 0:
        raise RuntimeError("ffmpeg failed: %s" %
                           result.stderr.decode("utf-8", "replace")[-2000:])


def _make(media_dir, name, build):
    """Makes media_dir/name with build(tmp_path) unless it already exists."""
    path = os.path.join(media_dir, name)
    if os.path.isfile(path) and os.path.getsize(path) > 0:
        return path
    os.makedirs(media_dir, exist_ok=True)
    fd, tmp = tempfile.mkstemp(prefix=".tmp-", suffix=os.path.splitext(name)[1],
                               dir=media_dir)
    os.close(fd)
    try:
        build(tmp)
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    finally:
        if os.path.exists(tmp):
            os.unlink(tmp)
    return path


def ensure_clip(media_dir):
    """Path of the MP4 test clip in media_dir, made on first use."""
    def build(tmp):
        source = "testsrc=size=%dx%d:rate=%d:duration=%d" % (
            WIDTH, HEIGHT, FPS, SECONDS)
        args = [_ffmpeg(), "-hide_banner", "-loglevel", "error", "-y",
                "-f", "lavfi", "-i", source]
        font = next((f for f in _FONTS if os.path.isfile(f)), None)
        if font:
            args += ["-vf", "drawtext=fontfile=%s:text='%%{pts\\:hms}':"
                     "x=10:y=10:fontsize=32:fontcolor=white:box=1:"
                     "boxcolor=black@0.6" % font]
        args += ["-c:v", "libx264", "-profile:v", "baseline", "-level", "3.0",
                 "-pix_fmt", "yuv420p", "-g", str(FPS), "-keyint_min", str(FPS),
                 "-sc_threshold", "0", "-bf", "0", "-b:v", "600k",
                 "-movflags", "+faststart", "-f", "mp4", tmp]
        _run(args)
    return _make(media_dir, _BASE + ".mp4", build)


def ensure_annexb(media_dir):
    """Path of the clip as an H.264 Annex-B byte stream, made on first use."""
    mp4 = ensure_clip(media_dir)

    def build(tmp):
        _run([_ffmpeg(), "-hide_banner", "-loglevel", "error", "-y", "-i", mp4,
              "-c:v", "copy", "-bsf:v", "h264_mp4toannexb", "-an",
              "-f", "h264", tmp])
    return _make(media_dir, _BASE + ".h264", build)


def _nal_units(data):
    """The NAL units of an Annex-B stream, each with its start code."""
    starts = []
    pos = 0
    while True:
        i = data.find(b"\x00\x00\x01", pos)
        if i < 0:
            break
        begin = i - 1 if i > 0 and data[i - 1] == 0 else i
        starts.append((begin, i + 3))
        pos = i + 3
    units = []
    for k, (begin, payload) in enumerate(starts):
        end = starts[k + 1][0] if k + 1 < len(starts) else len(data)
        if payload < end:
            units.append((data[begin:end], data[payload]))
    return units


def access_units(path):
    """Cuts an Annex-B file into access units (one picture each).

    A new access unit begins at the first non-picture NAL unit (parameter
    sets, SEI, delimiter) after a picture slice, or at a slice whose
    first_mb_in_slice is 0 (the first bit of its slice header is set)."""
    with open(path, "rb") as f:
        data = f.read()
    units = []
    current = []
    seen_slice = False
    for nal, header in _nal_units(data):
        kind = header & 0x1F
        is_slice = kind in (1, 5)
        first_slice = False
        if is_slice:
            off = nal.index(b"\x00\x01") + 3
            first_slice = off < len(nal) and bool(nal[off] & 0x80)
        if seen_slice and (not is_slice or first_slice):
            units.append(b"".join(current))
            current = []
            seen_slice = False
        current.append(nal)
        seen_slice = seen_slice or is_slice
    if current and seen_slice:
        units.append(b"".join(current))
    return units
