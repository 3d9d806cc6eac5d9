/*
 * Chooses where a restored window goes and fits it there. A window lying whole on some screen
 * stays as it is. Otherwise the screen with the largest overlap wins, with the nearer centre
 * breaking ties, and the window is shrunk and moved into that screen less the frame allowance.
 */
#include "mainwindow/window_placement.h"

#include <QPoint>

#include <algorithm>
#include <limits>

namespace {

qint64 Area(const QRect& rect) {
    // An empty intersection counts as 0, so a window that overlaps no screen ties every screen at
    // 0, and the nearest centre decides.
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

// Squared distance between the centres; overflow-safe for any int coordinates.
qint64 CentreDistance(const QRect& a, const QRect& b) {
    const qint64 dx = qint64(a.center().x()) - b.center().x();
    const qint64 dy = qint64(a.center().y()) - b.center().y();
    return dx * dx + dy * dy;
}

// Moves [start, start + length) into [low, high) as far as it fits; a longer range starts at low.
int Clamp(int start, int length, int low, int high) {
    // Example: start 1800, length 300, range [0, 1904) gives min(1800, 1604) = 1604.
    return std::max(low, std::min(start, high - length));
}

} // namespace

QRect PlaceOnScreens(const QRect& client, const QList<QRect>& screens, const QMargins& frame) {
    if (screens.isEmpty()) return client;
    for (const QRect& screen : screens)
        if (screen.contains(client)) return client;

    const QRect* best = &screens.front();
    // Starting below 0 lets the first screen win even with no overlap, and its distance then sets
    // the tie-break.
    qint64 bestArea = -1;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QRect& screen : screens) {
        const qint64 area = Area(screen.intersected(client));
        const qint64 distance = CentreDistance(screen, client);
        if (area > bestArea || (area == bestArea && distance < bestDistance)) {
            best = &screen;
            bestArea = area;
            bestDistance = distance;
        }
    }

    const QRect room = best->marginsRemoved(frame);
    // Example: a 2000×1200 client, a 1920×1040 screen and frame {8, 32, 8, 8} give a room of
    // 1904×1000, so the size becomes 1904×1000; expandedTo keeps at least 1×1 when the room is
    // empty.
    const QSize size = client.size().boundedTo(room.size()).expandedTo(QSize(1, 1));
    const int x = Clamp(client.x(), size.width(), room.left(), room.left() + room.width());
    const int y = Clamp(client.y(), size.height(), room.top(), room.top() + room.height());
    return QRect(QPoint(x, y), size);
}
