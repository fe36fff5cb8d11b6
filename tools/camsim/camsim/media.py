"""The clips the simulated cameras stream.

A camera's live stream is a short pre-encoded clip played in a loop, so that
serving many cameras costs no encoding.  Every clip is made once with ffmpeg
and cached in the media folder (under a temporary name, renamed into place, so
several processes may ask for a clip at the same time):

* video, one clip per picture size (SIZES): H.264 constrained baseline, 25
  frames per second, one key frame per second, no B-frames, ffmpeg's test
  pattern with the running time written on it; as MP4
  ("camsim-<W>x<H>-25fps-<S>s.mp4") and as an Annex-B byte stream (".h264":
  start codes, parameter sets before every key frame), which the RTSP
  service cuts into access units and feeds to its payloader.  640x360 lasts
  5 s, the others 2 s (quick to encode);
* the second channel's clips ("...-ch2.mp4", "...-ch2.h264"), the same sizes,
  lengths and encoder settings over ffmpeg's other test pattern (testsrc2)
  with "CH2" before the running time, so a viewer tells the channels apart;
* "camsim-1920x1080-25fps-2s-novui.h264": the 1920x1080 stream with its
  sequence parameter sets rewritten without VUI (so without timing
  information: no frame rate in the stream);
* audio, "camsim-aac-16k-mono-8s.aac": AAC-LC, mono, 16 kHz, 32 kbit/s, as
  ADTS frames: a quiet 440 Hz tone with a short loud 3 kHz click at the start
  of every second; 8 s are exactly 125 frames of 1024 samples, so the clicks
  stay one second apart over the loop.
"""

import os
import shutil
import subprocess
import tempfile

WIDTH, HEIGHT, FPS, SECONDS = 640, 360, 25, 5
_BASE = "camsim-%dx%d-%dfps-%ds" % (WIDTH, HEIGHT, FPS, SECONDS)

# Picture size -> (seconds, bit rate, level, font size, ffmpeg preset).  The
# 640x360 clip keeps the settings it always had, so caches stay valid.
SIZES = {
    (1920, 1080): (2, "2500k", "4.0", 64, "ultrafast"),
    (640, 360): (SECONDS, "600k", "3.0", 32, None),
    (320, 180): (2, "200k", "2.0", 20, "ultrafast"),
}
AUDIO_RATE, AUDIO_SECONDS, AUDIO_FRAME = 16000, 8, 1024
AUDIO_NAME = "camsim-aac-16k-mono-%ds.aac" % AUDIO_SECONDS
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


def _base(size, channel=1):
    if tuple(size) not in SIZES:
        raise ValueError("no clip of size %sx%s" % tuple(size))
    if channel not in CHANNELS:
        raise ValueError("no clip of channel %s" % (channel,))
    return "camsim-%dx%d-%dfps-%ds%s" % (size[0], size[1], FPS,
                                         SIZES[tuple(size)][0],
                                         "" if channel == 1 else "-ch%d" % channel)


# The channels with clips of their own: channel 1, and channel 2 (which every
# higher channel plays too).
CHANNELS = (1, 2)


def ensure_clip(media_dir, size=(WIDTH, HEIGHT), channel=1):
    """Path of the MP4 test clip of this size (and channel) in media_dir,
    made on first use."""
    width, height = size
    seconds, rate, level, fontsize, preset = SIZES[tuple(size)]
    name = _base(size, channel) + ".mp4"
    pattern = "testsrc" if channel == 1 else "testsrc2"
    label = "" if channel == 1 else "CH%d " % channel

    def build(tmp):
        source = "%s=size=%dx%d:rate=%d:duration=%d" % (
            pattern, width, height, FPS, seconds)
        args = [_ffmpeg(), "-hide_banner", "-loglevel", "error", "-y",
                "-f", "lavfi", "-i", source]
        font = next((f for f in _FONTS if os.path.isfile(f)), None)
        if font:
            margin = max(4, fontsize // 3)
            args += ["-vf", "drawtext=fontfile=%s:text='%s%%{pts\\:hms}':"
                     "x=%d:y=%d:fontsize=%d:fontcolor=white:box=1:"
                     "boxcolor=black@0.6" % (font, label, margin, margin, fontsize)]
        args += ["-c:v", "libx264"]
        if preset:
            args += ["-preset", preset]
        args += ["-profile:v", "baseline", "-level", level,
                 "-pix_fmt", "yuv420p", "-g", str(FPS), "-keyint_min", str(FPS),
                 "-sc_threshold", "0", "-bf", "0", "-b:v", rate,
                 "-movflags", "+faststart", "-f", "mp4", tmp]
        _run(args)
    return _make(media_dir, name, build)


def ensure_annexb(media_dir, size=(WIDTH, HEIGHT), channel=1):
    """Path of the clip as an H.264 Annex-B byte stream, made on first use."""
    mp4 = ensure_clip(media_dir, size, channel)

    def build(tmp):
        _run([_ffmpeg(), "-hide_banner", "-loglevel", "error", "-y", "-i", mp4,
              "-c:v", "copy", "-bsf:v", "h264_mp4toannexb", "-an",
              "-f", "h264", tmp])
    return _make(media_dir, _base(size, channel) + ".h264", build)


def ensure_novui(media_dir, size=(1920, 1080)):
    """Path of the clip's byte stream with sequence parameter sets without
    VUI, made on first use."""
    source = ensure_annexb(media_dir, size)

    def build(tmp):
        with open(source, "rb") as f:
            data = f.read()
        out = []
        for nal, header in _nal_units(data):
            if header & 0x1F == 7:
                head = nal.index(b"\x00\x01") + 2
                nal = nal[:head] + strip_vui(nal[head:])
            out.append(nal)
        with open(tmp, "wb") as f:
            f.write(b"".join(out))
    return _make(media_dir, _base(size) + "-novui.h264", build)


def ensure_audio(media_dir):
    """Path of the AAC clip (ADTS), made on first use."""
    def build(tmp):
        # The click: 4 ms of a 3 kHz tone at the start of every second.
        expr = ("0.25*sin(2*PI*440*t)+0.9*lt(mod(t\\,1)\\,0.004)"
                "*sin(2*PI*3000*t)")
        raw = tmp + ".raw.aac"
        try:
            _run([_ffmpeg(), "-hide_banner", "-loglevel", "error", "-y",
                  "-f", "lavfi", "-i", "aevalsrc=%s:s=%d:d=%d" % (
                      expr, AUDIO_RATE, AUDIO_SECONDS),
                  "-ac", "1", "-c:a", "aac", "-b:a", "32k", "-f", "adts", raw])
            frames = adts_frames(raw)
        finally:
            if os.path.exists(raw):
                os.unlink(raw)
        # The encoder adds a leading priming frame and a trailing one; keep
        # exactly the frames of the clip's length so the loop keeps time.
        want = AUDIO_RATE * AUDIO_SECONDS // AUDIO_FRAME
        extra = max(0, len(frames) - want)
        frames = frames[min(1, extra):][:want]
        with open(tmp, "wb") as f:
            f.write(b"".join(frames))
    return _make(media_dir, AUDIO_NAME, build)


def adts_frames(path):
    """The ADTS frames (header included) of an AAC file."""
    with open(path, "rb") as f:
        data = f.read()
    frames = []
    pos = 0
    while pos + 7 <= len(data):
        if data[pos] != 0xFF or data[pos + 1] & 0xF0 != 0xF0:
            raise ValueError("no ADTS frame at byte %d" % pos)
        length = (((data[pos + 3] & 3) << 11) | (data[pos + 4] << 3)
                  | (data[pos + 5] >> 5))
        if length < 7 or pos + length > len(data):
            raise ValueError("cut ADTS frame at byte %d" % pos)
        frames.append(data[pos:pos + length])
        pos += length
    return frames


# -- sequence parameter sets -------------------------------------------------

def _unescape(payload):
    """RBSP of a NAL unit payload (emulation prevention bytes removed)."""
    out = bytearray()
    zeros = 0
    for byte in payload:
        if zeros >= 2 and byte == 3:
            zeros = 0
            continue
        out.append(byte)
        zeros = zeros + 1 if byte == 0 else 0
    return bytes(out)


def _escape(rbsp):
    out = bytearray()
    zeros = 0
    for byte in rbsp:
        if zeros >= 2 and byte <= 3:
            out.append(3)
            zeros = 0
        out.append(byte)
        zeros = zeros + 1 if byte == 0 else 0
    return bytes(out)


class _Bits:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def u(self, n):
        value = 0
        for _ in range(n):
            byte = self.data[self.pos >> 3]
            value = (value << 1) | ((byte >> (7 - (self.pos & 7))) & 1)
            self.pos += 1
        return value

    def ue(self):
        zeros = 0
        while self.u(1) == 0:
            zeros += 1
        return (1 << zeros) - 1 + self.u(zeros)

    def se(self):
        k = self.ue()
        return (k + 1) // 2 if k & 1 else -(k // 2)


_HIGH_PROFILES = (100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135)


def sps_info(nal):
    """Picture size and VUI presence of a sequence parameter set NAL unit
    (header byte first, no start code): {"width", "height", "vui",
    "vui_bit"} (vui_bit: the position of vui_parameters_present_flag in
    the RBSP)."""
    bits = _Bits(_unescape(nal[1:]))
    profile = bits.u(8)
    bits.u(16)                       # constraint flags, level_idc
    bits.ue()                        # seq_parameter_set_id
    chroma = 1
    if profile in _HIGH_PROFILES:
        chroma = bits.ue()
        if chroma == 3:
            bits.u(1)
        bits.ue()
        bits.ue()
        bits.u(1)
        if bits.u(1):                # seq_scaling_matrix_present_flag
            raise ValueError("scaling matrices are not handled")
    bits.ue()                        # log2_max_frame_num_minus4
    poc_type = bits.ue()
    if poc_type == 0:
        bits.ue()
    elif poc_type == 1:
        bits.u(1)
        bits.se()
        bits.se()
        for _ in range(bits.ue()):
            bits.se()
    bits.ue()                        # max_num_ref_frames
    bits.u(1)
    width = (bits.ue() + 1) * 16
    map_units = bits.ue() + 1
    frame_mbs_only = bits.u(1)
    if not frame_mbs_only:
        bits.u(1)
    height = (2 - frame_mbs_only) * map_units * 16
    bits.u(1)                        # direct_8x8_inference_flag
    if bits.u(1):                    # frame_cropping_flag
        crop_x = 2 if chroma in (1, 2) else 1
        crop_y = (2 if chroma == 1 else 1) * (2 - frame_mbs_only)
        left, right, top, bottom = (bits.ue() for _ in range(4))
        width -= crop_x * (left + right)
        height -= crop_y * (top + bottom)
    vui_bit = bits.pos
    return {"width": width, "height": height, "vui": bool(bits.u(1)),
            "vui_bit": vui_bit, "rbsp": bits.data}


def strip_vui(nal):
    """A sequence parameter set NAL unit (header byte first, no start code)
    rewritten with vui_parameters_present_flag 0 (every other field kept)."""
    info = sps_info(nal)
    src = _Bits(info["rbsp"])
    out = [src.u(1) for _ in range(info["vui_bit"])]
    out += [0, 1]                    # no VUI, rbsp_stop_one_bit
    out += [0] * (-len(out) % 8)
    rbsp = bytes(int("".join(map(str, out[i:i + 8])), 2)
                 for i in range(0, len(out), 8))
    return nal[:1] + _escape(rbsp)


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
