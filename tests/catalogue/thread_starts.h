// The threads the test program starts, watched and, when asked, refused:
// the program's pthread_create stands in front of the C library's, so
// that code that reads with threads can be held to a number of threads
// at once, and shown to go on when none can be had.
#pragma once

// From now on: how many threads start, and how many run at most at once,
// counted afresh.
void countThreadsFromNow();
int threadsStarted();
int mostThreadsAtOnce();
// While on, every start fails as when the system has no thread to give
// (EAGAIN); how many were refused.
void refuseThreads(bool on);
int threadsRefused();
