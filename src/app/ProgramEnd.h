#pragma once

// Asking the program to end: the request is recorded, the running handler finishes,
// then every modal window closes and the event loop ends.
void requestProgramEnd();
bool programEndRequested();
