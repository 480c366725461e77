// The recording front end: each call appended to frontEndRecording.
#include "extract/recording_front_end.h"

// Logs the extraction's calls into one global and plays back scripted reactions. Each callback
// except the cancel query passes through Record, so the log keeps their order, pumps included.
// Only the pump raises the stop that the cancel query then reports, and a question is logged
// before its answer is taken. Answers and the stopping pump have to be set after the install,
// which wipes them.
FrontEndRecording frontEndRecording;

namespace {

void Record(FrontEndCall call, const EntryReport* entry, int32_t perMille = 0, int16_t completed = 0) {
    RecordedCall recorded = {call, perMille, "", "", 0, FAIL_NONE, 0, completed};
    // The report is valid for the call only, so its texts are copied into the record's own
    // strings.
    if (entry != nullptr) {
        recorded.path = entry->path;
        recorded.name = entry->name;
        recorded.size = entry->size;
        recorded.failure = entry->failure;
        recorded.method = entry->method;
    }
    frontEndRecording.calls.push_back(recorded);
}

void Pump() {
    Record(FrontEndCall::Pump, nullptr);
    FrontEndRecording& recording = frontEndRecording;
    recording.pumps++;
    // With stopAtPump 2, the first pump leaves `stopped` false and the second sets it; it then
    // holds until the next install.
    if (recording.stopAtPump > 0 && recording.pumps >= recording.stopAtPump) recording.stopped = true;
}

int16_t CancelRequested() { return frontEndRecording.stopped ? 1 : 0; }

void EntryBegins(const EntryReport& entry, int32_t perMille) { Record(FrontEndCall::EntryBegins, &entry, perMille); }

void ReportProgress(int32_t perMille) { Record(FrontEndCall::Progress, nullptr, perMille); }

void EntryEnds(const EntryReport& entry) { Record(FrontEndCall::EntryEnds, &entry); }

void ReportDone(int16_t completed) { Record(FrontEndCall::Done, nullptr, 0, completed); }

template <typename Answer>
Answer Take(std::deque<Answer>* answers, Answer whenNone) {
    if (answers->empty()) return whenNone;
    Answer answer = answers->front();
    answers->pop_front();
    return answer;
}

OverwriteAnswer AskOverwrite(const EntryReport& entry) {
    Record(FrontEndCall::AskOverwrite, &entry);
    return Take(&frontEndRecording.overwriteAnswers, OW_NO);
}

RetryAnswer AskRetry(const EntryReport& entry) {
    Record(FrontEndCall::AskRetry, &entry);
    return Take(&frontEndRecording.retryAnswers, RETRY_SKIP);
}

}  // namespace

std::vector<RecordedCall> FrontEndRecording::Calls(FrontEndCall call) const {
    std::vector<RecordedCall> found;
    for (const RecordedCall& recorded : calls) {
        if (recorded.call == call) found.push_back(recorded);
    }
    return found;
}

std::vector<std::string> FrontEndRecording::Paths(FrontEndCall call) const {
    std::vector<std::string> paths;
    for (const RecordedCall& recorded : Calls(call)) paths.push_back(recorded.path);
    return paths;
}

void InstallRecordingFrontEnd() {
    // The empty parentheses also zero stopAtPump, pumps and stopped, which have no initializers of
    // their own.
    frontEndRecording = FrontEndRecording();
    extractFrontEnd = {Pump,      CancelRequested, EntryBegins,  ReportProgress,
                       EntryEnds, ReportDone,      AskOverwrite, AskRetry};
}
