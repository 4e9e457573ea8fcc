// The start-up figure of bench/run.sh: with JOYLARK_EXIT_AFTER_FIRST_FRAME=1
// the program prints the time from its process start to the main window's
// first frame and ends at once, writing nothing.
#pragma once

void installFirstFrameProbeIfAsked();
