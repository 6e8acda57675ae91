#pragma once

#include "PayloadRecords.h"

#include <QStringList>

#include <optional>

// The pairing payload the program may be started with (its JSON, possibly split by the shell over
// several arguments). The arguments exclude the program name and Qt's own options.
class StartArguments {
public:
    // The payload, or absent when there are no arguments or they are not a valid payload (logged).
    static std::optional<PayloadData> tryParsePayloadData(const QStringList& args);
    // The start step: a payload given on the command line replaces the stored pairing (with one second
    // left, as the code it came with is not known). Returns the payload for the debug data.
    static std::optional<PayloadData> applyPayloadData(const QStringList& args);
    // The payload the last applyPayloadData applied (the home screen's debug data shows it).
    static const std::optional<PayloadData>& appliedPayloadData() { return _applied; }

private:
    static inline std::optional<PayloadData> _applied;
};
