// The start-up figure of bench/run.sh: with JOYLARK_EXIT_AFTER_FIRST_FRAME=1
// the program prints the time from its process start to the main window's
// first frame and ends at once, writing nothing. With
// JOYLARK_REPORT_GAME_RETURN=1 it prints the time of each frame the window
// paints first when it comes back after a game (bench/game_return.py).
#pragma once

void installFirstFrameProbeIfAsked();
