#pragma once

// Fixtures shared by the link tests: a wall clock the test moves by hand, shortened waits, and the
// services of the link over a settings store in a temporary directory.

#include "BackendFixtures.h"
#include "LinkTimings.h"
#include "PayloadRecords.h"
#include "ServiceRegistry.h"

#include <QDateTime>

#include <memory>

namespace testsupport {

// The link's wall clock, moved by the test. Starts at a fixed local time.
struct ManualClock {
    QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(12, 0));
    void advance(std::chrono::milliseconds by) { now = now.addMSecs(by.count()); }
};

// Registers the timings with the clock; the waits are the given ones.
inline std::shared_ptr<ManualClock> registerLinkTimings(LinkTimings timings = {})
{
    auto clock = std::make_shared<ManualClock>();
    timings.now = [clock] { return clock->now; };
    ServiceRegistry::instance().registerInstance<LinkTimings>(
        std::make_shared<LinkTimings>(std::move(timings)));
    return clock;
}

// A pairing with the POS terminal of the given id.
inline RootPayload pairingWith(const QString& posTerminalId, const QString& component = "pos-plugin")
{
    return RootPayload::fromJson(Json{{"seconds_left", 300},
        {"payload",
            {{"connection",
                 {{"terminal_id", posTerminalId.toStdString()}, {"component_name", component.toStdString()}}},
                {"terminal_info",
                    {{"terminal", {{"id", "t1"}, {"name", "Касса 1"}}},
                        {"terminal_group", {{"id", "g1"}, {"name", "Зал"}}},
                        {"restaurant", {{"name", "Кафе"}, {"company_name", "ООО"}, {"address", ""}}}}}}}});
}

} // namespace testsupport
