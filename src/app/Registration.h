#pragma once

#include "LogOutput.h"

#include <QCoroTask>
#include <QList>

#include <memory>

// Fills the service registry. Nothing is constructed here except the logger and its outputs: every
// service is created at its first lookup.
QCoro::Task<> setupSupportDI(QList<std::shared_ptr<LogOutput>> additionalListLogOutput);
QCoro::Task<> setupDI();
