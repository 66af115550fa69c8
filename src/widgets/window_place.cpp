#include "widgets/window_place.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace vemo {

namespace {

// What GNOME, KDE and Xfce draw around a window, about: the title bar and thin borders.
const QMargins kUsualFrame(4, 32, 4, 4);

std::function<QRect()>& areaSource() {
    static std::function<QRect()> source;
    return source;
}

std::function<QMargins(const QWidget*)>& frameSource() {
    static std::function<QMargins(const QWidget*)> source;
    return source;
}

// ~/.config/vemo/fenetres.ini
class PlaceSettings : public QSettings {
public:
    PlaceSettings()
        : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vemo"),
                    QStringLiteral("fenetres")) {}
};

QString key(const QString& name) {
    return name + QStringLiteral("/geometrie");
}
// The frame the desktop drew around the window when its place was kept: left, top, right,
// bottom. It tells where the title bar of a remembered place stands.
QString frameKey(const QString& name) {
    return name + QStringLiteral("/cadre");
}

std::optional<QMargins> knownFrame(const QWidget* window) {
    if (frameSource())
        return frameSource()(window);
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    if (frame == inside)
        return std::nullopt;
    return QMargins(inside.left() - frame.left(), inside.top() - frame.top(),
                    frame.right() - inside.right(), frame.bottom() - inside.bottom());
}

int fitted(int wanted, int minimum, int room) {
    return std::max(1, std::min(wanted, std::max(minimum, room)));
}

// Moves a span [start, start + size) into [low, high) as little as needed, its start first.
int shifted(int start, int size, int low, int high) {
    return std::max(low, std::min(start, high - size));
}

// The smallest the window's layout lets it be: a window made smaller grows back when shown.
QSize smallest(QWidget* window) {
    // The layout sets the window's minimum once it runs, which is at the first show otherwise.
    window->ensurePolished();
    if (QLayout* layout = window->layout())
        layout->activate();
    return window->minimumSize().expandedTo(window->minimumSizeHint());
}

void fitIntoArea(QWidget* window, const QRect& wanted, const QMargins& frame) {
    const QRect place = fittedPlace(wanted, smallest(window), availableArea(), frame);
    // The place without the frame: move() would place the frame's corner there.
    window->setGeometry(place);
}

// Watches a placed window until the desktop has framed it: a frame that leaves the area
// (the window was placed with the usual one in mind) brings the window back inside, once.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QWidget* window) : QObject(window), m_window(window) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched != m_window ||
            (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize) ||
            !m_window->isVisible())
            return false;
        const std::optional<QMargins> frame = knownFrame(m_window);
        if (!frame)
            return false;
        m_window->removeEventFilter(this);
        deleteLater();
        // Maximised or full screen: the window manager fits it itself.
        if (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            return false;
        const QRect area = availableArea();
        if (!area.contains(m_window->geometry().marginsAdded(*frame)))
            fitIntoArea(m_window, m_window->geometry(), *frame);
        return false;
    }

private:
    QWidget* m_window;
};

void watchFrame(QWidget* window) {
    static const char* const kWatched = "vemo_cadre_surveille";
    if (window->property(kWatched).toBool())
        return;
    window->setProperty(kWatched, true);
    new FrameWatch(window);
}

} // namespace

QRect availableArea() {
    if (areaSource())
        return areaSource()();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

void setAvailableAreaSource(std::function<QRect()> area) {
    areaSource() = std::move(area);
}

QMargins windowFrameMargins(const QWidget* window) {
    return knownFrame(window).value_or(kUsualFrame);
}

QRect fittedPlace(const QRect& wanted, const QSize& minimum, const QRect& area,
                  const QMargins& frame) {
    const QRect room = area.marginsRemoved(frame);
    const QSize size(fitted(wanted.width(), minimum.width(), room.width()),
                     fitted(wanted.height(), minimum.height(), room.height()));
    const int x = shifted(wanted.x(), size.width(), room.left(), room.right() + 1);
    const int y = shifted(wanted.y(), size.height(), room.top(), room.bottom() + 1);
    return QRect(QPoint(x, y), size);
}

void setFrameMarginsSource(std::function<QMargins(const QWidget*)> frame) {
    frameSource() = std::move(frame);
}

namespace {

// What the parts that ask for room (kAsksForRoom) lack at the window's size now.
QSize roomLacking(QWidget* window) {
    if (QLayout* layout = window->layout())
        layout->activate();
    QSize lack(0, 0);
    for (const QWidget* part : window->findChildren<QWidget*>()) {
        if (!part->property(kAsksForRoom).toBool() || part->isHidden())
            continue;
        const QSize wanted = part->sizeHint();
        lack = lack.expandedTo(
            QSize(wanted.width() - part->width(), wanted.height() - part->height()));
    }
    return lack;
}

} // namespace

namespace {

void growNow(QWidget* window) {
    const QSize design = window->size();
    // Shown at once, a window's frame may not be the desktop's yet: no thinner than the usual.
    const QMargins known = windowFrameMargins(window);
    const QMargins frame(std::max(known.left(), kUsualFrame.left()),
                         std::max(known.top(), kUsualFrame.top()),
                         std::max(known.right(), kUsualFrame.right()),
                         std::max(known.bottom(), kUsualFrame.bottom()));
    const QRect area = availableArea();
    const QSize room = area.marginsRemoved(frame).size();
    // The layout shares what the window gains between its parts: a few rounds until the parts
    // have what they ask, or the area is full.
    QSize wanted = design.expandedTo(window->sizeHint()).boundedTo(room).expandedTo(design);
    for (int round = 0; round < 8; ++round) {
        window->resize(wanted);
        const QSize lack = roomLacking(window);
        const QSize next = (wanted + lack.expandedTo(QSize(0, 0))).boundedTo(room);
        if (next == wanted)
            break;
        wanted = next;
    }
    if (window->size() == design)
        return;
    QRect centred(QPoint(),
                  fittedPlace(QRect(QPoint(), wanted), smallest(window), area, frame).size());
    centred.moveCenter(area.marginsRemoved(frame).center());
    fitIntoArea(window, centred, frame);
}

// The parts' sizes are those of the shown window only (labels wrap, parts hide): the window
// grows as it is first shown.
class GrowOnShow : public QObject {
public:
    explicit GrowOnShow(QWidget* window) : QObject(window), m_window(window) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            deleteLater();
            growNow(m_window);
        }
        return false;
    }

private:
    QWidget* m_window;
};

} // namespace

void growToWhatItShows(QWidget* window, const QString& name) {
    if (!PlaceSettings().value(key(name)).toByteArray().isEmpty())
        return;
    if (window->isVisible())
        growNow(window);
    else
        new GrowOnShow(window);
}

void restoreWindowPlace(QWidget* window, const QString& name) {
    watchFrame(window);
    const PlaceSettings settings;
    const QByteArray saved = settings.value(key(name)).toByteArray();
    if (!saved.isEmpty() && window->restoreGeometry(saved)) {
        // Maximised or full screen: the window manager fits it to the screen.
        if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            return;
        QMargins frame = windowFrameMargins(window);
        const QStringList sides = settings.value(frameKey(name)).toString().split(u',');
        bool read = sides.size() == 4;
        int side[4] = {};
        for (int i = 0; read && i < 4; ++i)
            side[i] = sides[i].toInt(&read);
        // A frame of a few tens of pixels at most: anything else was not a desktop's.
        if (read && std::all_of(side, side + 4, [](int s) { return s >= 0 && s <= 100; }))
            frame = QMargins(side[0], side[1], side[2], side[3]);
        fitIntoArea(window, window->geometry(), frame);
        return;
    }
    centreWindow(window);
}

void saveWindowPlace(const QWidget* window, const QString& name) {
    PlaceSettings settings;
    settings.setValue(key(name), window->saveGeometry());
    if (const std::optional<QMargins> frame = knownFrame(window))
        settings.setValue(frameKey(name), QStringLiteral("%1,%2,%3,%4")
                                              .arg(frame->left())
                                              .arg(frame->top())
                                              .arg(frame->right())
                                              .arg(frame->bottom()));
    else
        settings.remove(frameKey(name));
}

void centreWindow(QWidget* window) {
    watchFrame(window);
    const QRect area = availableArea();
    const QMargins frame = windowFrameMargins(window);
    // Its size once fitted, then that size centred.
    QRect wanted(
        QPoint(),
        fittedPlace(QRect(QPoint(), window->size()), smallest(window), area, frame).size());
    wanted.moveCenter(area.marginsRemoved(frame).center());
    fitIntoArea(window, wanted, frame);
}

} // namespace vemo
