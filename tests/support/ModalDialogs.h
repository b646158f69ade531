#pragma once

#include <QWidget>

#include <functional>

// Runs `step` on the modal window that is about to open; a failed step closes the modal
// windows, so the test ends instead of waiting.
void onModal(std::function<void(QWidget *)> step);

// Closes the modal window that may be about to open; `opened` tells whether one did.
void closeModalIfOpened(bool &opened);
