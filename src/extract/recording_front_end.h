// A front end that records every call the extraction makes to it, with the
// entry each is about, and answers its questions from lists given
// beforehand: for the tests of the extraction, which then need neither a
// window nor a terminal.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "extract/front_end.h"

enum class FrontEndCall { Pump, EntryBegins, Progress, EntryEnds, Done, AskOverwrite, AskRetry };

struct RecordedCall {
    FrontEndCall call;
    int32_t perMille;  // EntryBegins, Progress
    std::string path;  // of the entry, for the calls about one
    std::string name;
    uint32_t size;
    EntryFailure failure;
    WORD method;
    int16_t completed;  // Done
};

struct FrontEndRecording {
    std::vector<RecordedCall> calls;
    // Taken in turn; once used up, OW_NO and RETRY_SKIP.
    std::deque<OverwriteAnswer> overwriteAnswers;
    std::deque<RetryAnswer> retryAnswers;
    // A stop is asked from the pump with this number on (1 for the first;
    // 0 never), and from then on.
    int32_t stopAtPump;
    int32_t pumps;
    bool stopped;

    // The calls of one kind, in order.
    std::vector<RecordedCall> Calls(FrontEndCall call) const;
    // The paths of the calls of one kind, in order.
    std::vector<std::string> Paths(FrontEndCall call) const;
};

// Cleared by InstallRecordingFrontEnd.
extern FrontEndRecording frontEndRecording;

// Clears the recording and installs the front end that fills it.
void InstallRecordingFrontEnd();
