// The progress window as a worker thread drives it (the link thread, the update thread). None of
// the calls waits for the window; its owner words the activity in the current language.
#pragma once

// What a long operation is doing, as the progress window says it.
enum class ProgressActivity {
    ReadDeviceData,    // the full read of the device, a position per register
    UpdateDisplayData, // the windows are told the values read, a position per register
    RecallMode,        // a recalled mode is about to be read back; no percentage
    UploadScene,       // a preset file is written into the device, a position per register
    OnlineUpdate,      // a new program is downloaded, a position per byte
};

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // Shows the window for the activity at position 0 of `total` steps (above 0).
    virtual void Show(ProgressActivity activity, int total) = 0;
    virtual void SetPosition(int position) = 0;
    virtual void Hide() = 0;
};
