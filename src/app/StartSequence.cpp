/*
 * Logs each step's name before awaiting it, so a failed start shows where it stopped.
 */
#include "StartSequence.h"

#include "Log.h"

QCoro::Task<> runStartSteps(QList<StartStep> steps)
{
    for (const StartStep& step : steps) {
        logD(QStringLiteral("step[%1]").arg(step.name));
        co_await step.run();
    }
}
