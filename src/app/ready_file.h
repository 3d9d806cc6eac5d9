// A readiness signal for programs that drive the window (the end-to-end tests): once the main
// window has been painted on screen for the first time, its native window id is written to the
// file named by BRINDLEX_READY_FILE. Waiting for that file cannot race the way a search for a
// visible window does while the start-up window comes and goes.
#pragma once

class QWidget;

// Does nothing when BRINDLEX_READY_FILE is unset or empty. Call after window->show().
void AnnounceReadyWhenPainted(QWidget* window);
