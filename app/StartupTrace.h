// Start-up timing for bench/startup. When RAIDWARDEN_STARTUP_TRACE names a file, every
// step appends one line "<microseconds of CLOCK_MONOTONIC> <step>" to it, so that the
// benchmark, which started the process, can tell how long each step took. Without the
// variable nothing is written.
#pragma once

class QWidget;

namespace startup {

void traceStep(const char *szStep);
// Traces "window painted" once, after the window's first paint event.
void traceFirstPaint(QWidget *pWindow);

} // namespace startup
