"""The progress line on a terminal and the summary at the end of a run."""

import time


def _clock(seconds):
    if seconds < 60:
        return "%.1f s" % seconds
    seconds = int(round(seconds))
    return "%d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


class Tally:
    def __init__(self, total, stream, enabled):
        self.total = total
        self.stream = stream
        self.enabled = enabled
        self.analysed = 0
        self.stored = 0  # stored results reused: "stored", as the analyser calls them
        self.failed = 0
        self.audio_seconds = 0.0
        self.started = time.monotonic()
        self._shown = False

    @property
    def done(self):
        return self.analysed + self.stored + self.failed

    def count(self, analysed=0, stored=0, failed=0, audio_seconds=0.0):
        self.analysed += analysed
        self.stored += stored
        self.failed += failed
        self.audio_seconds += audio_seconds
        self.show()

    def show(self):
        if not self.enabled:
            return
        elapsed = max(1e-6, time.monotonic() - self.started)
        rate = self.done / elapsed
        left = "%s left" % _clock((self.total - self.done) / rate) if rate > 0 else "time left unknown"
        line = "%d/%d files, %.2f audio hours, %.1f files/s, %s" % (
            self.done, self.total, self.audio_seconds / 3600.0, rate, left)
        self.stream.write("\r\x1b[K" + line)
        self.stream.flush()
        self._shown = True

    def clear(self):
        if self._shown:
            self.stream.write("\r\x1b[K")
            self.stream.flush()
            self._shown = False

    def summary(self):
        elapsed = time.monotonic() - self.started
        speed = " (%.0fx real time)" % (self.audio_seconds / elapsed) if elapsed > 0 and self.audio_seconds > 0 else ""
        return "vyr-key-catalogue: %d analysed, %d stored, %d failed; %.2f audio hours in %s%s\n" % (
            self.analysed, self.stored, self.failed, self.audio_seconds / 3600.0, _clock(elapsed), speed)
