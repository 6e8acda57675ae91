#pragma once

#include "ToolsEventBus.h"

#include <QString>

// The display context was replaced (or a promotion image failed and the screen must rebuild).
struct EventAppContextChanged : BusEvent { };

// The design preset, colour theme or build configuration changed.
struct EventDesignUpdate : BusEvent { };

// A dish image was fetched and its side colour extracted.
struct EventDishImageLoaded : BusEvent {
    explicit EventDishImageLoaded(QString url) : url(std::move(url)) { }
    QString url;
};

// The Figma overlay settings changed.
struct EventFigmaUpdate : BusEvent { };
