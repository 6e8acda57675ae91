#pragma once

// Takes the keyboard focus from whatever input holds it and closes an on-screen keyboard, so a dialog's
// action does not run with the keyboard over it.
void clearKeyboardFocus();
