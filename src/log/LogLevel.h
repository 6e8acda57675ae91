#pragma once

#include <QString>

enum class LogLevel { Trace, Debug, Info, Warning, Error, Fatal };

// The label every log line carries, for example "[I]".
QString logLevelLabel(LogLevel level);
