#pragma once
// Where the main window opens: the size and place it had when it was last left, kept in the
// preferences, fitted into the screen's available area (a smaller screen than last time, or a
// taskbar, never leaves part of the window out of reach); the first time, 1280x800 centred, or
// maximized when that does not fit, as on a 1366x768 laptop.

#include <QRect>
#include <QSize>

#include <optional>

class QQuickWindow;

namespace vindral {

class Preferences;

class WindowPlacement
{
public:
    static inline const QSize Preferred{1280, 800};
    // What the title bar and borders of a window manager take around a window's contents.
    static inline const QSize FrameAllowance{16, 40};

    struct Place
    {
        QRect geometry; // of the window's contents
        bool maximized = false;
        bool operator==(const Place &) const = default;
    };

    // The place for a window kept at `kept` (none the first time) on a screen whose available
    // area is `available`, for a window of at least `minimum`.
    static Place fit(const std::optional<Place> &kept, const QRect &available, QSize minimum);

    // Reads and writes the kept place ("window_geometry" as x,y,width,height and
    // "window_maximized").
    static std::optional<Place> read(const Preferences &prefs);
    static void write(Preferences &prefs, const Place &place);

    // Places the window before it is shown, shows it, and keeps its place as it moves and
    // resizes from then on.
    static void restoreAndFollow(QQuickWindow &window, Preferences &prefs);
};

} // namespace vindral
