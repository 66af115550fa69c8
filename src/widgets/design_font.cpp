#include "widgets/design_font.h"

#include <QFont>
#include <QStringList>
#include <QWidget>

namespace vemo {

namespace {
const QString kDesignFamily = QStringLiteral("MS Sans Serif");
constexpr double kDesignPointSize = 9.75;

void registerSubstitutes() {
    QFont::insertSubstitutions(kDesignFamily,
                               {QStringLiteral("Microsoft Sans Serif"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("Nimbus Sans"), QStringLiteral("Arial"),
                                QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")});
}
} // namespace

void applyDesignFont(QWidget* window) {
    static const bool registered = (registerSubstitutes(), true);
    Q_UNUSED(registered);
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        QFont font = widget->font();
        if (font.family() != kDesignFamily || font.pointSize() != 10)
            continue;
        font.setPointSizeF(kDesignPointSize);
        widget->setFont(font);
    }
}

} // namespace vemo
