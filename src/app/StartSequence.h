#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

// One step of the start sequence, named for the log and for tests.
struct StartStep {
    QString name;
    std::function<QCoro::Task<>()> run;
};

// Runs the steps strictly one after the other, each finished before the next begins. A step that fails
// ends the sequence: the later steps do not run and the failure reaches the caller.
QCoro::Task<> runStartSteps(QList<StartStep> steps);
