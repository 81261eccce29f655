// What the SDL backend asks of the page around it in a browser tab
// (page.js): the program's sound, its title, and yielding to the browser.
#pragma once

#include <string>

// Gives the browser the tab for ms milliseconds, or until input comes
// (drawing, timers, events); the program's stack is kept meanwhile, so its
// loops stay as they are.
void WebYield(int ms);
// A short square tone through Web Audio.
void WebBeep();
// The page shows the map's name and whether it has unsaved changes.
void WebTitle(const std::string& title);
// The editor closed its screen: it is ending. (Its status from main does not
// reach the page when main had waited.)
void WebClosed();
