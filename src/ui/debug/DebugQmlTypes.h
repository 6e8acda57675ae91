#pragma once

// The debug tools' part of "GuestScreen.Services": the singletons DebugSettings (ServiceOrvaneDebug),
// Figma (ToolsFigma) and DebugTools, and the view states ScreenDebugState, ScreenLogsState and
// FigmaOverlayState.
void registerDebugQmlTypes();
