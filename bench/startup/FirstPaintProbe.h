// Benchmark probe: once the first window has been painted, prints the moment on stdout as
// "first-paint-ns <CLOCK_MONOTONIC nanoseconds>" and ends the event loop. Linked only into
// the benchmark's copies of the programs; the installed program has no such hook.
#pragma once

// Call after Qt's application object exists.
void installFirstPaintProbe();
