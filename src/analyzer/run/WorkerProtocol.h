#pragma once

#include "analyzer/decode/FileAnalysis.h"

#include <string>

// What passes between the analyser and its worker process, one message at a time through a
// pipe. Both ends are the same program, so records go in their native layout.
namespace workerprotocol
{
enum class MessageType : char
{
    ready = 'S', // the worker has started and may be given files
    progress = 'P',
    traceStep = 'T',
    result = 'R'
};

struct Request
{
    std::string path;
    AnalysisSettings settings; // without its callbacks: traceSteps says whether to send steps
    bool traceSteps = false;
};

std::string encodeRequest (const Request& request);
bool readRequest (int descriptor, Request& request);

std::string encodeProgress (float progress);
std::string encodeTraceStep (const TraceStep& step);
std::string encodeResult (const FileAnalysis& analysis);

// One message from the worker: its type and the fields that type carries.
struct Message
{
    MessageType type = MessageType::result;
    float progress = 0.0f;
    TraceStep step;
    FileAnalysis analysis;
};

bool readMessage (int descriptor, Message& message);

// Writes every byte, going on after interruptions; false when the other end is gone.
bool writeAll (int descriptor, const std::string& bytes);
} // namespace workerprotocol
