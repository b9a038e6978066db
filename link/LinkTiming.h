// Every wait of the link, in milliseconds. The defaults are the protocol's; tests may shorten
// waits that are not what they test, the program always uses the defaults.
#pragma once

struct LinkTiming {
    // Replies.
    int handshakeReply = 500;
    int readReply = 100;  // read requests and scene writes
    int writeReply = 200; // writes of the idle loop
    int modeReply = 2000; // recall and store
    int probeReply = 500; // the read of register 0 while connecting

    // Connection.
    int threadStart = 500;
    int closeSettle = 100; // after closing, before searching again
    int searchRetry = 100; // between attempts to find the device
    int channelBlockedRetry = 2000;
    int probeStep = 40; // after each handshake of the probe
    int modelWrongPause = 2000;
    int afterProbe = 10;
    int beforeIdle = 1000; // after the first read, before the idle loop
    int probeHandshakes = 12;

    // Full read.
    int bulkWait = 500; // may end early once the registers have arrived
    int bulkPoll = 2;   // how often the bulk wait counts what has arrived
    int bulkAttempts = 3;
    int settleStep = 150; // may end early once 1503 registers are in
    int settleSteps = 20;
    int settleTarget = 1503;
    int gapRounds = 5;
    int gapRoundPause = 30;
    int readEnd = 10;
    int refreshStart = 1;
    int refreshEnd = 100;

    // Idle loop.
    int idleStep = 10;
    int pauseStep = 10;
    int pacingShort = 40;
    int pacingLong = 100;
    int keepAliveAfter = 50; // the keep-alive's reply window; it ends when the reply is in
    int keepAlivePause = 100;
    int writeGap = 10;   // from one write frame's reply to the next write frame of the idle loop
    int writeGather = 2; // from finding a marked register to sending it: the rest of its edit joins

    // Operations.
    int operationDelay = 100;
    int fileDelay = 10;
    int recallRetryDelay = 100;
    int recallSettle = 200;
    int savedMessage = 5;
    int modeNameStep = 20;
    int sceneScanEnd = 1;
    int sceneSettle = 100; // after the upload's writes, before the device is read back

    // Transport: the longest a read blocks before the reader looks at the stop flag again, and
    // the longest the link thread waits for one report to be written.
    int readerPoll = 50;
    int reportWrite = 100;
};
