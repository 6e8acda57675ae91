#pragma once

#include "BuildConfig.h"

// The localization in use. This program serves no regions: the answer is always an empty localization,
// so the design has no localization or brand layer.
class ServiceOrvaneBaseUrl {
public:
    Localization getLocalization() const { return Localization{}; }
};
