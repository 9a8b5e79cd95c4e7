#pragma once

/// Shows the busy cursor for as long as it lives. On any thread but the main one it shows nothing.
class TWaitCursor {
public:
    explicit TWaitCursor(bool show = true);
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

    void Show();
    void Hide();

    /// Takes away the busy cursors of all living scopes, so that a modal dialog can be used. Main thread.
    static void SuspendAll();
};

/// Restores as many override cursors as the counter says, and leaves it at zero.
void RestoreOverrideCursors(int& counter);
