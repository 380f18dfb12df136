#include "app/WindowMetrics.h"

#include <QWidget>

namespace {

// What the title bar, menu bar and borders of the platform the window was
// designed on add to the client area, in twips.
constexpr int kOuterExtraWidth = 120;
constexpr int kOuterExtraHeight = 700;

} // namespace

WindowMetrics::WindowMetrics(const QWidget* widget)
{
    const int dpi = widget ? widget->logicalDpiX() : 96;
    m_dpi = dpi > 0 ? dpi : 96;
}

int WindowMetrics::px(int twips) const
{
    return static_cast<int>(static_cast<qint64>(twips) * m_dpi / 1440);
}

int WindowMetrics::twips(int pixels) const
{
    return static_cast<int>(static_cast<qint64>(pixels) * 1440 / m_dpi);
}

int WindowMetrics::outerWidth(int clientPixels) const
{
    return twips(clientPixels) + kOuterExtraWidth;
}

int WindowMetrics::outerHeight(int clientPixels) const
{
    return twips(clientPixels) + kOuterExtraHeight;
}

int WindowMetrics::clientWidth(int outerTwips) const
{
    return px(outerTwips - kOuterExtraWidth);
}

int WindowMetrics::clientLeft(int outerTwips) const
{
    return px(outerTwips - kOuterExtraWidth / 2);
}
