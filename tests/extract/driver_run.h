// Runs extract-driver-app (the extraction driver with the test window) on a
// packed file, with a script of the user's answers, and reads its trace.
#pragma once

#include <string>
#include <vector>

#include "../pack/pack_support.h"
#include "archive_compare.h"

struct DriverRun {
    int status = -1;
    std::vector<std::string> trace;  // the lines of the program's trace
    std::string output;              // its standard output and error

    // The trace without the lines of progress alone, control creation and
    // text changes: the status texts, dialogs, boxes and answers in order.
    std::vector<std::string> Events() const;
    // The events without the scripted user's own lines, the progress lines
    // reduced to the texts they carry (their values depend on how the
    // deflated entries flush).
    std::vector<std::string> Texts() const;
    bool Has(const std::string& line) const;
    int Count(const std::string& prefix) const;
};

struct DriverOptions {
    std::string script;       // the user's actions, one a line
    bool shortNames = false;  // longNameSupport clear
    std::string environment;  // more VAR=value words for the run
    std::string wrapper;      // a command the program runs under (unshare...)
};

DriverRun RunDriver(const ScratchFolder& folder, const std::string& packed, const std::string& dest,
                    const DriverOptions& options = {});

// Packs a ZIP file into `folder`/NAME.exe with the given sfx-pack options.
std::string PackZip(const ScratchFolder& folder, const std::string& zip, const std::string& options = "");

// " Copie de : PATH" as the trace quotes it (backslashes doubled), alone
// and in its progress line.
std::string CopyingText(const std::string& dosPath);
std::string CopyingLine(int progress, const std::string& dosPath);
// The retry box's line in the trace for the path it shows.
std::string RetryBoxLine(const std::string& dosPath);

// One entry of an archive made byte for byte by Python's zipfile.
struct RawEntry {
    std::string name;
    int method;  // 0 stored, 8 deflated
    unsigned attributes;
    std::string data;
};

// An archive of exactly these entries, made by Python's zipfile, dated
// 2021-06-15 13:45:30. Names are bytes ("<NUL>" stands for a zero byte),
// written without any flag: the extractor reads them as OEM bytes.
std::string MakeRawZip(const ScratchFolder& folder, const std::vector<RawEntry>& entries, const std::string& name);

// A text as the trace quotes it (backslashes and quotes escaped).
std::string Quoted(const std::string& text);

// Changes one byte in the middle of the first occurrence of `text` in a file.
void DamageFirst(const std::string& path, const std::string& text);

// `times` numbered copies of a line.
std::string Repeated(const std::string& line, int times);
