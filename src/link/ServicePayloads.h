#pragma once

#include "PairingStore.h"
#include "PayloadRecords.h"

#include <optional>

// Keeps the display's pairing with one POS terminal, and its stored copy.
class ServicePayloads : public PairingStore {
public:
    static constexpr auto keyPayload = "ServicePayloads.keyPayload";

    // Restores the stored pairing; a stored value that cannot be read counts as not paired and is removed.
    void init();
    // Replaces the pairing and its stored copy; absent unpairs.
    void setData(std::optional<RootPayload> root);
    void clear() override;
    const std::optional<RootPayload>& data() const { return _data; }

private:
    std::optional<RootPayload> _data;
};
