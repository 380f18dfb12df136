#pragma once

class QWidget;

// The windows were designed in twips (1,440 to the inch), the main window in
// the classic window's outer size, title bar, menu bar and borders included.
// These turn such sizes into the pixels Qt lays out (the client area, on the
// widget's screen) and back, so that no layout mixes the two by hand.
class WindowMetrics {
public:
    // The logical DPI of the widget's screen; 96 without a widget.
    explicit WindowMetrics(const QWidget* widget);

    int px(int twips) const;
    int twips(int pixels) const;

    // The design's outer width of a window whose client area is this many
    // pixels wide, and its outer height when the client area below the menu
    // bar is this many pixels high.
    int outerWidth(int clientPixels) const;
    int outerHeight(int clientPixels) const;
    // The client width in pixels of a window this wide outside.
    int clientWidth(int outerTwips) const;
    // The client x in pixels of a left edge measured from the outer left edge.
    int clientLeft(int outerTwips) const;

private:
    int m_dpi = 96;
};
