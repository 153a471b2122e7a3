// Loaded into KWin by k5w-config over D-Bus: tells it which program is in front. resourceClass is
// a Wayland window's app id, or an X11 window's WM_CLASS class, which KWin keeps in lower case.
// KWin 6 names the signal windowActivated, KWin 5 clientActivated; both fire with null while the
// focus moves from one window to the next, which says nothing about the program in front.
function report(window) {
    if (!window) {
        return;
    }
    callDBus("org.k5w.config", "/org/k5w/config/focus", "org.k5w.config.Focus", "Activated",
             String(window.resourceClass));
}

if (workspace.windowActivated) {
    workspace.windowActivated.connect(report);
    report(workspace.activeWindow);
} else {
    workspace.clientActivated.connect(report);
    report(workspace.activeClient);
}
