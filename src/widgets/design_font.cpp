#include "widgets/design_font.h"

#include <QFont>
#include <QWidget>

namespace vemo {

namespace {
const QString kDesignFamily = QStringLiteral("MS Sans Serif");
constexpr double kDesignPointSize = 9.75;
} // namespace

const QStringList& designFamilies() {
    // Liberation Sans has Arial's metrics (fonts-liberation2); DejaVu Sans is on every Debian.
    static const QStringList families{kDesignFamily,
                                      QStringLiteral("Microsoft Sans Serif"),
                                      QStringLiteral("Liberation Sans"),
                                      QStringLiteral("Arimo"),
                                      QStringLiteral("Arial"),
                                      QStringLiteral("DejaVu Sans")};
    return families;
}

void applyDesignFont(QWidget* window) {
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        QFont font = widget->font();
        // Only controls that ask for the design family (or had it set already) change.
        if (font.family() != kDesignFamily)
            continue;
        if (font.pointSize() == 10)
            font.setPointSizeF(kDesignPointSize);
        font.setFamilies(designFamilies());
        widget->setFont(font);
    }
}

} // namespace vemo
