#include "widgets/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace vemo {

namespace {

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

} // namespace

void restoreWindowPlace(QWidget* window, const QString& name) {
    const QByteArray saved = PlaceSettings().value(key(name)).toByteArray();
    // restoreGeometry() brings back onto the screen a window saved on a screen now gone.
    if (!saved.isEmpty() && window->restoreGeometry(saved))
        return;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void saveWindowPlace(const QWidget* window, const QString& name) {
    PlaceSettings settings;
    settings.setValue(key(name), window->saveGeometry());
}

} // namespace vemo
