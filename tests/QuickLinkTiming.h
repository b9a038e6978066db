// The link's waits for tests that run a DeviceLink: the waits a test does not examine are
// shortened so that start-up, the idle loop and the retries after a wrong model or a blocked
// channel take milliseconds. Reply waits and the write give-up rule keep their protocol values.
#pragma once

#include "link/LinkTiming.h"

inline LinkTiming QuickLinkTiming()
{
    LinkTiming timing;
    timing.threadStart = 5;
    timing.beforeIdle = 20;
    timing.pacingShort = 5;
    timing.pacingLong = 40;
    timing.keepAlivePause = 20;
    timing.modelWrongPause = 50;
    timing.channelBlockedRetry = 50;
    return timing;
}
